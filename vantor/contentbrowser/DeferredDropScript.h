// What a drop onto the host leaves for the deferred script it starts: the
// script text, the marker a plant drop passes in place of a plant name
// ("{119D9A1D-24BB-421a-B76B-C05306EB0AF0}"), and the library and item path
// of the dropped plant. Built by the library's static set-up (the marker
// with its text, the others empty), destroyed at unload.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

extern constinit VantorStatic<LX_wString> PendingDeferredScript;
extern constinit VantorStatic<LX_wString> DroppedPlantMarker;
extern constinit VantorStatic<LX_wString> DroppedPlantLibrary;
extern constinit VantorStatic<LX_wString> DroppedPlantItemPath;
