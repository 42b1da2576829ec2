// Polyline curves, polycurves and text dots as a model keeps them.
//
// LX_PolylineCurve runs through its points in order; point i sits at
// parameter m_t[i] (0, 1, 2, ... unless given). It is closed when its last
// point equals its first. LX_PolyCurve is a chain of curves, each starting
// where the one before it ends. LX_TextDot is a text shown at a point.
#pragma once

#include <memory>
#include <vector>

#include "lattix/arrays.h"
#include "lattix/curve.h"
#include "lattix/wstring.h"

class LX_BinaryArchive;
class LX_Plane;

class LX_PolylineCurve : public LX_Curve {
 public:
  LX_PolylineCurve() = default;
  // Parameters 0, 1, 2, ...
  explicit LX_PolylineCurve(const LX_SimpleArray<LX_3dPoint>& points);
  LX_PolylineCurve(const LX_PolylineCurve&) = default;
  LX_PolylineCurve& operator=(const LX_PolylineCurve&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX_BoundingBox BoundingBox() const override;
  // At least two points, all finite, parameters strictly increasing, not
  // every point the same.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool GetDomain(double* t0, double* t1) const override;
  LX_3dPoint PointAt(double t) const override;
  LX_3dVector DerivativeAt(double t) const override;

  int PointCount() const { return m_pline.Count(); }
  const LX_3dPoint& Point(int i) const { return m_pline[i]; }
  // The last point equals the first (and there are at least four points).
  bool IsClosed() const;
  // Every point lies within tolerance of one plane; plane (optional) gets it.
  bool IsPlanar(LX_Plane* plane = nullptr, double tolerance = 1e-12) const;

  LX_SimpleArray<LX_3dPoint> m_pline;
  LX_SimpleArray<double> m_t;
};

class LX_PolyCurve : public LX_Curve {
 public:
  LX_PolyCurve() = default;
  LX_PolyCurve(const LX_PolyCurve& other);
  LX_PolyCurve& operator=(const LX_PolyCurve& other);

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX_BoundingBox BoundingBox() const override;
  // At least one segment, each valid, each starting where the one before ends.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  // The segments' domains laid end to end from 0.
  bool GetDomain(double* t0, double* t1) const override;
  LX_3dPoint PointAt(double t) const override;
  LX_3dVector DerivativeAt(double t) const override;

  // Appends a copy of the curve; false (nothing appended) when it is not
  // valid or does not start where the chain ends.
  bool Append(const LX_Curve& curve);
  int Count() const { return static_cast<int>(m_segments.size()); }
  const LX_Curve* SegmentCurve(int i) const;
  // Every segment is a line or a polyline.
  bool IsPolyline() const;
  bool IsClosed() const;
  bool IsPlanar(LX_Plane* plane = nullptr, double tolerance = 1e-12) const;

 private:
  std::vector<std::unique_ptr<LX_Curve>> m_segments;
};

class LX_TextDot : public LX_Geometry {
 public:
  LX_TextDot() = default;
  LX_TextDot(const LX_3dPoint& point, const wchar_t* text) : m_point(point), m_text(text) {}

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::text_dot; }
  LX_BoundingBox BoundingBox() const override;
  // A finite point and a text that is not empty.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  LX_3dPoint m_point;
  LX_wString m_text;
};
