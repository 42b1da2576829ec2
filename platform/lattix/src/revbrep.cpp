// Breps of revolved shapes: a side face and disc caps.
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "lattix/brep.h"
#include "lattix/cone.h"
#include "lattix/cylinder.h"
#include "lattix/point.h"
#include "lattix/revsurface.h"

namespace {

struct Face {
  std::unique_ptr<LX_Surface> surface;
  bool reversed = false;
};

double Middle(const LX_Surface& surface, int dir) {
  double a = 0.0, b = 0.0;
  surface.GetDomain(dir, &a, &b);
  return 0.5 * (a + b);
}

// The disc that closes the end of the revolution at profile point q, or
// null when q lies on the axis (nothing to close). outward is the way the
// disc faces.
bool AddCap(const LX_RevSurface& side, const LX_3dPoint& q, const LX_3dVector& outward, std::vector<Face>& faces) {
  const LX_3dVector a = side.m_axis.Tangent();
  const LX_3dPoint foot = side.m_axis.from + a * ((q - side.m_axis.from) * a);
  if (q.DistanceTo(foot) <= 1e-9 * std::max(1.0, side.BoundingBox().Diagonal().Length())) return true;
  auto cap = std::unique_ptr<LX_RevSurface>(LX_RevSurface::New());
  if (!cap) return false;
  cap->SetCurve(new (std::nothrow) LX_LineCurve(foot, q));
  cap->m_axis = side.m_axis;
  if (!cap->SetAngleRadians(side.m_angle[0], side.m_angle[1]) || !cap->IsValid()) return false;
  const LX_3dVector n = cap->NormalAt(Middle(*cap, 0), Middle(*cap, 1));
  Face face;
  face.reversed = n * outward < 0.0;
  face.surface = std::move(cap);
  faces.push_back(std::move(face));
  return true;
}

}  // namespace

LX_Brep* LX_BrepRevSurface(LX_RevSurface*& surface, bool capStart, bool capEnd, LX_Brep* brep) {
  std::unique_ptr<LX_RevSurface> side(surface);
  surface = nullptr;
  if (!side || !side->IsValid()) return nullptr;

  std::vector<Face> faces;
  const LX_3dVector a = side->m_axis.Tangent();
  const LX_3dPoint start = side->m_curve->PointAtStart(), end = side->m_curve->PointAtEnd();
  Face main;
  if (!side->IsPlanar()) {
    // The side faces away from the axis.
    const double s = Middle(*side, 0), t = Middle(*side, 1);
    const LX_3dPoint p = side->PointAt(s, t);
    const LX_3dPoint foot = side->m_axis.from + a * ((p - side->m_axis.from) * a);
    main.reversed = side->NormalAt(s, t) * (p - foot) < 0.0;
  }
  if (side->IsFullTurn() && (capStart || capEnd)) {
    // Each cap faces away from the other end of the profile; a profile
    // whose ends lie level makes a ring, whose caps face down and up the axis.
    double out = (start - end) * a;
    if (std::fabs(out) <= 1e-12 * std::max(1.0, start.DistanceTo(end))) out = -1.0;
    const LX_3dVector start_out = out < 0.0 ? -a : a;
    if (capStart && !AddCap(*side, start, start_out, faces)) return nullptr;
    if (capEnd && !AddCap(*side, end, -start_out, faces)) return nullptr;
  }
  main.surface = std::move(side);
  faces.insert(faces.begin(), std::move(main));

  std::unique_ptr<LX_Brep> made;
  if (brep == nullptr) {
    made.reset(new (std::nothrow) LX_Brep());
    if (!made) return nullptr;
    brep = made.get();
  }
  brep->Destroy();
  for (Face& f : faces)
    if (brep->AddFace(f.surface.release(), f.reversed) < 0) return nullptr;
  made.release();
  return brep;
}

LX_Brep* LX_BrepCylinder(const LX_Cylinder& cylinder, bool capBottom, bool capTop, LX_Brep* brep) {
  if (!cylinder.IsValid()) return nullptr;
  const LX_Circle bottom = cylinder.CircleAt(cylinder.height[0]), top = cylinder.CircleAt(cylinder.height[1]);
  LX_RevSurface* side = LX_RevSurface::New();
  if (side == nullptr) return nullptr;
  side->SetCurve(new (std::nothrow) LX_LineCurve(bottom.PointAt(0.0), top.PointAt(0.0)));
  // The axis runs along the circle's normal so that the side's s grows
  // with the circle's angle.
  side->m_axis = LX_Line(bottom.Center(), bottom.Center() + cylinder.Axis());
  return LX_BrepRevSurface(side, capBottom, capTop, brep);
}

LX_Brep* LX_BrepCone(const LX_Cone& cone, bool capBottom, LX_Brep* brep) {
  if (!cone.IsValid()) return nullptr;
  LX_RevSurface* side = LX_RevSurface::New();
  if (side == nullptr) return nullptr;
  side->SetCurve(new (std::nothrow) LX_LineCurve(cone.ApexPoint(), cone.BaseCircle().PointAt(0.0)));
  side->m_axis = LX_Line(cone.ApexPoint(), cone.ApexPoint() + cone.Axis());
  return LX_BrepRevSurface(side, false, capBottom, brep);
}
