/*
 * Defines the shared box; users test IsConstructed before touching it.
 */
#include "DecalDisplayBoundingBox.h"

constinit VantorStatic<LX_BoundingBox> DecalDisplayBoundingBox;
