#include "VantorConfinedFiles.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Room for the longest paths the window system's file calls take.
constexpr DWORD kLongPath = 32768;

// Where what is at the full path really is, links resolved, without the
// "\\?\" the system puts in front; empty when nothing can be opened there.
LX_wString FinalPathOf(const wchar_t* full) {
  HANDLE handle = CreateFileW(full, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
  }
  CloseHandle(handle);
  if (length == 0 || length >= buffer.size()) return {};
  std::wstring text(buffer.data(), length);
  if (text.rfind(L"\\\\?\\UNC\\", 0) == 0)
    text.erase(2, 6);
  else if (text.rfind(L"\\\\?\\", 0) == 0)
    text.erase(0, 4);
  return text.c_str();
}

}  // namespace

LX_wString WithoutTrailingSeparators(const wchar_t* path) {
  const LX_wString text = path != nullptr ? path : L"";
  int end = text.Length();
  while (end > 0 && IsSeparator(text[end - 1])) --end;
  return text.Left(end);
}

bool IsFullPath(const wchar_t* path) {
  if (path == nullptr) return false;
  const size_t length = wcslen(path);
  return (length >= 3 && path[1] == L':' && IsSeparator(path[2]) &&
          ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'))) ||
         (length >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]));
}

LX_wString RealPath(const wchar_t* path) {
  if (!IsFullPath(path)) return {};
  std::vector<wchar_t> buffer(kLongPath);
  const DWORD length = GetFullPathNameW(path, kLongPath, buffer.data(), nullptr);
  if (length == 0 || length >= kLongPath) return {};
  const LX_wString full = WithoutTrailingSeparators(buffer.data());
  // The longest part that exists is where links can be: its final path,
  // then the rest as written (nothing there to follow yet).
  LX_wString existing = full, rest;
  for (;;) {
    const LX_wString real = FinalPathOf(existing);
    if (!real.IsEmpty()) return WithoutTrailingSeparators(WithoutTrailingSeparators(real) + rest);
    const int slash = existing.ReverseFind(L'\\');
    // Down to the root and nothing there: the full path as it reads.
    if (slash <= 2) return full;
    rest = existing.Mid(slash) + rest;
    existing = existing.Left(slash);
  }
}

bool FolderLiesInside(const wchar_t* folder, const wchar_t* root) {
  const LX_wString inner = RealPath(folder), outer = RealPath(root);
  if (inner.IsEmpty() || outer.IsEmpty() || inner.Length() < outer.Length()) return false;
  if (!inner.Left(outer.Length()).EqualNoCase(outer)) return false;
  return inner.Length() == outer.Length() || inner[outer.Length()] == L'\\';
}

LX_wString WithBackslashes(const wchar_t* path) {
  LX_wString text = path != nullptr ? path : L"";
  for (int i = 0; i < text.Length(); ++i)
    if (text[i] == L'/') text.SetAt(i, L'\\');
  return text;
}

LX_wString FolderOfPath(const wchar_t* path) {
  const LX_wString text = WithBackslashes(path);
  const int slash = text.ReverseFind(L'\\');
  return slash > 0 ? WithoutTrailingSeparators(text.Left(slash)) : LX_wString();
}

bool IsPlainName(const wchar_t* name) {
  if (name == nullptr || *name == 0 || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0) return false;
  for (const wchar_t* c = name; *c != 0; ++c)
    if (*c < 32 || wcschr(L"\\/:*?\"<>|", *c) != nullptr) return false;
  return true;
}

bool IsPlainPrefix(const wchar_t* prefix) { return IsPlainName(prefix) && wcsstr(prefix, L"..") == nullptr; }

bool PathIsTaken(const wchar_t* path) {
  if (path == nullptr || *path == 0) return false;
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return true;
  // A link that leads nowhere is listed in its folder all the same.
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(path, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool IsFileNotLink(const wchar_t* path) {
  if (path == nullptr || *path == 0) return false;
  // The folder's own entry for the name tells a link from what it leads to.
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(path, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

LX_wString FreeFileName(const wchar_t* base, const wchar_t* extension, bool plainFirst,
                        const std::function<bool(const LX_wString& path)>& claimed) {
  const LX_wString stem = base != nullptr ? base : L"";
  const LX_wString ending = extension != nullptr ? extension : L"";
  // As many numbers as "_%03d" and "_%d" give before a folder could hold
  // them all; a folder that holds them all has no free name.
  constexpr int kLastNumber = 99999;
  for (int n = plainFirst ? 0 : 1; n <= kLastNumber; ++n) {
    LX_wString name = stem;
    if (n > 0) name.Format(L"%s_%3.3d", stem.Array(), n);
    const LX_wString path = name + ending;
    if (!PathIsTaken(path) && !(claimed && claimed(path))) return name;
  }
  return {};
}

bool CopyToNewFile(const wchar_t* from, const wchar_t* to) {
  const DWORD attributes = GetFileAttributesW(from);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  if (PathIsTaken(to)) return false;
  return CopyFileW(from, to, TRUE) != FALSE;
}

bool WriteRecordImage(CQuarnDib& image, const wchar_t* path) { return image.WriteToFileNotFollowingLinks(path); }
