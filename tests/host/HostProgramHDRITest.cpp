// The HDR image environment set up as a person would: the environment
// tree's "High Dynamic Range Image" item opens the HDR image dialog, where
// an image is chosen with "...", its projection, rotation and "On" set; the
// render then lights a ball on a ground plane from the image's bright side,
// and turning the image by 180 degrees moves the ball's shadow across.
// Environments switched in the tree, and pasted copies of them, light the
// scene as the image does once; an image beyond any light is not used; the
// exposure dialog's high dynamic range shows a sunny image readably.
#include <gtest/gtest.h>
#include <lattix.h>
#include <win32/paths.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// A flat Radiance picture, 64 x 32 latitude-longitude, dim everywhere but
// a bright patch toward +X (a quarter across, from +Y clockwise), 20 to 40
// degrees above the horizon.
std::string EastPatch() {
  const int w = 64, h = 32;
  std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 32 +X 64\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      const bool bright = u >= 0.2 && u < 0.3 && v >= 0.27 && v < 0.39;
      // 40 = 160 x 2^-2, 0.02 ~ 164 x 2^-13 (RGBE: mantissa, exponent + 128).
      const unsigned char m = bright ? 160 : 164, e = bright ? 128 - 2 + 8 : 128 - 13 + 8;
      bytes += {char(m), char(m), char(m), char(e)};
    }
  return bytes;
}

// One texel of a Radiance picture, grey.
std::string Rgbe(double value) {
  if (!(value > 1e-32)) return std::string(4, '\0');
  int exponent = 0;
  const double mantissa = std::frexp(value, &exponent);
  const char m = char(static_cast<unsigned char>(mantissa * 256.0));
  return {m, m, m, char(exponent + 128)};
}

// A flat Radiance picture, 256 x 128 latitude-longitude: an even sky above
// the horizon, ground below it and a one-pixel sun.
std::string SunSky(int sunColumn, int sunRow, double sun, double sky = 1.0, double ground = 0.05) {
  const int w = 256, h = 128;
  std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 128 +X 256\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bytes += Rgbe(x == sunColumn && y == sunRow ? sun : y < h / 2 ? sky : ground);
  return bytes;
}

class HostProgramHDRITest : public InstalledProductTest<HeadlessTest> {
 protected:
  void SetUp() override {
    InstalledProductTest::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(Path("project/east.hdr"), std::ios::binary) << EastPatch();
  }
  // The rendered picture's pixel sums (r + g + b), row by row from the top.
  std::vector<int> Sums(const std::string& file) const {
    const std::vector<unsigned char> rgb = PictureRgb(Path("project/" + file));
    std::vector<int> sums;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) sums.push_back(rgb[i] + rgb[i + 1] + rgb[i + 2]);
    return sums;
  }
};

constexpr int kWidth = 120, kHeight = 90;
constexpr char kItem[] = "DoubleClickItem=100,\"Render Environments\\Unnamed\\High Dynamic Range Image\"";

// Pixels of a block clearly darker than a lit reference pixel.
int Dark(const std::vector<int>& sums, int x0, int x1, int y0, int y1, int litX, int litY) {
  const int lit = sums[size_t(litY * kWidth + litX)];
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += sums[size_t(y * kWidth + x)] * 100 < lit * 85;
  return n;
}

TEST_F(HostProgramHDRITest, TheDialogFromTheTreeLightsTheSceneFromTheImagesBrightSide) {
  const std::string open = std::string("_Bar Vantor ") + kItem + " _Enter ";
  const QuarnRun run = Run(
      "_Plane Name=Ground -6,-6,0 6,6,0 _Sphere Name=Ball 0,0,1 1 "
      "_SetView Camera=0,-6,6 Target=0,0,0 Size=120,90 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorControlBar _Environment=_Visible _Enter "
      // Under the raytrace plug-in the item only says what it needs.
      + open +
      "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" "
      "-_ScriptedUser _File \"east.hdr\" "
      "-_ScriptedUser _Dialog 13065 Click=13046 Select=13182,1 SetText=13196,0 Check=13041 Click=9 Click=1 _Enter " +
      open +
      "-_VantorRenderTo _File \"lit.png\" 120 90 "
      "-_ScriptedUser _Dialog 13065 Read=13045 Read=13196 SetText=13196,180 Click=1 _Enter " +
      open + "-_VantorRenderTo _File \"turned.png\" 120 90");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("High Dynamic Range Images are only supported\nin photometric mode")) << run.output;
  EXPECT_TRUE(run.Has("topic 10")) << run.output;
  // The second opening shows the image chosen and the rotation stored.
  const size_t file = run.Where("Read 13045:\n");
  ASSERT_NE(file, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("east.hdr", file), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Read 13196:\n0\n", file), std::string::npos) << run.output;

  const std::vector<int> lit = Sums("lit.png"), turned = Sums("turned.png");
  ASSERT_EQ(lit.size(), size_t(kWidth * kHeight)) << run.output;
  ASSERT_EQ(turned.size(), lit.size());
  // The ground in front of the ball is lit by the image; the ball is bright
  // on the image's bright side, and its shadow falls on the ground away from
  // it: toward -X (left in the view) as drawn, toward +X once the image is
  // turned.
  const auto at = [](const std::vector<int>& sums, int x, int y) { return sums[size_t(y * kWidth + x)]; };
  EXPECT_GT(at(lit, 60, 84), 300) << at(lit, 60, 84);
  EXPECT_GT(at(lit, 75, 20), at(lit, 45, 20) + 100) << at(lit, 75, 20) << " " << at(lit, 45, 20);
  EXPECT_GT(at(turned, 45, 20), at(turned, 75, 20) + 100) << at(turned, 45, 20) << " " << at(turned, 75, 20);
  // Ground beside the ball (which spans about x 36 to 84), on either side.
  const int litLeft = Dark(lit, 4, 30, 34, 60, 60, 84), litRight = Dark(lit, 90, 116, 34, 60, 60, 84);
  const int turnedLeft = Dark(turned, 4, 30, 34, 60, 60, 84), turnedRight = Dark(turned, 90, 116, 34, 60, 60, 84);
  EXPECT_GT(litLeft, litRight + 100) << litLeft << " " << litRight;
  EXPECT_GT(turnedRight, turnedLeft + 100) << turnedLeft << " " << turnedRight;
}

// A ball on the ground lit by the sun picture through the photometric
// plug-in, its image made current with multiplier 100 and without soft
// shadows (which only slow the renders here).
std::string SunScene() {
  return "_Plane Name=Ground -6,-6,0 6,6,0 _Sphere Name=Ball 0,0,1 1 "
         "_SetView Camera=0,-6,6 Target=0,0,0 Size=80,60 _Enter "
         "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" -_VantorControlBar _Environment=_Visible _Enter "
         "-_ScriptedUser _File \"sun.hdr\" "
         "-_ScriptedUser _Dialog 13065 Click=13046 SetText=13201,100 Check=13041 Check=13208,0 Click=1 _Enter "
         "_Bar Vantor DoubleClickItem=100,\"Render Environments\\Unnamed\\High Dynamic Range Image\" _Enter ";
}

std::string RenderTo(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 80 60 "; }

// A right click on an environment of the tree answered with a menu item.
std::string Menu(const std::string& environment, const std::string& choice) {
  return "-_ScriptedUser _Menu \"" + choice + "\" _Bar Vantor RightClick=100,\"Render Environments\\" + environment +
         "\" _Enter ";
}

// The HDR image dialog of an environment, driven by a script.
std::string ImageDialog(const std::string& environment, const std::string& actions) {
  return "-_ScriptedUser _Dialog 13065 " + actions + " _Enter _Bar Vantor DoubleClickItem=100,\"Render Environments\\" +
         environment + "\\High Dynamic Range Image\" _Enter ";
}

// Making a pasted copy of the environment current and the original again,
// with an edit of the image's settings between (changed and put back),
// lights the scene as the first render did, and as the saved model does
// when it is opened again: the image's light is made once for a render,
// whichever environment brings it and whatever was loaded before. An
// environment without an image, made current after them, lights the scene
// as a run that never had an image does.
TEST_F(HostProgramHDRITest, SwitchingEnvironmentsKeepsTheImagesLight) {
  std::ofstream(Path("project/sun.hdr"), std::ios::binary) << SunSky(150, 26, 32768);
  const std::string copy = "Copy of  Unnamed";
  const std::string scene = SunScene();
  const QuarnRun plain = Run(scene.substr(0, scene.find("-_ScriptedUser _File")) + RenderTo("plain.png"));
  ASSERT_EQ(plain.exit_code, 0) << plain.output;
  const QuarnRun run = Run(scene + RenderTo("first.png") + Menu("Unnamed", "Copy") + Menu("Unnamed", "Paste") +
                           Menu(copy, "Active Environment") + RenderTo("copy.png") +
                           Menu("Unnamed", "Active Environment") + RenderTo("back.png") +
                           ImageDialog("Unnamed", "SetText=13201,200 Click=1") +
                           ImageDialog("Unnamed", "SetText=13201,100 Click=1") + Menu(copy, "Active Environment") +
                           RenderTo("edited copy.png") + Menu("Unnamed", "Active Environment") +
                           RenderTo("edited.png") +
                           "-_ScriptedUser _Menu \"New environment\" _Bar Vantor RightClick=100,\"Render Environments\" "
                           "_Enter _Bar Vantor EditLabel=100,\"Night\" _Enter " +
                           Menu("Night", "Active Environment") + RenderTo("without.png") + "_SaveAs \"sun.qmd\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const QuarnRun reopened = Run("_Open \"sun.qmd\" " + RenderTo("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_NE(Differing("project/plain.png", "project/first.png"), "0");
  EXPECT_EQ(Differing("project/plain.png", "project/without.png"), "0");

  const std::vector<int> first = Sums("first.png");
  ASSERT_EQ(first.size(), 80u * 60u);
  // The ground in front of the ball is lit, and not white.
  EXPECT_GT(first[size_t(55 * 80 + 40)], 60);
  EXPECT_LT(first[size_t(55 * 80 + 40)], 700);
  for (const char* file : {"copy.png", "back.png", "edited copy.png", "edited.png", "reopened.png"})
    EXPECT_EQ(Differing("project/first.png", std::string("project/") + file), "0") << file;
}

// The picture's mean pixel sum (r + g + b).
double MeanSum(const std::vector<int>& sums) {
  double total = 0;
  for (const int s : sums) total += s;
  return sums.empty() ? 0.0 : total / double(sums.size());
}

// Looking at an environment that is not the current one, its dialogs opened
// from the tree and cancelled or confirmed unchanged, or through the error
// report (which makes every environment current in turn), leaves the next
// render lit by the current environment's image as before: its light is
// neither lost nor doubled.
TEST_F(HostProgramHDRITest, LookingAtAnotherEnvironmentLeavesTheLightAsItWas) {
  std::ofstream(Path("project/sun.hdr"), std::ios::binary) << SunSky(150, 26, 32768);
  const auto dialog = [](const std::string& caption, const std::string& item, const std::string& button) {
    return "-_ScriptedUser _Dialog \"" + caption + "\" Click=" + button +
           " _Enter _Bar Vantor DoubleClickItem=100,\"Render Environments\\Night\\" + item + "\" _Enter ";
  };
  const struct {
    const char* name;
    std::string commands;
  } looks[] = {
      {"haze, cancelled", dialog("Haze", "Haze", "2")},
      {"haze, unchanged", dialog("Haze", "Haze", "1")},
      {"background colours, cancelled", dialog("Background Color", "Background Colors", "2")},
      {"background colours, unchanged", dialog("Background Color", "Background Colors", "1")},
      {"image, cancelled", ImageDialog("Night", "Click=2")},
      {"image, unchanged", ImageDialog("Night", "Click=1")},
      {"the report", "-_VantorReport "},
  };
  std::string script = SunScene() +
                       "-_ScriptedUser _Menu \"New environment\" _Bar Vantor RightClick=100,\"Render Environments\" "
                       "_Enter _Bar Vantor EditLabel=100,\"Night\" _Enter " +
                       RenderTo("before.png");
  for (size_t i = 0; i < std::size(looks); ++i) script += looks[i].commands + RenderTo("look " + std::to_string(i) + ".png");
  const QuarnRun run = Run(script);
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const std::vector<int> before = Sums("before.png");
  ASSERT_EQ(before.size(), 80u * 60u);
  const double mean = MeanSum(before), ground = before[size_t(55 * 80 + 40)];
  EXPECT_GT(ground, 60);
  for (size_t i = 0; i < std::size(looks); ++i) {
    SCOPED_TRACE(looks[i].name);
    const std::vector<int> after = Sums("look " + std::to_string(i) + ".png");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NEAR(MeanSum(after), mean, 0.02 * mean);
    EXPECT_NEAR(after[size_t(55 * 80 + 40)], ground, 0.02 * ground);
  }
}

// An environment file as a writer that carries no image settings wrote it:
// the chunk ends after the record's eleven fields. Empty when the file does
// not read so.
std::string WithoutImageSettings(const std::string& file) {
  LX_MemoryArchive archive(file.data(), file.size());
  int major = 0, minor = 0, value = 0;
  bool flag = false, failedCrc = false;
  LX_wString name;
  std::vector<unsigned char> buffer;
  if (!archive.BeginReadChunk(0x00050000u, &major, &minor) || !archive.ReadString(name)) return "";
  for (int i = 0; i < 3; ++i)
    if (!archive.ReadCompressedBuffer(buffer, &failedCrc)) return "";
  if (!archive.ReadInt(&value) || !archive.ReadBool(&flag) || !archive.ReadInt(&value) || !archive.ReadBool(&flag) ||
      !archive.ReadInt(&value) || !archive.ReadInt(&value) || !archive.ReadInt(&value))
    return "";
  const uint64_t end = archive.CurrentPosition(), length = end - 20;   // after the chunk's header
  std::string cut = file.substr(0, size_t(end));
  std::memcpy(&cut[12], &length, sizeof length);
  return cut;
}

// An environment carried into another model, through the clipboard or an
// environment file, brings its own image: the render there is the render
// in its own model, not one lit by the image of the other model's entry
// that carries the same saved id. A file of an older writer, which names
// its image only by that id, comes without an image and says so.
TEST_F(HostProgramHDRITest, AnEnvironmentMovedIntoAnotherModelBringsItsOwnImageOrNone) {
  std::ofstream(Path("project/sun.hdr"), std::ios::binary) << SunSky(150, 26, 32768);
  const std::string scene = SunScene(), image = "\"sun.hdr\"";
  std::string studio = scene;
  studio.replace(studio.find(image), image.size(), "\"east.hdr\"");
  const QuarnRun other = Run(studio + RenderTo("studio.png") + Menu("Unnamed", "Rename") +
                             "_Bar Vantor EditLabel=100,\"Studio\" _Enter _SaveAs \"studio.qmd\"");
  ASSERT_EQ(other.exit_code, 0) << other.output;

  const auto import = [](const std::string& file) {
    return "-_ScriptedUser _File \"" + file +
           "\" -_ScriptedUser _Menu \"Import...\" _Bar Vantor RightClick=100,\"Render Environments\" _Enter ";
  };
  const std::string none = "-_ScriptedUser _Menu \"New environment\" _Bar Vantor RightClick=100,\"Render Environments\" "
                           "_Enter _Bar Vantor EditLabel=100,\"None\" _Enter " +
                           Menu("None", "Active Environment") + RenderTo("none.png");
  const QuarnRun moved =
      Run(scene + RenderTo("own.png") + "-_ScriptedUser _File \"sun.vtenv\" " + Menu("Unnamed", "Export...") +
          Menu("Unnamed", "Copy") + "_Open \"studio.qmd\" " + Menu("Studio", "Paste") +
          Menu("Copy of  Unnamed", "Active Environment") + RenderTo("pasted.png") + import("sun.vtenv") +
          Menu("Unnamed", "Active Environment") + RenderTo("imported.png") + none);
  ASSERT_EQ(moved.exit_code, 0) << moved.output;
  EXPECT_NE(Differing("project/own.png", "project/studio.png"), "0");
  EXPECT_NE(Differing("project/own.png", "project/none.png"), "0");
  EXPECT_EQ(Differing("project/own.png", "project/pasted.png"), "0") << moved.output;
  EXPECT_EQ(Differing("project/own.png", "project/imported.png"), "0") << moved.output;
  EXPECT_FALSE(moved.Has("comes without its HDR image")) << moved.output;

  std::ifstream in(Path("project/sun.vtenv"), std::ios::binary);
  const std::string older = WithoutImageSettings(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_FALSE(older.empty());
  std::ofstream(Path("project/older.vtenv"), std::ios::binary) << older;
  const QuarnRun old = Run("_Open \"studio.qmd\" " + import("older.vtenv") + Menu("Unnamed", "Active Environment") +
                           RenderTo("older.png") + none);
  ASSERT_EQ(old.exit_code, 0) << old.output;
  EXPECT_TRUE(old.Has("The environment \"Unnamed\" comes without its HDR image: it does not carry the image's "
                      "settings.\n"))
      << old.output;
  EXPECT_EQ(Differing("project/none.png", "project/older.png"), "0") << old.output;
}

// A pasted environment has an HDR image entry of its own, a copy of the
// original's: turning the copy's image turns its light and leaves the
// original's image where it was.
TEST_F(HostProgramHDRITest, APastedEnvironmentHasAnImageEntryOfItsOwn) {
  std::ofstream(Path("project/sun.hdr"), std::ios::binary) << SunSky(150, 26, 32768);
  const QuarnRun run = Run(SunScene() + RenderTo("first.png") + Menu("Unnamed", "Copy") + Menu("Unnamed", "Paste") +
                           "_Bar Vantor EditLabel=100,\"Sunset\" _Enter " +
                           ImageDialog("Sunset", "Read=13045 Read=13201 SetText=13196,180 Click=1") +
                           ImageDialog("Unnamed", "Read=13196 Click=2") + RenderTo("unnamed.png") +
                           Menu("Sunset", "Active Environment") + ImageDialog("Sunset", "Read=13196 Click=2") +
                           RenderTo("sunset.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The copy took the original's image and multiplier.
  const size_t copied = run.Where("Read 13045:\n");
  ASSERT_NE(copied, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("sun.hdr\nRead 13201:\n100\n", copied), std::string::npos) << run.output;
  const size_t original = run.Where("Read 13196:\n");
  ASSERT_NE(original, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(original, 14), "Read 13196:\n0\n") << run.output;
  EXPECT_NE(run.output.find("Read 13196:\n180\n", original + 1), std::string::npos) << run.output;
  EXPECT_EQ(Differing("project/first.png", "project/unnamed.png"), "0");
  EXPECT_NE(Differing("project/first.png", "project/sunset.png"), "0");
}

// A picture whose every texel is the largest value the format holds gives
// lights beyond what a render can take: the render says the picture was
// not used, and the scene is lit as without it, not black.
TEST_F(HostProgramHDRITest, APictureOfValuesBeyondAnyLightIsNotUsed) {
  std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 32 +X 64\n";
  for (int i = 0; i < 64 * 32; ++i) bytes += std::string(4, char(255));
  std::ofstream(Path("project/sun.hdr"), std::ios::binary) << bytes;
  const QuarnRun run = Run(SunScene() + RenderTo("extreme.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("sun.hdr\" was not used: its values are too large to light a scene.\n")) << run.output;
  const std::vector<int> sums = Sums("extreme.png");
  ASSERT_EQ(sums.size(), 80u * 60u);
  EXPECT_LT(std::count(sums.begin(), sums.end(), 0), 80 * 60 / 10);
}

// A clear day's image at the dialog's default multiplier, which the
// standard tone operator shows at the image's own brightness (the sunlit
// ground beyond white): "High dynamic range" in the exposure dialog shows
// the scene readably: hardly a pixel of the ground clipped, its grey well
// inside the range, and the ball's shadow darker than the lit ground.
TEST_F(HostProgramHDRITest, HighDynamicRangeShowsASunnyImageReadably) {
  // A sky of 8000 cd/m2 and a sun that gives 100 000 lx on a surface facing
  // it, 52.7 degrees high (one pixel of the map: 2 pi / 256 by pi / 128 at
  // that height); the multiplier 683 reads the values as W/sr/m2.
  constexpr double kPi = 3.14159265358979323846;
  const double pixel = (2 * kPi / 256) * (kPi / 128) * std::cos(52.734375 * kPi / 180);
  std::ofstream(Path("project/sun.hdr"), std::ios::binary)
      << SunSky(150, 26, 1e5 / (683 * pixel), 8000.0 / 683, 800.0 / 683);
  const QuarnRun run = Run(
      "_Plane Name=Ground -6,-6,0 6,6,0 _Sphere Name=Ball 0,0,1 1 "
      "_SetView Camera=0,-6,6 Target=0,0,0 Size=160,120 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" -_RenderSettings Width=160 Height=120 _Enter "
      "-_VantorControlBar _Environment=_Visible _Enter -_ScriptedUser _File \"sun.hdr\" "
      "-_ScriptedUser _Dialog 13065 Click=13046 Check=13041 Check=13208,0 Read=13201 Click=1 _Enter "
      "_Bar Vantor DoubleClickItem=100,\"Render Environments\\Unnamed\\High Dynamic Range Image\" _Enter "
      "-_Render -_ScriptedUser _Dialog 130 Click=1004 Click=1 _Enter -_UseRenderWindow _Menu \"Image>Exposure Control...\" "
      "-_UseRenderWindow _SaveImage \"high.png\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 13201:\n683\n")) << run.output;
  const std::vector<unsigned char> high = PictureRgb(Path("project/high.png"));
  ASSERT_EQ(high.size(), 160u * 120u * 3u);
  // The ground: the picture's lower quarter.
  int clipped = 0;
  for (size_t i = 90 * 160 * 3; i < high.size(); i += 3) clipped += std::max({high[i], high[i + 1], high[i + 2]}) == 255;
  EXPECT_LT(clipped, 30 * 160 / 20);
  double ground = 0;
  for (size_t i = 90 * 160 * 3; i < high.size(); ++i) ground += high[i];
  ground /= 30.0 * 160 * 3;
  EXPECT_GT(ground, 40) << ground;
  EXPECT_LT(ground, 200) << ground;
  // The shadow falls beside the ball, away from the sun.
  int shadow = 255;
  for (int y = 40; y < 90; ++y)
    for (int x = 96; x < 130; ++x) shadow = std::min<int>(shadow, high[size_t(y * 160 + x) * 3]);
  EXPECT_LT(shadow, ground * 0.85) << shadow << " " << ground;
}

// An environment file imported over the current environment of its name
// lights the next render as the file says: the image that was on goes off
// with its lights. The file is the model's first environment as it was
// before any image; the current environment, named as it was, is a copy
// with the image on.
TEST_F(HostProgramHDRITest, AnImportOverTheCurrentEnvironmentTakesTheImagesLightAway) {
  std::ofstream(Path("project/sun.hdr"), std::ios::binary) << SunSky(150, 26, 32768);
  const std::string scene = SunScene();
  const size_t image = scene.find("-_ScriptedUser _File \"sun.hdr\"");
  ASSERT_NE(image, std::string::npos);
  const auto rename = [](const std::string& from, const std::string& to) {
    return Menu(from, "Rename") + "_Bar Vantor EditLabel=100,\"" + to + "\" _Enter ";
  };
  const QuarnRun run =
      Run(scene.substr(0, image) + RenderTo("plain.png") + "-_ScriptedUser _File \"plain.vtenv\" " +
          Menu("Unnamed", "Export...") + Menu("Unnamed", "Copy") + Menu("Unnamed", "Paste") + rename("Unnamed", "Old") +
          rename("Copy of  Unnamed", "Unnamed") + Menu("Unnamed", "Active Environment") + scene.substr(image) +
          RenderTo("lit.png") +
          "-_ScriptedUser _File \"plain.vtenv\" -_ScriptedUser _MessageBox Yes "
          "-_ScriptedUser _Menu \"Import...\" _Bar Vantor RightClick=100,\"Render Environments\" _Enter " +
          RenderTo("imported.png"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(Differing("project/plain.png", "project/lit.png"), "0");
  EXPECT_EQ(Differing("project/plain.png", "project/imported.png"), "0") << run.output;
}

}  // namespace
