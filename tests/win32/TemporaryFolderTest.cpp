// A folder of one writer's own in the system's temporary folder: made
// locked under a name of its stem, removed with all it holds; what killed
// writers left is removed by the next one of the same stem, and nothing
// else is: not a live writer's folder (another process's, or one seen
// before its maker locked it), not a person's files of similar names.
#include <windows.h>
#include <win32/file_replacement.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "TemporaryFolderOverride.h"

namespace {

namespace fs = std::filesystem;

class TemporaryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantor-folders-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    temporary_ = std::make_unique<TemporaryFolderOverride>(root_);
  }
  void TearDown() override {
    win32::SetTemporaryNamedHookForTests(nullptr);
    temporary_.reset();
    fs::remove_all(root_);
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  // A folder as a writer leaves it: mode 0700, a library and its journal
  // inside, and a folder in it.
  void Leave(const std::string& name, mode_t mode = 0700) const {
    fs::create_directories(At(name) + "/inner");
    std::ofstream(At(name) + "/VantorClipboard.mlib") << "library";
    std::ofstream(At(name) + "/VantorClipboard.mlib-journal") << "journal";
    chmod(At(name).c_str(), mode);
  }
  static bool Locked(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
  }

  std::string root_;
  std::unique_ptr<TemporaryFolderOverride> temporary_;
};

TEST_F(TemporaryFolderTest, AFolderOfItsOwnIsLockedWhileItLivesAndGoesWithAllItHolds) {
  const mode_t before = umask(022);
  std::string path;
  {
    win32::TemporaryFolder folder;
    EXPECT_FALSE(folder.IsValid());
    EXPECT_EQ(folder.PathOf(L"x"), L"");
    ASSERT_TRUE(folder.Make(L"VantorClipboard")) << std::strerror(errno);
    path = folder.LinuxPath();
    const std::string name = fs::path(path).filename().string();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(root_));
    EXPECT_EQ(name.rfind("VantorClipboard.", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("VantorClipboard.").size() + 6) << name;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(Locked(path));
    EXPECT_EQ(folder.PathOf(L"VantorClipboard.mlib"), win32::ToWindowsPath(path) + L"\\VantorClipboard.mlib");

    // A file made through its Windows path lands in it.
    HANDLE file = CreateFileW(folder.PathOf(L"a.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(fs::exists(path + "/a.bin"));
    fs::create_directories(path + "/inner/deeper");

    win32::TemporaryFolder other;
    ASSERT_TRUE(other.Make(L"VantorClipboard"));
    EXPECT_NE(other.LinuxPath(), path);
    EXPECT_TRUE(fs::exists(path + "/a.bin")) << "a live writer's folder stays";

    // Made again: the first folder goes.
    const std::string first = other.LinuxPath();
    ASSERT_TRUE(other.Make(L"vdib"));
    EXPECT_FALSE(fs::exists(first));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(root_));
  umask(before);

  win32::TemporaryFolder refused;
  EXPECT_FALSE(refused.Make(L""));
  EXPECT_FALSE(refused.Make(L"a/b"));
  {
    const TemporaryFolderOverride missing(root_ + "/no/such/folder");
    EXPECT_FALSE(refused.Make(L"VantorClipboard"));
  }
  EXPECT_FALSE(refused.IsValid());
}

// Only what killed writers of the same stem left goes: folders of this user
// of mode 0700 that nobody holds locked, with all they hold.
TEST_F(TemporaryFolderTest, TheNextFolderOfAStemRemovesWhatKilledWritersLeftAndNothingElse) {
  struct Case {
    const char* name;
    mode_t mode;
    bool removed;
  };
  const Case cases[] = {
      {"VantorClipboard.Qx7a2B", 0700, true},   {"VantorClipboard.a1b2c3", 0700, true},
      {"VantorClipboard.backup", 0700, false},  {"VantorClipboard.202401", 0700, false},
      {"VantorClipboard.Qx7a2B7", 0700, false}, {"VantorClipboard.Rt5a2B", 0755, false},
      {"vdib.Qx7a2B", 0700, false},             {"VantorClipboardQx7a2B", 0700, false},
  };
  for (const Case& c : cases) Leave(c.name, c.mode);
  // A live writer's folder, held locked, and its leftovers' look-alikes: a
  // file of that name, a link to a folder, the file names the copies made
  // before they had folders of their own.
  Leave("VantorClipboard.Hx4lk9");
  const int held = open(At("VantorClipboard.Hx4lk9").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::ofstream(At("VantorClipboard.Fx4lk9")) << "a file";
  chmod(At("VantorClipboard.Fx4lk9").c_str(), 0700);
  Leave("target");
  fs::create_directory_symlink(At("target"), At("VantorClipboard.Ln4kAB"));
  std::ofstream(At("VantorClipboardAb12Cd.tmp")) << "";
  std::ofstream(At("VantorClipboardAb12Cd.tmp.mlib")) << "old";

  win32::TemporaryFolder folder;
  ASSERT_TRUE(folder.Make(L"VantorClipboard"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(At(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(At("VantorClipboard.Hx4lk9/VantorClipboard.mlib")));
  EXPECT_TRUE(fs::is_regular_file(At("VantorClipboard.Fx4lk9")));
  EXPECT_TRUE(fs::is_symlink(At("VantorClipboard.Ln4kAB")));
  EXPECT_TRUE(fs::exists(At("target/VantorClipboard.mlib")));
  EXPECT_TRUE(fs::exists(At("VantorClipboardAb12Cd.tmp")));
  EXPECT_TRUE(fs::exists(At("VantorClipboardAb12Cd.tmp.mlib")));
  close(held);
}

// A writer killed (SIGKILL) while its folder holds what it wrote: the
// folder stays, unlocked, and the next writer of the stem removes it.
TEST_F(TemporaryFolderTest, AFolderOfAKilledProcessGoesWithTheNextFolderMade) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    auto* folder = new win32::TemporaryFolder();
    if (!folder->Make(L"VantorClipboard")) _exit(1);
    std::ofstream(folder->LinuxPath() + "/VantorClipboard.mlib") << "being built";
    const std::string path = folder->LinuxPath() + "\n";
    if (write(pipeFds[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) _exit(1);
    for (;;) pause();
  }
  close(pipeFds[1]);
  std::string path;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') path += c;
  close(pipeFds[0]);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(Locked(path));
  {
    win32::TemporaryFolder beside;
    ASSERT_TRUE(beside.Make(L"VantorClipboard"));
    EXPECT_TRUE(fs::exists(path + "/VantorClipboard.mlib")) << "its maker lives";
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::exists(path + "/VantorClipboard.mlib"));
  EXPECT_FALSE(Locked(path));

  win32::TemporaryFolder next;
  ASSERT_TRUE(next.Make(L"VantorClipboard"));
  EXPECT_FALSE(fs::exists(path));
}

// Another writer looks for what killed writers left at the moment a folder
// has its name but no lock yet, and removes it: the maker finds it gone
// once it holds the lock, and makes another. Both end with folders of their
// own.
TEST_F(TemporaryFolderTest, AFolderTakenForALeftoverBeforeItIsLockedIsMadeAgain) {
  win32::TemporaryFolder second;
  std::string seen;
  win32::SetTemporaryNamedHookForTests([&](const std::string& named) {
    if (!seen.empty()) return;
    seen = named;
    EXPECT_FALSE(Locked(named)) << "named before it is locked";
    EXPECT_TRUE(second.Make(L"VantorClipboard"));
    EXPECT_FALSE(fs::exists(named)) << "taken for a leftover";
  });
  win32::TemporaryFolder first;
  ASSERT_TRUE(first.Make(L"VantorClipboard")) << std::strerror(errno);
  win32::SetTemporaryNamedHookForTests(nullptr);
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(first.LinuxPath(), seen);
  ASSERT_TRUE(second.IsValid());
  EXPECT_NE(first.LinuxPath(), second.LinuxPath());
  EXPECT_TRUE(Locked(first.LinuxPath()));
  EXPECT_TRUE(Locked(second.LinuxPath()));
}

}  // namespace
