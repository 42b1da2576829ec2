/*
 * Exercises the Win32 file calls: searches, folder and file operations, handles, temporary names,
 * file times, and behaviour on a full disk or in a read-only folder. Each fixture test has its own
 * temporary folder, which is the current directory and also contains the home folder. The Windows
 * calls reach files by relative names in any case, while the helpers check the same files by exact
 * name through the standard library. Most failures are checked twice: by the return value, then by
 * GetLastError before another call can change it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TemporaryFolderOverride.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantor-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Drive C lies in the home folder's drive_c, so anything a test does on C: stays inside the
    // temporary folder.
    win32::SetHomeFolder(root_ + "/home");
    ASSERT_TRUE(SetCurrentDirectoryW(win32::ToWindowsPath(root_).c_str()));
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early but still comes here, so the write limit is
    // lifted whatever happened.
    win32::FailFileWritesAfter(-1);
    SetCurrentDirectoryW(L"Z:\\");
    win32::SetHomeFolder("");
    // Gives the owner all permissions back first, since a folder without them could not be emptied
    // by remove_all.
    for (auto& entry : fs::recursive_directory_iterator(root_)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  // Makes the parent folders as needed and overwrites an existing file. The path is relative to
  // root_, with forward slashes and exact case.
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
    std::ofstream(root_ + "/" + relative, std::ios::binary) << text;
  }
  // A missing file reads as an empty string, so comparing with some text also proves that the file
  // exists.
  std::string Read(const std::string& relative) {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string root_;
};

// Collects one search's names in the order they are reported. A search that fails to start gives
// an empty list, so tests that care about the reason call FindFirstFileW themselves.
std::vector<std::wstring> Find(const wchar_t* pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first match, so the name is taken before asking for
  // the next.
  do names.push_back(data.cFileName);
  while (FindNextFileW(find, &data));
  // Read before FindClose, which could change it. Any other error would mean that the search broke
  // off early.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return names;
}

TEST_F(FilesTest, FindFilesWithWildcardsWithoutRegardToCase) {
  Write("lib/wood.mlib", "12345");
  Write("lib/Stone.MLIB", "");
  Write("lib/a1.ies", "");
  Write("lib/a12.ies", "");
  fs::create_directories(root_ + "/lib/Sub.mlib");

  using Names = std::vector<std::wstring>;
  // The extension matches in any case, and a folder with a fitting name, Sub.mlib, is listed among
  // the files.
  EXPECT_EQ(Find(L"lib\\*.mlib"), (Names{L"Stone.MLIB", L"Sub.mlib", L"wood.mlib"}));
  // The question mark stands for one character here, so a12.ies is left out.
  EXPECT_EQ(Find(L"LIB/a?.IES"), (Names{L"a1.ies"}));
  // The order ignores case: sorted by bytes, Stone.MLIB would come before a1.ies.
  EXPECT_EQ(Find(L"lib\\*"), (Names{L".", L"..", L"a1.ies", L"a12.ies", L"Stone.MLIB", L"Sub.mlib", L"wood.mlib"}));
  // Without a wildcard the search still reports the spelling on disk, not the one asked for.
  EXPECT_EQ(Find(L"lib\\WOOD.mlib"), (Names{L"wood.mlib"}));

  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(L"lib\\w*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(find);
  find = FindFirstFileW(L"lib\\sub.*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(find);

  // An existing folder without a match and a missing folder give different errors.
  EXPECT_EQ(FindFirstFileW(L"lib\\*.plib", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileW(L"missing\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A value that no search returned is refused.
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x1234)));

  // A drive's root lists no "." and "..".
  fs::create_directories(root_ + "/home/drive_c/x");
  EXPECT_EQ(Find(L"C:\\*"), (Names{L"x"}));
}

TEST_F(FilesTest, FolderAndFileOperationsAnswerWindowsErrors) {
  Write("dir/file.txt", "old");
  Write("other.txt", "new");
  Write("readonly.txt", "keep");
  // All three write permissions go, and the calls below then treat the file as read-only.
  fs::permissions(root_ + "/readonly.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  // Each row must fail and change nothing, because the rows share the same few files: other.txt,
  // for one, is the source of several moves and copies. The lambdas capture nothing, so they
  // convert to plain function pointers and reach the files through the current directory.
  const struct {
    const char* what;
    BOOL (*call)();
    DWORD error;
  } cases[] = {
      {"create existing folder", [] { return CreateDirectoryW(L"dir", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create below a missing folder", [] { return CreateDirectoryW(L"missing\\new", nullptr); }, ERROR_PATH_NOT_FOUND},
      {"create with a refused name", [] { return CreateDirectoryW(L"a?b", nullptr); }, ERROR_INVALID_NAME},
      {"remove a full folder", [] { return RemoveDirectoryW(L"dir"); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file as folder", [] { return RemoveDirectoryW(L"other.txt"); }, ERROR_DIRECTORY},
      {"delete a missing file", [] { return DeleteFileW(L"nothing.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [] { return DeleteFileW(L"nowhere\\nothing.txt"); }, ERROR_PATH_NOT_FOUND},
      {"delete a folder", [] { return DeleteFileW(L"dir"); }, ERROR_ACCESS_DENIED},
      {"delete a read-only file", [] { return DeleteFileW(L"readonly.txt"); }, ERROR_ACCESS_DENIED},
      {"move onto a file", [] { return MoveFileW(L"other.txt", L"DIR\\FILE.TXT"); }, ERROR_ALREADY_EXISTS},
      {"move a missing file", [] { return MoveFileW(L"nothing.txt", L"x.txt"); }, ERROR_FILE_NOT_FOUND},
      {"move onto a read-only file",
       [] { return MoveFileExW(L"other.txt", L"readonly.txt", MOVEFILE_REPLACE_EXISTING); }, ERROR_ACCESS_DENIED},
      {"copy onto a file", [] { return CopyFileW(L"other.txt", L"dir\\file.txt", TRUE); }, ERROR_FILE_EXISTS},
      {"copy a missing file", [] { return CopyFileW(L"nothing.txt", L"x.txt", FALSE); }, ERROR_FILE_NOT_FOUND},
      {"copy a folder", [] { return CopyFileW(L"dir", L"x.txt", FALSE); }, ERROR_ACCESS_DENIED},
      {"copy onto a read-only file", [] { return CopyFileW(L"other.txt", L"readonly.txt", FALSE); },
       ERROR_ACCESS_DENIED},
      {"open with a refused name",
       [] { return CreateFileW(L"x|y", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr) != INVALID_HANDLE_VALUE ? TRUE : FALSE; },
       ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    // Cleared so that an error left by the row before cannot pass for this one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // After all the refused calls the targets still hold their old text, and the x.txt that several
  // rows name was never made.
  EXPECT_EQ(Read("readonly.txt"), "keep");
  EXPECT_EQ(Read("dir/file.txt"), "old");
  EXPECT_FALSE(fs::exists(root_ + "/x.txt"));

  // What succeeds.
  EXPECT_TRUE(CopyFileW(L"other.txt", L"dir\\FILE.txt", FALSE));  // replaces, under its existing name
  EXPECT_EQ(Read("dir/file.txt"), "new");
  // Replaces other.txt and leaves dir empty, which removing dir below depends on.
  EXPECT_TRUE(MoveFileExW(L"dir\\file.txt", L"other.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(MoveFileW(L"other.txt", L"OTHER.TXT"));  // a change of case only
  EXPECT_TRUE(fs::exists(root_ + "/OTHER.TXT"));
  EXPECT_FALSE(fs::exists(root_ + "/other.txt"));
  EXPECT_TRUE(CreateDirectoryW(L"dir\\made", nullptr));
  EXPECT_TRUE(RemoveDirectoryW(L"DIR\\MADE"));
  EXPECT_TRUE(RemoveDirectoryW(L"dir"));
  // The normal attribute takes the read-only state away, so the deletion refused in the table now
  // succeeds.
  EXPECT_TRUE(SetFileAttributesW(L"readonly.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(L"readonly.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(L"READONLY.txt"));
  EXPECT_EQ(GetFileAttributesW(L"readonly.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, HandlesReadWriteSeekAndTruncate) {
  HANDLE file = CreateFileW(L"data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  // Four back from the end of ten bytes is position 6, so the read that follows gets "6789".
  EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "6789");
  // Reading at the end is a success with zero bytes; only the count shows that nothing is left.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u);  // end of file
  // From position 10 this would land at -10, before the start of the file.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER to, at;
  to.QuadPart = 3;
  // SetEndOfFile cuts at the current position, so the seek to 3 decides that "012" remains.
  ASSERT_TRUE(SetFilePointerEx(file, to, &at, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  // Starts at 1 to show that the call really writes the high half.
  DWORD high = 1;
  EXPECT_EQ(GetFileSize(file, &high), 3u);
  EXPECT_EQ(high, 0u);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
  FILETIME early = win32::FileTimeFromUnix(1216902896, 0);  // 2008-07-24 12:34:56 UTC
  // The null pointers leave the creation and access times alone; only the write time is set.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &early));
  ASSERT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  // The handle is no longer valid, and the second close must say so.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(Read("data.bin"), "012");

  WIN32_FILE_ATTRIBUTE_DATA attributes;
  ASSERT_TRUE(GetFileAttributesExW(L"DATA.BIN", GetFileExInfoStandard, &attributes));
  // The time set through the handle must survive closing it. The time read before was that of the
  // test run, hence later than 2008.
  EXPECT_EQ(CompareFileTime(&attributes.ftLastWriteTime, &early), 0);
  EXPECT_EQ(CompareFileTime(&written, &early), 1);
  EXPECT_EQ(attributes.nFileSizeLow, 3u);

  EXPECT_EQ(CreateFileW(L"data.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(CreateFileW(L"none.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  file = CreateFileW(L"Data.Bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The open succeeded, yet the last error is set: with OPEN_ALWAYS this is how a caller learns
  // that the file was already there.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));  // opened for reading only
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(file);

  ASSERT_TRUE(SetFileAttributesW(L"data.bin", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(L"data.bin"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CreateFileW(L"data.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  file = CreateFileW(L"temp.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The file has its name while the handle is open and loses it only on closing.
  EXPECT_TRUE(fs::exists(root_ + "/temp.bin"));
  CloseHandle(file);
  EXPECT_FALSE(fs::exists(root_ + "/temp.bin"));
}

TEST_F(FilesTest, TemporaryFileNamesAreUniqueAndTheFilesExist) {
  wchar_t folder[MAX_PATH];
  wchar_t first[MAX_PATH], second[MAX_PATH];
  const std::wstring dir = win32::ToWindowsPath(root_);
  // A unique number of 0 asks the call to find a free name and to create the file, which reserves
  // the name for the second call.
  ASSERT_NE(GetTempFileNameW(dir.c_str(), L"vdib", 0, first), 0u);
  ASSERT_NE(GetTempFileNameW(dir.c_str(), L"vdib", 0, second), 0u);
  EXPECT_STRNE(first, second);
  for (const wchar_t* name : {first, second}) {
    // Searching backwards from position 0 can match only at the start, so this tests the folder
    // and the prefix alone.
    EXPECT_EQ(std::wstring(name).rfind(dir + L"\\vdib", 0), 0u) << win32::ToUtf8(name);
    EXPECT_EQ(GetFileAttributesW(name), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  }
  // A number other than 0 is used as given and written in hexadecimal: 0x1A2B becomes 1A2B in the
  // name.
  EXPECT_EQ(GetTempFileNameW(dir.c_str(), L"vtr_", 0x1A2B, first), 0x1A2Bu);
  EXPECT_EQ(std::wstring(first), dir + L"\\vtr_1A2B.TMP");
  EXPECT_EQ(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);  // named, not made
  EXPECT_EQ(GetTempFileNameW(L"Z:\\no\\such\\folder", L"x", 0, first), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

  {
    // The override lasts for this block only; folder keeps the path read meanwhile and is used
    // after it.
    const TemporaryFolderOverride temporary(root_);
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  }
  ASSERT_NE(GetTempFileNameW(folder, L"vtr_", 0, first), 0u);
  EXPECT_TRUE(DeleteFileW(first));
}

TEST_F(FilesTest, FullDiskMakesWriteFileAndStreamsFail) {
  Write("full.bin", "0123456789");
  HANDLE file = CreateFileW(L"full.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Ten bytes may still be written: the first call takes 8, the second gets 2 of its 8 in and
  // fails, and the third finds nothing left.
  win32::FailFileWritesAfter(10);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(file, "01234567", 8, &done, nullptr));
  EXPECT_FALSE(WriteFile(file, "89abcdef", 8, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(done, 2u);
  EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
  // Written from scratch, the file is replaced only when written whole: the
  // old one stays.
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Read("full.bin"), "0123456789");

  // Setting the limit again starts a new count, regardless of what was used before.
  win32::FailFileWritesAfter(5);
  FILE* stream = _wfopen(L"Stream.bin", L"wb");
  ASSERT_NE(stream, nullptr);
  const std::string text(100, 'x');
  // The bytes may only reach the stream's buffer here, so the result is not checked; the failure
  // has to show in fflush.
  fwrite(text.data(), 1, text.size(), stream);
  errno = 0;
  EXPECT_EQ(fflush(stream), EOF);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(ferror(stream));
  fclose(stream);
  EXPECT_FALSE(fs::exists(root_ + "/Stream.bin"));  // no half file left behind

  // The source has 10 bytes, so the copy breaks off part of the way.
  win32::FailFileWritesAfter(2);
  EXPECT_FALSE(CopyFileW(L"full.bin", L"copy.bin", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_FALSE(fs::exists(root_ + "/copy.bin"));  // no half copy left behind

  win32::FailFileWritesAfter(-1);
  // The same copy succeeds once the limit is lifted, so the failed one did the source no harm.
  EXPECT_TRUE(CopyFileW(L"full.bin", L"copy.bin", FALSE));
  EXPECT_EQ(Read("copy.bin"), "0123456789");
}

TEST(FileTimes, ConvertBetweenFileAndSystemTimes) {
  // The weekday is left at 0, although the date was a Thursday: the conversion ignores it, and the
  // way back fills in the right one.
  SYSTEMTIME st{2008, 7, 0, 24, 12, 34, 56, 789};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // The second argument is in nanoseconds, so 789 milliseconds become 789000000.
  const FILETIME expected = win32::FileTimeFromUnix(1216902896, 789000000);
  EXPECT_EQ(CompareFileTime(&ft, &expected), 0);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2008);
  EXPECT_EQ(back.wMonth, 7);
  EXPECT_EQ(back.wDay, 24);
  EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(back.wHour, 12);
  EXPECT_EQ(back.wMinute, 34);
  EXPECT_EQ(back.wSecond, 56);
  EXPECT_EQ(back.wMilliseconds, 789);

  // File times count from the start of 1601, which is what a zero must convert to.
  const FILETIME zero{0, 0};
  ASSERT_TRUE(FileTimeToSystemTime(&zero, &back));
  EXPECT_EQ(back.wYear, 1601);
  EXPECT_EQ(back.wDayOfWeek, 1);  // a Monday
  SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
  // 2001 is no leap year, so 29 February is refused, while 2000, divisible by 400, has that day.
  SYSTEMTIME invalid{2001, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&invalid, &ft));
  // ft holds the leap day converted above; the refused conversion must not have set it back to
  // zero.
  EXPECT_EQ(CompareFileTime(&zero, &ft), -1);

  FILETIME local, utc;
  // Goes to local time and back, since the local value itself depends on the machine's time zone.
  ASSERT_TRUE(FileTimeToLocalFileTime(&expected, &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  EXPECT_EQ(CompareFileTime(&utc, &expected), 0);
}

TEST_F(FilesTest, DiskSpaceOfAFolder) {
  ULARGE_INTEGER available, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceExW(win32::ToWindowsPath(root_).c_str(), &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  // What the user may use can be less than what is free, because of quotas or reserved space.
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_FALSE(GetDiskFreeSpaceExW(L"Z:\\no\\such\\folder", &available, &total, &free));
}

}  // namespace

namespace {

// A folder marked read only refuses every new, renamed or deleted entry,
// also to root; the files in it can still be written, and a folder below
// it is not marked.
TEST_F(FilesTest, AReadOnlyFolderRefusesNewRenamedAndDeletedEntries) {
  Write("ro/kept.txt", "kept");
  Write("ro/sub/inner.txt", "inner");
  Write("outside.txt", "outside");
  const std::wstring folder = win32::ToWindowsPath(root_ + "/ro");
  // The folder is marked only after its files are in place, and by a mark of its own, not by file
  // permissions.
  win32::SetFolderReadOnlyForTests(folder.c_str(), true);
  const std::wstring in = folder + L"\\";
  const std::wstring outside = win32::ToWindowsPath(root_ + "/outside.txt");

  EXPECT_EQ(CreateFileW((in + L"new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(_wfopen((in + L"new.txt").c_str(), L"wb"), nullptr);
  EXPECT_FALSE(DeleteFileW((in + L"kept.txt").c_str()));
  EXPECT_FALSE(MoveFileExW((in + L"kept.txt").c_str(), (in + L"moved.txt").c_str(), 0));
  // Moving a file in adds an entry just as creating one does. The source must stay where it was,
  // which is checked below.
  EXPECT_FALSE(MoveFileExW(outside.c_str(), (in + L"moved.txt").c_str(), 0));
  EXPECT_FALSE(CopyFileW(outside.c_str(), (in + L"copy.txt").c_str(), TRUE));
  EXPECT_FALSE(CreateDirectoryW((in + L"made").c_str(), nullptr));
  EXPECT_FALSE(RemoveDirectoryW((in + L"sub").c_str()));
  // The runtime's rename must meet the same refusal as the Win32 calls.
  EXPECT_EQ(_wrename((in + L"kept.txt").c_str(), (in + L"renamed.txt").c_str()), -1);
  EXPECT_FALSE(fs::exists(root_ + "/ro/new.txt"));
  EXPECT_EQ(Read("ro/kept.txt"), "kept");
  EXPECT_EQ(Read("outside.txt"), "outside");

  // OPEN_EXISTING writes into the file in place and changes no entry of the folder, so it is
  // allowed.
  HANDLE file = CreateFileW((in + L"kept.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "KEPT", 4, &written, nullptr));
  CloseHandle(file);
  EXPECT_EQ(Read("ro/kept.txt"), "KEPT");
  EXPECT_TRUE(DeleteFileW((in + L"sub\\inner.txt").c_str()));

  win32::SetFolderReadOnlyForTests(folder.c_str(), false);
  // The same deletion was refused above; only the mark has changed since.
  EXPECT_TRUE(DeleteFileW((in + L"kept.txt").c_str()));
}

}  // namespace
