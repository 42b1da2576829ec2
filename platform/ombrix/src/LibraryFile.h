// The library file underneath COx3Library and the definitions' loads and
// saves (the format is described in ombrix/Ox3Library.h). One LibraryFile
// is one connection for one call: opened, checked, used inside one
// transaction and closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COx3WriteBuffer;

struct sqlite3;

namespace ox3lib {

// ---- Names and paths inside a library

// 1 to 511 UTF-16 units, no "\" and no NUL.
bool ValidName(const std::wstring& name);
// The name folded as the toolkit compares names without regard to case.
std::wstring Fold(const std::wstring& name);
// Orders names by their folded form, then exactly.
bool NameLess(const std::wstring& a, const std::wstring& b);
// A folder path ("" root, else names each followed by "\"; a missing last
// "\" is taken as there) into its names; false when a name is not valid.
bool SplitFolder(const std::wstring& folder, std::vector<std::wstring>& names);
// An item path into its folder's names and its own name.
bool SplitItem(const std::wstring& item, std::vector<std::wstring>& folder, std::wstring& name);

// ---- References and reports

// The Windows path of the file a reference names for a content type (see
// ombrix/Ox3Library.h); "" when there is none to name.
std::wstring ResolveReference(const wchar_t* reference, int contentType);
// One line on the toolkit's status line: Library file "<path>" <reason>.
void Report(const std::wstring& path, const std::wstring& reason);
// A definition whose bytes the engine refused, in the library file at path
// (as ResolveReference names it). Each damaged definition is reported
// once: loads of the same bytes from the same file (however its reference
// was written) say nothing more.
void ReportDefinition(const std::wstring& path, const wchar_t* itemPath, const std::string& bytes);

// ---- Test hooks: true when this load, save or library change is the one
// that is to fail.
enum class Hook { load, save, write };
void SetHook(Hook hook, int n);
bool HookFires(Hook hook);
// The action the n-th next definition save runs before it opens its
// library (a test's other writer); it runs once, and no save it makes
// counts.
void SetBeforeSave(int n, std::function<void()> action);
void RunBeforeSave();

// ---- One connection

class LibraryFile {
 public:
  enum class Mode { read, write };
  enum class Status { ok, missing, refused };

  LibraryFile() = default;
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;
  // Rolls back what was not committed and closes.
  ~LibraryFile();

  // Opens the file (a Windows path) and checks it; a write opens the one
  // transaction of the call (BEGIN IMMEDIATE) and checks every page, a
  // read a read transaction. A read that meets the journal of a change
  // that did not finish rolls it back first where the file can be written.
  // A refused file has been reported already; a missing one is not.
  Status Open(const std::wstring& path, int contentType, Mode mode);
  // Ends the transaction: true when it was committed.
  bool Commit();

  // Folder ids: the root's, a path's (0 when it does not exist), -1 when
  // the file cannot be read.
  int64_t Root();
  int64_t FolderId(const std::vector<std::wstring>& names);
  // The names of a folder's subfolders or definitions, in listing order.
  bool Names(int64_t folder, bool subfolders, std::vector<std::wstring>& names);
  // 1 with the definition's bytes, 0 when there is none, -1 on failure.
  int ReadDefinition(int64_t folder, const std::wstring& name, std::string* bytes);
  // Replaces a definition of that name in any case, in place and in the
  // new case, or adds it.
  bool WriteDefinition(int64_t folder, const std::wstring& name, const std::string& bytes);
  // Rows deleted (0 or 1), or -1.
  int DeleteDefinition(int64_t folder, const std::wstring& name);
  int DeleteFolder(int64_t folder);
  // The id of the folder of that name in the parent, added when missing;
  // -1 on failure. existed, when given, tells whether a folder of that
  // name (in any case) was there already: a caller that must make a new
  // folder learns that the name is taken, inside its own transaction.
  int64_t AddFolder(int64_t parent, const std::wstring& name, bool* existed = nullptr);
  // Gives the folder another name in the same parent (a change of case
  // included): 1, 0 when another folder of the parent has that name in
  // any case, -1 on failure.
  int RenameFolder(int64_t folder, const std::wstring& name);
  // Removes every folder but the root and every definition.
  bool Empty();

  const std::wstring& Path() const { return m_path; }

 private:
  // Reports the reason and closes.
  Status Refuse(const std::wstring& reason);
  // The same for a file refused for what it is (not a library, damaged,
  // another's, newer): for reading it is reported once while it stays as it
  // is (the same file, size and time of change), since every scene
  // translated reads its libraries again. Each refused change is reported.
  Status RefuseWhatItIs(const std::wstring& reason);
  bool Exec(const char* sql);
  // Reports a failed statement (a damaged file is named as such).
  void Failed();
  // Rolls back what was not committed and closes, without a report.
  void Close();
  // The file carries the read-only attribute.
  bool ReadOnlyFile() const;
  // Every page of the file reads as sound (SQLite's quick check).
  bool Sound();
  // Rolls back the journal a change that did not finish left beside the
  // file, through a connection of its own that may write; false when the
  // file or its folder cannot be written or the journal stays.
  bool RollBack(const std::string& linuxPath);
  // SQLite's busy handler: waits in short fixed steps, up to five seconds
  // from the first call of one wait. SQLite's own handler naps longer the
  // longer it waits, so a connection that keeps writing starves another.
  static int WaitBusy(void* since, int count);

  sqlite3* m_db = nullptr;
  std::wstring m_path;
  Mode m_mode = Mode::read;
  bool m_inTransaction = false;
  int64_t m_waitSince = 0;   // milliseconds, steady clock
};

// Makes a new, empty library of the content type at the path (a Windows
// path): built under a temporary name in the same folder, then renamed to
// the path unless a file appeared there meanwhile. 1 made, 0 a file exists
// there, -1 failure (nothing left behind).
int CreateLibraryFile(const std::wstring& path, int contentType);

// ---- Definitions by item path and reference

// The bytes of a definition: 1, or 0 (a missing library or definition, a
// refused file; bad files are reported). file, when given, takes the path
// of the library file the reference names.
int LoadDefinition(int contentType, const wchar_t* itemPath, const wchar_t* reference, std::string& bytes,
                   std::wstring* file = nullptr);
// Writes the bytes into an existing library and folder: 1, or 0. With
// replace false a definition of that name (in any case) is kept and -1
// answered; the look and the write are one transaction, so that two
// writers never both take one name.
int SaveDefinition(int contentType, const wchar_t* itemPath, const wchar_t* reference, const std::string& bytes,
                   bool replace = true);

// The common load and save of a definition class. The load hands the bytes
// to read, which answers whether it took them; bytes it refuses are
// reported. The save refuses a missing or empty path or library and stores
// what write puts into the buffer (write answers false to refuse). 1 or 0;
// -1 for a save that must not replace and finds the name taken.
int LoadDefinitionWith(int contentType, const wchar_t* itemPath, const wchar_t* reference,
                       const std::function<bool(const std::string&)>& read);
int SaveDefinitionWith(int contentType, const wchar_t* itemPath, const wchar_t* reference,
                       const std::function<bool(COx3WriteBuffer&)>& write, bool replace = true);

// A definition's text into a caller's buffer, cut to its size: 1 when the
// text is not empty.
int CopyOutText(const std::wstring& text, wchar_t* buffer, int size);

}  // namespace ox3lib
