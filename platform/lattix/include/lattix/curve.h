// Curves.
//
// An LX_Curve maps a parameter interval (its domain) to space. Two kinds
// stand in a model: LX_LineCurve (point.h), domain [0, 1] from its start to
// its end, and LX_ArcCurve, a part of a circle whose parameter is the
// circle's angle in radians: an arc from angle a0 to a1 has domain
// [a0, a1] and PointAt(t) is the circle's PointAt(t).
//
// Curves serve as profiles of surfaces of revolution (revsurface.h).
//
// Archive form of an arc (Write/Read): one anonymous chunk, version 1.0:
// the circle's plane, its radius (double), then the start and end angles
// (doubles). A plane that is not valid, a radius that is not positive and
// finite, and an angle interval outside 0 < end - start <= 2pi are refused;
// the arc keeps its old value then.
#pragma once

#include "lattix/circle.h"
#include "lattix/geometrybase.h"
#include "lattix/geometry.h"

class LX_BinaryArchive;

class LX_Curve : public LX_Geometry {
 public:
  LX_Curve() = default;
  LX_Curve(const LX_Curve&) = default;
  LX_Curve& operator=(const LX_Curve&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::curve_object; }

  virtual bool GetDomain(double* t0, double* t1) const = 0;
  virtual LX_3dPoint PointAt(double t) const = 0;
  // The first derivative with respect to the parameter.
  virtual LX_3dVector DerivativeAt(double t) const = 0;

  LX_3dPoint PointAtStart() const;
  LX_3dPoint PointAtEnd() const;
};

class LX_ArcCurve : public LX_Curve {
 public:
  LX_ArcCurve() = default;
  // The arc of the circle from angle 0 to angle_radians; a negative angle
  // runs clockwise from angle 0, on the circle turned over (y axis and
  // normal reversed) so that the domain is [0, -angle_radians].
  LX_ArcCurve(const LX_Circle& circle, double angle_radians);
  LX_ArcCurve(const LX_Circle& circle, double start_angle_radians, double end_angle_radians);
  LX_ArcCurve(const LX_ArcCurve&) = default;
  LX_ArcCurve& operator=(const LX_ArcCurve&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  // False (arc unchanged) unless the circle is valid and 0 < end - start <=
  // 2pi. An interval a hair past a full turn (a float 2pi) becomes exactly one.
  bool Create(const LX_Circle& circle, double start_angle_radians, double end_angle_radians);

  // A valid circle and finite angles with 0 < end - start <= 2pi.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  LX_BoundingBox BoundingBox() const override;
  // Similarities only, as for circles; false leaves the arc unchanged.
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool GetDomain(double* t0, double* t1) const override;
  LX_3dPoint PointAt(double t) const override;
  LX_3dVector DerivativeAt(double t) const override;

  const LX_Circle& Circle() const { return m_circle; }
  double Radius() const { return m_circle.radius; }
  double AngleRadians() const { return m_angle[1] - m_angle[0]; }
  bool IsCircle() const;   // a full turn

  LX_Circle m_circle;
  double m_angle[2] = {0.0, 2.0 * LX_PI};
};
