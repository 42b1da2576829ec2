// The Environment page's tree driven through quarn as a person would: the
// current environment copied and pasted, the copy renamed by editing its
// label, made current, its sun switched off and on through the setting
// menu, exported, the other environment deleted after the copy became
// current, the file imported back; the model saved and opened again by a
// second quarn, which shows both environments with their light domes.
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramEnvironmentTreeTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(InstallProductInto(Home(), std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor"));
    fs::create_directories(Path("project"));
  }

  QuarnRun Run(const std::string& commands) const {
    return RunQuarnIn(Path("project"), {"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }

  // A right click on a tree item (under the root) answered with a menu item.
  static std::string Menu(const std::string& item, const std::string& choice) {
    const std::string path = item.empty() ? "Render Environments" : "Render Environments\\" + item;
    return "-_ScriptedUser _Menu \"" + choice + "\" _Bar Vantor RightClick=100,\"" + path + "\" _Enter ";
  }
};

TEST_F(HostProgramEnvironmentTreeTest, EnvironmentsAreCopiedRenamedExportedDeletedImportedAndSaved) {
  const QuarnRun first = Run(
      "_Units Meters _Box -1,-1,0 1,1,2 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "-_VantorControlBar _Environment=_Visible _Enter "
      "_Bar Vantor Read=100 _Enter " +
      Menu("Unnamed", "Copy") + Menu("Unnamed", "Paste") + "_Bar Vantor Read=100 _Enter " +
      "_Bar Vantor EditLabel=100,\"Sunset\" _Enter " + Menu("Sunset", "Active Environment") +
      // The setting menu offers the switch its state allows: each choice
      // below is only there when the one before switched the sun.
      // The sun starts off.
      Menu("Sunset\\Sun and Sky", "Enable") + Menu("Sunset\\Sun and Sky", "Disable") +
      "-_ScriptedUser _File \"sunset.vtenv\" " + Menu("Sunset", "Export...") +
      Menu("Unnamed", "Active Environment") + "-_ScriptedUser _MessageBox Yes " + Menu("Sunset", "Delete") +
      "_Bar Vantor Read=100 _Enter "
      "-_ScriptedUser _File \"sunset.vtenv\" " + Menu("", "Import...") +
      Menu("Sunset", "Active Environment") +
      "_Bar Vantor Read=100 _Enter "
      "_SaveAs \"tree.3dm\"");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_TRUE(fs::exists(Path("project/sunset.vtenv"))) << first.output;
  EXPECT_TRUE(first.Has("Delete named environment \"Sunset\"?")) << first.output;
  EXPECT_FALSE(first.Has("Error reading environment file")) << first.output;

  // The tree as read at the start, after the paste, after the delete and
  // after the import.
  std::vector<std::string> reads;
  for (size_t at = first.Where("Read 100:"); at != std::string::npos;) {
    const size_t next = first.output.find("Read 100:", at + 1);
    reads.push_back(first.output.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  ASSERT_EQ(reads.size(), 4u) << first.output;
  EXPECT_NE(reads[0].find("    Unnamed\n"), std::string::npos) << reads[0];
  EXPECT_NE(reads[1].find("    Copy of  Unnamed\n"), std::string::npos) << reads[1];
  EXPECT_EQ(reads[2].find("Sunset"), std::string::npos) << reads[2];
  for (const char* name : {"    Unnamed\n", "    Sunset (selected)\n"})
    EXPECT_NE(reads[3].find(name), std::string::npos) << reads[3];

  // The model opens on its first environment; the second is there with its
  // settings and its light dome, and both suns are still off (the menus
  // offer to switch them on).
  const QuarnRun second = Run(
      "_Open \"tree.3dm\" -_VantorControlBar _Environment=_Visible _Enter "
      "_Bar Vantor Read=100 _Enter " +
      Menu("Sunset\\Sun and Sky", "Enable") + Menu("Unnamed\\Sun and Sky", "Enable"));
  ASSERT_EQ(second.exit_code, 0) << second.output;
  const size_t tree = second.Where("Read 100:");
  ASSERT_NE(tree, std::string::npos) << second.output;
  const std::string shown = second.output.substr(tree);
  const size_t unnamed = shown.find("  Unnamed\n");
  const size_t sunset = shown.find("  Sunset\n");
  ASSERT_NE(unnamed, std::string::npos) << shown;
  ASSERT_NE(sunset, std::string::npos) << shown;
  EXPECT_LT(unnamed, sunset) << shown;
  for (const size_t at : {unnamed, sunset}) {
    EXPECT_NE(shown.find("Light Dome Manager", at), std::string::npos) << shown;
    EXPECT_NE(shown.find("      Default", at), std::string::npos) << shown;
  }
}

}  // namespace
