#include "lattix/polyline.h"

#include "classfunctions.h"
#include "lattix/archive.h"

namespace {

using lattix_detail::Copy;
using lattix_detail::Create;

const LX_ClassId g_polyline_class_id("LX_PolylineCurve", "LX_Curve", Create<LX_PolylineCurve>,
                                     Copy<LX_PolylineCurve>, "3E7A1C52-94D8-4B06-A2F3-5C81D0E6B947");
const LX_ClassId g_polycurve_class_id("LX_PolyCurve", "LX_Curve", Create<LX_PolyCurve>, Copy<LX_PolyCurve>,
                                      "B4D29E07-61A3-4F8C-9E15-2A7C6D3F0B58");
const LX_ClassId g_textdot_class_id("LX_TextDot", "LX_Geometry", Create<LX_TextDot>, Copy<LX_TextDot>,
                                    "7C05F3A9-D2B6-48E1-8A4D-E91B5C2F6073");

}  // namespace

// Polylines, polycurves and text dots are declared here; their geometry
// comes with the host's curve objects.

LX_PolylineCurve::LX_PolylineCurve(const LX_SimpleArray<LX_3dPoint>& points) : m_pline(points) {
  for (int i = 0; i < points.Count(); ++i) m_t.Append(double(i));
}
const LX_ClassId* LX_PolylineCurve::StaticClassId() { return &g_polyline_class_id; }
const LX_ClassId* LX_PolylineCurve::ClassId() const { return &g_polyline_class_id; }
LX_BoundingBox LX_PolylineCurve::BoundingBox() const { return LX_BoundingBox(); }
bool LX_PolylineCurve::IsValid(LX_TextLog*) const { return false; }
bool LX_PolylineCurve::Transform(const LX_Xform&) { return false; }
bool LX_PolylineCurve::Write(LX_BinaryArchive&) const { return false; }
bool LX_PolylineCurve::Read(LX_BinaryArchive&) { return false; }
bool LX_PolylineCurve::GetDomain(double*, double*) const { return false; }
LX_3dPoint LX_PolylineCurve::PointAt(double) const { return LX_3dPoint(); }
LX_3dVector LX_PolylineCurve::DerivativeAt(double) const { return LX_3dVector(); }
bool LX_PolylineCurve::IsClosed() const { return false; }
bool LX_PolylineCurve::IsPlanar(LX_Plane*, double) const { return false; }

LX_PolyCurve::LX_PolyCurve(const LX_PolyCurve& other) : LX_Curve(other) {}
LX_PolyCurve& LX_PolyCurve::operator=(const LX_PolyCurve& other) {
  LX_Curve::operator=(other);
  return *this;
}
const LX_ClassId* LX_PolyCurve::StaticClassId() { return &g_polycurve_class_id; }
const LX_ClassId* LX_PolyCurve::ClassId() const { return &g_polycurve_class_id; }
LX_BoundingBox LX_PolyCurve::BoundingBox() const { return LX_BoundingBox(); }
bool LX_PolyCurve::IsValid(LX_TextLog*) const { return false; }
bool LX_PolyCurve::Transform(const LX_Xform&) { return false; }
bool LX_PolyCurve::Write(LX_BinaryArchive&) const { return false; }
bool LX_PolyCurve::Read(LX_BinaryArchive&) { return false; }
bool LX_PolyCurve::GetDomain(double*, double*) const { return false; }
LX_3dPoint LX_PolyCurve::PointAt(double) const { return LX_3dPoint(); }
LX_3dVector LX_PolyCurve::DerivativeAt(double) const { return LX_3dVector(); }
bool LX_PolyCurve::Append(const LX_Curve&) { return false; }
const LX_Curve* LX_PolyCurve::SegmentCurve(int) const { return nullptr; }
bool LX_PolyCurve::IsPolyline() const { return false; }
bool LX_PolyCurve::IsClosed() const { return false; }
bool LX_PolyCurve::IsPlanar(LX_Plane*, double) const { return false; }

const LX_ClassId* LX_TextDot::StaticClassId() { return &g_textdot_class_id; }
const LX_ClassId* LX_TextDot::ClassId() const { return &g_textdot_class_id; }
LX_BoundingBox LX_TextDot::BoundingBox() const { return LX_BoundingBox(); }
bool LX_TextDot::IsValid(LX_TextLog*) const { return false; }
bool LX_TextDot::Transform(const LX_Xform&) { return false; }
bool LX_TextDot::Write(LX_BinaryArchive&) const { return false; }
bool LX_TextDot::Read(LX_BinaryArchive&) { return false; }
