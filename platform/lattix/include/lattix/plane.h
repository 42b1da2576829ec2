// Planes and lines.
//
// An LX_Plane is a frame: origin, unit x and y axes and the unit normal
// zaxis = xaxis x yaxis, with its equation a*x + b*y + c*z + d = 0 where
// (a, b, c) is the unit normal, so ValueAt is the signed distance.
#pragma once

#include "lattix/geometry.h"

class LX_Xform;

class LX_Plane {
 public:
  LX_3dPoint origin;
  LX_3dVector xaxis{1.0, 0.0, 0.0};
  LX_3dVector yaxis{0.0, 1.0, 0.0};
  LX_3dVector zaxis{0.0, 0.0, 1.0};
  double plane_equation[4] = {0.0, 0.0, 1.0, 0.0};

  LX_Plane() = default;   // the world XY plane
  LX_Plane(const LX_3dPoint& origin, const LX_3dVector& normal);
  LX_Plane(const LX_3dPoint& origin, const LX_3dVector& x_dir, const LX_3dVector& y_dir);

  static const LX_Plane World_xy;
  static const LX_Plane World_yz;
  static const LX_Plane World_zx;

  // Any x axis perpendicular to the normal; false (plane unchanged) for a zero normal.
  bool CreateFromNormal(const LX_3dPoint& origin, const LX_3dVector& normal);
  // x along x_dir, y along the part of y_dir perpendicular to it; false when
  // either is zero or they are parallel.
  bool CreateFromFrame(const LX_3dPoint& origin, const LX_3dVector& x_dir, const LX_3dVector& y_dir);
  bool CreateFromPoints(const LX_3dPoint& origin, const LX_3dPoint& x_point, const LX_3dPoint& y_point);
  bool UpdateEquation();

  bool IsValid() const;
  const LX_3dPoint& Origin() const { return origin; }
  const LX_3dVector& Xaxis() const { return xaxis; }
  const LX_3dVector& Yaxis() const { return yaxis; }
  const LX_3dVector& Normal() const { return zaxis; }
  void SetOrigin(const LX_3dPoint& p);

  double ValueAt(const LX_3dPoint& p) const;       // signed distance
  double DistanceTo(const LX_3dPoint& p) const;    // signed distance
  LX_3dPoint PointAt(double s, double t) const;
  LX_3dPoint PointAt(double s, double t, double c) const;
  LX_3dPoint ClosestPointTo(const LX_3dPoint& p) const;
  bool ClosestPointTo(const LX_3dPoint& p, double* s, double* t) const;
  bool Flip();   // swaps x and y and reverses the normal
  bool Transform(const LX_Xform& xform);
};

class LX_Line {
 public:
  LX_3dPoint from;
  LX_3dPoint to;

  LX_Line() = default;
  LX_Line(const LX_3dPoint& from_, const LX_3dPoint& to_) : from(from_), to(to_) {}

  LX_3dPoint& operator[](int i) { return i == 0 ? from : to; }
  const LX_3dPoint& operator[](int i) const { return i == 0 ? from : to; }
  bool IsValid() const;   // finite and from != to
  LX_3dVector Direction() const { return to - from; }
  LX_3dVector Tangent() const;   // unit direction
  double Length() const;
  LX_3dPoint PointAt(double t) const;   // from at 0, to at 1
  // Parameter of the closest point on the infinite line.
  bool ClosestPointTo(const LX_3dPoint& p, double* t) const;
  LX_3dPoint ClosestPointTo(const LX_3dPoint& p) const;   // on the segment
  double DistanceTo(const LX_3dPoint& p) const;            // to the segment
  bool Transform(const LX_Xform& xform);
  void Reverse();
};
