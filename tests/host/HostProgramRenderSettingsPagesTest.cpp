// The render settings pages driven through quarn as a person would: the
// document properties dialog from the plug-in's menu with a dialog script
// that names rows by their labels, the page's command-line form, the
// rendered image's size and print resolution, and a model saved and opened
// again in a second quarn.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Print resolution "Printer, high quality" and antialiasing "Medium"
// chosen in the dialog, then OK.
const char* const kDialog =
    "-_ScriptedUser _Dialog \"Document Properties\" Page=Vantor "
    "SelectString=\"[Printed image size>Resolution],Printer, high quality\" Page=\"Vantor>Advanced\" "
    "Check=\"[Antialiasing>Medium]\" Click=1 _Enter ";

class HostProgramRenderSettingsPagesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn in the test's folder with its own home, on the example scene
  // (unless a model is opened), the raytrace plug-in current.
  QuarnRun Run(const std::string& home, const std::string& script, bool scene = true) const {
    std::vector<std::string> arguments{"--home", Path(home), "--plugins", VANTOR_PLUGIN_FOLDER};
    if (scene) arguments.push_back(EXAMPLE_SCENE);
    arguments.insert(arguments.end(), {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + script});
    return RunQuarnIn(Home(), arguments);
  }
  std::string Read(const std::string& file) const { return ReadText(Path(file)); }
  // The BMP header's horizontal and vertical pixels per metre.
  std::pair<int32_t, int32_t> PixelsPerMetre(const std::string& file) const {
    const std::string bytes = Read(file);
    int32_t x = 0, y = 0;
    if (bytes.size() >= 46) {
      std::memcpy(&x, bytes.data() + 38, 4);
      std::memcpy(&y, bytes.data() + 42, 4);
    }
    return {x, y};
  }
  static std::string RenderTo(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 80 60 "; }
};

TEST_F(HostProgramRenderSettingsPagesTest, TheDialogSetsThePrintResolutionAndTheCommandLineTheSameAntialiasing) {
  const QuarnRun dialog = Run("a", std::string(kDialog) + "_Menu \"Vantor>Properties...\" " + RenderTo("dialog.bmp") +
                                       RenderTo("dialog.png") + "-_ScriptedUser _Log");
  ASSERT_EQ(dialog.exit_code, 0) << dialog.output;
  EXPECT_EQ(PixelsPerMetre("dialog.bmp"), std::make_pair(int32_t{11811}, int32_t{11811})) << dialog.output;
  ASSERT_FALSE(Read("dialog.png").empty()) << dialog.output;

  const QuarnRun medium = Run("b", "-_DocumentPropertiesPage _Render Antialising=Med _Enter " + RenderTo("med.png"));
  ASSERT_EQ(medium.exit_code, 0) << medium.output;
  EXPECT_EQ(Read("med.png"), Read("dialog.png"));
  const QuarnRun low = Run("c", "-_DocumentPropertiesPage _Render Antialising=Low _Enter " + RenderTo("low.png"));
  ASSERT_EQ(low.exit_code, 0) << low.output;
  ASSERT_FALSE(Read("low.png").empty());
  EXPECT_NE(Read("low.png"), Read("med.png"));
}

TEST_F(HostProgramRenderSettingsPagesTest, ACustomSizeFromTheCommandLineSizesTheRenderWindow) {
  const QuarnRun run = Run("a", "-_DocumentPropertiesPage _Render Resolution No 320 200 _Enter _Render "
                                "-_UseRenderWindow _SaveImage \"window.png\" -_UseRenderWindow _Close");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ToolLine("identify -format '%wx%h' '" + Path("window.png") + "'"), "320x200") << run.output;
}

TEST_F(HostProgramRenderSettingsPagesTest, TheSettingsSurviveSavingAndOpening) {
  const QuarnRun first = Run("a", std::string(kDialog) + "_Menu \"Vantor>Properties...\" " + RenderTo("first.bmp") +
                                      RenderTo("first.png") + "_SaveAs \"" + Path("model.qmd") + "\"");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const QuarnRun second =
      Run("b", "_Open \"" + Path("model.qmd") + "\" " + RenderTo("second.bmp") + RenderTo("second.png"), false);
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(PixelsPerMetre("second.bmp"), PixelsPerMetre("first.bmp"));
  EXPECT_EQ(PixelsPerMetre("second.bmp").first, 11811);
  EXPECT_EQ(Read("second.png"), Read("first.png"));
}

TEST_F(HostProgramRenderSettingsPagesTest, TheCommandLineFormAnswersAsAPersonWouldExpect) {
  struct Case {
    const char* script;
    int exit;
    const char* output;
  };
  const Case cases[] = {
      // Nothing chosen: nothing done, not a failure.
      {"-_DocumentPropertiesPage _Render _Enter", 0, nullptr},
      {"-_DocumentPropertiesPage _Render SpecialEffects SoftShadows _Enter _Enter", 0, nullptr},
      {"-_DocumentPropertiesPage _Render Resolution No 0 _Enter", 1, nullptr},
      {"-_DocumentPropertiesPage _Render Resolution No 20000", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const QuarnRun run = Run("a", c.script);
    EXPECT_EQ(run.exit_code, c.exit) << run.output;
    if (c.output != nullptr) EXPECT_TRUE(run.Has(c.output)) << run.output;
  }
}

}  // namespace
