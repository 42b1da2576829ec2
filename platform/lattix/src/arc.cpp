#include "lattix/arc.h"

#include <algorithm>
#include <cmath>

#include "lattix/xform.h"
#include "shapes.h"

LX_Arc::LX_Arc(const LX_Circle& circle, double angle_radians) { Create(circle, angle_radians); }

LX_Arc::LX_Arc(const LX_Circle& circle, double start_angle_radians, double end_angle_radians) {
  Create(circle, start_angle_radians, end_angle_radians);
}

bool LX_Arc::Create(const LX_Circle& circle, double angle_radians) { return Create(circle, 0.0, angle_radians); }

bool LX_Arc::Create(const LX_Circle& circle, double a0, double a1) {
  if (!circle.IsValid() || !lattix_detail::SnapAngles(a0, a1)) return false;
  plane = circle.plane;
  radius = circle.radius;
  m_start = a0;
  m_end = a1;
  return true;
}

bool LX_Arc::Create(const LX_3dPoint& start, const LX_3dPoint& mid, const LX_3dPoint& end) {
  if (!start.IsValid() || !mid.IsValid() || !end.IsValid()) return false;
  // The circumcentre of the triangle, from its two edges at start.
  const LX_3dVector u = mid - start, v = end - start;
  const LX_3dVector n = LX_CrossProduct(u, v);
  const double nn = n.LengthSquared();
  const double scale = std::max(u.LengthSquared(), v.LengthSquared());
  // Collinear (or coincident) points span no circle; the test is relative
  // so that it holds at every model size.
  if (!(nn > 1e-24 * scale * scale) || !std::isfinite(nn)) return false;
  const LX_3dVector toCentre =
      (LX_CrossProduct(n, u) * v.LengthSquared() + LX_CrossProduct(v, n) * u.LengthSquared()) / (2.0 * nn);
  const LX_3dPoint centre = start + toCentre;
  // Angle 0 at start and the normal along the turn start -> mid -> end, so
  // the arc runs counter-clockwise from start through mid to end.
  LX_Plane p;
  if (!p.CreateFromFrame(centre, start - centre, LX_CrossProduct(n, start - centre))) return false;
  LX_Circle circle;
  if (!circle.Create(p, toCentre.Length())) return false;
  double endAngle = 0.0;
  if (!circle.ClosestPointTo(end, &endAngle) || !(endAngle > 0.0)) return false;
  return Create(circle, 0.0, endAngle);
}

bool LX_Arc::IsValid() const { return LX_Circle::IsValid() && lattix_detail::GoodAngles(m_start, m_end); }

LX_3dPoint LX_Arc::StartPoint() const { return PointAt(m_start); }
LX_3dPoint LX_Arc::MidPoint() const { return PointAt(0.5 * (m_start + m_end)); }
LX_3dPoint LX_Arc::EndPoint() const { return PointAt(m_end); }

bool LX_Arc::ClosestPointTo(const LX_3dPoint& p, LX_3dPoint& closest) const {
  if (!IsValid() || !p.IsValid()) return false;
  double a = 0.0;
  // On the axis every arc point is as near: the start serves.
  if (!LX_Circle::ClosestPointTo(p, &a)) {
    closest = StartPoint();
    return true;
  }
  a = lattix_detail::AngleFrom(a, m_start);
  if (a <= m_end) {
    closest = PointAt(a);
    return true;
  }
  const LX_3dPoint s = StartPoint(), e = EndPoint();
  closest = p.DistanceTo(s) <= p.DistanceTo(e) ? s : e;
  return true;
}

// The angles stay: circles keep every point's angle when they move.
bool LX_Arc::Rotate(double angle_radians, const LX_3dVector& axis, const LX_3dPoint& centre) {
  return LX_Circle::Rotate(angle_radians, axis, centre);
}

bool LX_Arc::Translate(const LX_3dVector& delta) { return LX_Circle::Translate(delta); }

bool LX_Arc::Transform(const LX_Xform& xform) { return LX_Circle::Transform(xform); }
