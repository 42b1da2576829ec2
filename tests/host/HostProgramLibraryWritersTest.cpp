// Two people of one installation writing one library at the same moment,
// as real quarn processes started together while a third connection holds
// the library locked for a moment (as a third writer saving would): pairs
// that copy a material in the Materials page and paste it into one folder,
// and pairs that make a new folder in one parent and rename it. Each keeps
// what it wrote, or the one that could not write says so in a line and
// fails its run: nothing is lost without a word. A pair started together
// with nobody else in its way both write.
//
// A copy killed in its middle leaves its folder in the temporary folder,
// which a copy made while it lived leaves alone and the next copy once it
// is dead removes.
//
// A few pairs run here; scripts/bench repeats these tests for twenty pairs
// of each.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <win32/file_replacement.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "TemporaryFolderOverride.h"

namespace {

namespace fs = std::filesystem;

// How long the third connection holds the library: the writers wait for
// it (up to five seconds) and then go at it together.
constexpr const char* kHoldSeconds = "1.5";
constexpr int kPairs = 2;

class HostProgramLibraryWritersTest : public InstalledProductTest<HeadlessTest> {
 protected:
  bool PrivateLibraries() const override { return true; }
  std::string Library() const { return Path("libraries/Vantor Materials.mlib"); }

  std::string Sql(const std::string& query) const {
    return ToolOutput("sqlite3 -readonly '" + Library() + "' \"" + query + "\"");
  }
  // The names in the folder Stone: its definitions, or its subfolders.
  std::set<std::string> InStone(bool folders) const {
    const std::string stone = "(SELECT id FROM folders WHERE name = 'Stone' AND parent = "
                              "(SELECT id FROM folders WHERE parent IS NULL))";
    const std::string query = folders ? "SELECT name FROM folders WHERE parent = " + stone
                                      : "SELECT name FROM definitions WHERE folder = " + stone;
    std::istringstream lines(Sql(query));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) names.insert(line);
    return names;
  }

  // A writer's script: it shows the Materials page of quarn and takes the
  // steps before its write (`before`, actions of the bar), says it is
  // ready by saving a model, waits a second (or `waitMs`) and then writes
  // (`write`). The third connection takes the library's lock in that
  // second.
  std::string Script(const std::string& before, const std::string& write, const std::string& ready,
                     int waitMs = 1000) const {
    return "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _VantorMaterials _Bar Vantor " + before +
           " _Enter _SaveAs \"" + ready + "\" _Wait " + std::to_string(waitMs) + " " + write;
  }

  // The writers' scripts at once, in the project folder. Once every one of
  // them is ready, sqlite3 holds the library locked for a moment: `lock`
  // IMMEDIATE takes the write lock (the writers read on and wait to
  // write), EXCLUSIVE every lock (their reads wait too); "" holds nothing.
  std::vector<QuarnRun> RunTogetherUnderLock(const std::vector<std::string>& writes, const std::string& before,
                                             const std::string& lock, int pair) const {
    const std::string tag = std::to_string(pair);
    std::vector<pid_t> writers;
    std::vector<std::string> ready;
    for (size_t i = 0; i < writes.size(); ++i) {
      ready.push_back(Path("ready-" + tag + "-" + std::to_string(i) + ".qmd"));
      writers.push_back(Spawn(Writer(Script(before, writes[i], ready.back())), Output(i)));
    }
    EXPECT_TRUE(AllExist(ready));

    pid_t locker = -1;
    const std::string marker = Path("held-" + tag);
    if (!lock.empty()) {
      // On a machine so busy that a writer went first, the lock is taken
      // after it, as a third writer would.
      locker = Spawn({"/bin/sh", "-c", Holder(lock, marker, std::string("sleep ") + kHoldSeconds)}, Path("holder.out"));
    }
    std::vector<QuarnRun> runs;
    for (size_t i = 0; i < writers.size(); ++i) runs.push_back(Finished(writers[i], Output(i)));
    if (!lock.empty()) {
      EXPECT_EQ(Wait(locker), 0) << ReadText(Path("holder.out"));
      EXPECT_TRUE(fs::exists(marker)) << ReadText(Path("holder.out"));
    }
    return runs;
  }

  std::vector<std::string> Writer(const std::string& script) const {
    return {QUARN_PROGRAM, "--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c", script};
  }

  // A shell command in which sqlite3 takes the lock on the library, touches
  // the marker, runs `meanwhile` and lets go.
  std::string Holder(const std::string& lock, const std::string& marker, const std::string& meanwhile) const {
    return "(echo '.timeout 10000'; echo 'BEGIN " + lock + ";'; echo \".shell touch '" + marker + "'\"; " + meanwhile +
           "; echo 'COMMIT;') | sqlite3 -bail '" + Library() + "'";
  }

  // Waits up to a minute for each of the files.
  static bool AllExist(const std::vector<std::string>& files) {
    const auto everyone = [&files] {
      return std::all_of(files.begin(), files.end(), [](const std::string& f) { return fs::exists(f); });
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!everyone() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return everyone();
  }

  QuarnRun Finished(pid_t writer, const std::string& output) const {
    QuarnRun run;
    run.exit_code = Wait(writer);
    run.output = ReadText(output);
    return run;
  }

  std::string Output(size_t writer) const { return Path("writer-" + std::to_string(writer) + ".out"); }

  // Starts a program in the project folder, its output into a file.
  pid_t Spawn(std::vector<std::string> arguments, const std::string& output) const {
    const std::string folder = Path("project");
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || chdir(folder.c_str()) != 0) _exit(126);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      std::vector<char*> argv;
      for (std::string& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    EXPECT_GT(pid, 0);
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The copies left nothing of their own beside the clipboard library.
  void ExpectNothingBesideTheClipboardLibrary() const {
    for (const auto& entry : fs::directory_iterator(Path("support"))) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.rfind("VantorClipboard", 0) != 0 || name == "VantorClipboard.mlib") << name;
    }
  }

  // A run that did not do what it was asked says why in a line.
  static void ExpectToldWhenFailed(const QuarnRun& run) {
    if (run.exit_code == 0) return;
    EXPECT_TRUE(run.Has("Unable to") || run.Has("Nothing to paste") || run.Has("is busy")) << run.output;
  }
};

// Both copy Red from the folder Paint and paste it into Stone, while the
// library is locked whole: both copies wait to read Red and then build the
// clipboard library at the same moment. Each paste lands under a name of
// its own.
TEST_F(HostProgramLibraryWritersTest, PairsCopyingAndPastingIntoOneFolderKeepEveryPaste) {
  fs::create_directories(Path("project"));
  const std::string before = "SelectItem=13129,\"Vantor Materials\\Paint\" SelectItem=13011,\"Red\"";
  const std::string write =
      "_Bar Vantor Key=13011,Ctrl+C SelectItem=13129,\"Vantor Materials\\Stone\" Key=13011,Ctrl+V _Enter";
  std::set<std::string> had = InStone(false);
  int pasted = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const std::vector<QuarnRun> runs = RunTogetherUnderLock({write, write}, before, "EXCLUSIVE", pair);
    int landed = 0;
    for (const QuarnRun& run : runs) {
      ExpectToldWhenFailed(run);
      if (run.exit_code == 0) ++landed;
    }
    pasted += landed;
    const std::set<std::string> after = InStone(false);
    EXPECT_EQ(after.size(), had.size() + size_t(landed)) << runs[0].output << runs[1].output;
    for (const std::string& name : had) EXPECT_EQ(after.count(name), 1u) << name;
    had = after;
  }
  EXPECT_GT(pasted, 0);
  {
    SCOPED_TRACE("a pair with nobody in its way");
    const std::vector<QuarnRun> runs = RunTogetherUnderLock({write, write}, before, "", kPairs);
    for (const QuarnRun& run : runs) EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::set<std::string> after = InStone(false);
    EXPECT_EQ(after.size(), had.size() + 2) << runs[0].output << runs[1].output;
  }
  EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok\n");
  ExpectNothingBesideTheClipboardLibrary();
}

// Both make a new folder in Stone and rename it to a name of their own,
// while another connection holds the library's write lock: both find a
// name free and wait to make their folder. Each finds its folder there
// under its name.
TEST_F(HostProgramLibraryWritersTest, PairsMakingAndRenamingNewFoldersInOneParentKeepEveryFolder) {
  fs::create_directories(Path("project"));
  const std::string before = "SelectItem=13129,\"Vantor Materials\\Stone\"";
  std::set<std::string> had = InStone(true);
  const auto folders = [](int pair, std::vector<std::string>& names) {
    std::vector<std::string> writes;
    for (const char* who : {"A", "B"}) {
      names.push_back("Pair " + std::to_string(pair) + " " + who);
      writes.push_back("-_ScriptedUser _Menu \"New Folder\" _Bar Vantor RightClick=13129,\"Vantor Materials\\Stone\" "
                       "EditLabel=13129,\"" + names.back() + "\" _Enter");
    }
    return writes;
  };
  int kept = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    std::vector<std::string> names;
    const std::vector<std::string> writes = folders(pair, names);
    const std::vector<QuarnRun> runs = RunTogetherUnderLock(writes, before, "IMMEDIATE", pair);
    const std::set<std::string> after = InStone(true);
    for (size_t i = 0; i < runs.size(); ++i) {
      ExpectToldWhenFailed(runs[i]);
      if (runs[i].exit_code != 0) continue;
      ++kept;
      EXPECT_EQ(after.count(names[i]), 1u) << runs[i].output;
    }
    // Nothing else came or went but what a failed run left behind.
    for (const std::string& name : had) EXPECT_EQ(after.count(name), 1u) << name;
    for (const std::string& name : after)
      if (had.count(name) == 0 && name.rfind("Pair ", 0) != 0)
        EXPECT_TRUE(runs[0].exit_code != 0 || runs[1].exit_code != 0) << name;
    had = after;
  }
  EXPECT_GT(kept, 0);
  {
    SCOPED_TRACE("a pair with nobody in its way");
    std::vector<std::string> names;
    const std::vector<std::string> writes = folders(kPairs, names);
    const std::vector<QuarnRun> runs = RunTogetherUnderLock(writes, before, "", kPairs);
    const std::set<std::string> after = InStone(true);
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].exit_code, 0) << runs[i].output;
      EXPECT_EQ(after.count(names[i]), 1u) << runs[i].output;
    }
    EXPECT_EQ(after.size(), had.size() + 2);
  }
  EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok\n");
}

// A copy killed in its middle (kill -9), while it builds the clipboard
// library in a folder of the temporary folder: while it lives, a copy
// made beside it leaves that folder alone; once it is dead, the next copy
// removes it, and nothing of it stays. The library is held locked whole,
// so that the copy waits in its middle to read Red.
TEST_F(HostProgramLibraryWritersTest, WhatACopyKilledInItsMiddleLeftTheNextCopyRemoves) {
  fs::create_directories(Path("project"));
  const std::string tmp = Path("tmp");
  fs::create_directories(tmp);
  const TemporaryFolderOverride ownTemporaryFolder(tmp);
  // The copies' folders in the temporary folder; `building`: those that
  // hold the library a copy builds.
  const auto copies = [&tmp](bool building) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(tmp))
      if (entry.path().filename().string().rfind("VantorClipboard", 0) == 0)
        n += !building || fs::exists(entry.path() / "VantorClipboard.mlib");
    return n;
  };
  const std::string before = "SelectItem=13129,\"Vantor Materials\\Paint\" SelectItem=13011,\"Red\"";
  const std::string ready = Path("ready.qmd");
  // It copies three seconds after it is ready; the lock is held by then.
  const pid_t killed = Spawn(Writer(Script(before, "_Bar Vantor Key=13011,Ctrl+C _Enter", ready, 3000)), Output(0));
  ASSERT_TRUE(AllExist({ready}));
  const std::string release = Path("release");
  const pid_t locker = Spawn({"/bin/sh", "-c", Holder("EXCLUSIVE", Path("held"),
                                                      "while [ ! -e '" + release + "' ]; do sleep 0.01; done")},
                             Path("holder.out"));
  EXPECT_TRUE(AllExist({Path("held")})) << ReadText(Path("holder.out"));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (copies(true) < 1 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(copies(true), 1) << "the copy waits in its middle";
  {
    win32::TemporaryFolder beside;
    EXPECT_TRUE(beside.Make(L"VantorClipboard"));
    EXPECT_EQ(copies(true), 1) << "a live copy's folder stays";
  }
  kill(killed, SIGKILL);
  EXPECT_EQ(Wait(killed), 128 + SIGKILL) << ReadText(Output(0));
  std::ofstream(release) << "go\n";
  EXPECT_EQ(Wait(locker), 0) << ReadText(Path("holder.out"));
  EXPECT_EQ(copies(true), 1) << "the killed copy's folder";

  const QuarnRun next = Run("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _VantorMaterials _Bar Vantor " + before +
                            " Key=13011,Ctrl+C _Enter");
  EXPECT_EQ(next.exit_code, 0) << next.output;
  EXPECT_EQ(copies(false), 0);
  ExpectNothingBesideTheClipboardLibrary();
}

}  // namespace
