// The light page driven through quarn as a person would, over spot lights
// above a floor: the dialog shows what two lights do not share as varying,
// its command-line form switches the lights off (the render goes dark, and
// the saved model keeps them off), and an IES file chosen through the
// page's check box and "..." button narrows a spot light's pool.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// A floor seen from above at an angle.
const std::string kFloor =
    "_Plane -200,-200,0 200,200,0 _SetView Camera 0,-120,260 Target 0,0,0 _Enter ";

// All light straight down, none beyond 10 degrees.
const char* const kNarrowBeam =
    "IESNA:LM-63-2002\n[TEST] narrow beam\nTILT=NONE\n"
    "1 1000 1 4 1 1 1 0 0 0 1 1 100\n0 5 10 90\n0\n8000 8000 0 0\n";

class HostProgramLightPageTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& commands) const { return Quarn(commands); }
  static std::string RenderTo(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 160 120 "; }
};

TEST_F(HostProgramLightPageTest, TwoLightsShowTheirDifferenceAndTheCommandLineSwitchesThemOff) {
  const std::string lights =
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + kFloor +
      "_SpotLight Name=A Angle=40 -60,0,120 -60,0,0 _SpotLight Name=B Angle=40 60,0,120 60,0,0 "
      "_Select A _Enter -_PropertiesPage _Light ShadowIntensity=30 _Enter _SelNone ";
  const QuarnRun run = Run(
      lights + RenderTo("lit.bmp") +
      "_Select A B _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Read=1048 Read=1039 Read=1045 Click=1 _Enter _PropertiesPage _Light "
      "-_PropertiesPage _Light On=No _Enter " + RenderTo("dark.bmp") + "_SelNone _SaveAs \"off.qmd\" ");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 1048:\n\n")) << run.output;
  EXPECT_TRUE(run.Has("Read 1039:\n(varies)\n")) << run.output;
  // Both share their hardness.
  EXPECT_TRUE(run.Has("Read 1045:\n50\n")) << run.output;

  const Bitmap lit = ReadBitmap(Path("lit.bmp")), dark = ReadBitmap(Path("dark.bmp"));
  ASSERT_EQ(lit.width, 160);
  ASSERT_EQ(dark.width, 160);
  const double on = Luma(lit.Mean(0, 0, 160, 120)), off = Luma(dark.Mean(0, 0, 160, 120));
  EXPECT_GT(on, off + 20) << on << " " << off;

  // The model keeps them off: its render is as dark.
  const QuarnRun reopened = Run("_Open \"" + Path("off.qmd") + "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                                RenderTo("reopened.bmp"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  const Bitmap again = ReadBitmap(Path("reopened.bmp"));
  ASSERT_EQ(again.width, 160);
  EXPECT_LT(Luma(again.Mean(0, 0, 160, 120)), on - 20);
}

TEST_F(HostProgramLightPageTest, AnIesFileChosenOnThePageNarrowsTheSpotLightsPool) {
  std::ofstream(Path("narrow.ies"), std::ios::binary) << kNarrowBeam;
  const std::string scene = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" " + kFloor +
                            "_SpotLight Name=Lamp Angle=60 Watts=200 0,0,100 0,0,0 ";
  const QuarnRun run = Run(scene + RenderTo("wide.bmp") +
                           "_Select Lamp _Enter -_ScriptedUser _File \"" + Path("narrow.ies") + "\" "
                           "-_ScriptedUser _Dialog \"Object Properties\" Check=1214,1 Click=1207 Read=1208 Click=1 "
                           "_Enter _PropertiesPage _Light _SelNone " +
                           RenderTo("narrow.bmp"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("narrow.ies\n")) << run.output;
  const Bitmap wide = ReadBitmap(Path("wide.bmp")), narrow = ReadBitmap(Path("narrow.bmp"));
  ASSERT_EQ(wide.width, 160);
  ASSERT_EQ(narrow.width, 160);
  // The floor straight below the lamp against the floor well outside 10
  // degrees, in each picture: the wide cone fades slowly, the narrow beam
  // leaves a bright disc on a floor that only the ambient light reaches.
  const auto centre = [](const Bitmap& b) { return Luma(b.Mean(74, 54, 12, 12)); };
  const auto ring = [](const Bitmap& b) { return (Luma(b.Mean(30, 54, 12, 12)) + Luma(b.Mean(118, 54, 12, 12))) / 2; };
  const double before = centre(wide) / std::max(ring(wide), 1.0), after = centre(narrow) / std::max(ring(narrow), 1.0);
  EXPECT_LT(before, 2.0) << before;
  EXPECT_GT(after, 3.0) << after;
  EXPECT_LT(ring(narrow), ring(wide) - 20) << ring(narrow) << " " << ring(wide);
}

// A file refused on the page ("The light was not changed") leaves the light
// as it was: the IES box checked for it goes back off, and OK changes
// nothing in the render.
TEST_F(HostProgramLightPageTest, ARefusedIesFileLeavesTheLightAsItWas) {
  std::ofstream(Path("cut.ies"), std::ios::binary) << std::string(kNarrowBeam).substr(0, 40);
  const std::string scene = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" " + kFloor +
                            "_SpotLight Name=Lamp Angle=60 Watts=200 0,0,100 0,0,0 ";
  const QuarnRun run = Run(scene + RenderTo("before.bmp") + "_Select Lamp _Enter -_ScriptedUser _File \"" +
                           Path("cut.ies") + "\" "
                           "-_ScriptedUser _Dialog \"Object Properties\" Check=1214,1 Click=1207 Click=1 "
                           "_Enter _PropertiesPage _Light _SelNone " +
                           RenderTo("after.bmp"));
  // The refusal is the run's failure; the render after it still happens.
  EXPECT_NE(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("is not an IES file that can be read. The light was not changed.")) << run.output;
  EXPECT_EQ(Differing("before.bmp", "after.bmp"), "0") << run.output;
}

// Two lights selected, one with an IES file and one without: the box shows
// them undecided, ticking it gives both the shared file, and a file refused
// then puts both back as they were: the IES light keeps its file and its
// narrow pool, the other its wide cone.
TEST_F(HostProgramLightPageTest, ARefusedIesFileLeavesEverySelectedLightAsItWas) {
  std::ofstream(Path("narrow.ies"), std::ios::binary) << kNarrowBeam;
  std::ofstream(Path("cut.ies"), std::ios::binary) << std::string(kNarrowBeam).substr(0, 40);
  const std::string scene = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" " + kFloor +
                            "_SpotLight Name=Plain Angle=60 Watts=200 -80,0,100 -80,0,0 "
                            "_SpotLight Name=Lamp Angle=60 Watts=200 80,0,100 80,0,0 ";
  const QuarnRun run = Run(
      scene + "_Select Lamp _Enter -_ScriptedUser _File \"" + Path("narrow.ies") +
      "\" -_ScriptedUser _Dialog \"Object Properties\" Check=1214,1 Click=1207 Click=1 _Enter _PropertiesPage _Light "
      "_SelNone " + RenderTo("before.bmp") + "_Select Plain Lamp _Enter -_ScriptedUser _File \"" + Path("cut.ies") +
      "\" -_ScriptedUser _Dialog \"Object Properties\" Read=1208 Check=1214,1 Click=1207 Click=1 _Enter "
      "_PropertiesPage _Light _SelNone " + RenderTo("after.bmp") +
      "_Select Lamp _Enter -_ScriptedUser _Dialog \"Object Properties\" Read=1208 Click=1 _Enter _PropertiesPage _Light "
      "_SelNone _Select Plain _Enter -_ScriptedUser _Dialog \"Object Properties\" Read=1208 Click=1 _Enter "
      "_PropertiesPage _Light");
  EXPECT_NE(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("is not an IES file that can be read. The light was not changed.")) << run.output;
  // Undecided for the two, the file for the lamp, none for the other.
  const size_t varies = run.Where("Read 1208:\n(varies)\n");
  ASSERT_NE(varies, std::string::npos) << run.output;
  const size_t lamp = run.output.find("Read 1208:\n", varies + 1);
  ASSERT_NE(lamp, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("narrow.ies\n", lamp), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Read 1208:\n\n", lamp + 1), std::string::npos) << run.output;
  EXPECT_EQ(Differing("before.bmp", "after.bmp"), "0") << run.output;
}

}  // namespace
