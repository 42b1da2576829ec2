/*
 * Implements two parametric surfaces, a rectangle on a plane and a patch spanned by four corner
 * points, over a shared base that builds boxes and meshes. The base works through the virtual
 * GetDomain, PointAt, NormalAt and MeshDensity, so a derived class supplies the evaluation and the
 * base does the sampling. Read and Transform work on local values and store them once their own
 * checks have passed, so a record or matrix that fails them leaves the shape as it was. CreateMesh
 * and IsPlanar call IsValid first and give up on a shape that fails it.
 */
#include "lattix/surface.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "classfunctions.h"
#include "lattix/archive.h"
#include "lattix/mesh.h"
#include "lattix/xform.h"

namespace {

using lattix_detail::Copy;
using lattix_detail::Create;

// The surface base has no instances of its own.
const LX_ClassId g_surface_class_id("LX_Surface", "LX_Geometry", nullptr, nullptr,
                                    "D5953E0F-4A47-4A5C-AD68-68E292EDAE81");
const LX_ClassId g_plane_surface_class_id("LX_PlaneSurface", "LX_Surface", Create<LX_PlaneSurface>,
                                          Copy<LX_PlaneSurface>, "57DA9F5D-1D23-4D3A-8F25-BAD74FD7509B");
const LX_ClassId g_bilinear_surface_class_id("LX_BilinearSurface", "LX_Surface", Create<LX_BilinearSurface>,
                                             Copy<LX_BilinearSurface>, "EA3B3C23-40B7-45C3-9BDA-18931F08C990");

bool Finite(double v) { return std::isfinite(v); }

// A NaN fails both comparisons and comes back unchanged, so callers have to reject bad input
// beforehand.
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Grid lines per direction of a curved surface's mesh.
constexpr int kCurvedMeshDensity = 16;

}  // namespace

// ---- LX_Surface ----

const LX_ClassId* LX_Surface::StaticClassId() { return &g_surface_class_id; }
const LX_ClassId* LX_Surface::ClassId() const { return &g_surface_class_id; }

int LX_Surface::MeshDensity(int) const { return 1; }

LX_BoundingBox LX_Surface::BoundingBox() const {
  // Exact for both kinds: a bilinear patch lies in the hull of its corners.
  LX_BoundingBox box;
  double s[2], t[2];
  // If either domain is missing, the caller gets the box in its freshly constructed state, with no
  // point added.
  if (!GetDomain(0, &s[0], &s[1]) || !GetDomain(1, &t[0], &t[1])) return box;
  for (double u : s)
    for (double v : t) box.Set(PointAt(u, v), true);
  return box;
}

// Samples an (n + 1) by (m + 1) grid over the domain and joins neighbouring samples with quads.
// The old mesh content is destroyed before the validity check, so a false return leaves the mesh
// emptied.
bool LX_Surface::CreateMesh(LX_Mesh& mesh) const {
  mesh.Destroy();
  double s0, s1, t0, t1;
  if (!IsValid() || !GetDomain(0, &s0, &s1) || !GetDomain(1, &t0, &t1)) return false;
  const int n = std::max(1, MeshDensity(0)), m = std::max(1, MeshDensity(1));
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i <= n; ++i) {
      const double u = static_cast<double>(i) / n, v = static_cast<double>(j) / m;
      // The last column and row take the domain's end value itself, because s0 + (s1 - s0) * 1.0
      // can differ from s1 by rounding and would move the border off the true edge.
      const double s = i == n ? s1 : s0 + (s1 - s0) * u;
      const double t = j == m ? t1 : t0 + (t1 - t0) * v;
      LX_3dVector normal = NormalAt(s, t);
      // NormalAt returns zero where the surface has no tangent plane, such as at a collapsed
      // corner. The normal at the middle of the domain stands in there.
      if (normal.IsZero()) normal = NormalAt(0.5 * (s0 + s1), 0.5 * (t0 + t1));
      const LX_2dPoint tc(u, v);
      mesh.AppendVertex(PointAt(s, t), &normal, &tc);
    }
  }
  // Vertices were appended row by row, so grid point (i, j) has index j * row + i. With n = 16 a
  // row holds 17 vertices, and i = 2, j = 1 is vertex 19.
  const int row = n + 1;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) mesh.AppendQuad(j * row + i, j * row + i + 1, (j + 1) * row + i + 1, (j + 1) * row + i);
  return mesh.FaceCount() > 0;
}

// ---- LX_PlaneSurface ----

LX_PlaneSurface::LX_PlaneSurface(const LX_Plane& plane, double width, double height) : m_plane(plane) {
  // Only the upper ends of the domain are set, and nothing is checked here: a size that is not
  // above the lower end is accepted and makes IsValid fail later.
  m_domain[0][1] = width;
  m_domain[1][1] = height;
}

const LX_ClassId* LX_PlaneSurface::StaticClassId() { return &g_plane_surface_class_id; }
const LX_ClassId* LX_PlaneSurface::ClassId() const { return &g_plane_surface_class_id; }

bool LX_PlaneSurface::IsValid(LX_TextLog*) const {
  if (!m_plane.IsValid()) return false;
  // The test is written as !(a < b) so that an empty or reversed interval is refused along with a
  // NaN.
  for (const auto& d : m_domain)
    if (!Finite(d[0]) || !Finite(d[1]) || !(d[0] < d[1])) return false;
  return true;
}

// Moves the frame and puts its stretch into the domain, so that the axes can go back to unit
// length. A uniform scale by 2 turns the domain [0, 3] into [0, 6], and s = 6 then gives the image
// of the old point at s = 3.
bool LX_PlaneSurface::Transform(const LX_Xform& xform) {
  // The axes are moved as differences of two transformed points, which cancels the translation
  // part of the matrix.
  const LX_3dPoint o = xform * m_plane.origin;
  const LX_3dVector x = xform * (m_plane.origin + m_plane.xaxis) - o;
  const LX_3dVector y = xform * (m_plane.origin + m_plane.yaxis) - o;
  const double sx = x.Length(), sy = y.Length();
  if (!(sx > 0.0) || !(sy > 0.0) || !Finite(sx) || !Finite(sy)) return false;
  // Right angles must survive, or the rectangle becomes a parallelogram.
  if (std::fabs(x * y) > 1e-12 * sx * sy) return false;
  LX_Plane plane;
  if (!plane.CreateFromFrame(o, x, y)) return false;
  m_plane = plane;
  for (double& v : m_domain[0]) v *= sx;
  for (double& v : m_domain[1]) v *= sy;
  return LX_Geometry::Transform(xform);
}

bool LX_PlaneSurface::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // The four doubles are written in one run: lower and upper end in the first direction, then the
  // same for the second. Read depends on this order.
  bool ok = archive.WritePlane(m_plane) && archive.WriteDouble(4, &m_domain[0][0]);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_PlaneSurface::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Everything is read into a local surface, so a damaged or unsupported record does not touch
  // this one.
  LX_PlaneSurface read;
  bool ok = major == 1 && archive.ReadPlane(read.m_plane) && archive.ReadDouble(4, &read.m_domain[0][0]);
  if (!archive.EndReadChunk()) ok = false;
  // The plane's frame is rebuilt from its own axes, so a stored frame that
  // is not orthonormal cannot slip in.
  if (ok) ok = read.m_plane.origin.IsValid() &&
               read.m_plane.CreateFromFrame(read.m_plane.origin, read.m_plane.xaxis, read.m_plane.yaxis) &&
               read.IsValid();
  if (!ok) return false;
  // The plane and the domain are copied one by one instead of assigning the whole object, which
  // leaves the base-class state of this object alone.
  m_plane = read.m_plane;
  std::copy(&read.m_domain[0][0], &read.m_domain[0][0] + 4, &m_domain[0][0]);
  return true;
}

bool LX_PlaneSurface::GetDomain(int dir, double* t0, double* t1) const {
  if (dir != 0 && dir != 1) return false;
  if (t0) *t0 = m_domain[dir][0];
  if (t1) *t1 = m_domain[dir][1];
  return true;
}

LX_3dPoint LX_PlaneSurface::PointAt(double s, double t) const { return m_plane.PointAt(s, t); }

LX_3dVector LX_PlaneSurface::NormalAt(double, double) const { return m_plane.zaxis; }

// Projects the point onto the plane and clamps each parameter on its own, which gives the nearest
// point of the rectangle because the axes are perpendicular. On the domain [0, 4] by [0, 2], a
// projection at (5, 1) becomes (4, 1). A maxDistance of zero or less means no limit, and s and t
// are written only on success.
bool LX_PlaneSurface::GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance) const {
  double u = 0.0, v = 0.0;
  if (!test.IsValid() || !m_plane.ClosestPointTo(test, &u, &v)) return false;
  u = Clamp(u, m_domain[0][0], m_domain[0][1]);
  v = Clamp(v, m_domain[1][0], m_domain[1][1]);
  if (maxDistance > 0.0 && PointAt(u, v).DistanceTo(test) > maxDistance) return false;
  if (s) *s = u;
  if (t) *t = v;
  return true;
}

bool LX_PlaneSurface::IsPlanar(LX_Plane* plane, double) const {
  if (!IsValid()) return false;
  if (plane) *plane = m_plane;
  return true;
}

// ---- LX_BilinearSurface ----

LX_BilinearSurface::LX_BilinearSurface(const LX_3dPoint& p0, const LX_3dPoint& p1, const LX_3dPoint& p2,
                                       const LX_3dPoint& p3)
    : m_P{p0, p1, p2, p3} {}

const LX_ClassId* LX_BilinearSurface::StaticClassId() { return &g_bilinear_surface_class_id; }
const LX_ClassId* LX_BilinearSurface::ClassId() const { return &g_bilinear_surface_class_id; }

// The normal at the centre decides whether the patch is degenerate: if it vanishes, as it does
// when all four points lie on one line, the patch is invalid.
bool LX_BilinearSurface::IsValid(LX_TextLog*) const {
  for (const LX_3dPoint& p : m_P)
    if (!p.IsValid()) return false;
  return !NormalAt(0.5, 0.5).IsZero();
}

bool LX_BilinearSurface::Transform(const LX_Xform& xform) {
  // All four corners are moved and checked before one is stored, so a failure cannot leave the
  // patch half transformed.
  LX_3dPoint moved[4];
  for (int i = 0; i < 4; ++i) {
    moved[i] = xform * m_P[i];
    if (!moved[i].IsValid()) return false;
  }
  std::copy(moved, moved + 4, m_P);
  return LX_Geometry::Transform(xform);
}

bool LX_BilinearSurface::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = true;
  // After the first failed write the remaining points are skipped, yet the chunk is still closed
  // below to keep begin and end calls paired.
  for (const LX_3dPoint& p : m_P) ok = ok && archive.WritePoint(p);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_BilinearSurface::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_BilinearSurface read;
  bool ok = major == 1;
  for (LX_3dPoint& p : read.m_P) ok = ok && archive.ReadPoint(p);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok || !read.IsValid()) return false;
  std::copy(read.m_P, read.m_P + 4, m_P);
  return true;
}

bool LX_BilinearSurface::GetDomain(int dir, double* t0, double* t1) const {
  if (dir != 0 && dir != 1) return false;
  if (t0) *t0 = 0.0;
  if (t1) *t1 = 1.0;
  return true;
}

// Blends the corners with weights that add up to 1. The corners run round the patch: m_P[0] at (0,
// 0), m_P[1] at (1, 0), m_P[2] at (1, 1), m_P[3] at (0, 1). At s = 0.25, t = 0.5 the weights are
// 0.375, 0.125, 0.125 and 0.375.
LX_3dPoint LX_BilinearSurface::PointAt(double s, double t) const {
  const double a = (1 - s) * (1 - t), b = s * (1 - t), c = s * t, d = (1 - s) * t;
  return LX_3dPoint(a * m_P[0].x + b * m_P[1].x + c * m_P[2].x + d * m_P[3].x,
                    a * m_P[0].y + b * m_P[1].y + c * m_P[2].y + d * m_P[3].y,
                    a * m_P[0].z + b * m_P[1].z + c * m_P[2].z + d * m_P[3].z);
}

// Crosses the two partial derivatives of PointAt. Where they are parallel or one is zero there is
// no normal, and the zero vector tells callers so.
LX_3dVector LX_BilinearSurface::NormalAt(double s, double t) const {
  const LX_3dVector ds = (1 - t) * (m_P[1] - m_P[0]) + t * (m_P[2] - m_P[3]);
  const LX_3dVector dt = (1 - s) * (m_P[3] - m_P[0]) + s * (m_P[2] - m_P[1]);
  LX_3dVector n = LX_CrossProduct(ds, dt);
  if (!n.Unitize()) return LX_3dVector::ZeroVector;
  return n;
}

bool LX_BilinearSurface::GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance) const {
  if (!test.IsValid()) return false;
  // The nearest point is either inside the patch, where Newton's method on
  // the distance finds it from the best grid sample, or on one of the four
  // straight edges.
  double best_s = 0.0, best_t = 0.0, best = HUGE_VAL;
  // Keeps the candidate with the smallest squared distance. The comparison is strict, so on a tie
  // the earlier candidate stays.
  auto consider = [&](double u, double v) {
    const double d = (PointAt(u, v) - test).LengthSquared();
    if (d < best) {
      best = d;
      best_s = u;
      best_t = v;
    }
  };
  constexpr int kSamples = 8;
  for (int j = 0; j <= kSamples; ++j)
    for (int i = 0; i <= kSamples; ++i) consider(static_cast<double>(i) / kSamples, static_cast<double>(j) / kSamples);
  double u = best_s, v = best_t;
  // The mixed derivative of the patch, constant over it and zero when the four points form a
  // parallelogram.
  const LX_3dVector twist = (m_P[0] - m_P[1]) + (m_P[2] - m_P[3]);
  for (int iteration = 0; iteration < 50; ++iteration) {
    const LX_3dVector r = PointAt(u, v) - test;
    const LX_3dVector ds = (1 - v) * (m_P[1] - m_P[0]) + v * (m_P[2] - m_P[3]);
    const LX_3dVector dt = (1 - u) * (m_P[3] - m_P[0]) + u * (m_P[2] - m_P[1]);
    // Gradient and Hessian of |P(u, v) - test|^2 / 2; P_ss = P_tt = 0 and
    // P_st is the twist.
    const double gs = r * ds, gt = r * dt;
    const double hss = ds * ds, htt = dt * dt, hst = ds * dt + r * twist;
    const double det = hss * htt - hst * hst;
    // A positive determinant means both hss and htt are positive too, so the step heads for a
    // minimum. Otherwise it could run to a saddle, and the search stops with the current
    // parameters.
    if (!(det > 0.0)) break;
    // On a flat unit square with the test point above (0.3, 0.6), the best sample is (0.25,
    // 0.625). Then gs = -0.05 and gt = 0.025, and one step of (0.05, -0.025) reaches the point.
    const double du = -(htt * gs - hst * gt) / det;
    const double dv = -(hss * gt - hst * gs) / det;
    const double nu = Clamp(u + du, 0.0, 1.0), nv = Clamp(v + dv, 0.0, 1.0);
    // The change is measured after clamping, so an iteration pressed against the border counts as
    // finished.
    const bool done = std::fabs(nu - u) < 1e-15 && std::fabs(nv - v) < 1e-15;
    u = nu;
    v = nv;
    if (done) break;
  }
  // Newton's result competes like any other candidate, so a step that went to a worse place cannot
  // replace the best grid sample.
  consider(u, v);
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int e = 0; e < 4; ++e) {
    const LX_Line edge(m_P[e], m_P[(e + 1) & 3]);
    double a = 0.0;
    if (!edge.ClosestPointTo(test, &a)) continue;
    // The line parameter is limited to the segment, then turned into patch parameters by
    // interpolating between the edge's two corners. On edge 2, from (1, 1) to (0, 1), a = 0.25
    // gives (0.75, 1).
    a = Clamp(a, 0.0, 1.0);
    const double* c0 = corners[e];
    const double* c1 = corners[(e + 1) & 3];
    consider(c0[0] + (c1[0] - c0[0]) * a, c0[1] + (c1[1] - c0[1]) * a);
  }
  if (maxDistance > 0.0 && std::sqrt(best) > maxDistance) return false;
  if (s) *s = best_s;
  if (t) *t = best_t;
  return true;
}

bool LX_BilinearSurface::IsPlanar(LX_Plane* plane, double tolerance) const {
  if (!IsValid()) return false;
  // The diagonals' cross product is the patch's mean normal direction,
  // well defined whenever the patch has area.
  LX_3dVector n = LX_CrossProduct(m_P[2] - m_P[0], m_P[3] - m_P[1]);
  if (!n.Unitize()) return false;
  const LX_3dPoint c = (m_P[0] + m_P[1] + m_P[2] + m_P[3]) / 4.0;
  // The corners are measured against the plane through their average. A negative tolerance counts
  // as zero.
  for (const LX_3dPoint& p : m_P)
    if (std::fabs((p - c) * n) > std::max(tolerance, 0.0)) return false;
  if (plane) {
    LX_Plane fit;
    // The x axis follows the first edge. If that edge has collapsed to a point it gives no
    // direction, and a frame built from the normal alone is used.
    if (!fit.CreateFromFrame(m_P[0], m_P[1] - m_P[0], LX_CrossProduct(n, m_P[1] - m_P[0])) &&
        !fit.CreateFromNormal(m_P[0], n))
      return false;
    *plane = fit;
  }
  return true;
}

int LX_BilinearSurface::MeshDensity(int) const {
  // A flat patch needs just one quad; the finer grid is for patches whose shape a single quad
  // would miss.
  return IsPlanar(nullptr, LX_ZERO_TOLERANCE) ? 1 : kCurvedMeshDensity;
}
