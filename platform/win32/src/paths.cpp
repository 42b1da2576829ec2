/*
 * Translates between Windows and Linux paths and builds the Win32 path calls on that.
 * FullWindowsPath makes a path absolute by its text alone, ToLinuxPath walks the result down the
 * real file system to match names without regard to case, and ToWindowsPath goes the other way.
 * Drive Z: is the Linux root, the other drives are folders drive_a to drive_y in the home folder,
 * and network paths lie in its unc folder. Home folder and current directory are shared state
 * behind one mutex; setting the current directory here does not change that of the Linux process.
 */
#include "win32/paths.h"

#include "win32/errors.h"
#include "win32/files.h"
#include "win32/unicode.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <vector>

namespace win32 {
namespace {

// HomeFolder and CurrentDirectory lock this mutex themselves and it is not recursive, so neither
// they nor the path conversions may be called while holding it.
struct PathState {
  std::mutex mutex;
  std::string home;     // empty until first asked or set
  std::wstring current; // the current directory, a full Windows path
};

PathState& State() {
  static PathState state;
  return state;
}

// A private locale makes case folding independent of what the program sets with setlocale. Systems
// spell the name in two ways, so both are tried; if neither exists the result is null and FoldCase
// handles ASCII letters only.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (l == nullptr) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return locale;
}

// Takes HOME, then the user's passwd entry, then /tmp; an empty value counts as missing. The
// result is therefore never empty.
std::string DefaultHome() {
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr ? home : "";
  if (base.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) base = pw->pw_dir;
  }
  if (base.empty()) base = "/tmp";
  return base + "/.quarn";
}

std::string LinuxWorkingDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only a buffer that is too small is worth another try, with twice the size. Any other
    // failure, such as a removed directory, falls back to the root.
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Lexical normalisation of an absolute Linux path: no ".", "..", "//" and
// no trailing "/" (except for the root).
std::string NormalizeLinux(std::string_view path) {
  // "/a/./b//../c/" becomes "/a/c": empty parts and dots are dropped and ".." takes back "b". At
  // the root ".." has no effect. Links are not followed, so "link/.." is the folder that holds the
  // link.
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

std::string JoinLinux(const std::string& dir, std::string_view name) {
  std::string out = dir;
  // The root already ends in a slash, so "/" and "a" give "/a" and not "//a".
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
wchar_t UpperDrive(wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; }

// The root of a full Windows path: "X:" or "\\server\share"; the length of
// the root text within the path.
size_t RootLength(std::wstring_view full) {
  if (full.size() >= 2 && IsDriveLetter(full[0]) && full[1] == L':') return 2;
  if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\') {
    // In "\\srv\pub\x" the server name ends at index 5 and the share name at 9, so the root is the
    // first 9 characters. Without a further backslash the whole text is root.
    size_t server = full.find(L'\\', 2);
    if (server == std::wstring_view::npos) return full.size();
    size_t share = full.find(L'\\', server + 1);
    return share == std::wstring_view::npos ? full.size() : share;
  }
  return 0;
}

// Empty parts are dropped, so repeated, leading and trailing separators make no difference:
// "\\srv\pub" gives "srv" and "pub".
std::vector<std::wstring> SplitComponents(std::wstring_view text) {
  std::vector<std::wstring> parts;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && !IsSeparator(text[j])) ++j;
    if (j > i) parts.emplace_back(text.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

std::wstring CurrentDirectory() {
  PathState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (!state.current.empty()) return state.current;
  }
  // Worked out without the lock, because ToWindowsPath calls HomeFolder, which takes it.
  std::wstring initial = ToWindowsPath(LinuxWorkingDirectory());
  std::lock_guard lock(state.mutex);
  // Another thread may have set the directory in the meantime; its value is kept.
  if (state.current.empty()) state.current = initial;
  return state.current;
}

// Finds an entry of dir whose name equals name without regard to case; the
// smallest such name in byte order wins so the answer does not depend on the
// order the file system lists them in.
bool FindNoCase(const std::string& dir, const std::wstring& name, std::string& match) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(d)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (!EqualNoCase(FromUtf8(candidate), name)) continue;
    if (!found || candidate < match) match = candidate;
    found = true;
  }
  closedir(d);
  return found;
}

// The return value has two meanings. On success it is the length without the terminator; when the
// text does not fit, nothing is written and it is the size needed with the terminator. "C:\a"
// returns 4 for a buffer of 5, and 5 for a buffer of 4.
DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD length) {
  if (buffer == nullptr || length <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace

// Folds to upper case one character at a time, so a name keeps its length; EqualNoCase relies on
// that when it compares sizes first. Values beyond Unicode's range are returned unchanged.
wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c;
  if (c > 0x10FFFF) return c;
  locale_t locale = Utf8Locale();
  return locale != nullptr ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), locale)) : c;
}

// Orders by upper-case code, so "_" sorts after the letters A to Z: "ab" comes before "a_". A name
// that is the start of another comes first.
int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = FoldCase(a[i]);
    const wchar_t y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool MatchesWildcard(std::wstring_view name, std::wstring_view mask) {
  // "*.*" also covers names without a dot, which the matching below would refuse.
  if (mask == L"*" || mask == L"*.*") return true;
  // "name.*" also matches "name" without an extension, as on Windows.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == L".*" &&
      name.find(L'.') == std::wstring_view::npos &&
      MatchesWildcard(name, mask.substr(0, mask.size() - 2)))
    return true;
  // On a mismatch the last star takes one more character and matching resumes behind it. For
  // "abcb" against "a*b", the first "b" matches but leaves "c" over; the star then takes "b" and
  // "c", and the last "b" fits. Going back to earlier stars is not needed, since the last one can
  // take up any difference.
  size_t n = 0, m = 0;
  size_t starMask = std::wstring_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == L'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == L'?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
      ++m;
      ++n;
    } else if (starMask != std::wstring_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  // Trailing stars match nothing and have been skipped; any other mask character left over means
  // the name was too short.
  return m == mask.size();
}

bool MakeLinuxFolders(const std::string& linuxPath) {
  if (linuxPath.empty()) return false;
  std::string path = NormalizeLinux(linuxPath[0] == '/' ? linuxPath : JoinLinux(LinuxWorkingDirectory(), linuxPath));
  // Starts behind the root slash and makes one level at a time: for "/a/b" first "/a", then
  // "/a/b".
  size_t i = 1;
  while (true) {
    size_t j = path.find('/', i);
    std::string prefix = path.substr(0, j);
    // An existing entry is accepted even if it is a file; the stat at the end decides whether the
    // full path is a folder.
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (j == std::string::npos) break;
    i = j + 1;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty path brings back the default. The home is stored absolute and normalized because
// ToWindowsPath compares it with normalized paths as plain text.
void SetHomeFolder(const std::string& linuxPath) {
  std::string home = linuxPath.empty() ? DefaultHome() : linuxPath;
  if (home[0] != '/') home = JoinLinux(LinuxWorkingDirectory(), home);
  home = NormalizeLinux(home);
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.home = home;
}

std::string HomeFolder() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  // Settled on first use, so later changes of HOME have no effect until SetHomeFolder is called.
  if (state.home.empty()) state.home = NormalizeLinux(DefaultHome());
  return state.home;
}

// Looks at no file, so the result need not exist. Apart from an empty input, which stays empty, it
// has a root, backslashes only and no dot parts.
std::wstring FullWindowsPath(std::wstring_view path) {
  if (path.empty()) return {};
  std::wstring text(path);
  std::replace(text.begin(), text.end(), L'/', L'\\');
  // Takes out "?\UNC\", turning "\\?\UNC\srv\pub" into "\\srv\pub". The plain prefix is cut off
  // whole, so "\\?\C:\x" becomes "C:\x". The longer prefix has to be tested first because it
  // begins with the shorter one.
  if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) text.erase(2, 6);
  else if (text.rfind(L"\\\\?\\", 0) == 0) text.erase(0, 4);

  std::wstring root;
  std::wstring rest;
  if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == L':') {
    root = {UpperDrive(text[0]), L':'};
    if (text.size() > 2 && text[2] == L'\\') {
      rest = text.substr(2);
    } else {
      // Drive-relative ("C:name"): against the current directory when it is
      // on that drive, else against the drive's root.
      std::wstring current = CurrentDirectory();
      const bool sameDrive = RootLength(current) == 2 && UpperDrive(current[0]) == root[0];
      // With "C:\work" current, "C:a" becomes "C:\work\a" and "D:a" becomes "D:\a".
      rest = (sameDrive ? current.substr(2) : std::wstring()) + L"\\" + text.substr(2);
    }
  } else if (text.size() >= 2 && text[0] == L'\\' && text[1] == L'\\') {
    const size_t length = RootLength(text);
    root = text.substr(0, length);
    rest = text.substr(length);
  } else {
    std::wstring current = CurrentDirectory();
    const size_t length = RootLength(current);
    root = current.substr(0, length);
    // A single leading backslash keeps only the current root: with "Z:\srv" current, "\x" becomes
    // "Z:\x", while "x" becomes "Z:\srv\x".
    rest = text[0] == L'\\' ? text : current.substr(length) + L"\\" + text;
  }

  std::vector<std::wstring> parts;
  for (std::wstring& part : SplitComponents(rest)) {
    if (part == L".") continue;
    if (part == L"..") {
      // Going up stops at the root, so "C:\..\a" is "C:\a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::wstring out = root;
  for (const std::wstring& part : parts) out += L"\\" + part;
  // A bare root needs its backslash, as "C:" alone would be relative to the drive. Elsewhere a
  // trailing separator is kept if the caller gave one.
  if (parts.empty() || IsSeparator(text.back())) out += L"\\";
  return out;
}

// Always yields a path for a non-empty name, whether or not the file exists, so it also serves for
// files about to be created.
std::string ToLinuxPath(std::wstring_view windowsPath) {
  if (windowsPath.empty()) return {};
  const std::wstring full = FullWindowsPath(windowsPath);
  const size_t rootLength = RootLength(full);
  std::string base;
  std::vector<std::wstring> parts;
  if (rootLength == 2) {
    const wchar_t drive = UpperDrive(full[0]);
    base = drive == L'Z' ? "/" : HomeFolder() + "/drive_" + static_cast<char>(drive - L'A' + 'a');
    parts = SplitComponents(std::wstring_view(full).substr(2));
  } else {
    // UNC paths live under <home>/unc/<server>/<share>.
    base = HomeFolder() + "/unc";
    // The root is split along with the rest, so server and share become folders of their own.
    parts = SplitComponents(full);
  }

  std::string current = base;
  bool resolving = true;
  for (const std::wstring& part : parts) {
    const std::string name = ToUtf8(part);
    if (resolving) {
      const std::string exact = JoinLinux(current, name);
      struct stat st;
      // The exact spelling goes first, so two files that differ only in case can both be reached.
      // lstat also accepts a link whose target is missing.
      if (lstat(exact.c_str(), &st) == 0) {
        current = exact;
        continue;
      }
      std::string match;
      if (FindNoCase(current, part, match)) {
        current = JoinLinux(current, match);
        continue;
      }
      // Below a missing part nothing can exist, so the remaining names are added as written
      // without further lookups. If only "data" exists, "C:\Data\New\f.txt" ends in
      // "drive_c/data/New/f.txt".
      resolving = false;
    }
    current = JoinLinux(current, name);
  }
  return current;
}

std::wstring ToWindowsPath(std::string_view linuxPath) {
  if (linuxPath.empty()) return {};
  std::string path = linuxPath[0] == '/' ? std::string(linuxPath)
                                         : JoinLinux(LinuxWorkingDirectory(), linuxPath);
  path = NormalizeLinux(path);
  const std::string drives = HomeFolder() + "/drive_";
  std::wstring out;
  // The prefix must be followed by one letter from a to y and then a slash or the end. "drive_c/a"
  // becomes "C:\a", but "drive_cx" is an ordinary folder seen through Z:. The letter z is left out
  // because Z: is the root.
  if (path.size() > drives.size() && path.compare(0, drives.size(), drives) == 0 &&
      path[drives.size()] >= 'a' && path[drives.size()] <= 'y' &&
      (path.size() == drives.size() + 1 || path[drives.size() + 1] == '/')) {
    out = {static_cast<wchar_t>(L'A' + (path[drives.size()] - 'a')), L':'};
    out += FromUtf8(std::string_view(path).substr(drives.size() + 1));
  } else {
    out = L"Z:" + FromUtf8(path);
  }
  std::replace(out.begin(), out.end(), L'/', L'\\');
  if (out.size() == 2) out += L'\\';
  return out;
}

}  // namespace win32

using win32::CopyOut;

DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  if (fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const std::wstring full = win32::FullWindowsPath(fileName);
  const DWORD result = CopyOut(full, buffer, bufferLength);
  // Equality means the text was written, since a buffer that is too small gives size + 1. A path
  // ending in a backslash has no file part and yields null.
  if (filePart != nullptr && result == full.size()) {
    const size_t slash = full.find_last_of(L'\\');
    *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
  }
  return result;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  return CopyOut(win32::CurrentDirectory(), buffer, bufferLength);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path) {
  if (path == nullptr || *path == 0) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  std::wstring full = win32::FullWindowsPath(path);
  struct stat st;
  const std::string linuxPath = win32::ToLinuxPath(full);
  if (stat(linuxPath.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // The stored directory has no trailing backslash, except for a drive root: "C:\" has three
  // characters and must keep it.
  if (full.size() > 3 && full.back() == L'\\') full.pop_back();
  // Locked only now, because ToLinuxPath above may take the same mutex through HomeFolder.
  win32::PathState& state = win32::State();
  std::lock_guard lock(state.mutex);
  state.current = full;
  return TRUE;
}

DWORD WINAPI GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::wstring path = win32::ToWindowsPath(tmp != nullptr && *tmp != 0 ? tmp : "/tmp");
  // Callers append a file name directly, so the path has to end in a backslash.
  if (path.back() != L'\\') path += L'\\';
  return CopyOut(path, buffer, bufferLength);
}

// A nonzero unique only composes a name and makes no file. Zero creates an empty file under a new
// name and returns a number for it.
UINT WINAPI GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
  if (pathName == nullptr || tempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring dir = win32::FullWindowsPath(pathName);
  if (dir.empty()) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  if (dir.back() != L'\\') dir += L'\\';
  const std::string linuxDir = win32::ToLinuxPath(dir);
  struct stat st;
  if (stat(linuxDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  const std::wstring pre = prefix != nullptr ? prefix : L"";
  std::wstring name;
  UINT result = unique;
  if (unique != 0) {
    wchar_t hex[16];
    // Only the low 16 bits go into the name: prefix "ab" with 0x12345 gives "ab2345.TMP". The
    // return value is still the full number.
    std::swprintf(hex, 16, L"%X", unique & 0xFFFF);
    name = pre + hex + L".TMP";
  } else {
    std::string pattern = win32::JoinLinux(linuxDir, win32::ToUtf8(pre) + "XXXXXX.tmp");
    // A folder that takes no new files (the read-only test hook) makes none.
    if (win32::InReadOnlyFolder(pattern)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    // Picks an unused name and creates the file in one step, so two callers cannot get the same
    // one. The 4 is the length of ".tmp", which stays behind the replaced X's.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) {
      SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_DIRECTORY);
      return 0;
    }
    close(fd);
    name = win32::FromUtf8(pattern.substr(pattern.find_last_of('/') + 1));
    result = 0;
    for (wchar_t c : name) result = result * 31 + static_cast<UINT>(c);
    // Zero would mean failure, so it is replaced by 1. The number is a hash of the name and does
    // not appear in it.
    result = (result & 0xFFFF) != 0 ? (result & 0xFFFF) : 1;
  }
  const std::wstring full = dir + name;
  if (full.size() >= MAX_PATH) {
    // Removes the file just made, so a failed call leaves nothing behind. A caller's own number
    // made no file, so there is nothing to remove.
    if (unique == 0) unlink(win32::ToLinuxPath(full).c_str());
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  std::copy(full.begin(), full.end(), tempFileName);
  tempFileName[full.size()] = 0;
  return result;
}

// Returns the path as given, without checking that it exists; the short form is treated the same
// way.
DWORD WINAPI GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength) {
  if (shortPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Copied through a string: source and destination may be the same buffer.
  return CopyOut(std::wstring(shortPath), longPath, bufferLength);
}

DWORD WINAPI GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength) {
  return GetLongPathNameW(longPath, shortPath, bufferLength);
}

namespace {

// A folder under the home's drive C:, made when missing (it always exists on
// the home platform).
std::wstring SystemFolder(const wchar_t* path) {
  const std::wstring folder = path;
  win32::MakeLinuxFolders(win32::ToLinuxPath(folder));
  return folder;
}

std::wstring ShellFolder(int csidl) {
  // Flag bits may be combined with the folder number and are masked off before the choice. An
  // unlisted folder gives an empty string, which SHGetFolderPathW reports as an invalid argument.
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOPDIRECTORY: return L"C:\\users\\user\\Desktop";
    case CSIDL_PERSONAL: return L"C:\\users\\user\\Documents";
    case CSIDL_MYPICTURES: return L"C:\\users\\user\\Pictures";
    case CSIDL_APPDATA: return L"C:\\users\\user\\AppData\\Roaming";
    case CSIDL_LOCAL_APPDATA: return L"C:\\users\\user\\AppData\\Local";
    case CSIDL_COMMON_APPDATA: return L"C:\\ProgramData";
    case CSIDL_COMMON_DOCUMENTS: return L"C:\\users\\Public\\Documents";
    case CSIDL_WINDOWS: return L"C:\\windows";
    case CSIDL_SYSTEM: return L"C:\\windows\\system32";
    case CSIDL_PROGRAM_FILES: return L"C:\\Program Files";
    case CSIDL_PROGRAM_FILES_COMMON: return L"C:\\Program Files\\Common Files";
    default: return {};
  }
}

}  // namespace

UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyOut(SystemFolder(L"C:\\windows"), buffer, size);
}

UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return CopyOut(SystemFolder(L"C:\\windows\\system32"), buffer, size);
}

// Makes the folder if it is missing, whatever the flags say. No length is passed, so path must
// have room for MAX_PATH characters; on an unknown folder it is set to an empty string.
HRESULT WINAPI SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path) {
  const std::wstring folder = ShellFolder(csidl);
  if (folder.empty() || path == nullptr) {
    if (path != nullptr) *path = 0;
    return E_INVALIDARG;
  }
  SystemFolder(folder.c_str());
  CopyOut(folder, path, MAX_PATH);
  return S_OK;
}

BOOL WINAPI SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create) {
  return SUCCEEDED(SHGetFolderPathW(owner, csidl, nullptr, 0, path)) ? TRUE : FALSE;
}
