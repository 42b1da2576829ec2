/*
 * Models a cone whose apex is the plane's origin and whose base circle lies at a signed height
 * along the plane's normal.
 */
#include "lattix/cone.h"

#include <cmath>

LX_Cone::LX_Cone(const LX_Plane& p, double h, double r) : plane(p), height(h), radius(r) {}

bool LX_Cone::Create(const LX_Plane& p, double h, double r) {
  const LX_Cone made(p, h, r);
  if (!made.IsValid()) return false;
  *this = made;
  return true;
}

bool LX_Cone::IsValid() const {
  // A negative height is valid and puts the base on the other side of the plane.
  return plane.IsValid() && std::isfinite(height) && height != 0.0 && std::isfinite(radius) && radius > 0.0;
}

LX_3dPoint LX_Cone::BasePoint() const { return plane.origin + plane.zaxis * height; }

LX_Circle LX_Cone::BaseCircle() const {
  LX_Circle c;
  c.plane = plane;
  c.plane.SetOrigin(BasePoint());
  c.radius = radius;
  return c;
}

LX_BoundingBox LX_Cone::BoundingBox() const {
  LX_BoundingBox box;
  if (!IsValid()) return box;
  box = BaseCircle().BoundingBox();
  box.Set(plane.origin, true);
  return box;
}
