/*
 * Describes a cylinder as a circle plus two signed heights along the circle's normal. The heights
 * may come in either order but must be finite and different.
 */
#include "lattix/cylinder.h"

#include <cmath>

#include "lattix/xform.h"
#include "shapes.h"

LX_Cylinder::LX_Cylinder(const LX_Circle& c, double h) : circle(c), height{0.0, h} {}

bool LX_Cylinder::Create(const LX_Circle& c, double h) { return Create(c, 0.0, h); }

bool LX_Cylinder::Create(const LX_Circle& c, double h0, double h1) {
  // Built aside and checked first, so a refused call leaves this cylinder as it was.
  LX_Cylinder made;
  made.circle = c;
  made.height[0] = h0;
  made.height[1] = h1;
  if (!made.IsValid()) return false;
  *this = made;
  return true;
}

bool LX_Cylinder::IsFinite() const {
  return std::isfinite(height[0]) && std::isfinite(height[1]) && height[0] != height[1];
}

bool LX_Cylinder::IsValid() const { return circle.IsValid() && IsFinite(); }

LX_Circle LX_Cylinder::CircleAt(double t) const {
  LX_Circle c = circle;
  c.plane.SetOrigin(circle.plane.origin + circle.plane.zaxis * t);
  return c;
}

LX_3dPoint LX_Cylinder::PointAt(double angle, double t) const { return CircleAt(t).PointAt(angle); }

bool LX_Cylinder::Transform(const LX_Xform& xform) {
  double k = 0.0;
  // The heights are lengths along the normal, so they need the transform's scale as one number;
  // without one, nothing is changed.
  if (!lattix_detail::SimilarityScale(xform, &k)) return false;
  LX_Circle moved = circle;
  if (!moved.Transform(xform)) return false;
  double h0 = height[0] * k, h1 = height[1] * k;
  // A mirror turns the circle's normal over; the heights follow it so that
  // every point keeps its place.
  if (xform.Determinant() < 0.0) {
    // Negated and swapped, so an ascending pair stays ascending: at scale 1, heights 1 and 3
    // become -3 and -1.
    const double bottom = -h1, top = -h0;
    h0 = bottom;
    h1 = top;
  }
  circle = moved;
  height[0] = h0;
  height[1] = h1;
  return true;
}

LX_BoundingBox LX_Cylinder::BoundingBox() const {
  LX_BoundingBox box;
  if (!IsValid()) return box;
  box.Union(CircleAt(height[0]).BoundingBox());
  box.Union(CircleAt(height[1]).BoundingBox());
  return box;
}
