// Plant placement through the plant command's command-line form: trees
// placed at typed points become grouped wireframe curves with the plant
// record on the first, ground cover covers a rectangle or a polyline
// boundary, an object can be tagged as a plant, and bad boundaries are
// refused with nothing left behind.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "win32/scripted_user.h"
#include "objects/PlantPlacement.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

namespace fs = std::filesystem;

// Runs the plant command from scripts and reads back what it left in the document: objects, plant
// records and groups. Setup writes a small plant library into the temporary home and opens an
// empty document, Place builds the command line, and the static helpers look at whichever document
// is active. Some tests skip the command and call the group naming, the boundary triangulation,
// the segment adder or the outline test directly. The last test compares the outline test with a
// plain pairwise one on random polygons.
class PlantPlacementTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    fs::create_directories(Home() + "/plants");
    // Set before MakeLibrary, which names the library and saves both plants by this path.
    m_Library = win32::ToWindowsPath(Home() + "/plants/Test Plants.plib");
    MakeLibrary();
    Host().NewDocument();
    ASSERT_NE(Doc(), nullptr);
  }

  // Asked for on each call instead of being stored, because some tests open another document in a
  // loop and the helpers must then look at that one.
  static CQuarnDoc* Doc() { return QuarnApp().ActiveDoc(); }

  // A tree (diameter 2 to 4, 9 high) and a ground cover.
  void MakeLibrary() {
    COx3PlantLibrary library;
    library.SetName(m_Library.c_str());
    ASSERT_EQ(library.Create(1), 1);
    ASSERT_EQ(library.CreateFolder(L"Trees\\"), 0);
    ASSERT_EQ(library.CreateFolder(L"Ground Cover\\"), 0);
    COx3PlantDef tree(0);
    tree.SetKind(0);
    // The placement test relies on this range: 15 % of the way from 2 to 4 is the 2.3 it expects.
    tree.SetDiameters(2.0, 4.0);
    tree.SetHeight(9.0);
    ASSERT_EQ(tree.Save(L"Trees\\Birch", m_Library.c_str(), nullptr), 1);
    COx3PlantDef clover(0);
    clover.SetKind(2);
    clover.SetDiameters(0.2, 0.4);
    clover.SetHeight(0.1);
    ASSERT_EQ(clover.Save(L"Ground Cover\\Clover", m_Library.c_str(), nullptr), 1);
  }

  // The command-line form with the plant and the rest of the input.
  bool Place(const std::wstring& plant, const std::wstring& rest) {
    // Library and plant are quoted because their names hold spaces ("Test Plants.plib", "Ground
    // Cover\Clover"). The rest goes in unquoted, so that its words answer the prompts one after
    // another, as in "UsePolylineBoundary" followed by an id.
    const std::wstring script = L"-_VantorPlant \"" + m_Library + L"\" \"" + plant + L"\" " + rest;
    return Host().RunScript(script.c_str(), 0);
  }

  // Objects that are not deleted, in the order added.
  static std::vector<CQuarnObject*> Objects() {
    std::vector<CQuarnObject*> found;
    // The array can still hold deleted objects, so its count alone would not show that a refused
    // placement left nothing.
    for (int i = 0; i < Doc()->ObjectArrayCount(); ++i)
      if (!Doc()->ObjectAt(i)->IsDeleted()) found.push_back(Doc()->ObjectAt(i));
    return found;
  }
  // Keeps the document's order, so the plant placed first comes first. A placed tree counts once
  // however many curves draw it, since only its first curve carries the record.
  static std::vector<CQuarnObject*> PlantObjects() {
    std::vector<CQuarnObject*> found;
    for (CQuarnObject* object : Objects())
      if (GetPlantUserData(object) != nullptr) found.push_back(object);
    return found;
  }
  static LX_3dPoint Location(const CVantorPlantUserData& record) {
    double p[3] = {};
    record.Plant.Location(p);
    return LX_3dPoint(p[0], p[1], p[2]);
  }
  static int LiveGroups() {
    int count = 0;
    // Deleted groups still count in GroupCount, so each entry adds 1 only when it is not deleted.
    for (int i = 0; i < Doc()->GroupTable().GroupCount(); ++i) count += !Doc()->GroupTable()[i].IsDeleted();
    return count;
  }

  // Adds the points as they are, without closing them: a closed boundary has to repeat its first
  // point at the end.
  CQuarnCurveObject* AddPolyline(const std::vector<LX_3dPoint>& points) {
    LX_SimpleArray<LX_3dPoint> vertices;
    for (const LX_3dPoint& p : points) vertices.Append(p);
    return Doc()->AddCurveObject(LX_PolylineCurve(vertices));
  }

  std::wstring m_Library;
};

TEST_F(PlantPlacementTest, GroupNamesTakeTheFirstFreeNumber) {
  struct Case {
    std::vector<const wchar_t*> existing;
    bool deleteFirst;
    const wchar_t* expected;
  };
  // The lowest free number wins, not the one after the highest: with 00 and 02 taken the answer is
  // 01. In the last case "VantorPlant" has no digits and so takes no number.
  const Case cases[] = {
      {{}, false, L"VantorPlant00"},
      {{L"VantorPlant00"}, false, L"VantorPlant01"},
      {{L"VantorPlant00", L"VantorPlant02"}, false, L"VantorPlant01"},
      // The table's search ignores case.
      {{L"vantorplant00"}, false, L"VantorPlant01"},
      // A deleted group frees its name.
      {{L"VantorPlant00"}, true, L"VantorPlant00"},
      {{L"Trees", L"VantorPlant"}, false, L"VantorPlant00"},
  };
  for (const Case& c : cases) {
    // Each case starts with a table of its own, so the first group added has index 0, which the
    // DeleteGroup(0) below relies on.
    Host().NewDocument();
    CQuarnGroupTable& groups = Doc()->GroupTable();
    for (const wchar_t* name : c.existing) {
      LX_Group group;
      group.SetGroupName(name);
      ASSERT_GE(groups.AddGroup(group), 0);
    }
    if (c.deleteFirst) ASSERT_TRUE(groups.DeleteGroup(0));
    LX_wString name;
    MakePlantGroupName(groups, name);
    // The first case has no existing names, so the message must not read existing[0] there.
    EXPECT_STREQ(name.Array(), c.expected) << (c.existing.empty() ? L"" : c.existing[0]);
  }
}

TEST_F(PlantPlacementTest, TwoTreesAtTypedPointsAreGroupedWireframesCarryingTheirPlants) {
  ASSERT_TRUE(Place(L"Trees\\Birch", L"3,4,0"));
  ASSERT_TRUE(Place(L"Trees\\Birch", L"-5,2,1"));

  const std::vector<CQuarnObject*> plants = PlantObjects();
  ASSERT_EQ(plants.size(), 2u);
  const LX_3dPoint expected[2] = {LX_3dPoint(3, 4, 0), LX_3dPoint(-5, 2, 1)};
  const wchar_t* groupNames[2] = {L"VantorPlant00", L"VantorPlant01"};
  // PlantObjects keeps the order of placement, so k picks the matching point and group name.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const CVantorPlantUserData* record = GetPlantUserData(plants[k]);
    EXPECT_FALSE(record->UserSuppliedDisplay);
    const LX_3dPoint at = Location(*record);
    EXPECT_NEAR(at.DistanceTo(expected[k]), 0.0, 1e-9);
    // The diameter 15 % of the way from 2 to 4.
    EXPECT_NEAR(record->Plant.Diameter(), 2.3, 1e-9);

    const int group = Doc()->GroupTable().FindGroup(groupNames[k], true);
    ASSERT_GE(group, 0);
    LX_SimpleArray<const CQuarnObject*> members;
    ASSERT_GT(Doc()->GroupTable().GroupMembers(group, members), 0);
    // The record sits on the group's first member, which is why the last loop of this test starts
    // at 1.
    EXPECT_EQ(members[0], plants[k]);
    // Every member is a wireframe curve marked as a plant segment, drawn
    // around the point it was typed at.
    for (const CQuarnObject* member : members) {
      EXPECT_EQ(member->ObjectType(), LX::curve_object);
      EXPECT_NE(GetPlantTempUserData(member), nullptr);
      const LX_BoundingBox box = member->Geometry()->BoundingBox();
      // The box only has to reach within 4 of the typed point, not lie inside that range. For the
      // tree at 3,4 it must begin at x = 7 or less and end at x = -1 or more. 4 is the library's
      // largest diameter, so a curve of this tree at the wrong place is what would miss it.
      EXPECT_LE(box.m_min.x, expected[k].x + 4.0);
      EXPECT_GE(box.m_max.x, expected[k].x - 4.0);
      EXPECT_LE(box.m_min.y, expected[k].y + 4.0);
      EXPECT_GE(box.m_max.y, expected[k].y - 4.0);
    }
    // Only the first carries the plant.
    for (int i = 1; i < members.Count(); ++i) EXPECT_EQ(GetPlantUserData(members[i]), nullptr);
  }
}

TEST_F(PlantPlacementTest, AGroundCoverRectangleGetsItsTileSizesInMetres) {
  // Millimetres make the conversion visible: in a document in metres the tile sizes would be the
  // same numbers as the typed lengths.
  ASSERT_TRUE(Host().RunScript(L"_Units Millimeters", 0));
  // Three-point rectangle from the first corner: the length along x, then
  // the width.
  ASSERT_TRUE(Place(L"Ground Cover\\Clover", L"1,2,0 11,2,0 11,7,0"));

  const std::vector<CQuarnObject*> plants = PlantObjects();
  ASSERT_EQ(plants.size(), 1u);
  const CVantorPlantUserData* record = GetPlantUserData(plants[0]);
  // The typed corners lie 10 apart in x and 5 in y, which as millimetres are 0.01 m and 0.005 m.
  // The location below is not converted and stays at the typed 1,2,0.
  EXPECT_NEAR(record->Plant.GroundcoverTileSizeX(), 0.01, 1e-12);
  EXPECT_NEAR(record->Plant.GroundcoverTileSizeY(), 0.005, 1e-12);
  EXPECT_NEAR(Location(*record).DistanceTo(LX_3dPoint(1, 2, 0)), 0.0, 1e-9);
  double x[3] = {}, y[3] = {};
  // The x axis follows the first side, from 1,2 to 11,2, and the y axis the second, from 11,2 to
  // 11,7.
  record->Plant.Axes(x, y);
  EXPECT_NEAR(x[0], 1.0, 1e-12);
  EXPECT_NEAR(y[1], 1.0, 1e-12);
  EXPECT_FALSE(record->UserSuppliedDisplay);
  EXPECT_GE(Doc()->GroupTable().FindGroup(L"VantorPlant00", true), 0);
}

TEST_F(PlantPlacementTest, BoundaryPolygonsWithFewerThanThreeCornersOrNoAreaAreRefused) {
  struct Case {
    const char* what;
    std::vector<LX_3dPoint> points;
    int result;
    int triangles;
  };
  // 8 is the answer for an accepted polygon and 1 for a refused one. A last point that repeats the
  // first does not count, which leaves the second case only two corners. A simple polygon of n
  // corners splits into n - 2 triangles: 1 for the triangle, 2 for the square and 6 for the eight
  // corners of the U.
  const Case cases[] = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, 1, 0},
      {"three points, the last repeating the first", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 1, 0},
      {"a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 1, 0},
      {"a triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 8, 1},
      {"a square closed by its first corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, 8, 2},
      {"a U", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The getter is used without prompting, so the plant and library are filled in by hand.
    CVantorGetPlantPoint getter;
    getter.m_Name = L"Ground Cover\\Clover";
    getter.m_Library = m_Library.c_str();
    LX_SimpleArray<LX_3dPoint> points;
    for (const LX_3dPoint& p : c.points) points.Append(p);
    EXPECT_EQ(getter.SetGroundCoverFromPolygon(points), c.result);
    // A refused polygon's mesh is not looked at, so the triangle count in those rows is only a
    // filler.
    if (c.result != 8) continue;
    // The closing point adds no vertex: the square is given as five points and leaves 4 corners.
    const int corners = static_cast<int>(c.points.size()) - (c.points.back() == c.points.front() ? 1 : 0);
    EXPECT_EQ(getter.m_BoundaryMesh.VertexCount(), corners);
    EXPECT_EQ(getter.m_BoundaryMesh.TriangleCount(), c.triangles);
    EXPECT_TRUE(getter.m_BoundaryMesh.HasVertexNormals());
    EXPECT_EQ(getter.Point(), c.points.front());
  }
}

TEST_F(PlantPlacementTest, AClosedPolylineBoundaryBecomesTheUsersBoundaryMesh) {
  CQuarnCurveObject* boundary = AddPolyline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}});
  ASSERT_NE(boundary, nullptr);
  // The script picks the boundary by typing its id at the prompt.
  const std::wstring id = LX_UuidToString(boundary->ModelObjectId()).Array();
  ASSERT_TRUE(Place(L"Ground Cover\\Clover", L"UsePolylineBoundary " + id));

  const std::vector<CQuarnObject*> plants = PlantObjects();
  ASSERT_EQ(plants.size(), 1u);
  // Unlike the typed rectangle, a polyline boundary is shown by a mesh object. It therefore has no
  // segment mark and counts as the user's own display.
  EXPECT_EQ(plants[0]->ObjectType(), LX::mesh_object);
  EXPECT_EQ(GetPlantTempUserData(plants[0]), nullptr);
  EXPECT_TRUE(GetPlantUserData(plants[0])->UserSuppliedDisplay);
  const auto* mesh = dynamic_cast<const LX_Mesh*>(plants[0]->Geometry());
  ASSERT_NE(mesh, nullptr);
  // Five points with the last repeating the first give 4 vertices, and those give 4 - 2 = 2
  // triangles.
  EXPECT_EQ(mesh->VertexCount(), 4);
  EXPECT_EQ(mesh->TriangleCount(), 2);
  // The boundary stays as the user drew it.
  EXPECT_EQ(Objects().size(), 2u);
  EXPECT_EQ(LiveGroups(), 1);
}

TEST_F(PlantPlacementTest, OpenBentOrCrossingBoundariesAreRefusedWithTheirMessageAndLeaveNothing) {
  struct Case {
    const char* what;
    std::vector<LX_3dPoint> points;
    const wchar_t* message;
  };
  // The bow's sides 2,2 to 6,6 and 6,2 to 2,6 cross at 4,4. The standing bow lies in the plane x =
  // 0 and would collapse to a line if seen from above, so the crossing must be looked for in the
  // polygon's own plane. In the fifth case the corner 2,0,0 lies on the first side. The lines out
  // and back overlap themselves but must be reported as having no area.
  const Case cases[] = {
      {"open", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, L"Polyline is not closed\n"},
      {"not planar", {{0, 0, 0}, {4, 0, 0}, {4, 3, 2}, {0, 3, 0}, {0, 0, 0}}, L"Polyline is not planar\n"},
      {"a bow", {{2, 2, 0}, {6, 6, 0}, {6, 2, 0}, {2, 6, 0}, {2, 2, 0}}, L"Polyline crosses itself\n"},
      {"a standing bow", {{0, 0, 0}, {0, 4, 4}, {0, 4, 0}, {0, 0, 4}, {0, 0, 0}}, L"Polyline crosses itself\n"},
      {"a corner on another side",
       {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}},
       L"Polyline crosses itself\n"},
      {"a line out and back", {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {0, 0, 0}}, L"Polyline encloses no area\n"},
      {"a standing line out and back", {{1, 1, 0}, {1, 1, 3}, {1, 1, 1}, {1, 1, 0}}, L"Polyline encloses no area\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case, so that the single object counted below can only be that
    // case's boundary.
    Host().NewDocument();
    CQuarnCurveObject* boundary = AddPolyline(c.points);
    ASSERT_NE(boundary, nullptr);
    const std::wstring id = LX_UuidToString(boundary->ModelObjectId()).Array();
    EXPECT_FALSE(Place(L"Ground Cover\\Clover", L"UsePolylineBoundary " + id));
    EXPECT_TRUE(HistoryHas(c.message));
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_EQ(LiveGroups(), 0);
    EXPECT_EQ(GetPlantUserData(boundary), nullptr);
  }
}

TEST_F(PlantPlacementTest, TaggingAPlantAgainOnlyMovesItsPlantAndMarksItTheUsers) {
  // The box gets a name so that the scripts below can pick it as "Crate".
  ASSERT_TRUE(Host().RunScript(L"_Box Name=Crate -1,-1,0 1,1,2", 0));
  ASSERT_TRUE(Place(L"Trees\\Birch", L"Object Crate 2,0,0"));
  // The message is checked in two pieces because the library's path between them depends on the
  // temporary home.
  EXPECT_TRUE(HistoryHas(L"Object tagged as "));
  EXPECT_TRUE(HistoryHas(L"Test Plants\\Trees\\Birch\n"));
  std::vector<CQuarnObject*> plants = PlantObjects();
  ASSERT_EQ(plants.size(), 1u);
  CVantorPlantUserData* record = GetPlantUserData(plants[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->UserSuppliedDisplay);
  EXPECT_NEAR(Location(*record).DistanceTo(LX_3dPoint(2, 0, 0)), 0.0, 1e-9);

  // Both values are changed by hand to show which of them the second tagging writes: the flag has
  // to come back as true, while the diameter has to stay 3.75 and not become the 2.3 of a newly
  // placed tree.
  record->UserSuppliedDisplay = false;
  record->Plant.SetDiameter(3.75);
  ASSERT_TRUE(Place(L"Trees\\Birch", L"Object Crate 0,5,0"));
  plants = PlantObjects();
  ASSERT_EQ(plants.size(), 1u);
  // The same record must still be there, not a new one in its place; the checks through the old
  // pointer below depend on it.
  EXPECT_EQ(GetPlantUserData(plants[0]), record);
  EXPECT_TRUE(record->UserSuppliedDisplay);
  EXPECT_NEAR(Location(*record).DistanceTo(LX_3dPoint(0, 5, 0)), 0.0, 1e-9);
  EXPECT_NEAR(record->Plant.Diameter(), 3.75, 1e-12);
  // No display objects and no groups for a tagged object.
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(LiveGroups(), 0);
}

TEST_F(PlantPlacementTest, UnknownPlantsAndCancelsPlaceNothing) {
  // The first case names a plant the library does not hold. The last two cancel with "!": the tree
  // before its point is given, the ground cover after its first corner, when the rectangle still
  // needs more points.
  const std::wstring cases[] = {
      L"-_VantorPlant \"" + m_Library + L"\" \"Trees\\Palm\" 0,0,0",
      L"-_VantorPlant \"\" \"Trees\\Birch\" 0,0,0",
      L"-_VantorPlant \"" + m_Library + L"\" \"Trees\\Birch\" !",
      L"-_VantorPlant \"" + m_Library + L"\" \"Ground Cover\\Clover\" 0,0,0 !",
  };
  for (const std::wstring& script : cases) {
    SCOPED_TRACE(std::string(script.begin(), script.end()));
    EXPECT_FALSE(Host().RunScript(script.c_str(), 0));
    EXPECT_EQ(Objects().size(), 0u);
    EXPECT_EQ(LiveGroups(), 0);
  }
}

TEST_F(PlantPlacementTest, TheInteractiveFormAsksTheLibraryBrowserAndACancelPlacesNothing) {
  bool shown = false;
  // The answer is queued before the command runs, because the dialog opens and closes within
  // RunScript. The callback writes to the local flag by reference, which is still alive then.
  headless::ScriptedUser::QueueDialog(
      headless::DialogScript::ForTemplate(13058).Call([&](HWND) { shown = true; }).Click(IDCANCEL));
  EXPECT_FALSE(Host().RunScript(L"_VantorPlant", 0));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Objects().size(), 0u);
}

TEST_F(PlantPlacementTest, ASegmentTheHostRefusesTakesTheSegmentsBeforeItAway) {
  PlantDisplayGroup group;
  group.m_pDoc = Doc();
  // Six doubles are the start point followed by the end point. The second segment starts and ends
  // at 2,2,2, so it has no length and cannot become a curve.
  const double good[6] = {0, 0, 0, 1, 1, 1};
  const double degenerate[6] = {2, 2, 2, 2, 2, 2};
  EXPECT_EQ(AddPlantWireframeSegment(1, good, &group), 1);
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_NE(GetPlantTempUserData(Objects()[0]), nullptr);
  // The refusal is answered with 0 and noted in the group; taking away what was added before is a
  // separate step, DeleteObjects.
  EXPECT_EQ(AddPlantWireframeSegment(1, degenerate, &group), 0);
  EXPECT_TRUE(group.m_bRefused);
  group.DeleteObjects();
  EXPECT_EQ(Objects().size(), 0u);
}

TEST_F(PlantPlacementTest, EditingPicksTheWholePlantFromOneOfItsCurves) {
  ASSERT_TRUE(Place(L"Trees\\Birch", L"0,0,0"));
  const std::vector<CQuarnObject*> display = Objects();
  // With a single curve, picking it would say nothing about the others.
  ASSERT_GE(display.size(), 2u);
  // Clears what placing may have left selected, so the selection checked at the end comes from the
  // edit command.
  Doc()->UnselectAll();
  // The last curve carries no plant record, as only the first one does, so the command has to find
  // the rest of the plant from a curve without it.
  const std::wstring id = LX_UuidToString(display.back()->ModelObjectId()).Array();
  const std::wstring script = L"-_VantorEditPlant " + id + L" _Enter";
  Host().RunScript(script.c_str(), 0);
  for (const CQuarnObject* object : display) EXPECT_TRUE(object->IsSelected());
}

// The outline test answers as testing every pair of sides would, on
// outlines with every kind of meeting (corners on sides, sides along
// sides, corners visited twice, straight runs, spikes): random corners on
// a small grid, in a plane of their own.
namespace quadratic {

// The side of the line a to b on which c lies: 1 left, -1 right, 0 on it. For a = 0,0, b = 2,0 and
// c = 1,1 the cross product is 2 * 1 - 0 * 1 = 2, so 1. Comparing with 0 needs no tolerance
// because the corners are small whole numbers.
int Side(const LX_2dPoint& a, const LX_2dPoint& b, const LX_2dPoint& c) {
  const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}
// Tests only the box around a and b, so it means "on the side" only once Side has answered 0. For
// 0,0 to 2,2 it also accepts 2,0.
bool Within(const LX_2dPoint& a, const LX_2dPoint& b, const LX_2dPoint& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}
// Two sides cross properly when each has its ends strictly on opposite sides of the other.
// Otherwise they meet only if an end of one lies on the other, which also covers sides that
// overlap along a line.
bool Meet(const LX_2dPoint& a, const LX_2dPoint& b, const LX_2dPoint& c, const LX_2dPoint& d) {
  const int s1 = Side(a, b, c), s2 = Side(a, b, d), s3 = Side(c, d, a), s4 = Side(c, d, b);
  if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  return (s1 == 0 && Within(a, b, c)) || (s2 == 0 && Within(a, b, d)) || (s3 == 0 && Within(c, d, a)) ||
         (s4 == 0 && Within(c, d, b));
}
// Every pair of sides that are not neighbours.
bool CrossesItself(std::vector<LX_2dPoint> p) {
  // Repeated corners are dropped first, the closing one included, because a side without length
  // would meet its neighbours' neighbours.
  std::vector<LX_2dPoint> q;
  for (const LX_2dPoint& point : p)
    if (q.empty() || point.x != q.back().x || point.y != q.back().y) q.push_back(point);
  while (q.size() > 1 && q.back().x == q.front().x && q.back().y == q.front().y) q.pop_back();
  const size_t n = q.size();
  // With three sides each is a neighbour of the other two, so no pair is left to test.
  if (n < 4) return false;
  // Starting at i + 2 skips the next side, and the pair 0 and n - 1 is skipped because those two
  // share corner 0. With n = 4 the pairs 0-2 and 1-3 remain.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j)
      if (!(i == 0 && j == n - 1) && Meet(q[i], q[(i + 1) % n], q[j], q[(j + 1) % n])) return true;
  return false;
}

}  // namespace quadratic

TEST(PlantOutlineTest, TheSweepAnswersAsEveryPairOfSidesDoes) {
  // A plane turned out of the axes; its coordinates are exact multiples of
  // its unit axes, so corners keep their grid positions in it.
  LX_Plane plane(LX_3dPoint(5, -3, 2), LX_3dVector(0, 0, 1), LX_3dVector(0, 1, 0));
  // A fixed seed, so that the round named in a failure comes up again on the next run.
  std::mt19937 random(20240611);
  int crossing = 0, simple = 0;
  for (int round = 0; round < 10000; ++round) {
    // 3 to 10 corners on a grid of 2 to 5 points a side. With so few places to choose from,
    // corners often repeat or fall on other sides.
    const int corners = 3 + static_cast<int>(random() % 8);
    const int grid = 2 + static_cast<int>(random() % 4);
    std::vector<LX_2dPoint> flat;
    LX_SimpleArray<LX_3dPoint> points;
    for (int i = 0; i < corners; ++i) {
      const LX_2dPoint q(double(random() % grid), double(random() % grid));
      flat.push_back(q);
      // The same corner goes into both lists, flat for the pairwise test and lifted into the plane
      // for the tested one.
      points.Append(plane.origin + q.x * plane.xaxis + q.y * plane.yaxis);
    }
    const bool expected = quadratic::CrossesItself(flat);
    (expected ? crossing : simple) += 1;
    ASSERT_EQ(OutlineCrossesItself(points, plane), expected) << "round " << round;
  }
  // Both answers were met often.
  EXPECT_GT(crossing, 500);
  EXPECT_GT(simple, 500);
}

}  // namespace
