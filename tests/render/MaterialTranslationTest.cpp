// Host materials into engine materials: the two ways of converting them,
// the plug-in material each mesh gets and the document's default material
// in its place, the host material's bitmap and bump textures as decals,
// the lifting of decals off the surface, and the live material table.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../ombrix/OmbrixScene.h"
#include "StylePlugIn.h"
#include "VantorTest.h"
#include "libraries/VantorMaterial.h"
#include "objects/VantorRenderTextureUserData.h"
#include "render/QnOxMaterial.h"
#include "render/QnOxMesh.h"
#include "render/VantorOxDoc.h"

namespace {

// An uncompressed 24-bit TGA of one colour.
void WriteSolidTga(const std::string& path, unsigned char r, unsigned char g, unsigned char b, int size = 4) {
  // Binary mode keeps the bytes from being altered by line-end translation.
  std::ofstream file(path, std::ios::binary);
  // Type 2 is uncompressed true colour, 24 the bits per pixel, and 0x20 puts the first row at the
  // top. Width and height fill only their low bytes, so size must stay below 256. The default 4 x
  // 4 image takes 18 + 48 = 66 bytes.
  const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    (unsigned char)size, 0, (unsigned char)size, 0, 24, 0x20};
  file.write(reinterpret_cast<const char*>(header), sizeof header);
  for (int i = 0; i < size * size; ++i) {
    // TGA stores a pixel as blue, green, red.
    const char bgr[3] = {char(b), char(g), char(r)};
    file.write(bgr, 3);
  }
}

struct Rgb {
  float r, g, b;
};
Rgb Get(int (COx3Material::*getter)(float[3]) const, const COx3Material& m) {
  // No colour has negative parts, so a getter that writes nothing shows up as a mismatch.
  float c[3] = {-1, -1, -1};
  (m.*getter)(c);
  return {c[0], c[1], c[2]};
}
void ExpectRgb(const Rgb& actual, double r, double g, double b) {
  EXPECT_NEAR(actual.r, r, 1e-6);
  EXPECT_NEAR(actual.g, g, 1e-6);
  EXPECT_NEAR(actual.b, b, 1e-6);
}

LX_Material HostMaterial(LX_Color diffuse, LX_Color specular, double shine, double transparency) {
  LX_Material m;
  m.SetDiffuse(diffuse);
  m.SetSpecular(specular);
  m.SetShine(shine);
  m.SetTransparency(transparency);
  return m;
}

// A square with texture coordinates over the unit square.
LX_Mesh TexturedSquare() {
  LX_Mesh mesh;
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& p : xy) {
    const LX_2dPoint uv(p[0], p[1]);
    // The texture square 0..1 is spread over -2..2 in x and y: (1, 0) lands at (2, -2, 0), and the
    // middle of the image at the origin.
    mesh.AppendVertex(LX_3dPoint(p[0] * 4 - 2, p[1] * 4 - 2, 0), nullptr, &uv);
  }
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

// Each test starts with a new host document, the engine document that goes with it and two small
// images on disk. Translate then runs the conversion from host mesh and material to engine mesh
// that the tests examine.
class MaterialTranslationTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    Host().NewDocument();
    oxDoc = Raytrace()->OxDoc();
    ASSERT_NE(oxDoc, nullptr);
    WriteSolidTga(Home() + "/red.tga", 255, 0, 0);
    WriteSolidTga(Home() + "/grey.tga", 128, 128, 128);
  }
  void TearDown() override {
    // Allocation failures are switched off first, so that a test stopped halfway by an ASSERT does
    // not pass them on to the base class's clean-up or the next test.
    COx3Base::FailAllocation(0);
    VantorTest::TearDown();
  }

  std::wstring File(const char* name) const {
    // Widens the name character by character, which is enough for the plain ASCII names used here.
    // The images are written through Home(), and this is the same folder as a Windows path.
    return HomeWindowsPath() + L"\\" + std::wstring(name, name + std::strlen(name));
  }

  // A mesh of the product's engine document made from the square.
  CQnOxMesh* Translate(const LX_Material& material, CQuarnObject* object = nullptr) {
    // The tests never delete this mesh; it is made as part of the engine document.
    auto* mesh = new CQnOxMesh(oxDoc, LX_CreateUuid());
    // Stands in when the caller has no object of its own, and lives only until this function
    // returns. A test passes its own object when data attached to it should affect the result.
    CQuarnMeshObject fallback(square);
    EXPECT_TRUE(mesh->SetFromHostMesh(&square, &material, object != nullptr ? object : &fallback));
    return mesh;
  }

  CQnOxDoc* oxDoc = nullptr;
  LX_Mesh square = TexturedSquare();
};

}  // namespace

TEST(HostMaterialConversion, TheProductTakesColourSpecularColourAndShineAsReflection) {
  struct Case {
    LX_Color diffuse, specular;
    double shine, transparency;
  };
  const Case cases[] = {
      {LX_Color(255, 0, 0), LX_Color(255, 255, 255), 0, 0},
      {LX_Color(51, 102, 204), LX_Color(0, 128, 255), 127.5, 0.25},
      {LX_Color(0, 0, 0), LX_Color(10, 20, 30), 255, 1},
  };
  // With false the conversion goes the product's own way; the next test passes true to follow the
  // host's shading.
  const StylePlugIn product(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shine);
    COx3Material engine;
    LxMaterialToOxMaterial(HostMaterial(c.diffuse, c.specular, c.shine, c.transparency), engine, &product);
    ExpectRgb(Get(&COx3Material::Color, engine), c.diffuse.FractionRed(), c.diffuse.FractionGreen(),
              c.diffuse.FractionBlue());
    ExpectRgb(Get(&COx3Material::SpecularColor, engine), c.specular.FractionRed(), c.specular.FractionGreen(),
              c.specular.FractionBlue());
    // Shine runs from 0 to 255 and reflection from 0 to 1, so 127.5 gives 0.5 and 255 gives 1.
    EXPECT_FLOAT_EQ(engine.SpecularReflection(), float(c.shine / 255.0));
    EXPECT_FLOAT_EQ(engine.Transparency(), float(c.transparency));
    // Nothing of the host's shading model.
    EXPECT_EQ(engine.ExplicitHotspot(), 0);
    // Comparing with a newly made material shows that the conversion left these two values at the
    // engine's defaults.
    EXPECT_EQ(engine.HotspotSharpness(), COx3Material().HotspotSharpness());
    EXPECT_EQ(engine.IOR(), COx3Material().IOR());
  }
}

TEST(HostMaterialConversion, ARendererFollowingTheHostGetsHotspotsAndTransmittedColours) {
  struct Case {
    const char* name;
    LX_Color diffuse;
    double shine, transparency;
    int hotspot;
    float sharpness, intensity;
    double through[3];
  };
  // The colour let through is the diffuse colour mixed towards white by the transparency, c + (1 -
  // c) * t. For (51, 0, 204), or (0.2, 0, 0.8), at one half this gives (0.6, 0.5, 0.9); opaque
  // keeps the diffuse colour and fully transparent gives white.
  const Case cases[] = {
      {"no shine", LX_Color(255, 0, 0), 0, 0, 0, 0.0f, 1.0f, {1, 0, 0}},
      {"full shine", LX_Color(255, 0, 0), 255, 0, 1, 301.0f, 2.0f, {1, 0, 0}},
      {"fully transparent", LX_Color(51, 0, 204), 0, 1, 0, 0.0f, 1.0f, {1, 1, 1}},
      {"half transparent", LX_Color(51, 0, 204), 0, 0.5, 0, 0.0f, 1.0f, {0.6, 0.5, 0.9}},
  };
  const StylePlugIn host(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COx3Material engine;
    const LX_Color specular(0, 128, 255);
    LxMaterialToOxMaterial(HostMaterial(c.diffuse, specular, c.shine, c.transparency), engine, &host);
    ExpectRgb(Get(&COx3Material::DiffuseColor, engine), c.diffuse.FractionRed(), c.diffuse.FractionGreen(),
              c.diffuse.FractionBlue());
    ExpectRgb(Get(&COx3Material::TransparentColor, engine), c.through[0], c.through[1], c.through[2]);
    ExpectRgb(Get(&COx3Material::TranslucentColor, engine), c.through[0], c.through[1], c.through[2]);
    ExpectRgb(Get(&COx3Material::HotspotColor, engine), 0, 128 / 255.0, 1);
    EXPECT_EQ(engine.ExplicitHotspot(), c.hotspot);
    // The sharpness 0 of the rows without shine does not come from the shine curve, which starts
    // near 1; it goes together with the explicit hotspot being off.
    EXPECT_FLOAT_EQ(engine.HotspotSharpness(), c.sharpness);
    EXPECT_FLOAT_EQ(engine.HotspotIntensity(), c.intensity);
    // Here shine feeds the hotspot and leaves mirror reflection at 0, unlike the product's way,
    // where it becomes the reflection itself.
    EXPECT_EQ(engine.SpecularReflection(), 0.0f);
    EXPECT_EQ(engine.IOR(), 1.0f);
    EXPECT_FLOAT_EQ(engine.Transparency(), float(c.transparency));
  }
  // The host's shine curve: about 1 at the least shine, 301 at the most,
  // rising in between.
  EXPECT_NEAR(HostShineToHotspotSharpness(1e-9), 1.0f, 1e-3);
  EXPECT_FLOAT_EQ(HostShineToHotspotSharpness(255), 301.0f);
  EXPECT_LT(HostShineToHotspotSharpness(100), HostShineToHotspotSharpness(200));
}

TEST_F(MaterialTranslationTest, EachMeshGetsItsOwnPlugInMaterial) {
  // A shine of 51 is a fifth of 255, hence the reflection of 0.2 below.
  const LX_Material host = HostMaterial(LX_Color(0, 255, 0), LX_Color(255, 255, 255), 51, 0.5);
  CQnOxMesh* a = Translate(host);
  CQnOxMesh* b = Translate(host);
  ASSERT_NE(a->Material(), nullptr);
  ASSERT_NE(b->Material(), nullptr);
  // Two meshes made from the very same host material still do not share an engine material.
  EXPECT_NE(a->Material(), b->Material());
  EXPECT_EQ(a->GetMaterialAtRunTime(), static_cast<COx3Material*>(a->Material()));
  ExpectRgb(Get(&COx3Material::Color, *a->Material()), 0, 1, 0);
  EXPECT_FLOAT_EQ(a->Material()->SpecularReflection(), 0.2f);
  EXPECT_FLOAT_EQ(a->Material()->Transparency(), 0.5f);
  EXPECT_EQ(a->Material()->DontCacheBitmaps(), 0);
  EXPECT_EQ(b->Material()->MaterialId(), a->Material()->MaterialId() + 1);
  // Ids count from 1 and slots from 0, so a material sits in slot id - 1.
  EXPECT_EQ(GetVantorMaterialTable().m_Materials[b->Material()->MaterialId() - 1], b->Material());
}

TEST_F(MaterialTranslationTest, TheDefaultMaterialStandsInWhenThereIsNoMaterial) {
  // A library material that cannot be loaded, under a stamped name with a
  // library prefix.
  LX_Material library = HostMaterial(LX_Color(255, 0, 0), LX_Color(255, 255, 255), 0, 0);
  library.SetMaterialName(L"Stones : Granite");
  library.SetLibrary(L"Stones.mlib");
  // This id is what makes the conversion look for a library material. Further down the same
  // material under a random id is converted from its colours instead.
  library.SetMaterialPlugInUuid(VantorMaterialPlugInId);
  library.AddTexture(File("red.tga").c_str(), LX_Texture::bitmap_texture);
  // Taken before the attempt, to show that a material that fails to load does not stay in the live
  // table.
  const int live = GetVantorMaterialTable().m_nLiveCount;
  CQnOxMesh* fromLibrary = Translate(library);
  EXPECT_EQ(fromLibrary->Material(), nullptr);
  EXPECT_EQ(fromLibrary->GetMaterialAtRunTime(), &oxDoc->DefaultMaterial());
  EXPECT_EQ(GetVantorMaterialTable().m_nLiveCount, live);
  EXPECT_EQ(fromLibrary->DecalCount(), 1);   // the textures still come along

  // A material another renderer made is converted like any other.
  library.SetMaterialPlugInUuid(LX_CreateUuid());
  EXPECT_NE(Translate(library)->Material(), nullptr);

  // No memory for the material: the default material and no texture decals.
  CQnOxMesh* starved = new CQnOxMesh(oxDoc, LX_CreateUuid());
  CQuarnMeshObject object(square);
  // The mesh and the object are made beforehand, so the failure set here strikes inside
  // SetFromHostMesh. It is switched off again before the results are read.
  COx3Base::FailAllocation(1);
  EXPECT_TRUE(starved->SetFromHostMesh(&square, &library, &object));
  COx3Base::FailAllocation(0);
  EXPECT_EQ(starved->Material(), nullptr);
  EXPECT_EQ(starved->GetMaterialAtRunTime(), &oxDoc->DefaultMaterial());
  EXPECT_EQ(starved->DecalCount(), 0);
  // The geometry arrives in spite of the missing material: the one quad becomes two polygons.
  EXPECT_EQ(starved->PolygonCount(), 2);
}

TEST_F(MaterialTranslationTest, BitmapAndBumpTexturesBecomeDecals) {
  LX_Material host;
  host.AddTexture(File("red.tga").c_str(), LX_Texture::bitmap_texture);
  host.AddTexture(File("grey.tga").c_str(), LX_Texture::bump_texture);
  // Counting from here keeps the checks independent of decals the document may already have.
  const int before = oxDoc->Decals().Count();
  CQnOxMesh* mesh = Translate(host);
  ASSERT_EQ(mesh->DecalCount(), 2);
  ASSERT_EQ(oxDoc->Decals().Count(), before + 2);
  COx3Decal* bitmap = mesh->Decal(0);
  COx3Decal* bump = mesh->Decal(1);
  EXPECT_EQ(mesh->FirstDecal(), bitmap);
  // The document lists the decals in the order of the textures, the same order as in the mesh.
  EXPECT_EQ(oxDoc->Decals()[before], bitmap);
  EXPECT_EQ(oxDoc->Decals()[before + 1], bump);
  for (COx3Decal* decal : {bitmap, bump}) {
    EXPECT_EQ(decal->Projection(), 4);
    EXPECT_EQ(decal->Flags() & 2, 2);
  }
  // The two decals divide the work: the bitmap colours the surface and leaves its relief alone,
  // while the bump decal has strength 0 and acts through its bump of 0.6.
  EXPECT_EQ(bitmap->Strength(), 1.0f);
  EXPECT_EQ(bitmap->Bump(), 0.0f);
  EXPECT_FLOAT_EQ(bump->Bump(), 0.6f);
  EXPECT_EQ(bump->Strength(), 0.0f);

  // Textures that give no decal.
  struct Case {
    const char* name;
    const char* file;
    bool on;
    bool renderTexture;
  };
  const Case cases[] = {
      {"switched off", "red.tga", false, false},
      {"no file name", "", true, false},
      {"an image that does not open", "missing.tga", true, false},
      {"an object with a render texture", "red.tga", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Material material;
    LX_Texture texture;
    // An empty name is passed on as it is, because File would turn it into the path of the home
    // folder.
    texture.m_filename = *c.file != 0 ? File(c.file).c_str() : L"";
    texture.m_bOn = c.on;
    material.AddTexture(texture);
    // The render texture is attached to the object's attributes and not to the material, so every
    // row needs an object of its own.
    CQuarnMeshObject object(square);
    if (c.renderTexture) {
      ASSERT_TRUE(object.AttachAttributeUserData(new CVantorRenderTextureUserData()));
    }
    const int decals = oxDoc->Decals().Count();
    CQnOxMesh* plain = Translate(material, &object);
    EXPECT_EQ(plain->DecalCount(), 0);
    // Only the render texture turns the whole conversion of textures off. In the other rows it
    // stays on, and the single texture is passed over for its own reason.
    EXPECT_EQ(plain->TexturesAsDecals(), !c.renderTexture);
    // Nothing may be left behind in the document either, such as a decal made before its image
    // failed to open.
    EXPECT_EQ(oxDoc->Decals().Count(), decals);
  }
}

TEST_F(MaterialTranslationTest, ABitmapTextureShowsInTheRender) {
  // The material is white, so red in the image can come only from the texture.
  LX_Material host = HostMaterial(LX_Color(255, 255, 255), LX_Color(255, 255, 255), 0, 0);
  host.AddTexture(File("red.tga").c_str(), LX_Texture::bitmap_texture);
  Translate(host);
  // Full ambient light makes the surface visible without any lamp. The qualified name calls the
  // engine base class's version of the method.
  oxDoc->COx3Doc::SetAmbientForSimpleRaytracing(1.0f);

  COx3View view(oxDoc, L"texture");
  const double eye[3] = {0, 0, 6}, down[3] = {0, 0, -1}, north[3] = {0, 1, 0};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(down);
  view.SetCameraUp(north);
  view.SetViewAngle(0.8);
  view.SetImageSize(16, 16);
  view.SetAntialias(0);
  ombrix_test::RenderStepped(view);
  // Pixel (8, 8) of 16 x 16 touches the middle of the image, where the camera looks straight down
  // on the square's centre.
  const ombrix_test::Pixel centre = ombrix_test::At(view, 8, 8);
  EXPECT_GT(centre.color[0], 0.9f);
  EXPECT_LT(centre.color[1], 0.05f);
  EXPECT_LT(centre.color[2], 0.05f);
}

TEST_F(MaterialTranslationTest, DecalsAreLiftedOffTheSurface) {
  App().m_dDecalLift = 0.25;
  // A mesh without an engine document: the decals and waves added below belong to the test, and
  // the mesh only points at them.
  CQnOxMesh mesh(nullptr, LX_CreateUuid());
  // Makes a decal with a given projection and image. The image matters even though nothing is
  // rendered, since a decal is lifted only if its image has a size.
  auto decal = [&](int projection, const char* file) {
    auto made = std::make_unique<COx3Decal>();
    made->SetProjection(projection);
    made->SetFileName(File(file).c_str());
    return made;
  };

  // Planar: along the normal of up x across.
  auto planar = decal(1, "red.tga");
  // Up x across is (0, 3, 0) x (2, 0, 0) = (0, 0, -6). The lengths 2 and 3 show that the normal is
  // brought to unit length: the origin moves by 0.25 down z, to 2.75, and not by six times that.
  const double origin[3] = {1, 2, 3}, across[3] = {2, 0, 0}, up[3] = {0, 3, 0};
  planar->SetOrigin(origin);
  planar->SetAcrossVector(across);
  planar->SetUpVector(up);
  ASSERT_EQ(mesh.AddDecal(planar.get()), 1);
  double moved[3];
  planar->Origin(moved);
  EXPECT_DOUBLE_EQ(moved[0], 1);
  EXPECT_DOUBLE_EQ(moved[1], 2);
  EXPECT_DOUBLE_EQ(moved[2], 3 - 0.25);
  EXPECT_EQ(mesh.FirstDecal(), planar.get());

  // Cylindrical and spherical: the radius shrinks, to no less than 0.001.
  struct Case {
    int projection;
    double radius, expected;
  };
  // The step for a radius is 0.001 and does not follow the 0.25 set above: 2.0 becomes 1.999 and
  // 0.001 becomes 0. The radii that start below the step, 0.0005 and 0.0, come out as 0.001.
  const Case cases[] = {{2, 0.001, 0.0}, {2, 0.0005, 0.001}, {3, 2.0, 1.999}, {3, 0.0, 0.001}};
  std::vector<std::unique_ptr<COx3Decal>> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.projection << " " << c.radius);
    auto round = decal(c.projection, "red.tga");
    round->SetRadius(c.radius);
    mesh.AddDecal(round.get());
    EXPECT_DOUBLE_EQ(round->Radius(), c.expected);
    // The mesh keeps pointing at the decal after this pass, so the decal has to outlive the loop.
    kept.push_back(std::move(round));
  }

  // Decals whose image has no size, and other projections, stay as they are.
  auto noImage = decal(2, "missing.tga");
  noImage->SetRadius(0.5);
  mesh.AddDecal(noImage.get());
  EXPECT_EQ(noImage->Radius(), 0.5);
  auto mapped = decal(4, "red.tga");
  mapped->SetOrigin(origin);
  mesh.AddDecal(mapped.get());
  mapped->Origin(moved);
  EXPECT_EQ(moved[2], 3.0);
  // One planar decal, four round ones, the one without an image and the mapped one: a decal that
  // is not lifted is still added.
  EXPECT_EQ(mesh.DecalCount(), 7);
  EXPECT_EQ(mesh.FirstDecal(), planar.get());

  // Waves: the first is remembered.
  COx3Wave first, second;
  EXPECT_EQ(mesh.FirstWave(), nullptr);
  mesh.AddWave(&first);
  mesh.AddWave(&second);
  EXPECT_EQ(mesh.FirstWave(), &first);
  EXPECT_EQ(mesh.WaveCount(), 2);
  // The waves and most of the decals are declared after the mesh and so are destroyed before it.
  // Detaching them here keeps the mesh from holding pointers to objects that are gone.
  mesh.RemoveDecalsAndWaves();
}

TEST_F(MaterialTranslationTest, LiveMaterialTableHandsOutAndTakesBackIds) {
  CVantorMaterialTable& table = GetVantorMaterialTable();
  // The table is shared by the whole process, so it is emptied to make the ids below start at 1.
  table.Clear();

  // The last live material gone, the ids start at 1 again.
  CVantorMaterial* only = CreateVantorMaterial();
  EXPECT_EQ(only->MaterialId(), 1);
  // Deleting the material is enough to give its slot back; the test makes no call to the table for
  // it.
  delete only;
  EXPECT_EQ(table.m_Materials.Count(), 0);
  EXPECT_EQ(table.m_nLiveCount, 0);

  std::vector<CVantorMaterial*> made;
  for (int i = 0; i < 11; ++i) made.push_back(CreateVantorMaterial());
  EXPECT_EQ(made[0]->MaterialId(), 1);
  EXPECT_EQ(made[10]->MaterialId(), 11);
  EXPECT_GT(table.m_Materials.Capacity(), 10);
  EXPECT_EQ(table.m_nLiveCount, 11);

  // A gap where a material went; ids are not reused while others live.
  delete made[1];
  EXPECT_EQ(table.m_Materials[1], nullptr);
  // Later materials do not move up into the gap, since their ids would then no longer match their
  // slots.
  EXPECT_EQ(table.m_Materials[2], made[2]);
  EXPECT_EQ(table.m_nLiveCount, 10);
  CVantorMaterial* next = CreateVantorMaterial();
  // The new id follows the highest one given out, 11, although slot 1 is free.
  EXPECT_EQ(next->MaterialId(), 12);
  delete next;

  // A new engine document empties the table under the old materials: they
  // leave it be when they go, and it empties again when the new one goes.
  table.Clear();
  // From here two living materials carry id 1: this one, and made[0] from before the table was
  // emptied.
  CVantorMaterial* fresh = CreateVantorMaterial();
  EXPECT_EQ(fresh->MaterialId(), 1);
  EXPECT_EQ(table.m_nLiveCount, 1);
  // Deleting made[0] is the critical step: its id 1 now names the slot of fresh, which must
  // survive. Index 1 is skipped because that material was deleted above.
  for (int i = 0; i < 11; ++i)
    if (i != 1) delete made[i];
  EXPECT_EQ(table.m_Materials.Count(), 1);
  EXPECT_EQ(table.m_Materials[0], fresh);
  EXPECT_EQ(table.m_nLiveCount, 1);

  // A load without a name or library does not reach the engine.
  EXPECT_EQ(fresh->Load(L"", L"Stones.mlib"), 0);
  EXPECT_EQ(fresh->Load(L"Granite", nullptr), 0);
  // Id() differs from MaterialId(), which is 1 here: it stays 0 as long as no load has succeeded.
  EXPECT_EQ(fresh->Id(), 0);
  delete fresh;
  EXPECT_EQ(table.m_Materials.Count(), 0);
  EXPECT_EQ(table.m_nLiveCount, 0);
}

// Ids are 16 bits: once all are taken a material gets none, and no slot of
// another material.
TEST(VantorMaterialTable, PastTheLastIdAMaterialGetsNoSlot) {
  // A table of the test's own, so that using up the ids does not touch the shared one.
  CVantorMaterialTable table;
  CVantorMaterial filler;   // stands in every slot; never in the process-wide table
  CVantorMaterial last;
  // Fills every id but the last. One material can take all these slots because Add does not look
  // for duplicates.
  for (int id = 1; id < CVantorMaterialTable::kMaxMaterialId; ++id) ASSERT_EQ(table.Add(&filler), id);
  EXPECT_EQ(table.Add(&last), CVantorMaterialTable::kMaxMaterialId);
  const int live = table.m_nLiveCount;
  // A return of 0 means no id, both for a full table and for a null material, and in neither case
  // do the slots or the count change.
  EXPECT_EQ(table.Add(&filler), 0);
  EXPECT_EQ(table.Add(nullptr), 0);
  EXPECT_EQ(table.m_Materials.Count(), CVantorMaterialTable::kMaxMaterialId);
  EXPECT_EQ(table.m_nLiveCount, live);
  EXPECT_EQ(table.m_Materials[0], &filler);   // the first slot is not taken over

  // Releasing with id 0 or another material's id changes nothing.
  table.Release(&last, 0);
  // Slot 0 holds filler and not last: a release counts only when the id and the material in its
  // slot agree.
  table.Release(&last, 1);
  EXPECT_EQ(table.m_nLiveCount, live);
  table.Release(&last, CVantorMaterialTable::kMaxMaterialId);
  EXPECT_EQ(table.m_Materials[CVantorMaterialTable::kMaxMaterialId - 1], nullptr);
  EXPECT_EQ(table.m_nLiveCount, live - 1);

  // Emptied, it hands out ids from 1 again.
  table.Clear();
  EXPECT_EQ(table.m_nLiveCount, 0);
  // The material held the highest id before; adding it again gives it a new one, counted from the
  // start.
  EXPECT_EQ(table.Add(&last), 1);
}
