// What a newcomer meets with their own data and their own mistakes: an
// imported mesh without names can be named in the next command, each
// mistake is told in a line that says what would have been right and fails
// the run, a step of the person's that cannot be done stops what follows
// it, a failed render-window command leaves the script's later commands to
// run, and the guide and the libraries follow an installation that moves.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win32/paths.h>
#include <win32/unicode.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const QuarnRun& run, const std::string& text) {
  size_t count = 0;
  for (size_t at = run.Where(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++count;
  return count;
}

class HostProgramNewcomerTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

  // quarn on a crate and a spot light, the raytrace plug-in current.
  QuarnRun OnCrate(const std::string& commands) const {
    return Quarn("_Box Name=Crate 0,0,0 1,1,1 _SpotLight Name=Spot 0,0,5 0,0,0 "
                 "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                 commands);
  }

  // The installation the build lays out, as the product's installer would
  // put it into another folder: the program, its guide, the installer
  // defaults and the product's folders copied, the libraries and plug-in
  // files linked (quarn and the plug-ins find them beside themselves).
  void LayOutInstallation(const std::string& folder) const {
    const fs::path built = fs::path(QUARN_PROGRAM).parent_path();
    fs::create_directories(Path(folder));
    for (const char* file : {"quarn", "README.md", "Vantor.qreg"})
      fs::copy_file(built / file, Path(folder + "/" + file));
    fs::copy(built / "Vantor", Path(folder + "/Vantor"), fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".so" || extension == ".qpi"))
        fs::create_symlink(entry.path(), Path(folder + "/" + entry.path().filename().string()));
    }
  }

  // The installed quarn of a folder on a home, in the test's folder.
  QuarnRun Installed(const std::string& folder, const std::string& home, const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--home", Path(home)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunQuarnProgramIn(Home(), Path(folder + "/quarn"), all);
  }
};

// Scanned and converted meshes carry no names: the import names them after
// the file, past the names the model has, and says so; the next commands
// pick them by those names, and by the id _ListUserData prints.
TEST_F(HostProgramNewcomerTest, AnImportedShapeWithoutANameIsNamedAfterItsFile) {
  Write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // Two unnamed parts (two materials) and a named one.
  Write("parts.mtl", "newmtl A\nKd 1 0 0\nnewmtl B\nKd 0 0 1\n");
  Write("parts.obj",
        "mtllib parts.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nusemtl A\nf 1 2 3\nusemtl B\nf 1 2 4\no Lid\nf 2 3 4\n");
  const QuarnRun run = Quarn(
      "_Import tri.obj _Select tri _Enter _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "_SetObjectMaterial Library=\"Vantor Materials\" tri \"Paint\\Red\" "
      "_Box Name=parts 2,2,0 3,3,1 _Import parts.obj _Import tri.obj "
      "_Select \"parts 2\" \"parts 3\" Lid \"tri 2\" _Enter _SaveAs named.qmd _ListUserData");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Objects the file gives no name are named after it: \"tri\".\n")) << run.output;
  EXPECT_TRUE(run.Has("Objects the file gives no name are named after it: \"parts 2\", \"parts 3\".\n")) << run.output;
  EXPECT_TRUE(run.Has("Objects the file gives no name are named after it: \"tri 2\".\n")) << run.output;
  EXPECT_TRUE(run.Has("4 objects selected.\n")) << run.output;
  EXPECT_FALSE(run.Has("Object \"\"")) << run.output;

  // The reopened model's triangle, picked by its id.
  const std::string marker = "Object \"tri\" ";
  const size_t at = run.Where(marker);
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string id = run.output.substr(at + marker.size(), 36);
  const QuarnRun reopened = Quarn(VANTOR_PLUGIN_FOLDER, {"-c", "_Open named.qmd _Select " + id + " _Enter"});
  EXPECT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has("1 object selected.\n")) << reopened.output;
}

// Each mistake fails the run with one line that says what would have been
// right; the same commands spelled right run.
TEST_F(HostProgramNewcomerTest, EachMistakeIsToldWithWhatWouldBeRight) {
  const std::string materials = "_SetObjectMaterial Library=\"Vantor Materials\" Crate ";
  const std::string drag = "_VantorMaterials -_ScriptedUser _Drag Control=13170 ";
  const std::string dragged = " Drop _Bar Vantor SelectItem=13129,\"Vantor Materials\\Paint\" DragItem=13011,\"Red\" _Enter ";
  const struct {
    const char* mistake;
    std::string wrong, right;
    std::vector<std::string> told;
  } rows[] = {
      {"a material the library does not hold", materials + "\"Paint\\Rd\" ", materials + "\"Paint\\Red\" ",
       {"SetObjectMaterial: the material library \"Vantor Materials\" (\"",
        "Vantor Materials.mlib\") has no material \"Paint\\Rd\"; its folder \"Paint\" holds \"Blue\", \"Gloss Black\", "
        "\"Red\", \"White\"; nothing was changed.\n"}},
      {"a folder the library does not have", materials + "\"Pant\\Red\" ", materials + "\"Paint\\White\" ",
       {"has no material \"Pant\\Red\"; it has no folder \"Pant\", its folders are \"Metals\", \"Paint\", \"Plastics\", "
        "\"Stone\"; nothing was changed.\n"}},
      {"a library that is not there", "_SetObjectMaterial Library=Nope Crate \"Paint\\Red\" ",
       "_SetObjectMaterial Library=\"Vantor Materials\" Crate \"Paint\\Blue\" ",
       {"SetObjectMaterial: no material library \"Nope\" is in \"", "Vantor\\Libraries\\\"",
        " or below them; the material libraries there are \"Vantor Materials\"; nothing was changed.\n"}},
      {"a value outside an option's range", "_Select Spot _Enter -_PropertiesPage _Light ShadowIntensity=300 _Enter ",
       "_Select Spot _Enter -_PropertiesPage _Light ShadowIntensity=30 _Enter _SelNone ",
       {"300 is outside the range of the option ShadowIntensity: a whole number from 0 to 100 is expected.\n"}},
      {"a value outside a prompt's range", "_Select Spot _Enter -_PropertiesPage _Light ShadowIntensity 300 _Enter ",
       "_Select Spot _Enter -_PropertiesPage _Light ShadowIntensity 40 _Enter _SelNone ",
       {"300 is out of range at \"Shadow intensity\": a whole number from 0 to 100 is expected.\n"}},
      {"a page the dialog does not have", "_Select Crate _Enter -_PropertiesPage _Matrial ",
       "_Select Crate _Enter -_PropertiesPage _Material _Enter _SelNone ",
       {"The Object Properties dialog has no page \"Matrial\"; its pages are Material, Vantor, Decals, Waves.\n"}},
      {"a page the dialog's script asks for",
       "_Select Crate _Enter -_ScriptedUser _Dialog \"Object Properties\" Page=Matrial Click=[OK] _Enter "
       "_PropertiesPage _Enter ",
       "_Select Crate _Enter -_ScriptedUser _Dialog \"Object Properties\" Page=Material Click=[OK] _Enter "
       "_PropertiesPage _Enter _SelNone ",
       {"The Object Properties dialog has no page \"Matrial\"; its pages are Material, Vantor, Decals, Waves.\n"
        "Script error: no page \"Matrial\" to show in "}},
      {"a word for a number", "_PointLight Watts=abc 1,1,1 ", "_PointLight Watts=60 1,1,1 ",
       {"\"abc\" is not a value of the option Watts: a number of at least 0 is expected.\n"}},
      {"a drag outside its control", drag + "9999,75" + dragged, drag + "222,75" + dragged,
       {"Script error: the drag could not move: the point 9999,75 is outside control 13170, whose client area is ",
        " pixels (0,0 to "}},
  };
  std::string right;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mistake);
    const QuarnRun run = OnCrate(row.wrong);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    for (const std::string& told : row.told) EXPECT_TRUE(run.Has(told)) << told << "\n" << run.output;
    EXPECT_FALSE(run.Has("Unknown command")) << run.output;
    right += row.right;
  }
  // Spelled right, one after the other.
  const QuarnRun run = OnCrate(right);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Count(run, "only names the library \"Vantor Materials\""), 3u) << run.output;
}

// The Waves page's Add that adds no wave fails the run, as the Decals
// page's does; a Read of a control that is not there stops the dialog's
// script: the browser's OK after it is not pressed and nothing is assigned.
TEST_F(HostProgramNewcomerTest, ARefusedWaveAndAMissedReadFailTheRunAndNothingAfterThemIsDone) {
  const std::string add = "-_ScriptedUser _Dialog \"Object Properties\" Click=[Add...] Click=[OK] _Enter ";
  const std::string waves = "_Select Crate _Enter " + add + "_PropertiesPage _Waves";
  for (const std::string& refused : {waves + " Foo", waves, "-_ScriptedUser _Dialog \"Edit Waves\" Click=[Cancel] _Enter " +
                                                            waves + " 1,1,1"}) {
    SCOPED_TRACE(refused);
    const QuarnRun run = OnCrate(refused + " _SelNone _Select Crate _Enter -_PropertiesPage _Waves");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.Has("No wave was added.\n")) << run.output;
  }
  const QuarnRun added = OnCrate("-_ScriptedUser _Dialog \"Edit Waves\" Click=[OK] _Enter " + waves + " 1,1,1");
  EXPECT_EQ(added.exit_code, 0) << added.output;
  EXPECT_FALSE(added.Has("No wave was added.")) << added.output;

  const std::string browse = "_Select Crate _Enter -_ScriptedUser _Dialog 13058 SelectItem=13129,\"Vantor Materials\\Paint\" "
                             "SelectItem=13011,\"Red\" ";
  const std::string then = "Click=[OK] _Enter -_PropertiesPage _Material _Assign -_PropertiesPage _Material _Enter";
  const QuarnRun missed = OnCrate(browse + "Read=4242 " + then);
  EXPECT_EQ(missed.exit_code, 1) << missed.output;
  EXPECT_EQ(Count(missed, "Script error: "), 1u) << missed.output;
  EXPECT_TRUE(missed.Has("Script error: no control 4242 to read in \"Vantor Materials\"\n")) << missed.output;
  EXPECT_FALSE(missed.Has("Material: \"Paint\\Red\"")) << missed.output;
  const QuarnRun read = OnCrate(browse + "Read=13011 " + then);
  EXPECT_EQ(read.exit_code, 0) << read.output;
  EXPECT_TRUE(read.Has("Material: \"Paint\\Red\"")) << read.output;
}

// Without a render window, each render-window action takes its own words
// before it fails: the script's later commands run as commands, and the
// model is still saved.
TEST_F(HostProgramNewcomerTest, AFailedRenderWindowActionLeavesTheNextCommandsToRun) {
  const QuarnRun run = OnCrate(
      "-_ScriptedUser _File \"crate.png\" -_UseRenderWindow _Menu \"File>Save As...\" "
      "-_UseRenderWindow _SaveImage \"crate.png\" -_UseRenderWindow _Scroll Vertical LineDown "
      "-_UseRenderWindow _Status _SaveAs \"crate.qmd\"");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(Count(run, "No render window is open.\nUseRenderWindow failed.\n"), 4u) << run.output;
  EXPECT_FALSE(run.Has("Unknown command")) << run.output;
  EXPECT_TRUE(fs::is_regular_file(Path("crate.qmd"))) << run.output;
  EXPECT_FALSE(fs::exists(Path("crate.png")));
}

// An installation moved to another folder: its quarn names the guide beside
// it, and a model saved on it before the move shows, on its Material page,
// the library where the moved installation has it, as the render loads it.
TEST_F(HostProgramNewcomerTest, TheGuideAndTheLibrariesFollowAMovedInstallation) {
  LayOutInstallation("first");
  const QuarnRun saved = Installed(
      "first", "home1",
      {"-c",
       "_Box Name=Crate 0,0,0 1,1,1 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Select Crate _Enter "
       "-_ScriptedUser _Dialog 13058 SelectItem=13129,\"Vantor Materials\\Paint\" SelectItem=13011,\"Red\" Click=[OK] "
       "_Enter -_PropertiesPage _Material _Assign -_PropertiesPage _Material _Enter _SaveAs crate.qmd"});
  ASSERT_EQ(saved.exit_code, 0) << saved.output;
  const auto shown = [this](const std::string& installation) {
    return "Material: \"Paint\\Red\" in \"" +
           win32::ToUtf8(win32::ToWindowsPath(Path(installation + "/Vantor/Libraries/Vantor Materials"))) + "\"\n";
  };
  EXPECT_TRUE(saved.Has(shown("first"))) << saved.output;

  fs::rename(Path("first"), Path("moved"));
  const QuarnRun help = Installed("moved", "home2", {"--help"});
  EXPECT_EQ(help.exit_code, 0) << help.output;
  EXPECT_TRUE(help.Has("\"Writing scripts\" of\n  " + Path("moved/README.md") + "\n")) << help.output;
  EXPECT_NE(ReadText(Path("moved/README.md")).find("\n## Writing scripts\n"), std::string::npos);

  const QuarnRun reopened =
      Installed("moved", "home2",
                {"-c", "_Open crate.qmd _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Select Crate _Enter "
                       "-_PropertiesPage _Material _Enter"});
  EXPECT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has(shown("moved"))) << reopened.output;
  EXPECT_TRUE(reopened.Has("Edit: enabled\n")) << reopened.output;
}

}  // namespace
