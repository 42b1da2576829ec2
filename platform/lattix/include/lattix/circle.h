// Circles.
//
// An LX_Circle is a plane and a radius: the centre is the plane's origin,
// the normal the plane's normal, and PointAt(a) = centre + radius *
// (cos a * xaxis + sin a * yaxis), so angle 0 lies on the plane's x axis
// and angles run counter-clockwise seen from the normal's side.
//
// A default circle lies in the world XY plane with radius 0; it is not
// valid until Create gives it a radius. Create refuses a plane that is not
// valid and a radius that is not a positive finite number (the circle keeps
// its old value then).
//
// Transform takes moves, turns, mirrors and uniform scales (similarities);
// any other map would make an ellipse and is refused. Every point keeps
// its angle: PointAt(a) of the moved circle is the moved PointAt(a). A
// mirror therefore turns the normal over.
#pragma once

#include "lattix/boundingbox.h"
#include "lattix/geometry.h"
#include "lattix/plane.h"

class LX_Xform;

class LX_Circle {
 public:
  LX_Plane plane;
  double radius = 0.0;

  LX_Circle() = default;
  LX_Circle(const LX_Plane& plane, double radius);

  bool Create(const LX_Plane& plane, double radius);
  // A plane that is valid and a positive finite radius.
  bool IsValid() const;

  const LX_3dPoint& Center() const { return plane.origin; }
  const LX_3dVector& Normal() const { return plane.zaxis; }
  const LX_Plane& Plane() const { return plane; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  double Circumference() const;

  LX_3dPoint PointAt(double angle_radians) const;
  // The unit tangent at the angle, pointing the way angles grow.
  LX_3dVector TangentAt(double angle_radians) const;
  // The angle (in [0, 2pi)) of the circle point nearest to p; false when p
  // lies on the axis through the centre (every point is as near) or the
  // circle is not valid.
  bool ClosestPointTo(const LX_3dPoint& p, double* angle_radians) const;

  // Turns the circle about the axis through centre; false (circle
  // unchanged) for a zero axis.
  bool Rotate(double angle_radians, const LX_3dVector& axis, const LX_3dPoint& centre);
  bool Translate(const LX_3dVector& delta);
  // Similarities only (see the header); false leaves the circle unchanged.
  bool Transform(const LX_Xform& xform);

  // The exact box of the whole circle; an empty box for a circle that is
  // not valid.
  LX_BoundingBox BoundingBox() const;
};
