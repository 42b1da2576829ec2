/*
 * Checks the mapping between Windows and Linux paths, the Win32 folder calls that depend on it,
 * and the shell's path string helpers. The fixture gives its tests a fresh folder, puts the home
 * folder inside it and makes it the current directory, so that relative input, Z: paths and the
 * other drives have results the tests can compute. The home folder and the current directory
 * belong to the whole process, so teardown resets both before it deletes the folder. The helper
 * tests at the end need none of this: they run rows of input and expected text through the shell
 * calls.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TemporaryFolderOverride.h"

namespace {

namespace fs = std::filesystem;

// Holds the folder that the tests build their expected paths from. Z: stands for the Linux root,
// while C:, D: and network shares lie under the home folder inside root_.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so root_ may take the string only after the
    // call has succeeded.
    std::string pattern = (fs::temp_directory_path() / "vantor-paths-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Only the setting is made here and no folder is created, so a test that finds a folder under
    // home knows that the call it tested created it.
    win32::SetHomeFolder(root_ + "/home");
    ASSERT_TRUE(SetCurrentDirectoryW(Windows(root_).c_str()));
  }
  void TearDown() override {
    // Leaves the test's folder before it is deleted, so the process does not stay in a directory
    // that no longer exists.
    SetCurrentDirectoryW(L"Z:\\");
    win32::SetHomeFolder("");
    fs::remove_all(root_);
  }
  // Builds the expected Windows form by plain text replacement, without win32::ToWindowsPath, so
  // that the tests do not check that function against itself. The input must be an absolute Linux
  // path: "/tmp/x" becomes "Z:\tmp\x".
  static std::wstring Windows(const std::string& linuxPath) {
    std::wstring path = L"Z:" + win32::FromUtf8(linuxPath);
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    return path;
  }
  // Creates a one-byte file below root_ together with its parent folders. The stream is a
  // temporary that closes at the end of the statement, so the file is complete on return.
  void Touch(const std::string& relative) {
    fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
    std::ofstream(root_ + "/" + relative) << "x";
  }
  std::string root_;
};

TEST_F(PathsTest, WindowsPathsMapOntoLinux) {
  Touch("Data/Sub Dir/File.TXT");
  // These three names differ only in case or start with another case, and their byte order is AB,
  // Ba, ab, as capitals sort before small letters. Asking for "ab" finds the exact name, while
  // "Ab" has no exact match and takes AB.
  Touch("dup/ab");
  Touch("dup/AB");
  Touch("dup/Ba");
  const std::string home = root_ + "/home";
  const std::wstring r = Windows(root_);
  // One ".." from the current directory leads here, so the expected path of "..\sibling" lies
  // outside the test's own folder.
  const std::string parent = fs::path(root_).parent_path().string();
  const struct {
    std::wstring windows;
    std::string linuxPath;
  } cases[] = {
      {L"Z:\\usr\\lib", "/usr/lib"},
      {L"z:/usr//lib/", "/usr/lib"},
      {L"Z:\\", "/"},
      {L"Z:\\..\\..\\usr", "/usr"},
      {L"C:\\Program Files\\Vantor\\Bin", home + "/drive_c/Program Files/Vantor/Bin"},
      {L"c:\\a\\..\\b\\.\\c\\", home + "/drive_c/b/c"},
      {L"D:/x\\y", home + "/drive_d/x/y"},
      {L"\\\\server\\share\\f", home + "/unc/server/share/f"},
      // Relative paths and the current drive.
      {L"new\\file.txt", root_ + "/new/file.txt"},
      {L".\\new/file.txt", root_ + "/new/file.txt"},
      {L"..\\sibling", parent + "/sibling"},
      {L"\\usr\\lib", "/usr/lib"},
      {L"Z:tail", root_ + "/tail"},
      // Names that exist in another case, component by component.
      {r + L"\\DATA\\sub dir\\file.txt", root_ + "/Data/Sub Dir/File.TXT"},
      {r + L"\\data\\SUB DIR\\", root_ + "/Data/Sub Dir"},
      {r + L"\\data\\Missing\\File.TXT", root_ + "/Data/Missing/File.TXT"},
      {r + L"\\dup\\ab", root_ + "/dup/ab"},  // the exact name first
      {r + L"\\dup\\Ab", root_ + "/dup/AB"},  // else the first in byte order
      {r + L"\\dup\\BA", root_ + "/dup/Ba"},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::ToLinuxPath(c.windows), c.linuxPath) << win32::ToUtf8(c.windows);
  // An empty path stays empty and does not turn into the current directory.
  EXPECT_EQ(win32::ToLinuxPath(L""), "");
}

TEST_F(PathsTest, LinuxPathsMapBackToTheirDrive) {
  const std::string home = root_ + "/home";
  EXPECT_EQ(win32::ToWindowsPath("/usr/lib/"), L"Z:\\usr\\lib");
  EXPECT_EQ(win32::ToWindowsPath("/"), L"Z:\\");
  EXPECT_EQ(win32::ToWindowsPath(home + "/drive_c/Users/x"), L"C:\\Users\\x");
  EXPECT_EQ(win32::ToWindowsPath(home + "/drive_c"), L"C:\\");
  // Only "drive_" followed by a single letter counts as a drive, so drive_cc is an ordinary folder
  // reached through Z:.
  EXPECT_EQ(win32::ToWindowsPath(home + "/drive_cc/x"), Windows(home) + L"\\drive_cc\\x");
  // Z: already means the Linux root, so a folder named drive_z must not be mapped to it: the
  // result would lead back to /x.
  EXPECT_EQ(win32::ToWindowsPath(home + "/drive_z/x"), Windows(home) + L"\\drive_z\\x");
  // The dots are resolved in the text alone, as none of these folders has to exist.
  EXPECT_EQ(win32::ToWindowsPath("/a/./b/../c"), L"Z:\\a\\c");

  // Each path is already in its normal form, with a capital drive letter and single backslashes,
  // so the round trip must return it unchanged. The second one carries characters that take two
  // and three bytes in UTF-8.
  for (const wchar_t* path : {L"C:\\Program Files\\Vantor", L"D:\\x\\\u00e9\u65e5.txt", L"Z:\\tmp\\a b", L"Z:\\"})
    EXPECT_EQ(win32::ToWindowsPath(win32::ToLinuxPath(path)), path);
}

TEST_F(PathsTest, FullPathsCurrentDirectoryAndTemporaryFolder) {
  wchar_t buffer[MAX_PATH];
  wchar_t* filePart = nullptr;
  const std::wstring expected = Windows(root_) + L"\\sub\\name.ext";
  // On success the count leaves out the terminator. The folder "sub" does not exist, which shows
  // that the call works on the text and not on the disk.
  EXPECT_EQ(GetFullPathNameW(L"sub/x/..\\name.ext", MAX_PATH, buffer, &filePart), expected.size());
  EXPECT_EQ(buffer, expected);
  EXPECT_STREQ(filePart, L"name.ext");
  // The full path adds "\sub\", five characters, to the current directory, and the needed size
  // also counts the terminator: 5 + 1 = 6.
  EXPECT_EQ(GetFullPathNameW(L"sub\\", 4, buffer, &filePart), Windows(root_).size() + 6);  // too small: size needed
  EXPECT_EQ(GetFullPathNameW(L"", MAX_PATH, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));

  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), Windows(root_).size());
  EXPECT_EQ(buffer, Windows(root_));
  fs::create_directories(root_ + "/Inner");
  // The folder on disk is "Inner", so this succeeds only through the search that ignores case. The
  // trailing backslash is dropped from the stored directory.
  EXPECT_TRUE(SetCurrentDirectoryW(L"inner\\"));
  GetCurrentDirectoryW(MAX_PATH, buffer);
  EXPECT_EQ(buffer, Windows(root_) + L"\\inner");  // kept as written, as on Windows
  EXPECT_FALSE(SetCurrentDirectoryW(L"missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // A named object, so the override lasts until the end of the test and covers the call below.
  const TemporaryFolderOverride temporary(root_);
  ASSERT_GT(GetTempPathW(MAX_PATH, buffer), 0u);
  // GetTempPathW ends its result with a backslash, which the folder given above does not have.
  EXPECT_EQ(buffer, Windows(root_) + L"\\");
}

TEST_F(PathsTest, SystemAndShellFoldersLiveUnderTheHome) {
  wchar_t path[MAX_PATH];
  // Asserted and not just expected, because the lines below read the buffer that the call fills.
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::wstring(path), L"C:\\users\\user\\AppData\\Roaming");
  EXPECT_TRUE(fs::is_directory(root_ + "/home/drive_c/users/user/AppData/Roaming"));
  // These are asked for without the create flag, and the folders must exist all the same.
  for (int csidl : {CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL, CSIDL_COMMON_APPDATA, CSIDL_PROGRAM_FILES,
                    CSIDL_DESKTOPDIRECTORY}) {
    ASSERT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path), S_OK) << csidl;
    EXPECT_EQ(std::wstring(path, 3), L"C:\\");
    EXPECT_TRUE(PathIsDirectoryW(path)) << win32::ToUtf8(path);
  }
  // A number that names no known folder is refused as an invalid argument.
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
  ASSERT_GT(GetWindowsDirectoryW(path, MAX_PATH), 0u);
  EXPECT_STREQ(path, L"C:\\windows");
  EXPECT_TRUE(fs::is_directory(root_ + "/home/drive_c/windows"));
  // A buffer of 3 cannot hold the path, so the call returns the size it needs.
  EXPECT_EQ(GetSystemDirectoryW(path, 3), 20u);  // "C:\windows\system32" and its terminator
}

// One of the shell's path helpers applied to a copy of the input.
struct Edit {
  // Printed with the input when a row fails, since several rows share one label.
  const wchar_t* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything. A second
  // argument, such as the new extension, is therefore written inside the lambda.
  std::wstring (*apply)(std::wstring);
  const wchar_t* input;
  const wchar_t* expected;
};

// The helpers edit their argument in place, so a literal cannot be passed to them directly. The
// text is copied into an array of MAX_PATH, the size these calls assume, and whatever stands
// before the terminator afterwards is the result.
std::wstring InBuffer(std::wstring text, void (*edit)(wchar_t*)) {
  wchar_t buffer[MAX_PATH];
  wcscpy_s(buffer, text.c_str());
  edit(buffer);
  return buffer;
}

TEST(ShellPathHelpers, EditPathsAsTheShellDoes) {
  // The rows that go in pairs show where an edit must stop: a drive root keeps its backslash, a
  // second backslash is not added, and a dot in a folder name does not start an extension.
  const Edit edits[] = {
      {L"remove file name", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveFileSpecW(b); }); },
       L"C:\\a\\b.txt", L"C:\\a"},
      {L"remove file name", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveFileSpecW(b); }); },
       L"C:\\a", L"C:\\"},
      {L"remove file name", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveFileSpecW(b); }); },
       L"C:\\", L"C:\\"},
      {L"remove file name", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveFileSpecW(b); }); },
       L"name", L""},
      {L"append", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathAppendW(b, L"\\lib\\x.dll"); }); },
       L"C:\\Bin", L"C:\\Bin\\lib\\x.dll"},
      {L"append", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathAppendW(b, L"..\\y"); }); },
       L"C:\\Bin\\", L"C:\\y"},
      {L"add backslash", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathAddBackslashW(b); }); },
       L"C:\\a", L"C:\\a\\"},
      {L"add backslash", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathAddBackslashW(b); }); },
       L"C:\\a\\", L"C:\\a\\"},
      {L"remove backslash", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveBackslashW(b); }); },
       L"C:\\a\\", L"C:\\a"},
      {L"remove backslash", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveBackslashW(b); }); },
       L"C:\\", L"C:\\"},
      {L"remove extension", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveExtensionW(b); }); },
       L"C:\\a.b\\c.tar.gz", L"C:\\a.b\\c.tar"},
      {L"remove extension", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRemoveExtensionW(b); }); },
       L"C:\\a.b\\c", L"C:\\a.b\\c"},
      {L"rename extension", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathRenameExtensionW(b, L".vtmat"); }); },
       L"C:\\m\\wood.mlib", L"C:\\m\\wood.vtmat"},
      {L"strip path", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathStripPathW(b); }); },
       L"C:\\m\\wood.mlib", L"wood.mlib"},
      {L"quote spaces", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathQuoteSpacesW(b); }); },
       L"C:\\Program Files\\x", L"\"C:\\Program Files\\x\""},
      {L"quote spaces", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathQuoteSpacesW(b); }); },
       L"C:\\x", L"C:\\x"},
      {L"unquote", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathUnquoteSpacesW(b); }); },
       L"\"C:\\a b\"", L"C:\\a b"},
      {L"file name", [](std::wstring s) { return std::wstring(PathFindFileNameW(s.c_str())); }, L"C:\\a\\b.c", L"b.c"},
      {L"file name", [](std::wstring s) { return std::wstring(PathFindFileNameW(s.c_str())); }, L"C:\\a\\dir\\", L"dir\\"},
      {L"extension", [](std::wstring s) { return std::wstring(PathFindExtensionW(s.c_str())); }, L"C:\\a.b\\c.HDRI", L".HDRI"},
      {L"extension", [](std::wstring s) { return std::wstring(PathFindExtensionW(s.c_str())); }, L"C:\\a.b\\c", L""},
      {L"canonicalize", [](std::wstring s) {
         // PathCanonicalizeW writes to a separate buffer and leaves its input alone, so InBuffer
         // does not fit here.
         wchar_t b[MAX_PATH];
         PathCanonicalizeW(b, s.c_str());
         return std::wstring(b);
       }, L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c"},
      {L"canonicalize", [](std::wstring s) {
         wchar_t b[MAX_PATH];
         // A ".." above the drive root has nothing to remove, so the root remains.
         PathCanonicalizeW(b, s.c_str());
         return std::wstring(b);
       }, L"C:\\..", L"C:\\"},
      {L"combine", [](std::wstring s) {
         wchar_t b[MAX_PATH];
         // The call returns its output buffer, and the string copies it before the buffer goes out
         // of scope.
         return std::wstring(PathCombineW(b, s.c_str(), L"sub\\..\\f.txt"));
       }, L"C:\\dir", L"C:\\dir\\f.txt"},
      {L"combine", [](std::wstring s) {
         wchar_t b[MAX_PATH];
         // A second path with its own drive replaces the first one completely.
         return std::wstring(PathCombineW(b, s.c_str(), L"D:\\abs"));
       }, L"C:\\dir", L"D:\\abs"},
      {L"combine", [](std::wstring s) {
         wchar_t b[MAX_PATH];
         // A second path that starts with a backslash keeps only the root of the first: "C:\dir\x"
         // gives "C:\", then "rooted" follows.
         return std::wstring(PathCombineW(b, s.c_str(), L"\\rooted"));
       }, L"C:\\dir\\x", L"C:\\rooted"},
      {L"strip to root", [](std::wstring s) { return InBuffer(s, [](wchar_t* b) { PathStripToRootW(b); }); },
       L"C:\\a\\b", L"C:\\"},
  };
  for (const Edit& e : edits) EXPECT_EQ(e.apply(e.input), e.expected) << win32::ToUtf8(e.what) << ": " << win32::ToUtf8(e.input);
}

TEST(ShellPathHelpers, QuestionsAboutPaths) {
  EXPECT_TRUE(PathIsRelativeW(L"a\\b"));
  EXPECT_FALSE(PathIsRelativeW(L"C:\\a"));
  // A leading backslash is enough to make a path not relative, even without a drive.
  EXPECT_FALSE(PathIsRelativeW(L"\\a"));
  EXPECT_TRUE(PathIsRootW(L"C:\\"));
  EXPECT_TRUE(PathIsRootW(L"\\\\server\\share"));
  EXPECT_FALSE(PathIsRootW(L"C:\\a"));
  EXPECT_TRUE(PathIsUNCW(L"\\\\server\\share"));
  EXPECT_TRUE(PathMatchSpecW(L"C:\\x\\Wood.MLIB", L"*.mlib"));
  // Several patterns are separated by semicolons, and the space after one is not part of the next
  // pattern.
  EXPECT_TRUE(PathMatchSpecW(L"tree.plib", L"*.mlib; *.plib"));
  // "*.*" matches every name, even one without a dot.
  EXPECT_TRUE(PathMatchSpecW(L"noext", L"*.*"));
  EXPECT_TRUE(PathMatchSpecW(L"a1.ies", L"a?.IES"));
  EXPECT_FALSE(PathMatchSpecW(L"a12.ies", L"a?.ies"));
  EXPECT_FALSE(PathMatchSpecW(L"x.mlibx", L"*.mlib"));

  wchar_t buffer[MAX_PATH];
  // 257 letters and a terminator fit into the 260 of MAX_PATH, but with ".long" the name would
  // need 257 + 5 + 1 = 263. The refusal must leave the buffer as it was.
  std::wstring longName(MAX_PATH - 3, L'a');
  wcscpy_s(buffer, longName.c_str());
  EXPECT_FALSE(PathRenameExtensionW(buffer, L".long"));  // would not fit
  EXPECT_EQ(std::wstring(buffer), longName);
}

}  // namespace
