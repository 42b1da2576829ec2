// The material editor test command driven through quarn as a person would:
// the script in tests/host/materialeditor opens the editor on materials of
// the installed "Vantor Materials" library, confirms it, leaves it with Esc
// and names a definition the library does not hold.
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Beside this file in the source tree (found from the example scene's path).
std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/materialeditor/" + name;
}

class HostProgramMaterialEditorTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::vector<std::string>& steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, steps);
  }
};

TEST_F(HostProgramMaterialEditorTest, TheEditorOpensOnLibraryMaterialsAndEndsAsThePersonEndsIt) {
  const QuarnRun run = Run({Script("editor.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const char* dialog = "Log: Dialog 104 \"Material Editor\"";
  const size_t confirmed = run.Where(std::string(dialog) + " -> 1\n");
  const size_t escaped = run.Where(std::string(dialog) + " -> 2 (unscripted)\n");
  ASSERT_NE(confirmed, std::string::npos) << run.output;
  ASSERT_NE(escaped, std::string::npos) << run.output;
  EXPECT_LT(confirmed, escaped);
  // The missing definition opened nothing: the last log shows nothing new.
  EXPECT_NE(run.output.find("Log: nothing was shown.", escaped), std::string::npos) << run.output;
}

// The editor's procedure tree takes the tree words of a dialog script: it
// is read, a key is pressed in it, and an item it does not hold is a script
// error that is printed, that the log shows, and that fails the run; the
// steps after it are not taken.
TEST_F(HostProgramMaterialEditorTest, ItsTreeTakesTheTreeWordsOfADialogScript) {
  const QuarnRun run = Run({"-c",
                            "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                            "-_ScriptedUser _Dialog 104 Read=1237 Key=1237,Ctrl+C SelectItem=1237,\"Base\\Nope\" "
                            "Click=1 _Enter _VantorTestMaterialEditor \"Vantor Materials\" \"Paint\\Red\" "
                            "-_ScriptedUser _Log"});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("Read 1237: 0 items shown")) << run.output;
  EXPECT_TRUE(run.Has("\nScript error: tree 1237 has no item \"Base\"\n")) << run.output;
  EXPECT_TRUE(run.Has("Log: Script error: tree 1237 has no item \"Base\"")) << run.output;
  // The person stops at the step they could not do: the editor is
  // cancelled, not ended with OK.
  EXPECT_TRUE(run.Has("Log: Dialog 104 \"Material Editor\" -> 2")) << run.output;
}

TEST_F(HostProgramMaterialEditorTest, AnEmptyNameFailsWithoutTheEditor) {
  const QuarnRun run = Run({"-c", "_VantorTestMaterialEditor \"Vantor Materials\" \"\" -_ScriptedUser _Log"});
  EXPECT_NE(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("Material Editor")) << run.output;
}

}  // namespace
