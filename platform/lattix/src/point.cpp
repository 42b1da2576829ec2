/*
 * Implements a single point and a straight line curve as geometry objects that can be bounded,
 * transformed, saved and loaded. Each registers a class id with its base class name and its create
 * and copy functions. Both are stored as an anonymous version 1.0 chunk holding their coordinates,
 * and a read changes the object only after the chunk has closed and the result is valid.
 */
#include "lattix/point.h"

#include <new>

#include "classfunctions.h"
#include "lattix/archive.h"
#include "lattix/boundingbox.h"
#include "lattix/xform.h"

namespace {

using lattix_detail::Copy;
using lattix_detail::Create;

const LX_ClassId g_point_class_id("LX_Point", "LX_Geometry", Create<LX_Point>, Copy<LX_Point>,
                                  "5B3E91C4-2F7A-4D08-B6E5-0C9A48D17F23");
const LX_ClassId g_line_class_id("LX_LineCurve", "LX_Curve", Create<LX_LineCurve>, Copy<LX_LineCurve>,
                                 "E28D4A70-91C3-4B5F-8E06-7A1F3C9D2B64");

}  // namespace

// ---- LX_Point ----

const LX_ClassId* LX_Point::StaticClassId() { return &g_point_class_id; }
const LX_ClassId* LX_Point::ClassId() const { return &g_point_class_id; }

LX_BoundingBox LX_Point::BoundingBox() const {
  LX_BoundingBox box;
  box.Set(m_point);
  return box;
}

bool LX_Point::IsValid(LX_TextLog*) const { return m_point.IsValid(); }

bool LX_Point::Transform(const LX_Xform& xform) {
  m_point = xform * m_point;
  // The same transform goes on to the base class, whose result becomes the result of the call.
  return LX_Geometry::Transform(xform);
}

bool LX_Point::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WritePoint(m_point);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Point::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_3dPoint p;
  bool ok = major == 1 && archive.ReadPoint(p);
  if (!archive.EndReadChunk()) ok = false;
  // A stored point with invalid coordinates is refused even when the chunk itself was read without
  // error.
  if (!ok || !p.IsValid()) return false;
  m_point = p;
  return true;
}

// ---- LX_LineCurve ----

const LX_ClassId* LX_LineCurve::StaticClassId() { return &g_line_class_id; }
const LX_ClassId* LX_LineCurve::ClassId() const { return &g_line_class_id; }

LX_BoundingBox LX_LineCurve::BoundingBox() const {
  LX_BoundingBox box;
  box.Set(m_from);
  box.Set(m_to, true);
  return box;
}

// A line needs two different ends. The comparison is exact, so a very short line is still valid.
bool LX_LineCurve::IsValid(LX_TextLog*) const { return m_from.IsValid() && m_to.IsValid() && m_from != m_to; }

// The domain is fixed at 0 to 1 and either output pointer may be null.
bool LX_LineCurve::GetDomain(double* t0, double* t1) const {
  if (t0) *t0 = 0.0;
  if (t1) *t1 = 1.0;
  return true;
}

// Not clamped to the domain: t = 0.5 gives the midpoint, and t = 2 lies one full length beyond the
// end.
LX_3dPoint LX_LineCurve::PointAt(double t) const { return m_from + (m_to - m_from) * t; }

// The same at any parameter, and not a unit vector: because the domain has length 1, its length is
// that of the line.
LX_3dVector LX_LineCurve::DerivativeAt(double) const { return m_to - m_from; }

bool LX_LineCurve::Transform(const LX_Xform& xform) {
  m_from = xform * m_from;
  m_to = xform * m_to;
  return LX_Geometry::Transform(xform);
}

bool LX_LineCurve::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WritePoint(m_from) && archive.WritePoint(m_to);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_LineCurve::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_LineCurve line;
  bool ok = major == 1 && archive.ReadPoint(line.m_from) && archive.ReadPoint(line.m_to);
  if (!archive.EndReadChunk()) ok = false;
  // Coincident ends are refused here through IsValid, so a line saved in that state does not load
  // again.
  if (!ok || !line.IsValid()) return false;
  // Copies the two ends and not the whole object, so what the base class holds stays as it was.
  m_from = line.m_from;
  m_to = line.m_to;
  return true;
}
