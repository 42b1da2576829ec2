/*
 * Implements planes, held as an origin with three perpendicular unit axes and a matching equation,
 * and line segments between two points. The plane constructors and the transform go through the
 * create methods, which build an orthonormal right-handed frame and then refresh the equation. The
 * equation is derived from the origin and normal, so code that changes either must call
 * UpdateEquation before ValueAt is used.
 */
#include "lattix/plane.h"

#include <cmath>

#include "lattix/xform.h"

const LX_Plane LX_Plane::World_xy;
const LX_Plane LX_Plane::World_yz(LX_3dPoint(0, 0, 0), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1));
// The axes run z then x, so that their cross product, the normal, points along positive y.
const LX_Plane LX_Plane::World_zx(LX_3dPoint(0, 0, 0), LX_3dVector(0, 0, 1), LX_3dVector(1, 0, 0));

LX_Plane::LX_Plane(const LX_3dPoint& o, const LX_3dVector& normal) { CreateFromNormal(o, normal); }

LX_Plane::LX_Plane(const LX_3dPoint& o, const LX_3dVector& x_dir, const LX_3dVector& y_dir) {
  CreateFromFrame(o, x_dir, y_dir);
}

// The normal may have any nonzero length. The x axis is some direction perpendicular to it, so
// callers that care about rotation within the plane should use CreateFromFrame.
bool LX_Plane::CreateFromNormal(const LX_3dPoint& o, const LX_3dVector& normal) {
  LX_3dVector z = normal;
  if (!o.IsValid() || !z.Unitize()) return false;
  LX_3dVector x;
  if (!x.PerpendicularTo(z) || !x.Unitize()) return false;
  origin = o;
  zaxis = z;
  xaxis = x;
  yaxis = LX_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  return UpdateEquation();
}

bool LX_Plane::CreateFromFrame(const LX_3dPoint& o, const LX_3dVector& x_dir, const LX_3dVector& y_dir) {
  LX_3dVector x = x_dir;
  if (!o.IsValid() || !x.Unitize()) return false;
  // Removes from y_dir its part along x, leaving the perpendicular part. With x = (1,0,0) and
  // y_dir = (1,2,0) the dot product is 1, which leaves (0,2,0) and then the unit axis (0,1,0).
  LX_3dVector y = y_dir - x * (y_dir * x);
  // Fails when y_dir is zero or parallel to x, since no second direction remains. The plane has
  // not been touched yet.
  if (!y.Unitize()) return false;
  LX_3dVector z = LX_CrossProduct(x, y);
  if (!z.Unitize()) return false;
  origin = o;
  xaxis = x;
  yaxis = y;
  zaxis = z;
  return UpdateEquation();
}

bool LX_Plane::CreateFromPoints(const LX_3dPoint& o, const LX_3dPoint& x_point, const LX_3dPoint& y_point) {
  return CreateFromFrame(o, x_point - o, y_point - o);
}

bool LX_Plane::UpdateEquation() {
  plane_equation[0] = zaxis.x;
  plane_equation[1] = zaxis.y;
  plane_equation[2] = zaxis.z;
  // Chosen so that the equation is zero at the origin: for origin (0,0,5) and normal (0,0,1) it is
  // -5, and a point at height 7 evaluates to 2.
  plane_equation[3] = -(zaxis.x * origin.x + zaxis.y * origin.y + zaxis.z * origin.z);
  return IsValid();
}

bool LX_Plane::IsValid() const {
  if (!origin.IsValid() || !xaxis.IsUnitVector() || !yaxis.IsUnitVector() || !zaxis.IsUnitVector()) return false;
  if (std::fabs(xaxis * yaxis) > 1.0e-8 || std::fabs(xaxis * zaxis) > 1.0e-8 || std::fabs(yaxis * zaxis) > 1.0e-8)
    return false;
  const LX_3dVector z = LX_CrossProduct(xaxis, yaxis);
  // Perpendicular unit axes could still be left-handed; comparing with the cross product rules
  // that out.
  return (z - zaxis).Length() <= 1.0e-8;
}

void LX_Plane::SetOrigin(const LX_3dPoint& p) {
  origin = p;
  UpdateEquation();
}

double LX_Plane::ValueAt(const LX_3dPoint& p) const {
  return plane_equation[0] * p.x + plane_equation[1] * p.y + plane_equation[2] * p.z + plane_equation[3];
}

// Signed: positive on the side the normal points to, negative on the other.
double LX_Plane::DistanceTo(const LX_3dPoint& p) const { return (p - origin) * zaxis; }

LX_3dPoint LX_Plane::PointAt(double s, double t) const { return origin + xaxis * s + yaxis * t; }

LX_3dPoint LX_Plane::PointAt(double s, double t, double c) const { return origin + xaxis * s + yaxis * t + zaxis * c; }

LX_3dPoint LX_Plane::ClosestPointTo(const LX_3dPoint& p) const { return p - zaxis * DistanceTo(p); }

bool LX_Plane::ClosestPointTo(const LX_3dPoint& p, double* s, double* t) const {
  const LX_3dVector d = p - origin;
  if (s) *s = d * xaxis;
  if (t) *t = d * yaxis;
  return true;
}

bool LX_Plane::Flip() {
  const LX_3dVector x = xaxis;
  xaxis = yaxis;
  yaxis = x;
  // Swapping x and y reverses their cross product, so the normal must be negated with them to keep
  // the frame right-handed.
  zaxis = -zaxis;
  return UpdateEquation();
}

// Maps the origin and the tips of two axes, then rebuilds the frame, so scaling does not stretch
// the axes. The normal comes from the new x and y and not from the mapped normal, which keeps the
// frame right-handed under a mirror.
bool LX_Plane::Transform(const LX_Xform& xform) {
  const LX_3dPoint o = xform * origin;
  const LX_3dPoint px = xform * (origin + xaxis);
  const LX_3dPoint py = xform * (origin + yaxis);
  return CreateFromFrame(o, px - o, py - o);
}

// ---- LX_Line ----

bool LX_Line::IsValid() const { return from.IsValid() && to.IsValid() && from != to; }

LX_3dVector LX_Line::Tangent() const { return Direction().UnitVector(); }

double LX_Line::Length() const { return from.DistanceTo(to); }

LX_3dPoint LX_Line::PointAt(double t) const { return from + (to - from) * t; }

// The parameter belongs to the infinite line and may lie outside 0 to 1.
bool LX_Line::ClosestPointTo(const LX_3dPoint& p, double* t) const {
  const LX_3dVector d = to - from;
  const double dd = d * d;
  // Coincident ends give no direction to project on. Written as a negation, the test also catches
  // NaN.
  if (!(dd > 0.0)) {
    if (t) *t = 0.0;
    return false;
  }
  if (t) *t = ((p - from) * d) / dd;
  return true;
}

LX_3dPoint LX_Line::ClosestPointTo(const LX_3dPoint& p) const {
  double t = 0.0;
  ClosestPointTo(p, &t);
  // Keeps the answer on the segment. For a line from (0,0,0) to (10,0,0) and the point (15,3,0), t
  // is 1.5 and becomes 1, giving the end (10,0,0).
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  return PointAt(t);
}

double LX_Line::DistanceTo(const LX_3dPoint& p) const { return p.DistanceTo(ClosestPointTo(p)); }

bool LX_Line::Transform(const LX_Xform& xform) {
  from = xform * from;
  to = xform * to;
  return true;
}

void LX_Line::Reverse() {
  const LX_3dPoint p = from;
  from = to;
  to = p;
}
