// The Options page's gamma through quarn as a person would set and use it:
// every 8-bit picture of a render (the window-less render's file, the
// render window's saved and copied image, the render into the viewport)
// carries it once, and the HDR export keeps the light linear.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) { return std::string(RENDER_WINDOW_SCRIPTS) + "/" + name; }

class HostProgramGammaTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // The example scene's pictures at a gamma mode of the command-line form,
  // each file renamed with the suffix.
  QuarnRun RunAt(const std::string& mode, const std::string& suffix) const {
    const QuarnRun run =
        Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE},
              {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_OptionsPage _Vantor "
                     "GammaCorrectionForSimpleRaytrace Mode=" + mode + " _Enter",
               Script("gamma-outputs.qs")});
    for (const char* name : {"render-to", "window", "clipboard", "viewport"})
      std::rename(Path(std::string(name) + ".png").c_str(), Path(std::string(name) + suffix + ".png").c_str());
    std::rename(Path("window.hdr").c_str(), Path("window" + suffix + ".hdr").c_str());
    return run;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(HostProgramGammaTest, EveryEightBitPictureCarriesTheGammaOnceAndTheHdrExportStaysLinear) {
  const QuarnRun product = RunAt("ProductRender", "-1.0");
  ASSERT_EQ(product.exit_code, 0) << product.output;
  const QuarnRun architectural = RunAt("ArchitecturalRender", "-2.2");
  ASSERT_EQ(architectural.exit_code, 0) << architectural.output;

  for (const char* gamma : {"-1.0", "-2.2"}) {
    SCOPED_TRACE(gamma);
    const std::string renderTo = std::string("render-to") + gamma + ".png";
    ASSERT_EQ(Size(renderTo), "160x120");
    // The same bytes whichever way the picture went.
    EXPECT_EQ(Differing(renderTo, std::string("window") + gamma + ".png"), "0");
    EXPECT_EQ(Differing(renderTo, std::string("clipboard") + gamma + ".png"), "0");
    // The viewport renders its own rectangle: within a step.
    const std::vector<unsigned char> file = PictureRgb(Path(renderTo));
    const std::vector<unsigned char> viewport = PictureRgb(Path(std::string("viewport") + gamma + ".png"));
    ASSERT_EQ(viewport.size(), file.size());
    int worst = 0;
    for (size_t i = 0; i < file.size(); ++i) worst = std::max(worst, std::abs(int(file[i]) - int(viewport[i])));
    EXPECT_LE(worst, 1);
  }

  // Each byte at gamma 2.2 is the gamma of the light the byte at 1.0 came
  // from (that light lies in [b, b + 1) / 255): once, not twice, not never.
  const std::vector<unsigned char> linear = PictureRgb(Path("render-to-1.0.png"));
  const std::vector<unsigned char> corrected = PictureRgb(Path("render-to-2.2.png"));
  ASSERT_EQ(corrected.size(), linear.size());
  int outside = 0, mid = 0;
  for (size_t i = 0; i < linear.size(); ++i) {
    const int low = int(255.0 * std::pow(linear[i] / 255.0, 1 / 2.2)) - 1;
    const int high = int(255.0 * std::pow(std::min(255, linear[i] + 1) / 255.0, 1 / 2.2)) + 1;
    if (corrected[i] < low || corrected[i] > high) ++outside;
    if (linear[i] > 20 && linear[i] < 235) ++mid;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(mid, int(linear.size() / 10));  // the picture has mid-tones to tell by

  // The HDR export holds the light, whatever the gamma.
  EXPECT_FALSE(Bytes("window-1.0.hdr").empty());
  EXPECT_EQ(Bytes("window-1.0.hdr"), Bytes("window-2.2.hdr"));
}

}  // namespace
