// Curve objects of any kind (polylines, polycurves, lines) and text dots:
// adding, model files, moving, drawing, picking and the render hand-over;
// deleted objects take part in none of it.
#include <win32/gdi.h>

#include <string>
#include <vector>

#include "QuarnTestSupport.h"
#include "TestMeshes.h"

namespace {

constexpr COLORREF kBackground = kQuarnTestBackground;
constexpr COLORREF kGreen = RGB(0, 180, 0);
constexpr COLORREF kOrange = RGB(240, 120, 0);

// A single point is accepted here without complaint, which lets a test build an invalid polyline
// and see the document refuse it.
LX_PolylineCurve Pline(std::initializer_list<LX_3dPoint> points) {
  LX_SimpleArray<LX_3dPoint> a;
  for (const LX_3dPoint& p : points) a.Append(p);
  return LX_PolylineCurve(a);
}

// A closed square of half size h around the origin at height z.
LX_PolylineCurve SquareLoop(double h, double z) {
  // The first corner is repeated at the end, so the loop has five points and counts as closed.
  // Point(2) is the corner (h, h, z), for example (1, 1, 2) for SquareLoop(1, 2).
  return Pline({{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}, {-h, -h, z}});
}

// Builds a closed polycurve of three segments: line, polyline, line. Each segment starts where the
// one before ends, at (2, 0, 0) and then (0, 2, 0), and the last returns to the origin. Keep these
// joints matching when changing points, since tests expect three segments, a closed curve and
// pixels on its edges.
LX_PolyCurve Chain() {
  LX_PolyCurve chain;
  EXPECT_TRUE(chain.Append(LX_LineCurve({0, 0, 0}, {2, 0, 0})));
  EXPECT_TRUE(chain.Append(Pline({{2, 0, 0}, {2, 2, 0}, {0, 2, 0}})));
  EXPECT_TRUE(chain.Append(LX_LineCurve({0, 2, 0}, {0, 0, 0})));
  return chain;
}

// Picks curves (geometry filter 4), with group selection, and lists the
// names picked.
std::wstring g_picked;
// RunCommand takes no test arguments, so tests set this before running the script and read the
// result from g_picked afterwards.
bool g_group_select = true;

// Names are appended to g_picked in the order the getter holds the objects, each followed by a
// semicolon, as in "Branch2;Branch1;". The command never clears the string, so a caller must do so
// before each run. A failed pick leaves it untouched.
class PickCurvesCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"PickCurves"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetObject get;
    get.SetGeometryFilter(LX::curve_object);
    get.EnableGroupSelect(g_group_select);
    get.EnablePreSelect(false);
    if (get.GetObjects(1, 0) != CQuarnGet::object) return failure;
    for (int i = 0; i < get.ObjectCount(); ++i) g_picked += std::wstring(get.Object(i).Object()->Name().Array()) + L";";
    return success;
  }
};

// No code here refers to this instance directly; the tests run it through scripts by its English
// name.
PickCurvesCommand g_pick_curves;

// Asks a rectangle whose first point is already known, as a command does
// that picked it before: three-point way first.
std::vector<LX_3dPoint> g_corners;

class RectangleFromPointCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"RectangleFromPoint"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CArgsQuarnGetPlane args;
    args.SetGetMode(CArgsQuarnGetPlane::three_point_mode);
    // With this corner preset, a script in the three-point way supplies just two more points.
    args.SetFirstPoint(LX_3dPoint(1, 1, 0));
    LX_3dPoint corners[4];
    const result r = QuarnGetRectangle(args, corners);
    // Corners are stored only on success, so after a failed run g_corners holds whatever the test
    // left there.
    if (r == success) g_corners.assign(corners, corners + 4);
    return r;
  }
};

RectangleFromPointCommand g_rectangle_from_point;

// Stands in for a renderer: it keeps one text entry per object handed over, in the order of the
// calls, so a test can check order, names and whether the mesh had vertices.
class RecordingRender : public CQuarnSdkRender {
 public:
  explicit RecordingRender(CQuarnDoc* doc) : CQuarnSdkRender(doc, nullptr) {}
  bool AddObjectMeshes(const CQuarnObjRef& ref, const LX_Material&, const LX_Mesh& mesh) override {
    // An object without a render mesh still arrives here, with a mesh of zero vertices, and that
    // is what the ":empty" suffix records.
    handed.push_back(std::wstring(ref.Object()->Name().Array()) + (mesh.VertexCount() == 0 ? L":empty" : L":mesh"));
    return true;
  }
  std::vector<std::wstring> handed;
};

class QuarnCurveObjectTest : public QuarnTopViewTest {
 protected:
  // Builds attributes with a name, by which tests and scripts find the object, and a colour.
  static CQuarnObjectAttributes Named(const wchar_t* name, COLORREF color = kGreen) {
    CQuarnObjectAttributes a;
    a.m_name = name;
    a.m_color = LX_Color::FromCOLORREF(color);
    // The colour source must be the object itself for m_color to decide what is drawn; the pixel
    // checks depend on it.
    a.m_color_source = LX::color_from_object;
    return a;
  }

  std::vector<unsigned char> Save() {
    LX_MemoryArchive a(LX::archive_mode::write_model);
    EXPECT_TRUE(doc_->Write3DM(a, L"C:\\models\\curves.qmd"));
    return a.TakeBuffer();
  }

  // The archive reads from the caller's bytes, which must stay alive during the call. In
  // Open(Save()) the temporary buffer lives until the whole expression ends.
  bool Open(const std::vector<unsigned char>& bytes) {
    LX_MemoryArchive a(bytes.data(), bytes.size(), LX::archive_mode::read_model);
    return doc_->Read3DM(a, L"C:\\models\\curves.qmd", false, false, CQuarnFileReadOptions::ForOpen());
  }
};

TEST_F(QuarnCurveObjectTest, OnlyValidCurvesAndDotsAreAdded) {
  const CQuarnObjectAttributes a = Named(L"c");
  // Three kinds of invalid input are refused with a null result: a polyline of one point, a
  // polycurve without segments and a dot without text. The count of zero afterwards shows that no
  // trace of them stays in the document.
  EXPECT_EQ(doc_->AddCurveObject(Pline({{0, 0, 0}}), &a), nullptr);
  EXPECT_EQ(doc_->AddCurveObject(LX_PolyCurve(), &a), nullptr);
  EXPECT_EQ(doc_->AddTextDotObject(LX_TextDot(LX_3dPoint(0, 0, 0), L""), &a), nullptr);
  EXPECT_EQ(doc_->ObjectCount(), 0);

  const CQuarnCurveObject* pline = doc_->AddCurveObject(SquareLoop(1, 0), &a);
  ASSERT_NE(pline, nullptr);
  EXPECT_EQ(pline->ObjectType(), LX::curve_object);
  EXPECT_NE(dynamic_cast<const LX_PolylineCurve*>(pline->CurveGeometry()), nullptr);
  // Callers that only know lines see an empty line, never a polyline read as one.
  EXPECT_FALSE(pline->Curve().IsValid());
  const CQuarnCurveObject* line = doc_->AddCurveObject(LX_LineCurve({0, 0, 0}, {1, 0, 0}), &a);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Curve().Length(), 1.0);
  const CQuarnTextDotObject* dot = doc_->AddTextDotObject(LX_TextDot(LX_3dPoint(1, 2, 3), L"Car"), &a);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->ObjectType(), LX::text_dot);
  EXPECT_STREQ(dot->TextDot().m_text.Array(), L"Car");
}

TEST_F(QuarnCurveObjectTest, ModelFilesKeepCurvesAndDotsButNotDeletedObjects) {
  CQuarnObjectAttributes a = Named(L"Loop");
  ASSERT_NE(doc_->AddCurveObject(SquareLoop(1, 2), &a), nullptr);
  a = Named(L"Chain");
  ASSERT_NE(doc_->AddCurveObject(Chain(), &a), nullptr);
  a = Named(L"Dot");
  ASSERT_NE(doc_->AddTextDotObject(LX_TextDot(LX_3dPoint(1, 2, 3), L"Person"), &a), nullptr);
  a = Named(L"Gone");
  const CQuarnObject* gone = doc_->AddCurveObject(SquareLoop(3, 0), &a);
  ASSERT_TRUE(doc_->DeleteObject(CQuarnObjRef(gone)));

  // Reading replaces the document's contents: three live objects were saved and three are counted
  // afterwards, not six. The objects are looked up again by name, because pointers from before the
  // read no longer describe the document.
  ASSERT_TRUE(Open(Save()));
  EXPECT_EQ(doc_->ObjectCount(), 3);
  EXPECT_EQ(doc_->FindObjectByName(L"Gone"), nullptr);
  const auto* loop = dynamic_cast<const CQuarnCurveObject*>(doc_->FindObjectByName(L"Loop"));
  ASSERT_NE(loop, nullptr);
  const auto* pline = dynamic_cast<const LX_PolylineCurve*>(loop->CurveGeometry());
  ASSERT_NE(pline, nullptr);
  EXPECT_EQ(pline->PointCount(), 5);
  EXPECT_TRUE(pline->IsClosed());
  // The third corner checks the coordinates as well as the point count, including the height z = 2
  // that a flat loop would not show.
  EXPECT_EQ(pline->Point(2), LX_3dPoint(1, 1, 2));
  const auto* chain = dynamic_cast<const CQuarnCurveObject*>(doc_->FindObjectByName(L"Chain"));
  ASSERT_NE(chain, nullptr);
  const auto* poly = dynamic_cast<const LX_PolyCurve*>(chain->CurveGeometry());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->Count(), 3);
  EXPECT_TRUE(poly->IsClosed());
  const auto* dot = dynamic_cast<const CQuarnTextDotObject*>(doc_->FindObjectByName(L"Dot"));
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->TextDot().m_point, LX_3dPoint(1, 2, 3));
  EXPECT_STREQ(dot->TextDot().m_text.Array(), L"Person");
}

TEST_F(QuarnCurveObjectTest, MovingCurvesAndDotsKeepsTheirKind) {
  CQuarnObjectAttributes a = Named(L"Loop");
  const CQuarnObject* loop = doc_->AddCurveObject(SquareLoop(1, 0), &a);
  a = Named(L"Dot");
  const CQuarnObject* dot = doc_->AddTextDotObject(LX_TextDot(LX_3dPoint(0, 0, 0), L"x"), &a);
  LX_Xform lift;
  lift.Translation(0, 0, 4);
  // Without a third argument the transformed object takes the place of the original. The casts
  // after it check that a polyline is still a polyline and was not turned into another curve type.
  const auto* moved = dynamic_cast<const CQuarnCurveObject*>(doc_->TransformObject(CQuarnObjRef(loop), lift));
  ASSERT_NE(moved, nullptr);
  const auto* pline = dynamic_cast<const LX_PolylineCurve*>(moved->CurveGeometry());
  ASSERT_NE(pline, nullptr);
  EXPECT_EQ(pline->Point(0), LX_3dPoint(-1, -1, 4));
  // Passing false keeps the original dot and adds a transformed copy beside it.
  const auto* copy = dynamic_cast<const CQuarnTextDotObject*>(doc_->TransformObject(CQuarnObjRef(dot), lift, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->TextDot().m_point, LX_3dPoint(0, 0, 4));
  EXPECT_STREQ(copy->TextDot().m_text.Array(), L"x");
  // One moved loop, the original dot and its copy make three.
  EXPECT_EQ(doc_->ObjectCount(), 3);
}

TEST_F(QuarnCurveObjectTest, ViewsDrawCurvesInTheObjectColourAndDotsWithTheirText) {
  CQuarnObjectAttributes a = Named(L"Loop", kGreen);
  ASSERT_NE(doc_->AddCurveObject(SquareLoop(3, 0), &a), nullptr);
  a = Named(L"Chain", kOrange);
  ASSERT_NE(doc_->AddCurveObject(Chain(), &a), nullptr);   // 0..2 both ways: pixels 50..70
  a = Named(L"Gone", kOrange);
  const CQuarnObject* gone = doc_->AddCurveObject(SquareLoop(4, 0), &a);
  ASSERT_TRUE(doc_->DeleteObject(CQuarnObjRef(gone)));
  a = Named(L"Dot", kOrange);
  ASSERT_NE(doc_->AddTextDotObject(LX_TextDot(LX_3dPoint(-2, -2, 0), L"Tree"), &a), nullptr);
  for (const auto mode : {CQuarnView::wireframe_display, CQuarnView::shaded_display}) {
    // The log is emptied for each display mode; otherwise the text drawn in wireframe would also
    // satisfy the check for shaded.
    win32::ResetDrawnTextLog();
    view_->SetDisplayMode(mode);
    view_->Redraw();
    struct Case {
      int x, y;
      COLORREF expected;
    };
    // World units map to pixels as x = 50 + 10 * X and y = 50 - 10 * Y, so Y grows upwards while
    // pixel rows grow downwards. The dot at (-2, -2) lands on (30, 70), and the deleted loop's
    // corner (-4, 4) would land on (10, 10).
    const Case cases[] = {
        {50, 80, kGreen},       // the loop's top edge (y = 3)
        {20, 50, kGreen},       // its left edge
        {40, 40, kBackground},  // inside: a curve has no faces
        {60, 50, kOrange},      // the chain's first line, along y = 0
        {70, 40, kOrange},      // its polyline segment at x = 2
        {60, 30, kOrange},      // its segment along y = 2
        {10, 10, kBackground},  // where the deleted loop's corner would be
        {50, 90, kBackground},
        {30, 70, kOrange},      // the dot at (-2, -2)
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.x, c.y), c.expected) << mode << " at " << c.x << "," << c.y;
    bool text = false;
    // Text and colour must match in the same log entry, so the right word in another colour does
    // not pass.
    for (const win32::DrawnText& t : win32::DrawnTextLog()) text = text || (t.text == L"Tree" && t.color == kOrange);
    EXPECT_TRUE(text) << mode;
  }
}

TEST_F(QuarnCurveObjectTest, ViewportDrawsAnyCurveInTheDrawColour) {
  const LX_PolyCurve chain = Chain();
  const LX_PolylineCurve loop = SquareLoop(3, 0);
  // Half a circle of radius 4 around the origin, running from (4, 0) through (0, 4) to (-4, 0).
  const LX_ArcCurve arc(LX_Circle(LX_Plane(), 4.0), LX_PI);
  // Starts as false so that the test fails if the conduit is never called during the redraw.
  bool drawn = false;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_overlay, [&](CQuarnDisplayPipeline& p) {
    CQuarnViewport& vp = p.Viewport();
    const LX_Color old = vp.SetDrawColor(LX_Color::FromCOLORREF(kOrange));
    // Three valid curves must report success, and an empty polycurve must report failure. The
    // chain of && stops at the first wrong result, so later curves are then not drawn either.
    drawn = vp.DrawCurve(chain) && vp.DrawCurve(loop) && vp.DrawCurve(arc) && !vp.DrawCurve(LX_PolyCurve());
    // The viewport's earlier colour is put back so that the conduit's choice does not leak into
    // whatever is drawn next.
    vp.SetDrawColor(old);
  });
  conduit.Enable();
  view_->SetDisplayMode(CQuarnView::wireframe_display);
  view_->Redraw();
  EXPECT_TRUE(drawn);
  EXPECT_EQ(Shown(60, 50), kOrange);   // chain
  EXPECT_EQ(Shown(20, 50), kOrange);   // loop
  EXPECT_EQ(Shown(50, 10), kOrange);   // top of the half circle (y = 4)
  EXPECT_EQ(Shown(50, 90), kBackground);   // the half circle's other side is not drawn
  EXPECT_EQ(Shown(40, 40), kBackground);
}

TEST_F(QuarnCurveObjectTest, CurvesArePickedWithTheirGroupsButNotWhenDeleted) {
  CQuarnObjectAttributes a = Named(L"Branch1");
  const CQuarnObject* b1 = doc_->AddCurveObject(SquareLoop(1, 0), &a);
  a = Named(L"Branch2");
  const CQuarnObject* b2 = doc_->AddCurveObject(Chain(), &a);
  a = Named(L"Trunk");
  const CQuarnObject* trunk = doc_->AddMeshObject(LX_Mesh(), &a);   // not a curve: stays out
  a = Named(L"Loose");
  ASSERT_NE(doc_->AddCurveObject(SquareLoop(2, 0), &a), nullptr);
  a = Named(L"Box");
  const LX_Mesh box = TriangleMesh();
  ASSERT_NE(doc_->AddMeshObject(box, &a), nullptr);
  ASSERT_NE(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  LX_Group group;
  group.SetGroupName(L"Tree");
  const CQuarnObjRef members[] = {CQuarnObjRef(b1), CQuarnObjRef(b2), CQuarnObjRef(trunk)};
  // The trunk is last in the array so that a count of 2 leaves it out if the document did not
  // accept the empty mesh. The test holds in both cases.
  ASSERT_GE(doc_->GroupTable().AddGroup(group, trunk != nullptr ? 3 : 2, members), 0);

  struct Case {
    const wchar_t* input;
    bool group_select;
    bool ok;
    const wchar_t* picked;
  };
  // The object named in the script comes first, followed by the group members that pass the
  // filter. Branch2 therefore brings Branch1 but not the trunk, and with group selection off it
  // comes alone.
  const Case cases[] = {
      {L"Branch2 _Enter", true, true, L"Branch2;Branch1;"},
      {L"Branch2 _Enter", false, true, L"Branch2;"},
      {L"Loose _Enter", true, true, L"Loose;"},
      {L"Box", true, false, L""},   // a mesh does not pass filter 4
  };
  for (const Case& c : cases) {
    g_picked.clear();
    g_group_select = c.group_select;
    EXPECT_EQ(App().RunScript((std::wstring(L"_PickCurves ") + c.input).c_str(), 0), c.ok) << c.input;
    EXPECT_EQ(g_picked, c.picked) << c.input;
  }
  // A deleted member neither is picked nor comes with its group.
  ASSERT_TRUE(doc_->DeleteObject(CQuarnObjRef(b1)));
  g_picked.clear();
  g_group_select = true;
  EXPECT_TRUE(App().RunScript(L"_PickCurves Branch2 _Enter", 0));
  EXPECT_EQ(g_picked, L"Branch2;");
  EXPECT_FALSE(App().RunScript(L"_PickCurves Branch1", 0));
}

TEST_F(QuarnCurveObjectTest, ARectangleCanStartAtAPointTheCallerHas) {
  struct Case {
    const wchar_t* input;
    std::vector<LX_3dPoint> corners;
  };
  // In the first case the edge runs from the preset (1, 1, 0) to (3, 1, 0), and (3, 2, 0) gives a
  // height of 1, so the fourth corner is (1, 2, 0). In the second, the opposite corners (0, 0, 0)
  // and (2, 3, 0) define the rectangle and the preset point plays no part.
  const Case cases[] = {
      // The given point, then the end of the first edge and the height.
      {L"3,1,0 3,2,0", {{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}}},
      // Another way asks all of its points.
      {L"_Corners 0,0,0 2,3,0", {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}}},
  };
  for (const Case& c : cases) {
    g_corners.clear();
    ASSERT_TRUE(App().RunScript((std::wstring(L"_RectangleFromPoint ") + c.input).c_str(), 0)) << c.input;
    EXPECT_EQ(g_corners, c.corners) << c.input;
  }
}

TEST_F(QuarnCurveObjectTest, ObjectsWithoutRenderMeshesAreHandedOverWithAnEmptyMesh) {
  CQuarnObjectAttributes a = Named(L"Loop");
  ASSERT_NE(doc_->AddCurveObject(SquareLoop(1, 0), &a), nullptr);
  a = Named(L"Dot");
  ASSERT_NE(doc_->AddTextDotObject(LX_TextDot(LX_3dPoint(0, 0, 0), L"x"), &a), nullptr);
  a = Named(L"Point");
  ASSERT_NE(doc_->AddPointObject(LX_3dPoint(1, 1, 1), &a), nullptr);
  a = Named(L"Box");
  const LX_Mesh box = TriangleMesh();
  ASSERT_NE(doc_->AddMeshObject(box, &a), nullptr);
  a = Named(L"Gone");
  const CQuarnObject* gone = doc_->AddCurveObject(SquareLoop(2, 0), &a);
  ASSERT_TRUE(doc_->DeleteObject(CQuarnObjRef(gone)));

  RecordingRender render(doc_);
  // The return value counts only objects with a real mesh, here the box, although four objects are
  // handed over.
  EXPECT_EQ(render.ProcessGeometryTableEx(), 1);   // one real mesh
  // Entries follow the order in which the objects were added, and the deleted loop has none.
  const std::vector<std::wstring> expected = {L"Loop:empty", L"Dot:empty", L"Point:empty", L"Box:mesh"};
  EXPECT_EQ(render.handed, expected);
}

}  // namespace
