// Render properties of objects inside blocks, through a real hand-over: the
// render framework hands each block object over with its instance path,
// and the engine mesh gets the properties of the level that wins, moved
// into the world.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "VantorTest.h"
#include "core/VantorObjectProperties.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/QnOxMesh.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"
#include "render/VantorSceneObjectTranslation.h"
#include "settings/VantorObjectUserData.h"

namespace {

constexpr double kHalfTurn = 3.141592653589793;

LX_Mesh Square() {
  LX_Mesh mesh;
  for (const auto& p : {LX_3dPoint(0, 0, 0), LX_3dPoint(2, 0, 0), LX_3dPoint(2, 2, 0), LX_3dPoint(0, 2, 0)})
    mesh.AppendVertex(p);
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

// A job that translates the scene and starts no frame.
class TranslateOnly : public CVantorOxRender {
 public:
  using CVantorOxRender::CVantorOxRender;
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override { return new CQuarnSdkRenderFrame(doc); }
};

// A record: a transparency style to tell it by, and a planar mapping whose
// frame sits at the origin along x and y. Copies of objects take it along,
// as they do the records the object pages make.
CVantorObjectUserData* Record(int style) {
  auto* record = new CVantorObjectUserData();
  record->m_userdata_copycount = 1;
  record->m_nTransparencyStyle = style;
  record->m_nMappingKind = 1;
  record->m_MappingOrigin = LX_3dPoint(0, 0, 0);
  record->m_MappingXAxis = LX_3dVector(1, 0, 0);
  record->m_MappingYAxis = LX_3dVector(0, 1, 0);
  record->m_MappingZAxis = LX_3dVector(0, 0, 1);
  return record;
}

// Copies of objects take the record along, as they do the records the
// pages make.
LX_UserData* Copied(LX_UserData* record) {
  record->m_userdata_copycount = 1;
  return record;
}

LX_Xform Move(double x, double y, double z) {
  LX_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

LX_Xform QuarterTurn() {
  LX_Xform xform;
  xform.Rotation(kHalfTurn / 2, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  return xform;
}

class InstanceChainTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
  }

  CQuarnInstanceDefinitionTable& Blocks() { return doc->InstanceDefinitionTable(); }

  // The objects become a new block; its index.
  int Block(const wchar_t* name, const std::vector<const CQuarnObject*>& objects) {
    LX_InstanceDefinition idef;
    idef.SetName(name);
    LX_SimpleArray<const CQuarnObject*> list;
    for (const CQuarnObject* object : objects) list.Append(object);
    return Blocks().AddInstanceDefinition(idef, list);
  }
  CQuarnInstanceObject* Place(int block, const LX_Xform& xform, int style = -1) {
    CQuarnInstanceObject* reference = Blocks().CreateInstanceObject(block, xform);
    if (reference != nullptr && style >= 0) reference->AttachAttributeUserData(Record(style));
    return reference;
  }

  // Translates the model with a job of the product.
  void Render() {
    Raytrace()->EventWatcher().SetAllDirty();
    TranslateOnly job(doc, Raytrace());
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{8, 6},
                           L"Test render", 12006),
              CQuarnSdkRender::render_ok);
  }

  // Translates the model; the one engine mesh it made.
  const CQnOxMesh* Translate() {
    Raytrace()->EventWatcher().SetAllDirty();
    TranslateOnly job(doc, Raytrace());
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{8, 6},
                           L"Test render", 12006),
              CQuarnSdkRender::render_ok);
    const auto& meshes = Raytrace()->OxDoc()->Meshes();
    EXPECT_EQ(meshes.Count(), 1);
    return meshes.Count() == 1 ? meshes[0] : nullptr;
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

// Block "Inner" holds the square, block "Outer" a reference to Inner moved
// by 1 along x (R0), block "Top" a reference to Outer turned a quarter
// about z (R1); one reference to Top stands in the model, moved by 10
// along x (T). Each row puts records on some of these; the engine mesh
// shows whose record won by its transparency type and where its mapping
// frame ended up.
TEST_F(InstanceChainTest, TheLastLevelWithARecordWinsPlacedInTheWorld) {
  struct Case {
    const char* name;
    int own, r0, r1, top;   // transparency style of each level's record, -1 none
    int nesting;            // 0: the square's block placed directly; 2: both nested levels
    int style;              // expected; -1 no properties at all
    LX_3dPoint origin;      // expected mapping origin and x axis
    LX_3dVector xAxis;
  };
  const Case cases[] = {
      {"nothing anywhere", -1, -1, -1, -1, 0, -1, {}, {}},
      {"its own record inside an instance", 2, -1, -1, -1, 0, 2, {10, 0, 0}, {1, 0, 0}},
      {"the instance's comes after its own", 2, -1, -1, 1, 0, 1, {0, 0, 0}, {1, 0, 0}},
      {"only the instance's", -1, -1, -1, 1, 0, 1, {0, 0, 0}, {1, 0, 0}},
      {"its own, two levels down", 2, -1, -1, -1, 2, 2, {10, 1, 0}, {0, 1, 0}},
      // Neither the object nor its instance has one: the nested record
      // still counts.
      {"only the inner reference's, through X and its inverse", -1, 1, -1, -1, 2, 1, {10, 0, 0}, {0, 1, 0}},
      {"the inner reference's after the instance's", -1, 1, -1, 2, 2, 1, {10, 0, 0}, {0, 1, 0}},
      {"the outer reference's comes last", 2, 0, 1, 2, 2, 1, {10, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = Host().NewDocument();
    CQuarnObject* square = doc->AddMeshObject(Square());
    ASSERT_NE(square, nullptr);
    if (c.own >= 0) ASSERT_TRUE(square->AttachAttributeUserData(Record(c.own)));
    const int inner = Block(L"Inner", {square});
    ASSERT_GE(inner, 0);
    int placed = inner;
    if (c.nesting == 2) {
      const int outer = Block(L"Outer", {Place(inner, Move(1, 0, 0), c.r0)});
      ASSERT_GE(outer, 0);
      placed = Block(L"Top", {Place(outer, QuarterTurn(), c.r1)});
      ASSERT_GE(placed, 0);
    }
    ASSERT_NE(Place(placed, Move(10, 0, 0), c.top), nullptr);

    const CQnOxMesh* mesh = Translate();
    ASSERT_NE(mesh, nullptr);
    if (c.style < 0) {
      EXPECT_EQ(mesh->Mapping(), nullptr);
      EXPECT_EQ(mesh->AllowInternalReflections(), 1);
      continue;
    }
    EXPECT_EQ(mesh->TransparencyType(), c.style);
    ASSERT_NE(mesh->Mapping(), nullptr);
    double origin[3], x[3];
    mesh->Mapping()->Origin(origin);
    mesh->Mapping()->XAxis(x);
    EXPECT_NEAR(LX_3dPoint(origin[0], origin[1], origin[2]).DistanceTo(c.origin), 0, 1e-9);
    EXPECT_NEAR((LX_3dVector(x[0], x[1], x[2]) - c.xAxis).Length(), 0, 1e-9);
  }
}

// The chain itself, as the host gives it: the top-level instance, the
// transform into the world and the nested references innermost first.
TEST_F(InstanceChainTest, TheChainComesFromTheObjectReference) {
  CQuarnObject* square = doc->AddMeshObject(Square());
  const int inner = Block(L"Inner", {square});
  const int outer = Block(L"Outer", {Place(inner, Move(1, 0, 0))});
  const int top = Block(L"Top", {Place(outer, QuarterTurn())});
  CQuarnInstanceObject* instance = Place(top, Move(10, 0, 0));
  ASSERT_NE(instance, nullptr);
  const CQuarnObject* r1 = Blocks()[top].Object(0);
  const CQuarnObject* r0 = Blocks()[outer].Object(0);
  const CQuarnObject* object = Blocks()[inner].Object(0);
  ASSERT_TRUE(r0 && r1 && object);

  EXPECT_FALSE(GetInstanceChain(CQuarnObjRef(object)).InInstance());
  const CVantorInstanceChain chain = GetInstanceChain(CQuarnObjRef(
      object, {instance, static_cast<const CQuarnInstanceObject*>(r1), static_cast<const CQuarnInstanceObject*>(r0)}));
  EXPECT_EQ(chain.instance, instance);
  ASSERT_EQ(chain.references.size(), 2u);
  EXPECT_EQ(chain.references[0].object, r0);
  EXPECT_EQ(chain.references[1].object, r1);
  EXPECT_EQ((chain.xform * LX_3dPoint(0, 0, 0)).DistanceTo(LX_3dPoint(10, 1, 0)), 0);
}

// Plants and RPC objects inside blocks are found through the instance the
// host hands them over in: the job keeps their meshes out of the scene,
// and the render counts each of them once for each reference that places
// them (these records name no plant definition and no RPC file).
TEST_F(InstanceChainTest, PlantsAndRpcObjectsInsideBlocksAreFoundAndLeftOut) {
  struct Case {
    const char* name;
    bool plantOnSquare, rpcOnSquare, plantOnReference, nested;
    int leftOut;
  };
  const Case cases[] = {
      {"a plain block renders its square", false, false, false, false, 0},
      {"a plant record on the square", true, false, false, false, 2},
      {"an RPC record on the square", false, true, false, false, 2},
      {"a plant block: the record on the references", false, false, true, false, 2},
      {"an RPC record two blocks down", false, true, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = Host().NewDocument();
    CQuarnObject* square = doc->AddMeshObject(Square());
    ASSERT_NE(square, nullptr);
    if (c.plantOnSquare) {
      ASSERT_TRUE(square->AttachAttributeUserData(Copied(new CVantorPlantUserData())));
    }
    if (c.rpcOnSquare) {
      ASSERT_TRUE(square->AttachAttributeUserData(Copied(new CVantorRpcUserData())));
    }
    int block = Block(L"Inner", {square});
    ASSERT_GE(block, 0);
    if (c.nested) block = Block(L"Outer", {Place(block, Move(1, 0, 0))});
    std::vector<CQuarnInstanceObject*> references;
    for (const double x : {10.0, 20.0}) {
      CQuarnInstanceObject* reference = Place(block, Move(x, 0, 0));
      ASSERT_NE(reference, nullptr);
      if (c.plantOnReference) {
        ASSERT_TRUE(reference->AttachAttributeUserData(new CVantorPlantUserData()));
      }
      references.push_back(reference);
    }
    const bool holds = c.plantOnSquare || c.rpcOnSquare;
    EXPECT_EQ(BlockHoldsPlantOrRpc(references[0]), holds);

    // The square as the host hands it over: the instance and the transform
    // into the world.
    const CQuarnObject* inner = Blocks()[Blocks().FindInstanceDefinition(L"Inner")].Object(0);
    std::vector<const CQuarnInstanceObject*> path{references[1]};
    if (c.nested) path.push_back(static_cast<const CQuarnInstanceObject*>(Blocks()[block].Object(0)));
    const CQuarnObject* instance = nullptr;
    LX_Xform xform;
    ASSERT_TRUE(FindBlockInstance(CQuarnObjRef(inner, path), instance, xform));
    EXPECT_EQ(instance, references[1]);
    EXPECT_EQ((xform * LX_3dPoint(0, 0, 0)).DistanceTo(LX_3dPoint(c.nested ? 21 : 20, 0, 0)), 0);
    EXPECT_FALSE(FindBlockInstance(CQuarnObjRef(references[0]), instance, xform));
    EXPECT_EQ(instance, nullptr);
    EXPECT_TRUE(xform.IsIdentity());

    Render();
    CVantorOxDoc* oxDoc = Raytrace()->OxDoc();
    EXPECT_EQ(oxDoc->Meshes().Count(), c.leftOut == 0 ? 2 : 0);
    EXPECT_EQ(oxDoc->ObjectsLeftOut(), c.leftOut);
  }
}
