// The HDR image environment set up as a person would: the environment
// tree's "High Dynamic Range Image" item opens the HDR image dialog, where
// an image is chosen with "...", its projection, rotation and "On" set; the
// render then lights a ball on a ground plane from the image's bright side,
// and turning the image by 180 degrees moves the ball's shadow across.
#include <gtest/gtest.h>
#include <win32/paths.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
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

}  // namespace
