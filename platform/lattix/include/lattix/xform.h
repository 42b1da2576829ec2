// 4x4 transformations.
//
// m_xform[row][column]; points are columns, so xform * point applies the
// transform and (A * B) * p == A * (B * p). A point is divided by its w when
// the bottom row makes w something other than 1; vectors take no translation.
// A default-constructed LX_Xform is the identity.
#pragma once

#include "lattix/geometry.h"

class LX_Plane;

class LX_Xform {
 public:
  double m_xform[4][4];

  LX_Xform();                      // identity
  explicit LX_Xform(double diagonal);   // diagonal, 1 at [3][3]
  explicit LX_Xform(const double m[4][4]);

  static const LX_Xform IdentityTransformation;
  static const LX_Xform ZeroTransformation;

  double* operator[](int row) { return m_xform[row]; }
  const double* operator[](int row) const { return m_xform[row]; }

  void Identity();
  void Zero();   // all zero, 1 at [3][3]
  bool IsIdentity(double tolerance = 0.0) const;
  bool IsZero() const;        // every entry of the upper 3x4 zero
  bool IsValid() const;       // every entry finite
  bool IsSimilarity() const;  // upper 3x3 is a rotation times a uniform scale

  void Translation(const LX_3dVector& delta);
  void Translation(double dx, double dy, double dz);
  void Scale(double x, double y, double z);                       // about the origin
  void Scale(const LX_3dPoint& fixed_point, double scale);        // uniform, about a point
  // Scales by x, y and z along the plane's x axis, y axis and normal about its origin.
  void Scale(const LX_Plane& plane, double x, double y, double z);
  // Right-handed rotation about the axis through center. A zero axis gives the identity.
  void Rotation(double angle_radians, const LX_3dVector& axis, const LX_3dPoint& center);
  void Rotation(double sin_angle, double cos_angle, const LX_3dVector& axis, const LX_3dPoint& center);
  // The smallest rotation about center that turns start_dir into end_dir.
  bool Rotation(const LX_3dVector& start_dir, const LX_3dVector& end_dir, const LX_3dPoint& center);
  // Maps plane0's frame onto plane1's frame.
  void PlaneToPlane(const LX_Plane& plane0, const LX_Plane& plane1);

  double Determinant() const;
  // False (and unchanged) when singular.
  bool Invert();
  // The inverse, or the zero transformation when singular.
  LX_Xform Inverse() const;
  void Transpose();

  LX_Xform operator*(const LX_Xform& rhs) const;
  LX_3dPoint operator*(const LX_3dPoint& p) const;
  LX_3dVector operator*(const LX_3dVector& v) const;
  LX_2dPoint operator*(const LX_2dPoint& p) const;   // z = 0

  friend bool operator==(const LX_Xform& a, const LX_Xform& b);
  friend bool operator!=(const LX_Xform& a, const LX_Xform& b) { return !(a == b); }
};
