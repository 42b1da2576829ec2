// What a session leaves for the next and what a scene keeps through mode
// changes, with the build's Vantor plug-ins: the content bars and their list
// modes across two runs on one home, the model units of a script, and the
// example scene's photometric render before and after the radiosity mode
// went on and off again.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramSettingsTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  std::string HomeDir() const { return Home() + "/home"; }
  QuarnRun Run(const std::vector<std::string>& arguments) const { return Quarn(VANTOR_PLUGIN_FOLDER, arguments); }
  static std::string ReadAll(const std::string& path) { return ReadText(path); }
  // The values the profile keeps below the content bars' layout, by
  // "<sub-section> <entry>" (the layout's own entries have no sub-section).
  std::map<std::string, std::string> BarLayout() const {
    std::map<std::string, std::string> values;
    std::ifstream in(HomeDir() + "/profile.txt");
    const std::string section = "\"Plug-ins\\\\Vantor\\\\2.0\\\\Vantor ControlBars";
    for (std::string text; std::getline(in, text);) {
      // <type> "<section>" "<entry>" <value>
      size_t at = text.find(' ');
      if (at == std::string::npos || text.compare(at + 1, section.size(), section) != 0) continue;
      at += 1 + section.size();
      const size_t sectionEnd = text.find('"', at);
      const size_t entryEnd = sectionEnd != std::string::npos ? text.find('"', sectionEnd + 3) : std::string::npos;
      if (entryEnd == std::string::npos || entryEnd + 2 > text.size()) continue;
      std::string sub = text.substr(at, sectionEnd - at);
      if (sub.rfind("\\\\", 0) == 0) sub.erase(0, 2);
      values[sub + " " + text.substr(sectionEnd + 3, entryEnd - sectionEnd - 3)] = text.substr(entryEnd + 2);
    }
    return values;
  }
  void SetBarLayoutValue(const std::string& key, const std::string& entry, const std::string& value) const {
    const std::string path = HomeDir() + "/profile.txt";
    std::string text = ReadAll(path);
    const std::string prefix = "\"Plug-ins\\\\Vantor\\\\2.0\\\\Vantor ControlBars\\\\" + key + "\" \"" + entry + "\" ";
    const size_t at = text.find(prefix);
    ASSERT_NE(at, std::string::npos) << prefix;
    const size_t start = at + prefix.size();
    text.replace(start, text.find('\n', start) - start, value);
    std::ofstream(path, std::ios::binary) << text;
  }
};

}  // namespace

// The first run makes the one content bar with every kind (the library
// pages make no content list window, so no list is set to thumbnails and
// the kinds keep their mode); the layout saved at its exit brings the bar
// back under its id in the second run, with the list modes it had.
TEST_F(HostProgramSettingsTest, TwoRunsOnOneHomeKeepTheContentBarAndItsListModes) {
  const QuarnRun first = Run({"-c", "_ListPlugIns"});
  ASSERT_EQ(first.exit_code, 0) << first.output;
  ASSERT_TRUE(first.Has("\nVantor Photometric 2.0  ")) << first.output;
  std::map<std::string, std::string> layout = BarLayout();
  EXPECT_EQ(layout[" Vantor ControlBar count"], "1");
  EXPECT_EQ(layout["Vantor ControlBar_00 IncludeTabs"], "15");
  const std::string id = layout["Vantor ControlBar_00 UUID"];
  EXPECT_EQ(id.size(), 36u) << id;
  for (const char* tab : {"Vantor tab_001", "Vantor tab_002", "Vantor tab_004", "Vantor tab_008"})
    EXPECT_EQ(layout[std::string(tab) + " list display mode"], "3") << tab;

  // As if the first run had shown plants as tiles and environments in details.
  SetBarLayoutValue("Vantor tab_002", "list display mode", "1");
  SetBarLayoutValue("Vantor tab_008", "list display mode", "4");
  const QuarnRun second = Run({"-c", "_ListPlugIns"});
  ASSERT_EQ(second.exit_code, 0) << second.output;
  layout = BarLayout();
  EXPECT_EQ(layout[" Vantor ControlBar count"], "1");
  EXPECT_EQ(layout["Vantor ControlBar_00 UUID"], id);
  EXPECT_EQ(layout["Vantor ControlBar_00 IncludeTabs"], "15");
  EXPECT_EQ(layout["Vantor tab_001 list display mode"], "3");
  EXPECT_EQ(layout["Vantor tab_002 list display mode"], "1");
  EXPECT_EQ(layout["Vantor tab_004 list display mode"], "3");
  EXPECT_EQ(layout["Vantor tab_008 list display mode"], "4");
}

TEST_F(HostProgramSettingsTest, AnUnknownUnitSystemLeavesTheModelsUnits) {
  const QuarnRun run = Run({"-c", "_Units meters _Units Parsecs"});
  EXPECT_TRUE(run.Has("Model units: Meters.\n")) << run.output;
  EXPECT_TRUE(run.Has("Units: \"Parsecs\" is none of Microns, Millimeters, Centimeters, Meters, Kilometers, Inches, "
                      "Feet and Miles; the model stays in Meters.\n"))
      << run.output;
}

// Switching the radiosity mode on and off again empties the engine document;
// the next render builds the whole scene again and gives the same picture.
// The example is drawn at real size, so the photometric render shows it
// (the red box red, not washed out white).
TEST_F(HostProgramSettingsTest, ThePhotometricExampleRendersTheSameAfterTheRadiosityModeWentAndCameBack) {
  const std::string before = Path("before.bmp"), after = Path("after.bmp");
  const QuarnRun run = Run({EXAMPLE_SCENE, "-c",
                            "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" "
                            "-_VantorRenderTo _File \"" + before + "\" 640 480 "
                            "_VantorSetRadiosityMode _VantorSetRadiosityMode "
                            "-_VantorRenderTo _File \"" + after + "\" 640 480"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_LT(run.Where("Radiosity mode enabled"), run.Where("Radiosity mode disabled")) << run.output;
  const Bitmap first = ReadBitmap(before), second = ReadBitmap(after);
  ASSERT_EQ(first.width, 640) << run.output;
  ASSERT_EQ(first.height, 480);
  EXPECT_TRUE(first.bytes == second.bytes);

  // The red box's front face, left of where the glass ball is mirrored in
  // it, seen from the example's camera.
  long sum[3] = {0, 0, 0};
  for (int y = 225; y < 230; ++y)
    for (int x = 195; x < 200; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += first.At(x, y)[size_t(c)];
  const long red = sum[0] / 25, green = sum[1] / 25, blue = sum[2] / 25;
  EXPECT_GT(red, 100);
  EXPECT_GT(red, 2 * green);
  EXPECT_GT(red, 2 * blue);
}
