// The rule that a script error fails the run, on its own: at each depth
// where the person's act can miss (a command's message box, a dialog, a
// dialog a menu item opened, a popup menu, a drop, a timer's script, a
// page's button, a dock bar, an answer nothing used, a key for a render
// stage), a script whose only fault is that miss prints one "Script
// error" line and exits 1, and nothing else in it fails: no command
// fails or is cancelled, but the one whose dialog the person left at the
// miss (the dialog is cancelled as it stands). The same script without
// the miss exits 0.
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramScriptErrorTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn in the project folder with the product's plug-ins and the timer
  // plug-in, on a box Crate and a light, the raytrace plug-in current.
  QuarnRun Run(const std::string& commands) const {
    fs::create_directories(Path("project"));
    fs::remove(Path("project/moved.qmd"));
    return RunQuarnIn(Path("project"), {"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "--plugins",
                                        TEST_TIMER_PLUGIN_FOLDER, "-c",
                                        "_Box Name=Crate -1,-1,0 1,1,2 _PointLight Name=Lamp 4,-5,8 "
                                        "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                                            commands});
  }
};

size_t Count(const QuarnRun& run, const std::string& text) {
  size_t count = 0;
  for (size_t at = run.Where(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++count;
  return count;
}

TEST_F(HostProgramScriptErrorTest, AMissAtAnyDepthIsTheOnlyThingThatFailsTheRun) {
  const std::string paint = "SelectItem=13129,\"Vantor Materials\\Paint\"";
  const std::string about = "-_ScriptedUser _Dialog \"About Vantor\" ";
  const std::string properties = "_Select Crate _Enter -_ScriptedUser _Dialog \"Object Properties\" Click=32290 "
                                 "Click=1 _Enter _PropertiesPage _Enter ";
  const struct {
    const char* depth;
    std::string failing, succeeding;
    std::string told;   // the failing run's one script error
    std::string then = "";   // the command the miss stopped in, as it ends
  } rows[] = {
      {"a command's message box",
       "-_ScriptedUser _File \"moved.qmd\" -_ScriptedUser _MessageBox Yes Caption=\"Vantor Transport\" "
       "_VantorTransport ",
       "-_ScriptedUser _File \"moved.qmd\" -_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" "
       "_VantorTransport ",
       "the message box \"Vantor Transport\" has no button Yes; its default button was pressed"},
      {"a dialog", about + "Read=4242 Click=1 _Enter _VantorAbout ", about + "Click=1 _Enter _VantorAbout ",
       "no control 4242 to read in \"About Vantor\"", "VantorAbout failed.\n"},
      {"a menu pick", about + "Read=4242 Click=1 _Enter _Menu \"Vantor>About Vantor...\" ",
       about + "Click=1 _Enter _Menu \"Vantor>About Vantor...\" ", "no control 4242 to read in \"About Vantor\"",
       "VantorAbout failed.\n"},
      // The person stops at the miss: the step after it, which could not
      // be done either, is not tried.
      {"a popup menu",
       "_VantorMaterials -_ScriptedUser _Menu \"Bake\" _Bar Vantor RightClick=13129,\"Vantor Materials\\Paint\" "
       "SelectItem=13129,\"Vantor Materials\\Bricks\" _Enter ",
       "_VantorMaterials -_ScriptedUser _Menu _Cancel _Bar Vantor RightClick=13129,\"Vantor Materials\\Paint\" "
       "_Enter ",
       "the popup menu has no item \"Bake\""},
      // The page was just shown: its preview pane is laid out before the
      // person drags onto its slot.
      {"a drop",
       "_VantorMaterials -_ScriptedUser _Drag Control=13011 Item=\"Blue\" Drop _Bar Vantor " + paint +
           " DragItem=13011,\"Red\" SelectItem=13129,\"Vantor Materials\\Bricks\" _Enter ",
       "_VantorMaterials -_ScriptedUser _Drag Control=13170 222,75 Drop _Bar Vantor " + paint +
           " DragItem=13011,\"Red\" _Enter ",
       "was taken by nothing; the drag had no effect"},
      {"a timer's script",
       "_StartLater 100 \"-_ScriptedUser _Dialog \"\"About Vantor\"\" Read=4242 Click=1 _Enter _VantorAbout\" "
       "_Wait 300 ",
       "_StartLater 100 \"-_ScriptedUser _Dialog \"\"About Vantor\"\" Click=1 _Enter _VantorAbout\" _Wait 300 ",
       "no control 4242 to read in \"About Vantor\"", "VantorAbout failed.\n"},
      {"a page's button",
       "-_ScriptedUser _Dialog 13058 " + paint + " SelectItem=13011,\"Red\" Read=4242 Click=1 _Enter " + properties,
       "-_ScriptedUser _Dialog 13058 " + paint + " SelectItem=13011,\"Red\" Click=1 _Enter " + properties,
       "no control 4242 to read in \"Vantor Materials\"",
       "The material was not changed.\nPropertiesPage was cancelled.\n"},
      {"a dock bar", "_VantorMaterials _Bar Vantor SelectItem=13129,\"Vantor Materials\\Bricks\" _Enter ",
       "_VantorMaterials _Bar Vantor " + paint + " _Enter ", "tree 13129 has no item \"Vantor Materials\\Bricks\""},
      {"an answer nothing used", "-_ScriptedUser _MessageBox Yes ", "",
       "the message box answer Yes was queued and never used"},
      {"a key for a stage no render reaches", "-_ScriptedUser _Key Escape Stage=2 ", "",
       "the key Escape queued for stage 2 was never pressed: no render reported that stage"},
      {"a key for a render without a window", "-_ScriptedUser _Key Escape Stage=2 -_VantorRenderTo _File x.png 40 30 ",
       "-_VantorRenderTo _File x.png 40 30 ",
       "the key Escape queued for stage 2 was not pressed: no render window was open at that stage"},
  };
  std::string succeeding;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.depth);
    const QuarnRun run = Run(row.failing);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(Count(run, "Script error: "), 1u) << run.output;
    EXPECT_TRUE(run.Has(row.told + "\n" + row.then)) << run.output;
    EXPECT_EQ(Count(run, " failed.\n") + Count(run, " was cancelled"), row.then.empty() ? 0u : 1u) << run.output;
    succeeding += row.succeeding;
  }
  // Every row's script without its miss, one after the other.
  const QuarnRun run = Run(succeeding);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("Script error")) << run.output;
}

}  // namespace
