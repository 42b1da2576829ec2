// Object render properties at render time: what each property sets on the
// engine mesh, meshes of objects without properties, the properties in
// effect inside block instances, the hand-over from the mesh translation,
// and which host materials the plug-in takes as its own.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "VantorTest.h"
#include "core/VantorObjectProperties.h"
#include "render/QnOxDoc.h"
#include "render/VantorOxDoc.h"
#include "render/QnOxMesh.h"
#include "settings/VantorObjectUserData.h"

namespace {

// The break angle case compares with 2 * kPi by exact equality, so these digits must round to the
// same double that the clamp in the tested code uses.
constexpr double kPi = 3.141592653589793;

// An open mesh of side 2 in the plane z = 0. The side matters: the translation test divides it by
// a mapping scale of 2 and expects texture coordinates that run from 0 to 1.
LX_Mesh Square() {
  LX_Mesh mesh;
  for (const auto& p : {LX_3dPoint(0, 0, 0), LX_3dPoint(2, 0, 0), LX_3dPoint(2, 2, 0), LX_3dPoint(0, 2, 0)})
    mesh.AppendVertex(p);
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

LX_Mesh Cube() {
  LX_Mesh mesh;
  // The three low bits of i are x, y and z, so vertex 5 (binary 101) lies at (1, 0, 1). The face
  // table relies on this numbering.
  for (int i = 0; i < 8; ++i) mesh.AppendVertex(LX_3dPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  // Every edge belongs to two faces that run along it in opposite directions, which makes the mesh
  // closed. Dropping or turning a face would spoil the closed case of the transparency test.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  for (const auto& f : faces) mesh.AppendQuad(f[0], f[1], f[2], f[3]);
  return mesh;
}

// The four values come back in the order shooter maximum, receiver maximum, receiver minimum,
// subdivision threshold, as the case that sets them all shows. Expected arrays must keep that
// order.
std::array<double, 4> RadiosityMesh(const COx3Entity& e) {
  std::array<double, 4> v{};
  e.RadiosityMeshParams(&v[0], &v[1], &v[2], &v[3]);
  return v;
}

std::array<int, 4> Rgba(const COx3Entity& e) {
  std::array<int, 4> c{};
  e.Color(c.data());
  return c;
}

// Each test translates a host mesh into an engine mesh of oxDoc, puts properties on it, and reads
// the result back from the engine mesh. The block test needs no engine mesh, since it looks only
// at which record is chosen.
class VantorObjectPropertiesTest : public VantorTest {
 protected:
  // The engine document is fetched only after the host has a document. The assertion is fatal, so
  // a test body never runs with a null oxDoc.
  void SetUp() override {
    VantorTest::SetUp();
    Host().NewDocument();
    oxDoc = Raytrace()->OxDoc();
    ASSERT_NE(oxDoc, nullptr);
  }

  // An engine mesh of the host mesh, listed in the engine document.
  CQnOxMesh* Translate(const LX_Mesh& host, const CQuarnObject& object, const LX_Material* material = nullptr) {
    // Callers keep using the returned pointer and do not delete it.
    auto* mesh = new CQnOxMesh(oxDoc, LX_CreateUuid());
    EXPECT_TRUE(mesh->SetFromHostMesh(&host, material, &object));
    return mesh;
  }

  CQnOxDoc* oxDoc = nullptr;
  LX_Mesh square = Square();
};

}  // namespace

TEST_F(VantorObjectPropertiesTest, EachPropertySetsTheEngineMesh) {
  // One row per property: edit changes a default record, check reads the engine mesh after the
  // record was applied. The mapping passed to check is the one the mesh carried beforehand, which
  // tells a reused mapping from a replaced or removed one.
  struct Case {
    const char* name;
    std::function<void(CVantorObjectUserData&)> edit;
    std::function<void(const CQnOxMesh&, const COx3Mapping* before)> check;
  };
  const Case cases[] = {
      {"defaults", [](CVantorObjectUserData&) {}, [](const CQnOxMesh& m, const COx3Mapping*) {
         EXPECT_EQ(m.AllowInternalReflections(), 1);
         EXPECT_EQ(m.TransparencyType(), 0);
         // The mesh had a mapping before this call, so a record with the default mapping kind
         // takes it away.
         EXPECT_EQ(m.Mapping(), nullptr);
         EXPECT_EQ(m.NoRaytraceShadows(), 0);
         float rgb[3];
         EXPECT_EQ(m.SelfLuminance(rgb), 0.0f);
         // The three channels add up to 3 for white, the default colour, even though the luminance
         // itself is 0.
         EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3.0f);
         EXPECT_EQ(m.BreakAngle(), 0.0);
         EXPECT_EQ(Rgba(m), (std::array<int, 4>{255, 255, 255, 0}));
         EXPECT_EQ(RadiosityMesh(m), (std::array<double, 4>{1, 2, 3, 4}));   // left as they were
         EXPECT_EQ(m.RaytraceOnly() + m.NoRadiosityShadows() + m.NonEmitting() + m.NonReceiving(), 0);
         EXPECT_EQ(m.PrimFlags(), 0);
       }},
      {"out of radiosity", [](CVantorObjectUserData& r) {
         r.m_nExcludeFromRadiosity = 1;
         r.m_nNoRadiosityShadows = r.m_nNonEmitter = r.m_nNonReceiver = 1;
       }, [](const CQnOxMesh& m, const COx3Mapping*) {
         EXPECT_EQ(m.RaytraceOnly() + m.NoRadiosityShadows() + m.NonEmitting() + m.NonReceiving(), 4);
         // Compare the default case, where the same four settings are off and the flags read 0.
         EXPECT_EQ(m.PrimFlags(), 0x200);
       }},
      {"thin, no shadows, no internal reflections", [](CVantorObjectUserData& r) {
         r.m_nTransparencyStyle = 1;
         r.m_nCastShadows = 0;
         r.m_nAllowInternalReflections = 0;
       }, [](const CQnOxMesh& m, const COx3Mapping*) {
         EXPECT_EQ(m.TransparencyType(), 1);
         // The sense is reversed between the two sides: casting shadows set to 0 in the record
         // becomes 1 in the engine's no-shadows flag.
         EXPECT_EQ(m.NoRaytraceShadows(), 1);
         EXPECT_EQ(m.AllowInternalReflections(), 0);
       }},
      {"thick", [](CVantorObjectUserData& r) { r.m_nTransparencyStyle = 2; },
       [](const CQnOxMesh& m, const COx3Mapping*) { EXPECT_EQ(m.TransparencyType(), 2); }},
      {"an unknown style", [](CVantorObjectUserData& r) { r.m_nTransparencyStyle = 7; },
       [](const CQnOxMesh& m, const COx3Mapping*) { EXPECT_EQ(m.TransparencyType(), 0); }},
      {"self-luminance and colour", [](CVantorObjectUserData& r) {
         r.m_fSelfLuminance = 2.5f;
         // Channels of 0 to 255 are scaled to 0 to 1 for the luminance, so 51 / 255 gives 0.2. The
         // entity colour keeps the integers, with 128 as its fourth value.
         r.m_SelfLuminanceColor = LX_Color(255, 0, 51, 128);
       }, [](const CQnOxMesh& m, const COx3Mapping*) {
         float rgb[3];
         EXPECT_EQ(m.SelfLuminance(rgb), 2.5f);
         EXPECT_FLOAT_EQ(rgb[0], 1);
         EXPECT_FLOAT_EQ(rgb[1], 0);
         EXPECT_FLOAT_EQ(rgb[2], 0.2f);
         EXPECT_EQ(Rgba(m), (std::array<int, 4>{255, 0, 51, 128}));
       }},
      {"a break angle beyond a turn", [](CVantorObjectUserData& r) {
         r.m_nUseBreakAngle = 1;
         // The angle is in radians and is cut to one full turn: 10 exceeds 2 * pi, about 6.283, so
         // the mesh gets 2 * pi.
         r.m_dBreakAngle = 10;
       }, [](const CQnOxMesh& m, const COx3Mapping*) { EXPECT_EQ(m.BreakAngle(), 2 * kPi); }},
      {"a break angle without its flag", [](CVantorObjectUserData& r) { r.m_dBreakAngle = 1; },
       [](const CQnOxMesh& m, const COx3Mapping*) { EXPECT_EQ(m.BreakAngle(), 0.0); }},
      {"only the receiver minimum", [](CVantorObjectUserData& r) { r.m_dReceiverMin = 0.5; },
       [](const CQnOxMesh& m, const COx3Mapping*) {
         // Only the third value changes, from 3 to 0.5. The values the record leaves at their
         // defaults do not overwrite 1, 2 and 4 on the mesh.
         EXPECT_EQ(RadiosityMesh(m), (std::array<double, 4>{1, 2, 0.5, 4}));
       }},
      {"all radiosity mesh values", [](CVantorObjectUserData& r) {
         r.m_dReceiverMax = 10;
         // Zero counts as a value that was set: the mesh's 3 must become 0 here, not stay as it
         // does for an untouched field.
         r.m_dReceiverMin = 0;
         r.m_dShooterMax = 20;
         r.m_dSubdivisionThreshold = 0.1;
       }, [](const CQnOxMesh& m, const COx3Mapping*) {
         EXPECT_EQ(RadiosityMesh(m), (std::array<double, 4>{20, 10, 0, 0.1}));
       }},
      {"planar mapping into the mesh's mapping", [](CVantorObjectUserData& r) {
         // The record's kinds and the engine's projections are numbered differently. Kinds 1, 2, 3
         // and 4 give projections 2, 1, 6 and 5, while kind 5 leaves the mesh without a mapping.
         r.m_nMappingKind = 1;
         r.m_MappingOrigin = LX_3dPoint(1, 2, 3);
         r.m_MappingScale = LX_3dVector(2, 2, 2);
         r.m_MappingXAxis = LX_3dVector(0, 1, 0);
         r.m_MappingZAxis = LX_3dVector(0, 0, -1);
       }, [](const CQnOxMesh& m, const COx3Mapping* before) {
         // The same object must still be on the mesh, filled in place. A failed assertion leaves
         // only this lambda, so the mapping is not read and the loop goes on with the next case.
         ASSERT_EQ(m.Mapping(), before);
         EXPECT_EQ(before->Projection(), 2);
         double origin[3], axis[3], x[3], scale[3];
         before->Origin(origin);
         before->Axis(axis);
         before->XAxis(x);
         before->Scale(scale);
         EXPECT_EQ(origin[1], 2.0);
         EXPECT_EQ(axis[2], -1.0);
         EXPECT_EQ(x[1], 1.0);
         EXPECT_EQ(scale[0], 2.0);
       }},
      {"cylindrical by tiles, none around", [](CVantorObjectUserData& r) {
         r.m_nMappingKind = 3;
         r.m_nUseMaterialUnits = 0;
         // Zero tiles would mean a division by zero. The count is raised to 0.01 first, so the
         // angle around is 2 * pi / 0.01, about 628.3.
         r.m_dTilesAround = 0;
         r.m_dTilesHeight = 4;
         r.m_dTilesVertical = 3;
       }, [](const CQnOxMesh& m, const COx3Mapping* before) {
         ASSERT_EQ(m.Mapping(), before);
         EXPECT_EQ(before->Projection(), 6);
         double around = 0, latitude = 0;
         before->TileAngles(&around, &latitude);
         EXPECT_DOUBLE_EQ(around, 2 * kPi / 0.01);
         // The height count divides half a turn, pi / 4 for four tiles, whereas the vertical count
         // of 3 reaches the mapping unchanged.
         EXPECT_DOUBLE_EQ(latitude, kPi / 4);
         EXPECT_EQ(before->VerticalTiles(), 3.0);
       }},
      {"spherical in material units", [](CVantorObjectUserData& r) { r.m_nMappingKind = 4; },
       [](const CQnOxMesh& m, const COx3Mapping* before) {
         ASSERT_EQ(m.Mapping(), before);
         EXPECT_EQ(before->Projection(), 5);
       }},
      {"the kind only scripts set", [](CVantorObjectUserData& r) { r.m_nMappingKind = 5; },
       [](const CQnOxMesh& m, const COx3Mapping*) { EXPECT_EQ(m.Mapping(), nullptr); }},
  };
  CQuarnMeshObject object(square);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQnOxMesh* mesh = Translate(square, object);
    // Four different starting values make it visible which ones a record replaced and which it
    // left alone.
    mesh->SetRadiosityMeshParams(1, 2, 3, 4);
    auto* before = new COx3Mapping();
    mesh->SetMapping(before);
    // A fresh record for each row keeps one case's edits out of the next.
    CVantorObjectUserData record;
    c.edit(record);
    ApplyPropertiesToEntity(&record, *mesh);
    c.check(*mesh, before);
  }

  // A mesh made without a mapping gets a new one.
  CQnOxMesh* mesh = Translate(square, object);
  // This mesh was given no mapping beforehand, so there is nothing to reuse, unlike in the rows
  // above.
  CVantorObjectUserData cube;
  cube.m_nMappingKind = 2;
  ApplyPropertiesToEntity(&cube, *mesh);
  ASSERT_NE(mesh->Mapping(), nullptr);
  EXPECT_EQ(mesh->Mapping()->Projection(), 1);
}

// The objects carry no record and the geometry argument is null. Reflections are then switched on
// again and a closed mesh with a transparent material becomes thick, while other transparency
// types and the mapping stay as they were.
TEST_F(VantorObjectPropertiesTest, WithoutPropertiesOnlyReflectionsAndClosedMeshesChange) {
  const LX_Mesh cube = Cube();
  CQuarnMeshObject closedObject(cube), openObject(square);
  // Closedness counts for meshes light passes through.
  LX_Material glass;
  glass.SetTransparency(0.5);
  CQnOxMesh* closed = Translate(cube, closedObject, &glass);
  CQnOxMesh* open = Translate(square, openObject, &glass);
  CQnOxMesh* opaque = Translate(cube, closedObject);
  for (CQnOxMesh* mesh : {closed, open, opaque}) {
    // These starting values differ from the expected results: 0 must turn into 1 for reflections,
    // and type 1 must become 2 on the closed glass mesh only.
    mesh->SetAllowInternalReflections(0);
    mesh->SetTransparencyType(1);
    mesh->SetMapping(new COx3Mapping());
    mesh->ApplyProperties(mesh == open ? &openObject : &closedObject, nullptr);
    EXPECT_EQ(mesh->AllowInternalReflections(), 1);
    // A missing record is not the same as a default one: the default record removes the mapping,
    // no record keeps it.
    EXPECT_NE(mesh->Mapping(), nullptr);
  }
  // Only this mesh is both closed and transparent. The open glass square and the opaque cube each
  // lack one of the two conditions and keep type 1.
  EXPECT_EQ(closed->TransparencyType(), 2);
  EXPECT_EQ(open->TransparencyType(), 1);
  EXPECT_EQ(opaque->TransparencyType(), 1);
}

TEST_F(VantorObjectPropertiesTest, TheMeshTranslationAppliesTheObjectsRecord) {
  // On the geometry, as files leave it: a planar mapping of scale 2 gives
  // the square texture coordinates of half its size.
  CQuarnMeshObject object(square);
  // The record hangs on the geometry here, not on the object's attributes as in the block test, so
  // it is found through the geometry argument of ApplyProperties.
  auto* record = new CVantorObjectUserData();
  record->m_nMappingKind = 1;
  record->m_MappingScale = LX_3dVector(2, 2, 2);
  record->m_nCastShadows = 0;
  ASSERT_TRUE(object.Geometry()->AttachUserData(record));
  CQnOxMesh* mesh = Translate(square, object);
  // Translation alone produces no texture coordinates. They appear once the record's mapping has
  // been applied.
  EXPECT_TRUE(mesh->Texture().empty());
  EXPECT_TRUE(mesh->ApplyProperties(&object, object.Geometry()));
  EXPECT_EQ(mesh->NoRaytraceShadows(), 1);
  ASSERT_NE(mesh->Mapping(), nullptr);
  // Two floats per vertex in vertex order: the corner (2, 2, 0) divided by the scale 2 gives 1, 1.
  EXPECT_EQ(mesh->Texture(), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));

  // A mesh without a document, or of a document without a plug-in, is
  // left alone.
  CQnOxMesh loose(nullptr, LX_CreateUuid());
  // The call still reports success, although the record that turns shadows off has no effect on
  // this mesh.
  EXPECT_TRUE(loose.ApplyProperties(&object, object.Geometry()));
  EXPECT_EQ(loose.NoRaytraceShadows(), 0);
}

// Records are looked up from the object outwards to the instance and then the references, and a
// later one replaces an earlier one as a whole. The style shows which record won, the origin shows
// which transform was applied to it.
TEST_F(VantorObjectPropertiesTest, InsideBlocksTheLastLevelWithPropertiesWins) {
  CQuarnMeshObject object(square), instance(square), nested(square);
  auto attach = [](CQuarnMeshObject& o, int style, LX_3dPoint origin) {
    auto* record = new CVantorObjectUserData();
    record->m_nTransparencyStyle = style;
    record->m_MappingOrigin = origin;
    EXPECT_TRUE(o.AttachAttributeUserData(record));
  };
  CVantorInstanceChain chain;
  chain.instance = &instance;
  chain.xform.Translation(5, 0, 0);
  // The same variable takes the result of every call, so each successful lookup has to overwrite
  // what the one before left in it.
  CVantorObjectUserData effective;

  // Nothing anywhere.
  EXPECT_FALSE(EffectiveObjectProperties(&object, chain, effective));
  // The object's own, seen through the instance.
  attach(object, 2, LX_3dPoint(0, 0, 0));
  ASSERT_TRUE(EffectiveObjectProperties(&object, chain, effective));
  EXPECT_EQ(effective.m_nTransparencyStyle, 2);
  EXPECT_EQ(effective.m_MappingOrigin, LX_3dPoint(5, 0, 0));
  // The instance's comes after the object's.
  attach(instance, 1, LX_3dPoint(1, 1, 1));
  ASSERT_TRUE(EffectiveObjectProperties(&object, chain, effective));
  EXPECT_EQ(effective.m_nTransparencyStyle, 1);
  // The instance's own origin is not moved by its translation of 5. Only a record from inside the
  // block is carried through the transform.
  EXPECT_EQ(effective.m_MappingOrigin, LX_3dPoint(1, 1, 1));
  // An object without its own takes the instance's.
  CQuarnMeshObject bare(square);
  ASSERT_TRUE(EffectiveObjectProperties(&bare, chain, effective));
  EXPECT_EQ(effective.m_nTransparencyStyle, 1);
  // A nested reference's, placed by the chain and the reference.
  attach(nested, -1, LX_3dPoint(0, 0, 0));
  CVantorInstanceChain::Reference reference;
  reference.object = &nested;
  reference.xform.Translation(2, 0, 0);
  chain.references.push_back(reference);
  ASSERT_TRUE(EffectiveObjectProperties(&object, chain, effective));
  EXPECT_EQ(effective.m_nTransparencyStyle, -1);
  // The result is 5 - 2 = 3, not 7: the reference's own translation is taken out of the chain's
  // before the origin is moved.
  EXPECT_EQ(effective.m_MappingOrigin, LX_3dPoint(3, 0, 0));

  // Outside blocks the object's own record is taken as it is.
  ASSERT_TRUE(EffectiveObjectProperties(&object, CVantorInstanceChain(), effective));
  // With an empty chain there is no transform, so the origin stays at 0 instead of moving to 5.
  EXPECT_EQ(effective.m_MappingOrigin, LX_3dPoint(0, 0, 0));
}

TEST_F(VantorObjectPropertiesTest, OwnMaterialsAreThoseStampedWithAVantorId) {
  struct Case {
    const char* name;
    LX_UUID stamp;
    bool own;
  };
  // The foreign id is created anew on each run, so it stands for any id the plug-in does not know.
  // The nil id covers a material that was never stamped.
  const Case cases[] = {
      {"the material plug-in id", VantorMaterialPlugInId, true},
      {"the raytrace plug-in id", VantorRaytracePlugInId, true},
      {"the photometric plug-in id", VantorPhotometricPlugInId, true},
      {"another renderer's id", LX_CreateUuid(), false},
      {"no stamp, no library", LX_nil_uuid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Material material;
    material.SetMaterialPlugInUuid(c.stamp);
    EXPECT_EQ(Raytrace()->IsOwnMaterial(material), c.own);
  }
}
