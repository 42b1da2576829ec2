// The space the engine renders in.
//
// The engine traces single-precision rays. Content whose coordinates lie
// beyond OX3_SCENE_RANGE (scene units, absolute value, after every
// transform) cannot be rendered in its place: callers leave it out and say
// so, and values that would place content there (locations, origins) are
// refused where they are typed or set. A mapping scale below
// OX3_SMALLEST_SCALE would carry a point inside the range beyond what a
// texture coordinate can hold, and is refused the same way.
#pragma once

#include <cmath>

inline constexpr double OX3_SCENE_RANGE = 1e15;
inline constexpr double OX3_SMALLEST_SCALE = 1e-9;

// True when a coordinate is finite and lies inside the range.
inline bool Ox3InSceneRange(double value) { return std::isfinite(value) && std::fabs(value) <= OX3_SCENE_RANGE; }
