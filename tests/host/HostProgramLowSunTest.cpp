// A sun low over an even sky, lit through the HDR image dialog as a person
// sets it up: the ground takes the sky's light and the sun's together, so
// that the picture of sky and sun, less the picture of the sky alone, is
// the picture of the sun alone in a black sky, 0.7 and 2.1 degrees high, at
// the four quarter turns of the image. The model saved with the image on
// and opened by a quarn of another home renders the same picture.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

constexpr int kWidth = 48, kHeight = 36;

// A flat Radiance picture, 256 x 128 latitude-longitude, rows from the top,
// of grey texels.
std::string Radiance(const std::function<double(int x, int y)>& value) {
  std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 128 +X 256\n";
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      const double v = value(x, y);
      int exponent = 0;
      const double mantissa = v > 1e-32 ? std::frexp(v, &exponent) : 0.0;
      const char m = char(static_cast<unsigned char>(mantissa * 256.0));
      bytes += v > 1e-32 ? std::string{m, m, m, char(exponent + 128)} : std::string(4, '\0');
    }
  return bytes;
}

// Radiance 3 over the horizon, a twentieth of it below; the sun, one
// pixel of column 150, is the row's centre 0.7 degrees (row 63) or 2.1
// degrees (row 62) high, as bright as gives level ground as much light as
// the sky does.
constexpr double kSky = 3.0;
double SunValue(int row) {
  const double pixel = (2 * M_PI / 256) * (M_PI / 128);   // the solid angle of a texel on the horizon
  const double height = ((127 - row) + 0.5) / 128 * M_PI - M_PI / 2;
  return M_PI * kSky / (pixel * std::sin(height));
}

class HostProgramLowSunTest : public InstalledProductTest<HeadlessTest> {
 protected:
  void SetUp() override {
    InstalledProductTest::SetUp();
    if (HasFatalFailure()) return;
    Write("sky.hdr", [](int, int y) { return y < 64 ? kSky : kSky / 20; });
    for (const int row : {63, 62}) {
      const std::string height = std::to_string(row);
      Write("sky and sun " + height + ".hdr",
            [row](int x, int y) { return x == 150 && y == row ? SunValue(row) : y < 64 ? kSky : kSky / 20; });
      Write("sun " + height + ".hdr", [row](int x, int y) { return x == 150 && y == row ? SunValue(row) : 0.0; });
    }
  }
  void Write(const std::string& file, const std::function<double(int, int)>& value) const {
    std::ofstream(Project(file), std::ios::binary) << Radiance(value);
  }
  // The mean pixel sum (r + g + b) of a picture of the project folder.
  double Mean(const std::string& file) const {
    const std::vector<unsigned char> rgb = PictureRgb(Project(file));
    EXPECT_EQ(rgb.size(), size_t(kWidth * kHeight * 3)) << file;
    double total = 0;
    for (const unsigned char c : rgb) total += c;
    return rgb.empty() ? 0.0 : total * 3 / double(rgb.size());
  }
};

// The image of the current environment chosen in the HDR image dialog,
// turned by the given degrees, at multiplier 100, on, without soft shadows.
std::string UseImage(const std::string& file, int degrees) {
  return "-_ScriptedUser _File \"" + file +
         "\" -_ScriptedUser _Dialog 13065 Click=13046 SetText=13201,100 SetText=13196," + std::to_string(degrees) +
         " Check=13041 Check=13208,0 Click=1 _Enter "
         "_Bar Vantor DoubleClickItem=100,\"Render Environments\\Unnamed\\High Dynamic Range Image\" _Enter ";
}

std::string RenderTo(const std::string& file) {
  return "-_VantorRenderTo _File \"" + file + "\" " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " ";
}

TEST_F(HostProgramLowSunTest, ASunOverTheSkyAddsItsOwnLightToTheGround) {
  std::string script =
      "_Plane Name=Ground -6,-6,0 6,6,0 _SetView Camera=0,-0.01,10 Target=0,0,0 Size=48,36 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" -_VantorControlBar _Environment=_Visible _Enter ";
  const int turns[] = {0, 90, 180, 270};
  for (const int degrees : turns) {
    const std::string turn = std::to_string(degrees);
    script += UseImage("sky.hdr", degrees) + RenderTo("sky " + turn + ".png");
    for (const std::string height : {"63", "62"})
      for (const std::string image : {"sky and sun ", "sun "})
        script += UseImage(image + height + ".hdr", degrees) + RenderTo(image + height + " " + turn + ".png");
  }
  // Saved with the sun 2.1 degrees high over the sky, turned a quarter.
  script += UseImage("sky and sun 62.hdr", 90) + RenderTo("saved.png") + "_SaveAs \"low sun.qmd\"";
  const QuarnRun run = Run(script);
  ASSERT_EQ(run.exit_code, 0) << run.output;

  for (const int degrees : turns) {
    const std::string turn = std::to_string(degrees);
    const double sky = Mean("sky " + turn + ".png");
    EXPECT_GT(sky, 150) << turn;
    for (const std::string height : {"63", "62"}) {
      SCOPED_TRACE("the sun in row " + height + ", the image turned " + turn + " degrees");
      const double both = Mean("sky and sun " + height + " " + turn + ".png"),
                   sun = Mean("sun " + height + " " + turn + ".png");
      // Neither picture is clipped, and the sun gives the ground about what
      // the sky gives it.
      EXPECT_LT(both, 3 * 250);
      EXPECT_NEAR(sun, sky, 0.25 * sky);
      EXPECT_NEAR(both - sky, sun, 0.05 * sun) << "sky " << sky << ", both " << both << ", sun " << sun;
    }
  }

  // Another installation opens the model: the same picture.
  std::filesystem::create_directories(Path("elsewhere"));
  ASSERT_TRUE(InstallProductInto(Path("elsewhere"), Product()));
  const QuarnRun reopened =
      RunQuarnIn(Path("project"), {"--home", Path("elsewhere/home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
                                   "_Open \"low sun.qmd\" _SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" " +
                                       RenderTo("reopened.png")});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("project/saved.png", "project/reopened.png"), "0") << reopened.output;
}

}  // namespace
