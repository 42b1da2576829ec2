// Render meshes of chosen objects: the host's own shapes, breps, imported
// meshes and blocks, in world coordinates with normals and texture
// coordinates; objects without meshes when all are asked for.
#include <win32/paths.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ObjImport.h"
#include "Primitives.h"
#include "QuarnTestSupport.h"

namespace {

LX_Xform Moved(double x, double y, double z) {
  LX_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

// A quarter turn about the world z axis: x goes to y.
LX_Xform QuarterTurn() {
  LX_Xform xform;
  xform.Rotation(LX_PI / 2.0, LX_3dVector::ZAxis, LX_3dPoint::Origin);
  return xform;
}

bool Near(const LX_3dPoint& a, const LX_3dPoint& b) { return a.DistanceTo(b) < 1.0e-5; }

class QuarnRenderMeshesTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    doc_ = App().NewDocument();
    ASSERT_NE(doc_, nullptr);
  }

  int Get(std::vector<const CQuarnObject*> objects, bool returnAll = false) {
    LX_SimpleArray<const CQuarnObject*> list;
    for (const CQuarnObject* object : objects) list.Append(object);
    return QuarnGetRenderMeshes(list, refs_, true, returnAll);
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = Home() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return {};
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
  }

  CQuarnDoc* doc_ = nullptr;
  LX_ClassArray<CQuarnMeshRef> refs_;
};

TEST_F(QuarnRenderMeshesTest, EachObjectGivesCopiesOfItsMeshesWithNormalsAndTextureCoordinates) {
  const CQuarnObject* box = doc_->AddMeshObject(quarnhost::MakeBoxMesh({1, 2, 3}, {2, 4, 6}));
  const CQuarnObject* sphere = doc_->AddMeshObject(quarnhost::MakeSphereMesh({10, 0, 0}, 2.0));
  const CQuarnObject* plane = doc_->AddMeshObject(quarnhost::MakePlaneMesh({-1, -1, 0}, {1, 1, 0}));
  // A capped cylinder: three faces, each its own mesh.
  LX_Cylinder cylinder(LX_Circle(LX_Plane(LX_3dPoint(0, 10, 0), LX_3dVector::ZAxis), 1.0), 2.0);
  auto* brep = new CQuarnBrepObject();
  brep->SetBrep(LX_BrepCylinder(cylinder, true, true));
  ASSERT_TRUE(doc_->AddObject(brep));
  // An imported mesh with texture coordinates, and a bare one a plug-in
  // made: neither normals nor texture coordinates.
  const std::string textured = WriteFile("textured.obj",
                                         "v 0 0 5\nv 1 0 5\nv 1 1 5\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                                         "f 1/1/1 2/2/1 3/3/1\n");
  ASSERT_EQ(quarnhost::ImportObj(*doc_, win32::ToWindowsPath(textured)), 1);
  const CQuarnObject* imported = doc_->ObjectAt(doc_->ObjectArrayCount() - 1);
  LX_Mesh bare;
  bare.AppendVertex({0, 0, 7});
  bare.AppendVertex({2, 0, 7});
  bare.AppendVertex({0, 2, 7});
  bare.AppendTriangle(0, 1, 2);
  const CQuarnObject* bareObject = doc_->AddMeshObject(bare);

  // What the array held stays; null objects are skipped.
  refs_.AppendNew();
  EXPECT_EQ(Get({box, nullptr, sphere, plane, brep, imported, bareObject}), 8);
  ASSERT_EQ(refs_.Count(), 9);
  EXPECT_EQ(refs_[0].Object(), nullptr);
  EXPECT_EQ(refs_[0].Mesh(), nullptr);

  const CQuarnObject* expected[] = {box, sphere, plane, brep, brep, brep, imported, bareObject};
  for (int i = 1; i < refs_.Count(); ++i) {
    const CQuarnMeshRef& ref = refs_[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(ref.Object(), expected[i - 1]);
    EXPECT_TRUE(ref.ObjRef().InstancePath().empty());
    EXPECT_EQ(&ref.Material(), &expected[i - 1]->ObjectMaterial());
    ASSERT_NE(ref.Mesh(), nullptr);
    EXPECT_GT(ref.Mesh()->FaceCount(), 0);
    EXPECT_TRUE(ref.Mesh()->HasVertexNormals());
    // Only the bare import came without texture coordinates.
    EXPECT_EQ(ref.Mesh()->HasTextureCoordinates(), expected[i - 1] != bareObject);
  }
  // Copies, where the objects are.
  const auto* boxMesh = static_cast<const CQuarnMeshObject*>(box)->Mesh();
  EXPECT_NE(refs_[1].Mesh(), boxMesh);
  EXPECT_EQ(refs_[1].Mesh()->VertexCount(), boxMesh->VertexCount());
  EXPECT_TRUE(Near(refs_[1].Mesh()->BoundingBox().Min(), {1, 2, 3}));
  EXPECT_TRUE(Near(refs_[1].Mesh()->BoundingBox().Max(), {2, 4, 6}));
  EXPECT_TRUE(Near(refs_[2].Mesh()->BoundingBox().Center(), {10, 0, 0}));
  LX_BoundingBox cylinderBox;
  for (int i = 4; i <= 6; ++i) cylinderBox.Union(refs_[i].Mesh()->BoundingBox());
  EXPECT_TRUE(Near(cylinderBox.Min(), {-1, 9, 0}));
  EXPECT_TRUE(Near(cylinderBox.Max(), {1, 11, 2}));
  // The bare mesh's normals are made from its face: straight up.
  const LX_3fVector n = refs_[8].Mesh()->m_N[0];
  EXPECT_NEAR(n.z, 1.0f, 1.0e-6f);
  EXPECT_FALSE(static_cast<const CQuarnMeshObject*>(bareObject)->Mesh()->HasVertexNormals());
}

TEST_F(QuarnRenderMeshesTest, ABlockGivesTheMeshesOfItsVisibleObjectsPlacedWithTheirInstancePath) {
  CQuarnInstanceDefinitionTable& blocks = doc_->InstanceDefinitionTable();
  CQuarnObjectAttributes hidden;
  hidden.SetMode(LX::hidden_object);
  LX_InstanceDefinition innerRecord, outerRecord;
  innerRecord.m_name = L"Inner";
  outerRecord.m_name = L"Outer";
  LX_SimpleArray<const CQuarnObject*> innerObjects, outerObjects;
  innerObjects.Append(doc_->AddMeshObject(quarnhost::MakeSphereMesh({0, 0, 0}, 1.0)));
  const int inner = blocks.AddInstanceDefinition(innerRecord, innerObjects);
  ASSERT_GE(inner, 0);
  // A unit box from (1, 0, 0): its +x face at x 2.
  outerObjects.Append(doc_->AddMeshObject(quarnhost::MakeBoxMesh({1, 0, 0}, {2, 1, 1})));
  outerObjects.Append(doc_->AddMeshObject(quarnhost::MakeBoxMesh({5, 5, 5}, {6, 6, 6}), &hidden));
  outerObjects.Append(doc_->AddCurveObject(LX_LineCurve({0, 0, 0}, {1, 0, 0})));
  outerObjects.Append(blocks.CreateInstanceObject(inner, Moved(0, 0, 10)));
  const int outer = blocks.AddInstanceDefinition(outerRecord, outerObjects);
  ASSERT_GE(outer, 0);
  const LX_Xform placing = Moved(100, 0, 0) * QuarterTurn();
  const CQuarnInstanceObject* placed = blocks.CreateInstanceObject(outer, placing);
  ASSERT_NE(placed, nullptr);
  const CQuarnInstanceDefinition* outerDef = blocks.InstanceDefinition(outer);
  const CQuarnInstanceDefinition* innerDef = blocks.InstanceDefinition(inner);
  ASSERT_NE(outerDef, nullptr);
  ASSERT_NE(innerDef, nullptr);
  const auto* nested = dynamic_cast<const CQuarnInstanceObject*>(outerDef->Object(3));
  ASSERT_NE(nested, nullptr);

  // The hidden box and the curve give nothing, even when every object is
  // asked for: the listed block gave meshes.
  for (const bool returnAll : {false, true}) {
    refs_.Empty();
    EXPECT_EQ(Get({placed}, returnAll), 2);
    ASSERT_EQ(refs_.Count(), 2);
    const CQuarnMeshRef& box = refs_[0];
    EXPECT_EQ(box.Object(), outerDef->Object(0));
    ASSERT_EQ(box.ObjRef().InstancePath().size(), 1u);
    EXPECT_EQ(box.ObjRef().InstancePath()[0], placed);
    ASSERT_NE(box.Mesh(), nullptr);
    // Turned a quarter and moved: x 1..2 becomes y 1..2, around x 100.
    EXPECT_TRUE(Near(box.Mesh()->BoundingBox().Min(), {99, 1, 0}));
    EXPECT_TRUE(Near(box.Mesh()->BoundingBox().Max(), {100, 2, 1}));
    EXPECT_TRUE(box.Mesh()->HasTextureCoordinates());
    ASSERT_TRUE(box.Mesh()->HasVertexNormals());
    // The normals turned with the box: the face that looked along +x now
    // looks along +y, and it lies at y 2.
    bool facesY = false;
    for (int v = 0; v < box.Mesh()->VertexCount(); ++v) {
      const LX_3fVector& normal = box.Mesh()->m_N[v];
      if (std::fabs(normal.y - 1.0f) < 1.0e-5f) facesY = std::fabs(box.Mesh()->m_V[v].y - 2.0f) < 1.0e-4f;
      EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z, 1.0f, 1.0e-5f);
    }
    EXPECT_TRUE(facesY);

    const CQuarnMeshRef& sphere = refs_[1];
    EXPECT_EQ(sphere.Object(), innerDef->Object(0));
    const std::vector<const CQuarnInstanceObject*> path{placed, nested};
    EXPECT_EQ(sphere.ObjRef().InstancePath(), path);
    ASSERT_NE(sphere.Mesh(), nullptr);
    EXPECT_TRUE(Near(sphere.Mesh()->BoundingBox().Center(), {100, 0, 10}));
    LX_Xform toWorld;
    EXPECT_EQ(sphere.ObjRef().GetInstanceTransformation(toWorld), placed);
    EXPECT_TRUE(Near(toWorld * LX_3dPoint(0, 0, 0), {100, 0, 10}));
  }
}

TEST_F(QuarnRenderMeshesTest, ObjectsWithoutMeshesAreListedOnlyWhenEveryObjectIsAskedFor) {
  const CQuarnObject* curve = doc_->AddCurveObject(LX_LineCurve({0, 0, 0}, {1, 0, 0}));
  const CQuarnObject* point = doc_->AddPointObject({3, 3, 3});
  const CQuarnObject* box = doc_->AddMeshObject(quarnhost::MakeBoxMesh({0, 0, 0}, {1, 1, 1}));
  // A block whose only object is hidden gives no mesh either.
  CQuarnObjectAttributes hidden;
  hidden.SetMode(LX::hidden_object);
  LX_InstanceDefinition record;
  record.m_name = L"Hidden";
  LX_SimpleArray<const CQuarnObject*> members;
  members.Append(doc_->AddMeshObject(quarnhost::MakeBoxMesh({0, 0, 0}, {1, 1, 1}), &hidden));
  const int block = doc_->InstanceDefinitionTable().AddInstanceDefinition(record, members);
  ASSERT_GE(block, 0);
  const CQuarnObject* empty = doc_->InstanceDefinitionTable().CreateInstanceObject(block, LX_Xform());
  ASSERT_NE(empty, nullptr);

  EXPECT_EQ(Get({curve, point, empty}), 0);
  EXPECT_EQ(refs_.Count(), 0);

  EXPECT_EQ(Get({curve, box, nullptr, point, empty}, true), 4);
  ASSERT_EQ(refs_.Count(), 4);
  const CQuarnObject* expected[] = {curve, box, point, empty};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(refs_[i].Object(), expected[i]) << i;
    EXPECT_EQ(refs_[i].Mesh() != nullptr, expected[i] == box) << i;
  }
}

}  // namespace
