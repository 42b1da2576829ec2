// Light domes end to end, as a person works with them in quarn: the
// Environment page's tree opens the light dome dialog on the current light
// dome, the dome is given more lights, its placement is shown in the views
// while the dialog waits, OK updates the named dome, the tree's menu turns
// the dome on, and a render shows the ball lit by it from every side with
// soft shadows; the saved model renders the same when it is opened again.
// The manager is reached from the tree as well.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "win32/pictures.h"

namespace {

namespace fs = std::filesystem;

// The environment's branch of the tree: the page's tree holds the named
// environments under its root.
const std::string kManager = "Render Environments\\Unnamed\\Light Dome Manager";

struct Pixels {
  win32::PicturePixels p;
  bool Read(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadBytes(path);
    return !bytes.empty() && win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, p);
  }
  int Sum(int x, int y) const {
    const unsigned char* rgb = &p.bytes[size_t(y * p.width + x) * 3];
    return rgb[0] + rgb[1] + rgb[2];
  }
};

class HostProgramLightDomeTest : public InstalledProductTest<HeadlessTest> {
 protected:
  // A ball resting on the ground, seen from the front and a little above,
  // with soft shadows on in the render settings.
  static std::string Scene() {
    return "_Units Meters _Sphere Name=Ball 0,0,1 1 _Plane Name=Ground -8,-8,0 "
           "8,8,0 "
           "_SetView View=Perspective Camera=0,-7,3 Target=0,0,1 Size=160,120 "
           "_Enter "
           "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
           "-_DocumentPropertiesPage _Render SpecialEffects SoftShadows _Enter "
           "_Enter ";
  }
};

TEST_F(HostProgramLightDomeTest, TheTreeOpensTheDialogWhoseDomeLightsTheBallFromEverySide) {
  // The current light dome is given 36 down lights and 12 up lights; OK
  // asks whether the named dome takes the change (Yes). The tree's menu
  // then turns the dome on.
  const std::string script = Scene() + "_VantorEnv " +
                             "-_ScriptedUser _MessageBox Yes Caption=\"Save Light Dome\" "
                             "-_ScriptedUser _Dialog 13009 SetText=13135,\"36\" SetText=13136,\"12\" Click=13125 Click=1 _Enter "
                             "_Bar Vantor DoubleClickItem=100,\"" + kManager + "\\Default\" _Enter "
                             // The placement waits: the view shows the red down lines; Enter
                             // brings the dialog back for OK.
                             "SaveViewImage \"placement.png\" _Enter "
                             "-_ScriptedUser _Menu \"Enable\" "
                             "_Bar Vantor RightClick=100,\"" + kManager + "\" _Enter "
                             "-_VantorRenderTo _File \"dome.png\" 160 120 "
                             "_SaveAs \"dome.qmd\"";
  const QuarnRun first = Run(script);
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_GT(DominantChannelPixels(Project("placement.png"), 0, 200), 20) << first.output;

  Pixels dome;
  ASSERT_TRUE(dome.Read(Project("dome.png"))) << first.output;
  // The dome lights the ball, not the default light (which burns its front
  // out): left and right alike, the top under the down lights brighter
  // than the lower side that the weaker up lights reach.
  const int left = dome.Sum(66, 58), right = dome.Sum(94, 58), top = dome.Sum(80, 44), low = dome.Sum(80, 70);
  for (int side : {left, right, top, low}) {
    EXPECT_GT(side, 120) << left << " " << right << " " << top << " " << low;
    EXPECT_LT(side, 600) << left << " " << right << " " << top << " " << low;
  }
  EXPECT_LT(std::abs(left - right), 40) << left << " " << right;
  EXPECT_GT(top, low) << top << " " << low;
  // Soft shadows: beside the ball the ground brightens step by step toward
  // the fully lit ground instead of at one edge.
  const int lit = dome.Sum(20, 110);
  int fading = 0;
  for (int x = 100; x < 160; ++x) {
    const int value = dome.Sum(x, 96);
    fading += value * 2 > lit && value * 100 < lit * 97;
  }
  EXPECT_GT(fading, 12) << lit;

  // Opened again, the model renders the same.
  const QuarnRun second = Run("_Open \"dome.qmd\" -_VantorRenderTo _File \"again.png\" 160 120");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(DifferingPixels(Project("dome.png"), Project("again.png")), "0") << second.output;
}

TEST_F(HostProgramLightDomeTest, TheManagerFromTheTreeAddsADome) {
  const QuarnRun run = Run(Scene() +
                           "_VantorEnv "
                           "-_ScriptedUser _Dialog 13034 Click=1 _Enter "
                           "-_ScriptedUser _Dialog 13032 Click=13087 Read=13011 Click=1 _Enter "
                           "_Bar Vantor DoubleClickItem=100,\"" +
                           kManager + "\" _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const size_t list = run.Where("Read 13011:");
  ASSERT_NE(list, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Unnamed", list), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Default", list), std::string::npos) << run.output;
}

// A dome as it comes: the manager's Default dome and a new one open in the
// light dome dialog with lights in both halves and close with OK when
// nothing was changed; switched on, the Default dome lights the scene in
// place of the default light.
TEST_F(HostProgramLightDomeTest, ADomeAsItComesConfirmsUnchangedAndLightsTheScene) {
  const QuarnRun run = Run(Scene() + "-_VantorRenderTo _File \"plain.png\" 80 60 _VantorEnv " +
                           "-_ScriptedUser _Dialog 13034 Click=1 _Enter "
                           "-_ScriptedUser _Dialog 13009 Read=13135 Read=13136 Click=1 _Enter "
                           "-_ScriptedUser _Dialog 13032 Click=13087 Click=13095 Click=1 _Enter "
                           "_Bar Vantor DoubleClickItem=100,\"" + kManager + "\" _Enter "
                           "-_ScriptedUser _Dialog 13009 Read=13135 Read=13136 Click=1 _Enter "
                           "_Bar Vantor DoubleClickItem=100,\"" + kManager + "\\Default\" _Enter "
                           "-_ScriptedUser _Menu \"Enable\" _Bar Vantor RightClick=100,\"" + kManager + "\" _Enter "
                           "-_VantorRenderTo _File \"dome.png\" 80 60 -_ScriptedUser _Log");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("Please enter a number")) << run.output;
  // Both dialogs (the new dome's, then Default's) showed 60 down and 5 up
  // lights and closed with OK.
  const size_t shown = run.Where("Read 13135:\n60\nRead 13136:\n5\n");
  ASSERT_NE(shown, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Read 13135:\n60\nRead 13136:\n5\n", shown + 1), std::string::npos) << run.output;
  const size_t closed = run.Where("Log: Dialog 13009 \"Vantor Light Dome\" -> 1");
  ASSERT_NE(closed, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Log: Dialog 13009 \"Vantor Light Dome\" -> 1", closed + 1), std::string::npos)
      << run.output;
  EXPECT_NE(DifferingPixels(Project("plain.png"), Project("dome.png")), "0") << run.output;
}

}  // namespace
