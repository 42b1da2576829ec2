// Cylinders.
//
// An LX_Cylinder is a circle and an interval of heights along the circle's
// normal: its side runs from the circle moved by height[0] along the axis
// to the circle moved by height[1]. Constructing from a circle and one
// height means the interval [0, height]. A default cylinder is not valid.
//
// Transform takes similarities; every point keeps its angle, and its
// height scales with the map. A mirror turns the circle's normal over, so
// the heights change sign: the point at (angle, t) moves to (angle, -t).
#pragma once

#include "lattix/boundingbox.h"
#include "lattix/circle.h"

class LX_Xform;

class LX_Cylinder {
 public:
  LX_Circle circle;
  double height[2] = {0.0, 0.0};

  LX_Cylinder() = default;
  LX_Cylinder(const LX_Circle& circle, double height);

  // False (cylinder unchanged) unless the result is valid.
  bool Create(const LX_Circle& circle, double height);
  bool Create(const LX_Circle& circle, double height0, double height1);
  // A valid circle and finite heights that differ.
  bool IsValid() const;
  // Both heights finite and different (the side has an end at each side).
  bool IsFinite() const;

  double Height() const { return height[1] - height[0]; }
  // The unit axis (the circle's normal).
  const LX_3dVector& Axis() const { return circle.Normal(); }
  const LX_3dPoint& Center() const { return circle.Center(); }
  double Radius() const { return circle.radius; }
  // The circle moved by t along the axis.
  LX_Circle CircleAt(double t) const;
  LX_3dPoint PointAt(double angle_radians, double t) const;

  // Similarities only; false leaves the cylinder unchanged.
  bool Transform(const LX_Xform& xform);
  LX_BoundingBox BoundingBox() const;
};
