// Library materials through the host's Material page, driven through quarn
// as a person would: assign, edit and create with the scripts in
// tests/host/materials, and each way the edit's overwrite question can be
// answered. The home's support folder is a temporary copy, and the model
// is saved beside a copy of "Vantor Materials.mlib", so nothing is written
// into the installed product.
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>
#include <win32/paths.h>
#include <win32/pictures.h>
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

// How many pixels of a rendered picture are clearly red, green or blue.
struct Hues {
  int red = 0, green = 0, blue = 0;
};

class HostProgramMaterialsTest : public InstalledProductTest<HeadlessTest> {
 protected:
  std::string Library() const { return Path("project/Vantor Materials.mlib"); }

  // quarn in the project folder: the scripts, then the commands.
  QuarnRun Run(const std::vector<std::string>& scripts, const std::string& commands = "") const {
    std::vector<std::string> arguments;
    for (const std::string& script : scripts) arguments.push_back(Script(script));
    if (!commands.empty()) arguments.insert(arguments.end(), {"-c", commands});
    return InProject(arguments);
  }

  Hues HuesOf(const std::string& picture) const {
    std::ifstream in(Path("project/" + picture), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    win32::PicturePixels pixels;
    Hues hues;
    if (!win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels)) return hues;
    for (size_t i = 0; i + 2 < pixels.bytes.size(); i += 3) {
      const int r = pixels.bytes[i], g = pixels.bytes[i + 1], b = pixels.bytes[i + 2];
      if (std::max({r, g, b}) < 25) continue;
      hues.red += r > 2 * g && r > 2 * b;
      hues.green += g > 2 * r && g > 2 * b;
      hues.blue += b > 2 * r && b > 2 * g;
    }
    return hues;
  }

  std::string Definitions(const std::string& library) const {
    return ToolOutput("sqlite3 -readonly '" + library + "' 'SELECT name FROM definitions ORDER BY name'");
  }

  // The Windows form of a file or folder of the home, as a script names it.
  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }

  // The library folders the machine's Paths key lists.
  static void SetLibraryFolders(const std::vector<std::string>& folders) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Ostrel\\Vantor\\2.0\\Paths", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD count = static_cast<DWORD>(folders.size());
    RegSetValueExW(key, L"Library count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (size_t i = 0; i < folders.size(); ++i) {
      const std::wstring name = L"Library-0" + std::to_wstring(i), value = win32::ToWindowsPath(folders[i]);
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
  }
};

// The script that edits the crate's material on the Material page: the
// editor makes it blue, the overwrite question is answered with the
// answer given (its path line read first).
std::string EditCrate(const std::string& answer) {
  return "_SelNone _Select Crate _Enter "
         "-_ScriptedUser _Dialog \"Edit Material\" SetText=1101,\"0 0 1\" SetText=1102,\"0 0 1\" Click=1 _Enter "
         "-_ScriptedUser _Dialog 13041 Read=13132 " + answer + " _Enter "
         "-_PropertiesPage _Material _Edit -_PropertiesPage _Material _Enter ";
}

TEST_F(HostProgramMaterialsTest, AssignEditAndNewThroughTheMaterialPageRenderAndReopen) {
  const QuarnRun run = Run({"scene.qs", "materials.qs"});
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const Hues assigned = HuesOf("assigned.png");
  EXPECT_GT(assigned.red, 200) << run.output;
  EXPECT_EQ(assigned.blue, 0);

  EXPECT_TRUE(run.Has("1 Vantor materials updated")) << run.output;
  const Hues edited = HuesOf("edited.png");
  EXPECT_GT(edited.blue, 200) << run.output;
  EXPECT_EQ(edited.red, 0);

  const Hues created = HuesOf("created.png");
  EXPECT_GT(created.green, 1000) << run.output;
  EXPECT_GT(created.blue, 200);
  EXPECT_EQ(Definitions(Path("support/User.mlib")), "Leaf\n");

  const QuarnRun reopened = Run({"reopen.qs"});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("project/created.png", "project/reopened.png"), "0");
}

// The overwrite question after an edit: replacing and Save As write the
// library material and the host material follows it; No, Cancel and any
// other end leave the host material as it was.
TEST_F(HostProgramMaterialsTest, TheOverwriteAnswerDecidesWhatTheEditSaves) {
  const QuarnRun scene = Run({"scene.qs"});
  ASSERT_EQ(scene.exit_code, 0) << scene.output;
  // The browser names the library it hands back by its path.
  const std::string red = "\"Paint\\Red\" in \"" + Win("project/Vantor Materials") + "\"";
  const std::string brick = "\"Paint\\Brick\" in \"" + Win("project/Vantor Materials") + "\"";
  const struct {
    const char* answer;
    const char* material;   // the crate's material afterwards
    const char* definitions;
  } cases[] = {
      {"Click=6", red.c_str(), ""},
      {"Click=13092 _Enter -_ScriptedUser _Dialog 13040 SetText=13099,\"Brick.MLIB\" Click=1", brick.c_str(),
       "Brick\n"},
      {"Click=7", nullptr, ""},
      {"End=2", nullptr, ""},
      {"End=3", nullptr, ""},
  };
  const std::string before = Definitions(Library());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fs::copy_file(Path("project/materials.qmd"), Path("project/edit.qmd"), fs::copy_options::overwrite_existing);
    const QuarnRun run =
        Run({}, std::string("_Open \"edit.qmd\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Select Crate _Enter "
                            "-_ScriptedUser _Dialog 13058 Click=1 _Enter -_PropertiesPage _Material _Assign "
                            "-_ScriptedUser _Dialog \"Edit Material\" SetText=1102,\"0 0 1\" Click=1 _Enter "
                            "-_ScriptedUser _Dialog 13041 ") +
                    c.answer + " _Enter -_PropertiesPage _Material _Edit -_PropertiesPage _Material _Enter");
    // An edit left unsaved is a press that did not happen.
    EXPECT_EQ(run.exit_code, c.material != nullptr ? 0 : 1) << run.output;
    if (c.material != nullptr) {
      EXPECT_TRUE(run.Has(std::string("Material: ") + c.material)) << run.output;
      EXPECT_TRUE(run.Has("Vantor materials updated")) << run.output;
    } else {
      EXPECT_TRUE(run.Has("The material was not changed.")) << run.output;
      EXPECT_TRUE(run.Has("Material: " + red)) << run.output;
    }
    if (*c.definitions != 0) {
      EXPECT_NE(Definitions(Library()).find(c.definitions), std::string::npos);
    }
  }
  // Only Save As added a definition.
  EXPECT_EQ(Definitions(Library()).size(), before.size() + std::string("Brick\n").size());
}

TEST_F(HostProgramMaterialsTest, AMaterialWithoutLibraryCannotBeEdited) {
  const QuarnRun run = Run({"scene.qs"}, "_SetObjectMaterial Crate \"Plain\" _Select Crate _Enter "
                                         "-_PropertiesPage _Material _Enter -_PropertiesPage _Material _Edit");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("Assign: enabled\nEdit: disabled\nNew: enabled\n")) << run.output;
  EXPECT_TRUE(run.Has("Message box \"Vantor Material Edit Error\": Unable to load Vantor material")) << run.output;
  EXPECT_TRUE(run.Has("The material was not changed.\nPropertiesPage failed.\n")) << run.output;
}

// The page comes first in the Object Properties dialog, and its buttons
// act at once, as its command-line options do.
TEST_F(HostProgramMaterialsTest, TheDialogsAssignButtonAssigns) {
  const QuarnRun run = Run({"scene.qs"}, "_Select Crate _Enter -_ScriptedUser _Dialog 13058 Click=1 _Enter "
                                         "-_ScriptedUser _Dialog \"Object Properties\" Read=32289 Click=32290 "
                                         "Click=1 _Enter _PropertiesPage _Enter "
                                         "-_VantorRenderTo _File \"dialog.png\" 160 120");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 32289:\n\"Paint\\Red\" in \"Vantor Materials\"\n")) << run.output;
  EXPECT_GT(HuesOf("dialog.png").red, 200) << run.output;
}

// A second new material in the user library is proposed under the first
// free name.
TEST_F(HostProgramMaterialsTest, NewProposesTheFirstFreeName) {
  const std::string newMaterial =
      "-_ScriptedUser _Dialog \"Edit Material\" Click=1 _Enter -_ScriptedUser _Dialog 13040 Read=13099 Click=1 _Enter "
      "-_PropertiesPage _Material _New ";
  const QuarnRun run = Run({"scene.qs"}, "_Select Floor _Enter " + newMaterial + newMaterial);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 13099:\nNew Material\n")) << run.output;
  EXPECT_TRUE(run.Has("Read 13099:\nNew Material(1)\n")) << run.output;
  EXPECT_EQ(Definitions(Path("support/User.mlib")), "New Material\nNew Material(1)\n");
}

// A drag and drop names a library by its full path. Save As after an edit
// stores the new material in that library, under the folder of the old.
TEST_F(HostProgramMaterialsTest, SaveAsStoresIntoALibraryNamedByItsPath) {
  const std::string library = Win("project/Vantor Materials");
  const QuarnRun run = Run({"scene.qs"}, "_SetObjectMaterial Library=\"" + library + "\" Crate \"Paint\\Red\" " +
                                             EditCrate("Click=13092 _Enter -_ScriptedUser _Dialog 13040 "
                                                       "SetText=13099,\"Brick\" Click=1"));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ToolOutput("sqlite3 -readonly '" + Library() +
                   "' \"SELECT f.name FROM definitions d JOIN folders f ON d.folder = f.id WHERE d.name = 'Brick'\""),
            "Paint\n")
      << run.output;
  EXPECT_TRUE(run.Has("Material: \"Paint\\Brick\" in \"" + library + "\"")) << run.output;
}

// A model names its libraries; they are looked up in the search folders
// (the model's folder, the support folder, the library folders), whatever
// path the model gives. An edit writes only what it finds there, and its
// overwrite question names the file it writes. The model is made while a
// library of the name it gives lies in its folder (a material naming a
// library that is not found is refused), and edited once that is gone.
TEST_F(HostProgramMaterialsTest, ALibraryAModelNamesIsLookedUpInTheSearchFolders) {
  fs::create_directories(Path("outside"));
  fs::copy_file(Library(), Path("Up.mlib"));   // beside the model's folder
  fs::copy_file(Library(), Path("outside/Outside.mlib"));
  const struct {
    const char* library;   // as the model names it
    bool edits;            // the edit writes the model's folder's library
  } cases[] = {
      {"..\\Up", false},
      {"../Up", false},
      {nullptr, false},   // the full path of outside\Outside
      {"Z:\\nowhere\\at all\\Vantor Materials", true},
      {"Vantor Materials", true},
  };
  const std::string outside = Win("outside/Outside");
  for (const auto& c : cases) {
    const std::string named = c.library != nullptr ? c.library : outside;
    SCOPED_TRACE(named);
    const std::string up = ReadText(Path("Up.mlib")), away = ReadText(Path("outside/Outside.mlib"));
    for (const char* name : {"project/Up.mlib", "project/Outside.mlib"}) fs::copy_file(Library(), Path(name));
    const QuarnRun made = Run({"scene.qs"}, "_SetObjectMaterial Library=\"" + named + "\" Crate \"Paint\\Red\" _Save");
    ASSERT_EQ(made.exit_code, 0) << made.output;
    for (const char* name : {"project/Up.mlib", "project/Outside.mlib"}) fs::remove(Path(name));
    const std::string before = ReadText(Library());
    const QuarnRun run =
        Run({}, "_Open \"materials.qmd\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + EditCrate("Click=6"));
    // An edit the product refuses fails its page button, and with it the run.
    EXPECT_EQ(run.exit_code, c.edits ? 0 : 1) << run.output;
    EXPECT_EQ(ReadText(Path("Up.mlib")), up);
    EXPECT_EQ(ReadText(Path("outside/Outside.mlib")), away);
    EXPECT_EQ(ReadText(Library()) != before, c.edits) << run.output;
    if (c.edits) {
      EXPECT_TRUE(run.Has("Read 13132:\n" + Win("project/Vantor Materials.mlib") + "\\Paint\\Red\n")) << run.output;
    } else {
      EXPECT_TRUE(run.Has("Unable to load Vantor material")) << run.output;
    }
  }
}

// An edit on the Material page updates the model's materials tied to the
// library material it saved, the edited one among them, whether its library
// lies in a library folder or in a sub-folder of one (where the search
// finds it too): the update counts it and the render shows the edit.
TEST_F(HostProgramMaterialsTest, AnEditUpdatesTheMaterialWhereverItsLibraryLies) {
  fs::create_directories(Path("libraries/sub"));
  fs::copy_file(Library(), Path("libraries/Top.mlib"));
  fs::copy_file(Library(), Path("libraries/sub/Down.mlib"));
  SetLibraryFolders({Path("libraries")});
  ASSERT_TRUE(win32::SaveRegistry(Path("home/registry.txt")));
  for (const std::string library : {"Top", "sub\\Down"}) {
    SCOPED_TRACE(library);
    const QuarnRun run = Run({"scene.qs"}, "_SetObjectMaterial Library=\"" + library + "\" Crate \"Paint\\Red\" " +
                                               EditCrate("Click=6") + "-_VantorRenderTo _File \"edited.png\" 160 120");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has("\n1 Vantor materials updated\n")) << run.output;
    EXPECT_GT(HuesOf("edited.png").blue, 200) << run.output;
  }
}

// Changing the library folders reloads the library materials the model
// uses from the libraries now found: the crate's "Paint\Red" is red in the
// first folder's "Shared Paints" and blue in the second's. (The host's views
// here draw objects in their layer colours, so the host material's new
// colour shows only in the update's count.)
TEST_F(HostProgramMaterialsTest, ChangingTheLibraryFoldersReloadsLibraryMaterials) {
  for (const char* folder : {"red", "blue"}) {
    fs::create_directories(Path(folder));
    fs::copy_file(Library(), Path(std::string(folder) + "/Shared Paints.mlib"));
  }
  ASSERT_EQ(ToolOutput("sqlite3 '" + Path("blue/Shared Paints.mlib") +
                   "' \"UPDATE definitions SET data = (SELECT b.data FROM definitions b WHERE b.name = 'Blue' AND "
                   "b.folder = definitions.folder) WHERE name = 'Red'\""),
            "");
  SetLibraryFolders({Path("red")});
  ASSERT_TRUE(win32::SaveRegistry(Path("home/registry.txt")));
  const QuarnRun run =
      Run({"scene.qs"}, "_SetObjectMaterial Library=\"Shared Paints\" Crate \"Paint\\Red\" _Select Crate _Enter "
                        "-_ScriptedUser _Dialog 13058 Click=1 _Enter -_PropertiesPage _Material _Assign "
                        "-_VantorRenderTo _File \"before.png\" 160 120 "
                        "-_ScriptedUser _Dialog \"Options\" Select=1032,0 Click=20132 Click=20131 SetText=10325,\"" +
                            Win("blue") + "\" Click=1 _Enter _Menu \"Vantor>Options\" "
                            "-_VantorRenderTo _File \"after.png\" 160 120");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const size_t options = run.Where("Command: _OptionsPage");
  ASSERT_NE(options, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("1 Vantor materials updated", options), std::string::npos) << run.output;
  const Hues before = HuesOf("before.png"), after = HuesOf("after.png");
  EXPECT_GT(before.red, 200) << run.output;
  EXPECT_EQ(before.blue, 0);
  EXPECT_GT(after.blue, 200) << run.output;
  EXPECT_EQ(after.red, 0);
}

}  // namespace
