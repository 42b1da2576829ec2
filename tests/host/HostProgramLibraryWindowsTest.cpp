// The library windows driven through quarn as a person would: the modal
// library browser of _VantorTest with its tree, list and preview pane (copy,
// paste, rename, drag and choose), and the name dialog of the Material
// page's Save As choosing its place in its tree. The installed libraries
// are copied into the test's folder, and the registry points at the copy,
// so nothing is written into the installed product.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include <win32/paths.h>
#include <win32/registry.h>
#include <win32/unicode.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/materials/" + name;
}

class HostProgramLibraryWindowsTest : public InstalledProductTest<HeadlessTest> {
 protected:
  // The default libraries are a private copy too.
  bool PrivateLibraries() const override { return true; }

  std::string Library() const { return Path("libraries/Vantor Materials.mlib"); }

  // The Windows form of a file or folder of the test's folder.
  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }

  QuarnRun Run(const std::vector<std::string>& scripts, const std::string& commands) const {
    std::vector<std::string> arguments;
    for (const std::string& script : scripts) arguments.push_back(Script(script));
    arguments.insert(arguments.end(), {"-c", commands});
    return InProject(arguments);
  }

  std::string Sql(const std::string& library, const std::string& query) const {
    return ToolOutput("sqlite3 -readonly '" + library + "' \"" + query + "\"");
  }
  // The folder paths of every definition of a name ("Metals/Rust" for a
  // definition Rust in the folder Metals), one a line, sorted.
  std::string Places(const std::string& library, const std::string& name) const {
    return Sql(library,
               "WITH RECURSIVE p(id, path) AS (SELECT id, name FROM folders WHERE parent IS NULL OR parent = 0 "
               "UNION ALL SELECT f.id, p.path || '/' || f.name FROM folders f JOIN p ON f.parent = p.id) "
               "SELECT ltrim(p.path || '/' || d.name, '/') FROM definitions d JOIN p ON d.folder = p.id WHERE d.name = '" +
                   name + "' ORDER BY 1");
  }
};

// The browser of _VantorTest: Red is copied from Paint into Stone, renamed
// Rust there by its label, moved from Stone to the Metals folder and chosen;
// the command prints what the browser returned. A drag inside the browser
// is refused, as every drag is while a command runs (the browser is
// reached through commands only), so the move is a cut and a paste; a drag
// the script tries there starts nothing and fails the run.
TEST_F(HostProgramLibraryWindowsTest, TheBrowserCopiesRenamesMovesAndChoosesADefinition) {
  fs::create_directories(Path("project"));
  const std::string before = Places(Library(), "Red");
  const QuarnRun run = Run(
      {}, "-_ScriptedUser _MessageBox Yes "
          "-_ScriptedUser _Dialog 13058 "
          "SelectItem=13129,\"Vantor Materials\\Paint\" SelectItem=13011,\"Red\" Key=13011,Ctrl+C "
          "SelectItem=13129,\"Vantor Materials\\Stone\" Key=13011,Ctrl+V "
          "SelectItem=13011,\"Red\" EditLabel=13011,\"Rust\" Key=13011,Ctrl+X "
          "SelectItem=13129,\"Vantor Materials\\Metals\" Key=13011,Ctrl+V "
          "SelectItem=13011,\"Rust\" Click=1 _Enter "
          "_VantorTest _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Browser returned material: " + Win("libraries/Vantor Materials") + "\\Metals\\Rust\n"))
      << run.output;
  EXPECT_EQ(Places(Library(), "Rust"), "Metals/Rust\n") << run.output;
  EXPECT_EQ(Places(Library(), "Red"), before);
  EXPECT_EQ(Sql(Library(), "PRAGMA integrity_check"), "ok\n");

  const QuarnRun drag = Run({}, "-_ScriptedUser _Dialog 13058 "
                                "SelectItem=13129,\"Vantor Materials\\Paint\" DragItem=13011,\"Red\" _Enter "
                                "_VantorTest _Enter");
  EXPECT_EQ(drag.exit_code, 1) << drag.output;
  EXPECT_TRUE(drag.Has("Drag and drop not allowed while in a command\n")) << drag.output;
  EXPECT_TRUE(drag.Has("Script error: no drag began from \"Red\" of 13011\n")) << drag.output;
  EXPECT_EQ(Places(Library(), "Red"), before);
}

// In the browser's narrow tree a folder two levels down has its label
// beyond the tree's right edge until the tree is scrolled across: the
// person brings it into sight and renames that folder, not the one selected
// before. An item that is not there is a script error that names it: the
// run fails, the steps after it are not taken and nothing is renamed. In
// the modal browser the script's stop also cancels the browser; in the
// Materials page's browser the script error alone fails the run.
TEST_F(HostProgramLibraryWindowsTest, TheBrowserActsOnTheItemTheScriptNamesOrNotAtAll) {
  fs::create_directories(Path("project"));
  const std::string folders = "SELECT name FROM folders ORDER BY name";
  const QuarnRun run =
      Run({}, "-_ScriptedUser _Menu \"New Folder\" "
              "-_ScriptedUser _Dialog 13058 RightClick=13129,\"Vantor Materials\\Stone\" CancelLabel=13129 "
              "SelectItem=13129,\"Vantor Materials\\Paint\" "
              "SelectItem=13129,\"Vantor Materials\\Stone\\New Folder\" EditLabel=13129,\"Tiles\" Click=2 _Enter "
              "_VantorTest _Enter");
  EXPECT_EQ(run.exit_code, 1) << run.output;   // the browser was cancelled
  EXPECT_FALSE(run.Has("Script error")) << run.output;
  EXPECT_EQ(Places(Library(), "Red"), "Paint/Red\n") << run.output;
  EXPECT_EQ(Sql(Library(), folders), "\nMetals\nPaint\nPlastics\nStone\nTiles\n") << run.output;

  const QuarnRun missed =
      Run({}, "-_ScriptedUser _Dialog 13058 SelectItem=13129,\"Vantor Materials\\Paint\" "
              "SelectItem=13129,\"Vantor Materials\\Stone\\Old Folder\" EditLabel=13129,\"Bricks\" Click=1 _Enter "
              "_VantorTest _Enter");
  EXPECT_EQ(missed.exit_code, 1) << missed.output;
  EXPECT_TRUE(missed.Has("Script error: tree 13129 has no item \"Vantor Materials\\Stone\\Old Folder\"\n"))
      << missed.output;
  EXPECT_EQ(Sql(Library(), folders), "\nMetals\nPaint\nPlastics\nStone\nTiles\n") << missed.output;

  const QuarnRun page = Run({}, "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _VantorMaterials "
                                "_Bar Vantor SelectItem=13129,\"Vantor Materials\\Paint\" "
                                "SelectItem=13129,\"Vantor Materials\\Stone\\Old Folder\" EditLabel=13129,\"Bricks\" _Enter");
  EXPECT_EQ(page.exit_code, 1) << page.output;
  EXPECT_TRUE(page.Has("Script error: tree 13129 has no item \"Vantor Materials\\Stone\\Old Folder\"\n")) << page.output;
  EXPECT_FALSE(page.Has(" failed.\n")) << page.output;
  EXPECT_FALSE(page.Has(" was cancelled")) << page.output;
  EXPECT_EQ(Sql(Library(), folders), "\nMetals\nPaint\nPlastics\nStone\nTiles\n") << page.output;
  EXPECT_EQ(Sql(Library(), "PRAGMA integrity_check"), "ok\n");
}

// A row of the Materials page's list dropped on a slot of the preview pane
// is kept there, its preview rendered into the slot: the first thing the
// script does on the page just shown, which is laid out by then. A row
// dragged onto a folder of the tree: "Copy Here" copies it, "Move Here"
// copies it and, once the user agrees, deletes it where it was; the menu
// declined leaves it where it was, and the tree took the drop all the same.
TEST_F(HostProgramLibraryWindowsTest, AListRowDroppedOnAFolderIsCopiedOrMovedAndOnAPreviewSlotKept) {
  fs::create_directories(Path("project"));
  const QuarnRun run = Run(
      {}, "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _VantorMaterials "
          "-_ScriptedUser _Drag Control=13170 222,75 Drop "
          "_Bar Vantor SelectItem=13129,\"Vantor Materials\\Paint\" DragItem=13011,\"Red\" _Enter "
          "-_ScriptedUser _Menu \"Copy Here\" "
          "-_ScriptedUser _Drag Control=13129 Item=\"Vantor Materials\\Metals\" Drop "
          "_Bar Vantor DragItem=13011,\"Red\" _Enter "
          "_Bar Vantor SelectItem=13129,\"Vantor Materials\\Paint\" _Enter "
          "-_ScriptedUser _Menu \"Move Here\" -_ScriptedUser _MessageBox Yes "
          "-_ScriptedUser _Drag Control=13129 Item=\"Vantor Materials\\Stone\" Drop "
          "_Bar Vantor DragItem=13011,\"Blue\" _Enter "
          "_Bar Vantor SelectItem=13129,\"Vantor Materials\\Paint\" _Enter "
          "-_ScriptedUser _Menu _Cancel "
          "-_ScriptedUser _Drag Control=13129 Item=\"Vantor Materials\\Plastics\" Drop "
          "_Bar Vantor DragItem=13011,\"White\" _Enter "
          "_Bar Vantor SelectItem=13129,\"Vantor Materials\\Stone\" Snapshot=13170,\"panes.png\" _Enter "
          "-_ScriptedUser _Log");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("Script error")) << run.output;
  EXPECT_TRUE(run.Has("Log: no answers are queued.")) << run.output;
  EXPECT_TRUE(run.Has("Log: Popup menu answer \"Copy Here\" -> ")) << run.output;
  EXPECT_TRUE(run.Has("Log: Popup menu answer \"Move Here\" -> ")) << run.output;
  EXPECT_EQ(Places(Library(), "Red"), "Metals/Red\nPaint/Red\n") << run.output;
  EXPECT_EQ(Places(Library(), "Blue"), "Stone/Blue\n") << run.output;
  EXPECT_EQ(Places(Library(), "White"), "Paint/White\n") << run.output;
  EXPECT_EQ(Sql(Library(), "PRAGMA integrity_check"), "ok\n");
  // The red ball is in the first slot's own columns (square panes as tall
  // as the framed window's inside, the live one first), which without the
  // drop would show only "Click here to save item shortcut".
  const std::string panes = Path("project/panes.png");
  const std::vector<unsigned char> rgb = PictureRgb(panes);
  const std::string size = PictureSize(panes);
  const int width = std::stoi(size.substr(0, size.find('x'))), height = std::stoi(size.substr(size.find('x') + 1));
  ASSERT_EQ(rgb.size(), size_t(width) * height * 3) << size;
  const int side = std::min(width, height) - 2;
  int slot = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 1 + side; x < std::min(width, 1 + 2 * side); ++x) {
      const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
      slot += p[0] > 40 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
    }
  EXPECT_GT(slot, side * side / 8) << run.output;
}

// Save As on the Material page runs the name dialog: the place is chosen in
// its tree, an existing name asks before it is replaced (No keeps the
// dialog open), and a new name is saved there and rendered.
TEST_F(HostProgramLibraryWindowsTest, SaveAsChoosesThePlaceInTheNameDialogsTree) {
  const QuarnRun run = Run(
      {"scene.qs"},
      "_SelNone _Select Crate _Enter "
      "-_ScriptedUser _Dialog \"Edit Material\" SetText=1101,\"0 0 1\" SetText=1102,\"0 0 1\" Click=1 _Enter "
      "-_ScriptedUser _MessageBox No "
      "-_ScriptedUser _Dialog 13041 Click=13092 _Enter "
      "-_ScriptedUser _Dialog 13040 SelectItem=13129,\"Vantor Materials\\Metals\" Read=13127 "
      "SetText=13099,\"Copper\" Click=1 SetText=13099,\"Blue Steel\" Click=1 _Enter "
      "-_PropertiesPage _Material _Edit -_PropertiesPage _Material _Enter "
      "-_VantorRenderTo _File \"saved.png\" 160 120");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 13127:\nVantor Materials\\Metals\n")) << run.output;
  EXPECT_TRUE(run.Has("Already exists.")) << run.output;
  const std::string project = Path("project/Vantor Materials.mlib");
  EXPECT_EQ(Places(project, "Blue Steel"), "Metals/Blue Steel\n") << run.output;
  EXPECT_EQ(Places(project, "Copper"), "Metals/Copper\n");
  EXPECT_EQ(Sql(project, "PRAGMA integrity_check"), "ok\n");
  // The crate shows the saved blue.
  EXPECT_GT(DominantChannelPixels(Path("project/saved.png"), 2, 25), 200) << run.output;
}

}  // namespace
