// What the plant and RPC records take from the running plug-in: the id of
// the render plug-in that made them and the engine document they work
// with (both of the current render plug-in, else of the first one).
#pragma once

#include <lattix.h>

class CVantorOxDoc;

// The current (else the first) render plug-in's id; nil without one.
LX_UUID CurrentRenderPlugInId();
// That plug-in's engine document; null without one.
CVantorOxDoc* CurrentEngineDocument();
// The system's tick count (milliseconds since start-up), as a plant seed.
int TickCountSeed();
