// The bounding box of the decal display objects, empty while there are
// none. Built (empty) by the library's static set-up, destroyed at unload.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

extern constinit VantorStatic<LX_BoundingBox> DecalDisplayBoundingBox;
