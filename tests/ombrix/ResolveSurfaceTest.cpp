// Surface queries of a mesh (COx3Mesh::ResolveSurface): the light a point
// of the surface sends back diffusely, as a render shades it, with shadows,
// textures and decals; the scene kept between queries and built again
// after an edit; the refusals and the engine's memory failure.
#include "OmbrixScene.h"

#include <stb_image_write.h>

#include <array>
#include <functional>
#include <memory>

using namespace ombrix_test;

namespace {

using Rgb = std::array<float, 3>;

struct CountingToolkit : COx3Toolkit {
  int LowMemory() override { return ++lowMemory, 0; }
  int lowMemory = 0;
};

float Brightness(const Rgb& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

// A 10 x 10 plane at z = 0 facing up (texture coordinates 0..1 over it),
// a point light 3 above its centre, the document's default ambient (0.1
// of white).
class Ox3SurfaceQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    Quad(plane, {-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0});
    light = new COx3PointLight(&doc, 0);
    const double at[3] = {0, 0, 3};
    light->SetLocation(at);
    ASSERT_EQ(doc.AddLight(light, 1), 1);
  }
  void TearDown() override { COx3Base::FailAllocation(0); }

  // The diffuse colour at p, seen along the normal n; the query must answer 1.
  Rgb Look(COx3Mesh& mesh, V3 p, V3 n = {0, 0, 1}) {
    Rgb c{-1, -1, -1};
    COx3Surface surface;
    const double point[3] = {p.x, p.y, p.z}, normal[3] = {n.x, n.y, n.z};
    EXPECT_EQ(mesh.ResolveSurface(point, normal, &surface, normal), 1);
    EXPECT_GE(surface.DiffuseReflectionColor(c.data()), 0);
    return c;
  }
  Rgb Look(V3 p, V3 n = {0, 0, 1}) { return Look(plane, p, n); }

  COx3Doc doc;
  ColoredMesh plane{&doc, 0.2f, 0.6f, 0.9f};
  COx3Light* light = nullptr;
};

TEST_F(Ox3SurfaceQuery, LitPlaneIsBrighterNearTheLightInTheMaterialsHue) {
  const Rgb under = Look({0, 0, 0}), aside = Look({4, 0, 0}), far = Look({4.9, 4.9, 0});
  EXPECT_GT(Brightness(under), Brightness(aside));
  EXPECT_GT(Brightness(aside), Brightness(far));
  for (const Rgb& c : {under, aside, far}) {
    // White light on a (0.2, 0.6, 0.9) surface: the same proportions.
    EXPECT_NEAR(c[0] / c[2], 0.2f / 0.9f, 1e-4);
    EXPECT_NEAR(c[1] / c[2], 0.6f / 0.9f, 1e-4);
  }
  // The light (1, no falloff in ray tracing) by the cosine of its angle of
  // incidence, plus the ambient, times the colour.
  EXPECT_NEAR(under[2], 0.9f * (1.0f + 0.1f), 1e-3);
  EXPECT_NEAR(aside[2], 0.9f * (0.6f + 0.1f), 1e-3);

  // The same point answers the same, twice.
  const Rgb again = Look({4, 0, 0});
  EXPECT_EQ(again, aside);

  // The other fields are the material's.
  plane.material.SetSpecularReflection(0.25f);
  plane.material.SetTransparency(0.5f);
  plane.material.SetIOR(1.3f);
  COx3Surface surface;
  const double point[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  ASSERT_EQ(plane.ResolveSurface(point, up, &surface, up), 1);
  EXPECT_FLOAT_EQ(surface.SpecularReflectance(), 0.25f);
  EXPECT_FLOAT_EQ(surface.Transparency(), 0.5f);
  EXPECT_FLOAT_EQ(surface.Ior(), 1.3f);
  float diffuse[3];
  surface.DiffuseReflectionColor(diffuse);
  // Reflection and transparency take their share from the diffuse light,
  // as in a render.
  EXPECT_NEAR(diffuse[2], 0.9f * 1.1f * 0.75f * 0.5f, 1e-3);
}

TEST_F(Ox3SurfaceQuery, AnswersWhatARenderShowsThere) {
  doc.SetAmbientForSimpleRaytracing(0.25f);
  light->SetIntensity(0.5f);  // below white, which a render's pixel keeps to
  COx3View view(&doc, L"above");
  const double eye[3] = {0, 0, 8}, down[3] = {0, 0, -1}, north[3] = {0, 1, 0};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(down);
  view.SetCameraUp(north);
  view.SetViewAngle(0.6);
  view.SetImageSize(33, 33);  // the centre pixel looks at the origin
  view.SetAntialias(0);
  RenderStepped(view);
  const Pixel centre = At(view, 16, 16);
  const Rgb seen = Look({0, 0, 0});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k], centre.color[k], 2e-3) << k;
}

TEST_F(Ox3SurfaceQuery, ShadowedPointGetsOnlyTheAmbient) {
  ColoredMesh ball(&doc, 1, 1, 1);
  Sphere(ball, {0, 0, 1.5}, 0.8);
  const Rgb shadowed = Look({0, 0, 0});
  const Rgb ambientOnly{0.1f * 0.2f, 0.1f * 0.6f, 0.1f * 0.9f};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shadowed[k], ambientOnly[k], 1e-5) << k;
  EXPECT_GT(Brightness(Look({3, 0, 0})), 3 * Brightness(shadowed));

  // A ball that casts no shadow lets the light through again.
  ball.SetNoRaytraceShadows(1);
  EXPECT_GT(Brightness(Look({0, 0, 0})), 5 * Brightness(shadowed));
}

TEST_F(Ox3SurfaceQuery, SeenFromBehindAPlaneGetsNoLightFromTheFront) {
  const Rgb front = Look({0, 0, 0}, {0, 0, 1});
  const Rgb back = Look({0, 0, 0}, {0, 0, -1});
  EXPECT_NEAR(back[2], 0.9f * 0.1f, 1e-5);  // the ambient only
  EXPECT_GT(front[2], 5 * back[2]);
}

// Where faces meet, the face turned towards the normal answers.
TEST_F(Ox3SurfaceQuery, EdgePointTakesTheFaceTurnedTowardsTheNormal) {
  doc.RemoveAllLights();
  auto* side = new COx3PointLight(&doc, 0);  // far out along +x, level with the box's top
  const double at[3] = {20, 0, 1};
  side->SetLocation(at);
  ASSERT_EQ(doc.AddLight(side, 1), 1);
  ColoredMesh box(&doc, 1, 1, 1);
  Box(box, {-1, -1, 0}, {1, 1, 1});
  const V3 edge{1, 0, 1};  // the edge of the top and the +x face
  const Rgb towardsSide = Look(box, edge, {1, 0, 0});
  const Rgb towardsTop = Look(box, edge, {0, 0, 1});
  EXPECT_GT(towardsSide[0], 0.9f);        // facing the light
  EXPECT_LT(towardsTop[0], 0.1f + 1e-3f);  // grazing: the ambient only
}

void WriteHalves(const std::string& path) {  // left half red, right half green
  unsigned char pixels[8 * 8 * 3] = {};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[(y * 8 + x) * 3 + (x < 4 ? 0 : 1)] = 255;
  ASSERT_NE(stbi_write_png(path.c_str(), 8, 8, 3, pixels, 8 * 3), 0);
}

void WriteSolid(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
  unsigned char pixels[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) {
    pixels[i * 3] = r;
    pixels[i * 3 + 1] = g;
    pixels[i * 3 + 2] = b;
  }
  ASSERT_NE(stbi_write_png(path.c_str(), 4, 4, 3, pixels, 12), 0);
}

TEST_F(Ox3SurfaceQuery, TexturesAndDecalsMapAsInARender) {
  TempFolder folder;
  WriteHalves(folder.Linux("halves.png"));
  WriteSolid(folder.Linux("blue.png"), 0, 0, 255);
  doc.RemoveAllLights();
  doc.SetAmbientForSimpleRaytracing(1);  // the colour itself
  plane.material.SetColor(1, 1, 1);
  ASSERT_EQ(plane.material.SetBitmapTexture(folder.Windows("halves.png").c_str()), 1);

  // A decal over the top quarter of the plane.
  COx3Decal decal;
  ASSERT_EQ(decal.SetFileName(folder.Windows("blue.png").c_str()), 1);
  const double origin[3] = {-5, 2.5, 0}, across[3] = {1, 0, 0}, up[3] = {0, 1, 0};
  decal.SetOrigin(origin);
  decal.SetAcrossVector(across);
  decal.SetUpVector(up);
  decal.SetWidth(10);
  decal.SetHeight(2.5);
  ASSERT_EQ(plane.AddDecal(&decal), 1);

  struct Case {
    V3 point;
    Rgb expected;
  };
  const Case cases[] = {
      {{-3, 0, 0}, {1, 0, 0}},  // texture u 0.2: red
      {{3, 0, 0}, {0, 1, 0}},   // u 0.8: green
      {{-3, 4, 0}, {0, 0, 1}},  // under the decal
      {{3, 4, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Rgb seen = Look(c.point);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k], c.expected[k], 0.02f) << c.point.x << "," << c.point.y;
  }

  // Without the decal the texture shows there again.
  plane.RemoveDecalsAndWaves();
  const Rgb left = Look({-3, 4, 0});
  EXPECT_NEAR(left[0], 1, 0.02f);
  EXPECT_NEAR(left[2], 0, 0.02f);
}

TEST_F(Ox3SurfaceQuery, RefusesWhatItCannotAnswer) {
  const double point[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  const double nowhere[3] = {std::nan(""), 0, 0};
  COx3Surface surface;
  COx3Mesh building(&doc);
  ASSERT_EQ(building.Begin(3, 0), 1);
  COx3Mesh empty(&doc);
  ASSERT_EQ(empty.Begin(0, 0), 1);
  ASSERT_EQ(empty.End(), 1);
  ColoredMesh orphan(nullptr, 1, 1, 1);
  Quad(orphan, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0});

  struct Case {
    const char* what;
    std::function<int()> query;
  };
  const Case cases[] = {
      {"unfinished mesh", [&] { return building.ResolveSurface(point, up, &surface, up); }},
      {"mesh without faces", [&] { return empty.ResolveSurface(point, up, &surface, up); }},
      {"mesh of no document", [&] { return orphan.ResolveSurface(point, up, &surface, up); }},
      {"null surface", [&] { return plane.ResolveSurface(point, up, nullptr, up); }},
      {"null point", [&] { return plane.ResolveSurface(nullptr, up, &surface, up); }},
      {"point not finite", [&] { return plane.ResolveSurface(nowhere, up, &surface, up); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.query(), 0) << c.what;

  // Without a normal or a direction the face's own normal gives the view.
  ASSERT_EQ(plane.ResolveSurface(point, nullptr, &surface, nullptr), 1);
  float c[3];
  surface.DiffuseReflectionColor(c);
  EXPECT_NEAR(c[2], 0.9f * 1.1f, 1e-3);

  // A mesh taken out of the document answers 0 from then on.
  doc.RemoveAllGeometry();
  EXPECT_EQ(plane.ResolveSurface(point, up, &surface, up), 0);
}

TEST_F(Ox3SurfaceQuery, EditsOfTheDocumentAreSeenByTheNextQuery) {
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  std::unique_ptr<ColoredMesh> blocker;
  const Case cases[] = {
      {"light moved", [&] {
         const double at[3] = {4, 0, 3};
         light->SetLocation(at);
       }},
      {"light dimmed", [&] { light->SetIntensity(0.3f); }},
      {"material colour", [&] { plane.material.SetColor(0.9f, 0.1f, 0.1f); }},
      {"ambient", [&] { doc.SetAmbientForSimpleRaytracing(0.5f); }},
      {"mesh added", [&] {
         blocker = std::make_unique<ColoredMesh>(&doc, 1, 1, 1);
         Quad(*blocker, {-5, -5, 1}, {5, -5, 1}, {5, 5, 1}, {-5, 5, 1});
       }},
      {"mesh deleted", [&] { blocker.reset(); }},
      {"light removed", [&] { doc.RemoveAllLights(); }},
  };
  Rgb before = Look({0, 0, 0});
  for (const Case& c : cases) {
    c.edit();
    const Rgb after = Look({0, 0, 0});
    EXPECT_NE(after, before) << c.what;
    before = after;
  }
}

TEST_F(Ox3SurfaceQuery, SceneIsKeptBetweenQueriesUntilAnEdit) {
  CountingToolkit toolkit;
  const Rgb first = Look({1, 1, 0});
  // The kept scene needs no memory: a failing allocation is not reached.
  COx3Base::FailAllocation(1);
  EXPECT_EQ(Look({1, 1, 0}), first);
  COx3Base::FailAllocation(0);

  // After an edit the scene is built again, which takes memory.
  light->SetIntensity(2);
  COx3Base::FailAllocation(1);
  COx3Surface surface;
  const double point[3] = {1, 1, 0}, up[3] = {0, 0, 1};
  EXPECT_EQ(plane.ResolveSurface(point, up, &surface, up), -2);
  EXPECT_EQ(toolkit.lowMemory, 1);
  COx3Base::FailAllocation(0);
  // Nothing half built stays behind: the next query builds and answers.
  const Rgb brighter = Look({1, 1, 0});
  EXPECT_GT(brighter[2], first[2]);
}

TEST_F(Ox3SurfaceQuery, OutOfMemoryAtTheFirstQueryAnswersMinusTwo) {
  CountingToolkit toolkit;
  COx3Surface surface;
  const double point[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  COx3Base::FailAllocation(1);
  EXPECT_EQ(plane.ResolveSurface(point, up, &surface, up), -2);
  EXPECT_EQ(toolkit.lowMemory, 1);
  COx3Base::FailAllocation(0);
  EXPECT_EQ(plane.ResolveSurface(point, up, &surface, up), 1);
}

// Photometric light is in lux; a query answers in a render's exposed units.
TEST_F(Ox3SurfaceQuery, PhotometricMethodsAnswerInExposedUnits) {
  light->SetOutput(1700);
  light->SetDocumentValue(2);
  ASSERT_EQ(doc.SetRenderMethod(0), 1);
  const Rgb under = Look({0, 0, 0}), aside = Look({4, 0, 0});
  EXPECT_GT(under[2], 0.05f);
  EXPECT_LT(under[2], 5.0f);
  EXPECT_GT(Brightness(under), Brightness(aside));
}

}  // namespace
