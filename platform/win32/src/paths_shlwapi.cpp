// The path helpers of the shell's light-weight utility library. They work on
// the text alone (except the two that ask the file system) and use "\" as
// the separator; buffers they write hold MAX_PATH characters.

#include "win32/files.h"
#include "win32/paths.h"

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

// These helpers inspect and edit wide-character paths, either in place or into a caller's buffer,
// and keep no state between calls. Canonicalizing and combining build the result in a separate
// string, check that it and its terminator fit in MAX_PATH, and only then write it out. That is
// why PathAppendW can pass one buffer as both source and destination. The extension functions all
// cut or extend at the position PathFindExtensionW returns, and PathStripToRootW repeats
// PathRemoveFileSpecW until PathIsRootW accepts what is left.
bool Fits(const std::wstring& text) { return text.size() < MAX_PATH; }

// Writes size() + 1 characters without checking, so callers must test Fits first.
void Store(LPWSTR dest, const std::wstring& text) {
  std::copy(text.begin(), text.end(), dest);
  dest[text.size()] = 0;
}

bool IsDrive(const wchar_t* path) {
  return ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) && path[1] == L':';
}

// Splits off the root, then resolves the remaining parts on a stack. "C:\a\..\b" pushes "a", pops
// it at "..", pushes "b" and gives "C:\b".
std::wstring Canonical(std::wstring_view path) {
  if (path.empty()) return L"\\";
  std::wstring root;
  size_t i = 0;
  if (path.size() >= 2 && IsDrive(path.data())) {
    root = path.substr(0, 2);
    i = 2;
    if (i < path.size() && path[i] == L'\\') {
      root += L'\\';
      ++i;
    }
  } else if (path.substr(0, 2) == L"\\\\") {
    root = L"\\\\";
    i = 2;
  } else if (path[0] == L'\\') {
    root = L"\\";
    i = 1;
  }
  std::vector<std::wstring_view> parts;
  // The length test keeps a root's own backslash, as in "C:\", from counting as a trailing one.
  const bool trailing = path.back() == L'\\' && path.size() > root.size();
  while (i < path.size()) {
    size_t j = path.find(L'\\', i);
    if (j == std::wstring_view::npos) j = path.size();
    const std::wstring_view part = path.substr(i, j - i);
    if (part == L"..") {
      // A ".." with nothing left to pop is dropped below a root but kept in a relative path, so
      // "a\..\..\b" becomes "..\b".
      if (!parts.empty() && parts.back() != L"..") parts.pop_back();
      else if (root.empty()) parts.push_back(part);
    } else if (part != L"." && !part.empty()) {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::wstring out = root;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += L'\\';
    out += parts[k];
  }
  if (trailing && !parts.empty()) out += L'\\';
  // A relative path that cancels itself out, such as "a\..", ends up as "\".
  if (out.empty()) out = L"\\";
  return out;
}

}  // namespace

BOOL WINAPI PathFileExistsW(LPCWSTR path) {
  return path != nullptr && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

BOOL WINAPI PathIsDirectoryW(LPCWSTR path) {
  if (path == nullptr) return FALSE;
  const DWORD attributes = GetFileAttributesW(path);
  // Success is the attribute bit and not TRUE, so callers must test for nonzero.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_ATTRIBUTE_DIRECTORY
                                                                                            : FALSE;
}

BOOL WINAPI PathIsRelativeW(LPCWSTR path) {
  if (path == nullptr || *path == 0) return TRUE;
  // A drive without a backslash, as in "C:name", also counts as not relative.
  return path[0] == L'\\' || path[1] == L':' ? FALSE : TRUE;
}

BOOL WINAPI PathIsUNCW(LPCWSTR path) { return path != nullptr && path[0] == L'\\' && path[1] == L'\\' ? TRUE : FALSE; }

BOOL WINAPI PathIsRootW(LPCWSTR path) {
  if (path == nullptr || *path == 0) return FALSE;
  if (path[0] == L'\\' && path[1] == 0) return TRUE;
  if (IsDrive(path) && path[2] == L'\\' && path[3] == 0) return TRUE;
  if (PathIsUNCW(path)) {  // "\\server" or "\\server\share"
    // One backslash after the server name is allowed; a second means there is something below the
    // share.
    int slashes = 0;
    for (const wchar_t* p = path + 2; *p != 0; ++p)
      if (*p == L'\\' && ++slashes > 1) return FALSE;
    return TRUE;
  }
  return FALSE;
}

// A separator followed by another slash or the end starts no name, so "C:\a\b\" yields "b\" and
// "C:\" yields the whole path.
LPWSTR WINAPI PathFindFileNameW(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  const wchar_t* last = path;
  for (const wchar_t* p = path; *p != 0; ++p)
    if ((*p == L'\\' || *p == L'/' || *p == L':') && p[1] != 0 && p[1] != L'\\' && p[1] != L'/') last = p + 1;
  return const_cast<LPWSTR>(last);
}

// A slash or space after a dot cancels it, so "a.b\c" has no extension. The result is then the
// terminator, which callers can write to or append at.
LPWSTR WINAPI PathFindExtensionW(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  const wchar_t* dot = nullptr;
  const wchar_t* p = path;
  for (; *p != 0; ++p) {
    if (*p == L'\\' || *p == L'/' || *p == L' ') dot = nullptr;
    else if (*p == L'.') dot = p;
  }
  return const_cast<LPWSTR>(dot != nullptr ? dot : p);
}

void WINAPI PathRemoveExtensionW(LPWSTR path) {
  if (path != nullptr) *PathFindExtensionW(path) = 0;
}

BOOL WINAPI PathRenameExtensionW(LPWSTR path, LPCWSTR ext) {
  if (path == nullptr || ext == nullptr) return FALSE;
  LPWSTR extension = PathFindExtensionW(path);
  // Counts only the part kept before the old extension; the sum must leave room for the
  // terminator.
  if (static_cast<size_t>(extension - path) + wcslen(ext) >= MAX_PATH) return FALSE;
  wcscpy(extension, ext);
  return TRUE;
}

BOOL WINAPI PathAddExtensionW(LPWSTR path, LPCWSTR ext) {
  if (path == nullptr || *PathFindExtensionW(path) != 0) return FALSE;
  const wchar_t* added = ext != nullptr && *ext != 0 ? ext : L".exe";
  if (wcslen(path) + wcslen(added) >= MAX_PATH) return FALSE;
  wcscat(path, added);
  return TRUE;
}

LPWSTR WINAPI PathAddBackslashW(LPWSTR path) {
  if (path == nullptr) return nullptr;
  const size_t length = wcslen(path);
  if (length >= MAX_PATH) return nullptr;
  // An empty path stays empty, since adding a backslash would turn it into a root.
  if (length > 0 && path[length - 1] != L'\\') {
    if (length + 1 >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    path[length + 1] = 0;
    return path + length + 1;
  }
  return path + length;
}

LPWSTR WINAPI PathRemoveBackslashW(LPWSTR path) {
  if (path == nullptr) return nullptr;
  const size_t length = wcslen(path);
  if (length == 0) return path;
  LPWSTR last = path + length - 1;
  if (*last == L'\\' && !PathIsRootW(path)) *last = 0;
  // Points at the last character if it was kept, or at the new terminator if it was removed.
  return last;
}

// rootEnd follows the latest place to cut. "C:\a\b" is cut at index 4 to "C:\a", then at 3 to
// "C:\"; a third call finds nothing after the root and returns FALSE.
BOOL WINAPI PathRemoveFileSpecW(LPWSTR path) {
  if (path == nullptr) return FALSE;
  size_t i = 0, rootEnd = 0;
  if (path[i] == L'\\') rootEnd = ++i;
  if (path[i] == L'\\') rootEnd = ++i;
  while (path[i] != 0) {
    if (path[i] == L'\\') {
      rootEnd = i;
    } else if (path[i] == L':') {
      rootEnd = ++i;
      if (path[i] == L'\\') ++rootEnd;
      // Here i already stands on the terminator, and the increment below would step past it.
      if (path[i] == 0) break;
    }
    ++i;
  }
  if (path[rootEnd] == 0) return FALSE;
  path[rootEnd] = 0;
  return TRUE;
}

// Each successful cut shortens the text, so the loop ends. A relative path is emptied before FALSE
// is returned.
BOOL WINAPI PathStripToRootW(LPWSTR path) {
  if (path == nullptr) return FALSE;
  while (!PathIsRootW(path))
    if (!PathRemoveFileSpecW(path)) return FALSE;
  return TRUE;
}

void WINAPI PathStripPathW(LPWSTR path) {
  if (path == nullptr) return;
  LPWSTR name = PathFindFileNameW(path);
  // The ranges overlap, hence a move; the extra character is the terminator.
  if (name != path) wmemmove(path, name, wcslen(name) + 1);
}

BOOL WINAPI PathCanonicalizeW(LPWSTR dest, LPCWSTR path) {
  if (dest == nullptr || path == nullptr) return FALSE;
  const std::wstring out = Canonical(path);
  if (!Fits(out)) {
    *dest = 0;
    return FALSE;
  }
  Store(dest, out);
  return TRUE;
}

LPWSTR WINAPI PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file) {
  if (dest == nullptr) return nullptr;
  if (dir == nullptr && file == nullptr) {
    *dest = 0;
    return nullptr;
  }
  std::wstring combined;
  if ((file == nullptr || *file == 0) && dir != nullptr) {
    combined = dir;
  } else if (dir == nullptr || *dir == 0 || !PathIsRelativeW(file)) {
    if (dir == nullptr || *dir == 0 || *file != L'\\' || PathIsUNCW(file)) {
      combined = file;
    } else {  // "\name" goes below the root of dir
      // With dir "C:\a\b" and file "\x", the copy is stripped to "C:\" and the result is "C:\x".
      wchar_t root[MAX_PATH];
      if (wcslen(dir) >= MAX_PATH) {
        *dest = 0;
        return nullptr;
      }
      wcscpy(root, dir);
      PathStripToRootW(root);
      combined = root;
      if (combined.empty() || combined.back() != L'\\') combined += L'\\';
      combined += file + 1;
    }
  } else {
    combined = dir;
    if (!combined.empty() && combined.back() != L'\\') combined += L'\\';
    combined += file;
  }
  const std::wstring out = Canonical(combined);
  // The joined text must fit too, even if canonicalizing would have shortened it enough.
  if (!Fits(combined) || !Fits(out)) {
    *dest = 0;
    return nullptr;
  }
  Store(dest, out);
  return dest;
}

BOOL WINAPI PathAppendW(LPWSTR path, LPCWSTR more) {
  if (path == nullptr || more == nullptr) return FALSE;
  // Leading backslashes are dropped so that "\x" lands below path instead of below its root; a UNC
  // name keeps them and replaces path.
  if (!PathIsUNCW(more))
    while (*more == L'\\') ++more;
  return PathCombineW(path, path, more) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI PathMatchSpecW(LPCWSTR file, LPCWSTR pattern) {
  if (file == nullptr || pattern == nullptr) return FALSE;
  std::wstring_view masks = pattern;
  while (!masks.empty()) {
    size_t end = masks.find(L';');
    // Without a semicolon end is npos, and substr takes the whole rest as the last mask.
    std::wstring_view mask = masks.substr(0, end);
    while (!mask.empty() && mask.front() == L' ') mask.remove_prefix(1);
    while (!mask.empty() && mask.back() == L' ') mask.remove_suffix(1);
    if (!mask.empty() && win32::MatchesWildcard(file, mask)) return TRUE;
    if (end == std::wstring_view::npos) break;
    masks.remove_prefix(end + 1);
  }
  return FALSE;
}

BOOL WINAPI PathQuoteSpacesW(LPWSTR path) {
  if (path == nullptr || wcschr(path, L' ') == nullptr) return FALSE;
  const size_t length = wcslen(path);
  if (length + 2 >= MAX_PATH) return FALSE;
  // The text must shift before the opening quote is written, or its first character would be lost.
  wmemmove(path + 1, path, length);
  path[0] = L'"';
  path[length + 1] = L'"';
  path[length + 2] = 0;
  return TRUE;
}

BOOL WINAPI PathUnquoteSpacesW(LPWSTR path) {
  if (path == nullptr) return FALSE;
  const size_t length = wcslen(path);
  // The length test keeps a lone quote from matching as both opening and closing.
  if (length < 2 || path[0] != L'"' || path[length - 1] != L'"') return FALSE;
  wmemmove(path, path + 1, length - 2);
  path[length - 2] = 0;
  return TRUE;
}
