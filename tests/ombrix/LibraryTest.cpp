// Library files: the contract of the library objects and definitions, the
// files they refuse, the fault hooks, read-only files and folders, and the
// editors as the scripted user drives them.
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the host's toolkit and records status messages, so a test can compare the exact
// wording and number of the reports.
class StatusToolkit : public COx3Toolkit {
 public:
  int StatusMessage(const wchar_t* text) override {
    // A null text is kept as an empty line: a std::wstring must not be built from null, and the
    // call still counts in the number of lines.
    lines.emplace_back(text != nullptr ? text : L"");
    return 1;
  }
  // Each line gets its own line break, so no messages give an empty string and one message ends in
  // a line break. Expected texts must include that break.
  std::wstring Text() const {
    std::wstring all;
    for (const std::wstring& line : lines) all += line + L"\n";
    return all;
  }
  // In order of arrival. Tests clear it before the step whose reports they check, and read back()
  // for the latest report.
  std::vector<std::wstring> lines;
};

// Binary mode keeps the bytes exact, so two results can be compared to show that a file was not
// touched. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole content. The stream is a temporary, closed at the end of the statement, so
// the bytes are in the file before the caller goes on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes UTF-16, little-endian, with its byte order mark FF FE. Each char is widened by a zero
// byte, so the text must be plain ASCII: "O" becomes 4F 00.
void WriteStringFile(const std::string& path, const std::string& text) {
  std::string bytes("\xFF\xFE", 2);
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back(0);
  }
  WriteBytes(path, bytes);
}

// Names of a folder of a library, in the library's order.
std::vector<std::wstring> List(COx3Library& library, const wchar_t* folder, bool subfolders) {
  // Selects the folder in the library passed in, so a caller's own selection and walk are lost. A
  // missing folder gives the marker "<no folder>", which keeps it apart from an existing folder
  // with nothing in it.
  std::vector<std::wstring> names;
  if (library.SetFolder(folder) < 1) return {L"<no folder>"};
  if ((subfolders ? library.FirstSubfolder() : library.FirstDefinition()) < 1) return names;
  do {
    // Room for the longest name, 511 units, and its terminator.
    wchar_t name[512];
    // The First call already stands on an entry, so the name is read before Next moves on; a plain
    // while loop on Next would skip the first name.
    if (library.CurrentName(name, 512) > 0) names.emplace_back(name);
  } while (library.Next() > 0);
  return names;
}

// Sets the colour alone; the other properties stay as the constructor leaves them.
COx3Material Colored(float r, float g, float b) {
  COx3Material material;
  material.SetColor(r, g, b);
  return material;
}

// The tests mark versions of a material by their red value, so this one component tells which
// version was loaded: in the Stone library 1 is Paint\Red and 0.5 is Granite.
float Red(COx3Material& material) {
  float c[3];
  material.Color(c);
  return c[0];
}

// Gives each test its own toolkit and a set of folders below Home(): support, bin and uni for the
// toolkit, libs for the libraries under test. Tests count the files in libs, so nothing else
// should be put there.
class LibraryTest : public HeadlessTest {
 public:
  // The base class goes first, then the folders and string files, and Init last, because it is
  // handed their paths. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    HeadlessTest::SetUp();
    for (const char* folder : {"support/Internal", "bin", "uni", "libs"}) fs::create_directories(Linux(folder));
    for (const char* name : {"ox3.uni", "ox_city.uni", "lumnote.uni"}) WriteStringFile(Linux("uni/") + name, "OX3UNI 1\n");
    ASSERT_EQ(toolkit.Init(Win("support").c_str(), Win("bin").c_str(), Win("uni").c_str()), 1);
  }
  // The fault hooks are static and so outlast the fixture. Setting them to 0 keeps a test that
  // stopped early from passing its pending fault on to the next one; the read-only mark on libs is
  // lifted for the same reason.
  void TearDown() override {
    COx3Library::FailNthLoad(0);
    COx3Library::FailNthSave(0);
    COx3Library::FailNthWrite(0);
    win32::SetFolderReadOnlyForTests(Win("libs").c_str(), false);
    HeadlessTest::TearDown();
  }

  // Linux and Win name the same file in two notations: Linux for std::filesystem and the byte
  // helpers, Win for the library calls.
  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  std::wstring Win(const std::string& relative) const { return win32::ToWindowsPath(Linux(relative)); }

  // A new library of the object's type at the relative path.
  std::wstring Make(COx3Library& library, const std::string& relative) {
    // SetName comes before Create because Create works on the file named there. Its result is not
    // checked, as the file does not exist yet. Create (0) gives 1 only for a new file, so the path
    // must be free. The returned Windows path is what Save and Load take as their library.
    const std::wstring path = Win(relative);
    library.SetName(path.c_str());
    EXPECT_EQ(library.Create(0), 1) << relative;
    return path;
  }

  // libs/Stone.mlib: Paint\Red, Paint\Blue, Paint\Dark\Black, Granite.
  std::wstring Stone() {
    COx3MaterialLibrary library;
    const std::wstring path = Make(library, "libs/Stone.mlib");
    // CreateFolder answers 0 on success. Parents must come first, since a folder below a missing
    // one is refused, and both folders must stand before the saves, which do not create them.
    EXPECT_EQ(library.CreateFolder(L"Paint\\"), 0);
    EXPECT_EQ(library.CreateFolder(L"Paint\\Dark\\"), 0);
    EXPECT_EQ(Colored(1, 0, 0).Save(L"Paint\\Red", path.c_str(), nullptr), 1);
    EXPECT_EQ(Colored(0, 0, 1).Save(L"Paint\\Blue", path.c_str(), nullptr), 1);
    EXPECT_EQ(Colored(0, 0, 0).Save(L"Paint\\Dark\\Black", path.c_str(), nullptr), 1);
    EXPECT_EQ(Colored(0.5f, 0.5f, 0.5f).Save(L"Granite", path.c_str(), nullptr), 1);
    return path;
  }

  // GoogleTest builds a new fixture for each test, so the recorded lines start empty.
  StatusToolkit toolkit;
};

// The engine sits below the toolkit: it folds library names through the
// Windows layer and does not load the toolkit's library.
TEST(EngineLinks, NotTheToolkit) {
  // Reads the dynamic section of the built engine library, where the shared libraries it needs are
  // listed, instead of trusting the build files.
  std::string needed;
  // ENGINE_LIBRARY is a string literal joined into the command at compile time. Error output is
  // merged in, so a readelf that fails shows its message in the failed check.
  if (FILE* pipe = popen("readelf -d '" ENGINE_LIBRARY "' 2>&1", "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) needed.append(buffer, n);
    pclose(pipe);
  }
  // This check also guards the next one: if the command gave no output, the absence of liblattix
  // would prove nothing, but the missing libwin32 fails the test.
  EXPECT_NE(needed.find("libwin32"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("liblattix"), std::string::npos) << needed;
}

// ---------------------------------------------------------------- contract

TEST_F(LibraryTest, Contract) {
  // One row of the contract: a label for the trace and a check that gets a freshly built Stone
  // library. The lambdas capture nothing and reach the fixture through their parameter.
  struct Case {
    const char* what;
    std::function<void(LibraryTest&, const std::wstring& stone)> check;
  };
  const Case cases[] = {
      {"SetFolder on the root and on a missing folder",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         ASSERT_EQ(library.SetName(stone.c_str()), 1);
         // The empty string is the root. Other folder paths end in a backslash, and the doubled
         // backslash below is refused as a folder with an empty name.
         EXPECT_EQ(library.SetFolder(L""), 1);
         EXPECT_EQ(library.SetFolder(L"Paint\\Dark\\"), 1);
         EXPECT_EQ(library.SetFolder(L"Nope\\"), 0);
         EXPECT_EQ(library.SetFolder(L"Paint\\\\"), 0);
         // A failed selection keeps the folder selected before.
         ASSERT_EQ(library.FirstDefinition(), 1);
         wchar_t name[512];
         EXPECT_EQ(library.CurrentName(name, 512), 1);
         // Black is the only definition in Paint\Dark, while the root would have given Granite, so
         // the name shows which folder is still selected.
         EXPECT_STREQ(name, L"Black");
       }},
      {"Create (0) on an existing file leaves it; Create (1) empties it",
       [](LibraryTest& t, const std::wstring& stone) {
         const std::string before = ReadBytes(t.Linux("libs/Stone.mlib"));
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // Only a result above 0 would mean a library was made. The byte comparison that follows
         // shows that the refusal left the file alone.
         EXPECT_LE(library.Create(0), 0);
         EXPECT_EQ(ReadBytes(t.Linux("libs/Stone.mlib")), before);
         EXPECT_EQ(library.Create(1), 1);
         EXPECT_EQ(List(library, L"", true), std::vector<std::wstring>{});
         EXPECT_EQ(List(library, L"", false), std::vector<std::wstring>{});
         // Emptying takes the folders too, not just the definitions.
         EXPECT_EQ(library.SetFolder(L"Paint\\"), 0);
       }},
      {"CreateFolder on an existing folder, and below a missing one",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // An existing folder, found without regard to case, gives 0 just as a new one does. The
         // listing shows that the first spelling stays and no second folder appears.
         EXPECT_EQ(library.CreateFolder(L"paint\\"), 0);
         EXPECT_EQ(List(library, L"", true), std::vector<std::wstring>{L"Paint"});
         // A missing parent is an error, and it is not created on the way, as the next line
         // checks.
         EXPECT_LT(library.CreateFolder(L"Missing\\Child\\"), 0);
         EXPECT_EQ(library.SetFolder(L"Missing\\"), 0);
       }},
      {"CreateNewFolder takes only a name that is free",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // Here 1 means that the name is taken and 0 that the folder was made, unlike most calls
         // of the library, where 1 is success. CreateFolder gives 0 in both cases, so only this
         // call tells them apart.
         EXPECT_EQ(library.CreateNewFolder(L"paint\\"), 1);
         EXPECT_EQ(library.CreateNewFolder(L"Paint\\Light\\"), 0);
         EXPECT_EQ(library.CreateNewFolder(L"Paint\\LIGHT\\"), 1);
         // The refused LIGHT did not change the spelling of the folder made just before it.
         EXPECT_EQ(List(library, L"Paint\\", true), (std::vector<std::wstring>{L"Dark", L"Light"}));
         EXPECT_LT(library.CreateNewFolder(L"Missing\\Child\\"), 0);
       }},
      {"RenameFolder takes what is in it along, and refuses a sibling's name",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // Gives Paint a sibling whose name the renames below can collide with.
         ASSERT_EQ(library.CreateFolder(L"Walls\\"), 0);
         // The first argument is a folder path with its closing backslash, the second a bare name.
         // The results are 1 for renamed, 2 for a name a sibling has, 0 for no such folder, and
         // below 0 for a name or folder that cannot be used.
         EXPECT_EQ(library.RenameFolder(L"Paint\\", L"Colours"), 1);
         EXPECT_EQ(List(library, L"", true), (std::vector<std::wstring>{L"Colours", L"Walls"}));
         EXPECT_EQ(List(library, L"Colours\\", false), (std::vector<std::wstring>{L"Blue", L"Red"}));
         EXPECT_EQ(List(library, L"Colours\\Dark\\", false), std::vector<std::wstring>{L"Black"});
         EXPECT_EQ(library.RenameFolder(L"Colours\\", L"WALLS"), 2);
         EXPECT_EQ(library.RenameFolder(L"Colours\\", L"colours"), 1);   // its own name in another case
         EXPECT_EQ(library.RenameFolder(L"Paint\\", L"Other"), 0);
         // A backslash would turn the name into a path, and the root has no name to change; both
         // are errors rather than a missing folder.
         EXPECT_LT(library.RenameFolder(L"colours\\", L"A\\B"), 0);
         EXPECT_LT(library.RenameFolder(L"", L"Root"), 0);
         // Only the two accepted renames show: the folder has its lower-case spelling, and Walls
         // is as it was.
         EXPECT_EQ(List(library, L"", true), (std::vector<std::wstring>{L"colours", L"Walls"}));
       }},
      {"Delete of a subtree, of a definition, of nothing",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // The closing backslash decides what is deleted: without it the path names a definition,
         // with it a folder and all below it.
         EXPECT_EQ(library.Delete(L"Paint\\Blue"), 1);
         EXPECT_EQ(List(library, L"Paint\\", false), std::vector<std::wstring>{L"Red"});
         EXPECT_EQ(library.Delete(L"Paint\\"), 1);
         EXPECT_EQ(library.SetFolder(L"Paint\\Dark\\"), 0);
         // Deleting what is not there gives 0, which is not an error; failures give a value below
         // 0.
         EXPECT_EQ(library.Delete(L"Paint\\"), 0);
         EXPECT_EQ(library.Delete(L"Nothing"), 0);
         EXPECT_EQ(List(library, L"", false), std::vector<std::wstring>{L"Granite"});
         COx3Material material;
         EXPECT_EQ(material.Load(L"Paint\\Dark\\Black", stone.c_str()), 0);
       }},
      {"names of 511 units are kept, of 512 refused",
       [](LibraryTest&, const std::wstring& stone) {
         // The limit fits the 512-unit buffers used here: 511 units and the terminator.
         const std::wstring longest(511, L'n');
         // The limit counts UTF-16 units, not wchar_t elements. The 509 letters and one character
         // outside the basic plane make 510 elements here but 511 units, so this name just fits
         // and one more letter makes 512.
         std::wstring astral(509, L'a');
         astral += wchar_t(0x1F600);  // two units: 511
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         EXPECT_EQ(Colored(1, 1, 1).Save(longest.c_str(), stone.c_str(), nullptr), 1);
         EXPECT_EQ(Colored(1, 1, 1).Save(astral.c_str(), stone.c_str(), nullptr), 1);
         EXPECT_EQ(Colored(1, 1, 1).Save((longest + L"n").c_str(), stone.c_str(), nullptr), 0);
         EXPECT_EQ(Colored(1, 1, 1).Save((astral + L"b").c_str(), stone.c_str(), nullptr), 0);
         // The closing backslash is not part of the folder's name: 511 letters and a backslash are
         // accepted, 512 letters and a backslash are not.
         EXPECT_EQ(library.CreateFolder((longest + L"\\").c_str()), 0);
         EXPECT_LT(library.CreateFolder((longest + L"n\\").c_str()), 0);
         // A path that ends in a backslash names a folder, so there is no name to save the
         // definition under.
         EXPECT_EQ(Colored(1, 1, 1).Save(L"Paint\\", stone.c_str(), nullptr), 0);
         COx3Material loaded;
         EXPECT_EQ(loaded.Load(astral.c_str(), stone.c_str()), 1);
         wchar_t name[512];
         loaded.Name(name, 512);
         EXPECT_EQ(std::wstring(name), astral);
       }},
      {"names are unique without regard to case and keep their case",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // Replaces Paint\Red rather than adding a second entry. The listing still has two names,
         // and the definition takes the spelling of the latest save.
         EXPECT_EQ(Colored(0.25f, 0, 0).Save(L"PAINT\\ReD", stone.c_str(), nullptr), 1);
         EXPECT_EQ(List(library, L"Paint\\", false), (std::vector<std::wstring>{L"Blue", L"ReD"}));
         COx3Material loaded;
         ASSERT_EQ(loaded.Load(L"paint\\red", stone.c_str()), 1);
         EXPECT_FLOAT_EQ(Red(loaded), 0.25f);
         // Non-ASCII letters fold too.
         EXPECT_EQ(Colored(0, 0, 0).Save(L"\u00C9tude", stone.c_str(), nullptr), 1);
         // The capital and the small accented letter fold to the same form, so this save replaces
         // the one before and one entry remains, in the later spelling.
         EXPECT_EQ(Colored(0, 0, 0).Save(L"\u00E9TUDE", stone.c_str(), nullptr), 1);
         EXPECT_EQ(List(library, L"", false), (std::vector<std::wstring>{L"Granite", L"\u00E9TUDE"}));
       }},
      {"a folder and a definition may share a name; listing order",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         // Folders and definitions have separate sets of names, so this folder neither replaces
         // nor hides the definition Granite.
         EXPECT_EQ(library.CreateFolder(L"Granite\\"), 0);
         EXPECT_EQ(library.CreateFolder(L"apple\\"), 0);
         // The order disregards case: by character code the lower-case "apple" would come last.
         EXPECT_EQ(List(library, L"", true), (std::vector<std::wstring>{L"apple", L"Granite", L"Paint"}));
         EXPECT_EQ(List(library, L"", false), std::vector<std::wstring>{L"Granite"});
         EXPECT_EQ(library.Locate(L"Granite"), 1);
       }},
      {"Locate",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         EXPECT_EQ(library.Locate(L"Paint\\Dark\\Black"), 1);
         EXPECT_EQ(library.Locate(L"paint\\dark\\black"), 1);
         // Locate finds definitions only, so an existing folder gives 0.
         EXPECT_EQ(library.Locate(L"Paint\\Dark\\"), 0);
         EXPECT_EQ(library.Locate(L"Paint\\Green"), 0);
         // A bare name is looked up in the root, not searched for in the folders below: Black
         // exists only in Paint\Dark.
         EXPECT_EQ(library.Locate(L"Black"), 0);
       }},
      {"a walk stays valid while the library changes",
       [](LibraryTest&, const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         ASSERT_EQ(library.SetFolder(L"Paint\\"), 1);
         ASSERT_EQ(library.FirstDefinition(), 1);
         // The walk has begun, with Blue as its current entry. It must still give Blue and Red,
         // the names of that moment: Red although it is deleted here, and not Green, which is
         // saved after it.
         EXPECT_EQ(library.Delete(L"Paint\\Red"), 1);
         EXPECT_EQ(Colored(0, 1, 0).Save(L"Paint\\Green", stone.c_str(), nullptr), 1);
         std::vector<std::wstring> walked;
         do {
           wchar_t name[512];
           library.CurrentName(name, 512);
           walked.emplace_back(name);
         } while (library.Next() > 0);
         EXPECT_EQ(walked, (std::vector<std::wstring>{L"Blue", L"Red"}));
         // The buffer starts with text in it, so the checks show that a call past the end of the
         // walk both returns 0 and empties the buffer.
         wchar_t name[512] = L"x";
         EXPECT_EQ(library.CurrentName(name, 512), 0);
         EXPECT_STREQ(name, L"");
       }},
      {"loads by path without extension, bare name, Internal\\ name and the light clipboard",
       [](LibraryTest& t, const std::wstring& stone) {
         // The copies in the support folder and its Internal subfolder let references without a
         // full path be resolved; the original in libs is reached by its full path.
         fs::copy_file(t.Linux("libs/Stone.mlib"), t.Linux("support/Marble.mlib"));
         fs::copy_file(t.Linux("libs/Stone.mlib"), t.Linux("support/Internal/Slate.mlib"));
         // Drops the five characters of ".mlib".
         const std::wstring withoutExtension = stone.substr(0, stone.size() - 5);
         for (const std::wstring& reference : {stone, withoutExtension, std::wstring(L"Marble"),
                                               std::wstring(L"Marble.mlib"), std::wstring(L"Internal\\Slate")}) {
           COx3Material material;
           EXPECT_EQ(material.Load(L"Paint\\Red", reference.c_str()), 1) << win32::ToUtf8(reference);
           wchar_t library[260];
           material.Library(library, 260);
           // The material keeps the reference as the caller gave it, not the path it was resolved
           // to.
           EXPECT_EQ(std::wstring(library), reference);
         }
         COx3Material missing;
         EXPECT_EQ(missing.Load(L"Paint\\Red", L"Nowhere"), 0);

         COx3LightingLibrary lights;
         // The clipboard is an ordinary lighting library in the support folder with the extension
         // .lib, so its file name alone finds it as well as its full path does.
         const std::wstring clipboard = t.Win("support/VantorClipboard.lib");
         lights.SetName(clipboard.c_str());
         ASSERT_EQ(lights.Create(1), 1);
         EXPECT_TRUE(fs::exists(t.Linux("support/VantorClipboard.lib")));
         COx3LuminaireDef fixture;
         fixture.SetModel(L"Lamp");
         ASSERT_EQ(fixture.Save(L"Lamp", clipboard.c_str(), nullptr), 1);
         COx3LuminaireDef loaded;
         EXPECT_EQ(loaded.Load(L"Lamp", L"VantorClipboard.lib"), 1);
         EXPECT_EQ(loaded.Load(L"Lamp", clipboard.c_str()), 1);
       }},
      {"a relative reference that climbs out of the search folders names no library",
       [](LibraryTest& t, const std::wstring& stone) {
         // Taken before the attempts, so that the comparison after the loop shows that none of the
         // refused saves reached the file.
         const std::string before = ReadBytes(t.Linux("libs/Stone.mlib"));
         // Each is the support folder's neighbour libs\Stone.mlib.
         for (const wchar_t* reference :
              {L"..\\libs\\Stone", L"../libs/Stone.mlib", L"Internal\\..\\..\\libs\\Stone", L"..\\libs\\Stone.mlib"}) {
           SCOPED_TRACE(win32::ToUtf8(reference));
           COx3MaterialLibrary library;
           // A refused reference leaves the object without a file name, so later calls on it have
           // no library to work on.
           EXPECT_EQ(library.SetName(reference), -1);
           EXPECT_STREQ(library.FileName(), L"");
           COx3Material material;
           EXPECT_EQ(material.Load(L"Paint\\Red", reference), 0);
           EXPECT_EQ(Colored(1, 1, 1).Save(L"Granite", reference, nullptr), 0);
         }
         EXPECT_EQ(ReadBytes(t.Linux("libs/Stone.mlib")), before);
         // Below a search folder is fine.
         fs::copy_file(t.Linux("libs/Stone.mlib"), t.Linux("support/Internal/Slate.mlib"));
         EXPECT_EQ(COx3Material().Load(L"Paint\\Red", L"Internal\\Slate"), 1);
       }},
      {"names keep the folded form the toolkit gives, which files store",
       [](LibraryTest&, const std::wstring& stone) {
         // Capital I with dot folds to dotless i, Cyrillic IE with grave to
         // its small letter; a locale's own mapping would differ.
         EXPECT_EQ(Colored(1, 1, 1).Save(L"\u0130stanbul \u0400", stone.c_str(), nullptr), 1);
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         EXPECT_EQ(library.Locate(L"\u0131STANBUL \u0450"), 1);
         // Apart from its first letter this name folds like the saved one, so a find here would
         // mean that the dotted capital had been folded to a plain i.
         EXPECT_EQ(library.Locate(L"istanbul \u0450"), 0);
       }},
      {"a save needs an existing folder and a library of its type",
       [](LibraryTest& t, const std::wstring& stone) {
         // Fails without a report: the text checked below holds only the line about the plant
         // library.
         EXPECT_EQ(Colored(1, 1, 1).Save(L"Nope\\Red", stone.c_str(), nullptr), 0);
         COx3PlantDef plant(0);
         EXPECT_EQ(plant.Save(L"Oak", stone.c_str(), nullptr), 0);
         EXPECT_EQ(t.toolkit.Text(), L"Library file \"" + stone +
                                         L"\" is a material library where a plant library was expected.\n");
         // The loop expects no messages after a case, so a case that provokes one on purpose
         // removes it.
         t.toolkit.lines.clear();
         // A save does not create the library it names; that takes a call of Create.
         EXPECT_EQ(Colored(1, 1, 1).Save(L"Red", t.Win("libs/Missing.mlib").c_str(), nullptr), 0);
         EXPECT_FALSE(fs::exists(t.Linux("libs/Missing.mlib")));
         // A successful save gives the object the name and library it was saved under, so a later
         // edit can save without being told them again.
         COx3Material saved = Colored(1, 1, 1);
         EXPECT_EQ(saved.Save(L"White", stone.c_str(), nullptr), 1);
         wchar_t name[512], library[260];
         saved.Name(name, 512);
         saved.Library(library, 260);
         EXPECT_STREQ(name, L"White");
         EXPECT_EQ(std::wstring(library), stone);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case may change or delete anything in libs, so it gets a new folder and a new Stone
    // library.
    fs::remove_all(Linux("libs"));
    fs::create_directories(Linux("libs"));
    fs::remove(Linux("support/Marble.mlib"));
    // Two cases copy a library to this path, and copy_file throws when its target exists. Removing
    // a file that is not there does no harm.
    fs::remove(Linux("support/Internal/Slate.mlib"));
    const std::wstring stone = Stone();
    c.check(*this, stone);
    // Every case must end without reports, including those whose calls are refused: an ordinary 0
    // or negative result is told to the caller, not to the user.
    EXPECT_EQ(toolkit.Text(), L"");
    toolkit.lines.clear();
  }
}

TEST_F(LibraryTest, DefinitionsWriteAndReadEveryField) {
  // Sets properties of the material, copies it through its byte form and writes the copy again.
  // Equal bytes show that whatever was written was also read, without asking for each property.
  COx3Material material = Colored(0.1f, 0.2f, 0.3f);
  material.SetSpecularReflection(0.4f);
  material.SetTransparency(0.5f);
  material.SetIOR(1.33f);
  material.SetBitmapTexture(L"wood.png");
  COx3WriteBuffer materialBytes;
  ASSERT_GT(material.Write(&materialBytes, 0), 0);
  COx3Material materialCopy;
  ASSERT_EQ(materialCopy.Read(materialBytes.Buffer(), materialBytes.BufferSize(), 0), 1);
  COx3WriteBuffer again;
  materialCopy.Write(&again, 0);
  // The lengths are passed because the bytes may hold zeros, at which a string built from the
  // pointer alone would end.
  EXPECT_EQ(std::string((const char*)again.Buffer(), again.BufferSize()),
            std::string((const char*)materialBytes.Buffer(), materialBytes.BufferSize()));

  COx3PlantDef plant(0);
  plant.SetKind(COx3PlantDef::shrub);
  // These numbers have exact binary forms, so the copy can be compared with plain equality.
  plant.SetDiameters(1.5, 2.5);
  plant.SetHeight(3);
  // One library is given by full path and one by bare name, to show below that both end up in the
  // same form.
  plant.SetBarkMaterial(L"C:\\Libs\\Bark.mlib", L"Oak\\Rough");
  plant.SetLeafMaterial(L"Leaves", L"Green");
  plant.AddMapFileName(L"bark.png");
  plant.AddMapFileName(L"leaf.png");
  // A negative seed checks that the sign survives the byte form.
  plant.SetSeed(-7);
  plant.SetBranching(0.25);
  plant.SetLeafDensity(0.75);
  COx3WriteBuffer plantBytes;
  ASSERT_GT(plant.Write(&plantBytes), 0);
  COx3PlantDef plantCopy(0);
  ASSERT_EQ(plantCopy.Read(plantBytes.Buffer(), plantBytes.BufferSize()), 1);
  EXPECT_EQ(plantCopy.GetKind(), COx3PlantDef::shrub);
  EXPECT_EQ(plantCopy.MinimumDiameter(), 1.5);
  EXPECT_EQ(plantCopy.MaximumDiameter(), 2.5);
  EXPECT_EQ(plantCopy.Height(), 3);
  EXPECT_EQ(plantCopy.Seed(), -7);
  EXPECT_EQ(plantCopy.Branching(), 0.25);
  EXPECT_EQ(plantCopy.LeafDensity(), 0.75);
  EXPECT_EQ(plantCopy.MapFileNames(), (std::vector<std::wstring>{L"bark.png", L"leaf.png"}));
  // Material entries are cut at their first backslash: the library is a
  // bare name.
  COx3MapListNode* materials = plantCopy.PlantMaterialList();
  ASSERT_NE(materials, nullptr);
  // The folder and extension of C:\Libs\Bark.mlib are gone. The mark "\:" parts library and
  // definition, and the definition's own path keeps its backslash.
  EXPECT_STREQ(materials->fileName, L"Bark\\:Oak\\Rough");
  ASSERT_NE(materials->next, nullptr);
  EXPECT_STREQ(materials->next->fileName, L"Leaves\\:Green");
  EXPECT_EQ(materials->next->next, nullptr);
  // The list belongs to the caller and goes back through the function paired with it. Its nodes
  // and strings must not be used after this.
  COx3PlantDef::ReleasePlantMaterialList(materials);
  COx3MapListNode* maps = plantCopy.PlantMapList();
  ASSERT_NE(maps, nullptr);
  EXPECT_STREQ(maps->fileName, L"bark.png");
  COx3PlantDef::ReleasePlantMapList(maps);

  COx3LuminaireDef fixture;
  fixture.SetModel(L"Pendant");
  fixture.SetMaterial(L"Brass");
  fixture.SetMaterialLibrary(L"Metals");
  fixture.SetLuminaireAimedOnInsertion(1);
  COx3WriteBuffer fixtureBytes;
  ASSERT_GT(fixture.Write(&fixtureBytes), 0);
  COx3LuminaireDef fixtureCopy;
  ASSERT_EQ(fixtureCopy.Read(fixtureBytes.Buffer(), fixtureBytes.BufferSize()), 1);
  wchar_t text[512];
  EXPECT_EQ(fixtureCopy.Model(text, 512), 1);
  EXPECT_STREQ(text, L"Pendant");
  // No image was set. The buffer still holds "Pendant" from the call above, so the empty text
  // shows that it is cleared even when the result is 0.
  EXPECT_EQ(fixtureCopy.Image(text, 512), 0);
  EXPECT_STREQ(text, L"");
  // A capacity of 4 leaves room for three characters and the terminator. Cutting the text is not a
  // failure: the result is still 1.
  EXPECT_EQ(fixtureCopy.MaterialLibrary(text, 4), 1);
  EXPECT_STREQ(text, L"Met");   // cut to the capacity
  EXPECT_EQ(fixtureCopy.LuminaireAimedOnInsertion(), 1);

  // Every cut-short form is refused and changes nothing.
  for (int size = 0; size < fixtureBytes.BufferSize(); ++size) {
    // Every length from 0 to one short of the whole is tried, each on a new object. Its marked
    // model shows whether Read had begun to change the object before it found the end missing.
    COx3LuminaireDef untouched;
    untouched.SetModel(L"Kept");
    EXPECT_EQ(untouched.Read(fixtureBytes.Buffer(), size), 0) << size;
    untouched.Model(text, 512);
    EXPECT_STREQ(text, L"Kept");
  }
  for (int size = 0; size < plantBytes.BufferSize(); ++size) {
    COx3PlantDef untouched(0);
    untouched.SetSeed(99);
    EXPECT_EQ(untouched.Read(plantBytes.Buffer(), size), 0) << size;
    EXPECT_EQ(untouched.Seed(), 99);
  }
}

// -------------------------------------------------------------- bad files

// The first offset of a four-byte tag in the file.
std::size_t Find(const std::string& bytes, const char* tag) { return bytes.find(std::string(tag, 4)); }

// Overwrites four bytes in place, so at + 4 must lie within the string. The value 2 becomes 00 00
// 00 02 big-endian, as in the SQLite file header, or 02 00 00 00 little-endian, as in the
// definition records.
void PutU32(std::string& bytes, std::size_t at, uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = char(bigEndian ? (value >> (24 - 8 * i)) & 0xFF : (value >> (8 * i)) & 0xFF);
}

// What a writer killed half-way through a change leaves: the change's
// journal beside the file and some of its pages already in the file. (The
// pair is copied while the change is open, so no process holds its locks,
// as after the writer died.)
void LeaveKilledWritersJournal(const std::string& file) {
  // The change is made in a copy, so the file itself is free of locks and can be overwritten while
  // the transaction is open.
  const std::string writer = file + ".writer";
  fs::copy_file(file, writer);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(writer.c_str(), &db), SQLITE_OK);
  // The cache of two pages makes SQLite write changed pages to the file before the commit: 64 rows
  // of 4000 bytes do not fit in it. Before such a write it brings the journal to disk, which is
  // what a later rollback needs. The transaction stays open when the call returns.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA cache_size = 2; BEGIN IMMEDIATE; "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 64) "
                         "INSERT INTO definitions (folder, name, folded, data) "
                         "SELECT 1, 'Half ' || i, 'half ' || i, zeroblob(4000) FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The file as it was before the change; the copy below overwrites it.
  const std::string before = ReadBytes(file);
  // Both copies must be made before the ROLLBACK, which would restore the pages and discard the
  // journal. The journal has to carry the database's name followed by "-journal" for SQLite to
  // find it.
  fs::copy_file(writer, file, fs::copy_options::overwrite_existing);
  fs::copy_file(writer + "-journal", file + "-journal", fs::copy_options::overwrite_existing);
  // Ends the change in the copy and removes the copy, so that only the file and its journal stay
  // in the folder.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  fs::remove(writer);
  EXPECT_NE(ReadBytes(file), before);   // the change had reached the file
  EXPECT_GT(fs::file_size(file + "-journal"), 0u);
}

// Breaks the B-tree page that holds the definition's bytes: the header, the
// library row and the root folder, all that an open reads, stay sound.
void DamagePageOfDefinition(const std::string& file) {
  // Works on the raw file, so no library or database may have it open.
  std::string bytes = ReadBytes(file);
  // SQLite keeps the page size in bytes 16 and 17 of its header, high byte first: 10 00 is 4096.
  const std::size_t pageSize = (std::size_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]);
  const std::size_t at = Find(bytes, "OMAT");
  ASSERT_NE(at, std::string::npos);
  // The first page holds the database header. Damaging it would keep the library from opening,
  // which is not the case wanted here.
  ASSERT_GE(at / pageSize, 1u);
  // The integer division comes first and rounds down to the start of the page: with pages of 4096
  // bytes, offset 9000 gives 2 * 4096 = 8192. The first byte of a B-tree page is its type, and
  // SQLite uses 2, 5, 10 and 13.
  bytes[at / pageSize * pageSize] = 0x01;   // no page type
  WriteBytes(file, bytes);
}

TEST_F(LibraryTest, BadFilesAreRefusedWithTheirReasonAndNeverWritten) {
  // Each row spoils a good library in one way and names the report it must give. The reason is the
  // end of the message, after the file's path.
  struct Case {
    const char* what;
    std::function<void(LibraryTest&, const std::string& file)> make;  // from a good Stone.mlib
    const wchar_t* reason;
    bool opens;   // the library opens; only its definition is bad
    bool refusesChanges = false;   // (also when it opens)
    const wchar_t* changeReason = nullptr;   // when changes give another reason
  };
  const Case cases[] = {
      {"no database", [](LibraryTest&, const std::string& file) { WriteBytes(file, "Granite, Paint\\Red\n"); },
       L"is not a library.", false},
      {"empty file", [](LibraryTest&, const std::string& file) { WriteBytes(file, ""); }, L"is not a library.",
       false},
      {"truncated",
       [](LibraryTest&, const std::string& file) {
         // Half of the file keeps the database header, so it is reported as a damaged library and
         // not as some other kind of file.
         const std::string bytes = ReadBytes(file);
         WriteBytes(file, bytes.substr(0, bytes.size() / 2));
       },
       L"is damaged.", false},
      {"truncated in its header",
       [](LibraryTest&, const std::string& file) { WriteBytes(file, ReadBytes(file).substr(0, 50)); },
       L"is damaged.", false},
      {"another application's",
       [](LibraryTest&, const std::string& file) {
         std::string bytes = ReadBytes(file);
         // Offset 68 of the SQLite header holds the application id, by which a library is told
         // from other databases.
         PutU32(bytes, 68, 0x12345678, true);
         WriteBytes(file, bytes);
       },
       L"is not a library (a database of another application).", false},
      {"another content type",
       [](LibraryTest& t, const std::string& file) {
         // A sound plant library is made under its own extension and renamed over the material
         // library: the type comes from the content, not from the file name.
         COx3PlantLibrary plants;
         plants.SetName(t.Win("libs/Trees.plib").c_str());
         ASSERT_EQ(plants.Create(0), 1);
         fs::rename(t.Linux("libs/Trees.plib"), file);
       },
       L"is a plant library where a material library was expected.", false},
      {"newer format",
       [](LibraryTest&, const std::string& file) {
         std::string bytes = ReadBytes(file);
         // Offset 60 of the SQLite header holds the user version, used here as the library format;
         // the 2 comes back in the message.
         PutU32(bytes, 60, 2, true);
         WriteBytes(file, bytes);
       },
       L"was made by a newer engine (library format 2).", false},
      {"truncated definition bytes",
       [](LibraryTest&, const std::string& file) {
         std::string bytes = ReadBytes(file);
         const std::size_t at = Find(bytes, "OMAT");
         ASSERT_NE(at, std::string::npos);
         PutU32(bytes, at + 6, 100000, false);   // the record claims more than it has
         WriteBytes(file, bytes);
       },
       L"holds a damaged definition \"Granite\".", true},
      {"hostile definition bytes",
       [](LibraryTest&, const std::string& file) {
         std::string bytes = ReadBytes(file);
         const std::size_t at = Find(bytes, "OMAT");
         ASSERT_NE(at, std::string::npos);
         // So near the top of the 32-bit range that adding 16 or more to it in 32 bits wraps to a
         // small number. A length check must not be misled by that.
         PutU32(bytes, at + 10, 0xFFFFFFF0u, false);   // the name's length
         WriteBytes(file, bytes);
       },
       L"holds a damaged definition \"Granite\".", true},
      {"a damaged page", [](LibraryTest&, const std::string& file) { DamagePageOfDefinition(file); },
       L"is damaged.", true, true},
      {"a journal left by a killed writer, in a read-only folder",
       [](LibraryTest& t, const std::string& file) {
         // Reading needs the rollback, which needs a folder that can be written, so a load reports
         // the half-written file. A change is refused for the read-only folder instead, hence the
         // second reason.
         LeaveKilledWritersJournal(file);
         win32::SetFolderReadOnlyForTests(t.Win("libs").c_str(), true);
       },
       L"was left half-written and must be opened once where it can be written.", false, true,
       L"lies in a read-only folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mark set by a case stays until it is lifted, and the good library for the next case
    // could not be created under it.
    win32::SetFolderReadOnlyForTests(Win("libs").c_str(), false);
    fs::remove_all(Linux("libs"));
    fs::create_directories(Linux("libs"));
    const std::string file = Linux("libs/Stone.mlib");
    {
      // The inner block ends the library object before the file is tampered with. Granite is the
      // only definition, so the first OMAT tag in the file is the start of its bytes.
      COx3MaterialLibrary library;
      const std::wstring path = Make(library, "libs/Stone.mlib");
      ASSERT_EQ(Colored(0.5f, 0.5f, 0.5f).Save(L"Granite", path.c_str(), nullptr), 1);
    }
    c.make(*this, file);
    // Taken after the damage: the calls below must neither repair the file nor make it worse.
    const std::string bytes = ReadBytes(file);
    const auto files = std::distance(fs::directory_iterator(Linux("libs")), fs::directory_iterator());
    const std::wstring path = Win("libs/Stone.mlib");
    toolkit.lines.clear();

    COx3MaterialLibrary library;
    EXPECT_EQ(library.SetName(path.c_str()), c.opens ? 1 : -1);
    // The red value of 0.75 is not in the file, so finding it after the failed load shows that the
    // material was left alone.
    COx3Material material = Colored(0.75f, 0, 0);
    EXPECT_EQ(material.Load(L"Granite", path.c_str()), 0);
    EXPECT_FLOAT_EQ(Red(material), 0.75f);
    const std::wstring line = L"Library file \"" + path + L"\" " + c.reason;
    // A fatal check, because back() must not be called on an empty vector.
    ASSERT_FALSE(toolkit.lines.empty());
    EXPECT_EQ(toolkit.lines.back(), line);
    if (!c.opens || c.refusesChanges) {
      toolkit.lines.clear();
      // Every way of changing the library is tried, also Create (1), which must not wipe a file
      // that it cannot recognise or read as a library.
      EXPECT_EQ(material.Save(L"Granite", path.c_str(), nullptr), 0);
      EXPECT_LT(library.Delete(L"Granite"), 0);
      EXPECT_LT(library.CreateFolder(L"New\\"), 0);
      EXPECT_LT(library.Create(1), 0);
      EXPECT_LE(library.Create(0), 0);
      const std::wstring refusal =
          c.changeReason != nullptr ? L"Library file \"" + path + L"\" " + c.changeReason : line;
      // Five calls give four reports. Create (0) on an existing file is refused without one, as it
      // is in the Contract test.
      EXPECT_EQ(toolkit.lines.size(), 4u);
      for (const std::wstring& reported : toolkit.lines) EXPECT_EQ(reported, refusal);
    }
    EXPECT_EQ(ReadBytes(file), bytes);
    // An equal count shows that no journal or temporary file was left behind, and that a journal
    // that was there is still there.
    EXPECT_EQ(std::distance(fs::directory_iterator(Linux("libs")), fs::directory_iterator()), files);
  }
}

// A library whose writer was killed half-way is whole again after the next
// call that reads it, whichever call that is: the change is rolled back.
TEST_F(LibraryTest, AJournalLeftByAKilledWriterIsRolledBackByTheNextCall) {
  // The call under test must be the first to touch the library after the journal is left, so each
  // row creates its own objects and returns whether the call succeeded.
  struct Case {
    const char* what;
    std::function<bool(const std::wstring& stone)> call;
  };
  const Case cases[] = {
      {"SetName", [](const std::wstring& stone) { return COx3MaterialLibrary().SetName(stone.c_str()) == 1; }},
      {"a load", [](const std::wstring& stone) { return COx3Material().Load(L"Granite", stone.c_str()) == 1; }},
      {"Locate",
       [](const std::wstring& stone) {
         COx3MaterialLibrary library;
         library.SetName(stone.c_str());
         return library.Locate(L"Paint\\Red") == 1;
       }},
      {"a save", [](const std::wstring& stone) { return Colored(0, 1, 0).Save(L"Green", stone.c_str(), nullptr) == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Linux("libs"));
    fs::create_directories(Linux("libs"));
    const std::wstring stone = Stone();
    LeaveKilledWritersJournal(Linux("libs/Stone.mlib"));
    toolkit.lines.clear();
    EXPECT_TRUE(c.call(stone));
    // A finished rollback removes the journal. Recovery is silent: the next check allows no
    // message.
    EXPECT_FALSE(fs::exists(Linux("libs/Stone.mlib-journal")));
    EXPECT_EQ(toolkit.Text(), L"");
    COx3MaterialLibrary library;
    ASSERT_EQ(library.SetName(stone.c_str()), 1);
    std::vector<std::wstring> root = List(library, L"", false);
    // Only the save case adds Green. Taking it out lets one expectation serve all cases, and a row
    // of the undone change left in the root would still show.
    root.erase(std::remove(root.begin(), root.end(), L"Green"), root.end());
    EXPECT_EQ(root, std::vector<std::wstring>{L"Granite"});
    COx3Material granite;
    ASSERT_EQ(granite.Load(L"Granite", stone.c_str()), 1);
    EXPECT_FLOAT_EQ(Red(granite), 0.5f);
  }
}

TEST_F(LibraryTest, FaultHooksLeaveTheContentsAsTheyWere) {
  const std::wstring stone = Stone();
  const std::string file = Linux("libs/Stone.mlib");
  COx3MaterialLibrary library;
  library.SetName(stone.c_str());

  // Counts from this call: the first save below succeeds, the second fails and the third succeeds
  // again.
  COx3Library::FailNthSave(2);
  EXPECT_EQ(Colored(0.1f, 0, 0).Save(L"Granite", stone.c_str(), nullptr), 1);
  COx3Material blocked = Colored(0.9f, 0, 0);
  EXPECT_EQ(blocked.Save(L"Granite", stone.c_str(), nullptr), 0);
  EXPECT_EQ(blocked.Save(L"Paint\\New", stone.c_str(), nullptr), 1);   // the hook fired once
  wchar_t name[512];
  blocked.Name(name, 512);
  EXPECT_STREQ(name, L"Paint\\New");
  COx3Material granite;
  ASSERT_EQ(granite.Load(L"Granite", stone.c_str()), 1);
  // The value of the last save that succeeded, 0.1, and not the 0.9 of the failed one.
  EXPECT_FLOAT_EQ(Red(granite), 0.1f);

  COx3Library::FailNthLoad(1);
  COx3Material kept = Colored(0.3f, 0, 0);
  EXPECT_EQ(kept.Load(L"Granite", stone.c_str()), 0);
  EXPECT_FLOAT_EQ(Red(kept), 0.3f);

  // Taken after the saves above, so it is the state that each failed change below must leave.
  const std::string before = ReadBytes(file);
  for (const std::function<int()>& change : std::vector<std::function<int()>>{
           [&] { return library.Delete(L"Paint\\"); }, [&] { return library.Delete(L"Granite"); },
           [&] { return library.CreateFolder(L"Metals\\"); }, [&] { return library.CreateNewFolder(L"Metals\\"); },
           [&] { return library.RenameFolder(L"Paint\\", L"Metals"); }, [&] { return library.Create(1); }}) {
    // The hook fires once, so it is set again for each change. Each would succeed without it, so a
    // negative result comes from the fault.
    COx3Library::FailNthWrite(1);
    EXPECT_LT(change(), 0);
    EXPECT_EQ(ReadBytes(file), before);
  }
  // Paint still has its three definitions, among them New, which was saved after the failed save.
  EXPECT_EQ(List(library, L"Paint\\", false), (std::vector<std::wstring>{L"Blue", L"New", L"Red"}));

  // A new file appears whole or not at all.
  COx3Library::FailNthWrite(1);
  COx3MaterialLibrary fresh;
  fresh.SetName(Win("libs/Fresh.mlib").c_str());
  EXPECT_LT(fresh.Create(0), 0);
  // The one file is Stone.mlib; the failed Create left neither a partial library nor a file beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Linux("libs")), fs::directory_iterator()), 1);
  // The fault is used up, and the same call on the same object now succeeds: a failed Create does
  // not spoil the object.
  EXPECT_EQ(fresh.Create(0), 1);
  EXPECT_EQ(fresh.SetName(Win("libs/Fresh.mlib").c_str()), 1);
}

TEST_F(LibraryTest, ReadOnlyLibrariesAndFoldersRefuseChanges) {
  const std::wstring stone = Stone();
  const std::string file = Linux("libs/Stone.mlib");
  // The attribute is set through the Windows layer, which the library also consults; reading must
  // go on working under it.
  ASSERT_TRUE(SetFileAttributesW(stone.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string before = ReadBytes(file);
  COx3MaterialLibrary library;
  EXPECT_EQ(library.SetName(stone.c_str()), 1);
  EXPECT_EQ(Colored(1, 1, 1).Save(L"Granite", stone.c_str(), nullptr), 0);
  EXPECT_LT(library.Delete(L"Granite"), 0);
  EXPECT_LT(library.CreateFolder(L"Metals\\"), 0);
  EXPECT_LT(library.Create(1), 0);
  EXPECT_EQ(ReadBytes(file), before);
  COx3Material loaded;
  EXPECT_EQ(loaded.Load(L"Paint\\Red", stone.c_str()), 1);
  // This is the report of the last refused change. The load after it succeeded and added nothing.
  EXPECT_EQ(toolkit.lines.back(), L"Library file \"" + stone + L"\" is read only.");
  // Makes the file writable again, so that the refusals below can come only from the folder.
  ASSERT_TRUE(SetFileAttributesW(stone.c_str(), FILE_ATTRIBUTE_NORMAL));

  win32::SetFolderReadOnlyForTests(Win("libs").c_str(), true);
  EXPECT_EQ(Colored(1, 1, 1).Save(L"Granite", stone.c_str(), nullptr), 0);
  EXPECT_EQ(toolkit.lines.back(), L"Library file \"" + stone + L"\" lies in a read-only folder.");
  COx3MaterialLibrary fresh;
  fresh.SetName(Win("libs/Fresh.mlib").c_str());
  EXPECT_LT(fresh.Create(0), 0);
  // The refused Create left no file, so Stone.mlib is still alone in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(Linux("libs")), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadBytes(file), before);
}

// ---------------------------------------------------------------- editors

TEST_F(LibraryTest, MaterialEditorAppliesValidFieldsOnOkOnly) {
  const std::wstring stone = Stone();
  COx3Material material;
  ASSERT_EQ(material.Load(L"Paint\\Red", stone.c_str()), 1);

  // The script is queued before Edit, which opens the dialog and returns when the script has
  // closed it. Cancel drops the typed values although both are valid.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material")
                  .SetText(OX3_MATERIAL_EDIT_COLOR, L"0 1 0")
                  .SetText(OX3_MATERIAL_EDIT_TRANSPARENCY, L"0.5")
                  .Click(IDCANCEL));
  EXPECT_EQ(material.Edit(nullptr, 0), 0);
  EXPECT_FLOAT_EQ(Red(material), 1.0f);
  EXPECT_FLOAT_EQ(material.Transparency(), 0.0f);

  // Each field is judged on its own: an invalid one keeps its old value while the valid ones are
  // applied, and the edit still succeeds.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material")
                  .SetText(OX3_MATERIAL_EDIT_COLOR, L"0.2 0.3 0.4")
                  .SetText(OX3_MATERIAL_EDIT_TRANSPARENCY, L"1.5")      // out of range: kept
                  .SetText(OX3_MATERIAL_EDIT_IOR, L"glass")            // not a number: kept
                  .SetText(OX3_MATERIAL_EDIT_REFLECTION, L"0.25")
                  .SetText(OX3_MATERIAL_EDIT_NAME, L"Paint\\")         // not an item path: kept
                  .Click(IDOK));
  EXPECT_EQ(material.Edit(nullptr, 0), 1);
  EXPECT_FLOAT_EQ(Red(material), 0.2f);
  EXPECT_FLOAT_EQ(material.Transparency(), 0.0f);
  // The index of refraction the material had before, since "glass" was not taken.
  EXPECT_FLOAT_EQ(material.IOR(), 1.5f);
  EXPECT_FLOAT_EQ(material.SpecularReflection(), 0.25f);
  wchar_t name[512];
  material.Name(name, 512);
  EXPECT_STREQ(name, L"Paint\\Red");
  // Mode 0 saves nothing.
  COx3Material stored;
  // Read back from the file: the edited object has red 0.2, while the library still has 1.
  ASSERT_EQ(stored.Load(L"Paint\\Red", stone.c_str()), 1);
  EXPECT_FLOAT_EQ(Red(stored), 1.0f);
}

TEST_F(LibraryTest, EditorsInMode1SaveUnderTheEditedName) {
  const std::wstring stone = Stone();
  COx3Material material;
  ASSERT_EQ(material.Load(L"Paint\\Red", stone.c_str()), 1);
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material")
                  .SetText(OX3_MATERIAL_EDIT_COLOR, L"0.5 0 0")
                  .SetText(OX3_MATERIAL_EDIT_NAME, L"Paint\\Dark Red")
                  .Click(IDOK));
  // In mode 1 the edit saves into the library the material was loaded from, under the name typed
  // in the dialog.
  EXPECT_EQ(material.Edit(nullptr, 1), 1);
  COx3Material saved;
  ASSERT_EQ(saved.Load(L"Paint\\Dark Red", stone.c_str()), 1);
  EXPECT_FLOAT_EQ(Red(saved), 0.5f);
  // The edited name makes a second definition. The one the material came from stays as it was, so
  // this is not a rename.
  ASSERT_EQ(saved.Load(L"Paint\\Red", stone.c_str()), 1);
  EXPECT_FLOAT_EQ(Red(saved), 1.0f);

  // A save into a folder that does not exist fails the edit.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Material")
                  .SetText(OX3_MATERIAL_EDIT_NAME, L"Nowhere\\Red")
                  .Click(IDOK));
  EXPECT_EQ(material.Edit(nullptr, 1), 0);

  COx3PlantLibrary plants;
  const std::wstring trees = Make(plants, "libs/Trees.plib");
  COx3PlantDef plant(0);
  // Gives the plant its name and library, which the edit below saves with.
  ASSERT_EQ(plant.Save(L"Oak", trees.c_str(), nullptr), 1);
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Plant")
                  .SetText(OX3_PLANT_EDIT_KIND, L"7")                    // not a kind: kept
                  .SetText(OX3_PLANT_EDIT_MIN_DIAMETER, L"3")
                  .SetText(OX3_PLANT_EDIT_MAX_DIAMETER, L"5")
                  .SetText(OX3_PLANT_EDIT_SEED, L"42")
                  .SetText(OX3_PLANT_EDIT_MAPS, L"a.png;b.png")
                  .SetText(OX3_PLANT_EDIT_NAME, L"Big Oak")
                  .Click(IDOK));
  EXPECT_EQ(plant.Edit(nullptr, 1), 1);
  COx3PlantDef loaded(0);
  // Loads by the path without its five-character extension ".plib", from the file rather than from
  // the edited object.
  ASSERT_EQ(loaded.Load(L"Big Oak", trees.substr(0, trees.size() - 5).c_str()), 1);
  // Not set by this test, so it is the constructor's kind; the 7 typed in the dialog did not
  // replace it.
  EXPECT_EQ(loaded.GetKind(), COx3PlantDef::tree);
  EXPECT_EQ(loaded.MinimumDiameter(), 3);
  EXPECT_EQ(loaded.MaximumDiameter(), 5);
  EXPECT_EQ(loaded.Seed(), 42);
  // The single text field holds several file names, split at the semicolon and kept in order.
  EXPECT_EQ(loaded.MapFileNames(), (std::vector<std::wstring>{L"a.png", L"b.png"}));

  // Cancel gives 0 in mode 1 as well, and the typed seed is dropped.
  QueueDialog(headless::DialogScript::ForCaption(L"Edit Plant").SetText(OX3_PLANT_EDIT_SEED, L"1").Click(IDCANCEL));
  EXPECT_EQ(loaded.Edit(nullptr, 1), 0);
  EXPECT_EQ(loaded.Seed(), 42);
}

}  // namespace
