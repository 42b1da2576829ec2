// The libraries laid out with the installation, the tool that makes them
// from their sources, and two processes that write one library at once.
#include <ox3objects.h>
#include <ombrix/Ox3BuiltInLibraries.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryDefinition.h"

namespace {

namespace fs = std::filesystem;

// What a command prints on its standard output and error.
std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  // Standard error is joined to standard output in the shell, so a tool's error messages land in
  // the returned string and a test can search them.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  // When the pipe cannot be opened, status is left untouched, so a caller that reads it has to set
  // a starting value first, as Make does with -1.
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int result = pclose(pipe);
  // A command ended by a signal has no exit code. It is reported as -1, which no real exit code
  // from 0 to 255 can equal.
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

// Wraps text for the shell, so that spaces and backslashes arrive unchanged. The text itself must
// hold no single quote, since that would end the quoting early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs one statement through the sqlite3 command line tool, opened read-only so that looking at a
// library cannot change it. Each row comes back on a line of its own, which is why the expected
// values end in a newline. The statement is single-quoted for the shell and so cannot hold SQL
// text literals.
std::string Sqlite(const std::string& file, const std::string& sql) {
  return Output("sqlite3 -readonly " + Quoted(file) + " " + Quoted(sql));
}

// A file that is missing or cannot be opened gives an empty string, not an error. Two missing
// files would therefore compare equal, so a test should first know that the file is there.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every definition of a folder and its subfolders, loaded through the
// access layer: how many loaded, how many failed.
void LoadAll(CLibraryCtrlHelper& helper, const std::wstring& library, const std::wstring& folder, int& loaded,
             int& failed) {
  CLibraryAccessor accessor(helper);
  // A failed ASSERT returns from this call only. The caller carries on with the counts gathered so
  // far.
  ASSERT_TRUE(accessor.Open(library.c_str()));
  ASSERT_TRUE(accessor.SetFolder(folder.c_str()));
  LX_ClassArray<LX_wString> names, subfolders;
  accessor.ListNames(false, names);
  accessor.ListNames(true, subfolders);
  // The definitions are opened by the library's path less its extension: "Paints.mlib" becomes
  // "Paints".
  const std::wstring reference = library.substr(0, library.find_last_of(L'.'));
  for (const LX_wString& name : names) {
    // The folder is either empty or ends in a backslash, so plain joining gives the item path:
    // "Dark\" and "Blue" make "Dark\Blue".
    CLibraryDefinition definition(helper, (folder + name.Array()).c_str(), reference.c_str());
    (definition.IsLoaded() ? loaded : failed)++;
  }
  // The backslash added here keeps that rule for the next level. Both counts go down by reference,
  // so the first caller ends up with totals for the whole tree.
  for (const LX_wString& sub : subfolders) LoadAll(helper, library, folder + sub.Array() + L"\\", loaded, failed);
}

TEST(InstalledLibraries, TheShippedMaterialLibraryIsSoundAndEveryDefinitionLoads) {
  const std::string file = std::string(VANTOR_INSTALL_ROOT) + "/Libraries/Vantor Materials.mlib";
  ASSERT_TRUE(fs::exists(file));
  // Taken before anything opens the library and compared at the end: checking and loading must
  // leave the file byte for byte as it was.
  const std::string before = ReadBytes(file);
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check"), "ok\n");
  // The row without a parent is left out, so the result holds just the named folders, in
  // alphabetical order.
  EXPECT_EQ(Sqlite(file, "SELECT name FROM folders WHERE parent IS NOT NULL ORDER BY name"),
            "Metals\nPaint\nPlastics\nStone\n");
  CLibraryCtrlHelper helper(0);
  int loaded = 0, failed = 0;
  LoadAll(helper, win32::ToWindowsPath(file), L"", loaded, failed);
  // A lower bound, so definitions can be added to the library without touching this test, while a
  // single failed load still breaks it.
  EXPECT_GE(loaded, 12);
  EXPECT_EQ(failed, 0);
  // Here the library is named with its extension, while LoadAll leaves it off; a definition has to
  // load either way.
  CLibraryDefinition red(helper, L"Paint\\Red", win32::ToWindowsPath(file).c_str());
  EXPECT_TRUE(red.IsLoaded());
  CLibraryDefinition blue(helper, L"Paint\\Blue", win32::ToWindowsPath(file).c_str());
  EXPECT_TRUE(blue.IsLoaded());
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(InstalledLibraries, TheEngineBuiltInLibrariesAreInstalled) {
  for (const wchar_t* name : kOx3BuiltInLibraries) {
    const std::string file = std::string(VANTOR_INSTALL_ROOT) + "/Support/" + win32::ToUtf8(kOx3BuiltInLibraryFolder) +
                             "/" + win32::ToUtf8(name);
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check"), "ok\n");
    // The extension picks the type given to the helper: 1 for .plib, 0 for the others.
    const bool plants = fs::path(file).extension() == ".plib";
    CLibraryCtrlHelper helper(plants ? 1 : 0);
    int loaded = 0, failed = 0;
    LoadAll(helper, win32::ToWindowsPath(file), L"", loaded, failed);
    // Without this check a library that lists no definitions would pass, since its failed count is
    // 0 as well.
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(failed, 0);
  }
}

class LibraryToolTest : public HeadlessTest {
 protected:
  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  // Returns the tool's exit code, or -1 if it could not be started or was ended by a signal. What
  // it printed replaces the old contents of output.
  int Make(const std::string& source, const std::string& target, std::string* output) {
    int status = -1;
    *output = Output(std::string(MAKE_LIBRARIES) + " " + Quoted(Linux(source)) + " " + Quoted(Linux(target)), &status);
    return status;
  }
  void Source(const std::string& relative, const std::string& json) {
    fs::create_directories(fs::path(Linux(relative)).parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(Linux(relative)) << json;
  }
};

TEST_F(LibraryToolTest, ABadSourceStopsTheToolNamingTheFileAndTheEntry) {
  Source("good/a.json", R"({"library": "Lamps", "type": "lighting",
      "definitions": [{"path": "Wall\\Sconce", "model": "sconce", "aimed": true}]})");
  std::string output;
  ASSERT_EQ(Make("good", "out", &output), 0) << output;
  // A good run comes first, so that the failing runs below have an earlier result they could
  // damage.
  const std::string made = ReadBytes(Linux("out/Lamps.llib"));
  ASSERT_FALSE(made.empty());

  struct Case {
    const char* json;
    const char* message;   // after "<file>: "
  };
  // Entries are counted from 1 in the messages. The fourth case shows that paths differing only in
  // case, "A" and "a", count as the same item.
  const Case cases[] = {
      {R"({"library": "Lamps", "type": "lighting", "definitions": [{"path": "Lamp", "modle": "x"}]})",
       "entry 1 (\"Lamp\"): unknown key \"modle\""},
      {R"({"library": "Lamps", "type": "material", "definitions": [{"path": "A"}, {"path": "B", "ior": 20}]})",
       "entry 2 (\"B\"): \"ior\" has a value out of range"},
      {R"({"library": "Lamps", "type": "material", "definitions": [{"path": "A\\"}]})",
       "entry 1 (\"A\\\"): cannot be saved (is its path a valid item path?)"},
      {R"({"library": "Lamps", "type": "material", "definitions": [{"path": "A"}, {"path": "a"}]})",
       "entry 2 (\"a\"): is there twice"},
      {R"({"library": "Lamps", "type": "stone", "definitions": []})", "\"type\" is not material, plant or lighting"},
      {R"({"library": "Lamps", "type": "material")", "is not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Starts each case from an empty source folder. The out folder is kept on purpose, with the
    // good library in it.
    fs::remove_all(Linux("bad"));
    // A valid source beside the broken one: its library must not appear in the target either, so
    // one bad file holds back the whole run.
    Source("bad/a.json", R"({"library": "Other", "type": "material", "definitions": []})");
    Source("bad/b.json", c.json);
    EXPECT_EQ(Make("bad", "out", &output), 1);
    EXPECT_NE(output.find(Linux("bad/b.json") + ": " + c.message), std::string::npos) << output;
    EXPECT_EQ(ReadBytes(Linux("out/Lamps.llib")), made);
    EXPECT_FALSE(fs::exists(Linux("out/Other.mlib")));
    // Lamps.llib has to be the only entry. This also catches a partly made Lamps.mlib or a
    // temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Linux("out")), fs::directory_iterator()), 1);
  }
}

// A library's bytes do not depend on the folder it is made in: every
// definition names its library by the library's name.
TEST_F(LibraryToolTest, TheMadeBytesDoNotDependOnTheFolder) {
  Source("sources/paints.json", R"({"library": "Paints", "type": "material", "folders": ["Dark"],
      "definitions": [{"path": "Red", "color": [0.8, 0.1, 0.1]}, {"path": "Dark\\Blue", "color": [0, 0, 0.4]}]})");
  Source("sources/trees.json", R"({"library": "Trees", "type": "plant",
      "definitions": [{"path": "Oak", "kind": "tree", "bark": {"library": "Paints", "material": "Red"}}]})");
  std::string output;
  ASSERT_EQ(Make("sources", "a", &output), 0) << output;
  // The second target differs in both name and depth, so a path stored in a library would show up
  // as a difference in bytes.
  ASSERT_EQ(Make("sources", "somewhere/much/deeper", &output), 0) << output;
  for (const char* name : {"Paints.mlib", "Trees.plib"}) {
    SCOPED_TRACE(name);
    const std::string made = Linux(std::string("a/") + name);
    EXPECT_EQ(ReadBytes(made), ReadBytes(Linux(std::string("somewhere/much/deeper/") + name)));
    // Every definition holds its library's name and nothing of the folder.
    const auto blob = [](const std::string& text) {   // without quotes, which the shell takes
      // Spells the text as character codes: "Paints" becomes CAST(char(80,97,105,110,116,115) AS
      // BLOB).
      std::string codes;
      for (unsigned char c : text) codes += (codes.empty() ? "" : ",") + std::to_string(c);
      return "CAST(char(" + codes + ") AS BLOB)";
    };
    // Counts the definitions that break either rule, those without the library's name and those
    // that hold the other word, so 0 means that both rules hold.
    EXPECT_EQ(Sqlite(made, "SELECT count(*) FROM definitions WHERE instr(data, " + blob(fs::path(name).stem().string()) +
                               ") = 0 OR instr(data, " + blob("building") + ") > 0"),
              "0\n");
  }
}

// Two processes save 200 definitions each into one library at once, half
// into folders both make: every call succeeds and the library holds all.
TEST_F(LibraryToolTest, TwoProcessesWriteOneLibraryAtOnce) {
  const std::string library = Linux("Shared.mlib");
  pid_t children[2];
  // Both children are started before either is waited for, so that their writing can overlap.
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    if (children[i] == 0) {
      const std::string tag = i == 0 ? "first" : "second";
      execl(SAVE_MANY, SAVE_MANY, library.c_str(), tag.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied from
      // the test process, and the code 127 makes the check on the exit status fail.
      _exit(127);
    }
    ASSERT_GT(children[i], 0);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(Sqlite(library, "PRAGMA integrity_check"), "ok\n");
  // Two times 200: a lower count would mean that one process lost or replaced a definition of the
  // other.
  EXPECT_EQ(Sqlite(library, "SELECT count(*) FROM definitions"), "400\n");
  // Folders that both processes make must be stored once, so they are not counted twice here.
  EXPECT_EQ(Sqlite(library, "SELECT count(*) FROM folders WHERE parent IS NOT NULL"), "10\n");
  // WAL mode would be kept in the file and show up here; the library has to stay with the rollback
  // journal, which is deleted on commit.
  EXPECT_EQ(Sqlite(library, "PRAGMA journal_mode"), "delete\n");
  EXPECT_FALSE(fs::exists(library + "-journal"));
}

}  // namespace
