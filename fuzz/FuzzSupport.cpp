#include "FuzzSupport.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "win32/file_replacement.h"
#include "win32/fuzzing.h"

namespace fuzz {

namespace {

// Mutated files are to reach the parsers behind the readers' checksums.
[[maybe_unused]] const bool g_checksums_passed_over = (win32::PassOverChecksums(true), true);

bool OnTmpfs(const std::string& folder) {
  struct statfs fs;
  return statfs(folder.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC && access(folder.c_str(), W_OK) == 0;
}

// Files written for every input (and synced by the writers that replace
// files) cost next to nothing in memory: TMPDIR when it is a tmpfs, else
// /dev/shm when there is one, else TMPDIR as it is. The process's own
// temporary files go there too. The folder is the process's own
// (win32::TemporaryFolder): one a crashed run left is removed by the next.
struct Scratch {
  win32::TemporaryFolder folder;
  std::string path;
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
    if (!OnTmpfs(base) && OnTmpfs("/dev/shm")) base = "/dev/shm";
    setenv("TMPDIR", base.c_str(), 1);
    if (!folder.Make(L"vantor-fuzz")) Broken("a scratch folder can be made", __FILE__, __LINE__);
    path = folder.LinuxPath();
    setenv("TMPDIR", path.c_str(), 1);
  }
};

}  // namespace

const std::string& ScratchFolder() {
  static Scratch scratch;
  return scratch.path;
}

std::string WriteScratchFile(const std::string& name, const void* data, size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) Broken("the scratch file can be written", __FILE__, __LINE__);
  return path;
}

bool ReadLinuxFile(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string ProgramFolder() {
  char buffer[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  const std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
