// Surfaces of revolution.
//
// An LX_RevSurface turns a profile curve (m_curve, owned: a line or an arc)
// about an axis (m_axis, from its start towards its end) through the angle
// interval m_angle (radians, counter-clockwise seen from the axis's end,
// the profile itself at angle 0; a full turn by default):
//   PointAt(s, t) = the curve's PointAt(t) turned by s about the axis,
// s in m_angle, t in the curve's domain. So the surface's s direction runs
// along the revolution and t along the profile, and CreateMesh's texture
// coordinates run from 0 to 1 along each. A line parallel to the axis
// gives a cylinder's side, a line from the axis out at right angles a disc
// (planar), a meridian arc a part of a sphere.
//
// Copies copy the curve. Transform takes similarities only (a revolved
// shape scaled unevenly is no longer one); a mirror turns the axis around
// so that every (s, t) keeps its point.
//
// Archive form (Write/Read): one anonymous chunk, version 1.0: the curve's
// class UUID and the curve's own archive form, the axis (line), then the
// start and end angles (doubles). A curve class that is not a registered
// curve, a curve that fails to read, an axis that is not valid and angles
// outside 0 < end - start <= 2pi are refused; the surface keeps its old
// value then.
#pragma once

#include "lattix/curve.h"
#include "lattix/plane.h"
#include "lattix/surface.h"

class LX_RevSurface : public LX_Surface {
 public:
  LX_RevSurface() = default;
  LX_RevSurface(const LX_RevSurface& src);
  LX_RevSurface& operator=(const LX_RevSurface& src);
  ~LX_RevSurface() override;

  // A new empty surface; null when allocation fails.
  static LX_RevSurface* New();

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  // False (angles unchanged) unless both are finite and 0 < end - start <=
  // 2pi. An interval a hair past a full turn (a float 2pi) becomes exactly one.
  bool SetAngleRadians(double start_angle_radians, double end_angle_radians);
  double AngleRadians() const { return m_angle[1] - m_angle[0]; }
  bool IsFullTurn() const;
  // Replaces the curve; the surface takes ownership (null empties it).
  void SetCurve(LX_Curve* owned);

  // A valid curve, a valid axis, valid angles and a curve that does not lie
  // wholly on the axis.
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  LX_BoundingBox BoundingBox() const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool GetDomain(int dir, double* t0, double* t1) const override;
  LX_3dPoint PointAt(double s, double t) const override;
  // Unit dP/ds x dP/dt; where the profile touches the axis (a pole, a
  // disc's centre) the normal of the nearby surface.
  LX_3dVector NormalAt(double s, double t) const override;
  bool GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance = 0.0) const override;
  // Planar when the whole profile lies in one plane perpendicular to the
  // axis (within the tolerance).
  bool IsPlanar(LX_Plane* plane = nullptr, double tolerance = LX_ZERO_TOLERANCE) const override;

  LX_Curve* m_curve = nullptr;
  LX_Line m_axis;
  double m_angle[2] = {0.0, 2.0 * LX_PI};

 protected:
  int MeshDensity(int dir) const override;
};
