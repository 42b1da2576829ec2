// Operations that change library contents on behalf of the library tree and
// list: delete, create, add and rename library files, folders and
// definitions. Library files are changed on disk directly; folders and
// definitions through the engine library. None of them holds state between
// calls.
//
// After a change the content browser's other page of the same content kind
// is told (CVantorContentTabManager::ShowLibraryFolder, requester the
// owning tree's window, else the list's) with a mode: 0 refresh the library
// tree, 1 show a folder, 2 show the folder of a definition. The preview
// window is told about definitions deleted (code 10) or renamed (code 11).
//
// Nothing is lost on the way, also while another program writes the same
// library: new folders and definitions take a name that is free inside the
// change that makes them; a definition rename saves the new name, as a new
// definition only, before it deletes the old one and takes the copy back
// when that delete fails; a folder is renamed by the engine in one change,
// everything in it with it, so that nothing another writer puts into it
// meanwhile is left behind. A change that does not happen is told. The helper's members of this family are declared in
// CLibraryCtrlHelper ("Library edits"); CLibraryCtrlItem::AddDefinition is
// defined here too:
//
//   bool CLibraryCtrlItem::AddDefinition(CLibraryCtrlHelper& helper,
//                                        const wchar_t* name) const;
//   A new, default definition of the helper's type named name in the
//   item's folder (a folder item: inside it; a definition: beside it; a
//   library: at its root), never replacing one of that name. False for an
//   empty name, a name taken or a refused save.
#pragma once

#include <lattix.h>

#include <functional>

class COx3Library;
class CLibraryCtrlHelper;
class CLibraryCtrlItem;
class CWnd;

// Asks the user (Yes/No box owned by the host's main window, No the
// default) whether the item may be deleted: a library with everything in
// it, or the folder or definition named "<library>\<item path>". True only
// for Yes.
bool ConfirmLibraryDelete(const CLibraryCtrlItem& item, const CLibraryCtrlHelper& helper);

// A name free in the item's folder of the library (selected with SetName):
// in folder mode among its subfolders, else among its definitions, without
// regard to case. With a name to copy: that name, "Copy of <name>", then
// "Copy (2) of <name>", ...; without: the base ("New Folder", or "New
// Material", "New Plant", "New Light" by content type), then "<base>(1)",
// "<base>(2)", ... False (the name empty) when the library or the item's
// folder cannot be selected.
bool MakeUniqueName(const CLibraryCtrlHelper& helper, const CLibraryCtrlItem& item, COx3Library* library,
                    bool folderMode, LX_wString& name, const wchar_t* nameToCopy);

// A new definition (or, in folder mode, a new folder) made under the name
// MakeUniqueName proposes in the item's folder: save makes it under the
// name it is given only where that name is free, in the same change that
// looks (answering 1 made, -1 the name taken, 0 failed). Another writer
// may take the proposed name after it was proposed; the name is then
// proposed again, a bounded number of times, so that no one's new
// definition or folder replaces or merges with another's. True with the
// name made under; false (the name empty) when no name could be had or
// the save failed.
bool SaveUnderFreeName(const CLibraryCtrlHelper& helper, const CLibraryCtrlItem& item, COx3Library* library,
                       bool folderMode, const wchar_t* nameToCopy,
                       const std::function<int(const LX_wString& name)>& save, LX_wString& name);

// A change of a library that the user asked for and that did not happen
// (a copy, paste, drop, duplicate, new item, rename or delete): the line is
// printed on the command line, and the run that asked for it fails, so
// that no one takes the change for made. Messages shown in a box are
// printed by the host already; NoteLibraryChangeFailed fails the run
// after one.
void TellLibraryChangeFailed(const LX_wString& line);
void NoteLibraryChangeFailed();
// "<library name>\<path>" for those lines (the path alone without a
// library name).
LX_wString LibraryPlace(const CLibraryCtrlItem& item, const LX_wString& path);

// Adds a library (kind 0), a folder (1) or a definition (2) under a free
// name into the folder the item gives (GetFolderPath). Kind 3 asks the
// user first (the "New" dialog; a definition is refused when the helper's
// control shows none) and writes the choice back. Answers the new item,
// owned by the caller, or null (Cancel, or nothing was made).
CLibraryCtrlItem* AddNewLibraryItem(CWnd* parent, const CLibraryCtrlItem* item, CLibraryCtrlHelper& helper, int& kind);

// Renames a library item's file in its folder, keeping its extension (a
// new name ending with it loses it). Read-only files and folders, names
// already taken (also in another letter case) and names the file system
// refuses, folder separators included, are refused with a message. On
// success the item takes the new path and name.
bool RenameLibrary(CLibraryCtrlItem& item, const CLibraryCtrlHelper& helper, CWnd* parent, const wchar_t* newName);
