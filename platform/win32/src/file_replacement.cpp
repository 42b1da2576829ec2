#include "win32/file_replacement.h"

#include "files_internal.h"
#include "win32/files.h"
#include "win32/paths.h"
#include "win32/unicode.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace win32 {
namespace {

constexpr int kMostLinks = 40;
constexpr size_t kSuffixLength = 6;
constexpr mode_t kWritingMode = 0600;
constexpr mode_t kFolderMode = 0700;

std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from the path to the file a write lands in.
// `exists` is false when nothing is there yet (a new file, or a link that
// names a file still to be made).
bool ResolveTarget(const std::string& path, std::string& target, struct stat& st, bool& exists) {
  std::string at = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    if (lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      target = at;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      target = at;
      return true;
    }
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) {
      if (n >= 0) errno = ENOENT;  // emptied or grown meanwhile
      return false;
    }
    const std::string next(link.data(), static_cast<size_t>(n));
    at = next[0] == '/' ? next : ParentOf(at) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// Six letters and digits that start with a capital letter, so that the
// name is never one a person would pick (see IsTemporarySuffix).
std::string RandomSuffix() {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}() ^
                                      static_cast<uint64_t>(getpid()) << 32 ^
                                      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string suffix(kSuffixLength, 'A');
  suffix[0] = kCharacters[random() % 26];
  for (size_t i = 1; i < kSuffixLength; ++i) suffix[i] = kCharacters[random() % (sizeof kCharacters - 1)];
  return suffix;
}

bool IsTemporarySuffix(std::string_view suffix) {
  if (suffix.size() != kSuffixLength) return false;
  bool lowerOnly = true, digitsOnly = true;
  for (char c : suffix) {
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (!lower && !upper && !digit) return false;
    lowerOnly = lowerOnly && lower;
    digitsOnly = digitsOnly && digit;
  }
  return !lowerOnly && !digitsOnly;
}

std::function<void(const std::string&)>& TemporaryNamedHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void TemporaryNamed(const std::string& temporary) {
  if (TemporaryNamedHook()) TemporaryNamedHook()(temporary);
}

bool& UnnamedTemporaryFiles() {
  static bool use = true;
  return use;
}

// An open file made with the mode (the umask applies), locked and then
// given the mode of a file being written; -1 with errno when it cannot be
// made or locked. `made` is the mode it was made with.
int MakeLocked(const std::function<int()>& open, mode_t& made) {
  const int fd = open();
  if (fd < 0) return -1;
  struct stat st;
  if (flock(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0 || fchmod(fd, kWritingMode) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  made = st.st_mode;
  return fd;
}

// Gives a file made without a name (O_TMPFILE) the name; false with errno
// (EEXIST: the name is taken).
bool LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // Without /proc, the call that needs the right to link any open file.
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The temporary file a replacement writes: "<target>.XXXXXX" beside the
// target, open for reading and writing, locked and of the mode of a file
// being written before another writer can see its name, so that none takes
// it for one a killed writer left (see RemoveStaleTemporaries). It is made
// without a name and named once locked; where the file system makes no
// files without a name, it is made under its name and locked, and made
// again when another writer removed it meanwhile. -1 with errno when it
// cannot be made.
int MakeLockedTemporary(const std::string& target, mode_t mode, std::string& name, mode_t& made) {
  int unnamed = -1;
  if (UnnamedTemporaryFiles())
    unnamed = MakeLocked([&] { return open(ParentOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode); }, made);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = target + "." + RandomSuffix();
    if (unnamed >= 0) {
      if (LinkUnnamed(unnamed, temporary)) {
        TemporaryNamed(temporary);
        name = temporary;
        return unnamed;
      }
      if (errno == EEXIST) continue;
      // This file system names no unnamed files: made under a name instead.
      close(unnamed);
      unnamed = -1;
    }
    bool created = false;
    const int fd = MakeLocked(
        [&] {
          const int opened = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
          created = opened >= 0;
          if (created) TemporaryNamed(temporary);
          return opened;
        },
        made);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int error = errno;
      if (created) unlink(temporary.c_str());
      errno = error;
      return -1;
    }
    // Still the file made, under its name: a writer that removed it did so
    // before it was locked, and none can now.
    struct stat named, held;
    if (stat(temporary.c_str(), &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      name = temporary;
      return fd;
    }
    close(fd);
  }
  if (unnamed >= 0) close(unnamed);
  errno = EEXIST;
  return -1;
}

// Removes what killed writers left in the folder: entries "<stem>." and a
// temporary suffix, of this user and of the mode a writer gives them while
// it writes, that nobody holds locked. Files (`folders` false) of mode 0600
// with one link are unlinked; folders of mode 0700 are removed with all
// they hold, still locked, so that no writer takes one meanwhile.
void RemoveAbandoned(const std::string& folder, const std::string& stem, bool folders) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const int at = dirfd(dir);
  std::vector<std::string> abandoned;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName.size() != stem.size() + 1 + kSuffixLength || entryName.compare(0, stem.size(), stem) != 0 ||
        entryName[stem.size()] != '.' || !IsTemporarySuffix(entryName.substr(stem.size() + 1)))
      continue;
    abandoned.emplace_back(entryName);
  }
  for (const std::string& entry : abandoned) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folders ? O_DIRECTORY : 0);
    const int fd = openat(at, entry.c_str(), flags);
    if (fd < 0) continue;
    struct stat st;
    const bool writers = fstat(fd, &st) == 0 && st.st_uid == geteuid() &&
                         (folders ? S_ISDIR(st.st_mode) && (st.st_mode & 07777) == kFolderMode
                                  : S_ISREG(st.st_mode) && (st.st_mode & 07777) == kWritingMode && st.st_nlink == 1);
    if (writers && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (folders) {
        std::error_code ignored;
        std::filesystem::remove_all(folder + "/" + entry, ignored);
      } else {
        unlinkat(at, entry.c_str(), 0);
      }
    }
    close(fd);
  }
  closedir(dir);
}

// Removes what killed writers of the file left beside it (see the header).
void RemoveStaleTemporaries(const std::string& target) { RemoveAbandoned(ParentOf(target), NameOf(target), false); }

// The system's temporary folder, as GetTempPathW names it.
std::string SystemTemporaryFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  std::string path = ToLinuxPath(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

ssize_t StreamRead(void* cookie, char* buffer, size_t size) {
  const int fd = static_cast<FileReplacement*>(cookie)->Descriptor();
  ssize_t n;
  do n = read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t StreamWrite(void* cookie, const char* buffer, size_t size) {
  return static_cast<FileReplacement*>(cookie)->Write(buffer, size) ? static_cast<ssize_t>(size) : 0;
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
  const off_t position = lseek(static_cast<FileReplacement*>(cookie)->Descriptor(), *offset, whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

// The descriptor stays the replacement's.
int StreamClose(void*) { return 0; }

}  // namespace

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Begin(const std::string& linuxPath, bool readOnly) {
  Abandon();
  m_error = 0;
  struct stat st;
  bool exists = false;
  if (linuxPath.empty()) {
    errno = ENOENT;
    return false;
  }
  if (!ResolveTarget(linuxPath, m_target, st, exists)) return false;
  if (exists) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      errno = ENXIO;
      return false;
    }
    if (detail::IsReadOnly(st)) {
      errno = EACCES;
      return false;
    }
  }
  if (InReadOnlyFolder(m_target)) {
    errno = EACCES;
    return false;
  }
  mode_t made = 0;
  const int fd = MakeLockedTemporary(m_target, readOnly ? 0444 : 0666, m_temporary, made);
  if (fd < 0) return false;
  m_fd = fd;
  m_existed = exists;
  m_mode = static_cast<unsigned>((exists ? st.st_mode : made) & 07777);
  m_owner = static_cast<unsigned>(st.st_uid);
  m_group = static_cast<unsigned>(st.st_gid);
  return true;
}

bool FileReplacement::Write(const void* data, size_t size) {
  if (m_fd < 0) {
    errno = EBADF;
    return false;
  }
  if (m_error != 0) {
    errno = m_error;
    return false;
  }
  const size_t allowed = TakeFileWriteBudget(size);
  if (!detail::WriteAll(m_fd, data, allowed)) {
    SetFailed(errno != 0 ? errno : EIO);
    return false;
  }
  if (allowed < size) {
    SetFailed(ENOSPC);
    errno = ENOSPC;
    return false;
  }
  return true;
}

FILE* FileReplacement::Stream() {
  if (m_stream == nullptr && m_fd >= 0) m_stream = fopencookie(this, "w+", {StreamRead, StreamWrite, StreamSeek, StreamClose});
  return m_stream;
}

void FileReplacement::SetFailed(int error) {
  if (m_error == 0) m_error = error != 0 ? error : EIO;
}

void FileReplacement::Close() {
  if (m_stream != nullptr) {
    FILE* stream = m_stream;
    m_stream = nullptr;
    if (std::fflush(stream) != 0 || std::ferror(stream)) SetFailed(errno != 0 ? errno : EIO);
    std::fclose(stream);
  }
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
}

bool FileReplacement::Commit() {
  if (m_fd < 0) {
    errno = m_error != 0 ? m_error : EBADF;
    return false;
  }
  if (m_stream != nullptr) {
    errno = 0;
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream)) SetFailed(errno != 0 ? errno : EIO);
  }
  if (m_error == 0 && fsync(m_fd) != 0) SetFailed(errno);
  if (m_error == 0) {
    // The owner first, as a change of owner clears the set-id bits. Only
    // root, or an owner giving one of its own groups, may make it; the
    // mode is what matters.
    if (m_existed) static_cast<void>(fchown(m_fd, m_owner, m_group));
    if (fchmod(m_fd, m_mode) != 0) SetFailed(errno);
  }
  // Renamed while still locked, so that no other writer takes it for one
  // that a killed writer left.
  if (m_error == 0 && rename(m_temporary.c_str(), m_target.c_str()) != 0) SetFailed(errno);
  Close();
  if (m_error != 0) {
    unlink(m_temporary.c_str());
    m_temporary.clear();
    errno = m_error;
    return false;
  }
  m_temporary.clear();
  RemoveStaleTemporaries(m_target);
  return true;
}

void FileReplacement::Abandon() {
  if (m_fd < 0 && m_stream == nullptr) return;
  const int error = errno;
  Close();
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  errno = error;
}

bool ReplaceLinuxFile(const std::string& linuxPath, std::string_view bytes) {
  FileReplacement replacement;
  if (!replacement.Begin(linuxPath)) return false;
  replacement.Write(bytes.data(), bytes.size());
  return replacement.Commit();
}

TemporaryFolder::~TemporaryFolder() { Remove(); }

bool TemporaryFolder::Make(std::wstring_view stem) {
  Remove();
  const std::string base = SystemTemporaryFolder();
  const std::string name = ToUtf8(std::wstring(stem));
  if (base.empty() || name.empty() || name.find('/') != std::string::npos) {
    errno = ENOENT;
    return false;
  }
  RemoveAbandoned(base, name, true);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = base + "/" + name + "." + RandomSuffix();
    if (mkdir(path.c_str(), kFolderMode) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    TemporaryNamed(path);
    // Locked, then checked to be still the folder made: a writer that took
    // it for an abandoned one before the lock has removed it by now (it
    // held the lock while it did), and none can after.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      const int error = errno;
      rmdir(path.c_str());
      errno = error;
      return false;
    }
    struct stat named, held;
    if (flock(fd, LOCK_EX) == 0 && stat(path.c_str(), &named) == 0 && fstat(fd, &held) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      // mkdir took the umask off the mode: the folder gets the writer's mode.
      if (fchmod(fd, kFolderMode) != 0) {
        const int error = errno;
        close(fd);
        rmdir(path.c_str());
        errno = error;
        return false;
      }
      m_fd = fd;
      m_path = path;
      return true;
    }
    close(fd);
  }
  errno = EEXIST;
  return false;
}

std::wstring TemporaryFolder::PathOf(std::wstring_view name) const {
  if (m_path.empty()) return {};
  return ToWindowsPath(m_path) + L"\\" + std::wstring(name);
}

void TemporaryFolder::Remove() {
  if (m_fd < 0) return;
  const int error = errno;
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
  close(m_fd);
  m_fd = -1;
  m_path.clear();
  errno = error;
}

void SetTemporaryNamedHookForTests(std::function<void(const std::string&)> hook) {
  TemporaryNamedHook() = std::move(hook);
}

void UseUnnamedTemporaryFilesForTests(bool use) { UnnamedTemporaryFiles() = use; }

std::wstring DescribeFileWriteError(int error) {
  switch (error) {
    case EISDIR: return L"it is a folder";
    case ENXIO: return L"it is not a regular file";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return L"the disk is full";
    case EACCES:
    case EPERM: return L"access is denied";
    case EROFS: return L"the file system is read-only";
    case ENOENT:
    case ENOTDIR: return L"the folder does not exist";
    case ELOOP: return L"its symbolic links lead round in a circle";
    case ENAMETOOLONG: return L"the name is too long";
    default: return FromUtf8(std::strerror(error));
  }
}

}  // namespace win32
