// Every test program works in folders of its own. Before any test runs,
// the program makes a folder in the temporary folder it was given
// ("vantor-tests.XXXXXX", a win32::TemporaryFolder), and TMPDIR names its
// subfolder "tmp" and HOME its subfolder "home"; the program removes the
// folder when it ends. Whatever a test makes in the temporary or the home
// folder, and whatever the quarn processes it starts make there (they
// inherit both), stays apart from what other programs make in the shared
// folders at the same time, and a test that looks into them sees only
// what its own program made. A program killed before its end leaves its
// folder unlocked, and the next program removes it.
//
// Linked whole into every test program (tests/CMakeLists.txt), so that it
// holds for programs that use no fixture of tests/support.
#include <sys/stat.h>
#include <unistd.h>

#include <win32/file_replacement.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

win32::TemporaryFolder* g_folder = nullptr;
pid_t g_owner = 0;

// Only the program that made the folder removes it: a child forked from
// it that ends through exit() leaves it to its parent.
void RemoveAtExit() {
  if (getpid() != g_owner) return;
  delete g_folder;
  g_folder = nullptr;
}

[[maybe_unused]] const bool g_made = [] {
  auto* folder = new win32::TemporaryFolder();
  if (!folder->Make(L"vantor-tests")) {
    std::fprintf(stderr, "The test program's temporary folder could not be made (%s): TMPDIR and HOME stay.\n",
                 std::strerror(errno));
    delete folder;
    return false;
  }
  const std::string tmp = folder->LinuxPath() + "/tmp", home = folder->LinuxPath() + "/home";
  if (mkdir(tmp.c_str(), 0700) != 0 || mkdir(home.c_str(), 0700) != 0) {
    std::fprintf(stderr, "The test program's temporary folder could not be made (%s): TMPDIR and HOME stay.\n",
                 std::strerror(errno));
    delete folder;
    return false;
  }
  setenv("TMPDIR", tmp.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  g_folder = folder;
  g_owner = getpid();
  std::atexit(RemoveAtExit);
  return true;
}();

}  // namespace
