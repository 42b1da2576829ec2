/*
 * Implements the Windows C run-time calls for files, paths, numbers and strings on top of POSIX
 * and the project's Win32 functions. Streams are glibc cookie streams: OpenStream builds a
 * StreamCookie, the Cookie callbacks do the input and output, and CookieClose frees it. Most file
 * functions call a Win32 function and turn its last error into errno. The string and formatting
 * functions share a few templates that either cut the text or end the program through
 * InvalidParameter when it does not fit.
 */
#include "win32/crt.h"

#include "files_internal.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// Does not return, so code after a failed check can rely on the checked pointers and sizes.
[[noreturn]] void InvalidParameter(const char* function) {
  std::fprintf(stderr, "%s: invalid parameter (null pointer or buffer too small)\n", function);
  std::fflush(stderr);
  std::abort();
}

wchar_t LowerCase(wchar_t c) {
  // ASCII is mapped without a locale. Other characters use a UTF-8 locale created once, so the
  // result does not depend on what the program passes to setlocale; if neither locale name can be
  // loaded, they stay as they are.
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c;
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (l == nullptr) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  if (c > 0x10FFFF || locale == nullptr) return c;
  return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
}


// ---- Streams --------------------------------------------------------------

struct StreamCookie {
  // When there is a replacement, the descriptor belongs to it and must not be closed through this
  // field.
  int fd = -1;
  // OpenStream never sets this together with a replacement, so CookieClose handles it just on the
  // path without one.
  bool deleteOnClose = false;
  std::string path;
  // A stream opened with "w": fd is the replacement's temporary file,
  // which replaces the file when the stream is closed.
  std::unique_ptr<win32::FileReplacement> replacement;
};

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  auto* stream = static_cast<StreamCookie*>(cookie);
  ssize_t n;
  // A read interrupted by a signal is repeated; otherwise stdio would take it for a stream error.
  do n = read(stream->fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
  auto* stream = static_cast<StreamCookie*>(cookie);
  // The budget can allow less than was asked. With 4096 bytes asked and 1000 allowed, 1000 are
  // written and returned with ENOSPC, and the short count tells stdio that the write failed.
  const size_t allowed = win32::detail::TakeWriteBudget(size);
  if (!win32::detail::WriteAll(stream->fd, buffer, allowed)) {
    // The failure is remembered in the replacement because CookieClose must know about it later,
    // when errno has long changed.
    if (stream->replacement) stream->replacement->SetFailed(errno);
    // A cookie write function reports an error as 0, not as a negative number.
    return 0;
  }
  if (allowed < size) {
    errno = ENOSPC;
    if (stream->replacement) stream->replacement->SetFailed(ENOSPC);
  }
  return static_cast<ssize_t>(allowed);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto* stream = static_cast<StreamCookie*>(cookie);
  // The cookie protocol wants the resulting absolute position stored back through offset, whatever
  // whence was.
  const off_t position = lseek(stream->fd, *offset, whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

int CookieClose(void* cookie) {
  // Takes back the ownership that OpenStream released, so the cookie is freed on each way out.
  std::unique_ptr<StreamCookie> stream(static_cast<StreamCookie*>(cookie));
  if (stream->replacement) {
    // A stream whose writes failed is given up: the old file stays.
    if (stream->replacement->Failed()) return 0;
    // Until this point the new content is just in the temporary file; a failed commit reaches the
    // caller as a failed close.
    return stream->replacement->Commit() ? 0 : EOF;
  }
  const int result = close(stream->fd);
  // The name is removed after the close and also when the close failed; the result reports the
  // close alone.
  if (stream->deleteOnClose) unlink(stream->path.c_str());
  return result == 0 ? 0 : EOF;
}

// Errors not listed become EINVAL. A caller that needs another value for a listed error must test
// for it first, as _wrename does for an existing target.
int ErrnoFromWindows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_NOT_ENOUGH_MEMORY: return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    default: return EINVAL;
  }
}

int FailErrno(int error) {
  errno = error;
  return -1;
}

// ---- Strings --------------------------------------------------------------

template <typename Char>
size_t TextLength(const Char* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Copies at most count characters and always needs room for the terminator. With count _TRUNCATE a
// long text is cut: size 4 and "hello" give "hel" and STRUNCATE. With another count, text that
// does not fit ends the program.
template <typename Char>
errno_t CopyString(const char* function, Char* dest, size_t size, const Char* src, size_t count) {
  if (dest == nullptr || size == 0) InvalidParameter(function);
  if (src == nullptr) {
    dest[0] = 0;
    InvalidParameter(function);
  }
  // In _TRUNCATE mode the scan stops once n reaches size, which is enough to know that the text is
  // too long; in the other modes it goes on to count or the end of src.
  size_t n = 0;
  while (n < count && src[n] != 0 && (n < size || count != _TRUNCATE)) ++n;
  if (count == _TRUNCATE && n >= size) {
    std::copy(src, src + size - 1, dest);
    dest[size - 1] = 0;
    return STRUNCATE;
  }
  if (n >= size) {
    dest[0] = 0;
    InvalidParameter(function);
  }
  std::copy(src, src + n, dest);
  dest[n] = 0;
  return 0;
}

// Appends by copying to the end of the present text with the space that is left: a buffer of 10
// holding "abc" leaves 7, terminator included. _TRUNCATE therefore cuts the added part and keeps
// the old text.
template <typename Char>
errno_t AppendString(const char* function, Char* dest, size_t size, const Char* src, size_t count) {
  if (dest == nullptr || size == 0) InvalidParameter(function);
  size_t used = 0;
  while (used < size && dest[used] != 0) ++used;
  // No terminator within size means that dest holds no valid string to append to.
  if (used == size || src == nullptr) {
    dest[0] = 0;
    InvalidParameter(function);
  }
  const errno_t result = CopyString(function, dest + used, size - used, src, count);
  return result;
}

// Writes the digits of a magnitude, with the sign passed separately. The buffer's size is unknown
// here, so the caller must have room for the longest result: 64 digits and a terminator for a
// 64-bit value in radix 2.
template <typename Char, typename Unsigned>
Char* NumberText(Unsigned magnitude, bool negative, Char* buffer, int radix) {
  if (buffer == nullptr) return buffer;
  if (radix < 2 || radix > 36) {
    buffer[0] = 0;
    return buffer;
  }
  Char digits[72];
  size_t n = 0;
  // Digits come out lowest first and are reversed below: 26 in radix 16 yields 'a', then '1', and
  // becomes "1a". The loop runs at least once so that zero gives "0".
  do {
    const auto digit = static_cast<int>(magnitude % static_cast<Unsigned>(radix));
    digits[n++] = static_cast<Char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    magnitude /= static_cast<Unsigned>(radix);
  } while (magnitude != 0);
  size_t out = 0;
  if (negative) buffer[out++] = '-';
  while (n > 0) buffer[out++] = digits[--n];
  buffer[out] = 0;
  return buffer;
}

template <typename Signed>
wchar_t* SignedText(Signed value, wchar_t* buffer, int radix) {
  using Unsigned = std::make_unsigned_t<Signed>;
  const bool negative = radix == 10 && value < 0;
  // The negation is done in the unsigned type because the lowest value has no positive
  // counterpart: for a 32-bit -2147483648 it gives 2147483648 without signed overflow.
  const Unsigned magnitude = negative ? Unsigned(0) - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
  return NumberText(magnitude, negative, buffer, radix);
}

// Copies formatted text with the _snprintf rules: -1 when it does not fit
// (count characters written, no terminator), no terminator when it fits
// exactly.
template <typename Char>
int CopyTruncating(const std::basic_string<Char>& text, Char* buffer, size_t count) {
  // A null buffer with count 0 is a request for the length.
  if (buffer == nullptr) return count == 0 ? static_cast<int>(text.size()) : -1;
  const size_t n = std::min(text.size(), count);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  // With count 5, "abc" gets a terminator and answers 3, "hello" fills the buffer without one and
  // answers 5, and "hello!" leaves "hello" and answers -1.
  if (text.size() < count) buffer[n] = 0;
  return text.size() <= count ? static_cast<int>(text.size()) : -1;
}

// Never cuts: size must be at least the text's length plus one, or the program ends. Callers that
// allow cutting shorten the text first, as _snwprintf_s does.
template <typename Char>
int CopyWhole(const char* function, const std::basic_string<Char>& text, Char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) InvalidParameter(function);
  if (text.size() >= size) {
    buffer[0] = 0;
    InvalidParameter(function);
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<int>(text.size());
}

// The separators stay with their parts, so joining the four gives the path back: "C:\a\b.tar.gz"
// splits into "C:", "\a\", "b.tar" and ".gz".
struct SplitPathParts {
  std::wstring drive, dir, fname, ext;
};

SplitPathParts SplitPath(std::wstring_view path) {
  SplitPathParts parts;
  size_t i = 0;
  if (path.size() >= 2 && path[1] == L':') {
    parts.drive = path.substr(0, 2);
    i = 2;
  }
  const size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos && slash >= i) {
    parts.dir = path.substr(i, slash + 1 - i);
    i = slash + 1;
  }
  const std::wstring_view name = path.substr(i);
  // The dot is looked for in the last component alone, so the folder in "C:\v1.2\readme" does not
  // supply an extension. Without a dot, the npos passed to substr below takes the whole name.
  const size_t dot = name.find_last_of(L'.');
  parts.fname = name.substr(0, dot);
  if (dot != std::wstring_view::npos) parts.ext = name.substr(dot);
  return parts;
}

// A null target or size 0 means that the caller does not want this part. Longer parts are cut
// without notice, so callers that must not lose text check the sizes beforehand.
void PutPart(const std::wstring& part, wchar_t* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const size_t n = std::min(part.size(), size - 1);
  std::copy(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
}

// Adds the separators that the parts lack: "C", "a", "b" and "txt" give "C:a\b.txt". Just the
// first character of drive counts, so "C" and "C:" are the same, and no slash is put after the
// drive.
std::wstring MakePath(const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext) {
  std::wstring path;
  if (drive != nullptr && *drive != 0) {
    path += drive[0];
    path += L':';
  }
  if (dir != nullptr && *dir != 0) {
    path += dir;
    if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
  }
  if (fname != nullptr) path += fname;
  if (ext != nullptr && *ext != 0) {
    if (*ext != L'.') path += L'.';
    path += ext;
  }
  return path;
}

}  // namespace

// ---- File functions ---------------------------------------------------------

namespace {

// On failure returns null with the reason in errno, which _wfopen then turns into the last error.
// The path checks run before anything is opened or created, so a refused call leaves the disk
// unchanged.
FILE* OpenStream(const wchar_t* path, const wchar_t* mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  int flags = O_CLOEXEC;
  const char* streamMode = nullptr;
  bool plus = false, exclusive = false, deleteOnClose = false;
  const wchar_t kind = mode[0];
  // Scanning ends at a comma, so what follows it, such as an encoding, has no effect.
  for (const wchar_t* m = mode + 1; *m != 0 && *m != L','; ++m) {
    switch (*m) {
      case L'+': plus = true; break;
      case L'x': exclusive = true; break;
      case L'D': deleteOnClose = true; break;
      // These letters are accepted and ignored. Text and binary mode are alike here: the callbacks
      // pass bytes through without converting line ends.
      case L'b': case L't': case L'c': case L'n': case L'N': case L'S': case L'R': case L'T': case L' ': break;
      default: errno = EINVAL; return nullptr;
    }
  }
  switch (kind) {
    case L'r': flags |= plus ? O_RDWR : O_RDONLY; streamMode = plus ? "r+" : "r"; break;
    case L'w': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; streamMode = plus ? "w+" : "w"; break;
    case L'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; streamMode = plus ? "a+" : "a"; break;
    default: errno = EINVAL; return nullptr;
  }
  if (exclusive) {
    if (kind != L'w') {
      errno = EINVAL;
      return nullptr;
    }
    flags |= O_EXCL;
  }
  // The name is checked in its Windows form, before the conversion to a Linux path.
  if (*path == 0 || !win32::detail::IsValidWindowsPath(path)) {
    errno = *path == 0 ? ENOENT : EINVAL;
    return nullptr;
  }
  const std::string linuxPath = win32::ToLinuxPath(path);
  struct stat st;
  const bool exists = stat(linuxPath.c_str(), &st) == 0;
  // Applies to a file that would have to be created; for one that already exists, the file's own
  // read-only state decides below.
  if ((!exists && kind != L'r') && win32::InReadOnlyFolder(linuxPath)) {
    errno = EACCES;
    return nullptr;
  }
  if (exists) {
    const bool writes = kind != L'r' || plus;
    // A directory and a held file are refused in every mode, a read-only file just when the mode
    // writes.
    if (S_ISDIR(st.st_mode) || (writes && win32::detail::IsReadOnly(st)) || win32::IsFileHeldForTests(linuxPath)) {
      errno = EACCES;
      return nullptr;
    }
  }
  auto cookie = std::make_unique<StreamCookie>();
  cookie->deleteOnClose = deleteOnClose;
  cookie->path = linuxPath;
  // A plain "w" writes to a temporary file, so the old content stays readable until a successful
  // close. The other modes work on the file itself, and "w+" empties it at once.
  if (kind == L'w' && !plus && !exclusive && !deleteOnClose) {
    cookie->replacement = std::make_unique<win32::FileReplacement>();
    if (!cookie->replacement->Begin(linuxPath)) return nullptr;
    cookie->fd = cookie->replacement->Descriptor();
  } else {
    cookie->fd = open(linuxPath.c_str(), flags, 0666);
    if (cookie->fd < 0) return nullptr;
  }
  FILE* file = fopencookie(cookie.get(), streamMode, {CookieRead, CookieWrite, CookieSeek, CookieClose});
  if (file == nullptr) {
    // close may overwrite errno, so the error of fopencookie is kept across it.
    const int error = errno;
    // A replacement's descriptor is left to the replacement.
    if (!cookie->replacement) close(cookie->fd);
    errno = error;
    return nullptr;
  }
  // From here the stream owns the cookie, and CookieClose deletes it.
  cookie.release();
  return file;
}

}  // namespace

// As on Windows, where the run time opens through CreateFileW, a failure
// also leaves the system's error as the last error.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  FILE* file = OpenStream(path, mode);
  if (file == nullptr) {
    // The conversion and SetLastError may change errno, so it is saved first and restored for the
    // caller.
    const int error = errno;
    SetLastError(win32::detail::ErrorFromErrno(error, path != nullptr && *path != 0 && win32::detail::IsValidWindowsPath(path)
                                                          ? win32::ToLinuxPath(path)
                                                          : std::string()));
    errno = error;
  }
  return file;
}

errno_t _wfopen_s(FILE** file, const wchar_t* path, const wchar_t* mode) {
  if (file == nullptr) return EINVAL;
  *file = _wfopen(path, mode);
  // Unlike _wfopen, the error is also the return value, and the caller's pointer is null after a
  // failure.
  return *file != nullptr ? 0 : errno;
}

// The share flag has no effect; the file opens as with _wfopen.
FILE* _wfsopen(const wchar_t* path, const wchar_t* mode, int shareFlag) { return _wfopen(path, mode); }

int _wremove(const wchar_t* path) {
  if (!DeleteFileW(path)) return FailErrno(GetLastError() == ERROR_INVALID_NAME ? EINVAL : ErrnoFromWindows(GetLastError()));
  return 0;
}

int _wunlink(const wchar_t* path) { return _wremove(path); }

int _wrename(const wchar_t* oldPath, const wchar_t* newPath) {
  // Without the replace flag an existing target makes the move fail. That case is reported as
  // EACCES below, where the general table would say EEXIST. The copy flag allows moves between
  // volumes.
  if (MoveFileExW(oldPath, newPath, MOVEFILE_COPY_ALLOWED)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return FailErrno(EACCES);
  if (error == ERROR_INVALID_NAME) return FailErrno(EINVAL);
  return FailErrno(ErrnoFromWindows(error));
}

int _waccess(const wchar_t* path, int mode) {
  // Modes 0, 2, 4 and 6 are accepted; a mode with any other bit, such as 1, is EINVAL.
  if ((mode & ~6) != 0) return FailErrno(EINVAL);
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailErrno(ENOENT);
  // Just the write bit needs a check: a path whose attributes can be read counts as readable.
  if ((mode & 2) && (attributes & FILE_ATTRIBUTE_READONLY)) return FailErrno(EACCES);
  return 0;
}

int _wmkdir(const wchar_t* path) {
  if (!CreateDirectoryW(path, nullptr)) return FailErrno(ErrnoFromWindows(GetLastError()));
  return 0;
}

int _wrmdir(const wchar_t* path) {
  if (!RemoveDirectoryW(path)) return FailErrno(ErrnoFromWindows(GetLastError()));
  return 0;
}

int _wstat64(const wchar_t* path, struct _stat64* buffer) {
  if (path == nullptr || buffer == nullptr) return FailErrno(EINVAL);
  if (*path == 0 || !win32::detail::IsValidWindowsPath(path)) return FailErrno(ENOENT);
  struct stat st;
  const std::string linuxPath = win32::ToLinuxPath(path);
  if (stat(linuxPath.c_str(), &st) != 0) return FailErrno(ENOENT);
  *buffer = {};
  buffer->st_dev = static_cast<unsigned int>(st.st_dev);
  // The inode number is cut to 16 bits, so different files can show the same value.
  buffer->st_ino = static_cast<unsigned short>(st.st_ino);
  // The mode is built from the read-only state instead of the real Linux permissions: 0666 for a
  // writable file, 0444 for a read-only one, and execute bits for directories alone.
  unsigned short mode = S_IRUSR | S_IRGRP | S_IROTH;
  if (!win32::detail::IsReadOnly(st)) mode |= S_IWUSR | S_IWGRP | S_IWOTH;
  if (S_ISDIR(st.st_mode)) mode |= S_IFDIR | S_IXUSR | S_IXGRP | S_IXOTH;
  else mode |= S_IFREG;
  buffer->st_mode = mode;
  buffer->st_nlink = static_cast<short>(st.st_nlink);
  buffer->st_size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
  buffer->st_atim = st.st_atim;
  buffer->st_mtim = st.st_mtim;
  buffer->st_ctim = st.st_ctim;
  return 0;
}

int _wstat(const wchar_t* path, struct _stat* buffer) { return _wstat64(path, buffer); }

wchar_t* _wgetcwd(wchar_t* buffer, int maxLength) {
  // Called with size 0, this answers the length including the terminator, so needed can be
  // compared with buffer sizes directly.
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (buffer == nullptr) {
    // The new buffer has at least maxLength characters, and more when the directory needs them. It
    // comes from malloc, and the caller must free it.
    const size_t size = std::max<size_t>(needed, maxLength > 0 ? static_cast<size_t>(maxLength) : 0);
    buffer = static_cast<wchar_t*>(std::malloc(size * sizeof(wchar_t)));
    if (buffer == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    GetCurrentDirectoryW(static_cast<DWORD>(size), buffer);
    return buffer;
  }
  if (maxLength <= 0 || static_cast<DWORD>(maxLength) < needed) {
    errno = ERANGE;
    return nullptr;
  }
  GetCurrentDirectoryW(static_cast<DWORD>(maxLength), buffer);
  return buffer;
}

wchar_t* _wfullpath(wchar_t* absolute, const wchar_t* relative, size_t maxLength) {
  // A null or empty path stands for the current directory.
  const std::wstring full = win32::FullWindowsPath(relative != nullptr && *relative != 0 ? relative : L".");
  if (absolute == nullptr) {
    // The caller frees this buffer. It holds at least _MAX_PATH characters even for a short path,
    // and maxLength is not used in this case.
    absolute = static_cast<wchar_t*>(std::malloc((std::max<size_t>(full.size() + 1, _MAX_PATH)) * sizeof(wchar_t)));
    if (absolute == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
  } else if (maxLength <= full.size()) {
    errno = ERANGE;
    return nullptr;
  }
  std::copy(full.begin(), full.end(), absolute);
  absolute[full.size()] = 0;
  return absolute;
}

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  if (path == nullptr) InvalidParameter("_wsplitpath");
  const SplitPathParts parts = SplitPath(path);
  PutPart(parts.drive, drive, _MAX_DRIVE);
  PutPart(parts.dir, dir, _MAX_DIR);
  PutPart(parts.fname, fname, _MAX_FNAME);
  PutPart(parts.ext, ext, _MAX_EXT);
}

errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t driveSize, wchar_t* dir, size_t dirSize,
                      wchar_t* fname, size_t fnameSize, wchar_t* ext, size_t extSize) {
  // Each buffer and its size must be given together or left out together.
  if (path == nullptr || (drive == nullptr) != (driveSize == 0) || (dir == nullptr) != (dirSize == 0) ||
      (fname == nullptr) != (fnameSize == 0) || (ext == nullptr) != (extSize == 0))
    InvalidParameter("_wsplitpath_s");
  const SplitPathParts parts = SplitPath(path);
  // All sizes are checked before anything is written, so PutPart never cuts here. ".text" has 5
  // characters and needs an extSize of 6.
  if ((drive != nullptr && parts.drive.size() >= driveSize) || (dir != nullptr && parts.dir.size() >= dirSize) ||
      (fname != nullptr && parts.fname.size() >= fnameSize) || (ext != nullptr && parts.ext.size() >= extSize))
    InvalidParameter("_wsplitpath_s");
  PutPart(parts.drive, drive, driveSize);
  PutPart(parts.dir, dir, dirSize);
  PutPart(parts.fname, fname, fnameSize);
  PutPart(parts.ext, ext, extSize);
  return 0;
}

void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext) {
  if (path == nullptr) InvalidParameter("_wmakepath");
  PutPart(MakePath(drive, dir, fname, ext), path, _MAX_PATH);
}

errno_t _wmakepath_s(wchar_t* path, size_t size, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                     const wchar_t* ext) {
  // A path that does not fit ends the program, whereas _wmakepath cuts it.
  return CopyWhole("_wmakepath_s", MakePath(drive, dir, fname, ext), path, size) >= 0 ? 0 : EINVAL;
}

// ---- Numbers and wide strings -----------------------------------------------

int _wtoi(const wchar_t* text) {
  // long has 64 bits on 64-bit Linux, so the value is limited to the range of int instead of
  // wrapping: "3000000000" gives 2147483647.
  const long value = _wtol(text);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

long _wtol(const wchar_t* text) { return text != nullptr ? std::wcstol(text, nullptr, 10) : 0; }
long long _wtoi64(const wchar_t* text) { return text != nullptr ? std::wcstoll(text, nullptr, 10) : 0; }
double _wtof(const wchar_t* text) { return text != nullptr ? std::wcstod(text, nullptr) : 0.0; }

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) {
  // Null sorts before any string, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  for (size_t i = 0; i < count; ++i) {
    const wchar_t x = LowerCase(a[i]);
    const wchar_t y = LowerCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Both strings end here, since x equals y; going on would read past their terminators.
    if (x == 0) return 0;
  }
  return 0;
}

// The largest count stands for no limit; the comparison stops at the first difference or the
// common end.
int _wcsicmp(const wchar_t* a, const wchar_t* b) { return _wcsnicmp(a, b, static_cast<size_t>(-1)); }

wchar_t* _wcsdup(const wchar_t* text) {
  if (text == nullptr) return nullptr;
  // The terminator is counted and copied too. The copy comes from malloc, so the caller releases
  // it with free.
  const size_t n = TextLength(text) + 1;
  auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  if (copy != nullptr) std::copy(text, text + n, copy);
  return copy;
}

wchar_t* _wcslwr(wchar_t* text) {
  for (wchar_t* p = text; p != nullptr && *p != 0; ++p) *p = LowerCase(*p);
  return text;
}

wchar_t* _wcsupr(wchar_t* text) {
  for (wchar_t* p = text; p != nullptr && *p != 0; ++p) *p = win32::FoldCase(*p);
  return text;
}

errno_t _wcslwr_s(wchar_t* text, size_t size) {
  // wcsnlen answers size when it finds no terminator in the buffer, which also rejects size 0.
  if (text == nullptr || wcsnlen(text, size) == size) InvalidParameter("_wcslwr_s");
  _wcslwr(text);
  return 0;
}

errno_t _wcsupr_s(wchar_t* text, size_t size) {
  if (text == nullptr || wcsnlen(text, size) == size) InvalidParameter("_wcsupr_s");
  _wcsupr(text);
  return 0;
}

wchar_t* _itow(int value, wchar_t* buffer, int radix) {
  // Just radix 10 shows a sign: -1 gives "-1" in radix 10 and "ffffffff" in radix 16.
  if (radix != 10) return NumberText(static_cast<unsigned int>(value), false, buffer, radix);
  return SignedText(value, buffer, radix);
}

wchar_t* _ltow(long value, wchar_t* buffer, int radix) {
  // long is 32 bits on Windows: other radixes show the 32-bit pattern.
  if (radix != 10 && value >= INT_MIN && value <= static_cast<long>(UINT_MAX))
    return NumberText(static_cast<unsigned int>(value), false, buffer, radix);
  // Values outside the 32-bit range keep all their digits: 0x100000000 gives "100000000" in radix
  // 16.
  if (radix != 10) return NumberText(static_cast<unsigned long>(value), false, buffer, radix);
  return SignedText(value, buffer, radix);
}

wchar_t* _ultow(unsigned long value, wchar_t* buffer, int radix) { return NumberText(value, false, buffer, radix); }

wchar_t* _i64tow(long long value, wchar_t* buffer, int radix) {
  if (radix != 10) return NumberText(static_cast<unsigned long long>(value), false, buffer, radix);
  return SignedText(value, buffer, radix);
}

wchar_t* _ui64tow(unsigned long long value, wchar_t* buffer, int radix) {
  return NumberText(value, false, buffer, radix);
}

errno_t _itow_s(int value, wchar_t* buffer, size_t size, int radix) {
  // The longest result is 32 binary digits and a terminator, so 40 is enough for every radix.
  wchar_t text[40];
  _itow(value, text, radix);
  return CopyString("_itow_s", buffer, size, text, TextLength(text));
}

errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src) {
  // The count is larger than any real string and differs from _TRUNCATE, so a text that is too
  // long ends the program instead of being cut.
  return CopyString("wcscpy_s", dest, size, src, static_cast<size_t>(-2));
}

errno_t wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count) {
  return CopyString("wcsncpy_s", dest, size, src, count);
}

errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src) {
  return AppendString("wcscat_s", dest, size, src, static_cast<size_t>(-2));
}

errno_t wcsncat_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count) {
  return AppendString("wcsncat_s", dest, size, src, count);
}

int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  std::wstring text;
  // The whole text is formatted first and cut afterwards, so the cost follows the full length, not
  // count.
  if (!win32::FormatWide(text, format, args)) return -1;
  return CopyTruncating(text, buffer, count);
}

int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return result;
}

int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...) {
  if (buffer == nullptr || size == 0 || format == nullptr) InvalidParameter("_snwprintf_s");
  va_list args;
  va_start(args, format);
  std::wstring text;
  const bool ok = win32::FormatWide(text, format, args);
  va_end(args);
  if (!ok) {
    buffer[0] = 0;
    return -1;
  }
  // _TRUNCATE asks for as much as fits, leaving one place for the terminator.
  const size_t limit = count == _TRUNCATE ? size - 1 : count;
  if (text.size() <= limit && text.size() < size) return CopyWhole("_snwprintf_s", text, buffer, size);
  // The text does not fit and the count would not have cut it short enough, as with size 4, count
  // 10 and "hello"; that is a caller's error, not a truncation.
  if (limit >= size) {
    buffer[0] = 0;
    InvalidParameter("_snwprintf_s");
  }
  // Here the text is longer than limit, so this just shortens it: size 10, count 3 and "hello"
  // leave "hel" with a terminator and answer -1.
  text.resize(limit);
  CopyWhole("_snwprintf_s", text, buffer, size);
  return -1;
}

int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
  std::wstring text;
  // A null format or failed formatting is answered with -1 and an empty buffer; text that is too
  // long for the buffer ends the program in CopyWhole.
  if (format == nullptr || !win32::FormatWide(text, format, args)) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return -1;
  }
  return CopyWhole("swprintf_s", text, buffer, size);
}

int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vswprintf_s(buffer, size, format, args);
  va_end(args);
  return result;
}

int _vscwprintf(const wchar_t* format, va_list args) {
  std::wstring text;
  // The terminator is not counted, so a buffer for the text needs one character more.
  return win32::FormatWide(text, format, args) ? static_cast<int>(text.size()) : -1;
}

int _scwprintf(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vscwprintf(format, args);
  va_end(args);
  return result;
}

// ---- Narrow strings -----------------------------------------------------------

int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }
// Both strings must be non-null, unlike in _wcsnicmp, which gives null a place in the order.
int _strnicmp(const char* a, const char* b, size_t count) { return strncasecmp(a, b, count); }
char* _strdup(const char* text) { return text != nullptr ? strdup(text) : nullptr; }

errno_t strcpy_s(char* dest, size_t size, const char* src) {
  return CopyString("strcpy_s", dest, size, src, static_cast<size_t>(-2));
}

errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count) {
  return CopyString("strncpy_s", dest, size, src, count);
}

errno_t strcat_s(char* dest, size_t size, const char* src) {
  return AppendString("strcat_s", dest, size, src, static_cast<size_t>(-2));
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
  std::string text;
  if (format == nullptr || !win32::FormatNarrow(text, format, args)) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return -1;
  }
  // Answers the length without the terminator; as in vswprintf_s, text that does not fit is not
  // cut.
  return CopyWhole("sprintf_s", text, buffer, size);
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vsprintf_s(buffer, size, format, args);
  va_end(args);
  return result;
}

int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  std::string text;
  if (!win32::FormatNarrow(text, format, args)) return -1;
  // Differs from the standard vsnprintf: text that is too long answers -1 instead of the full
  // length, and the buffer then has no terminator.
  return CopyTruncating(text, buffer, count);
}

int _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vsnprintf(buffer, count, format, args);
  va_end(args);
  return result;
}
