// Arcs of circles.
//
// An LX_Arc is a circle and an angle interval on it: its points are the
// circle's PointAt(a) for a in the interval, so an arc made from a circle
// and an angle starts at the circle's angle 0 and runs counter-clockwise
// about the circle's normal. The interval's length lies in (0, 2pi].
#pragma once

#include "lattix/circle.h"
#include "lattix/geometry.h"
#include "lattix/plane.h"

class LX_Xform;

class LX_Arc : public LX_Circle {
 public:
  LX_Arc() = default;
  // From the circle's angle 0 to angle_radians.
  LX_Arc(const LX_Circle& circle, double angle_radians);
  LX_Arc(const LX_Circle& circle, double start_angle_radians, double end_angle_radians);

  bool Create(const LX_Circle& circle, double angle_radians);
  bool Create(const LX_Circle& circle, double start_angle_radians, double end_angle_radians);
  // The arc that starts at start, passes through mid and ends at end;
  // false (arc unchanged) when the three points lie on one line or two of
  // them coincide.
  bool Create(const LX_3dPoint& start, const LX_3dPoint& mid, const LX_3dPoint& end);

  // A valid circle and an interval of length in (0, 2pi].
  bool IsValid() const;
  double StartAngle() const { return m_start; }
  double EndAngle() const { return m_end; }
  double AngleRadians() const { return m_end - m_start; }
  LX_3dPoint StartPoint() const;
  LX_3dPoint MidPoint() const;
  LX_3dPoint EndPoint() const;
  // The arc's point nearest to p (an end point when the nearest circle
  // point lies outside the interval); false for an arc that is not valid.
  bool ClosestPointTo(const LX_3dPoint& p, LX_3dPoint& closest) const;
  using LX_Circle::ClosestPointTo;
  bool Rotate(double angle_radians, const LX_3dVector& axis, const LX_3dPoint& centre);
  bool Translate(const LX_3dVector& delta);
  bool Transform(const LX_Xform& xform);

 private:
  double m_start = 0.0;
  double m_end = 0.0;
};
