// A light fixture of a light library edited as a person would through
// quarn: the Lights page of the content browser shows the library made by
// the library tool, a double click on the fixture opens its properties, a
// model file is chosen, the prompt for target switched on, OK and the
// overwrite question answered; a second run opens the fixture again and
// shows what was saved. An OK that changed nothing saves nothing.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <win32/paths.h>
#include <win32/unicode.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramLightFixturePropertiesTest : public InstalledProductTest<HeadlessTest> {
 protected:
  bool PrivateLibraries() const override { return true; }
  void SetUp() override {
    InstalledProductTest::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(Path("source"));
    std::ofstream(Path("source/fixtures.json")) << R"({
      "library": "Fixtures", "type": "lighting",
      "definitions": [{"path": "Pendant", "model": "pendant", "material": "Brass", "materialLibrary": "Metals"}]})";
    const std::string made = ToolOutput(std::string(MAKE_LIBRARIES) + " '" + Path("source") + "' '" +
                                        Path("libraries") + "'; echo status=$?");
    ASSERT_NE(made.find("status=0"), std::string::npos) << made;
    std::ofstream(Path("project/Lamp.qmd")) << "model";
  }

  // Shows the Lights page, queues the answers and double-clicks the fixture.
  QuarnRun EditPendant(const std::string& answers) const {
    return Run("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorControlBar _Light=_Visible _Enter " + answers +
               " _Bar Vantor SelectItem=13129,\"Fixtures\" DoubleClickItem=13011,\"Pendant\" _Enter");
  }

  std::string Library() const { return Path("libraries/Fixtures.llib"); }
  std::string Data() const {
    return ToolOutput("sqlite3 -readonly '" + Library() + "' 'SELECT hex(data) FROM definitions'");
  }
  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }
};

TEST_F(HostProgramLightFixturePropertiesTest, AFixtureEditedInTheLightsPageIsSavedIntoItsLibrary) {
  const QuarnRun edit = EditPendant("-_ScriptedUser _File \"" + Path("project/Lamp.qmd") +
                                    "\" "
                                    "-_ScriptedUser _Dialog 13067 Read=13232 Read=13237 Click=13233 Read=13232 "
                                    "Click=13240 Click=1 _Enter "
                                    "-_ScriptedUser _Dialog 13041 Click=6 _Enter");
  ASSERT_EQ(edit.exit_code, 0) << edit.output;
  EXPECT_TRUE(edit.Has("Read 13232:\npendant\n")) << edit.output;
  EXPECT_TRUE(edit.Has("Read 13237:\nMetals\\Brass\n")) << edit.output;
  EXPECT_TRUE(edit.Has("Read 13232:\n" + Win("project/Lamp.qmd") + "\n")) << edit.output;
  EXPECT_EQ(ToolOutput("sqlite3 -readonly '" + Library() + "' 'PRAGMA integrity_check'"), "ok\n");

  // A second run shows what was saved, and Cancel keeps it.
  const QuarnRun again = EditPendant("-_ScriptedUser _Dialog 13067 Read=13232 Click=2 _Enter");
  EXPECT_EQ(again.exit_code, 0) << again.output;
  EXPECT_TRUE(again.Has("Read 13232:\n" + Win("project/Lamp.qmd") + "\n")) << again.output;
  // The record ends with the aimed flag, which the check box switched on.
  EXPECT_EQ(ToolOutput("sqlite3 -readonly '" + Library() + "' 'SELECT hex(substr(data, -1)) FROM definitions'"),
            "01\n");
  EXPECT_FALSE(again.Has("13041")) << again.output;
}

// OK with nothing changed is a cancel: the overwrite question is never
// asked and the library keeps its bytes.
TEST_F(HostProgramLightFixturePropertiesTest, AnUnchangedOkSavesNothing) {
  const std::string before = Data();
  ASSERT_FALSE(before.empty());
  const QuarnRun run =
      EditPendant("-_ScriptedUser _Dialog 13067 Read=13232 Click=13240 Click=13240 Click=1 _Enter");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 13232:\npendant\n")) << run.output;
  // The overwrite question (dialog 13041) would be told as not scripted.
  EXPECT_FALSE(run.Has("13041")) << run.output;
  EXPECT_EQ(Data(), before) << run.output;
}

// A fixture whose definition is damaged in its library fails the run
// alike whether the Lights page's double click or the insertion command
// meets it.
TEST_F(HostProgramLightFixturePropertiesTest, ADamagedFixtureFailsTheRunWhereverItIsMet) {
  ASSERT_EQ(ToolOutput("sqlite3 '" + Library() + "' \"UPDATE definitions SET data = substr(data, 1, 40)\""), "");
  const QuarnRun opened = EditPendant("");
  const QuarnRun inserted = Run("-_ScriptedUser _Dialog 13058 SelectItem=13129,\"Fixtures\" "
                                "SelectItem=13011,\"Pendant\" Click=1 _Enter _VantorLightFixture");
  EXPECT_TRUE(opened.Has("holds a damaged definition \"Pendant\"")) << opened.output;
  EXPECT_TRUE(inserted.Has("holds a damaged definition \"Pendant\"")) << inserted.output;
  EXPECT_NE(inserted.exit_code, 0) << inserted.output;
  EXPECT_EQ(opened.exit_code, inserted.exit_code) << opened.output;
}

}  // namespace
