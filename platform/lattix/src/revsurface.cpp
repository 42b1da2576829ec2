#include "lattix/revsurface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "classfunctions.h"
#include "lattix/archive.h"
#include "lattix/error.h"
#include "lattix/point.h"
#include "shapes.h"

namespace {

using lattix_detail::Copy;
using lattix_detail::Create;

const LX_ClassId g_rev_surface_class_id("LX_RevSurface", "LX_Surface", Create<LX_RevSurface>, Copy<LX_RevSurface>,
                                        "2A7E5C13-94B8-4F06-BD21-5E83C0A9F46D");

using lattix_detail::GoodAngles;

// Grid cells of a full turn and of a half circle of profile.
constexpr int kCellsPerTurn = 48;
constexpr int kCellsPerHalfArc = 16;
// Profile samples for tests that a line's two ends settle exactly.
constexpr int kProfileSamples = 64;

// The axis as a point and a unit direction; false for an axis that is not valid.
bool AxisFrame(const LX_Line& axis, LX_3dPoint* a0, LX_3dVector* dir) {
  if (!axis.IsValid()) return false;
  LX_3dVector d = axis.Direction();
  if (!d.Unitize()) return false;
  *a0 = axis.from;
  *dir = d;
  return true;
}

// v turned by angle about the unit axis a (Rodrigues).
LX_3dVector Turn(const LX_3dVector& v, const LX_3dVector& a, double c, double s) {
  const LX_3dVector along = a * (v * a);
  const LX_3dVector across = v - along;
  return along + across * c + LX_CrossProduct(a, across) * s;
}

// The profile's parameters at which a profile property is checked: a
// line's two ends settle it, other curves are sampled.
int ProfileSampleCount(const LX_Curve& curve) {
  return dynamic_cast<const LX_LineCurve*>(&curve) ? 1 : kProfileSamples;
}

}  // namespace

LX_RevSurface::LX_RevSurface(const LX_RevSurface& src) : LX_Surface(src), m_axis(src.m_axis) {
  m_angle[0] = src.m_angle[0];
  m_angle[1] = src.m_angle[1];
  if (src.m_curve) {
    m_curve = dynamic_cast<LX_Curve*>(src.m_curve->DuplicateObject());
    if (m_curve == nullptr) throw std::bad_alloc();
  }
}

LX_RevSurface& LX_RevSurface::operator=(const LX_RevSurface& src) {
  if (this == &src) return *this;
  LX_Curve* curve = nullptr;
  if (src.m_curve) {
    curve = dynamic_cast<LX_Curve*>(src.m_curve->DuplicateObject());
    if (curve == nullptr) throw std::bad_alloc();
  }
  LX_Surface::operator=(src);
  delete m_curve;
  m_curve = curve;
  m_axis = src.m_axis;
  m_angle[0] = src.m_angle[0];
  m_angle[1] = src.m_angle[1];
  return *this;
}

LX_RevSurface::~LX_RevSurface() { delete m_curve; }

LX_RevSurface* LX_RevSurface::New() { return new (std::nothrow) LX_RevSurface(); }

const LX_ClassId* LX_RevSurface::StaticClassId() { return &g_rev_surface_class_id; }
const LX_ClassId* LX_RevSurface::ClassId() const { return &g_rev_surface_class_id; }

bool LX_RevSurface::SetAngleRadians(double a0, double a1) {
  if (!lattix_detail::SnapAngles(a0, a1)) return false;
  m_angle[0] = a0;
  m_angle[1] = a1;
  return true;
}

bool LX_RevSurface::IsFullTurn() const { return lattix_detail::IsFullTurn(m_angle[0], m_angle[1]); }

void LX_RevSurface::SetCurve(LX_Curve* owned) {
  if (owned == m_curve) return;
  delete m_curve;
  m_curve = owned;
}

bool LX_RevSurface::IsValid(LX_TextLog*) const {
  LX_3dPoint a0;
  LX_3dVector a;
  if (m_curve == nullptr || !m_curve->IsValid() || !AxisFrame(m_axis, &a0, &a) || !GoodAngles(m_angle[0], m_angle[1]))
    return false;
  // A profile wholly on the axis sweeps nothing.
  double t0, t1;
  m_curve->GetDomain(&t0, &t1);
  const int n = ProfileSampleCount(*m_curve);
  const double scale = std::max({1.0, m_axis.Length(), m_curve->BoundingBox().Diagonal().Length()});
  for (int i = 0; i <= n; ++i) {
    const LX_3dVector v = m_curve->PointAt(t0 + (t1 - t0) * i / n) - a0;
    if ((v - a * (v * a)).Length() > 1e-9 * scale) return true;
  }
  return false;
}

bool LX_RevSurface::GetDomain(int dir, double* t0, double* t1) const {
  if (dir == 0) {
    if (t0) *t0 = m_angle[0];
    if (t1) *t1 = m_angle[1];
    return true;
  }
  if (dir == 1 && m_curve) return m_curve->GetDomain(t0, t1);
  return false;
}

LX_3dPoint LX_RevSurface::PointAt(double s, double t) const {
  LX_3dPoint a0;
  LX_3dVector a;
  if (m_curve == nullptr || !AxisFrame(m_axis, &a0, &a)) return LX_3dPoint();
  return a0 + Turn(m_curve->PointAt(t) - a0, a, std::cos(s), std::sin(s));
}

LX_3dVector LX_RevSurface::NormalAt(double s, double t) const {
  LX_3dPoint a0;
  LX_3dVector a;
  if (m_curve == nullptr || !AxisFrame(m_axis, &a0, &a)) return LX_3dVector::ZeroVector;
  const double c = std::cos(s), sn = std::sin(s);
  auto normal = [&](double u) {
    const LX_3dVector v = Turn(m_curve->PointAt(u) - a0, a, c, sn);
    const LX_3dVector ds = LX_CrossProduct(a, v);
    const LX_3dVector dt = Turn(m_curve->DerivativeAt(u), a, c, sn);
    LX_3dVector n = LX_CrossProduct(ds, dt);
    const double size = ds.Length() * dt.Length();
    if (!(n.Length() > 1e-12 * size) || !n.Unitize()) return LX_3dVector::ZeroVector;
    return n;
  };
  LX_3dVector n = normal(t);
  if (!n.IsZero()) return n;
  // On the axis dP/ds vanishes: take the normal of the surface just beside
  // the point, towards the inside of the profile's domain.
  double t0, t1;
  m_curve->GetDomain(&t0, &t1);
  const double step = 1e-7 * (t1 - t0);
  const LX_3dVector near = normal(t + (t < 0.5 * (t0 + t1) ? step : -step));
  if (near.IsZero()) return near;
  // A profile that crosses the axis at right angles is smooth there, its
  // normal along the axis; a profile meeting it at a slant makes a cone's tip.
  const LX_3dVector d = m_curve->DerivativeAt(t);
  if (std::fabs(d * a) <= 1e-9 * d.Length()) return near * a >= 0.0 ? a : -a;
  return near;
}

bool LX_RevSurface::GetClosestPoint(const LX_3dPoint& test, double* s, double* t, double maxDistance) const {
  LX_3dPoint a0;
  LX_3dVector a;
  if (!test.IsValid() || !IsValid() || !AxisFrame(m_axis, &a0, &a)) return false;
  // Turning the profile point Q by s brings it nearest to the test point
  // when Q's angle about the axis plus s meets the test point's angle; so
  // for each profile parameter the best angle is known, and only the
  // profile parameter is searched: sampled, then narrowed.
  LX_3dVector e1;
  e1.PerpendicularTo(a);
  e1.Unitize();
  const LX_3dVector e2 = LX_CrossProduct(a, e1);
  const LX_3dVector p = test - a0;
  const double phi = std::atan2(p * e2, p * e1);
  auto best_angle = [&](double u) {
    const LX_3dVector q = m_curve->PointAt(u) - a0;
    const double want = lattix_detail::AngleFrom(phi - std::atan2(q * e2, q * e1), m_angle[0]);
    if (want <= m_angle[1]) return want;
    // Outside the interval: the nearer end, measured round the circle.
    const double past_end = want - m_angle[1], before_start = m_angle[0] + 2.0 * LX_PI - want;
    return past_end <= before_start ? m_angle[1] : m_angle[0];
  };
  auto distance2 = [&](double u, double* angle) {
    const double w = best_angle(u);
    if (angle) *angle = w;
    return (PointAt(w, u) - test).LengthSquared();
  };
  double t0, t1;
  m_curve->GetDomain(&t0, &t1);
  const int n = kProfileSamples;
  int best = 0;
  double best_d = HUGE_VAL;
  for (int i = 0; i <= n; ++i) {
    const double d = distance2(t0 + (t1 - t0) * i / n, nullptr);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  double lo = t0 + (t1 - t0) * std::max(0, best - 1) / n, hi = t0 + (t1 - t0) * std::min(n, best + 1) / n;
  // Golden-section search of the bracket around the best sample.
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = distance2(x1, nullptr), f2 = distance2(x2, nullptr);
  for (int iteration = 0; iteration < 100 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++iteration) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = distance2(x1, nullptr);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = distance2(x2, nullptr);
    }
  }
  double u = 0.5 * (lo + hi), w = 0.0;
  double d = distance2(u, &w);
  const double sampled = t0 + (t1 - t0) * best / n;
  double sampled_angle = 0.0;
  if (distance2(sampled, &sampled_angle) < d) {
    u = sampled;
    w = sampled_angle;
    d = distance2(u, nullptr);
  }
  if (maxDistance > 0.0 && std::sqrt(d) > maxDistance) return false;
  if (s) *s = w;
  if (t) *t = u;
  return true;
}

bool LX_RevSurface::IsPlanar(LX_Plane* plane, double tolerance) const {
  LX_3dPoint a0;
  LX_3dVector a;
  if (!IsValid() || !AxisFrame(m_axis, &a0, &a)) return false;
  double t0, t1;
  m_curve->GetDomain(&t0, &t1);
  const double level = (m_curve->PointAt(t0) - a0) * a;
  const int n = ProfileSampleCount(*m_curve);
  for (int i = 1; i <= n; ++i)
    if (std::fabs((m_curve->PointAt(t0 + (t1 - t0) * i / n) - a0) * a - level) > std::max(tolerance, 0.0)) return false;
  if (plane) {
    const LX_3dVector n0 = NormalAt(0.5 * (m_angle[0] + m_angle[1]), 0.5 * (t0 + t1));
    LX_Plane fit;
    if (!fit.CreateFromNormal(a0 + a * level, n0 * a >= 0.0 ? a : -a)) return false;
    *plane = fit;
  }
  return true;
}

LX_BoundingBox LX_RevSurface::BoundingBox() const {
  LX_BoundingBox box;
  LX_3dPoint a0;
  LX_3dVector a;
  if (!IsValid() || !AxisFrame(m_axis, &a0, &a)) return box;
  // Each profile point sweeps an arc about the axis, whose box is exact;
  // a line's box follows from its ends, other profiles are sampled.
  double t0, t1;
  m_curve->GetDomain(&t0, &t1);
  const int n = ProfileSampleCount(*m_curve);
  for (int i = 0; i <= n; ++i) {
    const LX_3dPoint q = m_curve->PointAt(t0 + (t1 - t0) * i / n);
    const LX_3dVector v = q - a0;
    const LX_3dPoint foot = a0 + a * (v * a);
    LX_Circle sweep;
    LX_Plane frame;
    if (!frame.CreateFromFrame(foot, q - foot, LX_CrossProduct(a, q - foot)) ||
        !sweep.Create(frame, q.DistanceTo(foot))) {
      box.Set(q, true);
      continue;
    }
    lattix_detail::GrowByArc(box, sweep, m_angle[0], m_angle[1]);
  }
  return box;
}

bool LX_RevSurface::Transform(const LX_Xform& xform) {
  double k = 0.0;
  if (!lattix_detail::SimilarityScale(xform, &k) || m_curve == nullptr) return false;
  std::unique_ptr<LX_Curve> curve(dynamic_cast<LX_Curve*>(m_curve->DuplicateObject()));
  if (!curve || !curve->Transform(xform)) return false;
  LX_Line axis = m_axis;
  if (!axis.Transform(xform) || !axis.IsValid()) return false;
  // A mirror turns every rotation the other way; turning the axis around
  // keeps each (s, t) on its mirrored point.
  if (xform.Determinant() < 0.0) axis.Reverse();
  SetCurve(curve.release());
  m_axis = axis;
  return LX_Geometry::Transform(xform);
}

bool LX_RevSurface::Write(LX_BinaryArchive& archive) const {
  if (m_curve == nullptr) return false;
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteUuid(m_curve->ClassId()->Uuid()) && m_curve->Write(archive) && archive.WriteLine(m_axis) &&
            archive.WriteDouble(2, m_angle);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_RevSurface::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_RevSurface read;
  LX_UUID curve_uuid{};
  bool ok = major == 1 && archive.ReadUuid(curve_uuid);
  if (ok) {
    const LX_ClassId* id = LX_ClassId::ClassId(curve_uuid);
    if (id == nullptr || !id->IsDerivedFrom(LX_Curve::StaticClassId())) {
      LX_ERROR("surface of revolution holds a profile of a kind this toolkit does not know");
      ok = false;
    } else {
      read.SetCurve(dynamic_cast<LX_Curve*>(id->Create()));
      ok = read.m_curve != nullptr && read.m_curve->Read(archive);
    }
  }
  ok = ok && archive.ReadLine(read.m_axis) && archive.ReadDouble(2, read.m_angle);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok || !read.IsValid()) return false;
  std::swap(m_curve, read.m_curve);
  m_axis = read.m_axis;
  m_angle[0] = read.m_angle[0];
  m_angle[1] = read.m_angle[1];
  return true;
}

int LX_RevSurface::MeshDensity(int dir) const {
  if (dir == 0) {
    const double turns = std::min(1.0, AngleRadians() / (2.0 * LX_PI));
    return std::max(2, static_cast<int>(std::ceil(kCellsPerTurn * turns - 1e-9)));
  }
  if (dynamic_cast<const LX_LineCurve*>(m_curve)) return 1;
  if (const auto* arc = dynamic_cast<const LX_ArcCurve*>(m_curve))
    return std::max(2, static_cast<int>(std::ceil(kCellsPerHalfArc * arc->AngleRadians() / LX_PI - 1e-9)));
  return kCellsPerHalfArc;
}
