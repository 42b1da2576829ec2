// Spheres.
//
// An LX_Sphere is a plane and a radius: the centre is the plane's origin,
// the polar axis its normal (the north pole lies along it) and longitude 0
// its x axis. PointAt(longitude, latitude) = centre + radius *
// (cos(lat) * (cos(lon) * xaxis + sin(lon) * yaxis) + sin(lat) * normal);
// latitudes run from -pi/2 (south pole) to pi/2 (north pole).
//
// A default sphere has radius 0 and is not valid. Create refuses what
// would not be valid and keeps the old value then. Transform takes
// similarities (moves, turns, mirrors, uniform scales); every point keeps
// its longitude and latitude except under a mirror, where the poles swap
// (the plane stays a right-handed frame).
#pragma once

#include "lattix/boundingbox.h"
#include "lattix/circle.h"
#include "lattix/plane.h"

class LX_Xform;

class LX_Sphere {
 public:
  LX_Plane plane;
  double radius = 0.0;

  LX_Sphere() = default;
  LX_Sphere(const LX_Plane& plane, double radius);
  // About the world axes moved to the centre.
  LX_Sphere(const LX_3dPoint& centre, double radius);

  bool Create(const LX_Plane& plane, double radius);
  bool Create(const LX_3dPoint& centre, double radius);
  // A valid plane and a positive finite radius.
  bool IsValid() const;

  const LX_3dPoint& Center() const { return plane.origin; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  LX_3dPoint NorthPole() const;
  LX_3dPoint SouthPole() const;

  LX_3dPoint PointAt(double longitude_radians, double latitude_radians) const;
  // The outward unit normal at the point.
  LX_3dVector NormalAt(double longitude_radians, double latitude_radians) const;

  // The parallel at the latitude: its plane parallel to the sphere's (same
  // x and y axes, so angles on it are longitudes), its radius
  // radius * cos(latitude) (0, not a valid circle, at the poles).
  LX_Circle LatitudeRadians(double latitude_radians) const;
  // The meridian through the longitude: centre and radius the sphere's, its
  // x axis towards the longitude's equator point and its y axis the polar
  // axis, so its PointAt(a) is the sphere's PointAt(longitude, a):
  // PointAt(0) on the equator, PointAt(pi/2) the north pole.
  LX_Circle LongitudeRadians(double longitude_radians) const;

  // Turns the sphere's frame about the axis through centre; false (sphere
  // unchanged) for a zero axis.
  bool Rotate(double angle_radians, const LX_3dVector& axis, const LX_3dPoint& centre);
  // The longitude (in [0, 2pi)) and latitude of the sphere point nearest to
  // p; false when p is the centre or the sphere is not valid.
  bool ClosestPointTo(const LX_3dPoint& p, double* longitude_radians, double* latitude_radians) const;
  // Similarities only; false leaves the sphere unchanged.
  bool Transform(const LX_Xform& xform);
  LX_BoundingBox BoundingBox() const;
};
