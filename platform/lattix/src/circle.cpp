/*
 * Represents a circle as a plane and a radius, with angles in radians measured from the plane's x
 * axis towards its y axis. Rotate and Translate build a matrix and hand it to Transform, which
 * alone changes the circle and does so only after its checks pass.
 */
#include "lattix/circle.h"

#include <algorithm>
#include <cmath>

#include "lattix/xform.h"
#include "shapes.h"

namespace {

bool GoodRadius(double r) { return std::isfinite(r) && r > 0.0; }

}  // namespace

LX_Circle::LX_Circle(const LX_Plane& p, double r) : plane(p), radius(r) {}

bool LX_Circle::Create(const LX_Plane& p, double r) {
  if (!p.IsValid() || !GoodRadius(r)) return false;
  plane = p;
  radius = r;
  return true;
}

bool LX_Circle::IsValid() const { return plane.IsValid() && GoodRadius(radius); }

double LX_Circle::Circumference() const { return 2.0 * LX_PI * radius; }

LX_3dPoint LX_Circle::PointAt(double a) const {
  return plane.origin + plane.xaxis * (radius * std::cos(a)) + plane.yaxis * (radius * std::sin(a));
}

// This is the derivative of PointAt without the radius, so its length does not depend on the
// circle's size.
LX_3dVector LX_Circle::TangentAt(double a) const {
  return plane.yaxis * std::cos(a) - plane.xaxis * std::sin(a);
}

bool LX_Circle::ClosestPointTo(const LX_3dPoint& p, double* angle) const {
  if (!IsValid() || !p.IsValid()) return false;
  const LX_3dVector d = p - plane.origin;
  const double x = d * plane.xaxis, y = d * plane.yaxis;
  // On the circle's axis all its points are equally near, so no angle can be chosen. The limit
  // grows with radii above 1 and stays at LX_ZERO_TOLERANCE below that.
  if (std::hypot(x, y) <= LX_ZERO_TOLERANCE * std::max(1.0, radius)) return false;
  if (angle) *angle = lattix_detail::AngleFrom(std::atan2(y, x), 0.0);
  return true;
}

bool LX_Circle::Rotate(double angle, const LX_3dVector& axis, const LX_3dPoint& centre) {
  if (axis.IsTiny() || !axis.IsValid() || !centre.IsValid() || !std::isfinite(angle)) return false;
  LX_Xform r;
  r.Rotation(angle, axis, centre);
  return Transform(r);
}

bool LX_Circle::Translate(const LX_3dVector& delta) {
  if (!delta.IsValid()) return false;
  LX_Xform t;
  t.Translation(delta);
  return Transform(t);
}

bool LX_Circle::Transform(const LX_Xform& xform) {
  double k = 0.0;
  // Only a uniform scale keeps a circle a circle; an uneven one would make an ellipse. A radius of
  // 2 under a scale of 3 becomes 6.
  if (!lattix_detail::SimilarityScale(xform, &k)) return false;
  LX_Plane moved = plane;
  if (!moved.Transform(xform)) return false;
  const double r = radius * k;
  if (!std::isfinite(r)) return false;
  plane = moved;
  radius = r;
  return true;
}

LX_BoundingBox LX_Circle::BoundingBox() const {
  LX_BoundingBox box;
  if (!IsValid()) return box;
  // Along each world axis the circle reaches r * sqrt(1 - n_i^2) from its centre.
  LX_3dPoint lo = plane.origin, hi = plane.origin;
  for (int i = 0; i < 3; ++i) {
    const double n = plane.zaxis[i];
    // Rounding can put n * n just above 1, and the clamp keeps the root from giving NaN. For a
    // normal along z, e is the radius in x and y and 0 in z.
    const double e = radius * std::sqrt(std::max(0.0, 1.0 - n * n));
    lo[i] -= e;
    hi[i] += e;
  }
  box.Set(lo);
  box.Set(hi, true);
  return box;
}
