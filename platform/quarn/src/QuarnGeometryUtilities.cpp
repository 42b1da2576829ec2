#include "quarn/QuarnGeometryUtilities.h"

#include <algorithm>
#include <cmath>
#include <memory>

bool QuarnArePointsCoplanar(int count, const LX_3dPoint* points, double tolerance, LX_3dVector* normal) {
  if (count < 1 || points == nullptr) return false;
  // The widest triangle is found in two sweeps: the point farthest from the
  // first, then the point farthest from the line through both. That keeps
  // the plane's normal well conditioned whatever order the points come in.
  const LX_3dPoint& p0 = points[0];
  int a = 0;
  double far = 0.0;
  for (int i = 1; i < count; ++i) {
    const double d = (points[i] - p0).LengthSquared();
    if (d > far) {
      far = d;
      a = i;
    }
  }
  LX_3dVector n;
  double widest = 0.0;
  for (int i = 1; i < count; ++i) {
    const LX_3dVector c = LX_CrossProduct(points[a] - p0, points[i] - p0);
    if (c.LengthSquared() > widest) {
      widest = c.LengthSquared();
      n = c;
    }
  }
  // A cross product lost in rounding against the set's size means the
  // points lie on one line.
  if (!(widest > 0.0) || std::sqrt(widest) <= 1e-14 * far || !n.Unitize()) {
    if (normal != nullptr) *normal = LX_3dVector::ZAxis;
    return true;
  }
  const double tol = std::max(tolerance, 0.0);
  for (int i = 0; i < count; ++i)
    if (!(std::fabs((points[i] - p0) * n) <= tol)) return false;
  if (n.z < 0.0 || (n.z == 0.0 && (n.y < 0.0 || (n.y == 0.0 && n.x < 0.0)))) n.Reverse();
  if (normal != nullptr) *normal = n;
  return true;
}

LX_Brep* QuarnCreate1FaceBrepFromPoints(const LX_3dPoint* corners, int count, double tolerance) {
  if (corners == nullptr || (count != 3 && count != 4)) return nullptr;
  const LX_3dPoint p[4] = {corners[0], corners[1], corners[2], count == 4 ? corners[3] : corners[2]};
  for (const LX_3dPoint& c : p)
    if (!c.IsValid()) return nullptr;
  const double tol = tolerance > 0.0 ? tolerance : LX_ZERO_TOLERANCE;
  const LX_3dVector x = p[1] - p[0], y = p[3] - p[0];
  const double w = x.Length(), h = y.Length();
  std::unique_ptr<LX_Surface> surface;
  const bool rectangle = count == 4 && w > tol && h > tol && std::fabs(x * y) <= tol * std::max(w, h) &&
                         p[2].DistanceTo(p[1] + y) <= tol;
  LX_Plane plane;
  if (rectangle && plane.CreateFromFrame(p[0], x, y))
    surface = std::make_unique<LX_PlaneSurface>(plane, w, h);
  else
    surface = std::make_unique<LX_BilinearSurface>(p[0], p[1], p[2], p[3]);
  if (!surface->IsValid()) return nullptr;
  auto brep = std::make_unique<LX_Brep>();
  if (brep->AddFace(surface.release()) < 0) return nullptr;
  return brep.release();
}
