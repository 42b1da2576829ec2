// Geometry helpers of the host: tests on point sets and breps made from
// points.
#pragma once

#include <lattix.h>

// Whether the points lie in one plane: every point within tolerance (a
// distance; below 0 counts as 0) of the plane through the three points that
// span the widest triangle of the set. The normal, when asked, is that
// plane's unit normal, turned to point up (z >= 0; in the x-y plane of
// directions: y >= 0, then x >= 0).
//
// Points that span no plane (all at one position, or on one line) lie in
// every plane through them: the answer is true and the normal is the world
// z axis. No points at all (count below 1 or null points) is false, with
// the normal untouched.
bool QuarnArePointsCoplanar(int count, const LX_3dPoint* points, double tolerance, LX_3dVector* normal = nullptr);

// A brep of one face through three or four corners in order around it
// (three make a patch whose fourth corner is the third). When the corners
// form a rectangle within tolerance (0: LX_ZERO_TOLERANCE) the face is a
// plane surface, otherwise the bilinear surface through the corners; its
// normal follows the corners counter-clockwise. Null for another count or
// corners that span no area. The caller deletes the brep.
LX_Brep* QuarnCreate1FaceBrepFromPoints(const LX_3dPoint* corners, int count, double tolerance);
