// Archive forms: one anonymous chunk, version 1.0, each:
//   polyline   the points (array of points), then the parameters (array of
//              doubles), one per point;
//   polycurve  int segment count, then per segment its class UUID and what
//              the segment's own Write writes;
//   text dot   the point, then the text (wide string).
// A read refuses (answers false and keeps the old value) a different major
// version, counts the chunk cannot hold, points or parameters that are not
// finite, and anything that is not valid; a polycurve also refuses segments
// that are not curves and polycurves nested too deep.
#include "lattix/polyline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "classfunctions.h"
#include "lattix/archive.h"
#include "lattix/error.h"
#include "lattix/plane.h"
#include "lattix/point.h"
#include "lattix/xform.h"

namespace {

using lattix_detail::Copy;
using lattix_detail::Create;

const LX_ClassId g_polyline_class_id("LX_PolylineCurve", "LX_Curve", Create<LX_PolylineCurve>,
                                     Copy<LX_PolylineCurve>, "3E7A1C52-94D8-4B06-A2F3-5C81D0E6B947");
const LX_ClassId g_polycurve_class_id("LX_PolyCurve", "LX_Curve", Create<LX_PolyCurve>, Copy<LX_PolyCurve>,
                                      "B4D29E07-61A3-4F8C-9E15-2A7C6D3F0B58");
const LX_ClassId g_textdot_class_id("LX_TextDot", "LX_Geometry", Create<LX_TextDot>, Copy<LX_TextDot>,
                                    "7C05F3A9-D2B6-48E1-8A4D-E91B5C2F6073");

// Where one segment of a chain ends and the next starts: the same point up
// to the rounding of the arithmetic that made them (an arc's ends come from
// its sine and cosine).
bool SamePoint(const LX_3dPoint& a, const LX_3dPoint& b) {
  const double scale = std::max({1.0, std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
  return a.DistanceTo(b) <= 1e-10 * scale;
}

// Whether every point lies within tolerance of one plane. The plane's
// normal is the polygon's Newell normal (exact for points in an axis plane,
// where the other two sums vanish); through the first point. Points on one
// line, or all in one place, lie in a plane through them.
bool FitPlane(const std::vector<LX_3dPoint>& points, LX_Plane* plane, double tolerance) {
  if (points.empty()) return false;
  for (const LX_3dPoint& p : points)
    if (!p.IsValid()) return false;
  const LX_3dPoint& origin = points.front();
  LX_3dVector normal;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const LX_3dVector a = points[i] - origin, b = points[(i + 1) % n] - origin;
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
  }
  if (!normal.Unitize()) {
    // No area as a whole: a line, a point, or a closed outline whose loops
    // cancel (a figure eight). The plane is spanned by the point farthest
    // from the first and the point farthest from the line through both;
    // for a line (or a point) any plane through it will do.
    LX_3dVector direction;
    for (const LX_3dPoint& p : points)
      if ((p - origin).LengthSquared() > direction.LengthSquared()) direction = p - origin;
    if (direction.IsZero()) direction = LX_3dVector::XAxis;
    LX_3dVector across;
    for (const LX_3dPoint& p : points) {
      const LX_3dVector n = LX_CrossProduct(direction, p - origin);
      if (n.LengthSquared() > across.LengthSquared()) across = n;
    }
    normal = across;
    if (!normal.Unitize() && (!normal.PerpendicularTo(direction) || !normal.Unitize())) return false;
  }
  for (const LX_3dPoint& p : points)
    if (std::fabs((p - origin) * normal) > tolerance) return false;
  if (plane != nullptr) *plane = LX_Plane(origin, normal);
  return true;
}

// Corners of a segment, for telling whether a chain closes around anything.
int CornerCount(const LX_Curve& curve) {
  if (const auto* pline = dynamic_cast<const LX_PolylineCurve*>(&curve)) return pline->PointCount() - 1;
  if (const auto* arc = dynamic_cast<const LX_ArcCurve*>(&curve)) return arc->IsCircle() ? 3 : 2;
  if (const auto* poly = dynamic_cast<const LX_PolyCurve*>(&curve)) {
    int n = 0;
    for (int i = 0; i < poly->Count(); ++i) n += CornerCount(*poly->SegmentCurve(i));
    return n;
  }
  return 1;
}

// Points that span the curve's plane: a polyline's points, a line's ends,
// points along an arc.
void CollectPlanePoints(const LX_Curve& curve, std::vector<LX_3dPoint>& points) {
  if (const auto* pline = dynamic_cast<const LX_PolylineCurve*>(&curve)) {
    for (int i = 0; i < pline->PointCount(); ++i) points.push_back(pline->Point(i));
    return;
  }
  if (const auto* poly = dynamic_cast<const LX_PolyCurve*>(&curve)) {
    for (int i = 0; i < poly->Count(); ++i) CollectPlanePoints(*poly->SegmentCurve(i), points);
    return;
  }
  double t0 = 0.0, t1 = 0.0;
  if (!curve.GetDomain(&t0, &t1)) return;
  const int samples = dynamic_cast<const LX_LineCurve*>(&curve) != nullptr ? 1 : 8;
  for (int i = 0; i <= samples; ++i) points.push_back(curve.PointAt(t0 + (t1 - t0) * i / samples));
}

// Nested polycurves are read recursively; a hostile file must not run the
// stack out.
constexpr int kMaxPolyCurveNesting = 16;
thread_local int t_polycurve_read_depth = 0;

}  // namespace

// ---- LX_PolylineCurve ----

LX_PolylineCurve::LX_PolylineCurve(const LX_SimpleArray<LX_3dPoint>& points) : m_pline(points) {
  for (int i = 0; i < points.Count(); ++i) m_t.Append(double(i));
}

const LX_ClassId* LX_PolylineCurve::StaticClassId() { return &g_polyline_class_id; }
const LX_ClassId* LX_PolylineCurve::ClassId() const { return &g_polyline_class_id; }

LX_BoundingBox LX_PolylineCurve::BoundingBox() const {
  LX_BoundingBox box;
  if (m_pline.Count() > 0) box.Set(m_pline);
  return box;
}

bool LX_PolylineCurve::IsValid(LX_TextLog*) const {
  const int n = m_pline.Count();
  if (n < 2 || m_t.Count() != n) return false;
  bool distinct = false;
  for (int i = 0; i < n; ++i) {
    if (!m_pline[i].IsValid() || !std::isfinite(m_t[i])) return false;
    if (i > 0 && !(m_t[i] > m_t[i - 1])) return false;
    if (m_pline[i] != m_pline[0]) distinct = true;
  }
  return distinct;
}

bool LX_PolylineCurve::Transform(const LX_Xform& xform) {
  for (LX_3dPoint& p : m_pline) p = xform * p;
  return LX_Geometry::Transform(xform);
}

bool LX_PolylineCurve::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteArray(m_pline) && archive.WriteArray(m_t);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_PolylineCurve::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_PolylineCurve read;
  // The archive checks each count against what the chunk still holds.
  bool ok = major == 1 && archive.ReadArray(read.m_pline) && archive.ReadArray(read.m_t);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  if (!read.IsValid()) {
    LX_ERROR("polyline read from the archive is not valid (points %d, parameters %d)", read.m_pline.Count(),
             read.m_t.Count());
    return false;
  }
  m_pline = read.m_pline;
  m_t = read.m_t;
  return true;
}

bool LX_PolylineCurve::GetDomain(double* t0, double* t1) const {
  const int n = m_t.Count();
  if (n < 2) return false;
  if (t0) *t0 = m_t[0];
  if (t1) *t1 = m_t[n - 1];
  return true;
}

namespace {

// The segment i (from point i to i + 1) that holds t, t clamped to the domain.
int SegmentAt(const LX_SimpleArray<double>& t, double s) {
  const int n = t.Count();
  int i = 0;
  while (i < n - 2 && s > t[i + 1]) ++i;
  return i;
}

}  // namespace

LX_3dPoint LX_PolylineCurve::PointAt(double t) const {
  const int n = std::min(m_pline.Count(), m_t.Count());
  if (n == 0) return LX_3dPoint();
  if (n == 1) return m_pline[0];
  const int i = SegmentAt(m_t, t);
  const double span = m_t[i + 1] - m_t[i];
  double s = span > 0.0 ? (t - m_t[i]) / span : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  if (s == 1.0) return m_pline[i + 1];
  return m_pline[i] + (m_pline[i + 1] - m_pline[i]) * s;
}

LX_3dVector LX_PolylineCurve::DerivativeAt(double t) const {
  const int n = std::min(m_pline.Count(), m_t.Count());
  if (n < 2) return LX_3dVector();
  const int i = SegmentAt(m_t, t);
  const double span = m_t[i + 1] - m_t[i];
  return span > 0.0 ? (m_pline[i + 1] - m_pline[i]) / span : LX_3dVector();
}

bool LX_PolylineCurve::IsClosed() const { return m_pline.Count() >= 4 && m_pline[0] == m_pline[m_pline.Count() - 1]; }

bool LX_PolylineCurve::IsPlanar(LX_Plane* plane, double tolerance) const {
  if (!IsValid()) return false;
  std::vector<LX_3dPoint> points(m_pline.begin(), m_pline.end());
  return FitPlane(points, plane, tolerance);
}

// ---- LX_PolyCurve ----

namespace {

// Deep copies of a chain's segments; a copy that cannot be made is an
// allocation failure, as it is for the chain itself.
std::vector<std::unique_ptr<LX_Curve>> CopySegments(const LX_PolyCurve& chain) {
  std::vector<std::unique_ptr<LX_Curve>> segments;
  segments.reserve(static_cast<size_t>(chain.Count()));
  for (int i = 0; i < chain.Count(); ++i) {
    auto* copy = dynamic_cast<LX_Curve*>(chain.SegmentCurve(i)->DuplicateObject());
    if (copy == nullptr) throw std::bad_alloc();
    segments.emplace_back(copy);
  }
  return segments;
}

}  // namespace

LX_PolyCurve::LX_PolyCurve(const LX_PolyCurve& other) : LX_Curve(other), m_segments(CopySegments(other)) {}

LX_PolyCurve& LX_PolyCurve::operator=(const LX_PolyCurve& other) {
  if (this == &other) return *this;
  auto segments = CopySegments(other);
  LX_Curve::operator=(other);
  m_segments.swap(segments);
  return *this;
}

const LX_ClassId* LX_PolyCurve::StaticClassId() { return &g_polycurve_class_id; }
const LX_ClassId* LX_PolyCurve::ClassId() const { return &g_polycurve_class_id; }

LX_BoundingBox LX_PolyCurve::BoundingBox() const {
  LX_BoundingBox box;
  for (const auto& segment : m_segments) box.Union(segment->BoundingBox());
  return box;
}

bool LX_PolyCurve::IsValid(LX_TextLog*) const {
  if (m_segments.empty()) return false;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    if (!m_segments[i]->IsValid()) return false;
    if (i > 0 && !SamePoint(m_segments[i - 1]->PointAtEnd(), m_segments[i]->PointAtStart())) return false;
  }
  return true;
}

bool LX_PolyCurve::Transform(const LX_Xform& xform) {
  // Every segment or none: an arc refuses what is not a similarity.
  LX_PolyCurve moved(*this);
  for (auto& segment : moved.m_segments)
    if (!segment->Transform(xform)) return false;
  m_segments.swap(moved.m_segments);
  return LX_Geometry::Transform(xform);
}

bool LX_PolyCurve::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteInt(static_cast<int>(m_segments.size()));
  for (size_t i = 0; ok && i < m_segments.size(); ++i)
    ok = archive.WriteUuid(m_segments[i]->ClassId()->Uuid()) && m_segments[i]->Write(archive);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_PolyCurve::Read(LX_BinaryArchive& archive) {
  if (t_polycurve_read_depth >= kMaxPolyCurveNesting) {
    LX_ERROR("polycurve nested more than %d deep", kMaxPolyCurveNesting);
    return false;
  }
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  ++t_polycurve_read_depth;
  LX_PolyCurve read;
  int count = 0;
  bool ok = major == 1 && archive.ReadInt(&count);
  // Each segment takes at least its class UUID and a chunk header.
  const uint64_t smallest = 16 + LX_CHUNK_HEADER_SIZE;
  if (ok && (count < 1 || static_cast<uint64_t>(count) > archive.CurrentChunkRemaining() / smallest)) {
    LX_ERROR("polycurve claims %d segments", count);
    ok = false;
  }
  for (int i = 0; ok && i < count; ++i) {
    LX_UUID uuid{};
    ok = archive.ReadUuid(uuid);
    if (!ok) break;
    const LX_ClassId* id = LX_ClassId::ClassId(uuid);
    if (id == nullptr || !id->IsDerivedFrom(LX_Curve::StaticClassId())) {
      LX_ERROR("polycurve holds a segment of a kind this toolkit does not know");
      ok = false;
      break;
    }
    std::unique_ptr<LX_Curve> segment(dynamic_cast<LX_Curve*>(id->Create()));
    ok = segment != nullptr && segment->Read(archive);
    if (ok) read.m_segments.push_back(std::move(segment));
  }
  --t_polycurve_read_depth;
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  if (!read.IsValid()) {
    LX_ERROR("polycurve read from the archive is not valid");
    return false;
  }
  m_segments.swap(read.m_segments);
  return true;
}

bool LX_PolyCurve::GetDomain(double* t0, double* t1) const {
  if (m_segments.empty()) return false;
  double length = 0.0;
  for (const auto& segment : m_segments) {
    double a = 0.0, b = 0.0;
    if (!segment->GetDomain(&a, &b)) return false;
    length += b - a;
  }
  if (t0) *t0 = 0.0;
  if (t1) *t1 = length;
  return true;
}

namespace {

// The segment that holds t (domains laid end to end from 0) and t in that
// segment's own domain.
const LX_Curve* Locate(const std::vector<std::unique_ptr<LX_Curve>>& segments, double t, double* local) {
  double start = 0.0;
  for (size_t i = 0; i < segments.size(); ++i) {
    double a = 0.0, b = 0.0;
    segments[i]->GetDomain(&a, &b);
    const double end = start + (b - a);
    if (t <= end || i + 1 == segments.size()) {
      *local = std::clamp(a + (t - start), a, b);
      return segments[i].get();
    }
    start = end;
  }
  return nullptr;
}

}  // namespace

LX_3dPoint LX_PolyCurve::PointAt(double t) const {
  double local = 0.0;
  const LX_Curve* segment = Locate(m_segments, t, &local);
  return segment != nullptr ? segment->PointAt(local) : LX_3dPoint();
}

LX_3dVector LX_PolyCurve::DerivativeAt(double t) const {
  double local = 0.0;
  const LX_Curve* segment = Locate(m_segments, t, &local);
  return segment != nullptr ? segment->DerivativeAt(local) : LX_3dVector();
}

bool LX_PolyCurve::Append(const LX_Curve& curve) {
  if (!curve.IsValid()) return false;
  if (!m_segments.empty() && !SamePoint(m_segments.back()->PointAtEnd(), curve.PointAtStart())) return false;
  auto* copy = dynamic_cast<LX_Curve*>(curve.DuplicateObject());
  if (copy == nullptr) return false;
  m_segments.emplace_back(copy);
  return true;
}

const LX_Curve* LX_PolyCurve::SegmentCurve(int i) const {
  return (i >= 0 && i < Count()) ? m_segments[static_cast<size_t>(i)].get() : nullptr;
}

bool LX_PolyCurve::IsPolyline() const {
  if (m_segments.empty()) return false;
  for (const auto& segment : m_segments) {
    if (dynamic_cast<const LX_LineCurve*>(segment.get()) != nullptr) continue;
    if (dynamic_cast<const LX_PolylineCurve*>(segment.get()) != nullptr) continue;
    if (const auto* poly = dynamic_cast<const LX_PolyCurve*>(segment.get()); poly != nullptr && poly->IsPolyline())
      continue;
    return false;
  }
  return true;
}

bool LX_PolyCurve::IsClosed() const {
  if (!IsValid()) return false;
  // A chain that only runs out and back (two lines A-B, B-A) encloses nothing.
  return SamePoint(PointAtStart(), PointAtEnd()) && CornerCount(*this) >= 3;
}

bool LX_PolyCurve::IsPlanar(LX_Plane* plane, double tolerance) const {
  if (!IsValid()) return false;
  std::vector<LX_3dPoint> points;
  CollectPlanePoints(*this, points);
  return FitPlane(points, plane, tolerance);
}

// ---- LX_TextDot ----

const LX_ClassId* LX_TextDot::StaticClassId() { return &g_textdot_class_id; }
const LX_ClassId* LX_TextDot::ClassId() const { return &g_textdot_class_id; }

LX_BoundingBox LX_TextDot::BoundingBox() const {
  LX_BoundingBox box;
  if (m_point.IsValid()) box.Set(m_point);
  return box;
}

bool LX_TextDot::IsValid(LX_TextLog*) const { return m_point.IsValid() && m_text.IsNotEmpty(); }

bool LX_TextDot::Transform(const LX_Xform& xform) {
  m_point = xform * m_point;
  return LX_Geometry::Transform(xform);
}

bool LX_TextDot::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WritePoint(m_point) && archive.WriteString(m_text);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_TextDot::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_TextDot read;
  bool ok = major == 1 && archive.ReadPoint(read.m_point) && archive.ReadString(read.m_text);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok || !read.IsValid()) return false;
  m_point = read.m_point;
  m_text = read.m_text;
  return true;
}
