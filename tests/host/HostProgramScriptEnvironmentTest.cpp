// A script changes the render environment through the plug-in's automation
// objects, driven through quarn's PlugInObject command: the current
// environment's background, haze and background image (rendered), a
// second environment made in the Environment page's tree (not rendered),
// a switch that the tree shows, a free-standing image map over a picture,
// refused input, an object that outlived its model; the model saved and
// opened by a second quarn renders the same, its picture or its colour
// behind the scene.
#include <filesystem>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = "_PlugInObject \"Vantor Raytrace 2.0\" ";

// One PlugInObject call on a kept object (or the root) with its arguments.
std::string Call(const std::string& target, const std::string& member, const std::string& args = "",
                 const std::string& keep = "") {
  return (target.empty() ? kRoot : "_PlugInObject " + target + " ") + member + (args.empty() ? "" : " " + args) +
         (keep.empty() ? "" : " Keep=" + keep) + " _Enter ";
}

class HostProgramScriptEnvironmentTest : public InstalledProductTest<HeadlessTest> {
 protected:
  void SetUp() override {
    InstalledProductTest::SetUp();
    if (HasFatalFailure()) return;
    // Red in the top left and bottom right quarters, blue in the others.
    ASSERT_TRUE(WriteCheckerPng(Path("project/checker.png"), RGB(255, 0, 0), RGB(0, 0, 255)));
  }

  std::string Rgb(const std::string& picture, int x, int y) const {
    return PictureRgbAt(Path("project/" + picture), x, y);
  }

  // A right click on a tree item (under the root) answered with a menu item.
  static std::string Menu(const std::string& item, const std::string& choice) {
    const std::string path = item.empty() ? "Render Environments" : "Render Environments\\" + item;
    return "-_ScriptedUser _Menu \"" + choice + "\" _Bar Vantor RightClick=100,\"" + path + "\" _Enter ";
  }
};

TEST_F(HostProgramScriptEnvironmentTest, AScriptChangesWhatTheRenderShows) {
  const std::string render = "-_VantorRenderTo _File ";
  const QuarnRun first = Run(
      "_Units Meters _Box -1,-1,0 1,1,2 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "_SetView Camera=0,-8,3 Target=0,0,1 Size=120,90 _Enter "
      "-_VantorControlBar _Environment=_Visible _Enter " +
      Call("", "VantorGetEnvironment", "0", "env") + Call("env", "SetBackgroundColorMode", "1") +
      Call("env", "SetBackgroundColor", "255") + Call("env", "SetHazeOn", "True") +
      Call("env", "BackgroundColorMode") + Call("env", "BackgroundColor") + Call("env", "HazeOn") +
      render + "\"red.png\" 120 90 " +
      // A second environment, made in the tree and changed by the script,
      // is not the one rendered.
      Menu("", "New environment") + "_Bar Vantor EditLabel=100,\"Night\" _Enter " +
      Call("", "VantorGetEnvironment", "1", "night") + Call("night", "SetBackgroundColor", "65280") +
      Call("night", "BackgroundColor") + render + "\"still red.png\" 120 90 " +
      // The tree shows the switch: its menu offers to switch it off, and
      // the record (read by a new object) is off again.
      Call("env", "SetCloudsOn", "True") + Call("env", "CloudsOn") + Menu("Unnamed\\Clouds", "Disable") +
      Call("", "VantorGetEnvironment", "0", "again") + Call("again", "CloudsOn") + "_PlugInObject Release=again " +
      // The picture behind the scene.
      Call("env", "BackgroundImageMap", "", "bg") + Call("bg", "SetFileName", "\"checker.png\"") +
      Call("env", "SetBackgroundImageOn", "True") + render + "\"checker.png render.png\" 120 90 " +
      "_PlugInObject Release=env " + Call("bg", "FileName") +
      // A free-standing image map over the picture.
      Call("", "GetImageMapObject", "", "im") + Call("im", "SetFileName", "\"checker.png\"") +
      Call("im", "Load") + Call("im", "GetInfo") + Call("im", "SamplePixel", "{0,0}") +
      Call("im", "SamplePixel", "{12,3}") + Call("im", "SamplePixel", "{20,0}") + "_SaveAs \"scripted.3dm\" " +
      // The picture off again: the model saved shows the colour behind.
      Call("", "VantorGetEnvironment", "0", "plain") + Call("plain", "SetBackgroundImageOn", "False") + render +
      "\"plain.png\" 120 90 _SaveAs \"plain.3dm\"");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  for (const char* line :
       {"VantorGetEnvironment: <object>\n", "SetBackgroundColorMode: True\n", "SetBackgroundColor: True\n",
        "SetHazeOn: True\n", "BackgroundColorMode: 1\n", "BackgroundColor: 255\n", "HazeOn: True\n",
        "BackgroundColor: 65280\n", "SetCloudsOn: True\n", "CloudsOn: True\n", "CloudsOn: False\n",
        "BackgroundImageMap: <object>\n",
        "SetFileName: True\n", "SetBackgroundImageOn: True\n", "FileName: \"checker.png\"\n",
        "GetImageMapObject: <object>\n", "Load: True\n", "GetInfo: {16,16}\n", "SamplePixel: 255\n",
        "SamplePixel: 16711680\n", "SamplePixel: 0\n"})
    EXPECT_TRUE(first.Has(line)) << line << first.output;

  EXPECT_LT(first.Where("CloudsOn: True\n"), first.Where("CloudsOn: False\n"));

  // The background is red where the box is not, with or without the other
  // environment's change; the box itself is not.
  for (const char* picture : {"red.png", "still red.png"}) {
    SCOPED_TRACE(picture);
    EXPECT_EQ(Rgb(picture, 3, 3), "255,0,0");
    EXPECT_EQ(Rgb(picture, 116, 86), "255,0,0");
    EXPECT_NE(Rgb(picture, 60, 50), "255,0,0");
  }
  // The checker fills the view behind the box: red top left and bottom
  // right, blue in the other corners.
  const std::string checker = "checker.png render.png";
  EXPECT_EQ(Rgb(checker, 3, 3), "255,0,0");
  EXPECT_EQ(Rgb(checker, 116, 3), "0,0,255");
  EXPECT_EQ(Rgb(checker, 3, 86), "0,0,255");
  EXPECT_EQ(Rgb(checker, 116, 86), "255,0,0");
  EXPECT_NE(Rgb(checker, 60, 50), Rgb(checker, 3, 3));

  // Opened by a second quarn: the render, made before anything reads the
  // environment, is the same, and the values read back. Then refused input
  // changes nothing, and an object of a model that was replaced answers
  // Null.
  const QuarnRun second = Run(
      "_Open \"scripted.3dm\" _SetView Camera=0,-8,3 Target=0,0,1 Size=120,90 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + render + "\"reopened.png\" 120 90 " +
      Call("", "VantorGetEnvironment", "0", "env") + Call("env", "BackgroundColorMode") +
      Call("env", "BackgroundColor") + Call("env", "HazeOn") + Call("env", "BackgroundImageOn") +
      Call("env", "BackgroundImageMap", "", "bg") + Call("bg", "FileName") +
      Call("env", "SetCloudSheetScale", "{1,2,3,4,5}") + Call("env", "SetBackgroundColorMode", "4") +
      Call("bg", "SetProjection", "3") + Call("env", "BackgroundColorMode") + Call("bg", "Projection") +
      Call("env", "CloudSheetScale") + "_New " + Call("env", "HazeOn") + Call("env", "SetHazeOn", "False") +
      Call("bg", "FileName"));
  EXPECT_NE(second.exit_code, 0) << "the refused array fails its command";
  for (const char* line :
       {"BackgroundColorMode: 1\n", "BackgroundColor: 255\n", "HazeOn: True\n", "BackgroundImageOn: True\n",
        "FileName: \"checker.png\"\n", "SetCloudSheetScale: error 5\n", "SetBackgroundColorMode: Null\n",
        "SetProjection: Null\n", "Projection: 0\n", "CloudSheetScale: {1,1,1}\n", "HazeOn: Null\n",
        "SetHazeOn: Null\n", "FileName: Null\n"})
    EXPECT_TRUE(second.Has(line)) << line << second.output;
  EXPECT_LT(second.Where("BackgroundColorMode: 1\n"), second.Where("SetBackgroundColorMode: Null\n"));
  EXPECT_NE(second.output.find("BackgroundColorMode: 1\n", second.Where("SetBackgroundColorMode: Null\n")),
            std::string::npos)
      << second.output;
  EXPECT_EQ(DifferingPixels(Path("project/" + checker), Path("project/reopened.png")), "0");

  // The model saved with the colour behind, opened and rendered before
  // anything reads the environment: red, not the host's background.
  const QuarnRun plain = Run("_Open \"plain.3dm\" _SetView Camera=0,-8,3 Target=0,0,1 Size=120,90 _Enter "
                             "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                             render + "\"plain reopened.png\" 120 90 ");
  ASSERT_EQ(plain.exit_code, 0) << plain.output;
  EXPECT_EQ(Rgb("plain.png", 3, 3), "255,0,0");
  EXPECT_EQ(DifferingPixels(Path("project/plain.png"), Path("project/plain reopened.png")), "0") << plain.output;
}

}  // namespace
