// Daylight and ambient light as a person sets them through quarn in the
// room example. A daylight opening under the ceiling, its obstruction
// chosen in its dialog, lights the floor below it with sky light: the room's
// spot light is hidden and a point light by the red wall stays as the
// reference that the photometric exposure holds steady. A higher ambient
// strength chosen in the ambient dialog stays for the dialog's next run and
// brightens the ceiling, which the spot light does not reach.
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Blocks (x, y, width, height) of the room example at 160 x 120: the floor
// below the opening, and the ceiling above the camera's line of sight.
constexpr int kFloorBelow[4] = {5, 108, 20, 10};
constexpr int kCeiling[4] = {60, 2, 40, 7};

class HostProgramDaylightTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& commands) const { return Quarn(VANTOR_PLUGIN_FOLDER, {ROOM_SCENE, "-c", commands}); }
  static std::vector<double> Block(const Bitmap& b, const int block[4]) {
    return b.Mean(block[0], block[1], block[2], block[3]);
  }
  // The room rendered by the photometric plug-in, with a daylight opening
  // of an obstruction in percent over the floor's back left part (none for
  // a negative obstruction).
  Bitmap Room(int obstruction) const {
    const std::string image = Path("room" + std::to_string(obstruction + 1) + ".bmp");
    std::string commands =
        "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" _Layer Visible=No Lights _Layer Daylight "
        "_PointLight Watts=40 3600,600,400 ";
    if (obstruction >= 0)
      commands += "-_ScriptedUser _Dialog 177 SetText=1190,\"" + std::to_string(obstruction) +
                  "\" Click=1 _Enter _VantorDayLight 800,1800,2490 1600,2600,2490 ";
    commands += "-_VantorRenderTo _File \"" + image + "\" 160 120";
    const QuarnRun run = Run(commands);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return ReadBitmap(image);
  }
};

TEST_F(HostProgramDaylightTest, ADaylightOpeningLightsTheFloorBelowItAsItsObstructionLets) {
  const Bitmap none = Room(-1), open = Room(0), shaded = Room(90);
  ASSERT_EQ(none.width, 160);
  ASSERT_EQ(open.width, 160);
  ASSERT_EQ(shaded.width, 160);
  const double dark = Luma(Block(none, kFloorBelow)), lit = Luma(Block(open, kFloorBelow)),
               dim = Luma(Block(shaded, kFloorBelow));
  EXPECT_GT(lit, 3 * dark) << lit << " " << dark;
  EXPECT_GT(lit, 2 * dim) << lit << " " << dim;
  EXPECT_GT(dim, dark + 5) << dim << " " << dark;
  // Sky light: blue.
  const std::vector<double> sky = Block(open, kFloorBelow);
  EXPECT_GT(sky[2], sky[0] + 50) << sky[0] << " " << sky[2];
}

TEST_F(HostProgramDaylightTest, TheAmbientStrengthChosenStaysAndBrightensTheShadows) {
  const std::string before = Path("before.bmp"), after = Path("after.bmp");
  const QuarnRun run = Run("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorRenderTo _File \"" + before +
                           "\" 160 120 "
                           "-_ScriptedUser _Dialog 13023 Read=1146 SetText=1146,\"42\" Click=1 _Enter _VantorAmbient "
                           "-_ScriptedUser _Dialog 13023 Read=1146 Click=1 _Enter _VantorAmbient "
                           "-_VantorRenderTo _File \"" + after + "\" 160 120");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const size_t first = run.Where("Read 1146:\n5\n");
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Read 1146:\n42\n", first), std::string::npos) << run.output;
  const Bitmap dim = ReadBitmap(before), bright = ReadBitmap(after);
  ASSERT_EQ(dim.width, 160);
  ASSERT_EQ(bright.width, 160);
  const double a = Luma(Block(dim, kCeiling)), b = Luma(Block(bright, kCeiling));
  EXPECT_GT(b, 4 * a) << a << " " << b;
}

}  // namespace
