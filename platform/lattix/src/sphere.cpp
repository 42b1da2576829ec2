/*
 * Models a sphere as a plane through its centre plus a radius, with points addressed by longitude
 * and latitude in radians. PointAt scales the direction from NormalAt, and ClosestPointTo turns a
 * point back into those angles. Create and Transform check everything before they store, so a
 * failed call leaves the sphere as it was.
 */
#include "lattix/sphere.h"

#include <algorithm>
#include <cmath>

#include "lattix/xform.h"
#include "shapes.h"

namespace {

bool GoodRadius(double r) { return std::isfinite(r) && r > 0.0; }

LX_Plane PlaneAt(const LX_3dPoint& centre) {
  LX_Plane p;
  p.SetOrigin(centre);
  return p;
}

}  // namespace

// The constructors store what they get unchecked; IsValid tells whether the result is usable.
LX_Sphere::LX_Sphere(const LX_Plane& p, double r) : plane(p), radius(r) {}

LX_Sphere::LX_Sphere(const LX_3dPoint& centre, double r) : plane(PlaneAt(centre)), radius(r) {}

bool LX_Sphere::Create(const LX_Plane& p, double r) {
  if (!p.IsValid() || !GoodRadius(r)) return false;
  plane = p;
  radius = r;
  return true;
}

bool LX_Sphere::Create(const LX_3dPoint& centre, double r) {
  if (!centre.IsValid()) return false;
  return Create(PlaneAt(centre), r);
}

bool LX_Sphere::IsValid() const { return plane.IsValid() && GoodRadius(radius); }

LX_3dPoint LX_Sphere::NorthPole() const { return plane.origin + plane.zaxis * radius; }

LX_3dPoint LX_Sphere::SouthPole() const { return plane.origin - plane.zaxis * radius; }

LX_3dVector LX_Sphere::NormalAt(double lon, double lat) const {
  const double c = std::cos(lat);
  return plane.xaxis * (c * std::cos(lon)) + plane.yaxis * (c * std::sin(lon)) + plane.zaxis * std::sin(lat);
}

LX_3dPoint LX_Sphere::PointAt(double lon, double lat) const { return plane.origin + NormalAt(lon, lat) * radius; }

// With radius 2 and latitude pi/6 the circle's centre lies 1 up the polar axis and its radius is
// about 1.73.
LX_Circle LX_Sphere::LatitudeRadians(double lat) const {
  LX_Circle c;
  c.plane = plane;
  c.plane.SetOrigin(plane.origin + plane.zaxis * (radius * std::sin(lat)));
  c.radius = radius * std::cos(lat);
  return c;
}

// With the equator direction as x and the polar axis as y, the circle's own angle is the latitude.
LX_Circle LX_Sphere::LongitudeRadians(double lon) const {
  LX_Circle c;
  const LX_3dVector x = plane.xaxis * std::cos(lon) + plane.yaxis * std::sin(lon);
  c.plane.CreateFromFrame(plane.origin, x, plane.zaxis);
  c.radius = radius;
  return c;
}

bool LX_Sphere::Transform(const LX_Xform& xform) {
  double k = 0.0;
  if (!lattix_detail::SimilarityScale(xform, &k)) return false;
  LX_Plane moved = plane;
  // The scaled radius can overflow even when both factors are finite.
  if (!moved.Transform(xform) || !std::isfinite(radius * k)) return false;
  plane = moved;
  radius *= k;
  return true;
}

// The plane's orientation does not matter: the box reaches one radius from the centre along each
// world axis.
LX_BoundingBox LX_Sphere::BoundingBox() const {
  LX_BoundingBox box;
  if (!IsValid()) return box;
  const LX_3dVector r(radius, radius, radius);
  box.Set(plane.origin - r);
  box.Set(plane.origin + r, true);
  return box;
}

bool LX_Sphere::Rotate(double angle, const LX_3dVector& axis, const LX_3dPoint& centre) {
  if (axis.IsTiny() || !axis.IsValid() || !centre.IsValid() || !std::isfinite(angle)) return false;
  LX_Xform r;
  r.Rotation(angle, axis, centre);
  return Transform(r);
}

bool LX_Sphere::ClosestPointTo(const LX_3dPoint& p, double* lon, double* lat) const {
  if (!IsValid() || !p.IsValid()) return false;
  const LX_3dVector d = p - plane.origin;
  const double x = d * plane.xaxis, y = d * plane.yaxis, z = d * plane.zaxis;
  const double rho = std::hypot(x, y);
  // At the centre every sphere point is as near.
  if (std::hypot(rho, z) <= LX_ZERO_TOLERANCE * std::max(1.0, radius)) return false;
  // On the polar axis atan2(0, 0) gives longitude 0.
  if (lon) *lon = lattix_detail::AngleFrom(std::atan2(y, x), 0.0);
  // rho is never negative, so the latitude stays within [-pi/2, pi/2]. Local offset (0, -3, 4) has
  // rho 3 and gives longitude 3pi/2, latitude about 0.927.
  if (lat) *lat = std::atan2(z, rho);
  return true;
}
