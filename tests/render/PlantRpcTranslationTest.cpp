// Plants and RPC content through the render job's hand-over: ground cover
// spread over a mesh's triangles, plants and RPC content inside blocks
// (moved by their instance, the records themselves untouched), block
// plants added once per render, and the line about content left out.
#include <QuarnSdk.h>
#include <ombrix/RpcFile.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../objects/RecordFixture.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"
#include "render/VantorSceneObjectTranslation.h"

using namespace records;

namespace {

// A job that translates the scene and starts no frame.
class TranslateOnly : public CVantorOxRender {
 public:
  using CVantorOxRender::CVantorOxRender;
  // The constructors are inherited, so a job is built just like the product's. Only the frame
  // factory is swapped for the SDK's plain frame, which lets RenderEx run its normal course
  // through the translation.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override { return new CQuarnSdkRenderFrame(doc); }
};

// Block content at a point p ends up at p + (x, y, z): Move(10, 0, 0) takes a plant at (1, 2, 0)
// to (11, 2, 0).
LX_Xform Move(double x, double y, double z) {
  LX_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

// Declared ahead because Named() in the fixture uses it before the definition below.
LX_Mesh Box();

// A test builds its model with Plant, Named, Tagged, Block and Place, translates it with Render,
// and then reads the ray-trace plug-in's engine document through OxDoc() and Plants(). That
// document outlives the job, so results can be read after Render has returned.
class PlantRpcTranslationTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
  }

  // Hands out a raw pointer that no test deletes; the callers pass it on to
  // AttachAttributeUserData. The diameter of 4 is the value the block tests scale, and the 2 by 2
  // tiles matter only for names that are ground cover.
  CVantorPlantUserData* Plant(const wchar_t* name, const LX_3dPoint& at) const {
    auto* record = new CVantorPlantUserData();
    Define(record->Plant, name);
    const double p[3] = {at.x, at.y, at.z};
    record->Plant.SetLocation(p);
    record->Plant.SetDiameter(4.0);
    record->Plant.SetGroundcoverTileSizeX(2.0);
    record->Plant.SetGroundcoverTileSizeY(2.0);
    return record;
  }
  // A box of that name carrying the record.
  CQuarnObject* Named(const wchar_t* name, LX_UserData* record) {
    CQuarnObjectAttributes attributes;
    // The name has to be in the attributes before the object is added. It is what the history line
    // prints in place of the object's id.
    attributes.m_name = name;
    CQuarnMeshObject* object = doc->AddMeshObject(Box(), &attributes);
    EXPECT_NE(object, nullptr);
    // An ASSERT needs a void function and this one returns a pointer, so failures are recorded
    // with EXPECT and the null case is guarded by hand.
    if (object != nullptr) EXPECT_TRUE(object->AttachAttributeUserData(record));
    return object;
  }
  // Leaves the object unnamed, so a message about it has to fall back on its id.
  CQuarnObject* Tagged(const LX_Mesh& mesh, LX_UserData* record) {
    CQuarnMeshObject* object = doc->AddMeshObject(mesh);
    EXPECT_NE(object, nullptr);
    if (object != nullptr) EXPECT_TRUE(object->AttachAttributeUserData(record));
    return object;
  }
  // Returns the definition's index, which the tests check to be at least 0. The objects passed in
  // are expected not to render by themselves any more: a block with one plant, placed once, has to
  // give one plant and not two.
  int Block(const wchar_t* name, const std::vector<const CQuarnObject*>& objects) {
    LX_InstanceDefinition idef;
    idef.SetName(name);
    LX_SimpleArray<const CQuarnObject*> list;
    for (const CQuarnObject* object : objects) list.Append(object);
    return doc->InstanceDefinitionTable().AddInstanceDefinition(idef, list);
  }
  CQuarnInstanceObject* Place(int block, const LX_Xform& xform) {
    return doc->InstanceDefinitionTable().CreateInstanceObject(block, xform);
  }
  // Translates the model with a job of the product.
  void Render() {
    // Some tests render several times with the same plug-in. Marking everything as changed first
    // asks for a translation of the whole model, not just of what differs from the previous
    // render.
    Raytrace()->EventWatcher().SetAllDirty();
    TranslateOnly job(doc, Raytrace());
    // The image size is tiny because no test here looks at pixels. The job is destroyed when
    // Render returns, so anything that must be seen on a live job cannot be tested through this
    // method.
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{8, 6},
                           L"Test render", 12006),
              CQuarnSdkRender::render_ok);
  }
  // RPC content of one red triangle 1 wide and 2 high, "Walker.rpc" in
  // the home folder.
  void WriteWalker() const {
    ox3::RpcContent content;
    content.name = L"Walker";
    content.width = 1;
    content.height = 2;
    // Flat x, y, z triples: (0, 0, 0), (1, 0, 0) and (1, 0, 2), which gives the width of 1 along x
    // and the height of 2 along z. The faces index these triples, and the single image pixel is
    // four bytes in the order red, green, blue, alpha.
    content.vertices = {0, 0, 0, 1, 0, 0, 1, 0, 2};
    content.faces = {0, 1, 2};
    content.imageWidth = content.imageHeight = 1;
    content.rgba = {255, 0, 0, 255};
    std::string bytes;
    // A failed ASSERT leaves only this method, which is why the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(ox3::WriteRpcFile(content, ox3::RpcImageCoding::raw, bytes));
    // Binary mode keeps newline bytes in the data from being expanded on Windows. The temporary
    // stream closes at the end of the statement, so the file is complete before a render opens it.
    std::ofstream(Home() + "/Walker.rpc", std::ios::binary) << bytes;
  }
  CVantorOxDoc& OxDoc() const { return *Raytrace()->OxDoc(); }
  const LX_SimpleArray<COx3Plant*>& Plants() const { return OxDoc().Plants(); }

  // The tests that loop over cases point this at a new document for each one. The helpers read it
  // when they are called, so objects have to be built after the switch.
  CQuarnDoc* doc = nullptr;
};

// Two triangles and a quad in the plane z = 0, plus a triangle standing
// up in the plane x = 5.
LX_Mesh GroundMesh() {
  LX_Mesh mesh;
  for (const auto& p : {LX_3dPoint(1, 1, 0), LX_3dPoint(1, 3, 0), LX_3dPoint(0, 1, 0), LX_3dPoint(4, 0, 0),
                        LX_3dPoint(4, 1, 0), LX_3dPoint(3, 1, 0), LX_3dPoint(3, 0, 0), LX_3dPoint(5, 0, 0),
                        LX_3dPoint(5, 3, 4), LX_3dPoint(5, 3, 0)})
    mesh.AppendVertex(p);
  // Corner order matters: the edge from the first to the second corner becomes the plant's x axis.
  // Here that is (1, 1) to (1, 3), so the axis is +y and the edge is 2 long.
  mesh.AppendTriangle(0, 1, 2);
  // The unit square from (3, 0) to (4, 1) is the one face that is not a triangle, and the ground
  // cover test expects no plant from it.
  mesh.AppendQuad(3, 4, 5, 6);
  mesh.AppendTriangle(7, 8, 9);
  mesh.ComputeVertexNormals();
  return mesh;
}

// Despite its name this is one flat unit square at z = 0. Its shape is of no interest; the tests
// only count whether it turns up among the engine document's meshes.
LX_Mesh Box() {
  LX_Mesh mesh;
  for (const auto& p : {LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0), LX_3dPoint(1, 1, 0), LX_3dPoint(0, 1, 0)})
    mesh.AppendVertex(p);
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

}  // namespace

TEST_F(PlantRpcTranslationTest, GroundCoverGrowsOnEveryTriangleOfItsMesh) {
  // The record's own location (0, 0, 0) is no corner of the mesh, so a plant standing there would
  // show that the record's place was used instead of the triangle's.
  Tagged(GroundMesh(), Plant(L"Clover", LX_3dPoint(0, 0, 0)));
  Render();
  EXPECT_EQ(OxDoc().Meshes().Count(), 0);   // the boundary itself is not rendered
  // An ASSERT, because the loop below indexes the plants up to 1.
  ASSERT_EQ(Plants().Count(), 2);           // the quad adds none
  // The triangle coordinates are in engine units, that is model units times this scale, while
  // Location() is compared in model units. With a scale of 0.001 an edge of 5 would be stored as
  // 0.005.
  const double S = OxDoc().Scale();

  // The first corner is the origin, x runs along the first edge and y lies in the triangle's plane
  // towards the third corner. (s1, t1) and (s2, t2) are the second and third corners in that
  // frame. For the standing triangle the edge (0, 3, 4) divided by 5 gives x = (0, 0.6, 0.8); the
  // third corner's offset (0, 3, 0) gives 3 * 0.6 = 1.8 along x and leaves (0, 1.92, -1.44), of
  // length 2.4, so y = (0, 0.8, -0.6).
  struct Want {
    LX_3dPoint location;
    LX_3dVector x, y;
    double s1, t1, s2, t2;
  };
  // The first: from (1, 1) along +y to (1, 3); (0, 1) lies 1 to the left.
  // The second, standing up: from (5, 0, 0) to (5, 3, 4), 5 along its
  // first edge; (5, 3, 0) is 1.8 along it and 2.4 across.
  const Want wants[] = {
      {LX_3dPoint(1, 1, 0), LX_3dVector(0, 1, 0), LX_3dVector(-1, 0, 0), 2, 0, 0, 1},
      {LX_3dPoint(5, 0, 0), LX_3dVector(0, 0.6, 0.8), LX_3dVector(0, 0.8, -0.6), 5, 0, 1.8, 2.4},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Index i pairs plant and expectation, so the plants have to come in the order of the mesh's
    // faces.
    const COx3Plant& plant = *Plants()[i];
    const Want& want = wants[i];
    ExpectNear(Location(plant), want.location, 1e-6);
    double x[3] = {}, y[3] = {};
    plant.Axes(x, y);
    ExpectNear(LX_3dPoint(x[0], x[1], x[2]), LX_3dPoint(want.x), 1e-6);
    ExpectNear(LX_3dPoint(y[0], y[1], y[2]), LX_3dPoint(want.y), 1e-6);
    // Plants spread over triangles carry tile type 3; the tests below expect 0 for plants that
    // stand by themselves.
    EXPECT_EQ(plant.GroundcoverTileType(), 3);
    EXPECT_NEAR(plant.GroundcoverTriangleCoord(0, 0), want.s1 * S, 1e-9);
    EXPECT_NEAR(plant.GroundcoverTriangleCoord(0, 1), want.t1 * S, 1e-9);
    EXPECT_NEAR(plant.GroundcoverTriangleCoord(1, 0), want.s2 * S, 1e-9);
    EXPECT_NEAR(plant.GroundcoverTriangleCoord(1, 1), want.t2 * S, 1e-9);
    EXPECT_EQ(Name(plant), L"Clover");
  }
  // The quad that was passed over does not count as content left out.
  EXPECT_FALSE(HistoryHas(L"not rendered"));
}

TEST_F(PlantRpcTranslationTest, WithoutTrianglesAPlantIsOnePlant) {
  // A display curve comes with an empty mesh; a tree on triangles is one
  // tree all the same.
  struct Case {
    const wchar_t* name;
    bool empty;
  };
  // Clover on triangles is the one combination missing here, since the test above covers it. Both
  // reasons for a single plant are tried: no triangles to grow on, and a plant that is no ground
  // cover.
  for (const Case& c : {Case{L"Clover", true}, Case{L"Oak", true}, Case{L"Oak", false}}) {
    SCOPED_TRACE(c.empty);
    // (7, 8, 9) lies off the mesh, so a plant put on a triangle's corner could not pass for one at
    // the record's location.
    CQuarnObject* object = Tagged(GroundMesh(), Plant(c.name, LX_3dPoint(7, 8, 9)));
    ASSERT_NE(object, nullptr);
    // The engine document keeps its plants from one job to the next. Without this the count of 1
    // below would include the previous case's plant.
    OxDoc().DeletePlants();
    // AddObjectMeshes is called directly and RenderEx never runs, so no frame is asked for and the
    // product's own class will do.
    CVantorOxRender job(doc, Raytrace());
    const LX_Mesh none;
    // The mesh handed over decides, not the one on the object: the object carries the ground mesh
    // in every case, even when an empty mesh is passed.
    EXPECT_TRUE(job.AddObjectMeshes(CQuarnObjRef(object), object->ObjectMaterial(), c.empty ? none : GroundMesh()));
    ASSERT_EQ(Plants().Count(), 1);
    ExpectNear(Location(*Plants()[0]), LX_3dPoint(7, 8, 9), 1e-6);
    EXPECT_EQ(Plants()[0]->GroundcoverTileType(), 0);
    doc->DeleteObject(CQuarnObjRef(object));
  }
}

TEST_F(PlantRpcTranslationTest, APlantShownAsACurveIsRendered) {
  // A placed plant's display is its wireframe's first curve, which has no
  // render mesh: the plant itself is rendered, ground cover on its own
  // rectangle of tiles.
  LX_SimpleArray<LX_3dPoint> points;
  for (const auto& p : {LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0), LX_3dPoint(1, 1, 0)}) points.Append(p);
  // Both curves get the same location, so the checks after the render hold in whatever order the
  // two plants were added.
  for (const wchar_t* name : {L"Oak", L"Clover"}) {
    CQuarnCurveObject* curve = doc->AddCurveObject(LX_PolylineCurve(points));
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->AttachAttributeUserData(Plant(name, LX_3dPoint(3, 4, 0))));
  }
  Render();
  ASSERT_EQ(Plants().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    ExpectNear(Location(*Plants()[i]), LX_3dPoint(3, 4, 0), 1e-6);
    EXPECT_EQ(Plants()[i]->GroundcoverTileType(), 0);
  }
  EXPECT_FALSE(HistoryHas(L"not rendered"));
  // A curve has no render mesh by nature, and with a plant on it that must not be told as an
  // error.
  EXPECT_FALSE(HistoryHas(L"mesh error"));
}

TEST_F(PlantRpcTranslationTest, PlantsInBlocksStandWhereTheirInstanceMovesThem) {
  CQuarnObject* tree = Tagged(Box(), Plant(L"Oak", LX_3dPoint(1, 2, 0)));
  const int block = Block(L"Tree", {tree});
  ASSERT_GE(block, 0);
  struct Case {
    const char* name;
    LX_Xform xform;
    LX_3dPoint location;
    double diameter;
  };
  // Scaling about the origin moves the plant as well as enlarging it: (1, 2, 0) becomes (2, 4, 0)
  // and the diameter 4 becomes 8.
  LX_Xform doubled;
  doubled.Scale(2, 2, 2);
  const Case cases[] = {
      {"in place", LX_Xform::IdentityTransformation, LX_3dPoint(1, 2, 0), 4.0},
      {"moved", Move(10, 0, 0), LX_3dPoint(11, 2, 0), 4.0},
      {"scaled by 2", doubled, LX_3dPoint(2, 4, 0), 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has one instance at a time, deleted again at the end of the loop body, so exactly
    // one plant is expected per render.
    CQuarnInstanceObject* placed = Place(block, c.xform);
    ASSERT_NE(placed, nullptr);
    Render();
    ASSERT_EQ(Plants().Count(), 1);
    ExpectNear(Location(*Plants()[0]), c.location, 1e-6);
    EXPECT_DOUBLE_EQ(Plants()[0]->Diameter(), c.diameter);
    // The box that carries the record only stands in for the plant in the host and must not be
    // rendered beside it.
    EXPECT_EQ(OxDoc().Meshes().Count(), 0);
    doc->DeleteObject(CQuarnObjRef(placed));
  }
  // The block's own record never moved.
  const CQuarnObject* inBlock = doc->InstanceDefinitionTable()[block].Object(0);
  // Read after three renders, one of them scaled. Had the translation moved the record instead of
  // a copy, the location and diameter would have changed and each further render would move the
  // plant again.
  CVantorPlantUserData* record = GetPlantUserData(inBlock);
  ASSERT_NE(record, nullptr);
  ExpectNear(Location(record->Plant), LX_3dPoint(1, 2, 0), 1e-6);
  EXPECT_EQ(record->Plant.Diameter(), 4.0);
}

TEST_F(PlantRpcTranslationTest, APlantOnABlockInstanceIsAddedOncePerRender) {
  // Two meshes in the block, so a translation that added the plant once per mesh would give two
  // plants.
  const int block = Block(L"Planter", {doc->AddMeshObject(Box()), doc->AddMeshObject(Box())});
  ASSERT_GE(block, 0);
  CQuarnInstanceObject* first = Place(block, Move(3, 0, 0));
  CQuarnInstanceObject* second = Place(block, Move(6, 0, 0));
  ASSERT_TRUE(first != nullptr && second != nullptr);
  // The pointer is kept because the test later looks at the flag on this very record and compares
  // it with the job's list of marked plants.
  CVantorPlantUserData* tree = Plant(L"Oak", LX_3dPoint(3, 0, 0));
  ASSERT_TRUE(first->AttachAttributeUserData(tree));
  // The second pass is the point of the loop: a mark left over from the first render would keep
  // the plant out.
  for (int render = 0; render < 2; ++render) {
    SCOPED_TRACE(render);
    Raytrace()->EventWatcher().SetAllDirty();
    {
      // Written out instead of calling Render(), since the mark and MarkedPlants() have to be seen
      // while the job is alive. The inner braces end the job before the mark is checked again.
      TranslateOnly job(doc, Raytrace());
      ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{8, 6},
                             L"Test render", 12006),
                CQuarnSdkRender::render_ok);
      EXPECT_TRUE(tree->AddedToRender);
      ASSERT_EQ(job.MarkedPlants().Count(), 1);
      EXPECT_EQ(job.MarkedPlants()[0], tree);
    }
    EXPECT_FALSE(tree->AddedToRender);   // the next render adds it again
    EXPECT_EQ(Plants().Count(), 1);
    // The planter's meshes stay out; the second instance's render.
    EXPECT_EQ(OxDoc().Meshes().Count(), 2);
  }
}

TEST_F(PlantRpcTranslationTest, RpcContentInNestedBlocksStandsWhereTheInstancesPutIt) {
  ASSERT_NO_FATAL_FAILURE(WriteWalker());

  auto* record = new CVantorRpcUserData();
  // The record holds a Windows path, while WriteWalker wrote the file through the native one.
  record->m_FileName = win32::ToWindowsPath(Home() + "/Walker.rpc").c_str();
  record->m_Location = LX_3dPoint(1, 0, 0);
  CQuarnObject* walker = Tagged(Box(), record);
  const int inner = Block(L"Inner", {walker});
  CQuarnInstanceObject* innerReference = Place(inner, Move(0, 5, 0));
  const int outer = Block(L"Outer", {innerReference});
  // The moves add up from the inside out: (1, 0, 0) in the inner block, plus (0, 5, 0), plus (10,
  // 0, 0), gives the (11, 5, 0) expected below.
  CQuarnInstanceObject* top = Place(outer, Move(10, 0, 0));
  ASSERT_NE(top, nullptr);
  // The outer block holds nothing but a reference, so the answer is found only by looking into the
  // nested block.
  EXPECT_TRUE(BlockHoldsPlantOrRpc(top));

  Render();
  ASSERT_EQ(OxDoc().Rpcs().size(), 1u);
  double at[3] = {};
  OxDoc().Rpcs()[0]->Location(at);
  ExpectNear(LX_3dPoint(at[0], at[1], at[2]), LX_3dPoint(11, 5, 0), 1e-6);
  EXPECT_EQ(OxDoc().Meshes().Count(), 0);   // the preview is not rendered
  EXPECT_FALSE(HistoryHas(L"not rendered"));
  // The definition's object is fetched anew, as the definition has its own copy, and its record
  // must still have the location it was given.
  const CQuarnObject* inBlock = doc->InstanceDefinitionTable()[inner].Object(0);
  ExpectNear(GetRpcUserData(inBlock)->m_Location, LX_3dPoint(1, 0, 0), 1e-6);
}

// Plants and RPC content on block references themselves, at the top of
// the model or nested in another block: each placement stands where the
// references above it put it, whatever the block holds, and the block's
// own meshes stay out.
TEST_F(PlantRpcTranslationTest, ContentOnBlockReferencesStandsWhereTheReferencesPutIt) {
  ASSERT_NO_FATAL_FAILURE(WriteWalker());
  // Makes a new record on each call, as each one is attached to an object of its own. They all
  // name the one file written above.
  const auto walker = [this](const LX_3dPoint& at) {
    auto* record = new CVantorRpcUserData();
    record->m_FileName = win32::ToWindowsPath(Home() + "/Walker.rpc").c_str();
    record->m_Location = at;
    return record;
  };
  // The build functions run later, inside the loop, once doc is the case's own new document. The
  // expected points must be listed by x and then y, because the results are sorted that way before
  // the comparison.
  struct Case {
    const char* what;
    std::function<void()> build;
    std::vector<LX_3dPoint> plants, rpcs;
  };
  const Case cases[] = {
      {"a plant on a reference whose block holds only a plant",
       [&] {
         const int potted = Block(L"Potted", {Tagged(Box(), Plant(L"Oak", LX_3dPoint(1, 0, 0)))});
         CQuarnInstanceObject* pot = Place(potted, Move(10, 0, 0));
         ASSERT_NE(pot, nullptr);
         // A record on a reference is already placed in the space the reference stands in, so the
         // reference's own move is not applied to it: (10, 5, 0) stays and does not become (20, 5,
         // 0). The plant inside the block does move, from (1, 0, 0) to (11, 0, 0).
         ASSERT_TRUE(pot->AttachAttributeUserData(Plant(L"Oak", LX_3dPoint(10, 5, 0))));
       },
       {LX_3dPoint(10, 5, 0), LX_3dPoint(11, 0, 0)},
       {}},
      {"a plant on a nested reference, its block placed twice",
       [&] {
         CQuarnInstanceObject* stake = Place(Block(L"Stake", {doc->AddMeshObject(Box())}), Move(0, 5, 0));
         ASSERT_NE(stake, nullptr);
         // The record is in the coordinates of the block around the stake, so only the moves of
         // Row apply: (0, 5, 0) gives (10, 5, 0) and (20, 5, 0). Applying the stake's own move as
         // well would give y = 10.
         ASSERT_TRUE(stake->AttachAttributeUserData(Plant(L"Oak", LX_3dPoint(0, 5, 0))));
         const int row = Block(L"Row", {stake});
         ASSERT_NE(Place(row, Move(10, 0, 0)), nullptr);
         ASSERT_NE(Place(row, Move(20, 0, 0)), nullptr);
       },
       {LX_3dPoint(10, 5, 0), LX_3dPoint(20, 5, 0)},
       {}},
      {"RPC content on a reference",
       [&] {
         CQuarnInstanceObject* crate = Place(Block(L"Crate", {doc->AddMeshObject(Box())}), Move(10, 0, 0));
         ASSERT_NE(crate, nullptr);
         // As with the plant, the crate's own move must not be added a second time, so the content
         // stays at x = 10.
         ASSERT_TRUE(crate->AttachAttributeUserData(walker(LX_3dPoint(10, 0, 0))));
       },
       {},
       {LX_3dPoint(10, 0, 0)}},
      {"RPC content on a nested reference, its block placed twice",
       [&] {
         CQuarnInstanceObject* crate = Place(Block(L"Crate", {doc->AddMeshObject(Box())}), Move(0, 5, 0));
         ASSERT_NE(crate, nullptr);
         // Same rule as for the nested plant: y stays 5, and each placement of Yard adds its own
         // x.
         ASSERT_TRUE(crate->AttachAttributeUserData(walker(LX_3dPoint(0, 5, 0))));
         const int yard = Block(L"Yard", {crate});
         ASSERT_NE(Place(yard, Move(10, 0, 0)), nullptr);
         ASSERT_NE(Place(yard, Move(20, 0, 0)), nullptr);
       },
       {},
       {LX_3dPoint(10, 5, 0), LX_3dPoint(20, 5, 0)}},
  };
  // The order in which content is added is not under test. Comparing x exactly is enough, as the
  // expected points within a case differ by at least 1 in x; z is left out of the order.
  const auto sorted = [](std::vector<LX_3dPoint> points) {
    std::sort(points.begin(), points.end(), [](const LX_3dPoint& a, const LX_3dPoint& b) {
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return points;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document also lets the cases use the same block name, as "Crate" is used twice.
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    // A failed ASSERT in a build function leaves only that function; the loop then goes on to
    // render whatever was built.
    c.build();
    QuarnApp().ClearCommandHistory();
    Render();
    std::vector<LX_3dPoint> plants, rpcs;
    for (const COx3Plant* plant : Plants()) plants.push_back(Location(*plant));
    for (const COx3Rpc* rpc : OxDoc().Rpcs()) {
      double at[3] = {};
      rpc->Location(at);
      rpcs.emplace_back(at[0], at[1], at[2]);
    }
    plants = sorted(plants);
    rpcs = sorted(rpcs);
    // The sizes are asserted first because the loop that follows indexes the expected points by
    // the actual count.
    ASSERT_EQ(plants.size(), c.plants.size());
    for (size_t i = 0; i < plants.size(); ++i) ExpectNear(plants[i], c.plants[i], 1e-6);
    ASSERT_EQ(rpcs.size(), c.rpcs.size());
    for (size_t i = 0; i < rpcs.size(); ++i) ExpectNear(rpcs[i], c.rpcs[i], 1e-6);
    // Boxes are left out in every case, also the stake's and the crate's, which carry no record
    // themselves but sit in a block whose reference does.
    EXPECT_EQ(OxDoc().Meshes().Count(), 0);
    EXPECT_FALSE(HistoryHas(L"not rendered")) << History();
  }
}

// Content that cannot be added is told in one line: how many objects, the
// first three by name (or id) with the reason, and how many more.
TEST_F(PlantRpcTranslationTest, ContentThatCannotBeAddedIsToldOnceByNameAndReason) {
  // This file exists but holds no RPC data, whereas Gone.plib below is never written. The two give
  // different reasons: could not be read, and was not found.
  const std::wstring broken = win32::ToWindowsPath(Home() + "/Broken.rpc");
  {
    std::ofstream out(Home() + "/Broken.rpc", std::ios::binary);
    out << "not an RPC file";
  }
  const std::wstring gone = win32::ToWindowsPath(Home() + "/Gone.plib");
  const std::wstring& library = m_Library;
  // A bare file name without a folder; the message has to repeat it just as it is stored.
  const auto lost = [] {
    auto* rpc = new CVantorRpcUserData();
    rpc->m_FileName = L"NoSuchContent.rpc";
    return rpc;
  };
  const auto palm = [this] {
    CVantorPlantUserData* plant = Plant(L"Oak", LX_3dPoint(0, 0, 0));
    // Plant() has defined the record as an Oak from the library. Changing only the name leaves the
    // library in place, so the reason is the missing plant and not a missing library.
    plant->Plant.SetName(L"Palm");   // not in the library
    return plant;
  };
  // The expected line is compared whole, with its newline, so wording, singular or plural, order
  // and separators all count.
  struct Case {
    const char* what;
    std::function<void()> build;
    std::wstring line;
  };
  const Case cases[] = {
      {"one object", [&] { Named(L"Statue", lost()); },
       L"1 object with plant or RPC content was not rendered: \"Statue\" (the file \"NoSuchContent.rpc\" was not "
       L"found).\n"},
      {"two objects",
       [&] {
         Named(L"Statue", lost());
         Named(L"Palm tree", palm());
       },
       L"2 objects with plant or RPC content were not rendered: \"Statue\" (the file \"NoSuchContent.rpc\" was not "
       L"found); \"Palm tree\" (the library \"" + library + L"\" holds no plant \"Palm\").\n"},
      {"five objects",
       [&] {
         // The order of adding decides which objects are named: Dancer, Lost oak and Later get
         // their reasons, and Statue and the plant in the block make up the 2 more.
         auto* unreadable = new CVantorRpcUserData();
         unreadable->m_FileName = broken.c_str();
         Named(L"Dancer", unreadable);
         CVantorPlantUserData* moved = Plant(L"Oak", LX_3dPoint(0, 0, 0));
         moved->Plant.SetLibrary(gone.c_str());
         Named(L"Lost oak", moved);
         // A record of a later version, kept as it was stored.
         LX_Mesh opened;
         OpenList(ModelList(CVantorPlantUserData::ClassUuid(), Data().Int(2).Int(0).Int(3).Take()), opened);
         LX_UserData* kept = opened.GetUserData(CVantorPlantUserData::ClassUuid());
         // Makes sure that reading gave a plant record, although its content was not understood,
         // since only then does the case test what it is meant to.
         ASSERT_NE(dynamic_cast<CVantorPlantUserData*>(kept), nullptr);
         // Taken off the local mesh before it goes onto the object, so that the record hangs on
         // one owner only.
         ASSERT_TRUE(opened.DetachUserData(kept));
         Named(L"Later", kept);
         Named(L"Statue", lost());
         // Beyond the three named: counted.
         CQuarnObject* inside = Tagged(Box(), palm());
         ASSERT_NE(Place(Block(L"Grove", {inside}), Move(5, 0, 0)), nullptr);
       },
       L"5 objects with plant or RPC content were not rendered: \"Dancer\" (the file \"" + broken +
           L"\" could not be read); \"Lost oak\" (the library \"" + gone +
           L"\" was not found); \"Later\" (its plant record could not be read: it is damaged or of a newer "
           L"version, and kept as stored); and 2 more.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    c.build();
    Tagged(Box(), Plant(L"Oak", LX_3dPoint(0, 0, 0)));   // one that renders
    QuarnApp().ClearCommandHistory();
    Render();
    // The good plant was added last, so this also shows that the failures before it do not stop
    // the translation.
    EXPECT_EQ(Plants().Count(), 1);
    EXPECT_EQ(OxDoc().Meshes().Count(), 0);
    const std::wstring history = History();
    const size_t at = history.find(c.line);
    EXPECT_NE(at, std::wstring::npos) << History();
    // The search starts behind the expected line, because that line itself contains these words. A
    // second report anywhere after it would be found.
    EXPECT_EQ(history.find(L"not rendered", at + c.line.size()), std::wstring::npos) << History();
  }
  // The unnamed object in a block is named by its id in the reference.
  doc = Host().NewDocument();
  const int block = Block(L"Grove", {Tagged(Box(), palm())});
  CQuarnObjectAttributes attributes;
  attributes.m_name = L"Grove 1";
  CQuarnInstanceObject* grove = Place(block, Move(5, 0, 0));
  ASSERT_NE(grove, nullptr);
  // The definition holds its own copy of the object.
  const std::wstring id = LX_UuidToString(doc->InstanceDefinitionTable()[block].Object(0)->ModelObjectId()).Array();
  // Place() takes no attributes, so the instance gets its name afterwards. That name is what the
  // message puts after "in".
  ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(grove), attributes));
  QuarnApp().ClearCommandHistory();
  Render();
  EXPECT_TRUE(HistoryHas(L"1 object with plant or RPC content was not rendered: object " + id +
                         L" in \"Grove 1\" (the library \"" + library + L"\" holds no plant \"Palm\").\n"))
      << History();
}
