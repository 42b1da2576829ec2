// The library windows driven through quarn as a person would: the modal
// library browser of _VantorTest with its tree, list and preview pane (copy,
// paste, rename, drag and choose), and the name dialog of the Material
// page's Save As choosing its place in its tree. The installed libraries
// are copied into the test's folder, and the registry points at the copy,
// so nothing is written into the installed product.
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
// reached through commands only), so the move is a cut and a paste.
TEST_F(HostProgramLibraryWindowsTest, TheBrowserCopiesRenamesMovesAndChoosesADefinition) {
  fs::create_directories(Path("project"));
  const std::string before = Places(Library(), "Red");
  const QuarnRun run = Run(
      {}, "-_ScriptedUser _MessageBox Yes "
          "-_ScriptedUser _Dialog 13058 "
          "SelectItem=13129,\"Vantor Materials\\Paint\" SelectItem=13011,\"Red\" Key=13011,Ctrl+C "
          "SelectItem=13129,\"Vantor Materials\\Stone\" Key=13011,Ctrl+V "
          "SelectItem=13011,\"Red\" EditLabel=13011,\"Rust\" DragItem=13011,\"Rust\" Key=13011,Ctrl+X "
          "SelectItem=13129,\"Vantor Materials\\Metals\" Key=13011,Ctrl+V "
          "SelectItem=13011,\"Rust\" Click=1 _Enter "
          "_VantorTest _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Drag and drop not allowed while in a command\n")) << run.output;
  EXPECT_TRUE(run.Has("Browser returned material: " + Win("libraries/Vantor Materials") + "\\Metals\\Rust\n"))
      << run.output;
  EXPECT_EQ(Places(Library(), "Rust"), "Metals/Rust\n") << run.output;
  EXPECT_EQ(Places(Library(), "Red"), before);
  EXPECT_EQ(Sql(Library(), "PRAGMA integrity_check"), "ok\n");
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
