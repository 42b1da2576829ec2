// Library files: materials, plants and light fixtures kept in folders.
//
// A library file holds definitions of one content type (materials, plants
// or light fixtures) in a tree of folders. It is one SQLite 3 database:
//
//   PRAGMA application_id = 0x4F584C42 ("OXLB"), user_version = 1
//   library(content_type)                 one row: "material", "plant"
//                                         or "lighting"
//   folders(id, parent, name, folded)     the root is the row with no
//                                         parent and the empty name
//   definitions(id, folder, name, folded, data)
//                                         data: the definition's Write bytes
//
// Deleting a folder row deletes its subtree (foreign keys). Folders and
// definitions are rows, never directories or files; their names are data,
// bound as SQL parameters and never made into paths.
//
// Names are 1 to 511 UTF-16 units without "\". They are unique per folder
// without regard to case (among subfolders, and among definitions; a folder
// and a definition may share a name), keep the case they were given, and
// are listed in case-free order (then exact order).
//
// Paths inside a library: a folder path is its names each followed by "\"
// ("" is the root); an item path is a folder path followed by the
// definition's name.
//
// References name a library for the definitions' loads and saves and for
// SetName: a full path of an existing file is taken as it is; any other full
// path gets the library extension appended (unless it ends with it); any
// other text (a bare name, "Internal\Stone") gets the extension and is
// looked for through the toolkit's FindFile, unless a part of it is ".."
// (such a reference names no library: a name is looked for in the search
// folders and below them, never above).
//
// Every call opens the file, does its work and closes it: nothing is cached
// between calls, so the file may be copied, renamed or deleted between them
// and another process may change it. Reading calls open it read only; a
// changing call is one transaction (BEGIN IMMEDIATE ... COMMIT) that is
// rolled back on any failure. A second process waits up to five seconds for
// a library another one is writing, looking again every millisecond, so
// that two processes writing one library at once both get their turns. A
// file with the read-only attribute refuses every change.
//
// A change that did not finish (its process killed half-way) leaves its
// journal beside the file; the next call that reads the file rolls the
// change back, where the file and its folder can be written. Elsewhere the
// library is refused as left half-written until it is opened once where it
// can be written.
//
// Every open checks the file: an SQLite database, not cut short, of this
// engine's application id, a format this engine knows, of the expected
// content type; a changing call also checks every page first. A file that
// fails is refused and never written; the engine names the file and the
// reason in one line through the toolkit's StatusMessage.
//
// Everything here runs on the caller's thread; library objects are not
// shared between threads.
#pragma once

#include "ombrix/Ox3Base.h"

#include <functional>
#include <string>
#include <vector>

class COx3Library : public COx3Base {
 public:
  ~COx3Library() override;

  // Selects a library file by reference (see above). 1 when the file is a
  // library of this type, else -1; the path is remembered even for a
  // missing file, so that Create can follow. Selects the root.
  virtual int SetName(const wchar_t* reference);
  // The name at the enumeration position into a buffer of size characters
  // (512 by default); 1 when there is one, else 0 (the buffer then empty).
  virtual int CurrentName(wchar_t* buffer, int size = 512);
  // Selects a folder: "" for the root, else its path with each name
  // followed by "\". 1 when it exists, else 0 (the selection unchanged).
  virtual int SetFolder(const wchar_t* folder);
  // Moves to the next name; 1 while there is one.
  virtual int Next();
  // Take the names of the selected folder's subfolders or definitions as
  // they are at this moment; the walk stays valid while the caller changes
  // the library. 1 when there is a first name, 0 when there is none, -1
  // when the library cannot be read.
  virtual int FirstSubfolder();
  virtual int FirstDefinition();
  // A path ending in "\" deletes that folder with everything below it; any
  // other path deletes one definition. 1 on success, 0 when there is no
  // such item, -1 when the library cannot be changed.
  virtual int Delete(const wchar_t* path);
  // Adds one folder (its path from the root): its parent must exist. 0 on
  // success, also when the folder exists already; -1 on failure.
  virtual int CreateFolder(const wchar_t* folder);
  // Adds one folder that must be new: 0 when it was added, 1 when a folder
  // of that name (in any case) is there already and nothing changed, -1 on
  // failure. The look and the add are one change, so that two writers who
  // both found a name free never both take it.
  virtual int CreateNewFolder(const wchar_t* folder);
  // Renames one folder (its path from the root) in its parent, keeping
  // everything in it, as one change: 1 on success (a change of case
  // included), 0 when there is no such folder, 2 when another folder of the
  // parent has the new name in any case (nothing changed), -1 on failure
  // (a name that is not valid, a library that cannot be changed).
  virtual int RenameFolder(const wchar_t* folder, const wchar_t* name);
  // Makes the selected file a new, empty library: 1 on success. With
  // overwrite 0 only where no file exists (an existing file: 0, untouched);
  // with overwrite 1 a valid library of this type is also emptied (a
  // foreign, damaged or read-only file is refused: -1). A new file appears
  // whole or not at all: it is built under a temporary name and renamed.
  virtual int Create(int overwrite);
  // 1 when the library holds that definition (item path), else 0.
  virtual int Locate(const wchar_t* itemPath);

  // The selected file (a Windows path; "" before SetName).
  const wchar_t* FileName() const { return m_path.c_str(); }
  // The content type: 0 materials, 1 plants, 2 lights.
  int ContentType() const { return m_type; }
  // The library extension of the type: ".mlib", ".plib", ".llib".
  static const wchar_t* Extension(int contentType);

  // ---- Test hooks (process-wide): the n-th next definition load, the n-th
  // next definition save, or the n-th next change of a library by Delete,
  // CreateFolder, CreateNewFolder, RenameFolder or Create (1 = the very
  // next) fails; the transaction is rolled back. 0 switches a hook off.
  static void FailNthLoad(int n);
  static void FailNthSave(int n);
  static void FailNthWrite(int n);
  // The n-th next definition save first runs the action, once (a test
  // stands for another program writing the library meanwhile); 0 or no
  // action switches it off.
  static void RunBeforeNthSave(int n, std::function<void()> action);

 protected:
  explicit COx3Library(int contentType);

 private:
  int First(bool subfolders);

  int m_type;
  std::wstring m_path;
  std::wstring m_folder;
  std::vector<std::wstring> m_names;
  std::size_t m_position = 0;
};

// Created empty; each accepts only libraries of its own content type. The
// light clipboard library "VantorClipboard.lib" is a lighting library too.
class COx3MaterialLibrary : public COx3Library {
 public:
  COx3MaterialLibrary() : COx3Library(0) {}
};

class COx3PlantLibrary : public COx3Library {
 public:
  COx3PlantLibrary() : COx3Library(1) {}
};

class COx3LightingLibrary : public COx3Library {
 public:
  COx3LightingLibrary() : COx3Library(2) {}
};
