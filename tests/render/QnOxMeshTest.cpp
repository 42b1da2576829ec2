// Host render meshes into engine meshes: vertices with their normals and
// texture coordinates, quads split along the shorter diagonal, the polygon
// count, failures, the mesh's place in its engine document, the settings a
// renderer that follows the host's render settings gives it; and the
// welding of coincident vertices used by the radiosity render method.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "StylePlugIn.h"
#include "VantorTest.h"
#include "libraries/VantorMaterial.h"
#include "render/MeshWelding.h"
#include "render/QnOxMesh.h"
#include "render/VantorOxDoc.h"

namespace {

using Triangles = std::vector<unsigned int>;

LX_Mesh Square(double size = 1.0) {
  LX_Mesh mesh;
  const LX_3dVector up(0, 0, 1);
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& p : xy) {
    const LX_2dPoint uv(p[0], p[1]);
    mesh.AppendVertex(LX_3dPoint(p[0] * size, p[1] * size, 0), &up, &uv);
  }
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

// A closed cube of six quads.
LX_Mesh Cube() {
  LX_Mesh mesh;
  for (int i = 0; i < 8; ++i) mesh.AppendVertex(LX_3dPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  for (const auto& f : faces) mesh.AppendQuad(f[0], f[1], f[2], f[3]);
  return mesh;
}

class QnOxMeshTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    Host().NewDocument();
    oxDoc = Raytrace()->OxDoc();
    ASSERT_NE(oxDoc, nullptr);
  }

  // A mesh listed in the product's engine document (which deletes it).
  CQnOxMesh* NewMesh() { return new CQnOxMesh(oxDoc, LX_CreateUuid()); }

  CQnOxDoc* oxDoc = nullptr;
  LX_Material material;
};

}  // namespace

TEST_F(QnOxMeshTest, TrianglesAndQuadsWithNormalsAndTextureCoordinates) {
  LX_Mesh host = Square();
  const LX_3dVector up(0, 0, 1);
  const LX_2dPoint uv(0.5, 2);
  host.AppendVertex(LX_3dPoint(2, 0.5, 0), &up, &uv);
  host.AppendTriangle(1, 4, 2);
  CQuarnMeshObject object(host);

  CQnOxMesh* mesh = NewMesh();
  ASSERT_TRUE(mesh->SetFromHostMesh(&host, &material, &object));
  EXPECT_TRUE(mesh->IsComplete());
  EXPECT_EQ(mesh->VertexCount(), 5);
  EXPECT_EQ(mesh->PolygonCount(), 3);
  EXPECT_EQ(mesh->FaceCount(), 3);
  EXPECT_EQ(mesh->Triangles(), (Triangles{0, 2, 3, 0, 1, 2, 1, 4, 2}));
  EXPECT_EQ(mesh->Positions()[12], 2.0f);
  ASSERT_EQ(mesh->Normals().size(), 15u);
  EXPECT_EQ(mesh->Normals()[14], 1.0f);
  ASSERT_EQ(mesh->Texture().size(), 10u);
  EXPECT_EQ(mesh->Texture()[9], 2.0f);
  EXPECT_FALSE(mesh->HostMeshClosed());

  // Without normals and texture coordinates the engine is asked for none.
  LX_Mesh bare = Square();
  bare.m_N.Destroy();
  bare.m_T.Destroy();
  CQnOxMesh* plain = NewMesh();
  ASSERT_TRUE(plain->SetFromHostMesh(&bare, &material, &object));
  EXPECT_TRUE(plain->Normals().empty());
  EXPECT_TRUE(plain->Texture().empty());
  EXPECT_EQ(plain->PolygonCount(), 2);
}

TEST_F(QnOxMeshTest, QuadsSplitAlongTheShorterDiagonal) {
  struct Case {
    const char* name;
    double corners[4][2];
    Triangles triangles;
  };
  const Case cases[] = {
      {"square: equal diagonals, along A-C", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 2, 3, 0, 1, 2}},
      {"B-D shorter", {{-2, 0}, {0, -1}, {2, 0}, {0, 1}}, {1, 2, 3, 0, 1, 3}},
      {"A-C shorter", {{0, -1}, {2, 0}, {0, 1}, {-2, 0}}, {0, 2, 3, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Mesh host;
    for (const auto& p : c.corners) host.AppendVertex(LX_3dPoint(p[0], p[1], 0));
    host.AppendQuad(0, 1, 2, 3);
    CQuarnMeshObject object(host);
    CQnOxMesh* mesh = NewMesh();
    ASSERT_TRUE(mesh->SetFromHostMesh(&host, &material, &object));
    EXPECT_EQ(mesh->Triangles(), c.triangles);
    EXPECT_EQ(mesh->PolygonCount(), 2);
  }

  // Every face handed over counts, a split quad twice.
  LX_Mesh two = Square();
  two.AppendVertex(LX_3dPoint(2, 0, 0));
  two.AppendVertex(LX_3dPoint(2, 1, 0));
  two.m_N.Destroy();
  two.m_T.Destroy();
  two.AppendQuad(1, 4, 5, 2);
  CQuarnMeshObject object(two);
  CQnOxMesh* mesh = NewMesh();
  ASSERT_TRUE(mesh->SetFromHostMesh(&two, &material, &object));
  EXPECT_EQ(mesh->PolygonCount(), 4);
}

TEST_F(QnOxMeshTest, MissingEmptyAndBrokenMeshes) {
  LX_Mesh host = Square();
  CQuarnMeshObject object(host);

  // Nothing to translate is no failure.
  CQnOxMesh* untouched = NewMesh();
  EXPECT_TRUE(untouched->SetFromHostMesh(nullptr, &material, &object));
  EXPECT_TRUE(untouched->SetFromHostMesh(&host, &material, nullptr));
  EXPECT_FALSE(untouched->IsComplete());
  EXPECT_EQ(untouched->Material(), nullptr);

  // A mesh without faces is reported on the command line.
  Host().ClearCommandHistory();
  LX_Mesh noFaces = Square();
  noFaces.m_F.Empty();
  CQnOxMesh* empty = NewMesh();
  EXPECT_FALSE(empty->SetFromHostMesh(&noFaces, &material, &object));
  EXPECT_EQ(History(), L"*Quarn mesh error* Vantor encountered a mesh with 0 faces and 4 vertices\n");

  // The engine refuses a face outside the vertices: the copy stops there
  // and the mesh keeps what it had and its place in the document.
  LX_Mesh broken = Square();
  broken.m_F.AppendNew().vi[0] = 99;
  broken.AppendTriangle(0, 1, 2);
  CQnOxMesh* stopped = NewMesh();
  EXPECT_FALSE(stopped->SetFromHostMesh(&broken, &material, &object));
  EXPECT_EQ(stopped->PolygonCount(), 2);
  EXPECT_FALSE(stopped->IsComplete());
  EXPECT_GE(oxDoc->Meshes().Search(stopped), 0);
}

TEST_F(QnOxMeshTest, ListedInItsDocumentFromConstructionToDeletion) {
  const LX_UUID id = LX_CreateUuid();
  auto* mesh = new CQnOxMesh(oxDoc, id);
  EXPECT_EQ(mesh->ObjectId(), id);
  EXPECT_EQ(mesh->OxDoc(), oxDoc);
  EXPECT_EQ(oxDoc->FindMesh(id), mesh);
  EXPECT_EQ(oxDoc->MeshCount(), 1);
  LX_Mesh host = Square();
  CQuarnMeshObject object(host);
  ASSERT_TRUE(mesh->SetFromHostMesh(&host, &material, &object));
  ASSERT_NE(mesh->Material(), nullptr);
  mesh->SetSpecialEffects(new COx3SpecialEffects());
  EXPECT_EQ(mesh->SpecialEffectsList(), mesh->SpecialEffects());

  delete mesh;   // with its material and its effects
  EXPECT_EQ(oxDoc->FindMesh(id), nullptr);
  EXPECT_EQ(oxDoc->Meshes().Count(), 0);
  EXPECT_EQ(oxDoc->MeshCount(), 0);

  // A mesh made for no document is listed nowhere and translates all the same.
  CQnOxMesh loose(nullptr, id);
  EXPECT_TRUE(loose.SetFromHostMesh(&host, &material, &object));
  EXPECT_EQ(loose.GetMaterialAtRunTime(), static_cast<COx3Material*>(loose.Material()));
}

TEST_F(QnOxMeshTest, ARendererFollowingTheHostLetsClosedMeshesRefract) {
  StylePlugIn plugin(true);
  CQnOxDoc hostStyle(nullptr, &plugin);
  const LX_Mesh shapes[] = {Cube(), Square()};
  // Closedness is asked only of meshes light passes through.
  LX_Material glass;
  glass.SetTransparency(0.5);
  for (const LX_Mesh& host : shapes) {
    CQuarnMeshObject object(host);
    for (const LX_Material* surface : {&material, &glass}) {
      const bool transparent = surface == &glass;
      for (CQnOxDoc* doc : {&hostStyle, oxDoc}) {
        const bool followsHost = doc == &hostStyle;
        SCOPED_TRACE(testing::Message() << (host.IsClosed() ? "closed" : "open") << (followsHost ? ", host style" : "")
                                        << (transparent ? ", transparent" : ", opaque"));
        auto* mesh = new CQnOxMesh(doc, LX_CreateUuid());
        mesh->SetAllowInternalReflections(0);
        ASSERT_TRUE(mesh->SetFromHostMesh(&host, surface, &object));
        EXPECT_EQ(mesh->HostMeshClosed(), transparent && host.IsClosed());
        EXPECT_EQ(mesh->AllowInternalReflections(), followsHost ? 1 : 0);
        EXPECT_EQ(mesh->TransparencyType(), followsHost && transparent && host.IsClosed() ? 2 : 0);
      }
    }
  }
}

// ---- Welding

namespace {

// Vertex 3 lies on vertex 1; the two triangles share the edge 1-2.
LX_Mesh TwoTriangles(const LX_3fVector& normalOfVertex3) {
  LX_Mesh mesh;
  const float p[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  for (const auto& v : p) mesh.m_V.Append(LX_3fPoint(v[0], v[1], v[2]));
  for (int i = 0; i < 5; ++i) mesh.m_N.Append(i == 3 ? normalOfVertex3 : LX_3fVector(0, 0, 1));
  mesh.AppendTriangle(0, 1, 2);
  mesh.AppendTriangle(3, 4, 2);
  return mesh;
}

}  // namespace

TEST(MeshWelding, CoincidentVerticesWithTheSameNormalBecomeOne) {
  struct Case {
    const char* name;
    LX_3fVector normal;
    bool welded;
  };
  const Case cases[] = {
      {"same normal", {0, 0, 1}, true},
      {"within one step", {0, 0.0009f, 0.9995f}, true},
      {"one step apart in y", {0, 0.004f, 1}, false},
      {"opposite", {0, 0, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Mesh mesh = TwoTriangles(c.normal);
    mesh.m_C.SetCount(5);
    mesh.m_K.SetCount(5);
    ASSERT_TRUE(MergeCoincidentVertices(mesh));
    EXPECT_EQ(mesh.VertexCount(), 5);   // nothing is compacted
    EXPECT_EQ(mesh.m_F[1].vi[0], c.welded ? 1 : 3);
    EXPECT_EQ(mesh.m_F[1].vi[1], 4);
    EXPECT_EQ(mesh.m_F[0].vi[1], 1);
    EXPECT_EQ(mesh.m_C.Count(), 0);
    EXPECT_EQ(mesh.m_K.Count(), 0);
  }

  // Without normals position alone decides; every corner goes to the
  // smallest index of its group, wherever that stands.
  LX_Mesh mesh = TwoTriangles({0, 0, -1});
  mesh.m_N.Destroy();
  mesh.m_V[0] = LX_3fPoint(1, 1, 0);   // now on vertex 4
  ASSERT_TRUE(MergeCoincidentVertices(mesh));
  EXPECT_EQ(mesh.m_F[0].vi[0], 0);
  EXPECT_EQ(mesh.m_F[1].vi[0], 1);
  EXPECT_EQ(mesh.m_F[1].vi[1], 0);

  LX_Mesh nothing;
  EXPECT_TRUE(MergeCoincidentVertices(nothing));
}

TEST(MeshWelding, JoiningCopiesRenumbersAndWelds) {
  // Two triangles sharing an edge, each its own mesh.
  LX_Mesh first, second;
  const LX_3dVector up(0, 0, 1);
  for (const auto& p : {LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0), LX_3dPoint(0, 1, 0)})
    first.AppendVertex(p, &up);
  for (const auto& p : {LX_3dPoint(1, 0, 0), LX_3dPoint(1, 1, 0), LX_3dPoint(0, 1, 0)})
    second.AppendVertex(p, &up);
  first.AppendTriangle(0, 1, 2);
  second.AppendTriangle(0, 1, 2);

  LX_SimpleArray<const LX_Mesh*> list;
  list.Append(&first);
  list.Append(nullptr);
  list.Append(&second);
  LX_Mesh joined;
  ASSERT_TRUE(JoinObjectMeshes(list, joined));
  EXPECT_EQ(joined.VertexCount(), 6);
  EXPECT_TRUE(joined.HasVertexNormals());
  ASSERT_EQ(joined.FaceCount(), 2);
  const int expected[2][3] = {{0, 1, 2}, {1, 4, 2}};
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(joined.m_F[f].vi[k], expected[f][k]) << f << "," << k;

  // What cannot be joined leaves the output empty.
  LX_Mesh tiny;
  tiny.m_V.Append(LX_3fPoint(0, 0, 0));
  tiny.m_V.Append(LX_3fPoint(1, 0, 0));
  tiny.m_F.AppendNew();
  LX_Mesh faceless = first;
  faceless.m_F.Empty();
  LX_Mesh someNormals = first;
  someNormals.m_N.SetCount(2);
  LX_Mesh noNormals = second;
  noNormals.m_N.Destroy();
  LX_Mesh doubleNormals = first;   // as many normals in all as vertices, but not mesh by mesh
  doubleNormals.m_N.Append(doubleNormals.m_N.Count(), doubleNormals.m_N.Array());
  struct Case {
    const char* name;
    std::vector<const LX_Mesh*> meshes;
  };
  const Case cases[] = {
      {"no meshes", {}},
      {"only null", {nullptr}},
      {"two vertices", {&tiny}},
      {"no faces", {&faceless}},
      {"normals for some vertices", {&someNormals}},
      {"normals in one mesh only", {&first, &noNormals}},
      {"normals that do not pair mesh by mesh", {&noNormals, &doubleNormals}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_SimpleArray<const LX_Mesh*> meshes;
    for (const LX_Mesh* m : c.meshes) meshes.Append(m);
    LX_Mesh output = first;
    EXPECT_FALSE(JoinObjectMeshes(meshes, output));
    EXPECT_EQ(output.VertexCount(), 0);
    EXPECT_EQ(output.FaceCount(), 0);
  }
}
