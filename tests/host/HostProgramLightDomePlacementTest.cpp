// The light dome placement driven through quarn as a person would: the
// light dome item of the Environment page's tree opens the light dome
// dialog, "Show Light Placement ->>" hides it and shows the dome's lines,
// a view image saved while the placement waits holds the red down lines
// and the blue up lines, CreateLines Yes and Enter leave them in the model
// and bring the dialog back, which is cancelled; the saved model, opened
// by a second quarn, holds the group VantorLightDome00 with its lines and
// points.
#include <cstdio>
#include <filesystem>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramLightDomePlacementTest : public InstalledProductTest<HeadlessTest> {};

TEST_F(HostProgramLightDomePlacementTest, ThePlacementShowsTheLinesAndLeavesThemGroupedInTheModel) {
  const QuarnRun first = Run(
      "_Box -1,-1,0 1,1,2 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "-_VantorControlBar _Environment=_Visible _Enter "
      // The dialog: 12 down and 5 up lights, the placement, then (once it
      // is back) Cancel.
      "-_ScriptedUser _Dialog 13009 SetText=13135,12 SetText=13136,5 Click=13125 Click=2 _Enter "
      "_Bar Vantor DoubleClickItem=100,\"Render Environments\\Unnamed\\Light Dome Manager\\Default\" _Enter "
      // What the placement is given while it waits.
      "SaveViewImage \"placement.png\" _CreateLines=_Yes _Enter "
      "SaveViewImage \"after.png\" "
      "_ListGroups _SaveAs \"dome.3dm\"");
  ASSERT_EQ(first.exit_code, 0) << first.output;

  // Red down lines and blue up lines while the placement waits; none after.
  EXPECT_GT(DominantChannelPixels(Path("project/placement.png"), 0, 200), 20) << first.output;
  EXPECT_GT(DominantChannelPixels(Path("project/placement.png"), 2, 200), 5) << first.output;
  EXPECT_EQ(DominantChannelPixels(Path("project/after.png"), 0, 200), 0);
  EXPECT_EQ(DominantChannelPixels(Path("project/after.png"), 2, 200), 0);

  // One line and one point per light, and the centre point.
  const size_t at = first.Where("Group \"VantorLightDome00\": ");
  ASSERT_NE(at, std::string::npos) << first.output;
  int objects = 0, curves = 0, points = 0;
  ASSERT_EQ(std::sscanf(first.output.c_str() + at, "Group \"VantorLightDome00\": %d object(s), %d curve(s), %d point(s)",
                        &objects, &curves, &points),
            3)
      << first.output;
  EXPECT_EQ(curves, 17);
  EXPECT_EQ(points, curves + 1);
  EXPECT_EQ(objects, curves + points);

  const QuarnRun second = Run("_Open \"dome.3dm\" _ListGroups");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  char expected[128];
  std::snprintf(expected, sizeof expected, "Group \"VantorLightDome00\": %d object(s), %d curve(s), %d point(s)",
                objects, curves, points);
  EXPECT_TRUE(second.Has(expected)) << second.output;
}

// The placement the dialog's button starts is a command like any other:
// cancelled, it says so, the run fails, and no lines are left.
TEST_F(HostProgramLightDomePlacementTest, ACancelledPlacementIsTold) {
  const QuarnRun run = Run(
      "_Box -1,-1,0 1,1,2 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "-_VantorControlBar _Environment=_Visible _Enter "
      "-_ScriptedUser _Dialog 13009 SetText=13135,12 SetText=13136,5 Click=13125 Click=2 _Enter "
      "_Bar Vantor DoubleClickItem=100,\"Render Environments\\Unnamed\\Light Dome Manager\\Default\" _Enter "
      "! _ListGroups");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("VantorDisplayLightDome was cancelled")) << run.output;
  EXPECT_FALSE(run.Has("VantorLightDome00")) << run.output;
}

}  // namespace
