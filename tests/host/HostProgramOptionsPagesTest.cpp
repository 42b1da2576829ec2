// The host's dialogs of pages driven through quarn as a person would: the
// plug-in's Options page from its menu with a dialog script, its
// command-line form, and the selection commands.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Drives quarn through scripts and checks three things: the exit code, the printed output, and
// what ends up in profile.txt. Run makes Vantor the current renderer before the test's own script,
// and its calls within a test share one home folder, so settings stored by one run are there for
// the next. Several tests depend on that order: an earlier run sets a known state, a later one
// changes it, and the profile read afterwards shows the difference.
class HostProgramOptionsPagesTest : public HeadlessTest {
 protected:
  std::string HomeDir() const { return Home() + "/home"; }
  QuarnRun Run(const std::string& script) const {
    return RunQuarn({"--home", HomeDir(), "--plugins", VANTOR_PLUGIN_FOLDER, EXAMPLE_SCENE, "-c",
                     "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + script});
  }
  // The profile's lines, without its closing count.
  std::vector<std::string> Profile() const {
    // A missing profile gives an empty list rather than an error, so a caller sees it only as
    // absent entries.
    std::ifstream in(HomeDir() + "/profile.txt");
    std::vector<std::string> lines;
    // Position 0 limits rfind to the start of the line, so an entry that merely contains "end "
    // further in is kept.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("end ", 0) != 0) lines.push_back(line);
    return lines;
  }
  // The quotes are part of the search, so a name does not match inside a longer one. The first
  // match wins, and an absent entry gives an empty string.
  std::string ProfileLine(const std::string& entry) const {
    for (const std::string& line : Profile())
      if (line.find("\"" + entry + "\"") != std::string::npos) return line;
    return "";
  }
};

// From the architectural gamma, which a first run chooses, to the product
// render's.
TEST_F(HostProgramOptionsPagesTest, ProductRenderChosenInTheOptionsDialogLeavesGammaOneInTheProfile) {
  // The value is the text after the line's last space. A missing entry gives -1, which neither
  // check below accepts.
  const auto gamma = [this] {
    const std::string line = ProfileLine("GammaCorrectionForSimpleRaytracing");
    return line.empty() ? -1.0 : std::stod(line.substr(line.rfind(' ') + 1));
  };
  const QuarnRun architectural =
      Run("-_ScriptedUser _Dialog \"Options\" Click=13178 Click=1 _Enter _Menu \"Vantor>Options\"");
  ASSERT_EQ(architectural.exit_code, 0) << architectural.output;
  ASSERT_NEAR(gamma(), 2.2, 1e-9) << architectural.output;

  // The profile now holds 2.2, so reading 1 afterwards can only come from this run.
  const QuarnRun run =
      Run("-_ScriptedUser _Dialog \"Options\" Click=13179 Click=1 _Enter _Menu \"Vantor>Options\" -_ScriptedUser _Log");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(gamma(), 1.0) << run.output;
}

TEST_F(HostProgramOptionsPagesTest, TheCommandLineFormChangesOnlyTheRadiositySavePrompt) {
  // This run changes no option. It gives the baseline, so entries written merely by running the
  // command are not counted as changes.
  ASSERT_EQ(Run("-_OptionsPage _Vantor _Enter").exit_code, 0);
  const std::vector<std::string> before = Profile();
  const QuarnRun run = Run("-_OptionsPage _Vantor RadiositySavePrompt=Off _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> after = Profile(), changed;
  // A changed value shows up as a line the baseline lacks. An entry that disappeared would not be
  // noticed here.
  for (const std::string& line : after)
    if (std::find(before.begin(), before.end(), line) == before.end()) changed.push_back(line);
  ASSERT_EQ(changed.size(), 1u) << run.output;
  EXPECT_NE(changed[0].find("\"PromptSaveRadiosity\" 0"), std::string::npos) << changed[0];
}

TEST_F(HostProgramOptionsPagesTest, TheSoundsPageSetsTheRenderCompleteSound) {
  const QuarnRun run = Run(
      "-_ScriptedUser _Dialog \"Options\" Page=\"Vantor>Sounds\" Check=\"[Render complete sound]\" "
      "SetText=\"[Minimum render time in seconds],45\" Click=1 _Enter _Menu \"Vantor>Options\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // ProfileLine would return the first "Enabled" of whichever section, so the line must also
  // mention RenderComplete.
  const auto value = [this](const std::string& entry) {
    for (const std::string& line : Profile())
      if (line.find("RenderComplete") != std::string::npos && line.find("\"" + entry + "\"") != std::string::npos)
        return line.substr(line.rfind(' ') + 1);
    return std::string("(missing)");
  };
  EXPECT_EQ(value("Minimum render time"), "45") << run.output;
  EXPECT_EQ(value("Enabled"), "1") << run.output;

  // The command-line form has nothing to ask and changes nothing.
  const std::vector<std::string> before = Profile();
  const QuarnRun script = Run("-_OptionsPage Vantor>Sounds");
  ASSERT_EQ(script.exit_code, 0) << script.output;
  EXPECT_EQ(Profile(), before);
}

TEST_F(HostProgramOptionsPagesTest, PagesAreNamedByTitleAndAWrongNameFails) {
  struct Case {
    const char* script;
    int exit;
    const char* output;
  };
  // A null output checks the exit code alone. The message names the page without the script's
  // leading underscore, and its closing newline pins the list to exactly these two pages.
  const Case cases[] = {
      {"-_OptionsPage Vantor>Sounds", 0, nullptr},
      {"-_OptionsPage _Nothing", 1, "The Options dialog has no page \"Nothing\"; its pages are Vantor, Vantor>Sounds.\n"},
      {"-_ScriptedUser _Dialog \"Options\" Page=\"Vantor>Sounds\" Click=2 _Enter _OptionsPage _Enter", 1, nullptr},
      // Nobody scripted the dialog the menu item opens: it is cancelled.
      {"_Menu \"Vantor>Options\"", 1,
       "Dialog 32272 \"Options\" was not scripted; it ended with Cancel.\nOptionsPage was cancelled.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const QuarnRun run = Run(c.script);
    EXPECT_EQ(run.exit_code, c.exit) << run.output;
    if (c.output != nullptr) {
      EXPECT_TRUE(run.Has(c.output)) << run.output;
    }
  }
}

TEST_F(HostProgramOptionsPagesTest, SelectAndSelNone) {
  // Both names must exist in EXAMPLE_SCENE, as the script creates no objects.
  const QuarnRun run = Run("_Select \"Red box\" _Enter _SelNone _Select \"Red box\" \"Floor\" _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("1 object selected.")) << run.output;
  EXPECT_TRUE(run.Has("2 objects selected.")) << run.output;
}

// A render takes the render settings' size only after a size was set;
// before, it takes the view's.
TEST_F(HostProgramOptionsPagesTest, RendersTakeTheViewSizeUntilASizeIsSet) {
  struct Case {
    const char* steps;
    const char* size;
  };
  // In turn: no size set, so the view's 96x72 counts; a set size outlasts a later view change; and
  // changing another render setting keeps the 80x60.
  const Case cases[] = {
      {"_SetView Size=96,72 _Enter", "96x72"},
      {"-_RenderSettings Width=80 Height=60 _Enter _SetView Size=96,72 _Enter", "80x60"},
      {"-_RenderSettings Width=80 Height=60 _Enter -_RenderSettings MeshEdges=Yes _Enter", "80x60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    const std::string image = Home() + "/render.png";
    // The cases share one file name. Without this, a case that saved nothing would be measured by
    // the previous picture, and the last two expect the same size.
    std::remove(image.c_str());
    const QuarnRun run = Run(std::string(c.steps) + " _Render -_UseRenderWindow _SaveImage \"" + image +
                             "\" -_UseRenderWindow _Close");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::string size;
    // Error text from identify is captured too, so a missing image fails the comparison with its
    // reason shown. If the pipe cannot open, size stays empty and fails as well.
    if (FILE* pipe = popen(("identify -format '%wx%h' '" + image + "' 2>&1").c_str(), "r")) {
      char buffer[128] = {};
      while (fgets(buffer, sizeof buffer, pipe) != nullptr) size += buffer;
      pclose(pipe);
    }
    EXPECT_EQ(size, c.size) << run.output;
  }
}

}  // namespace
