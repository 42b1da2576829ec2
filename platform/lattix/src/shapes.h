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
