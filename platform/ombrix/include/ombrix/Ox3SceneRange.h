// The space the engine renders in.
//
// The engine traces single-precision rays through Embree. Content whose
// coordinates lie beyond OX3_SCENE_RANGE (scene units, absolute value,
// after every transform) cannot be rendered in its place: callers leave it
// out and say so, and values that would place content there (locations,
// origins) are refused where they are typed or set. The engine itself
// leaves such content out of what it renders.
//
// Why 1e12. Single precision keeps the same relative accuracy (about
// 6e-8) at every size, so an object renders in its place at any distance
// as long as nothing overflows; what overflows first, measured against
// Embree 3.13 with content and camera inside a cube of side 2R:
//   - the triangle test: Embree's intersector multiplies a triangle's
//     unnormalised normal (up to the square of an edge, 12 R^2 across the
//     cube's diagonal) by the distance from the ray's origin (up to
//     3.5 R), about 42 R^3, which must stay below the largest float
//     (3.4e38). Beyond R = 2e12 a triangle spanning the cube is reported
//     hit at an infinite distance; 1e13 does so when measured, 1e12 does
//     not;
//   - ray origins: Embree aborts the program on a ray whose origin lies
//     beyond 1.844e18, and on a direction or distance that is not a
//     number;
//   - squared distances (12 R^2) and the engine's offsets off a surface
//     (2e-5 of the coordinates there) stay far inside both.
// 1e12 keeps the triangle test eight times inside the largest float: an
// object at the edge of the range, seen from beside it, renders in its
// place (the engine's tests render one there).
//
// A mapping scale below OX3_SMALLEST_SCALE would carry a point inside the
// range beyond what a texture coordinate can hold: a texture coordinate is
// a single-precision distance from the mapping's origin over the scale. At
// 1e-9 the farthest point of the range (3.5e12 from an origin inside it)
// maps to 3.5e21, well inside a float, and no tiling a render can show (a
// tile of a nanometre) is refused.
#pragma once

#include <cmath>

inline constexpr double OX3_SCENE_RANGE = 1e12;
inline constexpr double OX3_SMALLEST_SCALE = 1e-9;

// True when a coordinate is finite and lies inside the range.
inline bool Ox3InSceneRange(double value) { return std::isfinite(value) && std::fabs(value) <= OX3_SCENE_RANGE; }
