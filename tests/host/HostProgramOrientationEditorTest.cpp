// The object page's orientation editor through quarn as a person uses it:
// a box with a checker material and planar mapping, "Orientation..." on the
// Vantor page of the object properties, the planar editor's Z handle picked
// and turned a quarter (typed points), Enter; the render's checker turns
// with the frame, and the frame stays with the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

class HostProgramOrientationEditorTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) {
    return RaytraceRun(commands);
  }
  // The box's top seen from above.
  static std::string Render(const std::string& file) {
    return "_SetView Camera=1,0.99,6 Target=1,1,0 Size=120,120 _Enter -_VantorRenderTo _File \"" + file +
           "\" 120 120 ";
  }
  // The mean brightness (0..255) of a 3 x 3 block of a render.
  double Brightness(const std::string& file, int cx, int cy) {
    const std::vector<unsigned char> rgb = PictureRgb(Path(file));
    double sum = 0;
    for (int y = cy - 1; y <= cy + 1; ++y)
      for (int x = cx - 1; x <= cx + 1; ++x)
        for (int c = 0; c < 3; ++c) sum += rgb.at(size_t(y * 120 + x) * 3 + size_t(c));
    return sum / 27.0;
  }
};

TEST_F(HostProgramOrientationEditorTest, TurningThePlanarFrameTurnsTheRendersTexture) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  const std::string model = Path("turned.qmd");
  // The box spans 0..2: the editor's rectangle is 2 x 2 from the mapping
  // origin at the box's centre (1,1,1), its Z handle one unit along x.
  const QuarnRun run = Run(
      "_Box Name=Crate 0,0,0 2,2,2 _SetObjectMaterial Texture=\"" + Path("checker.png") + "\" Crate \"Checker\" "
      "_Select Crate _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Select=1028,1 Click=1 _Enter _PropertiesPage _Vantor " +
      Render("before.png") +
      "-_ScriptedUser _Dialog \"Object Properties\" Click=1030 Click=1 _Enter _PropertiesPage _Vantor "
      "2,1,1 1,2,1 _Enter " +
      Render("after.png") + "_SaveAs \"" + model + "\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;

  // A quarter turn about a corner of the checker's cells swaps its two
  // colours everywhere on the top face: at the middle of each of the
  // sixteen cells the render shows, light turns dark and dark light.
  int light = 0;
  for (int y : {15, 45, 75, 105}) {
    for (int x : {15, 45, 75, 105}) {
      const double before = Brightness("before.png", x, y), after = Brightness("after.png", x, y);
      const bool wasLight = before > 128;
      light += wasLight;
      EXPECT_TRUE(wasLight ? before > 200 && after < 50 : before < 50 && after > 200)
          << x << "," << y << ": " << before << " then " << after;
    }
  }
  EXPECT_EQ(light, 8) << "a checker before the turn";

  // Opened again, the model renders the turned texture.
  const QuarnRun reopened = Run("_Open \"" + model + "\" " + Render("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("after.png", "reopened.png"), "0");
}

}  // namespace
