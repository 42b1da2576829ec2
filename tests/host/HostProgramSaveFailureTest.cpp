// A model save is all or nothing, driven through quarn as a person saves:
// once a plug-in cannot write its document data, every way of writing the
// model (Save, Save As over the file, Save As for an older version, Save As
// to a new name, the Transport command over the file) fails its command
// with a line naming the plug-in, leaves the model on disk byte for byte as
// it was and makes no new file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramSaveFailureTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn in the test's folder with Vantor's plug-ins and the notes
  // plug-in, whose data can be made unwritable.
  QuarnRun Run(const std::string& commands) const {
    return RunQuarnIn(Home(), {"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "--plugins",
                               TEST_NOTES_PLUGIN_FOLDER, "-c", commands});
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Home()))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST_F(HostProgramSaveFailureTest, ASaveThatCannotWriteAPlugInsDataLeavesTheModelAsItWas) {
  const QuarnRun saved = Run("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Box Name=Crate 0,0,0 1,1,1 "
                             "_TestNote \"first\" _SaveAs \"model.qmd\"");
  ASSERT_EQ(saved.exit_code, 0) << saved.output;
  const std::vector<unsigned char> before = ReadBytes(Path("model.qmd"));
  ASSERT_FALSE(before.empty());
  const std::vector<std::string> files = Files();

  const char* const saves[] = {
      "_Save",
      "_SaveAs \"model.qmd\"",
      "_SaveAs Version=3 \"model.qmd\"",
      "_SaveAs \"other.qmd\"",
      // The dialog asks about the existing file, which the person lets go.
      "-_ScriptedUser _File \"model\" -_ScriptedUser _MessageBox Yes _VantorTransport",
  };
  std::string commands = "_Open \"model.qmd\" _Box Name=Second 2,0,0 3,1,1 _TestNote \"second\" _TestNoteUnwritable";
  for (const char* save : saves) commands += std::string(" ") + save;
  const QuarnRun failed = Run(commands);
  EXPECT_EQ(failed.exit_code, 1) << failed.output;
  EXPECT_EQ(Count(failed.output, "The plug-in \"Test Notes\" could not write its data; the model is not saved.\n"),
            std::size(saves))
      << failed.output;
  EXPECT_EQ(Count(failed.output, "Unable to save \""), std::size(saves) - 1) << failed.output;
  EXPECT_FALSE(failed.Has("Saved \"")) << failed.output;
  // Each command after the first ran and failed on its own.
  EXPECT_EQ(Count(failed.output, "Save failed.\n") + Count(failed.output, "SaveAs failed.\n") +
                Count(failed.output, "VantorTransport failed.\n"),
            std::size(saves))
      << failed.output;

  EXPECT_EQ(ReadBytes(Path("model.qmd")), before);
  // No new model, no file left beside it.
  EXPECT_EQ(Files(), files);
}

}  // namespace
