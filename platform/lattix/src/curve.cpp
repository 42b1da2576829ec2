#include "lattix/curve.h"

#include <cmath>
#include <new>

#include "classfunctions.h"
#include "lattix/archive.h"
#include "shapes.h"

namespace {

using lattix_detail::Copy;
using lattix_detail::Create;

// The curve base has no instances of its own.
const LX_ClassId g_curve_class_id("LX_Curve", "LX_Geometry", nullptr, nullptr, "8C1F4E62-3B0D-4A97-9E58-D2A6075C1B39");
const LX_ClassId g_arc_class_id("LX_ArcCurve", "LX_Curve", Create<LX_ArcCurve>, Copy<LX_ArcCurve>,
                                "F06A2D91-7C4B-4E3F-A815-6B9E20D4C7A8");

using lattix_detail::GoodAngles;

}  // namespace

// ---- LX_Curve ----

const LX_ClassId* LX_Curve::StaticClassId() { return &g_curve_class_id; }
const LX_ClassId* LX_Curve::ClassId() const { return &g_curve_class_id; }

LX_3dPoint LX_Curve::PointAtStart() const {
  double t0 = 0.0, t1 = 0.0;
  GetDomain(&t0, &t1);
  return PointAt(t0);
}

LX_3dPoint LX_Curve::PointAtEnd() const {
  double t0 = 0.0, t1 = 0.0;
  GetDomain(&t0, &t1);
  return PointAt(t1);
}

// ---- LX_ArcCurve ----

LX_ArcCurve::LX_ArcCurve(const LX_Circle& circle, double angle) : m_circle(circle), m_angle{0.0, angle} {
  // A negative angle runs the other way round: the circle turned over (its
  // y axis and normal reversed) has the same angle 0 and takes the curve
  // from there the clockwise way, so the curve still starts at angle 0.
  if (angle < 0.0) {
    m_circle.plane.yaxis = -m_circle.plane.yaxis;
    m_circle.plane.zaxis = -m_circle.plane.zaxis;
    m_circle.plane.UpdateEquation();
    m_angle[1] = -angle;
  }
}

LX_ArcCurve::LX_ArcCurve(const LX_Circle& circle, double a0, double a1) : m_circle(circle), m_angle{a0, a1} {}

const LX_ClassId* LX_ArcCurve::StaticClassId() { return &g_arc_class_id; }
const LX_ClassId* LX_ArcCurve::ClassId() const { return &g_arc_class_id; }

bool LX_ArcCurve::Create(const LX_Circle& circle, double a0, double a1) {
  if (!circle.IsValid() || !lattix_detail::SnapAngles(a0, a1)) return false;
  m_circle = circle;
  m_angle[0] = a0;
  m_angle[1] = a1;
  return true;
}

bool LX_ArcCurve::IsValid(LX_TextLog*) const { return m_circle.IsValid() && GoodAngles(m_angle[0], m_angle[1]); }

bool LX_ArcCurve::IsCircle() const { return IsValid() && lattix_detail::IsFullTurn(m_angle[0], m_angle[1]); }

LX_BoundingBox LX_ArcCurve::BoundingBox() const {
  LX_BoundingBox box;
  if (IsValid()) lattix_detail::GrowByArc(box, m_circle, m_angle[0], m_angle[1]);
  return box;
}

bool LX_ArcCurve::Transform(const LX_Xform& xform) {
  if (!m_circle.Transform(xform)) return false;
  return LX_Geometry::Transform(xform);
}

bool LX_ArcCurve::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WritePlane(m_circle.plane) && archive.WriteDouble(m_circle.radius) &&
            archive.WriteDouble(2, m_angle);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_ArcCurve::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_Plane plane;
  double radius = 0.0, angle[2] = {0.0, 0.0};
  bool ok = major == 1 && archive.ReadPlane(plane) && archive.ReadDouble(&radius) && archive.ReadDouble(2, angle);
  if (!archive.EndReadChunk()) ok = false;
  // The frame is rebuilt from its own axes, so a stored frame that is not
  // orthonormal cannot slip in.
  ok = ok && plane.origin.IsValid() && plane.CreateFromFrame(plane.origin, plane.xaxis, plane.yaxis);
  return ok && Create(LX_Circle(plane, radius), angle[0], angle[1]);
}

bool LX_ArcCurve::GetDomain(double* t0, double* t1) const {
  if (t0) *t0 = m_angle[0];
  if (t1) *t1 = m_angle[1];
  return true;
}

LX_3dPoint LX_ArcCurve::PointAt(double t) const { return m_circle.PointAt(t); }

LX_3dVector LX_ArcCurve::DerivativeAt(double t) const { return m_circle.TangentAt(t) * m_circle.radius; }
