// The one way a whole file is replaced: what it writes through (links),
// what it keeps (the mode, the old file on failure), what it refuses
// (folders, special files, read-only files) and which leftovers of killed
// writers it removes; and the Windows calls that write files from scratch
// on top of it.
#include <windows.h>
#include <win32/file_replacement.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantor-replace-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A umask that neither the old fixed 0644 nor mkstemp's 0600 matches.
    old_umask_ = umask(027);
  }
  void TearDown() override {
    umask(old_umask_);
    win32::FailFileWritesAfter(-1);
    win32::SetTemporaryNamedHookForTests(nullptr);
    win32::UseUnnamedTemporaryFilesForTests(true);
    fs::remove_all(root_);
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  void Make(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(At(name), std::ios::binary) << text;
    chmod(At(name).c_str(), mode);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  mode_t Mode(const std::string& name) const {
    struct stat st;
    return lstat(At(name).c_str(), &st) == 0 ? st.st_mode : 0;
  }
  // Everything in the folder, for "nothing else was left".
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.insert(e.path().filename().string());
    return names;
  }

  std::string root_;
  mode_t old_umask_ = 022;
};

TEST_F(FileReplacementTest, ReplacesRegularFilesKeepingTheirModeAndFollowingLinks) {
  struct Case {
    const char* what;
    std::function<void()> before;
    const char* written;   // the name the writer is given
    const char* replaced;  // the file that must hold the new bytes
    mode_t mode;           // its mode afterwards
  };
  fs::create_directory(At("real"));
  const Case cases[] = {
      {"a new file gets 0666 less the umask", [] {}, "new.qmd", "new.qmd", 0640},
      {"a private file stays private", [&] { Make("private.qmd", "old", 0600); }, "private.qmd", "private.qmd", 0600},
      {"an odd mode stays", [&] { Make("odd.qmd", "old", 0604); }, "odd.qmd", "odd.qmd", 0604},
      {"a link is written through",
       [&] {
         Make("real/target.qmd", "old", 0600);
         fs::create_symlink("real/target.qmd", At("link.qmd"));
       },
       "link.qmd", "real/target.qmd", 0600},
      {"a chain of links, one absolute",
       [&] {
         Make("real/far.qmd", "old", 0620);
         fs::create_symlink(At("real/far.qmd"), At("real/near.qmd"));
         fs::create_symlink("real/near.qmd", At("chain.qmd"));
       },
       "chain.qmd", "real/far.qmd", 0620},
      {"a link to a file still to be made makes it",
       [&] { fs::create_symlink("real/made.qmd", At("dangling.qmd")); }, "dangling.qmd", "real/made.qmd", 0640},
  };
  for (const Case& c : cases) {
    c.before();
    ASSERT_TRUE(win32::ReplaceLinuxFile(At(c.written), "new bytes")) << c.what << ": " << std::strerror(errno);
    EXPECT_EQ(Read(c.replaced), "new bytes") << c.what;
    EXPECT_EQ(Mode(c.replaced) & 07777, c.mode) << c.what;
    EXPECT_TRUE(S_ISREG(Mode(c.replaced))) << c.what;
    if (std::string(c.written) != c.replaced) {
      EXPECT_TRUE(S_ISLNK(Mode(c.written))) << c.what;
    }
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"chain.qmd", "dangling.qmd", "link.qmd", "new.qmd", "odd.qmd",
                                              "private.qmd", "real"}));
}

TEST_F(FileReplacementTest, RefusesWhatIsNoRegularFileAndLosesNothing) {
  struct Case {
    const char* what;
    std::function<void()> before;
    const char* name;
    int error;
    std::function<bool()> unchanged;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directories(At("folder.png/inside")); }, "folder.png", EISDIR,
       [&] { return fs::is_directory(At("folder.png/inside")); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(At("pipe.png").c_str(), 0600), 0); }, "pipe.png", ENXIO,
       [&] { return S_ISFIFO(Mode("pipe.png")); }},
      {"a link to a pipe",
       [&] {
         ASSERT_EQ(mkfifo(At("pipe2.png").c_str(), 0600), 0);
         fs::create_symlink("pipe2.png", At("to-pipe.png"));
       },
       "to-pipe.png", ENXIO, [&] { return S_ISFIFO(Mode("pipe2.png")) && S_ISLNK(Mode("to-pipe.png")); }},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", At("to-device.png")); }, "to-device.png", ENXIO,
       [&] { return S_ISLNK(Mode("to-device.png")) && fs::is_character_file("/dev/null"); }},
      {"a read-only file", [&] { Make("readonly.png", "kept", 0444); }, "readonly.png", EACCES,
       [&] { return Read("readonly.png") == "kept"; }},
      {"a loop of links",
       [&] {
         fs::create_symlink("loop-b.png", At("loop-a.png"));
         fs::create_symlink("loop-a.png", At("loop-b.png"));
       },
       "loop-a.png", ELOOP, [&] { return S_ISLNK(Mode("loop-a.png")); }},
      {"a missing folder", [] {}, "missing/x.png", ENOENT, [&] { return !fs::exists(At("missing")); }},
  };
  for (const Case& c : cases) {
    c.before();
    const auto before = Entries();
    errno = 0;
    EXPECT_FALSE(win32::ReplaceLinuxFile(At(c.name), "bytes")) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_EQ(Entries(), before) << c.what;
  }
  EXPECT_EQ(win32::DescribeFileWriteError(EISDIR), L"it is a folder");
  EXPECT_EQ(win32::DescribeFileWriteError(ENXIO), L"it is not a regular file");
}

TEST_F(FileReplacementTest, AFailedOrAbandonedReplacementKeepsTheOldFile) {
  Make("scene.qmd", "old", 0600);
  {
    win32::FileReplacement file;
    ASSERT_TRUE(file.Begin(At("scene.qmd")));
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_EQ(Read("scene.qmd"), "old");  // until it is committed
    file.Abandon();
  }
  {
    win32::FileReplacement file;  // dropped without a commit
    ASSERT_TRUE(file.Begin(At("scene.qmd")));
    ASSERT_TRUE(file.Write("new", 3));
  }
  win32::FailFileWritesAfter(5);
  {
    win32::FileReplacement file;
    ASSERT_TRUE(file.Begin(At("scene.qmd")));
    std::fputs("twelve bytes", file.Stream());
    errno = 0;
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(errno, ENOSPC);
  }
  win32::FailFileWritesAfter(-1);
  {
    win32::FileReplacement file;
    ASSERT_TRUE(file.Begin(At("scene.qmd")));
    ASSERT_TRUE(file.Write("new", 3));
    file.SetFailed(EIO);
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Read("scene.qmd"), "old");
  EXPECT_EQ(Mode("scene.qmd") & 07777, 0600u);
  EXPECT_EQ(Entries(), std::set<std::string>{"scene.qmd"});

  win32::FileReplacement file;
  ASSERT_TRUE(file.Begin(At("scene.qmd")));
  std::fputs("through the stream", file.Stream());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read("scene.qmd"), "through the stream");
}

// Only what a killed writer of the same file left goes: a person's files
// with similar names, other files' leftovers, files of another mode and
// one a live writer holds stay.
TEST_F(FileReplacementTest, ASuccessfulReplacementRemovesWhatKilledWritersLeft) {
  struct Case {
    const char* name;
    mode_t mode;
    bool removed;
  };
  const Case cases[] = {
      {"scene.qmd.Qx7a2B", 0600, true},   {"scene.qmd.a1b2c3", 0600, true},   {"scene.qmd.ZZZZZZ", 0600, true},
      {"scene.qmd.backup", 0600, false},  {"scene.qmd.202401", 0600, false},  {"scene.qmd.Qx7a2B7", 0600, false},
      {"scene.qmd.Qx7a2", 0600, false},   {"scene.qmd.Qx-a2B", 0600, false},  {"scene.qmd.Rt5a2B", 0644, false},
      {"other.qmd.Qx7a2B", 0600, false},  {"scene.qmdQx7a2BB", 0600, false},
  };
  for (const Case& c : cases) Make(c.name, "left", c.mode);
  fs::create_directory(At("scene.qmd.Dir9ab"));
  Make("held.txt", "x");
  fs::create_symlink("held.txt", At("scene.qmd.Ln4kAB"));
  Make("scene.qmd.Hx4lk9", "being written", 0600);
  const int held = open(At("scene.qmd.Hx4lk9").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_TRUE(win32::ReplaceLinuxFile(At("scene.qmd"), "saved"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(At(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(At("scene.qmd.Dir9ab")));
  EXPECT_TRUE(fs::is_symlink(At("scene.qmd.Ln4kAB")));
  EXPECT_EQ(Read("scene.qmd.Hx4lk9"), "being written");
  close(held);
}

// A second writer of the same file commits, and removes what killed
// writers left, while the first has just made its temporary file: the
// first writer's file is none of those, under a umask that gives new files
// the mode of a temporary one, and both saves succeed, the later one last.
TEST_F(FileReplacementTest, ASecondWriterLeavesTheFirstWritersTemporaryFileAlone) {
  umask(077);
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "files made without a name" : "a file system without them");
    win32::UseUnnamedTemporaryFilesForTests(unnamed);
    Make("scene.qmd", "old", 0600);
    bool second = false;
    win32::SetTemporaryNamedHookForTests([&](const std::string& temporary) {
      if (second) return;
      second = true;
      // Where files can be made without a name, the name is seen only once
      // the file is locked.
      const int seen = open(temporary.c_str(), O_RDONLY);
      ASSERT_GE(seen, 0);
      EXPECT_EQ(flock(seen, LOCK_EX | LOCK_NB) != 0, unnamed);
      close(seen);
      EXPECT_TRUE(win32::ReplaceLinuxFile(At("scene.qmd"), "second")) << std::strerror(errno);
    });
    win32::FileReplacement first;
    const bool begun = first.Begin(At("scene.qmd"));
    win32::SetTemporaryNamedHookForTests(nullptr);
    ASSERT_TRUE(begun) << std::strerror(errno);
    EXPECT_TRUE(second);
    EXPECT_EQ(Read("scene.qmd"), "second");
    ASSERT_TRUE(first.Write("first", 5));
    EXPECT_TRUE(first.Commit()) << std::strerror(errno);
    EXPECT_EQ(Read("scene.qmd"), "first");
    EXPECT_EQ(Mode("scene.qmd") & 07777, 0600u);
    EXPECT_EQ(Entries(), std::set<std::string>{"scene.qmd"});
  }
}

// CreateFileW and _wfopen write from scratch through a replacement: the
// old file stays until the handle or stream is closed whole.
TEST_F(FileReplacementTest, FilesWrittenFromScratchReplaceTheirTargetWhenClosed) {
  Make("real.bin", "old", 0600);
  fs::create_symlink("real.bin", At("link.bin"));
  const std::wstring link = win32::ToWindowsPath(At("link.bin"));

  HANDLE file = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "handle", 6, &written, nullptr));
  EXPECT_EQ(Read("real.bin"), "old");
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Read("real.bin"), "handle");
  EXPECT_EQ(Mode("real.bin") & 07777, 0600u);
  EXPECT_TRUE(S_ISLNK(Mode("link.bin")));

  FILE* stream = _wfopen(link.c_str(), L"wb");
  ASSERT_NE(stream, nullptr);
  std::fputs("stream", stream);
  EXPECT_EQ(std::fclose(stream), 0);
  EXPECT_EQ(Read("real.bin"), "stream");
  EXPECT_EQ(Mode("real.bin") & 07777, 0600u);

  // A failed write leaves the old file; a special file is refused.
  win32::FailFileWritesAfter(2);
  file = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(file, "lost", 4, &written, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  win32::FailFileWritesAfter(-1);
  EXPECT_EQ(Read("real.bin"), "stream");
  ASSERT_EQ(mkfifo(At("pipe.bin").c_str(), 0600), 0);
  EXPECT_EQ(CreateFileW(win32::ToWindowsPath(At("pipe.bin")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(S_ISFIFO(Mode("pipe.bin")));
  EXPECT_EQ(Entries(), (std::set<std::string>{"link.bin", "pipe.bin", "real.bin"}));

  // A working file, opened to be read back as well, is written in place:
  // its name shows what was written while it is open.
  for (const wchar_t* mode : {L"w+b", L""}) {
    Make("work.bin", "old", 0600);
    const std::wstring work = win32::ToWindowsPath(At("work.bin"));
    FILE* rw = nullptr;
    file = INVALID_HANDLE_VALUE;
    if (*mode != 0) {
      rw = _wfopen(work.c_str(), mode);
      ASSERT_NE(rw, nullptr);
      std::fputs("working", rw);
      std::fflush(rw);
    } else {
      file = CreateFileW(work.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      ASSERT_TRUE(WriteFile(file, "working", 7, &written, nullptr));
    }
    EXPECT_EQ(Read("work.bin"), "working");
    if (rw != nullptr) std::fclose(rw);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.bin", "pipe.bin", "real.bin", "work.bin"}));
  }
}

}  // namespace
