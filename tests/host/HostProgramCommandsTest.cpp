// The product's commands in the quarn program: a command whose work is not
// built says so and fails, a failure shows in the exit status without
// ending the script, and message boxes are printed with their answers.
#include <sys/stat.h>

#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramCommandsTest : public HeadlessTest {
 protected:
  // quarn with the build's Vantor plug-ins, on a home of the test's own
  // (its first start takes the plug-ins' installer defaults).
  QuarnRun Run(const std::string& commands) {
    return RunQuarn({"--home", Home() + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }
  std::string Path(const char* name) const { return Home() + "/" + name; }
  static bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }
};

}  // namespace

// The decal commands work only with the Decals page's state. Run from a
// script, each prints its line and fails, and the next still runs. The
// photometric plug-in is made current first, as they need a Vantor
// renderer to be the current one.
TEST_F(HostProgramCommandsTest, CommandsOfTheDecalsPageSaySoAndFailElsewhere) {
  struct Case {
    const char* command;
    const char* line;
  };
  const Case cases[] = {
      {"VantorAddDecal", "VantorAddDecal runs from the Decals page of the object properties.\n"},
      {"VantorEditDecalPlacement", "VantorEditDecalPlacement runs from the Decals page of the object properties.\n"},
  };
  std::string script = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\"";
  for (const Case& c : cases) script += std::string(" _") + c.command;
  const std::string model = Path("after.qmd");
  script += " _SaveAs \"" + model + "\"";

  const QuarnRun run = Run(script);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const size_t said = run.Where("Command: _" + std::string(c.command) + "\n" + c.line);
    EXPECT_NE(said, std::string::npos) << run.output;
    EXPECT_LT(said, run.Where("\n" + std::string(c.command) + " failed.\n"));
  }
  // Nothing asked the user anything, and the script ran to its end.
  EXPECT_FALSE(run.Has("Message box")) << run.output;
  EXPECT_TRUE(Exists(model)) << run.output;
}

TEST_F(HostProgramCommandsTest, RadiosityUnderTheRaytracePlugInShowsItsBox) {
  const QuarnRun run = Run("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _VantorRadiosity");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("Message box \"Vantor Command Error\": Vantor Photometric plug-in is not\n"
                      "the current render plug-in.  Select\n\"Vantor Photometric\" from the\n"
                      "\"Render/Current Renderer\" menu.\nMessage box answered: OK\n"))
      << run.output;
  EXPECT_TRUE(run.Has("\nVantorRadiosity failed.\n"));
  EXPECT_FALSE(run.Has("Rendering")) << run.output;
}

// The radiosity command computes a solution without rendering, and a
// render in radiosity mode renders on it.
TEST_F(HostProgramCommandsTest, RadiosityCommandSolvesAndARenderUsesTheSolution) {
  const std::string image = Path("solved.png");
  const QuarnRun run = Run("_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" _Box 0,0,0 1,1,1 _PointLight 3,-3,4 "
                           "_VantorSetRadiosityMode _VantorRadiosity -_VantorRenderTo _File \"" + image + "\" 40 30");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Radiosity mode enabled\n")) << run.output;
  EXPECT_FALSE(run.Has("VantorRadiosity failed.")) << run.output;
  EXPECT_FALSE(run.Has("process solution now?")) << run.output;
  EXPECT_TRUE(run.Has("Render status: Completed")) << run.output;
  EXPECT_TRUE(Exists(image));
}

// A script whose commands all succeed ends with status 0; a failed host
// command is named, the script goes on, and the status is 1.
TEST_F(HostProgramCommandsTest, ExitStatusTellsWhetherEveryCommandSucceeded) {
  // A Windows path, backslashes and blank as typed, in plain quotes.
  std::string windows = "Z:" + Path("kept model.qmd");
  for (char& c : windows)
    if (c == '/') c = '\\';
  const std::string model = Path("kept model.qmd");
  const QuarnRun good = Run("_Box 0,0,0 1,1,1 _SaveAs \"" + windows + "\"");
  EXPECT_EQ(good.exit_code, 0) << good.output;
  EXPECT_FALSE(good.Has("failed")) << good.output;
  EXPECT_TRUE(Exists(model)) << good.output;

  const std::string second = Path("second.qmd");
  const QuarnRun bad = Run("_SetCurrentRenderPlugIn Nobody _SaveAs \"" + second + "\"");
  EXPECT_EQ(bad.exit_code, 1) << bad.output;
  EXPECT_TRUE(bad.Has("No render plug-in \"Nobody\" is loaded; the current renderer stays.\n"
                      "SetCurrentRenderPlugIn failed.\n"))
      << bad.output;
  EXPECT_TRUE(Exists(second));
}
