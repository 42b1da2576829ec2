/*
 * Browses and edits a library file of one content type. SetName picks the file, SetFolder a folder
 * in it, and FirstSubfolder or FirstDefinition takes a list of names that CurrentName and Next
 * then walk. No file stays open between calls: the methods that need it open it afresh, and an
 * edit takes effect only through Commit. In the editing methods -1 stands for failure, while the
 * other results differ from method to method.
 */
#include "ombrix/Ox3Library.h"

#include "LibraryFile.h"
#include "win32/paths.h"

#include <cwchar>
#include <sys/stat.h>

using ox3lib::LibraryFile;

namespace {

bool FileIsThere(const std::wstring& path) {
  struct stat st;
  // Anything at that path counts, a directory included.
  return !path.empty() && ::stat(win32::ToLinuxPath(path).c_str(), &st) == 0;
}

}  // namespace

COx3Library::COx3Library(int contentType) : m_type(contentType) {}

COx3Library::~COx3Library() = default;

const wchar_t* COx3Library::Extension(int contentType) {
  switch (contentType) {
    case 0: return L".mlib";
    case 1: return L".plib";
    case 2: return L".llib";
    default: return L"";
  }
}

// Folder, list and position belong to the previous library and are reset. The path is kept even
// when the open fails and the answer is -1, so that Create can then make the file.
int COx3Library::SetName(const wchar_t* reference) {
  m_path = ox3lib::ResolveReference(reference, m_type);
  m_folder.clear();
  m_names.clear();
  m_position = 0;
  LibraryFile file;
  return file.Open(m_path, m_type, LibraryFile::Mode::read) == LibraryFile::Status::ok ? 1 : -1;
}

int COx3Library::CurrentName(wchar_t* buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = 0;
  if (m_position >= m_names.size()) return 0;
  const std::wstring& name = m_names[m_position];
  // One element is kept for the terminator, so a longer name is cut: a size of 4 takes 3
  // characters.
  const std::size_t n = std::min<std::size_t>(name.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return 1;
}

int COx3Library::SetFolder(const wchar_t* folder) {
  std::vector<std::wstring> names;
  if (folder == nullptr || !ox3lib::SplitFolder(folder, names)) return 0;
  LibraryFile file;
  if (file.Open(m_path, m_type, LibraryFile::Mode::read) != LibraryFile::Status::ok) return 0;
  // The folder must exist in the file before it is selected; on failure the earlier selection
  // stays.
  if (file.FolderId(names) <= 0) return 0;
  m_folder.clear();
  // The names are joined again into one form with a backslash after each, so A and B become A\B\,
  // which First can split again.
  for (const std::wstring& name : names) m_folder += name + L"\\";
  return 1;
}

int COx3Library::Next() {
  // The position stops at the end of the list. With two names the first call answers 1 and the
  // second 0, and further calls stay at 0.
  if (m_position < m_names.size()) ++m_position;
  return m_position < m_names.size() ? 1 : 0;
}

// Takes a snapshot of the names, so later changes to the file show only after another call.
// Answers 1 with names, 0 with none and -1 on failure; the old list is gone in each case.
int COx3Library::First(bool subfolders) {
  m_names.clear();
  m_position = 0;
  std::vector<std::wstring> names;
  if (!ox3lib::SplitFolder(m_folder, names)) return -1;
  LibraryFile file;
  if (file.Open(m_path, m_type, LibraryFile::Mode::read) != LibraryFile::Status::ok) return -1;
  const int64_t folder = file.FolderId(names);
  if (folder < 0) return -1;
  if (folder == 0) return 0;   // deleted since it was selected
  if (!file.Names(folder, subfolders, m_names)) return -1;
  return m_names.empty() ? 0 : 1;
}

int COx3Library::FirstSubfolder() { return First(true); }

int COx3Library::FirstDefinition() { return First(false); }

int COx3Library::Delete(const wchar_t* path) {
  if (path == nullptr || *path == 0) return -1;
  const std::wstring text = path;
  std::vector<std::wstring> folder;
  std::wstring name;
  // A closing backslash marks a folder; without one the last part names a definition. A folder
  // path with no names in it is refused.
  const bool isFolder = text.back() == L'\\';
  if (isFolder ? !ox3lib::SplitFolder(text, folder) || folder.empty() : !ox3lib::SplitItem(text, folder, name))
    return -1;
  LibraryFile file;
  if (file.Open(m_path, m_type, LibraryFile::Mode::write) != LibraryFile::Status::ok) return -1;
  const int64_t id = file.FolderId(folder);
  if (id < 0) return -1;
  if (id == 0) return 0;
  const int deleted = isFolder ? file.DeleteFolder(id) : file.DeleteDefinition(id, name);
  if (deleted < 0) return -1;
  if (deleted == 0) return 0;
  // A failure armed by FailNthWrite strikes here, after the edit but before Commit, so the file
  // keeps its old content.
  if (ox3lib::HookFires(ox3lib::Hook::write)) return -1;
  return file.Commit() ? 1 : -1;
}

namespace {

// Adds the folder; with mustBeNew a folder of that name answers 1 and the
// transaction changes nothing.
int AddOneFolder(const std::wstring& path, int type, const wchar_t* folder, bool mustBeNew) {
  std::vector<std::wstring> names;
  if (folder == nullptr || !ox3lib::SplitFolder(folder, names) || names.empty()) return -1;
  const std::wstring name = names.back();
  names.pop_back();
  LibraryFile file;
  if (file.Open(path, type, LibraryFile::Mode::write) != LibraryFile::Status::ok) return -1;
  const int64_t parent = file.FolderId(names);
  bool existed = false;
  if (parent <= 0 || file.AddFolder(parent, name, &existed) <= 0) return -1;
  if (existed && mustBeNew) return 1;
  if (ox3lib::HookFires(ox3lib::Hook::write)) return -1;
  // 0 means the folder is now there, even if it already was and mustBeNew is false.
  return file.Commit() ? 0 : -1;
}

}  // namespace

int COx3Library::CreateFolder(const wchar_t* folder) { return AddOneFolder(m_path, m_type, folder, false); }

int COx3Library::CreateNewFolder(const wchar_t* folder) { return AddOneFolder(m_path, m_type, folder, true); }

// Answers 1 when renamed, 0 when the folder is not there, 2 when it is there but the file's
// RenameFolder answers 0, and -1 on failure.
int COx3Library::RenameFolder(const wchar_t* folder, const wchar_t* name) {
  std::vector<std::wstring> names;
  if (folder == nullptr || name == nullptr || !ox3lib::SplitFolder(folder, names) || names.empty() ||
      !ox3lib::ValidName(name))
    return -1;
  LibraryFile file;
  if (file.Open(m_path, m_type, LibraryFile::Mode::write) != LibraryFile::Status::ok) return -1;
  const int64_t id = file.FolderId(names);
  if (id < 0) return -1;
  if (id == 0) return 0;
  const int renamed = file.RenameFolder(id, name);
  if (renamed < 0) return -1;
  if (renamed == 0) return 2;
  if (ox3lib::HookFires(ox3lib::Hook::write)) return -1;
  return file.Commit() ? 1 : -1;
}

int COx3Library::Create(int overwrite) {
  if (m_path.empty()) return -1;
  m_folder.clear();
  m_names.clear();
  m_position = 0;
  if (!FileIsThere(m_path)) return ox3lib::CreateLibraryFile(m_path, m_type);
  // Without overwrite an existing file is left alone, and 0 tells the caller so.
  if (overwrite == 0) return 0;
  // Only a sound library of this type is emptied; anything else stays as
  // it is (Open reports why).
  LibraryFile file;
  if (file.Open(m_path, m_type, LibraryFile::Mode::write) != LibraryFile::Status::ok) return -1;
  if (!file.Empty() || ox3lib::HookFires(ox3lib::Hook::write)) return -1;
  return file.Commit() ? 1 : -1;
}

// Answers a plain yes or no: a bad path, a file that does not open and a missing item all give 0.
int COx3Library::Locate(const wchar_t* itemPath) {
  std::vector<std::wstring> folder;
  std::wstring name;
  if (itemPath == nullptr || !ox3lib::SplitItem(itemPath, folder, name)) return 0;
  LibraryFile file;
  if (file.Open(m_path, m_type, LibraryFile::Mode::read) != LibraryFile::Status::ok) return 0;
  const int64_t id = file.FolderId(folder);
  return id > 0 && file.ReadDefinition(id, name, nullptr) == 1 ? 1 : 0;
}

// These hooks are set without naming a library, so they are not tied to the one this object has
// selected.
void COx3Library::FailNthLoad(int n) { ox3lib::SetHook(ox3lib::Hook::load, n); }
void COx3Library::FailNthSave(int n) { ox3lib::SetHook(ox3lib::Hook::save, n); }
void COx3Library::FailNthWrite(int n) { ox3lib::SetHook(ox3lib::Hook::write, n); }
void COx3Library::RunBeforeNthSave(int n, std::function<void()> action) { ox3lib::SetBeforeSave(n, std::move(action)); }
