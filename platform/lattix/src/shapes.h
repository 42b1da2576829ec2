// Helpers shared by the toolkit's circles, arcs, spheres, cylinders, cones
// and surfaces of revolution.
#pragma once

#include <cmath>

#include "lattix/boundingbox.h"
#include "lattix/circle.h"
#include "lattix/xform.h"

namespace lattix_detail {

// The scale factor of a similarity (move, turn, mirror, uniform scale);
// false for any other map, which would not keep circles round.
inline bool SimilarityScale(const LX_Xform& xform, double* scale) {
  if (!xform.IsValid() || !xform.IsSimilarity()) return false;
  const double k = LX_3dVector(xform[0][0], xform[1][0], xform[2][0]).Length();
  if (!(k > 0.0) || !std::isfinite(k)) return false;
  *scale = k;
  return true;
}

// How far past a full turn an angle interval may reach and still count as
// one: angles often come as floats, and a float 2pi is a little more than
// the double.
constexpr double kTurnTolerance = 1e-6;

// An angle interval that is finite, increasing and at most a full turn.
inline bool GoodAngles(double a0, double a1) {
  return std::isfinite(a0) && std::isfinite(a1) && a1 - a0 > 0.0 && a1 - a0 <= 2.0 * LX_PI + kTurnTolerance;
}

// GoodAngles, with an interval just past a full turn made exactly one.
inline bool SnapAngles(double& a0, double& a1) {
  if (!GoodAngles(a0, a1)) return false;
  if (a1 - a0 > 2.0 * LX_PI) a1 = a0 + 2.0 * LX_PI;
  return true;
}

inline bool IsFullTurn(double a0, double a1) { return std::fabs(a1 - a0 - 2.0 * LX_PI) <= kTurnTolerance; }

// The angle a + 2pi k that lies in [lo, lo + 2pi).
inline double AngleFrom(double a, double lo) {
  double d = std::fmod(a - lo, 2.0 * LX_PI);
  if (d < 0.0) d += 2.0 * LX_PI;
  return lo + d;
}

// Grows box by the exact box of the circle's arc from angle a0 to a1
// (a0 < a1, at most a full turn): its ends and, per coordinate, the
// extremes that fall inside the interval.
inline void GrowByArc(LX_BoundingBox& box, const LX_Circle& circle, double a0, double a1) {
  box.Set(circle.PointAt(a0), true);
  box.Set(circle.PointAt(a1), true);
  const LX_Plane& p = circle.plane;
  for (int i = 0; i < 3; ++i) {
    // x_i(a) = c_i + r (cos a X_i + sin a Y_i) is extreme where tan a = Y_i / X_i.
    const double x = p.xaxis[i], y = p.yaxis[i];
    if (x == 0.0 && y == 0.0) continue;
    const double e = std::atan2(y, x);
    for (double a : {e, e + LX_PI}) {
      const double in = AngleFrom(a, a0);
      if (in <= a1) box.Set(circle.PointAt(in), true);
    }
  }
}

}  // namespace lattix_detail
