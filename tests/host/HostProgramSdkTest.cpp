// Another maker's plug-in working with Vantor through its SDK, in quarn: the
// test client (TestSdkClientPlugIn.cpp) loads from a folder of its own after
// Vantor's and runs the SDK's operations with its SdkClient command on a
// model of a red crate, a checkered box, a ball with decals and a wave, a
// point light and a hidden spot light. What it changes shows in the next
// render and stays in the saved model; what it reads comes back through
// the engine's own readers. Values the mapping cannot use are refused and
// leave the render as it was; a file found by a relative path is answered
// with its full path.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <ox3objects.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "win32/paths.h"
#include "win32/unicode.h"

namespace {

namespace fs = std::filesystem;

// The crate on the left, the checkered box in the middle and the ball on
// the right, seen from the front at 160 x 120.
const char* const kScene =
    "_Units Meters "
    "_Plane Name=Floor -10,-10,0 10,10,0 "
    "_Box Name=Crate -5,-1,0 -3,1,2 "
    "_SetObjectMaterial Library=\"Vantor Materials\" Crate \"Paint\\Red\" "
    "_Box Name=Tiles -1,-1,0 1,1,2 "
    "_Sphere Name=Ball 4,0,1 1 "
    "_Box Name=Marker -0.5,5,0 0.5,6,1 "
    "_PointLight Name=Lamp Watts=200 2,-6,8 "
    "_Layer Visible=No Hidden "
    "_SpotLight Name=Spot Watts=150 -8,-8,12 0,0,0 "
    "_SetView Camera=0,-16,8 Target=0,0,1 Size=160,120 _Enter "
    "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
    // The library browser of the Material page stamps the crate's paint
    // as Vantor's.
    "_Select Crate _Enter -_ScriptedUser _Dialog 13058 Click=1 _Enter -_PropertiesPage _Material _Assign _SelNone ";

std::string RenderTo(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 160 120 "; }

// The pixels of a block of a picture in which one channel (0 red, 2 blue)
// clearly leads.
int Dominant(const std::vector<unsigned char>& rgb, int channel, int x0, int x1) {
  int count = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = &rgb[size_t(y * 160 + x) * 3];
      const int v = p[channel], a = p[(channel + 1) % 3], b = p[(channel + 2) % 3];
      count += v > 60 && v > 2 * a && v > 2 * b;
    }
  return count;
}

// Pixels of a column range that differ between two pictures.
int ChangedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int x0, int x1) {
  int count = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t at = size_t(y * 160 + x) * 3;
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(a.at(at + c)) - int(b.at(at + c)));
      count += d > 24;
    }
  return count;
}

class HostProgramSdkTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {"--plugins", TEST_SDK_CLIENT_FOLDER, "-c", commands});
  }
  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }

  // The scene saved as model.qmd, the ball given a planar and a spherical
  // decal and a wave in this process (the product is linked in).
  void MakeModel() {
    ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(250, 250, 250), RGB(20, 20, 20)));
    const QuarnRun made = Quarn(VANTOR_PLUGIN_FOLDER, {"-c", std::string(kScene) + "_SetObjectMaterial Texture=\"" +
                                                                 Win("checker.png") + "\" Tiles \"Checker\" " +
                                                                 "_SaveAs \"" + Path("model.qmd") + "\""});
    ASSERT_EQ(made.exit_code, 0) << made.output;
    const std::wstring model = win32::ToWindowsPath(Path("model.qmd"));
    ASSERT_TRUE(Host().OpenDocument(model.c_str())) << win32::ToUtf8(History());
    CQuarnObject* ball = Host().ActiveDoc()->FindObjectByName(L"Ball");
    ASSERT_NE(ball, nullptr);
    const std::wstring checker = win32::ToWindowsPath(Path("checker.png"));
    auto* record = new CVantorDecalUserData;
    CVantorOxDecal* planar = CreateVantorOxDecal(1);
    planar->SetFileName(checker.c_str());
    const double corner[3] = {3.5, -1, 0.5}, up[3] = {0, 0, 1}, across[3] = {1, 0, 0};
    planar->SetOrigin(corner);
    planar->SetUpVector(up);
    planar->SetAcrossVector(across);
    planar->SetWidth(1);
    planar->SetHeight(1);
    record->AppendDecal(planar);
    CVantorOxDecal* round = CreateVantorOxDecal(3);
    round->SetFileName(checker.c_str());
    const double centre[3] = {4, 0, 1};
    round->SetOrigin(centre);
    round->SetUpVector(up);
    round->SetAcrossVector(across);
    round->SetRadius(1);
    record->AppendDecal(round);
    auto* wave = new COx3Wave;
    wave->SetName(L"Ripple");
    wave->SetWavelength(0.25f);
    wave->SetAmplitude(0.05f);
    record->AppendWave(wave);
    ASSERT_TRUE(ball->AttachAttributeUserData(record));
    ASSERT_TRUE(Host().SaveDocument(model.c_str())) << win32::ToUtf8(History());
  }
};

TEST_F(HostProgramSdkTest, AClientPlugInChangesAndReadsTheModelThroughTheSdk) {
  MakeModel();
  const QuarnRun run = Run(
      "_Open \"" + Path("model.qmd") + "\" " + RenderTo("before.png") +
      "SdkClient GetMaterialName Crate "
      "SdkClient SetMaterialName Crate \"Paint\\Blue\" "
      "SdkClient SetObjectPropertyType Tiles 4 "
      "SdkClient SetObjectPropertyScale Tiles 0.5 " +
      RenderTo("after.png") +
      "SdkClient GetObjectProperties Tiles "
      "SdkClient GetObjectDecals Ball SdkClient GetObjectDecals Ball "
      "SdkClient GetObjectWaves Ball "
      "SdkClient GetSceneBuffers Active Lights "
      "SdkClient GetDocumentBuffer "
      "_SaveAs \"" + Path("after.qmd") + "\" "
      // Hidden lights take part: the spot too.
      "_VantorTestUseNewRenderPage No "
      "-_DocumentPropertiesPage \"Vantor>Advanced\" Miscellaneous UseOffLights=Yes _Enter _Enter "
      "SdkClient GetSceneBuffers Active Lights ");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("SdkClient: GetVantorSDK answers the SDK library's object.")) << run.output;
  EXPECT_TRUE(run.Has("GetMaterialName: true\n  value = \"Paint\\Red\"\n")) << run.output;
  for (const char* set : {"SetMaterialName: true\n", "SetObjectPropertyType: true\n", "SetObjectPropertyScale: true\n"})
    EXPECT_TRUE(run.Has(set)) << set;

  // The crate turned from red to blue; the checker changed with no other
  // command; the ball stayed.
  const std::vector<unsigned char> before = PictureRgb(Path("before.png")), after = PictureRgb(Path("after.png"));
  ASSERT_EQ(before.size(), 160u * 120u * 3u);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_GT(Dominant(before, 0, 0, 50), 300);
  EXPECT_EQ(Dominant(before, 2, 0, 50), 0);
  EXPECT_GT(Dominant(after, 2, 0, 50), 300);
  EXPECT_EQ(Dominant(after, 0, 0, 50), 0);
  EXPECT_GT(ChangedPixels(before, after, 60, 100), 200);
  EXPECT_EQ(ChangedPixels(before, after, 125, 160), 0);

  EXPECT_TRUE(run.Has("GetObjectProperties: true\n")) << run.output;
  EXPECT_TRUE(run.Has("  kind = 1\n")) << run.output;
  EXPECT_TRUE(run.Has("  scale = 0.5,0.5,0.5\n")) << run.output;

  // Both calls answer the two decals; the first call's wrappers went back
  // (the sanitizer would report them at exit).
  const std::string decals = "GetObjectDecals: 2\n decal 0\n  type = 0\n  file = \"" + Win("checker.png") + "\"\n";
  const size_t first = run.Where(decals);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(decals, first + 1), std::string::npos);
  EXPECT_TRUE(run.Has(" decal 1\n  type = 2\n  file = \"" + Win("checker.png") + "\"\n")) << run.output;
  EXPECT_TRUE(run.Has("  origin = 3.5,-1,0.5\n  up = 0,0,1\n  across = 1,0,0\n  width = 1\n  height = 1\n"));
  EXPECT_TRUE(run.Has("  origin = 4,0,1\n")) << run.output;
  EXPECT_TRUE(run.Has("GetObjectWaves: 1\n wave 0\n  name = \"Ripple\"\n")) << run.output;
  EXPECT_TRUE(run.Has("  wavelength = 0.25\n  amplitude = 0.05")) << run.output;

  // The lights as the engine reads them back: the visible point light,
  // then with hidden lights the spot as well.
  EXPECT_TRUE(run.Has("GetSceneBuffers: 1\n light 0: 236 bytes, light type 1, power 200,")) << run.output;
  EXPECT_TRUE(run.Has("GetSceneBuffers: 2\n light 0: 236 bytes, light type 1, power 200,")) << run.output;
  EXPECT_TRUE(run.Has(" light 1: 236 bytes, light type 2, power 150,")) << run.output;
  EXPECT_TRUE(run.Has("GetDocumentBuffer: true\n document: ")) << run.output;
  EXPECT_TRUE(run.Has(" bytes, scale 1, season ")) << run.output;

  // Reopened: the material and the properties read back and the render is
  // the same. A model with lights has no default light.
  const QuarnRun reopened = Run("_Open \"" + Path("after.qmd") + "\" " + RenderTo("reopened.png") +
                                "SdkClient GetMaterialName Crate SdkClient GetObjectProperties Tiles "
                                "SdkClient GetDefaultLightBuffer");
  EXPECT_EQ(reopened.exit_code, 1) << reopened.output;
  EXPECT_TRUE(reopened.Has("GetMaterialName: true\n  value = \"Paint\\Blue\"\n")) << reopened.output;
  EXPECT_TRUE(reopened.Has("  kind = 1\n")) << reopened.output;
  EXPECT_TRUE(reopened.Has("  scale = 0.5,0.5,0.5\n")) << reopened.output;
  EXPECT_TRUE(reopened.Has("GetDefaultLightBuffer: false\nSdkClient failed.\n")) << reopened.output;
  EXPECT_EQ(reopened.output.find("failed"), reopened.output.rfind("failed"));
  EXPECT_EQ(ChangedPixels(after, PictureRgb(Path("reopened.png")), 0, 160), 0);
}

TEST_F(HostProgramSdkTest, RefusedValuesFailAndChangeNothingAndFoundFilesHaveFullPaths) {
  MakeModel();
  const std::string home = fs::path(Home()).filename().string();
  // The planar mapping as the client sets it, then values it cannot use.
  const std::string expected = "  kind = 1\n  origin = 0,0,0\n  value = 0\n  scale = 1,1,1\n  x axis = 1,0,0\n";
  const QuarnRun run = Run("_Open \"" + Path("model.qmd") + "\" SdkClient SetObjectPropertyType Tiles 4 " +
                           RenderTo("planar.png") +
                           "SdkClient SetObjectPropertyScale Tiles nan "
                           "SdkClient SetObjectPropertyScale Tiles 0 "
                           "SdkClient SetObjectPropertyScale Tiles 1e-40 "
                           "SdkClient SetObjectPropertyOrigin Tiles 1e308,0,0 "
                           "SdkClient SetObjectPropertyOrigin Tiles 3e38,0,0 "
                           "SdkClient SetObjectPropertyOrigin Tiles nan,0,0 "
                           "SdkClient SetObjectPropertyXAxis Tiles 0,0,0 "
                           "SdkClient SetObjectPropertyValue Tiles inf " +
                           RenderTo("after.png") + "SdkClient GetObjectProperties Tiles " +
                           "SdkClient FindFile \"..\\" + home + "\\.\\checker.png\" " +
                           "SdkClient FindFile \"..\\" + home + "\\missing.png\" _SaveAs \"" + Path("after.qmd") +
                           "\"");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  for (const char* refused : {"SetObjectPropertyScale: false\n", "SetObjectPropertyOrigin: false\n",
                              "SetObjectPropertyXAxis: false\n", "SetObjectPropertyValue: false\n"})
    EXPECT_TRUE(run.Has(refused)) << refused << "\n" << run.output;
  for (const char* taken : {"SetObjectPropertyScale: true", "SetObjectPropertyOrigin: true",
                            "SetObjectPropertyXAxis: true", "SetObjectPropertyValue: true"})
    EXPECT_FALSE(run.Has(taken)) << taken << "\n" << run.output;
  EXPECT_TRUE(run.Has(expected)) << run.output;
  EXPECT_TRUE(run.Has("FindFile: true\n  path = \"" + Win("checker.png") + "\"\n")) << run.output;
  EXPECT_TRUE(run.Has("FindFile: false\n  path = \"\"\n")) << run.output;
  // The checker shows as it did with the mapping before the refusals, and
  // the saved model renders the same.
  const std::vector<unsigned char> planar = PictureRgb(Path("planar.png")), after = PictureRgb(Path("after.png"));
  ASSERT_EQ(planar.size(), 160u * 120u * 3u);
  ASSERT_EQ(after.size(), planar.size());
  EXPECT_EQ(ChangedPixels(planar, after, 0, 160), 0);
  const QuarnRun reopened =
      Run("_Open \"" + Path("after.qmd") + "\" " + RenderTo("reopened.png") + "SdkClient GetObjectProperties Tiles");
  EXPECT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has(expected)) << reopened.output;
  EXPECT_EQ(ChangedPixels(planar, PictureRgb(Path("reopened.png")), 0, 160), 0);

  // The mapping's origin at the edge of the scene's range and the smallest
  // scale are taken, and the box still shows its texture, as bright as
  // before (a value beyond them turned it black).
  const QuarnRun edge = Run("_Open \"" + Path("model.qmd") + "\" SdkClient SetObjectPropertyType Tiles 4 "
                            "SdkClient SetObjectPropertyOrigin Tiles -1e12,0,1e12 "
                            "SdkClient SetObjectPropertyScale Tiles 1e-9 " +
                            RenderTo("edge.png"));
  ASSERT_EQ(edge.exit_code, 0) << edge.output;
  EXPECT_TRUE(edge.Has("SetObjectPropertyOrigin: true\n")) << edge.output;
  EXPECT_TRUE(edge.Has("SetObjectPropertyScale: true\n")) << edge.output;
  const auto brightness = [](const std::vector<unsigned char>& rgb) {
    long sum = 0;
    for (int y = 40; y < 90; ++y)
      for (int x = 65; x < 95; ++x)
        for (int c = 0; c < 3; ++c) sum += rgb.at(size_t(y * 160 + x) * 3 + c);
    return double(sum) / (50 * 30 * 3);
  };
  const double before = brightness(planar), atEdge = brightness(PictureRgb(Path("edge.png")));
  EXPECT_GT(before, 40);
  EXPECT_NEAR(atEdge, before, before / 4);
}

}  // namespace
