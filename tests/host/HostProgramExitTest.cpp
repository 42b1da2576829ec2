// The host program's exit status: it ends cleanly after a render; a
// command that fails, is cancelled or is unknown makes the run exit 1
// whatever started its script (the script given, a menu item, a drop, a
// timer, a page button); a script file that cannot be read whole is
// refused with a line, and a byte-order mark before the first command is
// no part of it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win32/paths.h>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"

namespace {

namespace fs = std::filesystem;

class HostProgramExitTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(std::vector<std::string> arguments) const {
    return Quarn(Home(), arguments);
  }
};

// How often a text stands in the output.
size_t Count(const QuarnRun& run, const std::string& text) {
  size_t count = 0;
  for (size_t at = run.Where(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++count;
  return count;
}

TEST_F(HostProgramExitTest, ARenderThenExitEndsCleanlyEveryTime) {
  // The engine's thread pool must be gone before the host unloads the
  // plug-ins and with them the engine's libraries; a worker left behind
  // crashed some exits, and only some, so the run is repeated.
  const std::string image = Home() + "/small.bmp";
  const std::string script = "_Box 0,0,0 1,1,1 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                             "-_VantorRenderTo _File \"" + image + "\" 80 60 _Exit";
  for (int run = 1; run <= 32; ++run) {
    const QuarnRun quarn =
        RunQuarn({"--home", Home() + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", script});
    ASSERT_EQ(quarn.exit_code, 0) << "run " << run << ":\n" << quarn.output;
    ASSERT_TRUE(quarn.Has("Rendered image saved to file")) << "run " << run << ":\n" << quarn.output;
  }
}

// Each script file that is no regular file, cannot be read whole or holds
// a NUL byte is refused with its reason, and nothing of it runs; the run
// exits 1.
TEST_F(HostProgramExitTest, ScriptFilesThatCannotBeReadWholeAreRefused) {
  const std::string model = Path("never.qmd");
  const std::string commands = "_Box 0,0,0 1,1,1\n_SaveAs \"" + model + "\"\n";
  fs::create_directories(Path("folder.qs"));
  ASSERT_EQ(::mkfifo(Path("pipe.qs").c_str(), 0600), 0);
  std::ofstream(Path("nul.qs"), std::ios::binary) << commands << "_Box 0,0,0 1,1,1 " << '\0' << "_Exit\n";
  const struct {
    std::string script;
    const char* reason;
  } cases[] = {
      {Path("missing.qs"), "No such file or directory"},
      {Path("folder.qs"), "it is a folder"},
      // Opening a pipe for reading would wait for a writer for ever.
      {Path("pipe.qs"), "it is not a regular file"},
      // A regular file whose bytes cannot be read.
      {"/proc/self/mem", "Input/output error"},
      {Path("nul.qs"), "line 3 holds a NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const QuarnRun run = Run({c.script});
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.Has("Unable to read the script \"" + c.script + "\": " + c.reason + "; nothing of it was run.\n"))
        << run.output;
    EXPECT_FALSE(run.Has("Command: ")) << run.output;
    EXPECT_FALSE(fs::exists(model));
  }
}

TEST_F(HostProgramExitTest, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
  const std::string model = Path("marked.qmd");
  for (const std::string first : {"_Box 0,0,0 1,1,1\n", "# a comment first\n"}) {
    SCOPED_TRACE(first);
    fs::remove(model);
    std::ofstream(Path("marked.qs"), std::ios::binary) << "\xEF\xBB\xBF" << first << "_SaveAs \"" << model << "\"\n";
    const QuarnRun run = Run({Path("marked.qs")});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(run.Has("Unknown command")) << run.output;
    EXPECT_TRUE(fs::exists(model)) << run.output;
  }
}

// The registry and the profile of a run are written into the home at its
// end: a home that cannot take them (no folder can be made there, or the
// file's place is taken) loses them, says so and fails the run, though
// every command succeeded.
TEST_F(HostProgramExitTest, AHomeThatCannotBeWrittenIsToldAndFailsTheRun) {
  std::ofstream(Path("file")) << "a file, not a folder";
  fs::create_directories(Path("taken/registry.txt"));
  const struct {
    std::string home;
    std::string told;
  } cases[] = {
      {Path("file/home"), "The home folder \"" + Path("file/home") +
                              "\" cannot be made (Not a directory); the registry and the profile of this run were "
                              "not saved.\n"},
      {Path("taken"), "The registry could not be saved in \"" + Path("taken") + "\"; its changes of this run are lost.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    const QuarnRun run = RunQuarn({"--home", c.home, "--plugins", Home(), "-c", "_Box 0,0,0 1,1,1"});
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.Has(c.told)) << run.output;
    EXPECT_FALSE(run.Has(" failed.\n")) << run.output;
  }
}

// The scripts that menu items, drops, timers and page buttons start report
// to their starter, which goes on as if all was well; the run still exits
// 1 when a command of theirs fails or is cancelled, and 0 when they all
// succeed. Each failure is told once.
class HostProgramNestedExitTest : public QuarnProgramTest<VantorTest> {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  void SetUp() override {
    VantorTest::SetUp();
    fs::create_directories(Path("project"));
    // The record a light list writes when a point light is dragged from it.
    CLibraryCtrlItem light(CLibraryCtrlItem::definition, L"", L"Point Light");
    light.m_lightType = kClipPointLight;
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(kClipEmpty, record);
    FillClipRecordFromItem(light, CLibraryCtrlHelper(2).GetClipItemType(light), -1, nullptr, nullptr, record);
    std::ofstream(Path("project/light.rec"), std::ios::binary)
        .write(reinterpret_cast<const char*>(&record), sizeof record);
  }

  // quarn in the project folder with the plug-ins of a folder: a scene with
  // a box "Crate" of the red library paint, then the commands.
  QuarnRun Run(const char* plugins, const std::string& commands) const {
    const std::string scene = "_Box Name=Crate -1,-1,0 1,1,2 _PointLight Name=Lamp 4,-5,8 ";
    const std::string vantor = plugins == std::string(VANTOR_PLUGIN_FOLDER)
                                   ? "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                     "_SetObjectMaterial Library=\"Vantor Materials\" Crate \"Paint\\Red\" "
                                   : "";
    return RunQuarnIn(Path("project"), {"--home", Path("home"), "--plugins", plugins, "-c", scene + vantor + commands});
  }
};

TEST_F(HostProgramNestedExitTest, AFailureAtAnyDepthMakesTheRunExitOne) {
  const std::string drop = "_DragDrop Format=\"Vantor 2.0 Clip\" Data=\"light.rec\" View=Top 80,60 Drop _Wait 600 ";
  const std::string properties = "-_ScriptedUser _Dialog \"Object Properties\" Click=32290 Click=1 _Enter "
                                 "_PropertiesPage _Enter";
  const struct {
    const char* starter;
    const char* plugins;
    std::string failing, succeeding;
    const char* told;   // the failing run's line
  } cases[] = {
      {"the script given", VANTOR_PLUGIN_FOLDER, "_Open \"missing.qmd\"", "_SaveAs \"plain.qmd\" _Open \"plain.qmd\"",
       "Open failed.\n"},
      {"a menu item", VANTOR_PLUGIN_FOLDER, "_Menu \"File>Save\"", "_SaveAs \"menu.qmd\" _Menu \"File>Save\"",
       "Save failed.\n"},
      {"a timer of a plug-in", TEST_TIMER_PLUGIN_FOLDER, "_StartLater 100 \"_Open missing.qmd\" _Wait 300",
       "_StartLater 100 \"_Box 0,0,0 1,1,1\" _Wait 300", "Open failed.\n"},
      // The dropped light's command asks for its place after the drop.
      {"a drop", VANTOR_PLUGIN_FOLDER, drop, drop + "4,-5,8",
       "PointLight was cancelled: the script gave it no more input.\n"},
      {"a page's command-line form", VANTOR_PLUGIN_FOLDER,
       "_SetObjectMaterial Crate \"Plain\" _Select Crate _Enter -_PropertiesPage _Material _Edit",
       "_Select Crate _Enter -_ScriptedUser _Dialog 13058 Click=1 _Enter -_PropertiesPage _Material _Assign",
       "PropertiesPage failed.\n"},
      {"a page's button", VANTOR_PLUGIN_FOLDER,
       "_Select Crate _Enter -_ScriptedUser _Dialog 13058 End=2 _Enter " + properties,
       "_Select Crate _Enter -_ScriptedUser _Dialog 13058 Click=1 _Enter " + properties,
       "The material was not changed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starter);
    const QuarnRun failing = Run(c.plugins, c.failing);
    EXPECT_EQ(failing.exit_code, 1) << failing.output;
    EXPECT_EQ(Count(failing, c.told), 1u) << failing.output;
    const QuarnRun succeeding = Run(c.plugins, c.succeeding);
    EXPECT_EQ(succeeding.exit_code, 0) << succeeding.output;
  }
}

}  // namespace
