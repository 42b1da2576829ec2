// Geometry in the host: coplanar point sets, breps made from corners, brep
// objects in documents and model files, and faces picked as sub-objects.
#include <cmath>
#include <memory>
#include <string>

#include "QuarnTestSupport.h"
#include "TestMeshes.h"

namespace {

// Checks the geometry helpers first on bare point arrays, then through a document. The point tests
// call the functions directly. The fixture fills a document with named breps, a mesh and a point,
// and Pick runs a command by script that writes what it got into a global string, which the tests
// compare. The last test saves and reopens that document and moves an object in it. The command
// and the tests share two globals, so Pick must set both before each run.
TEST(QuarnArePointsCoplanar, Table) {
  const LX_3dPoint level[] = {{0, 0, 2}, {4, 0, 2}, {4, 3, 2}, {1, 5, 2}, {2, 2, 2}};
  const LX_3dPoint wall[] = {{0, 1, 0}, {5, 1, 0}, {5, 1, 3}, {0, 1, 3}};
  // These points satisfy z = x, so the plane's normal is (-1, 0, 1) over the square root of 2,
  // which is (-r, 0, r) with r about 0.707.
  const LX_3dPoint slope[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}};
  // The last corner is 1e-9 off the plane of the others: too far for a tolerance of 1e-12, well
  // within 1e-6.
  const LX_3dPoint bent[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1e-9}};
  const LX_3dPoint line[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}};
  const LX_3dPoint one[] = {{7, 8, 9}};
  const double r = std::sqrt(0.5);
  struct Case {
    const char* what;
    int count;
    const LX_3dPoint* points;
    double tolerance;
    bool coplanar;
    LX_3dVector normal;   // expected when coplanar
  };
  const Case cases[] = {
      {"level floor", 5, level, 1e-12, true, LX_3dVector(0, 0, 1)},
      {"upright wall", 4, wall, 1e-12, true, LX_3dVector(0, 1, 0)},
      {"slope, normal turned up", 4, slope, 1e-12, true, LX_3dVector(-r, 0, r)},
      {"bent by a hair", 4, bent, 1e-12, false, {}},
      {"bent by a hair, loose tolerance", 4, bent, 1e-6, true, LX_3dVector(0, 0, 1)},
      {"on one line: every plane", 3, line, 1e-12, true, LX_3dVector(0, 0, 1)},
      {"one point", 1, one, 1e-12, true, LX_3dVector(0, 0, 1)},
      {"no points", 0, level, 1e-12, false, {}},
      {"null points", 3, nullptr, 1e-12, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A value no case expects, so that the cases with no points or null points can prove the
    // normal was left untouched. What it holds after the bent case is not checked.
    LX_3dVector normal(9, 9, 9);
    EXPECT_EQ(QuarnArePointsCoplanar(c.count, c.points, c.tolerance, &normal), c.coplanar);
    if (c.coplanar) {
      EXPECT_NEAR(normal.x, c.normal.x, 1e-6);
      EXPECT_NEAR(normal.y, c.normal.y, 1e-6);
      EXPECT_NEAR(normal.z, c.normal.z, 1e-6);
    } else if (c.count < 1 || c.points == nullptr) {
      EXPECT_EQ(normal, LX_3dVector(9, 9, 9));
    }
    // The normal is optional, and leaving it out must not change the answer.
    EXPECT_EQ(QuarnArePointsCoplanar(c.count, c.points, c.tolerance), c.coplanar);
  }
}

TEST(QuarnCreate1FaceBrepFromPoints, RectanglesArePlanesOthersBilinear) {
  const LX_3dPoint rectangle[] = {{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {0, 2, 3}};
  // Three corners lie at z = 0 and one at z = 2, so no plane holds all four. The kite below is
  // flat but no rectangle, and the last set lies on one line.
  const LX_3dPoint twisted[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 2}, {0, 4, 0}};
  const LX_3dPoint kite[] = {{0, 0, 0}, {3, 0, 0}, {2, 2, 0}, {0, 1, 0}};
  const LX_3dPoint flat[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  // The function returns a raw pointer that the caller owns, hence the unique_ptr here and the
  // reset calls below.
  std::unique_ptr<LX_Brep> brep(QuarnCreate1FaceBrepFromPoints(rectangle, 4, 0.0));
  ASSERT_TRUE(brep);
  ASSERT_EQ(brep->FaceCount(), 1);
  EXPECT_NE(dynamic_cast<const LX_PlaneSurface*>(brep->Face(0).SurfaceOf()), nullptr);
  // The corners run counterclockwise seen from above, which turns the face's normal up.
  EXPECT_EQ(brep->Face(0).NormalAt(1, 1), LX_3dVector(0, 0, 1));
  const LX_BoundingBox box = brep->BoundingBox();
  EXPECT_EQ(box.m_min, LX_3dPoint(0, 0, 3));
  EXPECT_EQ(box.m_max, LX_3dPoint(4, 2, 3));

  brep.reset(QuarnCreate1FaceBrepFromPoints(twisted, 4, 0.0));
  ASSERT_TRUE(brep);
  EXPECT_NE(dynamic_cast<const LX_BilinearSurface*>(brep->Face(0).SurfaceOf()), nullptr);
  EXPECT_FALSE(brep->Face(0).SurfaceOf()->IsPlanar(nullptr, 1e-12));
  brep.reset(QuarnCreate1FaceBrepFromPoints(kite, 4, 0.0));
  ASSERT_TRUE(brep);
  EXPECT_TRUE(brep->Face(0).SurfaceOf()->IsPlanar(nullptr, 1e-12));
  // Corners on one line enclose no area, so there is no face to make and the answer is null.
  EXPECT_EQ(QuarnCreate1FaceBrepFromPoints(flat, 4, 0.0), nullptr);
  EXPECT_EQ(QuarnCreate1FaceBrepFromPoints(rectangle, 5, 0.0), nullptr);
}

// Picks with sub-object selection on (or off) and records what it got:
// "name face=<index or none> point=<x,y,z or none> mesh=<0|1> surface=<0|1>".
std::wstring g_picked;
// The script carries only text, so Pick hands this switch to the command through a global.
bool g_subobjects = true;

class PickCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"PickSurfaceOrMesh"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetObject get;
    get.SetGeometryFilter(LX::surface_object | LX::mesh_object);
    get.EnableSubObjectSelect(g_subobjects);
    // Only the name in the script may answer, not an object that happens to be selected already.
    get.EnablePreSelect(false);
    const CQuarnGet::result r = get.GetObjects(1, 1);
    // A get that ends without an object may still report success. It is turned into failure so
    // that Pick answers false.
    if (r != CQuarnGet::object) return get.CommandResult() == success ? failure : get.CommandResult();
    const CQuarnObjRef& ref = get.Object(0);
    wchar_t text[256];
    LX_3dPoint p;
    const bool has_point = ref.SelectionPoint(p);
    // The temporary strings behind the c_str() calls live until the whole swprintf call ends.
    // Coordinates are cut to whole numbers, so the tests use whole ones.
    swprintf(text, 256, L"%ls face=%ls point=%ls mesh=%d surface=%d", ref.Object()->Name().Array(),
             ref.Face() ? std::to_wstring(ref.Face()->m_face_index).c_str() : L"none",
             has_point ? (std::to_wstring(int(p.x)) + L"," + std::to_wstring(int(p.y)) + L"," +
                          std::to_wstring(int(p.z))).c_str()
                       : L"none",
             ref.Mesh() != nullptr, ref.Surface() != nullptr);
    g_picked = text;
    // The surface of a picked face must be that face's own. g_picked is already set here, so a
    // mismatch shows only in Pick's answer.
    if (ref.Face() != nullptr && ref.Surface() != ref.Face()->SurfaceOf()) return failure;
    return success;
  }
};

PickCommand g_pick;

// Gives each test a new document with one object for each kind of pick: Ceiling with one face,
// Room with two, Floor as a mesh, and Lamp as a point, which the command's filter leaves out.
class QuarnGeometryTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    doc_ = App().NewDocument();
    ASSERT_NE(doc_, nullptr);
    const LX_3dPoint corners[] = {{0, 0, 3}, {4, 0, 3}, {4, 4, 3}, {0, 4, 3}};
    AddBrep(L"Ceiling", corners);
    // Two faces: the ceiling's and a wall's.
    auto two = std::unique_ptr<LX_Brep>(QuarnCreate1FaceBrepFromPoints(corners, 4, 0));
    // Added after the ceiling's face, so the wall is face 1, the index the tests use for it. It
    // stands in the plane y = 0 from z = 0 to z = 3.
    two->AddFace(new LX_BilinearSurface(LX_3dPoint(0, 0, 0), LX_3dPoint(4, 0, 0), LX_3dPoint(4, 0, 3),
                                        LX_3dPoint(0, 0, 3)));
    CQuarnObjectAttributes a;
    a.m_name = L"Room";
    // release() gives the brep up to the new object, so two is empty from here on.
    ASSERT_TRUE(doc_->AddObject(new CQuarnBrepObject(two.release(), a)));
    const LX_Mesh mesh = TriangleMesh();
    a.m_name = L"Floor";
    doc_->AddMeshObject(mesh, &a);
    a.m_name = L"Lamp";
    doc_->AddPointObject(LX_3dPoint(1, 1, 1), &a);
  }

  // Taking the array by reference to exactly four corners makes any other number fail to compile.
  void AddBrep(const wchar_t* name, const LX_3dPoint (&corners)[4]) {
    CQuarnObjectAttributes a;
    a.m_name = name;
    ASSERT_TRUE(doc_->AddObject(new CQuarnBrepObject(QuarnCreate1FaceBrepFromPoints(corners, 4, 0), a)));
  }

  bool Pick(const std::wstring& input, bool subobjects = true) {
    // Cleared first, so a failed pick leaves an empty string and not the text of the pick before.
    g_picked.clear();
    g_subobjects = subobjects;
    return App().RunScript((L"_PickSurfaceOrMesh " + input).c_str(), 0);
  }

  CQuarnDoc* doc_ = nullptr;
};

TEST_F(QuarnGeometryTest, SubObjectPicksFacesAndSelectionPoints) {
  struct Case {
    const wchar_t* input;
    bool subobjects;
    const wchar_t* picked;   // null: the pick fails
    const wchar_t* message;  // on the command line, or null
  };
  // An input is a name, then optionally :face and @x,y,z. "Room:1@2,0,1" thus means face 1 of
  // Room, picked at (2, 0, 1). Room's faces are 0 and 1, so 2 is refused.
  const Case cases[] = {
      {L"Ceiling", true, L"Ceiling face=0 point=none mesh=0 surface=1", nullptr},
      {L"\"Ceiling\":0", true, L"Ceiling face=0 point=none mesh=0 surface=1", nullptr},
      {L"Ceiling@1,2,3", true, L"Ceiling face=0 point=1,2,3 mesh=0 surface=1", nullptr},
      {L"Room:1@2,0,1", true, L"Room face=1 point=2,0,1 mesh=0 surface=1", nullptr},
      {L"Room:2", true, nullptr, L"The object \"Room\" has no face 2."},
      // A brep of several faces named plainly is no face, and no surface.
      {L"Room", true, nullptr, L"The object \"Room\" cannot be picked here."},
      {L"Floor", true, L"Floor face=none point=none mesh=1 surface=0", nullptr},
      {L"Floor@0,1,0", true, L"Floor face=none point=0,1,0 mesh=1 surface=0", nullptr},
      {L"Floor:0", true, nullptr, L"The object \"Floor\" has no faces to pick."},
      {L"Lamp", true, nullptr, L"The object \"Lamp\" cannot be picked here."},
      // Without sub-object selection a brep is no surface and faces are no names.
      {L"Ceiling", false, nullptr, L"The object \"Ceiling\" cannot be picked here."},
      {L"Ceiling:0", false, nullptr, L"No object is named \"Ceiling:0\"."},
      {L"Floor@0,1,0", false, L"Floor face=none point=0,1,0 mesh=1 surface=0", nullptr},
      {L"Ceiling@here", true, nullptr, L"No object is named \"Ceiling@here\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.input, c.input + wcslen(c.input)));
    EXPECT_EQ(Pick(c.input, c.subobjects), c.picked != nullptr);
    EXPECT_EQ(g_picked, c.picked ? c.picked : L"");
    if (c.message) EXPECT_TRUE(HistoryHas(c.message));
  }
}

TEST_F(QuarnGeometryTest, NamesHoldingTheMarksAreTakenWholeFirst) {
  const LX_3dPoint corners[] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
  AddBrep(L"Panel:1", corners);
  AddBrep(L"Panel", corners);
  // Could also be read as face 1 of Panel, which has only face 0; the object with that whole name
  // wins. No object is called "Panel:0", so that input is split into Panel and face 0.
  EXPECT_TRUE(Pick(L"Panel:1"));
  EXPECT_EQ(g_picked, L"Panel:1 face=0 point=none mesh=0 surface=1");
  EXPECT_TRUE(Pick(L"Panel:0"));
  EXPECT_EQ(g_picked, L"Panel face=0 point=none mesh=0 surface=1");
}

TEST_F(QuarnGeometryTest, BrepObjectsMeshSaveAndReopen) {
  const CQuarnObject* ceiling = doc_->FindObjectByName(L"Ceiling");
  ASSERT_NE(ceiling, nullptr);
  EXPECT_EQ(ceiling->ObjectType(), LX::brep_object);
  EXPECT_TRUE(ceiling->IsMeshable(LX::render_mesh));
  LX_SimpleArray<const LX_Mesh*> meshes;
  // One mesh for each of Room's two faces.
  EXPECT_EQ(doc_->FindObjectByName(L"Room")->GetMeshes(LX::render_mesh, meshes), 2);

  const std::wstring path = HomeWindowsPath() + L"\\breps.qmd";
  ASSERT_TRUE(App().SaveDocument(path.c_str()));
  ASSERT_TRUE(App().OpenDocument(path.c_str()));
  // Everything is looked up afresh from here, since ceiling, doc_ and the collected meshes belong
  // to the document from before the reopening.
  CQuarnDoc* reopened = App().ActiveDoc();
  ASSERT_NE(reopened, nullptr);
  const CQuarnObject* room = reopened->FindObjectByName(L"Room");
  ASSERT_NE(room, nullptr);
  const auto* brep = dynamic_cast<const LX_Brep*>(room->Geometry());
  ASSERT_NE(brep, nullptr);
  ASSERT_EQ(brep->FaceCount(), 2);
  // Parameters (1, 1) give the corner opposite the first, the third one passed when the wall was
  // made, so its corner order survived the file.
  EXPECT_EQ(brep->Face(1).SurfaceOf()->PointAt(1, 1), LX_3dPoint(4, 0, 3));
  // Moved as an object: the copy's faces and meshes move with it.
  LX_Xform lift;
  lift.Translation(0, 0, 10);
  const CQuarnObject* moved = reopened->TransformObject(CQuarnObjRef(room), lift);
  ASSERT_NE(moved, nullptr);
  // Drops the pointers to the first document's meshes, so the count and the index below concern
  // the moved object only.
  meshes.Empty();
  ASSERT_EQ(moved->GetMeshes(LX::render_mesh, meshes), 2);
  // The wall's top was at z = 3 and rises by 10. A float holds 13 exactly, so no tolerance is
  // needed.
  EXPECT_EQ(meshes[1]->BoundingBox().m_max.z, 13.0f);
}

}  // namespace
