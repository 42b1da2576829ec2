// Cones.
//
// An LX_Cone is a plane, a height and a radius: the apex is the plane's
// origin and the base circle, of the given radius, lies at origin + height
// * normal, in a plane parallel to the cone's (same x and y axes). So a
// cone whose normal points from the apex to a point O with height |O -
// apex| has its base centred on O. A default cone is not valid.
#pragma once

#include "lattix/boundingbox.h"
#include "lattix/circle.h"
#include "lattix/plane.h"

class LX_Cone {
 public:
  LX_Plane plane;
  double height = 0.0;
  double radius = 0.0;

  LX_Cone() = default;
  LX_Cone(const LX_Plane& plane, double height, double radius);

  // False (cone unchanged) unless the plane is valid, the height finite and
  // not zero and the radius positive and finite.
  bool Create(const LX_Plane& plane, double height, double radius);
  bool IsValid() const;

  const LX_3dPoint& ApexPoint() const { return plane.origin; }
  LX_3dPoint BasePoint() const;
  // The unit axis, from the apex towards the base for a positive height.
  const LX_3dVector& Axis() const { return plane.zaxis; }
  LX_Circle BaseCircle() const;
  LX_BoundingBox BoundingBox() const;
};
