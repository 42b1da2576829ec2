// The render texture settings dialog through quarn: with custom file names
// the person clicks the box's row in the texture list, clicks its name cell
// again to edit it, types a name and presses Enter; the texture is baked
// under that name, in the baking folder whatever folder part was typed.
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Windows(const std::string& path) { return win32::ToUtf8(win32::ToWindowsPath(path)); }

class HostProgramRenderTextureSettingsTest : public QuarnProgramTest<VantorTest> {};

TEST_F(HostProgramRenderTextureSettingsTest, ANameTypedIntoTheListNamesTheBakedTexture) {
  fs::create_directories(Path("bake"));
  // The list lies at (195, 137) of the dialog's client area, its first row
  // on top: (236, 147) is the box's file name cell. The cell editor is
  // control 32752.
  const std::string answer = "-_ScriptedUser _Dialog 13007 SetText=13012," + Quoted(Windows(Path("bake"))) +
                             " Click=13021 Click=13030 ClickAt=236,147 ClickAt=236,147"
                             " SetText=32752,..\\..\\Marble Key=32752,Enter Click=1 _Enter ";
  const QuarnRun run =
      Quarn(VANTOR_PLUGIN_FOLDER, {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Import " +
                                             Quoted(std::string(HOST_TEST_DATA) + "/baking_box.obj") + " " + answer +
                                             "_VantorCreateRenderTexture Box _Enter -_ScriptedUser _Log"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Log: Dialog 13007")) << run.output;
  EXPECT_TRUE(fs::exists(Path("bake/Marble.jpg"))) << run.output;
  EXPECT_FALSE(fs::exists(Path("Marble.jpg")));
  EXPECT_FALSE(fs::exists(Home() + "/../Marble.jpg"));
  EXPECT_FALSE(fs::exists(Path("bake/VCRT_000.jpg")));
}

}  // namespace
