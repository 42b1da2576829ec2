// Point geometry and line curves as a model keeps them.
//
// LX_Point is one point object's location. LX_LineCurve is a straight
// curve from one point to another, its domain [0, 1] from start to end; a
// line whose ends coincide is not valid.
//
// Archive forms: one anonymous chunk, version 1.0, each: the point's
// location; the line's two ends.
#pragma once

#include "lattix/curve.h"
#include "lattix/geometrybase.h"
#include "lattix/geometry.h"

class LX_BinaryArchive;

class LX_Point : public LX_Geometry {
 public:
  LX_Point() = default;
  explicit LX_Point(const LX_3dPoint& point) : m_point(point) {}
  LX_Point(const LX_Point&) = default;
  LX_Point& operator=(const LX_Point&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::point_object; }
  LX_BoundingBox BoundingBox() const override;
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  LX_3dPoint m_point;
};

class LX_LineCurve : public LX_Curve {
 public:
  LX_LineCurve() = default;
  LX_LineCurve(const LX_3dPoint& from, const LX_3dPoint& to) : m_from(from), m_to(to) {}
  LX_LineCurve(const LX_LineCurve&) = default;
  LX_LineCurve& operator=(const LX_LineCurve&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX_BoundingBox BoundingBox() const override;
  // Finite ends that do not coincide.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool GetDomain(double* t0, double* t1) const override;
  LX_3dPoint PointAt(double t) const override;
  LX_3dVector DerivativeAt(double t) const override;

  const LX_3dPoint& PointAtStart() const { return m_from; }
  const LX_3dPoint& PointAtEnd() const { return m_to; }
  double Length() const { return m_from.DistanceTo(m_to); }

  LX_3dPoint m_from;
  LX_3dPoint m_to;
};
