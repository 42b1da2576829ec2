// The plug-in's menu and its commands driven through quarn as a person
// would: the example scene with the raytrace plug-in current, then items
// chosen from the menu bar, the timers, command help and the diagnostic
// commands.
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Drives the plug-in's menu and commands by running quarn and reading back its exit code and
// printed output. Run puts the raytrace plug-in in front of a test's script, and the tests then
// search the returned output for exact pieces of text; Listing cuts one menu out of it where
// several entries are examined. Within a script the order of commands matters, since a listing
// shows the state left by the choices before it. Where a later step depends on an earlier one, an
// ASSERT ends the test and prints the output.
class HostProgramMenuTest : public HeadlessTest {
 protected:
  QuarnRun Run(const std::string& script) const {
    // The script is joined to the same -c argument, so its commands run after the plug-in has been
    // made current.
    return RunQuarn({"--home", Home() + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, EXAMPLE_SCENE, "-c",
                     "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + script});
  }
  // The line that starts with the header and the lines after it that start
  // with two blanks, each with its newline.
  static std::string Listing(const QuarnRun& run, const std::string& header) {
    // The colon in a header matters: "Menu Vantor:" does not match the line "Menu
    // Vantor>Radiosity:".
    const size_t at = run.Where(header);
    if (at == std::string::npos) return "";
    size_t end = run.output.find('\n', at);
    while (end != std::string::npos && run.output.compare(end + 1, 2, "  ") == 0) end = run.output.find('\n', end + 1);
    return run.output.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
};

TEST_F(HostProgramMenuTest, PhotometricFromTheMenuChecksItAndOpensTheRadiosityPopup) {
  const QuarnRun run = Run("_Menu \"Vantor>Photometric\" _ListMenu \"Vantor\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Prompt: Make Vantor Photometric the current render plug-in")) << run.output;
  const std::string menu = Listing(run, "Menu Vantor:");
  EXPECT_NE(menu.find("  Photometric [checked]\n"), std::string::npos) << menu;
  // The newline straight after the name makes this a check that Raytrace is not marked: "
  // Raytrace [checked]" would not match.
  EXPECT_NE(menu.find("  Raytrace\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("  Radiosity >\n"), std::string::npos) << menu;
}

TEST_F(HostProgramMenuTest, EnablingRadiosityChecksItAndEnablesItsItems) {
  const QuarnRun run =
      Run("_Menu \"Vantor>Photometric\" _Menu \"Vantor>Radiosity>Enable\" _ListMenu \"Vantor>Radiosity\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string menu = Listing(run, "Menu Vantor>Radiosity:");
  // Only Enable may carry a mark; the other names must be followed directly by the newline, so any
  // suffix on them fails the test.
  for (const char* line : {"  Enable [checked]\n", "  Calculate...\n", "  Save Solution...\n", "  Restore Solution...\n"})
    EXPECT_NE(menu.find(line), std::string::npos) << line << "\n" << menu;
}

TEST_F(HostProgramMenuTest, RadiosityItemsOfTheRaytracePlugInAreGrayedAndRefused) {
  const QuarnRun run = Run("_Menu \"Vantor>Raytrace\" _Menu \"Vantor>Radiosity>Calculate...\"");
  EXPECT_NE(run.exit_code, 0) << run.output;
  // The refusal names the popup and not the Calculate item, so the path is expected to stop at its
  // grayed parent.
  EXPECT_TRUE(run.Has("Menu: the popup \"Vantor>Radiosity\" is grayed.")) << run.output;
  EXPECT_TRUE(run.Has("Menu failed.")) << run.output;
}

TEST_F(HostProgramMenuTest, UnknownPathsAreRefused) {
  const QuarnRun run = Run("_Menu \"Vantor>No Such Item\"");
  EXPECT_NE(run.exit_code, 0) << run.output;
  // The popup exists and only the last part is unknown, yet the message must quote the whole path.
  EXPECT_TRUE(run.Has("Menu: there is no menu item \"Vantor>No Such Item\".")) << run.output;
}

TEST_F(HostProgramMenuTest, RefreshBitmapsClearsTheCachesAndTheNextRenderStillRenders) {
  const std::string image = Home() + "/after.bmp";
  const QuarnRun run =
      Run("_Menu \"Vantor>Utilities>Refresh Bitmaps\" -_VantorRenderTo _File \"" + image + "\" 80 60");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Prompt: Clear all bitmap caches so the next render will reflect external bitmap modifications"))
      << run.output;
  // The menu item is expected to work by issuing the command, which shows up in the output.
  EXPECT_TRUE(run.Has("Command: _VantorClearCache")) << run.output;
  EXPECT_TRUE(run.Has("Rendered image saved to file")) << run.output;
}

TEST_F(HostProgramMenuTest, TheWebSiteGoesThroughTheRedirectPage) {
  const QuarnRun run = Run("_Menu \"Vantor>Vantor Web Site...\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const size_t at = run.Where("Opening ");
  // Must hold before the line is cut out, since substr throws when its start is npos.
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
  for (const char* part : {"go.asp?url=", "&lcid=1033", "&src=Quarn 4.0"})
    EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
  // What the shell was asked to open.
  EXPECT_TRUE(run.Has("Shell: open \"" + line.substr(std::string("Opening ").size()) + "\"\n")) << run.output;
}

// The help viewer and the browser are not there: quarn says what they were
// asked to show.
TEST_F(HostProgramMenuTest, HelpItemsAndTheUpdateCheckSayWhatTheyOpen) {
  const QuarnRun run = Run("_Menu \"Vantor>Help Topics...\" _Menu \"Vantor>Getting Started...\" "
                           "_Menu \"Vantor>Check for Updates...\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The text spans two lines, so the viewer's line has to follow the command's line directly.
  const size_t topics = run.Where("Command: _VantorHelp\nHelp viewer: \"Z:");
  const size_t started = run.Where("Vantor.chm\" topic 86\n");
  const size_t updates = run.Where("Shell: open \"");
  ASSERT_NE(topics, std::string::npos) << run.output;
  ASSERT_NE(started, std::string::npos) << run.output;
  ASSERT_NE(updates, std::string::npos) << run.output;
  // The positions must rise in the order in which the script chose the items.
  EXPECT_LT(topics, started);
  EXPECT_LT(started, updates);
  // The search starts at the shell line, so a match earlier in the output does not count.
  EXPECT_NE(run.output.find("/sr/sr.asp?Language=1033&Build=", updates), std::string::npos) << run.output;
}

TEST_F(HostProgramMenuTest, TimersAroundARenderReportTheSameIntervalTwice) {
  const std::string image = Home() + "/timed.bmp";
  // The first _VantorEndTimer is answered with Enter alone and the second with the number 3; both
  // are expected to report on the timer started here.
  const QuarnRun run = Run("_VantorStartTimer 3 -_VantorRenderTo _File \"" + image +
                           "\" 80 60 _VantorEndTimer _Enter _VantorEndTimer 3");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Vantor timer <3> started")) << run.output;
  const std::string tag = "Vantor elapsed time: ";
  const size_t first = run.Where(tag);
  ASSERT_NE(first, std::string::npos) << run.output;
  // Starting one past the first match keeps find from returning that same match again.
  const size_t second = run.output.find(tag, first + 1);
  ASSERT_NE(second, std::string::npos) << run.output;
  const auto line = [&](size_t at) { return run.output.substr(at, run.output.find('\n', at) - at); };
  // Comparing the two printed lines avoids naming a duration, so the speed of the render does not
  // matter.
  EXPECT_EQ(line(first), line(second));
}

TEST_F(HostProgramMenuTest, CommandHelpOpensTheCommandsPageInTheInstalledHelpFile) {
  const QuarnRun run = Run("_CommandHelp VantorRPC");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Help viewer: \"mk:@MSITStore:")) << run.output;
  EXPECT_TRUE(run.Has("Help: mk:@MSITStore:")) << run.output;
  // The folder between the prefix and the file name depends on the installation, so the start and
  // the end of the address are checked separately.
  EXPECT_TRUE(run.Has("Vantor.chm::/General/vantor_command_list.html#VantorRPC_command")) << run.output;
}

TEST_F(HostProgramMenuTest, DiagnosticCommandsReportWhatTheyFind) {
  const QuarnRun find = Run("_VantorTestFindRpcDlls");
  ASSERT_EQ(find.exit_code, 0) << find.output;
  for (const char* line : {"OX3RPC.DLL Location: NOT FOUND\n", "QNMDK.10.V40.SDKDEBUG.DLL Location: NOT FOUND\n",
                           "QNMDK.10.V40.DEVDEBUG.DLL Location: NOT FOUND\n"})
    EXPECT_TRUE(find.Has(line)) << line << find.output;

  // The export test command asks for its file; without an answer that is
  // cancelled and nothing is written.
  const QuarnRun exportRun = Run("_VantorTestMatExport");
  // The exit code is not asserted here; the test rests on these two texts being absent.
  EXPECT_FALSE(exportRun.Has("not available")) << exportRun.output;
  EXPECT_FALSE(exportRun.Has("successfully written")) << exportRun.output;
}

TEST_F(HostProgramMenuTest, TheAboutBoxClosesWithAClick) {
  // The click is scripted before the menu item is chosen, so that it is in place when the box
  // opens.
  const QuarnRun run = Run("-_ScriptedUser _Dialog 100 ClickAt=20,20 _Enter _Menu \"Vantor>About Vantor...\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Prompt: Information about this version of Vantor")) << run.output;
  EXPECT_TRUE(run.Has("Command: _VantorAbout")) << run.output;
  EXPECT_FALSE(run.Has("VantorAbout failed")) << run.output;
}

TEST_F(HostProgramMenuTest, TheDependencyReportNamesThePlugInsNeededLibraries) {
  const QuarnRun run = Run("-_VantorDependencies");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Dependencies for \"")) << run.output;
  // The backslash before and the newline after pin the complete file name at the end of a path.
  EXPECT_TRUE(run.Has("\\libquarnsdk.so\n")) << run.output;
  EXPECT_TRUE(run.Has("\\liblattix.so\n")) << run.output;
}

}  // namespace
