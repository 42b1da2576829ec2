// Renders through the engine's own calls, on the test's thread, and probes
// pixels: the cube on a plane, tone, mirror and glass, decals and textures
// found through the toolkit, clipping planes and sub-rectangles.
#include "OmbrixScene.h"

#include <stb_image_write.h>

#include <memory>

using namespace ombrix_test;

namespace {

// A red cube (material id 5) on a grey plane, lit by a point light from the
// front right, seen from the front above; the top of the image shows the
// background.
class Ox3CubeScene : public ::testing::Test, public CubeScene {
 protected:
  void SetUp() override {
    BuildCubeScene({-1, -1, 0}, {1, 1, 2}, true);
    if (HasFatalFailure()) return;
    Aim(view, {0, -12, 8}, {0, 0, 0.5}, 0.9, 64, 48);
  }

  Pixel AtWorld(V3 p) {
    int x = 0, y = 0;
    EXPECT_TRUE(Project(view, p, x, y));
    return At(view, x, y);
  }

  COx3View view{&doc, L"test"};
};

TEST_F(Ox3CubeScene, CubeShadowAndBackground) {
  RenderStepped(view);
  ASSERT_TRUE(view.HasImage());

  const Pixel centre = At(view, 32, 24);  // the cube's front face
  EXPECT_EQ(centre.material, 5);
  EXPECT_GT(centre.color[0], 0.25f);
  EXPECT_GT(centre.color[0], 3 * centre.color[1]);
  EXPECT_NEAR(centre.depth, std::hypot(11.0, 6.875), 0.15);  // the pixel's centre is near the aim point
  EXPECT_FLOAT_EQ(centre.alpha, 1.0f);
  float normal[3], surface[3];  // the auxiliary triples: normal as n * 0.5 + 0.5, surface colour
  ASSERT_EQ(view.GetPixelChannels(32, 24, nullptr, nullptr, normal, surface, nullptr, nullptr), 1);
  EXPECT_NEAR(normal[0], 0.5f, 1e-5);
  EXPECT_NEAR(normal[1], 0.0f, 1e-5);
  EXPECT_NEAR(normal[2], 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(surface[0], 1.0f);
  EXPECT_FLOAT_EQ(surface[1], 0.1f);

  const Pixel shadow = AtWorld({-2.2, 0.3, 0});  // left of the cube, away from the light
  const Pixel lit = AtWorld({2.2, 0.3, 0});
  EXPECT_EQ(shadow.material, 2);
  EXPECT_EQ(lit.material, 2);
  EXPECT_LT(shadow.Luminance(), 0.3f * lit.Luminance());

  const Pixel sky = At(view, 0, 47);
  EXPECT_FLOAT_EQ(sky.depth, -1.0f);
  EXPECT_FLOAT_EQ(sky.alpha, 0.0f);
  EXPECT_EQ(sky.material, 0);
  EXPECT_NEAR(sky.color[0], 0.2f, 1e-5);
  EXPECT_NEAR(sky.color[1], 0.4f, 1e-5);
  EXPECT_NEAR(sky.color[2], 0.6f, 1e-5);

  int stats[8];
  ASSERT_EQ(view.GetRenderStatistics(stats), 1);
  EXPECT_EQ(stats[0], 64 * 48);  // pixels
  EXPECT_EQ(stats[1], 64 * 48);  // eye rays, one per pixel without antialiasing
  EXPECT_EQ(stats[5], 2 + 12);   // triangles
  EXPECT_GT(stats[6], 0);        // shadow rays

  // Without shadows the same ground point is lit: the dark was the cube's.
  view.SetShadowsOn(0);
  RenderStepped(view);
  EXPECT_GT(AtWorld({-2.2, 0.3, 0}).Luminance(), 2 * shadow.Luminance());
}

TEST_F(Ox3CubeScene, ToneSettingsChangeReturnedColours) {
  RenderStepped(view);
  const Pixel base = AtWorld({2.2, 0.3, 0});
  const Pixel shade = AtWorld({-2.2, 0.3, 0});
  ASSERT_GT(base.color[0], 0.1f);
  ASSERT_LT(base.color[0], 0.7f);

  ASSERT_EQ(view.SetToneBrightness(0.5f), 1);
  EXPECT_NEAR(AtWorld({2.2, 0.3, 0}).color[0], std::sqrt(2.0f) * base.color[0], 1e-4);
  ASSERT_EQ(view.SetToneBrightness(-1.0f), 1);
  EXPECT_NEAR(AtWorld({2.2, 0.3, 0}).color[0], 0.5f * base.color[0], 1e-4);

  // The shadow holds only ambient light, which the indirect factor scales.
  view.SetToneBrightness(0.0f);
  ASSERT_EQ(view.SetToneIndirect(0.0f), 1);
  EXPECT_LT(AtWorld({-2.2, 0.3, 0}).Luminance(), 0.05f * shade.Luminance());

  // Out of range settings are refused.
  EXPECT_EQ(view.SetToneBrightness(3.0f), 0);
  EXPECT_EQ(view.SetToneContrast(-0.1f), 0);
}

TEST_F(Ox3CubeScene, DepthOfFieldBlursAwayFromTheFocus) {
  // Down the middle column, count the pixels that mix the far edge of the
  // grey plane (blue = red) with the background (blue = red + 0.4).
  auto mixedAtHorizon = [&] {
    int mixed = 0;
    for (int y = 0; y < 48; ++y) {
      const Pixel p = At(view, 32, y);
      const float d = p.color[2] - p.color[0];
      mixed += d > 0.02f && d < 0.38f;
    }
    return mixed;
  };
  view.SetAntialias(4);
  RenderStepped(view);
  const int sharp = mixedAtHorizon();
  EXPECT_LE(sharp, 2);
  view.SetDepthOfField(1);
  view.SetFocalDistance(std::hypot(11.0, 6.875));  // the cube's front face
  view.SetAperture(0.005f);
  RenderStepped(view);
  EXPECT_GE(mixedAtHorizon(), sharp + 3);
  const Pixel centre = At(view, 32, 24);  // in focus
  EXPECT_EQ(centre.material, 5);
  EXPECT_GT(centre.color[0], 3 * centre.color[1]);
}

TEST_F(Ox3CubeScene, ClippingPlaneAndSubRectangle) {
  auto* plane = new COx3ClippingPlane;
  ASSERT_EQ(plane->SetPlaneEquation(1, 0, 0, 0), 1);  // cuts away x > 0
  ASSERT_EQ(view.AddClippingPlane(plane), 1);
  RenderStepped(view);
  EXPECT_EQ(AtWorld({-0.5, -1, 1}).material, 5);
  EXPECT_FLOAT_EQ(AtWorld({0.5, -1, 1}).depth, -1.0f);  // the cube and the ground behind are gone

  // Only the left half of the image is rendered.
  COx3View half(&doc, L"half");
  Aim(half, {0, -12, 8}, {0, 0, 0.5}, 0.9, 64, 48);
  half.SetSteppedMode(1);
  ASSERT_EQ(half.StartRaytrace(nullptr, nullptr, 1, 0.0, 0.0, 0.5, 1.0), 1);
  while (half.StepRaytrace()) {
  }
  EXPECT_EQ(At(half, 20, 10).material, 2);
  EXPECT_FLOAT_EQ(At(half, 40, 10).depth, -1.0f);
  int stats[8];
  half.GetRenderStatistics(stats);
  EXPECT_EQ(stats[0], 32 * 48);
}

// A mirror facing the camera shows the red wall behind the camera; a glass
// ball swaps the two halves of the backdrop behind it.
TEST(Ox3Render, MirrorReflectsAndGlassRefracts) {
  {
    COx3Doc doc;
    doc.SetAmbientForSimpleRaytracing(0);
    ColoredMesh mirror(&doc, 0, 0, 0);
    Quad(mirror, {2, 0, -1}, {-2, 0, -1}, {-2, 0, 3}, {2, 0, 3});
    mirror.material.SetSpecularColor(1, 1, 1);
    mirror.material.SetSpecularReflection(1);
    ColoredMesh wall(&doc, 1, 0, 0);
    Quad(wall, {-20, -10, -20}, {20, -10, -20}, {20, -10, 20}, {-20, -10, 20});
    wall.material.SetSelfLuminance(1);
    COx3View view(&doc, L"mirror");
    Aim(view, {0, -5, 1}, {0, 0, 1}, 0.6, 16, 16);
    RenderStepped(view);
    const Pixel seen = At(view, 8, 8);
    EXPECT_GT(seen.color[0], 0.9f);
    EXPECT_LT(seen.color[1], 0.05f);
    mirror.material.SetSpecularReflection(0);
    RenderStepped(view);
    EXPECT_LT(At(view, 8, 8).color[0], 0.05f);
  }
  {
    COx3Doc doc;
    doc.SetAmbientForSimpleRaytracing(0);
    ColoredMesh red(&doc, 1, 0, 0), green(&doc, 0, 1, 0);
    Quad(red, {-10, 4, -10}, {-10, 4, 10}, {0, 4, 10}, {0, 4, -10});
    Quad(green, {0, 4, -10}, {0, 4, 10}, {10, 4, 10}, {10, 4, -10});
    red.material.SetSelfLuminance(1);
    green.material.SetSelfLuminance(1);
    ColoredMesh ball(&doc, 0, 0, 0);
    Sphere(ball, {0, 0, 0}, 1.0);
    ball.SetTransparencyType(2);
    ball.material.SetTransparency(1);
    ball.material.SetIOR(1.0f);
    COx3View view(&doc, L"glass");
    Aim(view, {0, -6, 0}, {0, 0, 0}, 0.5, 32, 32);
    int x = 0, y = 0;
    ASSERT_TRUE(Project(view, {-0.5, 0, 0}, x, y));
    RenderStepped(view);
    const Pixel straight = At(view, x, y);
    EXPECT_GT(straight.color[0], 0.9f);  // an index of 1 bends nothing: the red half
    EXPECT_LT(straight.color[1], 0.1f);
    ball.material.SetIOR(1.5f);
    RenderStepped(view);
    const Pixel bent = At(view, x, y);
    EXPECT_GT(bent.color[1], 0.5f);  // the ball lens crosses the rays: the green half
    EXPECT_LT(bent.color[0], 0.1f);
    int stats[8];
    view.GetRenderStatistics(stats);
    EXPECT_GT(stats[3], 0);  // refraction rays
  }
}

// A toolkit that finds files by their base name in one folder.
class FolderToolkit : public COx3Toolkit {
 public:
  explicit FolderToolkit(const TempFolder& folder) : m_folder(folder) {}
  int FindFile(const wchar_t* name, wchar_t* result, int size) override {
    ++calls;
    std::wstring base(name);
    base = base.substr(base.find_last_of(L"\\/") + 1);
    std::string narrow(base.begin(), base.end());
    const std::wstring found = m_folder.Windows(narrow);
    if (access(m_folder.Linux(narrow).c_str(), R_OK) != 0 || int(found.size()) >= size) return 0;
    std::wcsncpy(result, found.c_str(), std::size_t(size));
    return 1;
  }
  int calls = 0;

 private:
  const TempFolder& m_folder;
};

void WriteSolidPng(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
  unsigned char pixels[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) {
    pixels[i * 3] = r;
    pixels[i * 3 + 1] = g;
    pixels[i * 3 + 2] = b;
  }
  ASSERT_NE(stbi_write_png(path.c_str(), 4, 4, 3, pixels, 12), 0);
}

TEST(Ox3Render, TexturesAndDecalsFoundThroughTheToolkit) {
  TempFolder folder;
  WriteSolidPng(folder.Linux("green.png"), 0, 255, 0);
  WriteSolidPng(folder.Linux("blue.png"), 0, 0, 255);
  FolderToolkit toolkit(folder);

  COx3Doc doc;
  doc.SetAmbientForSimpleRaytracing(1);
  ColoredMesh plane(&doc, 1, 1, 1);
  Quad(plane, {-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0});
  ASSERT_EQ(plane.material.SetBitmapTexture(folder.Windows("green.png").c_str()), 1);

  COx3Decal decal;  // the left half of the plane, under a name that does not open
  ASSERT_EQ(decal.SetFileName(L"Z:\\no\\such\\folder\\blue.png"), 1);
  const double origin[3] = {-2, -2, 0}, across[3] = {2, 0, 0}, up[3] = {0, 4, 0};
  decal.SetOrigin(origin);
  decal.SetAcrossVector(across);
  decal.SetUpVector(up);
  decal.SetWidth(2);
  decal.SetHeight(4);
  decal.SetFlags(2);
  int w = 0, h = 0;
  ASSERT_EQ(decal.GetInfo(&w, &h), 1);
  EXPECT_EQ(w, 4);
  EXPECT_GE(toolkit.calls, 1);
  ASSERT_EQ(plane.AddDecal(&decal), 1);

  COx3View view(&doc, L"decal");
  const double eye[3] = {0, 0, 6}, down[3] = {0, 0, -1}, north[3] = {0, 1, 0};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(down);
  view.SetCameraUp(north);
  view.SetViewAngle(0.8);
  view.SetImageSize(32, 32);
  view.SetAntialias(0);
  RenderStepped(view);
  const Pixel left = At(view, 10, 16), right = At(view, 22, 16);
  EXPECT_GT(left.color[2], 0.9f);
  EXPECT_LT(left.color[1], 0.05f);
  EXPECT_GT(right.color[1], 0.9f);
  EXPECT_LT(right.color[2], 0.05f);

  // Without textures the plane shows its own white.
  view.SetTexturesOn(0);
  RenderStepped(view);
  EXPECT_GT(At(view, 10, 16).color[0], 0.9f);
}

TEST(Ox3Render, HdrEnvironmentShowsBehindTheScene) {
  TempFolder folder;
  // A 2:1 latitude-longitude image: the upper half bright, the lower dark.
  const int w = 16, h = 8;
  std::vector<float> rgb(w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) rgb[(y * w + x) * 3 + k] = y < h / 2 ? 4.0f : 0.25f;
  ASSERT_NE(stbi_write_hdr(folder.Linux("sky.hdr").c_str(), w, h, 3, rgb.data()), 0);

  COx3Doc doc;
  auto* holder = new COx3View(&doc, L"ReadLumFile");
  ASSERT_EQ(holder->ReadImageFile(folder.Windows("sky.hdr").c_str(), 2), 1);
  holder->SetProjection(5);
  ASSERT_EQ(doc.Environment()->SetBackgroundLuminanceOn(1, holder, 0.25f), 1);

  COx3View view(&doc, L"env");
  Aim(view, {0, 0, 0}, {0, 1, 0.9}, 0.3, 8, 8);
  RenderStepped(view);
  EXPECT_NEAR(At(view, 4, 4).color[0], 1.0f, 0.02f);  // 4 * 0.25
  Aim(view, {0, 0, 0}, {0, 1, -0.9}, 0.3, 8, 8);
  RenderStepped(view);
  EXPECT_NEAR(At(view, 4, 4).color[0], 0.0625f, 0.01f);

  // Switched off, the plain background colour is back.
  doc.Environment()->SetBackgroundLuminanceOn(0, nullptr, 1.0f);
  RenderStepped(view);
  EXPECT_NEAR(At(view, 4, 4).color[0], 1.0f, 1e-5);
}

}  // namespace
