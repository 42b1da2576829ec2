// The rectangle getter for a caller that already holds the rectangle's
// first point (see QuarnGetRectangle in QuarnGet.h).
#pragma once

#include "quarn/QuarnGet.h"

// QuarnGetRectangle with firstPoint as the first point of the way asked
// first: that way asks its other points only (a way picked as an option
// asks every point again).
CQuarnCommand::result QuarnGetRectangle(CArgsQuarnGetPlane& args, const LX_3dPoint& firstPoint,
                                        LX_3dPoint corners[4]);
