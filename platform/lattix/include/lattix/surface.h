// Parametric surfaces.
//
// An LX_Surface maps a rectangle of parameters (s, t) to space. Three kinds
// exist: LX_PlaneSurface, a rectangle of a plane, LX_BilinearSurface, the
// surface through four corners that blends them linearly in s and in t
// (flat when the corners lie in one plane, a twisted patch when they do
// not), and LX_RevSurface, a curve turned about an axis (revsurface.h).
// Surfaces stand in a model as a brep's faces (brep.h).
//
// Normals follow the parameters: NormalAt is the unit vector along
// dP/ds x dP/dt. CreateMesh makes the mesh that views draw and renderers
// take: vertices with normals and texture coordinates that run from 0 to 1
// over the domain; a flat surface gives one quad, a curved one a grid.
//
// Archive forms (Write/Read): one anonymous chunk, version 1.0, each:
//   plane surface      the plane, then four doubles: the s interval and the
//                      t interval (each strictly increasing)
//   bilinear surface   the four corners in the order (0,0), (1,0), (1,1),
//                      (0,1) of (s, t)
// Values that are not finite, a plane that is not valid and intervals that
// do not increase are refused; the surface keeps its old value then.
#pragma once

#include "lattix/geometrybase.h"
#include "lattix/geometry.h"
#include "lattix/plane.h"

class LX_BinaryArchive;
class LX_Mesh;

class LX_Surface : public LX_Geometry {
 public:
  LX_Surface() = default;
  LX_Surface(const LX_Surface&) = default;
  LX_Surface& operator=(const LX_Surface&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::surface_object; }

  // The parameter interval of direction 0 (s) or 1 (t); false for another
  // direction.
  virtual bool GetDomain(int dir, double* t0, double* t1) const = 0;
  virtual LX_3dPoint PointAt(double s, double t) const = 0;
  // Unit; the zero vector where the surface has no tangent plane.
  virtual LX_3dVector NormalAt(double s, double t) const = 0;
  // The parameters of the surface point nearest to test (within the
  // domain). With maxDistance > 0, false when that point is farther away
  // than maxDistance (s and t are then left alone).
  virtual bool GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance = 0.0) const = 0;
  // True when the surface lies in one plane within the tolerance; the plane
  // when asked (its normal along the surface's normal).
  virtual bool IsPlanar(LX_Plane* plane = nullptr, double tolerance = LX_ZERO_TOLERANCE) const = 0;

  // Replaces mesh by the surface's mesh; false (mesh emptied) for a surface
  // that is not valid.
  bool CreateMesh(LX_Mesh& mesh) const;

  LX_BoundingBox BoundingBox() const override;

 protected:
  // Grid cells along direction 0 (s) or 1 (t) that CreateMesh uses (1 for
  // flat surfaces).
  virtual int MeshDensity(int dir) const;
};

// A rectangle of a plane: PointAt(s, t) is the plane's PointAt(s, t) for s
// in m_domain[0] and t in m_domain[1].
class LX_PlaneSurface : public LX_Surface {
 public:
  LX_PlaneSurface() = default;
  // The rectangle with corner plane.origin and sides width along the x axis
  // and height along the y axis.
  LX_PlaneSurface(const LX_Plane& plane, double width, double height);
  LX_PlaneSurface(const LX_PlaneSurface&) = default;
  LX_PlaneSurface& operator=(const LX_PlaneSurface&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  // Affine maps that keep right angles between the plane's axes (moves,
  // turns, mirrors, scales along the axes); a shear is refused (false,
  // surface unchanged): a rectangle does not stay a rectangle.
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool GetDomain(int dir, double* t0, double* t1) const override;
  LX_3dPoint PointAt(double s, double t) const override;
  LX_3dVector NormalAt(double s, double t) const override;
  bool GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance = 0.0) const override;
  bool IsPlanar(LX_Plane* plane = nullptr, double tolerance = LX_ZERO_TOLERANCE) const override;

  const LX_Plane& Plane() const { return m_plane; }

  LX_Plane m_plane;
  double m_domain[2][2] = {{0.0, 1.0}, {0.0, 1.0}};
};

// The bilinear patch through four corners:
//   P(s, t) = (1-s)(1-t) P0 + s(1-t) P1 + s t P2 + (1-s) t P3, s and t in [0, 1].
// Its edges are the straight lines P0-P1, P1-P2, P2-P3 and P3-P0.
class LX_BilinearSurface : public LX_Surface {
 public:
  LX_BilinearSurface() = default;
  LX_BilinearSurface(const LX_3dPoint& p0, const LX_3dPoint& p1, const LX_3dPoint& p2, const LX_3dPoint& p3);
  LX_BilinearSurface(const LX_BilinearSurface&) = default;
  LX_BilinearSurface& operator=(const LX_BilinearSurface&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  // Finite corners and a normal at the middle (the patch has area).
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool GetDomain(int dir, double* t0, double* t1) const override;
  LX_3dPoint PointAt(double s, double t) const override;
  LX_3dVector NormalAt(double s, double t) const override;
  bool GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance = 0.0) const override;
  // Planar when every corner lies within the tolerance of one plane.
  bool IsPlanar(LX_Plane* plane = nullptr, double tolerance = LX_ZERO_TOLERANCE) const override;

  const LX_3dPoint& Corner(int i) const { return m_P[i & 3]; }

  LX_3dPoint m_P[4];

 protected:
  int MeshDensity(int dir) const override;
};
