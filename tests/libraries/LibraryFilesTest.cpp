// The product's side of the libraries: the content types, the library files
// on the search path, the writability probe, the "User" library that takes
// new definitions, the access layer and the definition holder, and the
// fixture list of the light test command.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryFiles.h"
#include "lighting/VtLightFixturePropDlg.h"
#include "render/DocumentFolderOverride.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;

// Copies the toolkit's strings into standard ones, so that whole lists can be compared and printed
// by EXPECT_EQ.
std::vector<std::wstring> Names(const LX_ClassArray<LX_wString>& list) {
  std::vector<std::wstring> names;
  for (const LX_wString& name : list) names.emplace_back(name.Array());
  return names;
}

// Three places matter here: "doc" is the model's folder and is searched, the product's "Support"
// folder is searched as well, and "other" lies outside the search path. Tests that depend on what
// is found choose among them.
class LibraryFilesTest : public VantorTest {
 protected:
  // The override takes the path of a model file, not of a folder; the file itself is never made.
  // The cached lists are emptied after that, so that the first search already uses the new folder.
  void SetUp() override {
    VantorTest::SetUp();
    fs::create_directories(Linux("doc"));
    fs::create_directories(Linux("other"));
    *DocumentFolderOverride = LX_wString(Win("doc/model.qmd").c_str());
    Toolkit().EmptyCachedLists();
  }
  // The override is global and would send later tests to a folder of this one, so it is emptied
  // before the base class tears down.
  void TearDown() override {
    DocumentFolderOverride->Empty();
    win32::SetFolderReadOnlyForTests(Win("other").c_str(), false);
    VantorTest::TearDown();
  }

  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  std::wstring Win(const std::string& relative) const { return win32::ToWindowsPath(Linux(relative)); }
  // Gives a Linux path, unlike Win(). It has to go through win32::ToWindowsPath before the library
  // code can use it or a test can compare it with a path from there.
  std::string Support(const std::string& name) const { return ProductFolder() + "/Support/" + name; }
  static CVantorToolkit& Toolkit() { return *App().Toolkit(); }

  // A library of the type at a Linux path, with definitions at item paths.
  static void MakeLibrary(int type, const std::string& path, const std::vector<const wchar_t*>& items = {}) {
    // The type decides which class of library the accessor creates, so the same function makes
    // material, plant and light libraries. The extension in the path has to fit the type; it is
    // not checked here.
    CLibraryCtrlHelper helper(type);
    CLibraryAccessor accessor(helper);
    COx3Library* library = accessor.GetLibrary();
    const std::wstring windows = win32::ToWindowsPath(path);
    library->SetName(windows.c_str());
    ASSERT_EQ(library->Create(0), 1) << path;
    for (const wchar_t* item : items) {
      // Cuts off the definition's name and then makes the folders level by level: "Paint\New
      // Folder\Inner" makes "Paint\" and "Paint\New Folder\". "Granite" has no folder, so the loop
      // does not run.
      std::wstring folder = item;
      const size_t slash = folder.find_last_of(L'\\');
      folder = slash == std::wstring::npos ? L"" : folder.substr(0, slash + 1);
      for (size_t at = 0; (at = folder.find(L'\\', at)) != std::wstring::npos; ++at)
        library->CreateFolder(folder.substr(0, at + 1).c_str());
      // The results of CreateFolder are not looked at, because a folder that is missing makes this
      // save fail, and that is checked.
      CLibraryDefinition definition(helper, nullptr, nullptr);
      ASSERT_TRUE(definition.Save(windows.c_str(), item)) << win32::ToUtf8(item);
    }
  }
};

// ---------------------------------------------------------- content types

TEST_F(LibraryFilesTest, ContentTypesGiveTheirExtensionKindAndClipboardLibrary) {
  struct Case {
    int type;
    const wchar_t* extension;
    int kind;
    const char* clipboard;   // null: none
  };
  // Two rows break the pattern. The clipboard library of lights ends in ".lib" although light
  // libraries end in ".llib". Type 5 shares the extension of materials but has a kind of its own
  // and no clipboard library.
  const Case cases[] = {
      {0, L".mlib", 1, "VantorClipboard.mlib"}, {1, L".plib", 2, "VantorClipboard.plib"},
      {2, L".llib", 4, "VantorClipboard.lib"},  {5, L".mlib", 16, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CLibraryCtrlHelper helper(c.type);
    EXPECT_STREQ(helper.GetLibraryExtension(), c.extension);
    EXPECT_EQ(helper.GetContentKind(), c.kind);
    // The string starts with a text of its own, to show that it is left untouched when the type
    // has no clipboard library.
    LX_wString path(L"kept");
    EXPECT_EQ(helper.GetClipboardLibraryPath(path), c.clipboard != nullptr);
    EXPECT_EQ(std::wstring(path.Array()),
              c.clipboard != nullptr ? win32::ToWindowsPath(Support(c.clipboard)) : std::wstring(L"kept"));
  }
}

// --------------------------------------------------- files on the search path

TEST_F(LibraryFilesTest, EnumerationHidesOnlyTheClipboardLibraryOfItsType) {
  MakeLibrary(0, Linux("doc/Woods.mlib"));
  MakeLibrary(0, Support("Stone.mlib"));
  MakeLibrary(0, Support("vantorclipboard.MLIB"));   // the clipboard library in another case
  MakeLibrary(2, Support("Lamps.llib"));
  MakeLibrary(2, Support("VantorClipboard.llib"));   // an ordinary light library
  MakeLibrary(2, Support("VantorClipboard.lib"));

  std::vector<std::wstring> materials, lights;
  for (const CLibraryFileEntry& entry : EnumerateLibraryFiles(CLibraryCtrlHelper(0)))
    materials.emplace_back(entry.name.Array());
  for (const CLibraryFileEntry& entry : EnumerateLibraryFiles(CLibraryCtrlHelper(2)))
    lights.emplace_back(entry.name.Array());
  // The model's folder is searched before the support folder, so Woods comes before Stone, against
  // the alphabet. The clipboard library is left out although its file name is in another case.
  EXPECT_EQ(materials, (std::vector<std::wstring>{L"Woods", L"Stone"}));
  // VantorClipboard.llib stays in the list, because the clipboard library of lights is the one
  // ending in ".lib". A comparison of names without extensions would hide it wrongly.
  EXPECT_EQ(lights, (std::vector<std::wstring>{L"Lamps", L"VantorClipboard"}));
  const LX_ClassArray<CLibraryFileEntry> first = EnumerateLibraryFiles(CLibraryCtrlHelper(0));
  ASSERT_GT(first.Count(), 0);
  EXPECT_EQ(std::wstring(first[0].path.Array()), Win("doc/Woods.mlib"));
}

// Plants have no library of the product's own: the engine's plant library
// in the support folder's "Internal" folder follows the search path's
// libraries, unless one of them has its name. The engine's material
// libraries stay out of the material lists.
TEST_F(LibraryFilesTest, PlantListsEndWithTheEnginesPlantLibrary) {
  fs::create_directories(Support("Internal"));
  MakeLibrary(1, Support("Internal/Ombrix Plants.plib"));
  MakeLibrary(0, Support("Internal/Ombrix Basics.mlib"));
  MakeLibrary(1, Support("Shrubs.plib"));
  // Each call searches anew, so the lambda shows the state at the time of the call and can be used
  // for both types.
  const auto names = [](int type) {
    std::vector<std::wstring> listed;
    for (const CLibraryFileEntry& entry : EnumerateLibraryFiles(CLibraryCtrlHelper(type)))
      listed.emplace_back(entry.name.Array());
    return listed;
  };
  EXPECT_EQ(names(1), (std::vector<std::wstring>{L"Shrubs", L"Ombrix Plants"}));
  const LX_ClassArray<CLibraryFileEntry> plants = EnumerateLibraryFiles(CLibraryCtrlHelper(1));
  ASSERT_EQ(plants.Count(), 2);
  EXPECT_EQ(std::wstring(plants[1].path.Array()), win32::ToWindowsPath(Support("Internal/Ombrix Plants.plib")));
  // The only material library here is the engine's own in "Internal", so an empty list proves that
  // it is left out.
  EXPECT_TRUE(names(0).empty());
  // A library of that name on the search path is the one listed.
  MakeLibrary(1, Linux("doc/Ombrix Plants.plib"));
  // The plant lists were already asked for above, so the toolkit has to forget its lookups before
  // it can notice the library just made.
  Toolkit().EmptyCachedLists();
  const LX_ClassArray<CLibraryFileEntry> again = EnumerateLibraryFiles(CLibraryCtrlHelper(1));
  ASSERT_EQ(again.Count(), 2);
  // The count is still 2: the library in "doc" takes the place of the one in "Internal" and moves
  // to the front, as the model's folder is searched first.
  EXPECT_EQ(std::wstring(again[0].path.Array()), Win("doc/Ombrix Plants.plib"));
}

// A model's library reference: a name or a sub-path stays for the engine to
// look up in the search folders; any other path becomes its file name, and
// the library of that name found in the search folders is named by its
// path; nothing above or beside the search folders is reached.
TEST_F(LibraryFilesTest, AModelsLibraryReferenceIsLookedUpInTheSearchFolders) {
  MakeLibrary(0, Linux("doc/Paints.mlib"));
  MakeLibrary(0, Linux("Up.mlib"));   // beside the document's folder
  // Without the extension, because a reference found by its file name is answered that way.
  const std::wstring paints = Win("doc/Paints");
  // A drive, a leading "\\" or a ".." step makes a reference one of the other paths, with either
  // kind of slash. "Z:\nowhere\Paints.mlib" becomes "Paints", which is found in "doc" and answered
  // by its path. "Up" is found in no search folder and stays a bare name. "Z:" and ".." have no
  // file name and give an empty reference. A path that already leads to the library in "doc" keeps
  // its own spelling.
  const struct {
    std::wstring reference;
    std::wstring expected;
  } cases[] = {
      {L"Paints", L"Paints"},
      {L"Internal\\Stone", L"Internal\\Stone"},
      {L"Vantor : Paints", L"Vantor : Paints"},
      {Win("other/Paints"), paints},
      {paints, paints},
      {Win("doc/PAINTS.MLIB"), Win("doc/PAINTS.MLIB")},
      {L"Z:\\nowhere\\Paints.mlib", paints},
      {L"C:Paints", paints},
      {L"\\\\server\\share\\Paints", paints},
      {L"..\\doc\\Paints", paints},
      {L"Internal/../../Paints", paints},
      {Win("Up"), L"Up"},
      {L"..\\Up", L"Up"},
      {L"../Up", L"Up"},
      {L"Z:", L""},
      {L"..", L""},
      {L"Internal\\..", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.reference));
    EXPECT_STREQ(ModelLibraryReference(c.reference.c_str()), c.expected.c_str());
  }
}

// A plant library chosen in a browser goes by its path below the support
// folder or a library folder, when that short reference finds the same
// file; anything else is kept as it is.
TEST_F(LibraryFilesTest, AnInstalledPlantLibraryGoesByItsShortReference) {
  fs::create_directories(Support("Internal"));
  fs::create_directories(Linux("libraries/Garden"));
  fs::create_directories(Linux("doc/Internal"));
  MakeLibrary(1, Support("Internal/Ombrix Plants.plib"));
  MakeLibrary(1, Support("Shrubs.plib"));
  MakeLibrary(1, Linux("libraries/Garden/Hedges.plib"));
  MakeLibrary(1, Linux("other/Loose.plib"));
  // Makes "libraries" a library folder, so that a library in its subfolder Garden can go by
  // "Garden\Hedges".
  App().m_LibraryFolders.Append(LX_wString(Win("libraries").c_str()));
  // The short form is the path below the folder without its extension. Loose lies under none of
  // the folders and keeps its full path. Ombrix Basics.mlib was never made and is no plant
  // library, so no short reference can lead to it and its path stays too.
  const struct {
    std::wstring path;
    std::wstring expected;
  } cases[] = {
      {win32::ToWindowsPath(Support("Internal/Ombrix Plants.plib")), L"Internal\\Ombrix Plants"},
      {win32::ToWindowsPath(Support("Shrubs.plib")), L"Shrubs"},
      {win32::ToWindowsPath(Support("Internal/Ombrix Plants")), L"Internal\\Ombrix Plants"},
      {Win("libraries/Garden/Hedges.plib"), L"Garden\\Hedges"},
      {Win("other/Loose.plib"), Win("other/Loose.plib")},
      {L"Internal\\Ombrix Plants", L"Internal\\Ombrix Plants"},
      {win32::ToWindowsPath(Support("Internal/Ombrix Basics.mlib")), win32::ToWindowsPath(Support("Internal/Ombrix Basics.mlib"))},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.path));
    EXPECT_STREQ(ShortLibraryReference(c.path.c_str(), 1), c.expected.c_str());
  }
  // A library of the same short reference in the model's folder would
  // answer it there: the path stays.
  MakeLibrary(1, Linux("doc/Internal/Ombrix Plants.plib"));
  // Without this the toolkit could still answer from the lookups of the table above and miss the
  // library that was just made.
  Toolkit().EmptyCachedLists();
  const std::wstring installed = win32::ToWindowsPath(Support("Internal/Ombrix Plants.plib"));
  EXPECT_STREQ(ShortLibraryReference(installed.c_str(), 1), installed.c_str());
  // The list belongs to the application and TearDown does not empty it, so the test takes its own
  // entry out again.
  App().m_LibraryFolders.Empty();
}

// A model's plant library reference resolves where the engine looks, and a
// path that names no file (another installation's) by its file name in
// the search folders; the file is answered, or none for a library nowhere.
TEST_F(LibraryFilesTest, AModelsPlantLibraryIsFoundWhereTheRenderLooks) {
  fs::create_directories(Support("Internal"));
  MakeLibrary(1, Support("Internal/Ombrix Plants.plib"));
  MakeLibrary(1, Linux("other/Loose.plib"));
  const std::wstring installed = win32::ToWindowsPath(Support("Internal/Ombrix Plants.plib"));
  // Cuts the five characters of ".plib". References found again by file name are expected without
  // the extension, while the file answered always has it.
  const std::wstring stem = installed.substr(0, installed.size() - 5);
  // "reference" is what to store and "file" is where it was found. The path on Z: names no file,
  // so its file name is looked up and the installed library is answered. For a library found
  // nowhere the reference stays as it was and the file is empty, and the call still returns true.
  const struct {
    std::wstring reference;
    std::wstring expected;
    std::wstring file;
  } cases[] = {
      {L"Internal\\Ombrix Plants", L"Internal\\Ombrix Plants", installed},
      {L"Ombrix Plants", L"Ombrix Plants", installed},
      {installed, installed, installed},
      {Win("other/Loose.plib"), Win("other/Loose.plib"), Win("other/Loose.plib")},
      {L"Z:\\old\\support\\Internal\\Ombrix Plants.plib", stem, installed},
      {L"Z:\\old\\support\\Internal\\Ombrix Plants", stem, installed},
      {L"..\\Internal\\Ombrix Plants", stem, installed},
      {L"Internal\\Ombrix Weeds", L"Internal\\Ombrix Weeds", L""},
      {L"Z:\\old\\Weeds.plib", L"Z:\\old\\Weeds.plib", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.reference));
    LX_wString itemName, reference, file;
    EXPECT_TRUE(ResolveModelPlant(L"Trees\\Birch", c.reference.c_str(), itemName, reference, &file));
    EXPECT_STREQ(itemName, L"Trees\\Birch");
    EXPECT_STREQ(reference, c.expected.c_str());
    EXPECT_STREQ(file, c.file.c_str());
  }
  // Only an empty library or an empty item name makes the call fail. The last argument may be left
  // out when the file is not wanted.
  LX_wString itemName, reference;
  EXPECT_FALSE(ResolveModelPlant(L"Trees\\Birch", L"", itemName, reference));
  EXPECT_FALSE(ResolveModelPlant(L"", L"Internal\\Ombrix Plants", itemName, reference));
}

TEST_F(LibraryFilesTest, ReadOnlyProbe) {
  // No folder: false without touching the disk.
  EXPECT_FALSE(IsLibraryFolderReadOnly(L"Stone.mlib"));
  EXPECT_FALSE(IsLibraryFolderReadOnly(L"\\Stone.mlib"));
  EXPECT_FALSE(IsFolderReadOnly(L""));
  EXPECT_FALSE(IsFolderReadOnly(nullptr));
  // A file is no folder.
  std::ofstream(Linux("other/file.txt")) << "text";
  EXPECT_FALSE(IsFolderReadOnly(Win("other/file.txt").c_str()));
  EXPECT_FALSE(IsFolderReadOnly(Win("missing").c_str()));

  // The folder is handed back without a closing backslash, and also when the answer is that it can
  // be written to.
  LX_wString folder;
  EXPECT_FALSE(IsLibraryFolderReadOnly((Win("other") + L"\\Stone.mlib").c_str(), &folder));
  EXPECT_EQ(std::wstring(folder.Array()), Win("other"));
  // The probe writes a file of this name to find out, and must not leave it behind.
  EXPECT_FALSE(fs::exists(Linux("other/Vantor$Test$Read$Only.$$$")));

  win32::SetFolderReadOnlyForTests(Win("other").c_str(), true);
  EXPECT_TRUE(IsFolderReadOnly(Win("other").c_str()));
  EXPECT_TRUE(IsLibraryFolderReadOnly((Win("other") + L"\\Stone.mlib").c_str()));
  // Lifted before the next part, which expects the folder to be writable although the probe's file
  // name is already in use there.
  win32::SetFolderReadOnlyForTests(Win("other").c_str(), false);

  // Beside a probe file of someone else's: writable, and that file is
  // neither truncated nor deleted.
  std::ofstream(Linux("other/Vantor$Test$Read$Only.$$$")) << "someone's";
  // The folder may also be given with a closing backslash.
  EXPECT_FALSE(IsFolderReadOnly((Win("other") + L"\\").c_str()));
  std::ifstream in(Linux("other/Vantor$Test$Read$Only.$$$"));
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "someone's");
}

// ------------------------------------------------------------- User library

TEST_F(LibraryFilesTest, NewDefinitionsGoToTheFirstUserLibraryWithAFreeName) {
  // Only names at the root count. "New Material" and "New Material(1)" are taken there, while "New
  // Material(2)" lies in Woods, so that is the name proposed. The support folder has a User
  // library too, with every name free, but the one in the model's folder comes first.
  MakeLibrary(0, Linux("doc/User.mlib"), {L"New Material", L"New Material(1)", L"Woods\\New Material(2)"});
  MakeLibrary(0, Support("User.mlib"));
  LX_wString path, library, name;
  ASSERT_TRUE(CLibraryCtrlHelper::ProposeNewUserDefinition(path, library, CLibraryCtrlHelper(0), name));
  EXPECT_EQ(std::wstring(path.Array()), Win("doc/User.mlib"));
  EXPECT_STREQ(library.Array(), L"User");
  EXPECT_STREQ(name.Array(), L"New Material(2)");
}

TEST_F(LibraryFilesTest, AMissingUserLibraryIsMadeInTheSupportFolder) {
  LX_wString path, library, name;
  ASSERT_TRUE(CLibraryCtrlHelper::ProposeNewUserDefinition(path, library, CLibraryCtrlHelper(1), name));
  EXPECT_EQ(std::wstring(path.Array()), win32::ToWindowsPath(Support("User.plib")));
  EXPECT_STREQ(name.Array(), L"New Plant");
  // Opening the file with the plant class shows that it was really made, and as a library of the
  // right type.
  COx3PlantLibrary plants;
  EXPECT_EQ(plants.SetName(path), 1);
}

// The toolkit remembers names it did not find: a User library made after
// the first search is missed by the next one, and must not be emptied.
TEST_F(LibraryFilesTest, AUserLibraryTheSearchMissedIsLeftIntact) {
  // This lookup has to come before the library is made: it is what makes the toolkit remember the
  // name as not found.
  wchar_t found[520];
  ASSERT_EQ(Toolkit().FindFile(L"User.mlib", found, 520), 0);
  MakeLibrary(0, Support("User.mlib"), {L"New Material", L"Kept"});
  COx3FileList list;
  ASSERT_EQ(Toolkit().FindLibraryFiles(L"User.mlib", &list), 0);   // still missed

  LX_wString path, library, name;
  ASSERT_TRUE(CLibraryCtrlHelper::ProposeNewUserDefinition(path, library, CLibraryCtrlHelper(0), name));
  EXPECT_EQ(std::wstring(path.Array()), win32::ToWindowsPath(Support("User.mlib")));
  // The number shows that the names were read from the existing library; an emptied or new one
  // would have given plain "New Material".
  EXPECT_STREQ(name.Array(), L"New Material(1)");
  CLibraryCtrlHelper helper(0);
  LX_ClassArray<LX_wString> names;
  // Still only the two definitions from the start, as the call proposes a name and saves nothing
  // under it.
  EXPECT_EQ(ListDefinitionsInFolder(path, L"", helper, names), 2);
  EXPECT_EQ(Names(names), (std::vector<std::wstring>{L"Kept", L"New Material"}));
}

TEST_F(LibraryFilesTest, NoUserLibraryWhereNoneCanBeMade) {
  win32::SetFolderReadOnlyForTests(win32::ToWindowsPath(ProductFolder() + "/Support").c_str(), true);
  LX_wString path, library, name;
  EXPECT_FALSE(CLibraryCtrlHelper::ProposeNewUserDefinition(path, library, CLibraryCtrlHelper(2), name));
  // The mark is taken off before the next check, as TearDown in this class lifts only the one on
  // "other".
  win32::SetFolderReadOnlyForTests(win32::ToWindowsPath(ProductFolder() + "/Support").c_str(), false);
  EXPECT_FALSE(fs::exists(Support("User.llib")));
}

// ------------------------------------------------------------ unique names

TEST_F(LibraryFilesTest, UniqueNamesForNewAndCopiedFoldersAndDefinitions) {
  MakeLibrary(0, Support("Stone.mlib"),
              {L"Paint\\Red", L"Paint\\Copy of Red", L"Paint\\New Material", L"Paint\\New Folder\\Inner"});
  CLibraryCtrlHelper helper(0);
  CLibraryAccessor accessor(helper);
  ASSERT_TRUE(accessor.Open(win32::ToWindowsPath(Support("Stone.mlib")).c_str()));
  // Only the folder of the item decides where names are compared; here that is Paint.
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"Paint", L"Red");
  struct Case {
    bool folderMode;
    const wchar_t* copy;
    const wchar_t* expected;
  };
  // "Red" and "Copy of Red" are both taken, so the copy becomes "Copy (2) of Red", while "Blue" is
  // free and stays. Folders and definitions are counted apart: a folder may be called "Red"
  // although a definition has that name.
  const Case cases[] = {
      {false, nullptr, L"New Material(1)"},
      {false, L"Red", L"Copy (2) of Red"},
      {false, L"Blue", L"Blue"},
      {true, nullptr, L"New Folder(1)"},
      {true, L"Red", L"Red"},
  };
  for (const Case& c : cases) {
    LX_wString name;
    ASSERT_TRUE(MakeUniqueName(helper, item, accessor.GetLibrary(), c.folderMode, name, c.copy));
    EXPECT_STREQ(name.Array(), c.expected);
  }
  CLibraryCtrlItem missing(CLibraryCtrlItem::definition, L"Nowhere", L"Red");
  // Filled beforehand, to show that the name is emptied when the folder does not exist.
  LX_wString name(L"x");
  EXPECT_FALSE(MakeUniqueName(helper, missing, accessor.GetLibrary(), false, name, nullptr));
  EXPECT_TRUE(name.IsEmpty());
}

// ------------------------------------------------------------ access layer

TEST_F(LibraryFilesTest, NormalizeFolderPath) {
  // The form the access layer works with has no spaces around it and exactly one closing
  // backslash. The root is the empty string, never a lone backslash.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"  Woods\\Oak\\\\\\  ", L"Woods\\Oak\\"}, {L"\\", L""}, {L"   ", L""}, {L"", L""}, {L"Woods", L"Woods\\"},
  };
  for (const auto& [text, expected] : cases) {
    LX_wString folder(text);
    NormalizeFolderPath(folder);
    EXPECT_STREQ(folder.Array(), expected) << win32::ToUtf8(text);
  }
}

TEST_F(LibraryFilesTest, AccessorSelectsFoldersAndAppendsNames) {
  MakeLibrary(0, Support("Stone.mlib"), {L"Granite", L"Paint\\Red", L"Paint\\Blue", L"Paint\\Dark\\Black"});
  CLibraryCtrlHelper helper(0);
  CLibraryAccessor accessor(helper);
  EXPECT_FALSE(accessor.Open(L""));
  // A bare name without path or extension is enough; it is looked up on the search path and found
  // in the support folder.
  ASSERT_TRUE(accessor.Open(L"Stone"));
  EXPECT_TRUE(accessor.SetFolder(L""));
  EXPECT_TRUE(accessor.CurrentFolder().IsEmpty());
  EXPECT_TRUE(accessor.SetFolder(L" Paint\\\\ "));
  EXPECT_STREQ(accessor.CurrentFolder().Array(), L"Paint\\");
  LX_ClassArray<LX_wString> names;
  // ListNames adds to the list and returns how many names it added, not the length. The entry put
  // in first must therefore survive both calls, which return 2 and 1 for a list of four.
  names.Append(LX_wString(L"kept"));
  EXPECT_EQ(accessor.ListNames(false, names), 2);
  EXPECT_EQ(accessor.ListNames(true, names), 1);
  EXPECT_EQ(Names(names), (std::vector<std::wstring>{L"kept", L"Blue", L"Red", L"Dark"}));
  EXPECT_FALSE(accessor.SetFolder(L"Nope"));
  // The accessor takes over the folder even when it cannot be selected, so callers have to go by
  // the result of SetFolder and not by CurrentFolder.
  EXPECT_STREQ(accessor.CurrentFolder().Array(), L"Nope\\");

  // Type 5 has no library class behind it, so GetLibrary gives null and every other call has to
  // cope with that. Lists answer -1 for a failure, which keeps it apart from 0 for an empty
  // folder.
  CLibraryCtrlHelper other(5);
  CLibraryAccessor none(other);
  EXPECT_EQ(none.GetLibrary(), nullptr);
  EXPECT_FALSE(none.Open(L"Stone"));
  EXPECT_FALSE(none.SetFolder(L""));
  EXPECT_EQ(none.ListNames(false, names), -1);
  EXPECT_EQ(ListDefinitionsInFolder(L"Stone", L"", other, names), -1);
  EXPECT_EQ(ListDefinitionsInFolder(L"", L"", helper, names), -1);
  EXPECT_EQ(ListDefinitionsInFolder(L"Stone", L"Nope", helper, names), -1);
}

TEST_F(LibraryFilesTest, DefinitionHolderLoadsSavesAndKeepsItsPlace) {
  MakeLibrary(0, Support("Stone.mlib"), {L"Granite"});
  MakeLibrary(0, Linux("other/Copy.mlib"));
  CLibraryCtrlHelper helper(0);
  CLibraryDefinition definition(helper, L"Granite", L"Stone");
  ASSERT_TRUE(definition.IsLoaded());
  const std::wstring copy = Win("other/Copy");
  // After a successful save the holder stands for the saved copy: its item path and its library
  // are those of the new place.
  EXPECT_TRUE(definition.Save(copy.c_str(), L"Moved"));
  EXPECT_STREQ(definition.ItemPath().Array(), L"Moved");
  EXPECT_EQ(std::wstring(definition.Library().Array()), copy);
  // A failed save keeps the place.
  EXPECT_FALSE(definition.Save(copy.c_str(), L"Nowhere\\Moved"));
  EXPECT_STREQ(definition.ItemPath().Array(), L"Moved");
  EXPECT_TRUE(definition.IsLoaded());
  // A failed load empties the holder.
  EXPECT_FALSE(definition.Load(L"Missing", L"Stone"));
  EXPECT_FALSE(definition.IsLoaded());
  EXPECT_TRUE(definition.Library().IsEmpty());

  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"", L"Granite");
  item.m_libraryPath = win32::ToWindowsPath(Support("Stone.mlib")).c_str();
  EXPECT_TRUE(CLibraryDefinition(helper, item).IsLoaded());
  CLibraryCtrlHelper other(5);
  EXPECT_FALSE(CLibraryDefinition(other, L"Granite", L"Stone").IsLoaded());
}

TEST_F(LibraryFilesTest, ALightFixtureWithoutAPictureLoadsAndEdits) {
  const std::string path = Support("Lamps.llib");
  MakeLibrary(2, path);
  // Saved through the engine's own class and without a picture, so that the holder has to load a
  // fixture that lacks one.
  COx3LuminaireDef fixture;
  fixture.SetModel(L"Pendant");
  fixture.SetMaterial(L"Brass");
  fixture.SetLuminaireAimedOnInsertion(1);
  ASSERT_EQ(fixture.Save(L"Pendant", L"Lamps", nullptr), 1);

  CLibraryCtrlHelper helper(2);
  CLibraryDefinition definition(helper, nullptr, nullptr);
  // Given a picture before loading, so that the check can tell a picture left alone from one that
  // was cleared.
  definition.m_luminaire.SetImage(L"kept.png");
  ASSERT_TRUE(definition.Load(L"Pendant", L"Lamps"));
  wchar_t text[512];
  definition.m_luminaire.Image(text, 512);
  EXPECT_STREQ(text, L"kept.png");   // no picture loaded: the holder's stays
  definition.m_luminaire.Model(text, 512);
  EXPECT_STREQ(text, L"Pendant");
  EXPECT_EQ(definition.m_luminaire.LuminaireAimedOnInsertion(), 1);

  // An edit counts when OK changed something: here the prompt for target.
  QueueDialog(headless::DialogScript::ForTemplate(IDD_LIGHT_FIXTURE_PROPERTIES)
                  .Click(IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET)
                  .Click(IDOK));
  EXPECT_TRUE(definition.Edit(nullptr));
  EXPECT_EQ(definition.m_luminaire.LuminaireAimedOnInsertion(), 0);
  // The same dialog closed by OK without a change must return false, just like Cancel below.
  // Callers can therefore save only when Edit returns true.
  QueueDialog(headless::DialogScript::ForTemplate(IDD_LIGHT_FIXTURE_PROPERTIES).Click(IDOK));
  EXPECT_FALSE(definition.Edit(nullptr));
  QueueDialog(headless::DialogScript::ForTemplate(IDD_LIGHT_FIXTURE_PROPERTIES).Click(IDCANCEL));
  EXPECT_FALSE(definition.Edit(nullptr));
  const std::vector<headless::Shown> dialogs = Shown(headless::ShownKind::Dialog);
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].caption, L"Light Fixture Properties");
}

TEST_F(LibraryFilesTest, MaterialAndPlantEditorsRunThroughTheHolder) {
  MakeLibrary(0, Support("Stone.mlib"), {L"Granite"});
  CLibraryCtrlHelper helper(0);
  CLibraryDefinition definition(helper, L"Granite", L"Stone");
  // This script waits for a dialog by its caption and not by a template number as in the test
  // above. The three numbers are red, green and blue, so index 2 of the colour read back is 0.3.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material")
                  .SetText(OX3_MATERIAL_EDIT_COLOR, L"0.1 0.2 0.3")
                  .Click(IDOK));
  EXPECT_TRUE(definition.Edit(nullptr));
  float color[3];
  definition.m_material.Color(color);
  EXPECT_FLOAT_EQ(color[2], 0.3f);
  CLibraryCtrlHelper plants(1);
  // Nothing was loaded into this holder, and its editor must open all the same.
  CLibraryDefinition plant(plants, nullptr, nullptr);
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Plant").Click(IDCANCEL));
  EXPECT_FALSE(plant.Edit(nullptr));
}

// ------------------------------------------------------------ item paths

TEST_F(LibraryFilesTest, ItemPaths) {
  // A folder may be given with or without its closing backslash; the item path has exactly one
  // between folder and name. The argument true adds one at the end.
  CLibraryCtrlItem oak(CLibraryCtrlItem::definition, L"Woods\\", L"Oak");
  EXPECT_STREQ(oak.GetItemPath(false).Array(), L"Woods\\Oak");
  EXPECT_STREQ(oak.GetItemPath(true).Array(), L"Woods\\Oak\\");
  EXPECT_STREQ(CLibraryCtrlItem(CLibraryCtrlItem::definition, L"", L"Oak").GetItemPath(false).Array(), L"Oak");
  // For a folder item the folder path includes the item itself, "Woods\Dark"; for a definition it
  // is the folder that holds it, "Woods".
  CLibraryCtrlItem dark(CLibraryCtrlItem::folder, L"Woods", L"Dark");
  EXPECT_STREQ(dark.GetFolderPath(false).Array(), L"Woods\\Dark");
  EXPECT_STREQ(CLibraryCtrlItem(CLibraryCtrlItem::definition, L"Woods", L"Oak").GetFolderPath(false).Array(),
               L"Woods");
  const std::pair<const wchar_t*, const wchar_t*> libraries[] = {
      {L"C:\\Lib.old\\Stone.mlib", L"C:\\Lib.old\\Stone"}, {L"C:\\Lib.old\\Stone", L"C:\\Lib"}, {L"Stone", L"Stone"},
      {L"", L""}};
  for (const auto& [path, without] : libraries) {
    oak.m_libraryPath = path;
    EXPECT_STREQ(oak.GetLibraryPath(false).Array(), without);
  }
  oak.m_libraryPath = L"C:\\Lib.old\\Stone.mlib";
  EXPECT_STREQ(oak.GetLibraryTitle().Array(), L"Stone");
  // Library path and folder are compared without regard to case, as Windows does with paths, so
  // both items mean the same definition.
  CLibraryCtrlItem copy(oak);
  copy.m_libraryPath = L"c:\\lib.OLD\\stone.MLIB";
  copy.m_folder = L"WOODS";
  EXPECT_TRUE(SameLibraryItem(oak, copy));
  // Assigning an item to itself must leave its strings intact.
  copy = copy;
  EXPECT_TRUE(SameLibraryItem(oak, copy));
}

}  // namespace
