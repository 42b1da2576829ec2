/*
 * Exercises the Microsoft C runtime calls on streams, file names, path splitting, printf formats
 * and wide strings. The file tests each run in a fresh temporary folder made the current
 * directory, so the runtime calls use bare Windows names in any case while std::filesystem looks
 * at the same files by their exact names. Failures are read from errno right after the call that
 * sets it. The death test at the end expects the process itself to stop.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class CrtFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantor-crt-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_TRUE(SetCurrentDirectoryW(win32::ToWindowsPath(root_).c_str()));
  }
  void TearDown() override {
    // Leaves the folder before it is deleted, so that the current directory does not name a folder
    // that is gone.
    SetCurrentDirectoryW(L"Z:\\");
    fs::remove_all(root_);
  }
  std::string root_;
};

TEST_F(CrtFilesTest, StreamsOpenByWindowsPathAndSeek) {
  FILE* file = nullptr;
  ASSERT_EQ(_wfopen_s(&file, L"Image.EPX", L"w+b"), 0);
  ASSERT_NE(file, nullptr);
  // Three signature bytes, five zeros and "rows" make 12. The zeros are why lengths are given
  // explicitly here and in the comparison below.
  ASSERT_EQ(fwrite("II*\0\0\0\0\0rows", 1, 12, file), 12u);
  // The four bytes written here replace offsets 4 to 7, which leaves the position at 8 with "rows"
  // untouched.
  ASSERT_EQ(_fseeki64(file, 4, SEEK_SET), 0);  // patch the header afterwards, as the EPix writer does
  const unsigned char offset[4] = {8, 0, 0, 0};
  ASSERT_EQ(fwrite(offset, 1, 4, file), 4u);
  EXPECT_EQ(_ftelli64(file), 8);
  ASSERT_EQ(fclose(file), 0);

  file = _wfopen(L"image.epx", L"rb");  // another case, the same file
  ASSERT_NE(file, nullptr);
  char bytes[16] = {};
  // Asking for 16 bytes and getting 12 is what sets the end-of-file flag.
  ASSERT_EQ(fread(bytes, 1, sizeof bytes, file), 12u);
  EXPECT_EQ(std::string(bytes, 12), std::string("II*\0\x08\0\0\0rows", 12));
  EXPECT_TRUE(feof(file));
  fclose(file);

  file = _wfopen(L"image.epx", L"at, ccs=UTF-8");
  ASSERT_NE(file, nullptr);
  fputs("+", file);
  fclose(file);
  // 12 bytes plus the "+": the text mode with its ccs part added neither a byte order mark nor
  // anything else.
  EXPECT_EQ(fs::file_size(root_ + "/Image.EPX"), 13u);

  errno = 0;
  EXPECT_EQ(_wfopen(L"missing\\x.bin", L"rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_wfopen(L"x.bin", L"q"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  // The bar is not allowed in a Windows name, so the refusal is EINVAL and not ENOENT.
  EXPECT_EQ(_wfopen(L"x|y.bin", L"wb"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  // Without the owner's write permission an open for update must fail; the permission is given
  // back at the end.
  fs::permissions(root_ + "/Image.EPX", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(_wfopen(L"image.epx", L"r+b"), nullptr);
  EXPECT_EQ(errno, EACCES);
  fs::permissions(root_ + "/Image.EPX", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(CrtFilesTest, RenameRemoveAccessAndStat) {
  std::ofstream(root_ + "/Wood.mlib") << "12345";
  std::ofstream(root_ + "/Stone.mlib") << "1";
  EXPECT_EQ(_waccess(L"wood.MLIB", 0), 0);
  // Mode 0 asks only whether the file exists, 6 whether it can be both read and written.
  EXPECT_EQ(_waccess(L"wood.MLIB", 6), 0);
  EXPECT_EQ(_waccess(L"none.mlib", 0), -1);
  EXPECT_EQ(errno, ENOENT);

  struct _stat64 st;
  ASSERT_EQ(_wstat64(L"WOOD.mlib", &st), 0);
  EXPECT_EQ(st.st_size, 5);
  EXPECT_TRUE(st.st_mode & _S_IFREG);
  EXPECT_TRUE(st.st_mode & _S_IWRITE);
  EXPECT_GT(st.st_mtime, 0);
  ASSERT_EQ(_wstat64(L".", &st), 0);
  EXPECT_TRUE(st.st_mode & _S_IFDIR);
  EXPECT_EQ(_wstat64(L"none", &st), -1);

  // The errors the library rename dialog tells apart.
  EXPECT_EQ(_wrename(L"wood.mlib", L"stone.mlib"), -1);
  // The target exists as Stone.mlib, and this rename does not replace files, even when the name
  // differs in case.
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_wrename(L"wood.mlib", L"wo:od.mlib"), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(_wrename(L"none.mlib", L"x.mlib"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_wrename(L"wood.mlib", L"Oak.mlib"), 0);
  // The new name must be on disk in exactly the case given, since this check goes by exact name.
  EXPECT_TRUE(fs::exists(root_ + "/Oak.mlib"));

  EXPECT_EQ(_wmkdir(L"Sub"), 0);
  EXPECT_EQ(_wmkdir(L"sub"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(_wremove(L"sub"), -1);  // a folder is no file
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_wrmdir(L"SUB"), 0);
  EXPECT_EQ(_wremove(L"OAK.mlib"), 0);
  EXPECT_EQ(_wremove(L"OAK.mlib"), -1);
  EXPECT_EQ(errno, ENOENT);

  // With a null buffer the runtime allocates the result, and the caller has to free it.
  wchar_t* cwd = _wgetcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  EXPECT_EQ(std::wstring(cwd), win32::ToWindowsPath(root_));
  free(cwd);
  wchar_t full[_MAX_PATH];
  // The path is resolved as text: no folder "a" exists here.
  ASSERT_NE(_wfullpath(full, L"a\\..\\b.txt", _MAX_PATH), nullptr);
  EXPECT_EQ(std::wstring(full), win32::ToWindowsPath(root_) + L"\\b.txt");
  EXPECT_EQ(_wfullpath(full, L"b.txt", 3), nullptr);
  EXPECT_EQ(errno, ERANGE);
}

TEST(Crt, SplitAndMakePaths) {
  wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  ASSERT_EQ(_wsplitpath_s(L"C:\\Libraries\\my.wood.mlib", drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext,
                          _MAX_EXT),
            0);
  EXPECT_STREQ(drive, L"C:");
  EXPECT_STREQ(dir, L"\\Libraries\\");
  EXPECT_STREQ(fname, L"my.wood");
  EXPECT_STREQ(ext, L".mlib");
  _wsplitpath(L"noext", nullptr, nullptr, fname, ext);
  EXPECT_STREQ(fname, L"noext");
  EXPECT_STREQ(ext, L"");
  // The last dot starts the extension even when it is the first character, so the file name is
  // empty. A forward slash ends the folder part just as a backslash does.
  _wsplitpath(L"dir/.hidden", drive, dir, fname, ext);
  EXPECT_STREQ(drive, L"");
  EXPECT_STREQ(dir, L"dir/");
  EXPECT_STREQ(fname, L"");
  EXPECT_STREQ(ext, L".hidden");
  wchar_t path[_MAX_PATH];
  // The missing colon, the backslash after "\\x" and the dot before the extension are filled in.
  ASSERT_EQ(_wmakepath_s(path, _MAX_PATH, L"D", L"\\x", L"name", L"vtmat"), 0);
  EXPECT_STREQ(path, L"D:\\x\\name.vtmat");
}

TEST(Crt, FormatsFollowTheWindowsRules) {
  wchar_t buffer[128];
  const long negative = -5;
  const DWORD count = 3;
  // In a wide format %s takes a wide string, and %S and %hs a narrow one. The result counts
  // characters without the terminator.
  EXPECT_EQ(swprintf_s(buffer, L"%s|%S|%hs|%c|%ld|%lu|%I64d|%5.2f|%%", L"w\u00e9de", "narrow", "h", L'\u00e9', negative,
                       count, 1LL << 40, 3.14159),
            42);
  EXPECT_STREQ(buffer, L"w\u00e9de|narrow|h|\u00e9|-5|3|1099511627776| 3.14|%");
  EXPECT_EQ(_snwprintf(buffer, 4, L"%d", 123456), -1);  // does not fit: no terminator
  EXPECT_EQ(std::wstring(buffer, 4), L"1234");
  // Six characters exactly fill the count, which is a success, unlike the call above.
  EXPECT_EQ(_snwprintf(buffer, 6, L"%d", 123456), 6);
  EXPECT_EQ(_scwprintf(L"%s-%d", L"abc", 42), 6);
  // Room for 4 holds three characters and the terminator; the cut is reported as -1.
  EXPECT_EQ(_snwprintf_s(buffer, 4, _TRUNCATE, L"%s", L"truncated"), -1);
  EXPECT_STREQ(buffer, L"tru");
  char narrow[32];
  // In a narrow format %S turns round and takes the wide string.
  EXPECT_EQ(sprintf_s(narrow, "%s %S %I64u", "a", L"b", 5ULL), 5);
  EXPECT_STREQ(narrow, "a b 5");
  wchar_t mixed[32];
  // The precision cuts to "abc" and the width pads it to four. %hhd keeps only the low byte: 300 -
  // 256 = 44.
  EXPECT_EQ(swprintf_s(mixed, L"%-4.3s|%lc|%I32x|%Iu|%hhd|%ld", L"abcdef", L'z', 255, size_t{7}, 300, -1), 17);
  EXPECT_STREQ(mixed, L"abc |z|ff|7|44|-1");
}

TEST(Crt, WideStringHelpers) {
  EXPECT_EQ(_wcsicmp(L"Wood.MLIB", L"wood.mlib"), 0);
  // The underscore sorts between the upper and lower case letters, so it comes before "a" but
  // would come after "A".
  EXPECT_LT(_wcsicmp(L"a_b", L"aab"), 0);  // compared in lower case, as Windows does
  EXPECT_EQ(_wcsnicmp(L"\u00c4bc", L"\u00e4BD", 2), 0);
  EXPECT_NE(_wcsicmp(L"abc", L"ab"), 0);
  wchar_t text[] = L"MiXeD \u00c4";
  EXPECT_STREQ(_wcslwr(text), L"mixed \u00e4");
  EXPECT_STREQ(_wcsupr(text), L"MIXED \u00c4");
  wchar_t* copy = _wcsdup(L"copy");
  EXPECT_STREQ(copy, L"copy");
  free(copy);
  EXPECT_EQ(_wtoi(L"  42abc"), 42);
  // Too large a number stops at the largest int and does not wrap.
  EXPECT_EQ(_wtoi(L"99999999999"), 2147483647);
  EXPECT_DOUBLE_EQ(_wtof(L"2.5e1"), 25.0);
  wchar_t number[40];
  // Only radix 10 writes a minus sign; with any other the 32 bits are taken as unsigned.
  EXPECT_STREQ(_itow(-1, number, 16), L"ffffffff");
  EXPECT_STREQ(_itow(-42, number, 10), L"-42");
  EXPECT_STREQ(_ltow(255, number, 2), L"11111111");
  EXPECT_STREQ(_i64tow(-(1LL << 40), number, 10), L"-1099511627776");

  wchar_t small[4];
  EXPECT_EQ(wcsncpy_s(small, L"abcdef", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(small, L"abc");
  EXPECT_EQ(wcscpy_s(small, L"ab"), 0);
  // "ab" and "c" with the terminator fill the four places exactly.
  EXPECT_EQ(wcscat_s(small, L"c"), 0);
  EXPECT_STREQ(small, L"abc");
  EXPECT_EQ(_countof(small), 4u);
  char bytes[4];
  EXPECT_EQ(strcpy_s(bytes, "abc"), 0);
  EXPECT_EQ(_stricmp(bytes, "ABC"), 0);
}

TEST(CrtDeathTest, TooSmallBufferEndsTheProgramAsOnWindows) {
  // This style runs the test program anew for the child process. The texts below are matched
  // against what the child writes to stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  wchar_t small[4];
  EXPECT_DEATH(wcscpy_s(small, L"too long"), "wcscpy_s: invalid parameter");
  EXPECT_DEATH(swprintf_s(small, L"%d", 123456), "swprintf_s: invalid parameter");
}

}  // namespace
