#include "DeferredDropScript.h"

constinit VantorStatic<LX_wString> PendingDeferredScript;
constinit VantorStatic<LX_wString> DroppedPlantMarker;
constinit VantorStatic<LX_wString> DroppedPlantLibrary;
constinit VantorStatic<LX_wString> DroppedPlantItemPath;
