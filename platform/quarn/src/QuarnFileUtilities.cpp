/*
 * Answers questions about files and folders given as Windows paths and searches for a file by
 * name. The existence tests convert the path and ask the Linux file system. FindFile builds on
 * them and on ModelFolder to try several folders in turn.
 */
#include "quarn/QuarnFileUtilities.h"

#include <sys/stat.h>

#include <string>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"

namespace {

// A path of the wrong type counts as missing: a folder fails the file test and a file the folder
// test. Null and empty paths give false.
bool StatIs(const wchar_t* path, bool folder) {
  if (path == nullptr || *path == 0) return false;
  struct stat st {};
  if (::stat(win32::ToLinuxPath(path).c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

std::wstring WithSlash(std::wstring folder) {
  // An empty folder stays empty, as a lone backslash would turn it into the root.
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

}  // namespace

bool CQuarnFileUtilities::FileExists(const wchar_t* path) { return StatIs(path, false); }

bool CQuarnFileUtilities::DirExists(const wchar_t* path) { return StatIs(path, true); }

bool CQuarnFileUtilities::ModelFolder(LX_wString& folder) {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;
  const std::wstring path = doc->GetPathName();
  const size_t slash = path.find_last_of(L"\\/");
  // A document without a path yet has no folder, and the caller's string is left alone.
  if (path.empty() || slash == std::wstring::npos) return false;
  // Keeps the separator: "C:\models\a.qmd" gives "C:\models\".
  folder = path.substr(0, slash + 1).c_str();
  return true;
}

bool CQuarnFileUtilities::GetMyDocumentsFolder(LX_wString& folder) {
  wchar_t buffer[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK)
    return false;
  folder = WithSlash(buffer).c_str();
  return true;
}

bool CQuarnFileUtilities::FindFile(const wchar_t* fileName, LX_wString& fullPath) {
  if (fileName == nullptr || *fileName == 0) return false;
  // The name as given wins over all the folders searched below.
  if (FileExists(fileName)) {
    fullPath = win32::FullWindowsPath(fileName).c_str();
    return true;
  }
  std::wstring name = fileName;
  const size_t slash = name.find_last_of(L"\\/");
  // Only the last part is searched for, so "D:\old\wood.png" is found as "wood.png" in another
  // folder.
  if (slash != std::wstring::npos) name = name.substr(slash + 1);
  if (name.empty()) return false;
  // The order sets the priority: the model's folder, the current directory, then the application's
  // search folders. The first match ends the search.
  std::vector<std::wstring> folders;
  LX_wString model;
  if (ModelFolder(model)) folders.emplace_back(model.Array());
  wchar_t current[MAX_PATH] = {};
  if (GetCurrentDirectoryW(MAX_PATH, current) > 0) folders.emplace_back(current);
  for (const std::wstring& f : QuarnApp().SearchFolders()) folders.push_back(f);
  for (const std::wstring& f : folders) {
    const std::wstring candidate = WithSlash(f) + name;
    if (FileExists(candidate.c_str())) {
      fullPath = win32::FullWindowsPath(candidate).c_str();
      return true;
    }
  }
  return false;
}
