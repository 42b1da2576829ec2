/*
 * Implements the checks and arithmetic of 2d and 3d points and vectors, and the transform and
 * bounding box of a point array. Length is the base for distance, unitizing and the angle tests.
 * Methods that can fail return false and leave the vector unchanged.
 */
#include "lattix/geometry.h"

#include <cmath>

#include "lattix/boundingbox.h"
#include "lattix/xform.h"

const LX_3dPoint LX_3dPoint::Origin(0.0, 0.0, 0.0);
const LX_3dVector LX_3dVector::XAxis(1.0, 0.0, 0.0);
const LX_3dVector LX_3dVector::YAxis(0.0, 1.0, 0.0);
const LX_3dVector LX_3dVector::ZAxis(0.0, 0.0, 1.0);
const LX_3dVector LX_3dVector::ZeroVector(0.0, 0.0, 0.0);

// ---- 2d ----

bool LX_2dPoint::IsValid() const { return std::isfinite(x) && std::isfinite(y); }
double LX_2dPoint::DistanceTo(const LX_2dPoint& p) const { return (p - *this).Length(); }

bool LX_2dVector::IsValid() const { return std::isfinite(x) && std::isfinite(y); }
double LX_2dVector::Length() const { return std::hypot(x, y); }

bool LX_2dVector::Unitize() {
  const double length = Length();
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(length > LX_ZERO_TOLERANCE) || !std::isfinite(length)) return false;
  x /= length;
  y /= length;
  return true;
}

LX_2dVector LX_2dVector::UnitVector() const {
  LX_2dVector v(*this);
  return v.Unitize() ? v : LX_2dVector();
}

bool LX_2dVector::PerpendicularTo(const LX_2dVector& v) {
  if (v.IsZero() || !v.IsValid()) return false;
  // A quarter turn counterclockwise that keeps the length: (3, 4) gives (-4, 3).
  const LX_2dVector w(-v.y, v.x);
  *this = w;
  return true;
}

// ---- 3d ----

bool LX_3dPoint::IsValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
double LX_3dPoint::DistanceTo(const LX_3dPoint& p) const { return (p - *this).Length(); }
void LX_3dPoint::Transform(const LX_Xform& xform) { *this = xform * *this; }

bool LX_3dVector::IsValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
bool LX_3dVector::IsTiny(double tolerance) const {
  // Tests each component, not the length: (1, 1, 1) is tiny at tolerance 1 although it is about
  // 1.73 long.
  return std::fabs(x) <= tolerance && std::fabs(y) <= tolerance && std::fabs(z) <= tolerance;
}
bool LX_3dVector::IsUnitVector() const { return std::fabs(Length() - 1.0) <= 1.0e-8; }
double LX_3dVector::Length() const { return std::hypot(x, y, z); }

bool LX_3dVector::Unitize() {
  const double length = Length();
  if (!(length > LX_ZERO_TOLERANCE) || !std::isfinite(length)) return false;
  x /= length;
  y /= length;
  z /= length;
  return true;
}

LX_3dVector LX_3dVector::UnitVector() const {
  LX_3dVector v(*this);
  return v.Unitize() ? v : LX_3dVector();
}

bool LX_3dVector::PerpendicularTo(const LX_3dVector& v) {
  if (v.IsZero() || !v.IsValid()) return false;
  // Cross with the axis least aligned with v, then keep v's scale.
  const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  // The least aligned axis keeps the cross product well away from zero. For v = (0, 0, 2) the tie
  // goes to the x axis, and the result is (0, 2, 0).
  LX_3dVector axis = (ax <= ay && ax <= az) ? XAxis : (ay <= az ? YAxis : ZAxis);
  LX_3dVector w = LX_CrossProduct(v, axis);
  if (!w.Unitize()) return false;
  *this = w * v.Length();
  return true;
}

// Returns 1 for the same direction, -1 for opposite directions and 0 otherwise, including when
// either vector is too short to have a direction.
int LX_3dVector::IsParallelTo(const LX_3dVector& v, double angle_tolerance) const {
  const double la = Length(), lb = v.Length();
  if (!(la > LX_ZERO_TOLERANCE) || !(lb > LX_ZERO_TOLERANCE)) return 0;
  const double c = (*this * v) / (la * lb);
  const double limit = std::cos(angle_tolerance);
  if (c >= limit) return 1;
  if (c <= -limit) return -1;
  return 0;
}

bool LX_3dVector::IsPerpendicularTo(const LX_3dVector& v, double angle_tolerance) const {
  const double la = Length(), lb = v.Length();
  if (!(la > LX_ZERO_TOLERANCE) || !(lb > LX_ZERO_TOLERANCE)) return false;
  // The cosine of the angle is near zero around a right angle, and its allowed size there is the
  // sine of the tolerance.
  return std::fabs((*this * v) / (la * lb)) <= std::sin(angle_tolerance);
}

bool LX_3dVector::Rotate(double angle_radians, const LX_3dVector& axis) {
  // UnitVector gives the zero vector when it cannot unitize, so this refuses an axis that is too
  // short or not finite.
  if (axis.UnitVector().IsZero()) return false;
  LX_Xform r;
  r.Rotation(angle_radians, axis, LX_3dPoint::Origin);
  *this = r * *this;
  return true;
}

void LX_3dVector::Transform(const LX_Xform& xform) { *this = xform * *this; }

LX_BoundingBox LX_3dPointArray::BoundingBox() const {
  LX_BoundingBox box;
  box.Set(*this, false);
  return box;
}

void LX_3dPointArray::Transform(const LX_Xform& xform) {
  for (LX_3dPoint& p : *this) p = xform * p;
}
