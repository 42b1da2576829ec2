#include "PlantPlacement.h"

#include <kt.h>
#include <ox3objects.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "objects/VantorPlantTempUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

const LX_3dPoint kOrigin(0, 0, 0);

// A polyline through points 0 to n of an engine wireframe callback.
LX_PolylineCurve WireframePolyline(int n, const double* points) {
  LX_SimpleArray<LX_3dPoint> vertices(n + 1);
  for (int i = 0; i <= n; ++i) vertices.Append(LX_3dPoint(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
  return LX_PolylineCurve(vertices);
}

bool AttachTempRecord(CQuarnObject& object) {
  auto record = std::make_unique<CVantorPlantTempUserData>();
  if (!object.AttachAttributeUserData(record.get())) return false;
  record.release();
  return true;
}

// A curve of the wireframe into the group's document; false when the host
// refuses the curve or its segment record.
bool AddDisplayCurve(PlantDisplayGroup& group, const LX_Curve& curve) {
  if (group.m_pDoc == nullptr) return false;
  CQuarnCurveObject* object = group.m_pDoc->AddCurveObject(curve);
  if (object == nullptr) return false;
  group.m_Objects.Append(object);
  return !group.m_bMarkTemporary || AttachTempRecord(*object);
}

// Moves the polylines by delta.
void TranslatePolylines(std::vector<LX_PolylineCurve*>& polylines, const LX_3dVector& delta) {
  for (LX_PolylineCurve* curve : polylines)
    for (LX_3dPoint& point : curve->m_pline) point = point + delta;
}

// The getter's display objects as host objects of the group; false (the
// objects made so far stay listed for the caller to remove) when the host
// refuses one.
bool AddPlantDisplayPolylines(PlantDisplayGroup& group, const CVantorGetPlantPoint& getter) {
  for (const LX_PolylineCurve* curve : getter.m_DisplayPolylines)
    if (!AddDisplayCurve(group, *curve)) return false;
  return true;
}

bool AddPlantDisplayMesh(PlantDisplayGroup& group, const LX_Mesh& mesh) {
  if (group.m_pDoc == nullptr) return false;
  CQuarnMeshObject* object = group.m_pDoc->AddMeshObject(mesh);
  if (object == nullptr) return false;
  group.m_Objects.Append(object);
  return true;
}

// The first listed object takes the group's plant record.
bool AttachGroupPlant(PlantDisplayGroup& group) {
  if (group.m_Objects.Count() == 0 || !group.m_pPlant) return false;
  if (!group.m_Objects[0]->AttachAttributeUserData(group.m_pPlant.get())) return false;
  group.m_pPlant.release();
  return true;
}

// The copy of a plant record that a new display or target takes.
std::unique_ptr<CVantorPlantUserData> CopiedRecord(const CVantorPlantUserData& source) {
  auto record = std::make_unique<CVantorPlantUserData>();
  CopyPlantUserData(source, *record);
  return record;
}

}  // namespace

// ---- Display groups

void PlantDisplayGroup::DeleteObjects() {
  if (m_pDoc != nullptr)
    for (CQuarnObject* object : m_Objects) m_pDoc->DeleteObject(CQuarnObjRef(object), true, true);
  m_Objects.Empty();
}

int CollectPlantWireframe(int n, const double* points, void* getter) {
  auto* self = static_cast<CVantorGetPlantPoint*>(getter);
  if (self == nullptr || points == nullptr || n < 1) return 1;
  self->m_DisplayPolylines.push_back(new LX_PolylineCurve(WireframePolyline(n, points)));
  return 1;
}

int AddPlantWireframeSegment(int n, const double* points, void* context) {
  auto* group = static_cast<PlantDisplayGroup*>(context);
  if (group == nullptr || points == nullptr || n < 1) return 0;
  if (AddDisplayCurve(*group, WireframePolyline(n, points))) return 1;
  group->m_bRefused = true;
  return 0;
}

void MakePlantGroupName(const CQuarnGroupTable& groups, LX_wString& name) {
  const wchar_t* base = LocalizeString(L"VantorPlant", 886);
  for (int i = 0;; ++i) {
    name.Format(L"%s%2.2d", base, i);
    if (groups.FindGroup(name, true) < 0) return;
  }
}

// ---- The location getter

CVantorGetPlantPoint::CVantorGetPlantPoint() { m_DisplayPolylines.reserve(20); }

CVantorGetPlantPoint::~CVantorGetPlantPoint() { ClearDisplayPolylines(); }

void CVantorGetPlantPoint::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                       const POINT* viewPoint) {
  MoveDisplayTo(point);
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
}

void CVantorGetPlantPoint::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  if (!m_bGroundCover) {
    CQuarnViewport& viewport = pipeline.Viewport();
    for (const LX_PolylineCurve* curve : m_DisplayPolylines) viewport.DrawCurve(*curve);
  }
  CQuarnGetPoint::DynamicDraw(pipeline, point);
}

void CVantorGetPlantPoint::MoveDisplayTo(const LX_3dPoint& point) {
  TranslatePolylines(m_DisplayPolylines, point - m_LastPoint);
  m_LastPoint = point;
}

void CVantorGetPlantPoint::ClearDisplayPolylines() {
  for (LX_PolylineCurve* curve : m_DisplayPolylines) delete curve;
  m_DisplayPolylines.clear();
}

void CVantorGetPlantPoint::ResetTemplate() {
  const CVantorPlantUserData fresh;
  CopyPlantUserData(fresh, m_Template);
}

bool CVantorGetPlantPoint::CollectTemplateWireframe() {
  ClearDisplayPolylines();
  m_Template.Plant.GenerateWireframe(m_pOxDoc, CollectPlantWireframe, this);
  return !m_DisplayPolylines.empty();
}

int CVantorGetPlantPoint::GetPlantLocation(const wchar_t* name, const wchar_t* library) {
  m_BoundaryMesh.Destroy();
  ClearDisplayPolylines();
  m_bGroundCover = false;
  m_LastPoint = kOrigin;
  m_XAxis = LX_3dVector(1, 0, 0);
  m_YAxis = LX_3dVector(0, 1, 0);
  m_TileSizeX = m_TileSizeY = 0.0;
  m_pPlugIn = nullptr;
  m_pOxDoc = nullptr;
  m_Library.Empty();
  m_Name.Empty();
  ResetTemplate();

  if (library == nullptr || name == nullptr) return CQuarnGet::cancel;
  m_Library = library;
  m_Name = name;
  m_Library.TrimLeft();
  m_Name.TrimLeft();
  if (m_Library.IsEmpty() || m_Name.IsEmpty()) return CQuarnGet::cancel;

  m_pPlugIn = VantorApp().GetCurrentPlugIn(true);
  if (m_pPlugIn == nullptr) return CQuarnGet::cancel;
  m_pOxDoc = m_pPlugIn->OxDoc();
  if (m_pOxDoc == nullptr) return CQuarnGet::cancel;

  COx3Plant probe(m_pOxDoc);
  const double origin[3] = {0, 0, 0};
  probe.SetLocation(origin);
  probe.SetName(m_Name);
  probe.SetLibrary(m_Library);
  if (probe.GetInfo() <= 0) return CQuarnGet::cancel;
  if (probe.IsGroundcover()) {
    m_bGroundCover = true;
    return GetGroundCoverRectangle();
  }

  CVantorPlantPlacement placement;
  placement.name = m_Name;
  placement.library = m_Library;
  placement.location = kOrigin;
  placement.tileSizeX = placement.tileSizeY = 1.0;
  SetupPlacedPlant(placement, nullptr, nullptr, m_Template);
  if (!CollectTemplateWireframe()) return CQuarnGet::cancel;

  SetCommandPrompt(LocalizeString(L"Location", 567));
  const CQuarnGet::result result = GetPoint();
  if (result != CQuarnGet::point) return result;
  // A typed point moves nothing: the wireframe goes there now.
  MoveDisplayTo(Point());
  const double location[3] = {Point().x, Point().y, Point().z};
  m_Template.Plant.SetLocation(location);
  return CQuarnGet::point;
}

int CVantorGetPlantPoint::GetGroundCoverRectangle() {
  m_BoundaryMesh.Destroy();
  SetCommandPrompt(LocalizeString(L"First corner of ground cover rectangle", 556));
  int boundaryOption = -1;
  if (m_bAllowBoundary)
    boundaryOption = AddCommandOption(CQuarnCommandOptionName(LocalizeString(L"UsePolylineBoundary", 557)));
  const CQuarnGet::result first = GetPoint();
  if (first != CQuarnGet::point) {
    if (first == CQuarnGet::option && boundaryOption > 0 && OptionIndex() == boundaryOption)
      return GetGroundCoverPLine();
    return first;
  }

  CArgsQuarnGetPlane args;
  args.SetAllowThreePoint(true);
  args.SetAllowCorners(true);
  args.SetAllowVertical(true);
  args.SetGetMode(CArgsQuarnGetPlane::three_point_mode);
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::three_point_mode,
                           LocalizeString(L"First corner of ground cover rectangle", 563));
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::three_point_mode, LocalizeString(L"Length", 561));
  args.SetThirdPointPrompt(CArgsQuarnGetPlane::three_point_mode, LocalizeString(L"Width", 562));
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::corners_mode, LocalizeString(L"Ground cover rectangle", 559));
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::corners_mode,
                            LocalizeString(L"Other corner for ground cover rectangle", 564));
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::vertical_mode, LocalizeString(L"Ground cover rectangle", 560));
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::vertical_mode, LocalizeString(L"Length", 565));
  args.SetThirdPointPrompt(CArgsQuarnGetPlane::vertical_mode, LocalizeString(L"Width", 566));
  args.SetFirstPoint(Point());
  LX_3dPoint corners[4];
  const CQuarnCommand::result got = QuarnGetRectangle(args, corners);
  if (got != CQuarnCommand::success) return CQuarnGet::cancel;

  m_XAxis = corners[1] - corners[0];
  m_YAxis = corners[3] - corners[0];
  const double scale = m_pOxDoc != nullptr ? m_pOxDoc->Scale() : 1.0;
  m_TileSizeX = m_XAxis.Length() * scale;
  m_TileSizeY = m_YAxis.Length() * scale;

  ResetTemplate();
  CVantorPlantPlacement placement;
  placement.name = m_Name;
  placement.library = m_Library;
  placement.location = corners[0];
  placement.tileSizeX = m_TileSizeX;
  placement.tileSizeY = m_TileSizeY;
  if (!SetupPlacedPlant(placement, &m_XAxis, &m_YAxis, m_Template)) return CQuarnGet::cancel;
  if (!CollectTemplateWireframe()) return CQuarnGet::cancel;
  // The wireframe stands at the first corner, the getter's point.
  m_LastPoint = corners[0];
  SetPoint(corners[0]);
  return CQuarnGet::point;
}

namespace {

// The corners of a boundary: a polyline's points but its closing one, a
// polycurve's segment starts. False for a polycurve segment without a
// domain.
bool BoundaryCorners(const LX_Geometry* geometry, LX_SimpleArray<LX_3dPoint>& points) {
  points.Empty();
  if (const auto* polyline = dynamic_cast<const LX_PolylineCurve*>(geometry)) {
    for (int i = 0; i + 1 < polyline->PointCount(); ++i) points.Append(polyline->Point(i));
    return true;
  }
  const auto* polycurve = dynamic_cast<const LX_PolyCurve*>(geometry);
  if (polycurve == nullptr) return false;
  for (int i = 0; i < polycurve->Count(); ++i) {
    const LX_Curve* segment = polycurve->SegmentCurve(i);
    double t0 = 0, t1 = 0;
    if (segment == nullptr || !segment->GetDomain(&t0, &t1)) return false;
    points.Append(segment->PointAt(t0));
  }
  return true;
}

// Which side of the line a to b the point c lies on: 1 left, -1 right, 0 on.
int Side(const LX_2dPoint& a, const LX_2dPoint& b, const LX_2dPoint& c) {
  const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// c, on the line through a and b, lies between them.
bool Within(const LX_2dPoint& a, const LX_2dPoint& b, const LX_2dPoint& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

// The sides a-b and c-d cross or touch.
bool SidesMeet(const LX_2dPoint& a, const LX_2dPoint& b, const LX_2dPoint& c, const LX_2dPoint& d) {
  const int s1 = Side(a, b, c), s2 = Side(a, b, d), s3 = Side(c, d, a), s4 = Side(c, d, b);
  if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  return (s1 == 0 && Within(a, b, c)) || (s2 == 0 && Within(a, b, d)) || (s3 == 0 && Within(c, d, a)) ||
         (s4 == 0 && Within(c, d, b));
}

// The corners in the plane's coordinates, a corner given twice in a row
// (and a last one that repeats the first) once.
std::vector<LX_2dPoint> OutlineInPlane(const LX_SimpleArray<LX_3dPoint>& corners, const LX_Plane& plane) {
  std::vector<LX_2dPoint> p;
  p.reserve(static_cast<size_t>(corners.Count()));
  for (const LX_3dPoint& corner : corners) {
    const LX_3dVector v = corner - plane.origin;
    const LX_2dPoint q(v * plane.xaxis, v * plane.yaxis);
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  }
  while (p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y) p.pop_back();
  return p;
}

bool Before(const LX_2dPoint& a, const LX_2dPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
bool SamePoint(const LX_2dPoint& a, const LX_2dPoint& b) { return a.x == b.x && a.y == b.y; }

// Whether the sides of a closed outline (point i to point i + 1, the last
// to the first; no side of length 0, at least four sides) meet anywhere
// but where neighbouring sides join. A sweep from left to right (points in
// x, then y order) keeps the sides it is inside of in their order from
// below to above, and tests each side only against the sides next to it
// there; a corner that lies on a third side is found where the sweep
// reaches it.
class OutlineSweep {
 public:
  explicit OutlineSweep(const std::vector<LX_2dPoint>& points) : m_Points(points), m_Count(points.size()) {}

  bool Meets() {
    struct Event {
      LX_2dPoint at;
      size_t side;
      bool start;
    };
    std::vector<Event> events;
    events.reserve(2 * m_Count);
    for (size_t side = 0; side < m_Count; ++side) {
      events.push_back({Left(side), side, true});
      events.push_back({Right(side), side, false});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return Before(a.at, b.at); });

    Status status{Order{this}};
    std::vector<Status::iterator> where(m_Count, status.end());
    for (size_t first = 0; first < events.size();) {
      size_t last = first;
      while (last < events.size() && SamePoint(events[last].at, events[first].at)) ++last;
      const LX_2dPoint at = events[first].at;

      // Every side through the point: those that start or end there and
      // those it lies inside of. Two join at a corner; a third meets one
      // of them, as no three sides of four or more all join.
      std::vector<size_t> through;
      const auto note = [&through](size_t side) {
        if (std::find(through.begin(), through.end(), side) == through.end()) through.push_back(side);
      };
      for (size_t e = first; e < last; ++e) note(events[e].side);
      for (auto [it, end] = status.equal_range(at); it != end && through.size() < 3; ++it) note(*it);
      if (through.size() >= 3) return true;

      for (size_t e = first; e < last; ++e) {
        if (events[e].start) continue;
        const auto it = where[events[e].side];
        const auto above = std::next(it);
        if (it != status.begin() && above != status.end() && Cross(*std::prev(it), *above)) return true;
        status.erase(it);
      }
      for (size_t e = first; e < last; ++e) {
        if (!events[e].start) continue;
        const auto it = status.insert(events[e].side).first;
        where[events[e].side] = it;
        if (it != status.begin() && Cross(*std::prev(it), *it)) return true;
        if (std::next(it) != status.end() && Cross(*it, *std::next(it))) return true;
      }
      first = last;
    }
    return false;
  }

 private:
  // Orders sides from below to above where the sweep stands: at the later
  // of their left ends; a side on the other's line there, by its right
  // end; sides on one line, by number. A point compares equal to the
  // sides through it.
  struct Order {
    using is_transparent = void;
    const OutlineSweep* sweep;
    bool operator()(size_t a, size_t b) const { return sweep->Below(a, b); }
    bool operator()(size_t side, const LX_2dPoint& p) const { return sweep->SideOf(side, p) > 0; }
    bool operator()(const LX_2dPoint& p, size_t side) const { return sweep->SideOf(side, p) < 0; }
  };
  using Status = std::set<size_t, Order>;

  const LX_2dPoint& Start(size_t side) const { return m_Points[side]; }
  const LX_2dPoint& End(size_t side) const { return m_Points[(side + 1) % m_Count]; }
  const LX_2dPoint& Left(size_t side) const { return Before(End(side), Start(side)) ? End(side) : Start(side); }
  const LX_2dPoint& Right(size_t side) const { return Before(End(side), Start(side)) ? Start(side) : End(side); }
  // Where p lies from the side, looking from its left end to its right.
  int SideOf(size_t side, const LX_2dPoint& p) const { return Side(Left(side), Right(side), p); }

  bool Below(size_t a, size_t b) const {
    if (a == b) return false;
    if (Before(Left(a), Left(b)) || SamePoint(Left(a), Left(b))) {
      const int at = SideOf(a, Left(b));
      if (at != 0) return at > 0;
      const int beyond = SideOf(a, Right(b));
      return beyond != 0 ? beyond > 0 : a < b;
    }
    const int at = SideOf(b, Left(a));
    if (at != 0) return at < 0;
    const int beyond = SideOf(b, Right(a));
    return beyond != 0 ? beyond < 0 : a < b;
  }

  // Sides that are not neighbours in the outline and meet.
  bool Cross(size_t a, size_t b) const {
    if ((a + 1) % m_Count == b || (b + 1) % m_Count == a) return false;
    return SidesMeet(Start(a), End(a), Start(b), End(b));
  }

  const std::vector<LX_2dPoint>& m_Points;
  const size_t m_Count;
};

}  // namespace

// Whether the closed outline through the corners (the last one joined to
// the first), lying in the plane, crosses or touches itself anywhere but
// where neighbouring sides meet: ground cannot be covered inside it.
bool OutlineCrossesItself(const LX_SimpleArray<LX_3dPoint>& corners, const LX_Plane& plane) {
  const std::vector<LX_2dPoint> p = OutlineInPlane(corners, plane);
  if (p.size() < 4) return false;
  return OutlineSweep(p).Meets();
}

namespace {

// Whether the closed outline through the corners, lying in the plane,
// encloses an area a triangulation can cover: twice its area above a
// millionth of a millionth of the square of its size (a straight run out
// and back encloses none).
bool OutlineEnclosesArea(const LX_SimpleArray<LX_3dPoint>& corners, const LX_Plane& plane) {
  const std::vector<LX_2dPoint> p = OutlineInPlane(corners, plane);
  if (p.size() < 3) return false;
  double twiceArea = 0.0, size = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const LX_2dPoint& a = p[i];
    const LX_2dPoint& b = p[(i + 1) % p.size()];
    twiceArea += (a.x - p[0].x) * (b.y - p[0].y) - (b.x - p[0].x) * (a.y - p[0].y);
    size = std::max({size, std::fabs(a.x - p[0].x), std::fabs(a.y - p[0].y)});
  }
  return std::fabs(twiceArea) > 1e-12 * size * size;
}

// Takes a closed planar polyline or polycurve that does not cross itself
// and says why it refuses another one.
class CGetPlantPLine : public CQuarnGetObject {
 public:
  bool CustomGeometryFilter(const CQuarnObject*, const LX_Geometry* geometry) const override {
    LX_Plane plane;
    if (const auto* polyline = dynamic_cast<const LX_PolylineCurve*>(geometry)) {
      const bool planar = polyline->IsPlanar(&plane, 1e-12);
      return Passes(true, polyline->IsClosed(), planar, geometry, plane, 549, 2720);
    }
    if (const auto* polycurve = dynamic_cast<const LX_PolyCurve*>(geometry)) {
      const bool planar = polycurve->IsPlanar(&plane, 1e-12);
      return Passes(polycurve->IsPolyline(), polycurve->IsClosed(), planar, geometry, plane, 552, 2721);
    }
    return false;
  }

 private:
  // firstId: the text id of "not a polyline"; "not closed" and "not
  // planar" follow it. crossingId: the text id of "crosses itself". The
  // outline's own tests run on a closed planar polyline only.
  static bool Passes(bool polyline, bool closed, bool planar, const LX_Geometry* geometry, const LX_Plane& plane,
                     int firstId, int crossingId) {
    const wchar_t* refusal = nullptr;
    LX_SimpleArray<LX_3dPoint> corners;
    const bool outline = polyline && closed && planar && BoundaryCorners(geometry, corners);
    if (!polyline)
      refusal = LocalizeString(L"Selected object is not a polyline\n", firstId);
    else if (!closed)
      refusal = LocalizeString(L"Polyline is not closed\n", firstId + 1);
    else if (!planar)
      refusal = LocalizeString(L"Polyline is not planar\n", firstId + 2);
    else if (outline && OutlineCrossesItself(corners, plane))
      refusal = LocalizeString(L"Polyline crosses itself\n", crossingId);
    else if (outline && !OutlineEnclosesArea(corners, plane))
      refusal = LocalizeString(L"Polyline encloses no area\n", 2781);
    if (refusal == nullptr) return true;
    QuarnApp().Print(L"%s", refusal);
    return false;
  }
};

}  // namespace

int CVantorGetPlantPoint::GetGroundCoverPLine() {
  m_BoundaryMesh.Destroy();
  CGetPlantPLine get;
  get.SetCommandPrompt(LocalizeString(L"Select polyline boundary for ground cover", 555));
  const CQuarnGet::result result = get.GetObjects(1, 1);
  if (result != CQuarnGet::object) return result;

  LX_SimpleArray<LX_3dPoint> points;
  if (!BoundaryCorners(get.Object(0).Geometry(), points)) return CQuarnGet::cancel;
  return SetGroundCoverFromPolygon(points);
}

int CVantorGetPlantPoint::SetGroundCoverFromPolygon(const LX_SimpleArray<LX_3dPoint>& polygon) {
  if (polygon.Count() <= 2) return CQuarnGet::cancel;
  LX_SimpleArray<LX_3dPoint> points = polygon;
  if (points[points.Count() - 1] == points[0]) points.Remove();
  const int count = points.Count();
  if (count <= 2) return CQuarnGet::cancel;

  std::vector<double> coordinates;
  coordinates.reserve(static_cast<size_t>(count) * 3);
  for (const LX_3dPoint& p : points) coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
  std::vector<int> triangles(static_cast<size_t>(3 * count - 6), 0);
  KT_Triangulate3dPolygon(count, 3, coordinates.data(), 3, triangles.data());
  if (triangles[0] == triangles[1]) return CQuarnGet::cancel;

  m_BoundaryMesh.Destroy();
  for (const LX_3dPoint& p : points) m_BoundaryMesh.AppendVertex(p);
  for (int t = 0; t < count - 2; ++t) {
    const int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
    const bool valid = a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count;
    if (valid) m_BoundaryMesh.AppendTriangle(a, b, c);
  }
  m_BoundaryMesh.ComputeVertexNormals();

  m_LastPoint = kOrigin;
  m_XAxis = LX_3dVector(1, 0, 0);
  m_YAxis = LX_3dVector(0, 1, 0);
  m_TileSizeX = m_TileSizeY = 1.0;
  ResetTemplate();
  CVantorPlantPlacement placement;
  placement.name = m_Name;
  placement.library = m_Library;
  placement.location = kOrigin;
  placement.tileSizeX = placement.tileSizeY = 1.0;
  if (!SetupPlacedPlant(placement, &m_XAxis, &m_YAxis, m_Template)) return CQuarnGet::cancel;
  SetPoint(points[0]);
  m_LastPoint = points[0];
  return CQuarnGet::point;
}

// ---- Placement

bool PlacePlant(CQuarnObject* target, CVantorPlugIn* plugin, CVantorGetPlantPoint& getter, bool userSupplied,
                const LX_3dPoint& location) {
  CQuarnDoc* doc = target != nullptr && target->Document() != nullptr ? target->Document() : QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;

  PlantDisplayGroup display;
  display.m_pDoc = doc;
  const bool madeDisplay = target == nullptr;
  if (madeDisplay) {
    display.m_pPlant = CopiedRecord(getter.m_Template);
    bool added = false;
    if (!getter.m_DisplayPolylines.empty()) {
      added = AddPlantDisplayPolylines(display, getter);
    } else if (getter.m_BoundaryMesh.IsValid()) {
      // The boundary mesh is the user's shape: the plant page keeps it.
      userSupplied = true;
      added = AddPlantDisplayMesh(display, getter.m_BoundaryMesh);
    }
    // A display the host refused in part is no display: nothing stays.
    if (!added || !AttachGroupPlant(display)) {
      display.DeleteObjects();
      return false;
    }
    LX_wString name;
    MakePlantGroupName(doc->GroupTable(), name);
    display.m_Group.SetGroupName(name);
    std::vector<CQuarnObjRef> refs;
    for (CQuarnObject* object : display.m_Objects) refs.emplace_back(object);
    doc->GroupTable().AddGroup(display.m_Group, static_cast<int>(refs.size()), refs.data());
    target = display.m_Objects[0];
  }

  std::unique_ptr<CVantorPlantUserData> created;
  CVantorPlantUserData* record = GetPlantUserData(target);
  if (record != nullptr) {
    const double point[3] = {location.x, location.y, location.z};
    record->Plant.SetLocation(point);
  } else {
    created = CopiedRecord(getter.m_Template);
    record = created.get();
  }
  record->UserSuppliedDisplay = userSupplied;
  if (created) {
    if (!target->AttachAttributeUserData(created.get())) return false;
    created.release();
  }

  if (plugin != nullptr) plugin->SetSceneChanged(true, true);
  doc->SetModifiedFlag(true);
  if (madeDisplay) doc->Redraw();
  return true;
}

bool RebuildPlantDisplay(const CVantorPlantUserData& plant, LX_SimpleArray<CQuarnObject*>& objects, COx3Doc* doc) {
  PlantDisplayGroup display;
  display.m_pDoc = QuarnApp().ActiveDoc();
  display.m_pPlant = CopiedRecord(plant);
  display.m_pPlant->Plant.GenerateWireframe(doc, AddPlantWireframeSegment, &display);
  if (display.m_bRefused || !AttachGroupPlant(display)) {
    // Curves the host took before it refused one are no display either.
    display.DeleteObjects();
    return false;
  }
  objects = display.m_Objects;
  return true;
}

// ---- Picking plants

CGetPlantObjects::CGetPlantObjects() {
  EnableGroupSelect(true);
  SetGeometryFilter(LX::curve_object);
}

bool CGetPlantObjects::CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry*) const {
  return GetPlantUserData(object) != nullptr || GetPlantTempUserData(object) != nullptr;
}
