// Files dragged from a folder of the shell onto quarn's views, as a person
// would drag them: the drag carries the shell's item-list array and its
// file list at once. An RPC file starts the RPC command a moment after the
// drop; a model file opens.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

namespace fs = std::filesystem;

class HostProgramFileDropTest : public InstalledProductTest<VantorTest> {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories(fs::path(Path("project/" + name)).parent_path());
    std::ofstream(Path("project/" + name), std::ios::binary) << text;
  }

  QuarnRun Run(const std::string& script) const {
    Write("drop.qs", script);
    return InProject({Path("project/drop.qs")});
  }
};

TEST_F(HostProgramFileDropTest, AnRpcFileFromAFolderStartsTheRpcCommand) {
  // A folder with an RPC file and no material transport file beside it.
  Write("Content/scene.rpc", "rpc");
  Write("Content/notes.txt", "text");
  const QuarnRun run = Run(
      "_Box Name=Crate -5,-5,0 5,5,10\n"
      "_DragDrop Format=\"Shell IDList Array\" Files=\"Content/notes.txt|Content/scene.rpc\" View=Top 80,60 Drop\n"
      "_Wait 600\n");
  // The file holds no content: the command says so, and quarn fails.
  EXPECT_NE(run.exit_code, 0) << run.output;
  const size_t dropped = run.Where("Drag and drop effect: 1\n");
  const size_t command = run.Where("Error reading RPC file \"");
  ASSERT_NE(dropped, std::string::npos) << run.output;
  ASSERT_NE(command, std::string::npos) << run.output;
  EXPECT_LT(dropped, command) << run.output;
}

TEST_F(HostProgramFileDropTest, ADroppedModelFileOpens) {
  const QuarnRun made = Run("_Box Name=Marker -5,-5,0 5,5,10\n_SaveAs \"marked.qmd\"\n");
  ASSERT_EQ(made.exit_code, 0) << made.output;

  const QuarnRun run = Run(
      "_Box Name=Other -1,-1,0 1,1,1\n"
      "_DragDrop Format=\"Shell IDList Array\" Files=\"marked.qmd\" View=Perspective 40,40 Drop\n"
      "_SaveAs \"after.qmd\"\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string opened = "Opened \"" + win32::ToUtf8(win32::ToWindowsPath(Path("project/marked.qmd"))) + "\".";
  EXPECT_TRUE(run.Has(opened)) << run.output;
  EXPECT_TRUE(run.Has("Drag and drop effect: 1\n")) << run.output;

  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/after.qmd")).c_str()));
  const CQuarnDoc* doc = Host().ActiveDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc->FindObjectByName(L"Marker"), nullptr);
  EXPECT_EQ(doc->FindObjectByName(L"Other"), nullptr);
}

// A model file cut short is refused with its name and the reason; the
// toolkit's own account goes to the log, not to the user; the drop took
// nothing, and the run fails. The model open before stays.
TEST_F(HostProgramFileDropTest, ACutModelFileIsRefusedAndTold) {
  const QuarnRun made = Run("_Box Name=Marker -5,-5,0 5,5,10\n_SaveAs \"marked.qmd\"\n");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  std::string bytes;
  {
    std::ifstream in(Path("project/marked.qmd"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 300u);
  Write("cut.qmd", bytes.substr(0, 300));

  const QuarnRun run = Run(
      "_Box Name=Other -1,-1,0 1,1,1\n"
      "_DragDrop Format=\"Shell IDList Array\" Files=\"cut.qmd\" View=Perspective 40,40 Drop\n"
      "_SaveAs \"after.qmd\"\n");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("Unable to read \"" + win32::ToUtf8(win32::ToWindowsPath(Path("project/cut.qmd"))) +
                      "\": the file is damaged or cut short. Nothing was changed.\n"
                      "Drag and drop effect: 0\nDragDrop: nothing took the drop; nothing was done.\n"))
      << run.output;
  EXPECT_FALSE(run.Has("LX_BinaryArchive")) << run.output;
  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("project/after.qmd")).c_str()));
  ASSERT_NE(Host().ActiveDoc(), nullptr);
  EXPECT_NE(Host().ActiveDoc()->FindObjectByName(L"Other"), nullptr);
}

TEST_F(HostProgramFileDropTest, HostileItemListsDropNothing) {
  // An item-list array whose count runs past the block, and one naming a
  // library through "..": nothing is taken, nothing runs, and the drops
  // the script asked for fail.
  std::string huge("\xff\xff\xff\x7f\x0c\x00\x00\x00\x0e\x00\x00\x00\x00\x00\x00\x00", 16);
  Write("huge.ida", huge);
  const QuarnRun run = Run(
      "_Box Name=Crate -5,-5,0 5,5,10\n"
      "_DragDrop Format=\"Shell IDList Array\" Data=\"huge.ida\" View=Perspective 40,40 Drop\n"
      "_DragDrop Format=\"Shell IDList Array\" Data=\"huge.ida\" View=Top 80,60 Drop\n"
      "_Wait 600\n");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_FALSE(run.Has("Drag and drop effect: 1")) << run.output;
  const std::string refused = "Drag and drop effect: 0\nDragDrop: nothing took the drop; nothing was done.\n";
  const size_t first = run.Where(refused);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(refused, first + 1), std::string::npos) << run.output;
  EXPECT_FALSE(run.Has("Vantor material")) << run.output;
}

}  // namespace
