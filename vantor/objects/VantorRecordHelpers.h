// What the plant and RPC records share: what they take from the running
// plug-in (the id of the render plug-in that made them and the engine
// document they work with, both of the current render plug-in, else of the
// first one), and the transform a stored record may come with.
#pragma once

#include <lattix.h>

class CVantorOxDoc;

// The current (else the first) render plug-in's id; nil without one.
LX_UUID CurrentRenderPlugInId();
// That plug-in's engine document; null without one.
CVantorOxDoc* CurrentEngineDocument();
// The system's tick count (milliseconds since start-up), as a plant seed.
int TickCountSeed();
// A record read with a transform still to apply (the toolkit keeps one
// for records it moved before they were read) gets it now, through its own
// Transform; the pending transform is then the identity.
void ApplyPendingTransform(LX_UserData& record);
