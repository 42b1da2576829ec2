// The triangulation library: a simple planar polygon in space into
// triangles.
#pragma once

// Triangulates the polygon of point_count points (point_stride doubles
// apart, x y z first) into point_count - 2 triangles of three vertex
// indexes each, written triangle_stride ints apart into triangles (room
// for point_count - 2 of them). Answers the triangles written; on failure
// (fewer than 3 points, points not in one plane, a polygon that crosses
// itself or has no area) answers 0 and leaves the first two ints of the
// buffer equal.
extern "C" int KT_Triangulate3dPolygon(int point_count, int point_stride, const double* points, int triangle_stride,
                                       int* triangles);
