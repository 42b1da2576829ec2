/*
 * Carries out the Win32 file, folder, search and file-time calls with POSIX system calls. Most
 * calls that take a path send it through MapFilePath, which checks the spelling and yields a Linux
 * path, and a failing errno goes through ErrorFromErrno to become the Windows last error. Open
 * files and running searches live in one mutex-guarded table keyed by handle, filled by
 * CreateFileW and FindFirstFileW and emptied by CloseFileHandle and FindClose. A file opened only
 * to be written from scratch goes to a temporary file first, and CloseFileHandle commits it. A
 * shared write budget and lists of marked folders and files let tests provoke a full disk or a
 * refused access.
 */
#include "win32/files.h"

#include "files_internal.h"
#include "win32/errors.h"
#include "win32/paths.h"
#include "win32/unicode.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace win32 {
namespace {

constexpr long long kUnixEpoch = 116444736000000000LL;  // 1970-01-01 in 100 ns units since 1601
constexpr long long kTicksPerSecond = 10000000LL;

// Bytes that may still be written before writes fail as on a full disk. A negative count means no
// limit, while zero leaves nothing for the next write.
struct WriteBudget {
  std::mutex mutex;
  long long remaining = -1;
};

WriteBudget& Budget() {
  static WriteBudget budget;
  return budget;
}

// State behind a file handle. It is held by shared_ptr, so a call that has looked the file up
// keeps the object alive while another thread closes the handle; the destructor runs when the last
// user lets go.
struct FileObject {
  int fd = -1;
  std::string path;
  // Rights asked for when the file was opened. ReadFile and WriteFile check them before they touch
  // the descriptor.
  bool canRead = false;
  bool canWrite = false;
  bool deleteOnClose = false;
  // A file opened to be written from scratch: fd is the replacement's
  // temporary file, which replaces the file when the handle is closed.
  std::unique_ptr<FileReplacement> replacement;
  // With a replacement the descriptor belongs to that object and must not be closed here as well.
  // The unlink goes by name, so it removes whatever carries that path at the time.
  ~FileObject() {
    if (fd >= 0 && !replacement) close(fd);
    if (deleteOnClose) unlink(path.c_str());
  }
};

// A search in progress. The matching names are gathered and sorted at the start, so entries added
// to the folder later do not turn up, but each entry's attributes are read only when it is handed
// out.
struct FindObject {
  std::string dir;  // the Linux folder listed
  std::vector<std::string> names;
  size_t next = 0;
};

// File and find handles are the addresses of their objects, so they never
// collide with the other handles of the process.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<FileObject>> files;
  // The table is the sole owner, so erasing an entry destroys the search whose address is the key.
  std::unordered_map<HANDLE, std::unique_ptr<FindObject>> finds;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

// The shared reference lets the caller work on the file after the lock is released. An unknown
// handle, a find handle included, gives null with the last error already set, so callers just
// return their failure value.
std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.mutex);
  auto it = table.files.find(handle);
  if (it != table.files.end()) return it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Folders marked read only by the test hook, by device and inode, so that
// every spelling of a folder is the same folder.
struct ReadOnlyFolders {
  std::mutex mutex;
  std::vector<std::pair<dev_t, ino_t>> folders;
  std::vector<std::pair<dev_t, ino_t>> heldFiles;  // SetFileHeldForTests
};

ReadOnlyFolders& MarkedFolders() {
  static ReadOnlyFolders marked;
  return marked;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets the last error and yields false in one expression, which also serves as FALSE in the
// functions that return BOOL.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// FILE_ATTRIBUTE_NORMAL stands for the absence of other attributes, so it is given only when none
// applies. A folder is not reported as read only, whatever its mode.
DWORD AttributesOf(const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  else if (detail::IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

FILETIME FromTimespec(const timespec& ts) { return FileTimeFromUnix(ts.tv_sec, ts.tv_nsec); }

// The high half is shifted as an unsigned value, which keeps the shift well defined. A FILETIME
// with its top bit set comes out negative.
long long Ticks(const FILETIME& ft) {
  return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// A FILETIME cannot hold a time before 1601, so negative counts become zero.
FILETIME FromTicks(long long ticks) {
  const auto value = static_cast<unsigned long long>(ticks < 0 ? 0 : ticks);
  return {static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

timespec ToTimespec(const FILETIME& ft) {
  const long long since = Ticks(ft) - kUnixEpoch;
  long long seconds = since / kTicksPerSecond;
  long long rest = since % kTicksPerSecond;
  // Division rounds toward zero, but tv_nsec must not be negative. One tick before 1970 gives
  // seconds 0 and rest -1, which turns into seconds -1 and rest 9999999, that is 999999900 ns.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return {static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

// The name must leave room for its terminator in cFileName, as nothing is checked here.
// FindFirstFileW sees to that by dropping longer names.
void FillFindData(WIN32_FIND_DATAW& data, const std::wstring& name, const struct stat& st) {
  data = {};
  data.dwFileAttributes = AttributesOf(st);
  // struct stat has no creation time, so the inode's change time is reported instead. It also
  // moves when, for example, the mode of the file changes.
  data.ftCreationTime = FromTimespec(st.st_ctim);
  data.ftLastAccessTime = FromTimespec(st.st_atim);
  data.ftLastWriteTime = FromTimespec(st.st_mtim);
  if (!S_ISDIR(st.st_mode)) {
    // A file of 5 GiB, 0x140000000 bytes, is reported as high 1 and low 0x40000000. A folder keeps
    // the zero size from the reset above.
    const auto size = static_cast<unsigned long long>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  std::copy(name.begin(), name.end(), data.cFileName);
  data.cFileName[name.size()] = 0;
}

// The cursor moves on before the entry is examined, so a name that has vanished is skipped and not
// tried again. False means the list has run out, and the caller picks the error that fits.
bool NextEntry(FindObject& find, WIN32_FIND_DATAW& data) {
  while (find.next < find.names.size()) {
    const std::string& name = find.names[find.next++];
    // opendir has succeeded on dir before this runs, so dir is not empty and back() is defined.
    const std::string path = find.dir + (find.dir.back() == '/' ? "" : "/") + name;
    struct stat st;
    // stat fails on a link whose target is missing. lstat then still finds the link, and the entry
    // is listed with the link's own data.
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;  // gone meanwhile
    FillFindData(data, FromUtf8(name), st);
    // stat has followed any link, so the name itself needs a second look to be flagged. The
    // remaining fields keep describing the target.
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
  }
  return false;
}

// Loops because one write may take fewer bytes than asked. A negative offset writes at the
// descriptor's own position and moves it, while any other offset uses pwrite, which leaves that
// position alone. On failure errno is left for the caller, and part of the data may already be
// written.
bool WriteAllAt(int fd, const void* data, size_t size, off_t offset) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = offset >= 0 ? pwrite(fd, bytes, size, offset) : write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

// Copies an open file into a new or truncated one, through the write
// budget. On failure the target is removed and the Windows error set.
bool CopyContents(int from, const std::string& toPath, const struct stat& source, bool exclusive) {
  // O_EXCL makes the open fail if the name exists, even when it appeared after the caller's own
  // check.
  const int to = open(toPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (exclusive ? O_EXCL : 0), 0666);
  // A copy reports an existing target as ERROR_FILE_EXISTS, while ErrorFromErrno would turn EEXIST
  // into ERROR_ALREADY_EXISTS.
  if (to < 0) return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : detail::ErrorFromErrno(errno, toPath));
  std::vector<char> buffer(1 << 16);
  DWORD error = ERROR_SUCCESS;
  while (error == ERROR_SUCCESS) {
    const ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = detail::ErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    // The granted part is written before the shortage is reported. With 10 bytes of budget left
    // and 100 read, 10 go out and the copy then ends with ERROR_DISK_FULL.
    const size_t allowed = detail::TakeWriteBudget(static_cast<size_t>(n));
    if (!WriteAllAt(to, buffer.data(), allowed, -1)) error = detail::ErrorFromErrno(errno);
    else if (allowed < static_cast<size_t>(n)) error = ERROR_DISK_FULL;
  }
  if (error == ERROR_SUCCESS) {
    // The times are set after the last write, since another write would change the modification
    // time again.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    futimens(to, times);
    // The mask 07555 keeps each mode bit except the three write bits. The descriptor is already
    // open, so the new mode does not get in its way.
    if (detail::IsReadOnly(source)) fchmod(to, source.st_mode & 07555);
  }
  // close can report a write error that no write call showed. An error found earlier takes
  // precedence.
  if (close(to) != 0 && error == ERROR_SUCCESS) error = detail::ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) {
    unlink(toPath.c_str());
    return Fail(error);
  }
  return true;
}

// The Linux target of a move or rename. When the target names the source
// itself in another case, the last component is kept as written so that the
// case of the name changes, as on Windows.
std::string MoveTarget(const std::string& fromPath, const wchar_t* to, const std::string& toPath) {
  struct stat a, b;
  // lstat compares the names themselves and does not follow links. A target that is absent or has
  // another device and inode is not the source, so the mapped path stands.
  if (lstat(fromPath.c_str(), &a) != 0 || lstat(toPath.c_str(), &b) != 0 || a.st_dev != b.st_dev ||
      a.st_ino != b.st_ino)
    return toPath;
  // The mapped path may carry the name as it already stands on disk, so the last component is
  // taken from the caller's text. If toPath ends in /a.txt and the caller wrote C:\Docs\A.TXT, the
  // result ends in /A.TXT.
  std::wstring_view written = to;
  const size_t slash = written.find_last_of(L"\\/");
  const std::wstring_view last = slash == std::wstring_view::npos ? written : written.substr(slash + 1);
  return ParentOf(toPath) + "/" + ToUtf8(last);
}

}  // namespace

namespace detail {

// Grants what is left, up to the request, and deducts it under the lock so that two writers cannot
// spend the same bytes. With 10 left, a request for 4 gets 4, the next for 8 gets 6, and later
// ones get 0. Granted bytes are not returned if the write then fails.
size_t TakeWriteBudget(size_t requested) {
  WriteBudget& budget = Budget();
  std::lock_guard lock(budget.mutex);
  if (budget.remaining < 0) return requested;
  const size_t allowed = std::min(requested, static_cast<size_t>(budget.remaining));
  budget.remaining -= static_cast<long long>(allowed);
  return allowed;
}

DWORD ErrorFromErrno(int error, const std::string& linuxPath) {
  switch (error) {
    case ENOENT:
      // ENOENT covers both a missing file and a missing folder on the way to it, and Windows has
      // an error for each. The parent decides which one applies; without a path the file is taken
      // to be the missing part.
      return linuxPath.empty() || IsFolder(ParentOf(linuxPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENXIO: return ERROR_ACCESS_DENIED;  // not a regular file
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_GEN_FAILURE;
  }
}

bool IsValidWindowsPath(std::wstring_view path) {
  size_t start = 0;
  if (path.substr(0, 4) == L"\\\\?\\") start = 4;
  if (path.size() >= start + 2 && path[start + 1] == L':' &&
      ((path[start] >= L'A' && path[start] <= L'Z') || (path[start] >= L'a' && path[start] <= L'z')))
    start += 2;
  for (size_t i = start; i < path.size(); ++i) {
    const wchar_t c = path[i];
    // wchar_t may be a signed type, and the first test keeps negative values from counting as
    // control characters.
    if ((c >= 0 && c < 32) || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) return false;
  }
  return true;
}

// On failure the last error is set and linuxPath is left untouched, so callers need only return
// their own failure value.
bool MapFilePath(const wchar_t* windowsPath, std::string& linuxPath) {
  if (windowsPath == nullptr || *windowsPath == 0) return Fail(ERROR_PATH_NOT_FOUND);
  if (!IsValidWindowsPath(windowsPath)) return Fail(ERROR_INVALID_NAME);
  linuxPath = ToLinuxPath(windowsPath);
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) { return WriteAllAt(fd, data, size, -1); }

}  // namespace detail

// Replaces what was left of the budget and does not add to it. A negative count lifts the limit,
// and 0 makes the next write of at least one byte fail.
void FailFileWritesAfter(long long bytes) {
  WriteBudget& budget = Budget();
  std::lock_guard lock(budget.mutex);
  budget.remaining = bytes < 0 ? -1 : bytes;
}

size_t TakeFileWriteBudget(size_t bytes) { return detail::TakeWriteBudget(bytes); }

namespace {

using FileId = std::pair<dev_t, ino_t>;

// Marks (or unmarks) the folder or file the Windows path names in one of
// the test hooks' lists; nothing when it is not there or of the other kind.
void MarkForTests(std::vector<FileId> ReadOnlyFolders::*list, const wchar_t* path, bool folder, bool on) {
  if (path == nullptr || *path == 0) return;
  struct stat st;
  // stat follows links, so a marked link marks the folder or file behind it.
  if (stat(ToLinuxPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode) != folder) return;
  ReadOnlyFolders& marked = MarkedFolders();
  std::lock_guard lock(marked.mutex);
  const FileId id{st.st_dev, st.st_ino};
  // The pointer to member selects one of the two lists, which lets both hooks share this code and
  // its lock.
  auto& ids = marked.*list;
  // Removing the id first keeps it in the list at most once however often it is marked, and makes
  // unmarking something unlisted do nothing.
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  if (on) ids.push_back(id);
}

bool IsMarkedForTests(std::vector<FileId> ReadOnlyFolders::*list, const std::string& linuxPath) {
  ReadOnlyFolders& marked = MarkedFolders();
  std::lock_guard lock(marked.mutex);
  const auto& ids = marked.*list;
  // Spares a stat call on each check while nothing is marked.
  if (ids.empty()) return false;
  struct stat st;
  if (stat(linuxPath.c_str(), &st) != 0) return false;
  return std::find(ids.begin(), ids.end(), FileId{st.st_dev, st.st_ino}) != ids.end();
}

}  // namespace

void SetFolderReadOnlyForTests(const wchar_t* folder, bool readOnly) {
  MarkForTests(&ReadOnlyFolders::folders, folder, true, readOnly);
}

void SetFileHeldForTests(const wchar_t* file, bool held) { MarkForTests(&ReadOnlyFolders::heldFiles, file, false, held); }

bool IsFileHeldForTests(const std::string& linuxPath) { return IsMarkedForTests(&ReadOnlyFolders::heldFiles, linuxPath); }

// Compares the direct parent only, so a mark on a folder does not reach what lies in its
// subfolders.
bool InReadOnlyFolder(const std::string& linuxPath) {
  return IsMarkedForTests(&ReadOnlyFolders::folders, ParentOf(linuxPath));
}

// A tick is 100 ns, so the last two digits of the nanoseconds are dropped. One second and 250 ns
// give 116444736010000002.
FILETIME FileTimeFromUnix(long long seconds, long nanoseconds) {
  return FromTicks(kUnixEpoch + seconds * kTicksPerSecond + nanoseconds / 100);
}

FILETIME FileTimeNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return FromTimespec(now);
}

// The result tells whether the handle was in the file table at all; if not, closed is left
// untouched. When the result is true, closed tells whether the file's contents were put in place.
bool CloseFileHandle(HANDLE handle, bool& closed) {
  std::shared_ptr<FileObject> file;  // destroyed (and closed) outside the lock
  {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.files.find(handle);
    if (it == table.files.end()) return false;
    // Moved out before the erase so that the object survives this block. Its close and unlink, and
    // the commit below, then do not hold up other handle calls.
    file = std::move(it->second);
    table.files.erase(it);
  }
  closed = true;
  // A replacement whose writes failed is given up: the old file stays.
  if (file->replacement && !file->replacement->Failed() && !file->replacement->Commit()) {
    // The handle has already left the table, so it is spent even though the commit failed.
    SetLastError(detail::ErrorFromErrno(errno, file->path));
    closed = false;
  }
  return true;
}

}  // namespace win32

using win32::Fail;
using win32::detail::MapFilePath;

DWORD WINAPI GetFileAttributesW(LPCWSTR path) {
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(linuxPath.c_str(), &st) != 0) {
    SetLastError(win32::detail::ErrorFromErrno(errno, linuxPath));
    return INVALID_FILE_ATTRIBUTES;
  }
  return win32::AttributesOf(st);
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  // Only the standard level is answered, because info is filled below as that level's structure.
  if (level != GetFileExInfoStandard || info == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return FALSE;
  struct stat st;
  if (stat(linuxPath.c_str(), &st) != 0) return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  // FillFindData does the conversion, so this call and a search report a file in the same way. The
  // empty name leaves only a terminator in cFileName.
  WIN32_FIND_DATAW find;
  win32::FillFindData(find, L"", st);
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  data->dwFileAttributes = find.dwFileAttributes;
  data->ftCreationTime = find.ftCreationTime;
  data->ftLastAccessTime = find.ftLastAccessTime;
  data->ftLastWriteTime = find.ftLastWriteTime;
  data->nFileSizeHigh = find.nFileSizeHigh;
  data->nFileSizeLow = find.nFileSizeLow;
  return TRUE;
}

BOOL WINAPI SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return FALSE;
  struct stat st;
  if (stat(linuxPath.c_str(), &st) != 0) return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  // Setting read only takes the write bits from everyone, while clearing it gives write access
  // back to the owner alone. Mode 0664 becomes 0444, and a file that counts as read only with mode
  // 0444 becomes 0644.
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~static_cast<mode_t>(0222);
  else if (win32::detail::IsReadOnly(st)) mode |= S_IWUSR;
  // chmod needs ownership of the file or privilege, so it is skipped when the mode would stay the
  // same.
  if (mode != (st.st_mode & 07777) && chmod(linuxPath.c_str(), mode) != 0)
    return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  return TRUE;
}

// Reads the whole folder at once, keeps the names that match the mask, and sorts them. The first
// entry goes to the caller here and the rest through FindNextFileW.
HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (pattern == nullptr || *pattern == 0 || data == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::wstring full = win32::FullWindowsPath(pattern);
  const size_t slash = full.find_last_of(L'\\');
  const std::wstring dirPart = full.substr(0, slash + 1);
  const std::wstring mask = full.substr(slash + 1);
  if (mask.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Wildcards are allowed in the mask only, so a copy with plain letters in their place is what
  // gets checked. A wildcard in the folder part is still refused.
  std::wstring maskChecked = mask;
  std::replace(maskChecked.begin(), maskChecked.end(), L'*', L'x');
  std::replace(maskChecked.begin(), maskChecked.end(), L'?', L'x');
  if (!win32::detail::IsValidWindowsPath(dirPart) || !win32::detail::IsValidWindowsPath(maskChecked)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_unique<win32::FindObject>();
  find->dir = win32::ToLinuxPath(dirPart);
  DIR* dir = opendir(find->dir.c_str());
  if (dir == nullptr) {
    // With no path to look at, ErrorFromErrno would call a missing folder a missing file, so that
    // case is decided here.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : win32::detail::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  const bool driveRoot = dirPart.size() == 3 && dirPart[1] == L':';
  // Keeps both forms of each name: the wide one for matching and sorting, and the original bytes
  // to reach the file later.
  std::vector<std::pair<std::wstring, std::string>> entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (driveRoot && (name == "." || name == "..")) continue;
    std::wstring wide = win32::FromUtf8(name);
    // cFileName holds MAX_PATH characters with the terminator, so a longer name would not fit and
    // is left out.
    if (wide.size() >= MAX_PATH || !win32::MatchesWildcard(wide, mask)) continue;
    entries.emplace_back(std::move(wide), name);
  }
  closedir(dir);
  // readdir promises no order. The dot entries come first, then the names without regard to case.
  // Names that differ only in case can exist side by side on Linux, and their bytes settle the
  // order.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const bool aDots = a.second == "." || a.second == "..";
    const bool bDots = b.second == "." || b.second == "..";
    if (aDots != bDots) return aDots;
    const int order = win32::CompareNoCase(a.first, b.first);
    return order != 0 ? order < 0 : a.second < b.second;
  });
  for (auto& entry : entries) find->names.push_back(std::move(entry.second));
  // The first entry is fetched before the search is entered in the table, so a search without a
  // result leaves no handle behind.
  if (!win32::NextEntry(*find, *data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The address must be taken before the move below empties the pointer.
  HANDLE handle = find.get();
  win32::HandleTable& table = win32::Handles();
  std::lock_guard lock(table.mutex);
  table.finds.emplace(handle, std::move(find));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  win32::HandleTable& table = win32::Handles();
  // Held during NextEntry as well, so that FindClose cannot destroy the search in use and two
  // callers cannot be given the same entry.
  std::lock_guard lock(table.mutex);
  auto it = table.finds.find(find);
  if (it == table.finds.end() || data == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!win32::NextEntry(*it->second, *data)) return Fail(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE find) {
  win32::HandleTable& table = win32::Handles();
  std::lock_guard lock(table.mutex);
  // Erasing finds and destroys the search in one step. A count of zero means there was no such
  // search.
  if (table.finds.erase(find) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return FALSE;
  if (win32::InReadOnlyFolder(linuxPath)) return Fail(ERROR_ACCESS_DENIED);
  // The process's umask takes its bits away from 0777.
  if (mkdir(linuxPath.c_str(), 0777) != 0) return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR path) {
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return FALSE;
  if (win32::InReadOnlyFolder(linuxPath)) return Fail(ERROR_ACCESS_DENIED);
  // rmdir answers ENOTDIR when the path names a file. The general mapping would call that a
  // missing path, so it is reported as ERROR_DIRECTORY.
  if (rmdir(linuxPath.c_str()) != 0)
    return Fail(errno == ENOTDIR ? ERROR_DIRECTORY : win32::detail::ErrorFromErrno(errno, linuxPath));
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR path) {
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return FALSE;
  struct stat st;
  if (lstat(linuxPath.c_str(), &st) != 0) return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  // unlink asks for rights on the folder and ignores the file's own mode, so the read only rule
  // has to be applied here. lstat and S_ISREG let a link be judged as itself: a link to a folder
  // or to a read only file can be deleted.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && win32::detail::IsReadOnly(st)) ||
      win32::InReadOnlyFolder(linuxPath))
    return Fail(ERROR_ACCESS_DENIED);
  if (unlink(linuxPath.c_str()) != 0) return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  return TRUE;
}

// Tries a rename first and falls back to copying and deleting only when the two paths lie on
// different file systems.
BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (to == nullptr || (flags & MOVEFILE_DELAY_UNTIL_REBOOT)) return Fail(ERROR_NOT_SUPPORTED);
  std::string fromPath, toPath;
  if (!MapFilePath(from, fromPath) || !MapFilePath(to, toPath)) return FALSE;
  struct stat source;
  if (lstat(fromPath.c_str(), &source) != 0) return Fail(win32::detail::ErrorFromErrno(errno, fromPath));
  if (win32::InReadOnlyFolder(fromPath) || win32::InReadOnlyFolder(toPath)) return Fail(ERROR_ACCESS_DENIED);
  toPath = win32::MoveTarget(fromPath, to, toPath);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat target;
  // MoveTarget alters the path only if the target is the source itself. The existing name is then
  // no obstacle, and the test below is passed over.
  const bool sameFile = toPath != win32::ToLinuxPath(to);  // a change of case only
  if (!sameFile && lstat(toPath.c_str(), &target) == 0) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    // rename would replace a read only file without complaint, so this is refused here even when
    // replacing is allowed.
    if (S_ISDIR(target.st_mode) || win32::detail::IsReadOnly(target)) return Fail(ERROR_ACCESS_DENIED);
  }
  int result = -1;
  if (!replace && !sameFile) {
    // RENAME_NOREPLACE lets the kernel refuse a target that has appeared since the lstat above; a
    // plain rename would overwrite it.
    result = renameat2(AT_FDCWD, fromPath.c_str(), AT_FDCWD, toPath.c_str(), RENAME_NOREPLACE);
    // EINVAL or ENOSYS can mean that the file system or kernel does not know the flag. A plain
    // rename follows if the target is still absent.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS) && lstat(toPath.c_str(), &target) != 0)
      result = rename(fromPath.c_str(), toPath.c_str());
  } else {
    result = rename(fromPath.c_str(), toPath.c_str());
  }
  if (result == 0) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno != EXDEV) return Fail(win32::detail::ErrorFromErrno(errno, toPath));
  // What remains is EXDEV, as rename cannot cross file systems. Only a regular file is copied
  // over, and only if the caller allowed it.
  if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(source.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  const int fd = open(fromPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(win32::detail::ErrorFromErrno(errno, fromPath));
  const bool copied = win32::CopyContents(fd, toPath, source, !replace);
  close(fd);
  if (!copied) return FALSE;
  // The source goes only after the copy is complete. If it cannot be removed, both files remain
  // and the move is reported as failed.
  if (unlink(fromPath.c_str()) != 0) return Fail(win32::detail::ErrorFromErrno(errno, fromPath));
  return TRUE;
}

// Without the replace flag an existing target makes the move fail, while a move to another file
// system is allowed.
BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  std::string fromPath, toPath;
  if (!MapFilePath(from, fromPath) || !MapFilePath(to, toPath)) return FALSE;
  const int fd = open(fromPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(win32::detail::ErrorFromErrno(errno, fromPath));
  struct stat source, target;
  // Asks the open descriptor and not the name, so the facts belong to the file that will be read.
  fstat(fd, &source);
  DWORD error = ERROR_SUCCESS;
  if (S_ISDIR(source.st_mode) || win32::InReadOnlyFolder(toPath)) {
    error = ERROR_ACCESS_DENIED;
  } else if (stat(toPath.c_str(), &target) == 0) {
    // These checks must come before CopyContents, whose O_TRUNC would empty the source if both
    // names led to the same file.
    if (failIfExists) error = ERROR_FILE_EXISTS;
    else if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) error = ERROR_SHARING_VIOLATION;
    else if (S_ISDIR(target.st_mode) || win32::detail::IsReadOnly(target)) error = ERROR_ACCESS_DENIED;
  }
  // A refused check keeps the target from being opened at all. If the copy itself fails,
  // CopyContents has already set the last error.
  const bool copied = error == ERROR_SUCCESS && win32::CopyContents(fd, toPath, source, failIfExists != FALSE);
  close(fd);
  if (error != ERROR_SUCCESS) return Fail(error);
  return copied ? TRUE : FALSE;
}

// Settles the disposition against what stat found, then opens the file itself or a replacement for
// it. The new object is entered in the table under its own address.
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile) {
  std::string linuxPath;
  if (!MapFilePath(path, linuxPath)) return INVALID_HANDLE_VALUE;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const bool wantRead = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  const bool wantWrite = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  // The right to append without the right to write elsewhere becomes O_APPEND, which puts each
  // write at the end of the file.
  const bool appendOnly = (access & FILE_APPEND_DATA) && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
  struct stat st;
  const bool exists = stat(linuxPath.c_str(), &st) == 0;
  // Worked out at once, because errno from the stat would not survive later calls.
  const DWORD missing = exists ? ERROR_SUCCESS : win32::detail::ErrorFromErrno(errno, linuxPath);
  auto fail = [](DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  };

  int openFlags = O_CLOEXEC;
  DWORD successError = ERROR_SUCCESS;
  switch (disposition) {
    case CREATE_NEW:
      if (exists) return fail(ERROR_FILE_EXISTS);
      // O_EXCL repeats the test at the moment of opening. A file created since the stat then gives
      // the same ERROR_FILE_EXISTS, through the EEXIST case below.
      openFlags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      openFlags |= O_CREAT | O_TRUNC;
      // The call still succeeds. The last error is how the caller learns that the file was already
      // there.
      if (exists) successError = ERROR_ALREADY_EXISTS;
      break;
    case OPEN_EXISTING:
      if (!exists) return fail(missing);
      break;
    case OPEN_ALWAYS:
      openFlags |= O_CREAT;
      if (exists) successError = ERROR_ALREADY_EXISTS;
      break;
    case TRUNCATE_EXISTING:
      if (!exists) return fail(missing);
      if (!wantWrite) return fail(ERROR_INVALID_PARAMETER);
      openFlags |= O_TRUNC;
      break;
  }
  // A marked folder refuses new entries and the removal that delete on close would bring. A file
  // already in it can still be opened otherwise.
  if (((!exists && (openFlags & O_CREAT) != 0) || (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0) &&
      win32::InReadOnlyFolder(linuxPath))
    return fail(ERROR_ACCESS_DENIED);
  if (exists && S_ISDIR(st.st_mode)) {
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS and neither for writing nor truncating.
    // The flags are then built afresh, which drops the O_CREAT of OPEN_ALWAYS.
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || wantWrite || (openFlags & O_TRUNC)) return fail(ERROR_ACCESS_DENIED);
    openFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  } else {
    // Tested here because the mode bits would not stop a privileged process.
    if (exists && win32::detail::IsReadOnly(st) && (wantWrite || (openFlags & O_TRUNC)))
      return fail(ERROR_ACCESS_DENIED);
    openFlags |= wantRead && wantWrite ? O_RDWR : (wantWrite ? O_WRONLY : O_RDONLY);
    if (appendOnly) openFlags |= O_APPEND;
  }
  // Takes effect only if open creates the file. Even with 0444, the descriptor that created it can
  // be written through.
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  auto file = std::make_shared<win32::FileObject>();
  // A file opened to be read as well is a working file, read back while it
  // is written: it is written in place.
  const bool replaces = wantWrite && !wantRead && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
                        (flags & FILE_FLAG_DELETE_ON_CLOSE) == 0;
  // Neither openFlags nor mode is used on this path. Truncation is not needed, as the new contents
  // start in a file of their own.
  if (replaces) {
    file->replacement = std::make_unique<win32::FileReplacement>();
    if (!file->replacement->Begin(linuxPath, (flags & FILE_ATTRIBUTE_READONLY) != 0))
      return fail(win32::detail::ErrorFromErrno(errno, linuxPath));
    file->fd = file->replacement->Descriptor();
    // The replacement opened its own descriptor, so append mode has to be added afterwards.
    if (appendOnly) fcntl(file->fd, F_SETFL, O_APPEND);
  } else {
    file->fd = open(linuxPath.c_str(), openFlags, mode);
  }
  if (file->fd < 0) {
    const int error = errno;
    return fail(error == EEXIST ? ERROR_FILE_EXISTS : win32::detail::ErrorFromErrno(error, linuxPath));
  }
  // Filled in only after the open has succeeded. An object dropped on an earlier failure still has
  // deleteOnClose false, so its destructor unlinks nothing.
  file->path = linuxPath;
  file->canRead = wantRead;
  file->canWrite = wantWrite;
  file->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  // Taken before the move below, which leaves file empty.
  HANDLE handle = file.get();
  {
    win32::HandleTable& table = win32::Handles();
    std::lock_guard lock(table.mutex);
    table.files.emplace(handle, std::move(file));
  }
  SetLastError(successError);
  return handle;
}

// Reads until the request is met or the file ends. At the end of the file it succeeds with a count
// below the request, possibly zero.
BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read != nullptr) *read = 0;
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  if (!file->canRead) return Fail(ERROR_ACCESS_DENIED);
  if (buffer == nullptr && toRead > 0) return Fail(ERROR_INVALID_PARAMETER);
  // Stays negative without an OVERLAPPED, which means reading at the file position and moving it.
  // A given offset goes to pread, which leaves the position alone.
  off_t offset = -1;
  if (overlapped != nullptr)
    offset = static_cast<off_t>((static_cast<unsigned long long>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
  auto* bytes = static_cast<char*>(buffer);
  DWORD total = 0;
  while (total < toRead) {
    const ssize_t n = offset >= 0 ? pread(file->fd, bytes + total, toRead - total, offset + total)
                                  : ::read(file->fd, bytes + total, toRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes read before the error are already in the buffer, so they are counted.
      if (read != nullptr) *read = total;
      return Fail(win32::detail::ErrorFromErrno(errno));
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = total;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  if (buffer == nullptr && toWrite > 0) return Fail(ERROR_INVALID_PARAMETER);
  off_t offset = -1;
  if (overlapped != nullptr)
    offset = static_cast<off_t>((static_cast<unsigned long long>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
  // A short grant is still written, as on a disk that fills up. With 100 bytes asked and 60 left,
  // 60 are written, the count is 60, and the call fails with ERROR_DISK_FULL.
  const size_t allowed = win32::detail::TakeWriteBudget(toWrite);
  if (!win32::WriteAllAt(file->fd, buffer, allowed, offset)) {
    // CloseFileHandle does not commit a replacement marked as failed, so one failed write keeps
    // the old file.
    if (file->replacement) file->replacement->SetFailed(errno);
    return Fail(win32::detail::ErrorFromErrno(errno));
  }
  if (written != nullptr) *written = static_cast<DWORD>(allowed);
  if (allowed < toWrite) {
    if (file->replacement) file->replacement->SetFailed(ENOSPC);
    return Fail(ERROR_DISK_FULL);
  }
  return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  // An unknown method becomes -1, which no SEEK constant uses, and is refused.
  const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) return Fail(ERROR_INVALID_PARAMETER);
  const off_t position = lseek(file->fd, static_cast<off_t>(distance.QuadPart), whence);
  // lseek answers EINVAL when the result would lie before the start of the file. Moving past the
  // end is allowed and does not grow the file by itself.
  if (position < 0) return Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : win32::detail::ErrorFromErrno(errno));
  if (newPosition != nullptr) newPosition->QuadPart = position;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  LARGE_INTEGER move;
  // Two halves form one signed 64-bit distance, and the low one must be taken as unsigned or its
  // sign would spill into the high one: high -1 with low -10 gives -10. Without a high half,
  // distance keeps its own sign.
  move.QuadPart = distanceHigh != nullptr
                      ? static_cast<LONGLONG>((static_cast<unsigned long long>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                              static_cast<DWORD>(distance))
                      : distance;
  LARGE_INTEGER position;
  if (!SetFilePointerEx(handle, move, &position, method)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh != nullptr) *distanceHigh = position.HighPart;
  // A valid position can have the low half 0xFFFFFFFF, which equals INVALID_SET_FILE_POINTER. The
  // cleared error lets the caller tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return position.LowPart;
}

BOOL WINAPI GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return Fail(win32::detail::ErrorFromErrno(errno));
  if (size != nullptr) size->QuadPart = S_ISDIR(st.st_mode) ? 0 : st.st_size;
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size.HighPart);
  // The low half of a real size may equal INVALID_FILE_SIZE, and the cleared error marks it as a
  // success.
  SetLastError(ERROR_SUCCESS);
  return size.LowPart;
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  // A seek by zero only asks for the position. The file is cut there, or extended with zeros if
  // the position lies past its end.
  const off_t position = lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd, position) != 0) return Fail(win32::detail::ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  // fsync answers EINVAL for a descriptor that does not support syncing, which counts as success
  // here.
  if (fsync(file->fd) != 0 && errno != EINVAL) return Fail(win32::detail::ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileType(HANDLE handle) {
  return win32::LookupFile(handle) ? FILE_TYPE_DISK : FILE_TYPE_UNKNOWN;
}

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE handle, LPWSTR path, DWORD size, DWORD flags) {
  auto file = win32::LookupFile(handle);
  if (!file) return 0;
  if (flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The descriptor names what was opened, links resolved.
  std::vector<char> target(PATH_MAX + 1);
  const std::string link = "/proc/self/fd/" + std::to_string(file->fd);
  // readlink adds no terminator, so only the returned length bounds the text.
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  // The link of something without a path, such as a pipe, does not start with a slash.
  if (length <= 0 || target[0] != '/') {
    SetLastError(length < 0 ? win32::detail::ErrorFromErrno(errno) : ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const std::wstring final = L"\\\\?\\" + win32::ToWindowsPath(std::string_view(target.data(), size_t(length)));
  // A buffer that is too small gets the size needed, terminator included, while success returns
  // the length without it. For 20 characters, a size of 20 returns 21 and writes nothing; a size
  // of 21 returns 20.
  if (path == nullptr || size <= final.size()) return static_cast<DWORD>(final.size() + 1);
  std::copy(final.begin(), final.end(), path);
  path[final.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(final.size());
}

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return Fail(win32::detail::ErrorFromErrno(errno));
  if (creation != nullptr) *creation = win32::FromTimespec(st.st_ctim);
  if (lastAccess != nullptr) *lastAccess = win32::FromTimespec(st.st_atim);
  if (lastWrite != nullptr) *lastWrite = win32::FromTimespec(st.st_mtim);
  return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* lastAccess,
                        const FILETIME* lastWrite) {
  auto file = win32::LookupFile(handle);
  if (!file) return FALSE;
  // A null time, and the all-ones value, leave that time as it is.
  auto pick = [](const FILETIME* ft) {
    // UTIME_OMIT in the nanosecond field tells futimens to skip that time.
    if (ft == nullptr || (ft->dwLowDateTime == 0xFFFFFFFFu && ft->dwHighDateTime == 0xFFFFFFFFu))
      return timespec{0, UTIME_OMIT};
    return win32::ToTimespec(*ft);
  };
  // futimens expects the access time first and the modification time second.
  const timespec times[2] = {pick(lastAccess), pick(lastWrite)};
  if (futimens(file->fd, times) != 0) return Fail(win32::detail::ErrorFromErrno(errno));
  return TRUE;
}

namespace {

using win32::kTicksPerSecond;
using win32::kUnixEpoch;

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // The calendar repeats every 400 years, or 146097 days. Division rounds toward zero, so negative
  // years are shifted by 399 first to round down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // The fraction gives the days before a month counted from March: 31 for April and 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01. That date has era 4, yoe 369, doy
  // 306 and doe 135080, and 584388 + 135080 - 719468 is 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before the division so that the last day of a leap year stays in it.
  // Day 1460 of an era gives 1459 / 365, which is year 3 and not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Turns months counted from March back into calendar months. January and February, mp 10 and 11,
  // also need the year raised by one below.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// The same gap as kUnixEpoch, counted in days; the two must agree.
constexpr long long kDays1601To1970 = 134774;

// Gives the zone's offset at that very moment, daylight saving included, and positive east of
// Greenwich. A time that cannot be broken down counts as UTC.
long long LocalOffsetSeconds(long long utcSeconds) {
  const auto t = static_cast<time_t>(utcSeconds);
  tm local;
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

}  // namespace

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  // With the top bit refused, the ticks are not negative and the divisions below round down as
  // needed.
  if (fileTime == nullptr || systemTime == nullptr || (fileTime->dwHighDateTime & 0x80000000u))
    return Fail(ERROR_INVALID_PARAMETER);
  const long long ticks = win32::Ticks(*fileTime);
  const long long seconds = ticks / kTicksPerSecond;
  const long long days1601 = seconds / 86400;
  const long long secondOfDay = seconds % 86400;
  long long year;
  unsigned month, day;
  CivilFromDays(days1601 - kDays1601To1970, year, month, day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 gives 1. For 1970-01-01 it is 134775 % 7 = 4, a Thursday.
  systemTime->wDayOfWeek = static_cast<WORD>((days1601 + 1) % 7);  // 1601-01-01 was a Monday
  systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
  systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
  systemTime->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  if (st == nullptr || fileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  static constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  // The month is checked before it indexes kMonthDays. 2024-02-29 passes and 2023-02-29 fails. The
  // last year allowed is the last whole one whose ticks fit a signed 64-bit count.
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > kMonthDays[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999)
    return Fail(ERROR_INVALID_PARAMETER);
  const long long days1601 = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
  const long long seconds = days1601 * 86400 + st->wHour * 3600LL + st->wMinute * 60LL + st->wSecond;
  *fileTime = win32::FromTicks(seconds * kTicksPerSecond + st->wMilliseconds * 10000LL);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const long long ticks = win32::Ticks(*fileTime);
  // The offset is looked up for the date being converted, not for today, so summer and winter
  // times each get their own.
  const long long offset = LocalOffsetSeconds((ticks - kUnixEpoch) / kTicksPerSecond);
  *localFileTime = win32::FromTicks(ticks + offset * kTicksPerSecond);
  return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const long long ticks = win32::Ticks(*localFileTime);
  long long offset = LocalOffsetSeconds((ticks - kUnixEpoch) / kTicksPerSecond);
  // The first lookup treats local time as UTC, and the second repeats it with the corrected time.
  // In a zone that goes from +1 to +2 hours at 01:00 UTC, local 01:30 that day first gives +2; the
  // second lookup, at 23:30 UTC the day before, gives +1, and the result is 00:30 UTC.
  offset = LocalOffsetSeconds((ticks - kUnixEpoch) / kTicksPerSecond - offset);
  *fileTime = win32::FromTicks(ticks - offset * kTicksPerSecond);
  return TRUE;
}

// Compares as unsigned, because a time with its top bit set would otherwise sort before the
// others. Both pointers must be valid.
LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const auto x = static_cast<unsigned long long>(win32::Ticks(*a));
  const auto y = static_cast<unsigned long long>(win32::Ticks(*b));
  return x < y ? -1 : (x > y ? 1 : 0);
}

BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                                PULARGE_INTEGER totalFree) {
  std::string linuxPath;
  // A null directory means the current one.
  if (directory == nullptr) linuxPath = win32::ToLinuxPath(L".");
  else if (!MapFilePath(directory, linuxPath)) return FALSE;
  struct statvfs fs;
  if (statvfs(linuxPath.c_str(), &fs) != 0) return Fail(win32::detail::ErrorFromErrno(errno, linuxPath));
  // f_bavail leaves out the blocks reserved for privileged users, which f_bfree counts. The block
  // count is widened first so that the product is formed in 64 bits.
  if (freeToCaller != nullptr) freeToCaller->QuadPart = static_cast<ULONGLONG>(fs.f_bavail) * fs.f_frsize;
  if (total != nullptr) total->QuadPart = static_cast<ULONGLONG>(fs.f_blocks) * fs.f_frsize;
  if (totalFree != nullptr) totalFree->QuadPart = static_cast<ULONGLONG>(fs.f_bfree) * fs.f_frsize;
  return TRUE;
}
