// The host's side of drag and drop, driven through quarn as a person
// would: data of another program dragged into views, onto the layer list
// and onto the screen; waiting while a timer starts a command; a linear
// light kept in the saved model.
#include <filesystem>
#include <fstream>
#include <string>

#include <QuarnSdk.h>
#include <win32/paths.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/dragdrop/" + name;
}

class HostProgramDragDropHostTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const char* plugins, const std::string& commands) const {
    return RunQuarn({"--home", Path("home"), "--plugins", plugins, Script("scene.qs"), "-c", commands});
  }
};

TEST_F(HostProgramDragDropHostTest, DataNobodyTakesHasNoEffectAnywhere) {
  std::ofstream(Path("payload.bin"), std::ios::binary) << "bytes of another program";
  const std::string data = " Format=\"Other Program Data\" Data=\"" + Path("payload.bin") + "\" ";
  const QuarnRun run = Run(VANTOR_PLUGIN_FOLDER, "_DragDrop" + data + "View=Perspective 400,300 Drop" +
                                                     " _DragDrop" + data + "Format=Text Data=\"" + Path("payload.bin") +
                                                     "\" Layer=Walls Drop _DragDrop" + data + "Screen=1500,5 Cancel");
  // The two drops nobody took fail the run; the cancelled drag does not.
  EXPECT_EQ(run.exit_code, 1) << run.output;
  const auto count = [&run](const std::string& line) {
    size_t lines = 0;
    for (size_t at = run.Where(line); at != std::string::npos; at = run.output.find(line, at + 1)) ++lines;
    return lines;
  };
  EXPECT_EQ(count("Drag and drop effect: 0\n"), 3u) << run.output;
  EXPECT_EQ(count("DragDrop: nothing took the drop; nothing was done.\nDragDrop failed.\n"), 2u) << run.output;
  // Not commands: nothing was echoed or cancelled for them.
  EXPECT_FALSE(run.Has("Command: _DragDrop")) << run.output;
}

// No drag comes to take the answers: the log shows them queued, and the
// end of the run tells each as never used, which fails the run.
TEST_F(HostProgramDragDropHostTest, DragAnswersGoToTheViewsPointOnTheScreen) {
  const QuarnRun run = Run(Home().c_str(),
                           "-_ScriptedUser _Drag View=Top 10,20 Drop -_ScriptedUser _Drag View=perspective 1,2 Cancel "
                           "-_ScriptedUser _Log");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  // The views sit at the main window's top left corner.
  EXPECT_TRUE(run.Has("Log: queued drag move 10,20 keys 0x1; drop\nLog: queued drag move 1,2 keys 0x1; escape\n"))
      << run.output;
  EXPECT_TRUE(run.Has("Script error: the drag move 10,20 keys 0x1; drop was queued and never used\n"
                      "Script error: the drag move 1,2 keys 0x1; escape was queued and never used\n"))
      << run.output;
}

TEST_F(HostProgramDragDropHostTest, BadDragsAreRefusedAndTheScriptGoesOn) {
  std::ofstream(Path("payload.bin"), std::ios::binary) << "x";
  const std::string file = "\"" + Path("payload.bin") + "\"";
  struct Case {
    std::string action;
    const char* message;
  } const cases[] = {
      {"_DragDrop View=Top 1,1 Drop", "the data is given as Format=<format name> Data=<file>"},
      {"_DragDrop Format=A Data=\"" + Path("missing.bin") + "\" View=Top 1,1 Drop", "cannot be read"},
      {"_DragDrop Format=A Data=" + file + " View=Nowhere 1,1 Drop", "there is no view \"Nowhere\""},
      {"_DragDrop Format=A Data=" + file + " Layer=Roof Drop", "the layer list shows no layer \"Roof\""},
      {"_DragDrop Format=A Data=" + file + " Screen=1,1 Throw", "the drag ends with Drop or Cancel"},
      {"_Wait soon", "it waits a whole number of milliseconds"},
      {"-_ScriptedUser _Drag View=Top 10 Drop", "a drag answer is _Drag View=<view> <x>,<y> Drop|Cancel"},
      {"-_ScriptedUser _Drag View=Nowhere 1,1 Drop", "there is no view \"Nowhere\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const QuarnRun run = Run(Home().c_str(), c.action + " _Box 0,0,0 1,1,1");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.Has(c.message)) << run.output;
    EXPECT_TRUE(run.Has("failed.")) << run.output;
  }
}

TEST_F(HostProgramDragDropHostTest, WaitRunsTheTimerWhoseCommandTakesTheInputAfterIt) {
  const std::string model = Path("lights.qmd");
  const QuarnRun run = Run(TEST_TIMER_PLUGIN_FOLDER,
                           "_StartLater 500 \"! _PointLight\" _Wait 300 _Box 40,40,0 41,41,1 _Wait 300 0,0,20 "
                           "_LinearLight Name=Tube 0,-5,15 0,5,15 _SaveAs \"" + model + "\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The timer fires during the second wait, not the first.
  const size_t box = run.Where("Command: _Box"), light = run.Where("Command: _PointLight");
  ASSERT_NE(light, std::string::npos) << run.output;
  EXPECT_LT(box, light);
  EXPECT_LT(light, run.Where("Command: _LinearLight"));

  QuarnApp().ResetState();
  ASSERT_TRUE(QuarnApp().OpenDocument(win32::ToWindowsPath(model).c_str()));
  const CQuarnLightTable& lights = QuarnApp().ActiveDoc()->LightTable();
  ASSERT_EQ(lights.LightCount(), 2);
  EXPECT_TRUE(lights[0].Light().IsPointLight());
  EXPECT_NEAR(lights[0].Light().Location().z, 20.0, 1e-9);
  const LX_Light& tube = lights[1].Light();
  EXPECT_TRUE(tube.IsLinearLight());
  EXPECT_EQ(std::wstring(tube.LightName()), L"Tube");
  EXPECT_NEAR(tube.Length().y, 10.0, 1e-9);
  QuarnApp().ResetState();
}

}  // namespace
