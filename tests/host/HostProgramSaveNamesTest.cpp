// The image saves with a file dialog, driven through quarn as a person
// saves: a name typed without a picture extension ("pic", "w2.tif") is
// written with the chosen type's (".bmp"), and that is the name the dialog
// asks about when the file exists. An existing file is replaced only when
// the question "Confirm Save As" was answered Yes; otherwise it keeps its
// bytes.
#include <filesystem>
#include <fstream>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramSaveNamesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn in the test's folder on the example scene rendered at 40 x 30.
  QuarnRun Run(const std::string& commands) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE, "-c",
                                        "-_RenderSettings Width=40 Height=30 _Enter "
                                        "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + commands});
  }
};

constexpr char kOld[] = "a file of the user's";

struct SavePath {
  const char* how;
  const char* typed;     // what the person types into the save dialog
  const char* written;   // the file the picture goes to
  // The commands that save: `answer` queues the reply to "Confirm Save
  // As" (empty: the box's default, No); `yes` tells whether it is Yes.
  std::string (*commands)(const std::string& typed, const std::string& answer, bool yes);
  int declinedExit;      // the run's exit code when the person says No
};

const SavePath kPaths[] = {
    {"the render window's Save As", "pic", "pic.bmp",
     [](const std::string& typed, const std::string& answer, bool) {
       return "_Render -_ScriptedUser _File \"" + typed + "\" " + answer +
              "-_UseRenderWindow _Menu \"File>Save As...\" -_UseRenderWindow _Status";
     },
     0},
    {"the render window's Save As, a name with another extension", "w2.tif", "w2.tif.bmp",
     [](const std::string& typed, const std::string& answer, bool) {
       return "_Render -_ScriptedUser _File \"" + typed + "\" " + answer +
              "-_UseRenderWindow _Menu \"File>Save As...\" -_UseRenderWindow _Status";
     },
     0},
    // Yes to "Do you want to save the image?", then the file dialog; a
    // save that did not happen keeps the window open, and the person then
    // closes it without saving.
    {"the render window's close question", "shot2", "shot2.bmp",
     [](const std::string& typed, const std::string& answer, bool yes) {
       return "_Render -_ScriptedUser _Dialog 135 Click=1 _Enter -_ScriptedUser _File \"" + typed + "\" " + answer +
              "-_UseRenderWindow _Close " +
              (yes ? std::string() : "-_ScriptedUser _Dialog 135 Click=2 _Enter -_UseRenderWindow _Close");
     },
     0},
    {"render-to with its dialog", "rt", "rt.bmp",
     [](const std::string& typed, const std::string& answer, bool) {
       return "-_ScriptedUser _File \"" + typed + "\" " + answer + "_VantorRenderTo _File 40 30";
     },
     1},
};

TEST_F(HostProgramSaveNamesTest, AFileWhoseExtensionTheDialogAddedIsReplacedOnlyWhenThePersonSaysYes) {
  for (const SavePath& path : kPaths) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(path.how) + (yes ? ", answered Yes" : ", answered No"));
      std::ofstream(Path(path.written), std::ios::binary | std::ios::trunc) << kOld;
      const QuarnRun run =
          Run(path.commands(path.typed, yes ? "-_ScriptedUser _MessageBox Yes " : "", yes));
      EXPECT_TRUE(run.Has(std::string("Message box \"Confirm Save As\": ") + path.written +
                          " already exists.\nDo you want to replace it?\nMessage box answered: " +
                          (yes ? "Yes" : "No")))
          << run.output;
      if (yes) {
        EXPECT_EQ(run.exit_code, 0) << run.output;
        // The picture, 40 pixels wide (its height follows the window's
        // aspect), as ImageMagick reads it.
        EXPECT_EQ(Size(path.written).substr(0, 3), "40x") << run.output;
      } else {
        EXPECT_EQ(run.exit_code, path.declinedExit) << run.output;
        EXPECT_EQ(ReadText(Path(path.written)), kOld) << run.output;
      }
      // Nothing went to the name as typed.
      EXPECT_FALSE(std::filesystem::exists(Path(path.typed))) << run.output;
    }
  }
}

}  // namespace
