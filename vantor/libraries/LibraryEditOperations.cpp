/*
 * Carries out the changes a user makes to libraries, folders and definitions: delete, create, add,
 * rename and copy. An operation typically opens the library through a CLibraryAccessor, checks the
 * folder and the name, lets the engine make the change, and only then updates the item and tells
 * the content tabs or the preview. The engine library keeps one selected folder as shared state,
 * so the code selects a folder again before it lists or probes. Failures are mostly recorded
 * through NoteLibraryChangeFailed, with a box or a printed line for the user.
 */
#include "LibraryEditOperations.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryFiles.h"
#include "libraries/NewLibraryObjectTypeDlg.h"

namespace {

HWND HandleOf(CWnd* window) { return window != nullptr ? window->GetSafeHwnd() : nullptr; }

// A box with the exclamation icon; the texts are localised by the caller.
void Exclaim(HWND owner, const wchar_t* text, const wchar_t* caption) {
  QuarnMessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The read-only refusals of library files are also printed.
void PrintAndExclaim(const wchar_t* text, const wchar_t* caption) {
  // The text goes in as an argument and not as the format, so a percent sign in a path is printed
  // as it stands.
  QuarnApp().Print(L"%s\n", text);
  Exclaim(QuarnApp().MainWnd(), text, caption);
}

// Tells the content browser's other page of the helper's kind.
void NotifyTabs(const CLibraryCtrlHelper& helper, int mode, const wchar_t* library, const wchar_t* folder) {
  // The callers pass mode 0 for a library, 1 for a folder and 2 for a definition; without a tab
  // manager nothing is told.
  if (CVantorContentTabManager* tabs = VantorApp().ContentTabManager())
    tabs->ShowLibraryFolder(helper.GetOwnerWindow(), helper.GetContentKind(), mode, library, folder);
}

// A file name with a folder separator names another folder; inside a
// library only "\" separates folders.
bool HasFileSeparator(const wchar_t* name) {
  return std::wcschr(name, L'\\') != nullptr || std::wcschr(name, L'/') != nullptr;
}
bool HasFolderSeparator(const wchar_t* name) { return std::wcschr(name, L'\\') != nullptr; }

// The names of the selected folder's definitions or subfolders, read
// before anything is changed; false when the library cannot be read.
bool CollectNames(COx3Library& library, bool subfolders, int bufferSize, LX_ClassArray<LX_wString>& names) {
  // A negative first result is a read error, while 0 is an empty folder and counts as success with
  // no names. The listing works on the folder selected in the library, so the caller must select
  // it beforehand.
  const int first = subfolders ? library.FirstSubfolder() : library.FirstDefinition();
  if (first < 0) return false;
  if (first == 0) return true;
  std::wstring buffer(static_cast<size_t>(bufferSize), L'\0');
  do {
    std::fill(buffer.begin(), buffer.end(), L'\0');
    // An entry whose name cannot be read is passed over and does not turn the result to false.
    if (library.CurrentName(buffer.data(), bufferSize) > 0 && buffer[0] != 0) names.Append(LX_wString(buffer.c_str()));
  } while (library.Next() > 0);
  return true;
}

}  // namespace

void TellLibraryChangeFailed(const LX_wString& line) {
  QuarnApp().Print(L"%s\n", line.Array());
  NoteLibraryChangeFailed();
}

void NoteLibraryChangeFailed() { QuarnApp().NoteRunFailure(); }

LX_wString LibraryPlace(const CLibraryCtrlItem& item, const LX_wString& path) {
  // Library "Parks" and path "Trees\Oak" give "Parks\Trees\Oak"; an empty path gives "Parks"
  // alone, and without a library name the path stands alone.
  if (item.m_libraryName.IsEmpty()) return path;
  return path.IsEmpty() ? item.m_libraryName : item.m_libraryName + L"\\" + path;
}

// ------------------------------------------------------------ delete

bool ConfirmLibraryDelete(const CLibraryCtrlItem& item, const CLibraryCtrlHelper& helper) {
  LX_wString caption = LocalizeString(L"Vantor Confirm Delete", 1339);
  LX_wString message;
  if (item.m_kind == CLibraryCtrlItem::library) {
    message = LocalizeString(
        L"All items contained in the selected libraries will be permanently deleted!\n\nDo you want to delete?", 1340);
  } else {
    LX_wString path;
    path.Format(L"%s\\%s", item.m_libraryName.Array(), item.GetItemPath(false).Array());
    if (item.m_kind == CLibraryCtrlItem::folder)
      message.Format(LocalizeString(L"Delete folder \"%s\"?", 1341), path.Array());
    struct ByType {
      const wchar_t* caption;
      int captionId;
      const wchar_t* message;
      int messageId;
    };
    static const ByType byType[] = {
        {L"Confirm Material Delete", 1342, L"Delete material \"%s\"?", 1343},
        {L"Confirm Plant Delete", 1344, L"Delete plant \"%s\"?", 1345},
        {L"Confirm Light Delete", 1346, L"Delete light \"%s\"?", 1347},
    };
    // The caption follows the content type for folders too, but the message is replaced only for a
    // definition. Deleting a folder in a material control therefore shows the material caption
    // over the folder question. The range test guards the table index.
    if (helper.m_contentType >= 0 && helper.m_contentType <= 2) {
      const ByType& t = byType[helper.m_contentType];
      caption = LocalizeString(t.caption, t.captionId);
      if (item.m_kind == CLibraryCtrlItem::definition)
        message.Format(LocalizeString(t.message, t.messageId), path.Array());
    }
  }
  // The second button, No, is the default, so pressing Enter at once deletes nothing.
  return QuarnMessageBox(QuarnApp().MainWnd(), message, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// False means that the user declined or the delete was refused, and true that the caller may drop
// the row. Libraries are deleted as files, folders and definitions through the engine.
bool CLibraryCtrlHelper::DeleteItem(CWnd* parent, CLibraryCtrlItem& item) {
  if (!ConfirmLibraryDelete(item, *this)) return false;

  if (item.m_kind == CLibraryCtrlItem::library) {
    const LX_wString path = item.GetLibraryPath(true);
    // Mode 0 of _waccess tests only whether the file exists. A library file that is already gone
    // skips the remove and counts as deleted, so its row can still go away.
    if (_waccess(path, 0) == 0 && _wremove(path) != 0) {
      Exclaim(HandleOf(parent), LocalizeString(L"Unable to delete file", 1348),
              LocalizeString(L"Vantor Delete Error", 1349));
      NoteLibraryChangeFailed();
      return false;
    }
    NotifyTabs(*this, 0, item.m_libraryName, L"");
    return true;
  }
  if (item.m_kind != CLibraryCtrlItem::folder && item.m_kind != CLibraryCtrlItem::definition) return false;

  const LX_wString asked = LibraryPlace(item, item.GetItemPath(false));
  const auto refused = [&asked] {
    LX_wString line;
    line.Format(L"Unable to delete \"%s\".", asked.Array());
    TellLibraryChangeFailed(line);
    return false;
  };
  CLibraryAccessor accessor(*this);
  accessor.Open(item.GetLibraryPath(true));
  COx3Library* library = accessor.GetLibrary();
  if (library == nullptr) return refused();
  // For a folder this is the path of the folder itself, for a definition the path of the folder
  // that holds it.
  LX_wString folder = item.m_kind == CLibraryCtrlItem::folder ? item.GetFolderPath(true) : item.m_folder;
  // An empty path stands for the library root, so a folder item without a path must not get as far
  // as the delete.
  if (item.m_kind == CLibraryCtrlItem::folder && folder.IsEmpty()) return refused();
  NormalizeFolderPath(folder);
  // Selecting the folder proves that it exists. The selection then goes back to the root, because
  // the delete below gets the full path from there.
  if (!folder.IsEmpty() && library->SetFolder(folder) < 1) return refused();
  if (library->SetFolder(L"") < 1) return refused();

  // A delete the library refuses keeps the row: the library still holds it.
  if (item.m_kind == CLibraryCtrlItem::folder) {
    if (library->Delete(folder) < 0) return refused();
    NotifyTabs(*this, 1, item.m_libraryName, folder);
    return true;
  }
  // The folder text must be empty or end in a backslash here: "Trees\" and "Oak" give "Trees\Oak".
  const LX_wString path = folder + item.m_name;
  const int deleted = library->Delete(path);
  if (deleted < 0) return refused();
  // A result of 0 passes as done but does not reach the preview, which hears only of a positive
  // one. The item goes by address, so it has to stay alive while the message is handled.
  if (deleted > 0) SendToPreview(10, reinterpret_cast<LPARAM>(&item));
  NotifyTabs(*this, 2, item.m_libraryName, path);
  return true;
}

// ------------------------------------------------------------ unique names

bool MakeUniqueName(const CLibraryCtrlHelper& helper, const CLibraryCtrlItem& item, COx3Library* library,
                    bool folderMode, LX_wString& name, const wchar_t* nameToCopy) {
  // Emptied first, so name is empty whenever the result is false. The search moves the library's
  // selected folder; a caller that needs a certain folder afterwards has to select it again.
  name.Empty();
  if (library == nullptr || library->SetFolder(L"") < 1) return false;
  LX_wString folder = item.GetFolderPath(true);
  NormalizeFolderPath(folder);
  if (!folder.IsEmpty() && library->SetFolder(folder) < 1) return false;

  LX_ClassArray<LX_wString> taken;
  // Definition names are read once into a list, since finding a free name may take many
  // comparisons. Folder names are not listed; each candidate is probed in the library instead.
  if (!folderMode && library->FirstDefinition() > 0) {
    do {
      wchar_t current[512];
      std::wmemset(current, 0, 512);
      library->CurrentName(current, 512);
      if (current[0] != 0) taken.Append(LX_wString(current));
    } while (library->Next() > 0);
  }
  auto isFree = [&](const LX_wString& candidate) {
    if (folderMode) {
      // A folder name counts as free when the library cannot select that folder. Each probe starts
      // from the root with the full path, so an earlier probe has no effect on it.
      library->SetFolder(L"");
      return library->SetFolder(folder + candidate + L"\\") < 1;
    }
    // Letter case is ignored: with "Oak" in the folder, "OAK" is taken as well.
    for (const LX_wString& existing : taken)
      if (existing.EqualNoCase(candidate)) return false;
    return true;
  };

  const bool copying = nameToCopy != nullptr && *nameToCopy != 0;
  LX_wString base;
  if (copying) {
    base = nameToCopy;
  } else if (folderMode) {
    base = LocalizeString(L"New Folder", 1350);
  } else {
    base = helper.m_contentType == 1   ? LocalizeString(L"New Plant", 1351)
           : helper.m_contentType == 2 ? LocalizeString(L"New Light", 1352)
                                       : LocalizeString(L"New Material", 1353);
  }
  LX_wString candidate = base;
  // The base itself is tried first. A new folder goes "New Folder", "New Folder(1)", "New
  // Folder(2)", because number starts at 0 and is raised by one in the text. A copy of "Oak" goes
  // "Oak", "Copy of Oak", "Copy (2) of Oak", because number starts at 1.
  for (int number = copying ? 1 : 0; !isFree(candidate); ++number) {
    // Stops before number + 1 in the text or the loop's own increment could overflow.
    if (number == INT_MAX) return false;
    if (!copying) {
      candidate.Format(L"%s(%d)", base.Array(), number + 1);
    } else if (number == 1) {
      candidate.Format(LocalizeString(L"Copy of %s", 1355), base.Array());
    } else {
      // The arguments are the number and then the name, so a translated text must keep its
      // placeholders in that order.
      candidate.Format(LocalizeString(L"Copy (%d) of %s", 1354), number, base.Array());
    }
  }
  name = candidate;
  return true;
}

bool SaveUnderFreeName(const CLibraryCtrlHelper& helper, const CLibraryCtrlItem& item, COx3Library* library,
                       bool folderMode, const wchar_t* nameToCopy,
                       const std::function<int(const LX_wString& name)>& save, LX_wString& name) {
  // The save callback answers above 0 for saved, 0 for a failure that ends the search, and below 0
  // for a name taken since it was proposed. Only the last case searches again, and the bound keeps
  // a steady stream of clashes from looping without end.
  constexpr int kAttempts = 64;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!MakeUniqueName(helper, item, library, folderMode, name, nameToCopy) || name.IsEmpty()) break;
    const int saved = save(name);
    if (saved > 0) return true;
    if (saved == 0) break;
  }
  // A rejected candidate must not reach the caller as if it had been used.
  name.Empty();
  return false;
}

// ------------------------------------------------------------ create and add

bool CLibraryCtrlItem::AddDefinition(CLibraryCtrlHelper& helper, const wchar_t* name) const {
  if (name == nullptr || *name == 0) return false;
  LX_wString library = GetLibraryPath(true);
  const wchar_t* extension = helper.GetLibraryExtension();
  // The definition holder takes a library reference without extension, so the extension is cut
  // whatever its letter case.
  if (EndsWithNoCase(library, extension))
    library = library.Left(library.Length() - static_cast<int>(std::wcslen(extension)));
  const LX_wString itemPath = GetFolderPath(true) + name;
  // Null strings skip the load, so what gets saved is a newly constructed engine object.
  CLibraryDefinition definition(helper, nullptr, nullptr);
  // A taken name (-1) and a failure (0) both become false here; a caller that has to tell them
  // apart must look the name up itself, as AddNewLibraryItem does.
  return definition.SaveNew(library, itemPath) > 0;
}

CLibraryCtrlItem* CLibraryCtrlHelper::CreateLibrary() {
  CLibraryAccessor accessor(*this);
  COx3Library* library = accessor.GetLibrary();
  // Another program may make a library under the name found free before
  // this one is made: the engine then leaves that file alone (0), and the
  // next free name is taken, a bounded number of times.
  constexpr int kAttempts = 64;
  LX_wString path;
  int created = 0;
  for (int attempt = 0; attempt < kAttempts && created == 0; ++attempt) {
    // Emptied on each round, so that after a failed name search the message below does not show
    // the path of an earlier attempt.
    path.Empty();
    if (!MakeNewLibraryFileName(GetLibraryExtension(), path) || path.IsEmpty() || library == nullptr) {
      created = -1;
      break;
    }
    accessor.Open(path);  // selects the path; the file is not there yet

    LX_wString folder;
    if (IsLibraryFolderReadOnly(path, &folder)) {
      LX_wString text;
      text.Format(LocalizeString(L"Unable to create library, folder \"%s\" is read only", 1829), folder.Array());
      PrintAndExclaim(text, LocalizeString(L"Create Library Error", 1830));
      NoteLibraryChangeFailed();
      return nullptr;
    }
    // A positive result ends the loop with a library made, 0 tries another name, and a negative
    // result ends it as a failure. If the last attempt still gives 0, the test after the loop
    // treats that as a failure too.
    created = library->Create(0);
  }
  if (created <= 0) {
    LX_wString line;
    if (path.IsEmpty()) {
      line = L"Unable to create a library: no name for it could be found.";
    } else {
      line.Format(L"Unable to create the library \"%s\".", path.Array());
    }
    TellLibraryChangeFailed(line);
    return nullptr;
  }

  wchar_t title[_MAX_FNAME] = {};
  _wsplitpath(path, nullptr, nullptr, title, nullptr);
  // The item is shown under the file name without folder and extension, while m_libraryPath keeps
  // the full path.
  const LX_wString name = LX_wString(title).Left(255);
  if (name.IsEmpty()) return nullptr;
  // The new item is passed to the caller as a raw pointer, and nothing here keeps or deletes it.
  auto* item = new CLibraryCtrlItem(CLibraryCtrlItem::library, nullptr, name);
  item->m_libraryName = name;
  item->m_libraryPath = path;
  return item;
}

CLibraryCtrlItem* AddNewLibraryItem(CWnd* parent, const CLibraryCtrlItem* item, CLibraryCtrlHelper& helper, int& kind) {
  if (kind == 3) {
    // Makes this module's resources current for the rest of the block, so that MFC finds the
    // dialog template here and not in the host program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CNewLibraryObjectTypeDlg dialog(IDD_NEW_LIBRARY_OBJECT_TYPE, parent);
    dialog.m_choice = 2;
    if (dialog.DoModal() != IDOK) return nullptr;
    // Written back through the reference, so the caller learns which kind the user picked.
    kind = dialog.m_choice;
    // A control that does not show definitions gets none added; this ends quietly, without a box
    // or a recorded failure.
    if (kind == CLibraryCtrlItem::definition && !helper.m_showDefinitions) return nullptr;
  }
  if (kind == CLibraryCtrlItem::library) return helper.CreateLibrary();
  if (item == nullptr || (kind != CLibraryCtrlItem::folder && kind != CLibraryCtrlItem::definition)) return nullptr;

  const bool folderMode = kind == CLibraryCtrlItem::folder;
  const auto refused = [&] {
    if (folderMode) {
      LX_wString line;
      line.Format(L"Unable to add a folder to \"%s\".", LibraryPlace(*item, item->GetFolderPath(false)).Array());
      TellLibraryChangeFailed(line);
    } else {
      Exclaim(HandleOf(parent), LocalizeString(L"Unable to add definition", 1356),
              LocalizeString(L"Vantor Add Definition Error", 1357));
      NoteLibraryChangeFailed();
    }
    return nullptr;
  };
  CLibraryAccessor accessor(helper);
  accessor.Open(item->GetLibraryPath(true));
  COx3Library* library = accessor.GetLibrary();
  if (library == nullptr) return refused();
  // The folder that is to receive the new entry must still exist in the library; an item with an
  // empty m_folder skips the check.
  if (!item->m_folder.IsEmpty()) {
    LX_wString folder = item->m_folder;
    NormalizeFolderPath(folder);
    if (library->SetFolder(folder) < 1) return refused();
  }
  // A name another writer took meanwhile is proposed again: the folder or
  // definition is made only under a name that is free in the change that
  // makes it.
  LX_wString name;
  const auto add = [&](const LX_wString& candidate) {
    if (folderMode) {
      const int made = library->CreateNewFolder(item->GetFolderPath(true) + candidate + L"\\");
      // CreateNewFolder gives 0 when it made the folder and 1 when the name is taken. This turns
      // them into the 1 and -1 that SaveUnderFreeName expects, and other results into 0, which
      // stops the search.
      return made == 0 ? 1 : made == 1 ? -1 : 0;
    }
    if (item->AddDefinition(helper, candidate)) return 1;
    // AddDefinition only says yes or no. If the name is now in the library, another writer took it
    // and a new name is worth trying; if not, the save itself failed.
    return library->Locate(item->GetFolderPath(true) + candidate) > 0 ? -1 : 0;
  };
  // No name to copy is given, so the proposals start from the localised "New ..." texts.
  if (!SaveUnderFreeName(helper, *item, library, folderMode, nullptr, add, name)) return refused();
  auto* added = new CLibraryCtrlItem(kind, item->GetFolderPath(false), name);
  added->m_libraryPath = item->GetLibraryPath(true);
  added->m_libraryName = item->m_libraryName;
  return added;
}

// ------------------------------------------------------------ rename

bool RenameLibrary(CLibraryCtrlItem& item, const CLibraryCtrlHelper& helper, CWnd* parent, const wchar_t* newName) {
  // Names that differ only in letter case count as unchanged, and the rename ends without a
  // message.
  if (newName == nullptr || item.m_kind != CLibraryCtrlItem::library || item.m_name.EqualNoCase(newName)) return false;
  const LX_wString path = item.GetLibraryPath(true);
  const DWORD attributes = ::GetFileAttributesW(path);
  // The error value has all bits set, so without the first test a missing file would look read
  // only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    LX_wString text;
    text.Format(LocalizeString(L"Library \"%s\" is read only, unable to rename", 1831), path.Array());
    PrintAndExclaim(text, LocalizeString(L"Rename Library Error", 1832));
    NoteLibraryChangeFailed();
    return false;
  }
  LX_wString folder;
  if (IsLibraryFolderReadOnly(path, &folder)) {
    LX_wString text;
    text.Format(LocalizeString(L"Folder \"%s\" is read only, unable to rename library \"%s\"", 1833), folder.Array(),
                path.Array());
    PrintAndExclaim(text, LocalizeString(L"Rename Library Error", 1834));
    NoteLibraryChangeFailed();
    return false;
  }
  const int slash = path.ReverseFind(L'\\');
  const int dot = path.ReverseFind(L'.');
  // Needs a folder and an extension in the last part of the path. In "C:\a.b\Trees" the last dot
  // is at 4 and the last backslash at 6, so that dot belongs to the folder and the rename is
  // refused.
  if (slash < 0 || dot < slash) return false;
  const LX_wString folderPart = path.Left(slash + 1);
  const LX_wString extension = path.Mid(dot);

  LX_wString name = newName;
  // A typed extension is dropped so that it does not appear twice in the new path. What remains
  // may be the old name again, hence the second comparison.
  if (EndsWithNoCase(name, extension)) name = name.Left(name.Length() - extension.Length());
  if (name.EqualNoCase(item.m_name)) return false;
  const HWND owner = HandleOf(parent);
  if (name.IsEmpty()) {
    Exclaim(owner, LocalizeString(L"Invalid name", 1358), LocalizeString(L"Vantor Rename Error", 1359));
    NoteLibraryChangeFailed();
    return false;
  }
  // A separator would move the file to another folder, not rename it.
  if (HasFileSeparator(name)) {
    Exclaim(owner, LocalizeString(L"Name contains invalid characters", 1364),
            LocalizeString(L"Vantor Rename Error", 1365));
    NoteLibraryChangeFailed();
    return false;
  }
  const LX_wString newPath = folderPart + name + extension;
  // Checked first to give a clear message; the rename below still has to handle a file that
  // appears after this test.
  if (_waccess(newPath, 0) == 0) {
    Exclaim(owner, LocalizeString(L"An object with this name already exists in this folder", 1360),
            LocalizeString(L"Vantor Rename Error", 1361));
    NoteLibraryChangeFailed();
    return false;
  }
  if (_wrename(path, newPath) != 0) {
    switch (errno) {
      // The C runtime reports EACCES when the new name exists already, so a file made since the
      // check above gets the same message as one found by it.
      case EACCES:
        Exclaim(owner, LocalizeString(L"An object with this name already exists in this folder", 1362),
                LocalizeString(L"Vantor Rename Error", 1363));
        break;
      case EINVAL:
        Exclaim(owner, LocalizeString(L"Name contains invalid characters", 1364),
                LocalizeString(L"Vantor Rename Error", 1365));
        break;
      default:
        Exclaim(owner, LocalizeString(L"Unable to rename object", 1366), LocalizeString(L"Vantor Rename Error", 1367));
        break;
    }
    NoteLibraryChangeFailed();
    return false;
  }
  // Kept because the tabs are told the old path and the old name, after the item has taken the new
  // ones.
  const LX_wString oldName = item.m_name;
  item.m_libraryPath = newPath;
  item.m_libraryName = name;
  item.m_name = name;
  NotifyTabs(helper, 0, path, oldName);
  return true;
}

bool CLibraryCtrlHelper::RenameFolder(CLibraryCtrlItem& item, CWnd* parent, const wchar_t* newName) {
  if (newName == nullptr || item.m_kind != CLibraryCtrlItem::folder || item.m_name.EqualNoCase(newName)) return false;
  // Folder names hold no separator: "A\B" would name another folder.
  if (HasFolderSeparator(newName)) return false;
  const HWND owner = HandleOf(parent);
  const LX_wString caption = LocalizeString(L"Vantor Rename Folder Error", 1369);
  const auto refuse = [owner](const LX_wString& text, const LX_wString& boxCaption) {
    Exclaim(owner, text, boxCaption);
    NoteLibraryChangeFailed();
    return false;
  };
  CLibraryAccessor accessor(*this);
  const LX_wString libraryPath = item.GetLibraryPath(true);
  COx3Library* library = accessor.GetLibrary();
  if (library == nullptr || !accessor.Open(libraryPath))
    return refuse(LocalizeString(L"Error opening library.", 1368), caption);
  const LX_wString source = item.GetFolderPath(true);
  // Selecting the source shows that the folder is still there before its new name is checked.
  if (!accessor.SetFolder(source))
    return refuse(LocalizeString(L"Source folder not found in specified library.", 1370),
                  LocalizeString(L"Vantor Rename Folder Error", 1371));
  LX_wString parentPath = source;
  // Finds the parent folder: "A\B\" loses its trailing backslash, and the cut after the last one
  // left gives "A\", so the new name "C" leads to "A\C\". A top folder "B\" has no backslash left,
  // its parent is empty and the destination is "C\".
  while (!parentPath.IsEmpty() && parentPath[parentPath.Length() - 1] == L'\\')
    parentPath = parentPath.Left(parentPath.Length() - 1);
  const int slash = parentPath.ReverseFind(L'\\');
  parentPath = slash >= 0 ? parentPath.Left(slash + 1) : LX_wString();
  const LX_wString destination = parentPath + newName + L"\\";
  const auto taken = [&] {
    return refuse(LocalizeString(L"A folder with that name already exists in this folder", 1372),
                  LocalizeString(L"Vantor Rename Folder Error", 1373));
  };
  // Here a successful selection is the bad case: the destination folder exists, so the name is
  // taken.
  if (accessor.SetFolder(destination)) return taken();
  // One change of the library renames the folder with everything in it:
  // nothing another writer puts into the folder meanwhile is left behind,
  // and a name another writer takes meanwhile is refused as any taken name.
  switch (library->RenameFolder(source, newName)) {
    // 1 means renamed, 2 that the new name is taken, and 0 that the source is gone; other values
    // are reported as a general failure. The last three leave the item unchanged.
    case 1: break;
    case 2: return taken();
    case 0:
      return refuse(LocalizeString(L"Source folder not found in specified library.", 1370),
                    LocalizeString(L"Vantor Rename Folder Error", 1371));
    default: {
      LX_wString line;
      line.Format(L"Unable to rename the folder \"%s\".", LibraryPlace(item, item.GetItemPath(false)).Array());
      TellLibraryChangeFailed(line);
      return false;
    }
  }
  NotifyTabs(*this, 1, libraryPath, source);
  item.m_name = newName;
  return true;
}

// Copies a folder within one library: makes the destination, loads and saves each definition, then
// calls itself for each subfolder. The source and destination texts must end in a backslash,
// because names are appended to them directly. False can also mean a partial copy, since what was
// copied before a failure stays.
bool CLibraryCtrlHelper::CopyFolder(const wchar_t* libraryPath, const wchar_t* destination, const wchar_t* source) {
  if (libraryPath == nullptr || destination == nullptr || source == nullptr || *libraryPath == 0 || *destination == 0 ||
      *source == 0)
    return false;
  LX_wString from = source, to = destination;
  if (from.EqualNoCase(to)) return false;
  // A destination inside the source would be copied into itself without end.
  NormalizeFolderPath(from);
  NormalizeFolderPath(to);
  // With the source "A\", the destination "A\B\" starts with the same text and is refused, as is
  // "a\" in another letter case.
  if (to.Length() >= from.Length() && to.Left(from.Length()).EqualNoCase(from)) return false;

  const wchar_t* extension = GetLibraryExtension();
  LX_wString withExtension = libraryPath;
  if (!EndsWithNoCase(withExtension, extension)) withExtension += extension;
  // Two forms of the library path are needed: the engine library is named with the extension, the
  // definition holder takes the path without it.
  const LX_wString reference = withExtension.Left(withExtension.Length() - static_cast<int>(std::wcslen(extension)));

  CLibraryAccessor accessor(*this);
  COx3Library* library = accessor.GetLibrary();
  if (library == nullptr || library->SetName(withExtension) <= 0 || library->CreateFolder(destination) != 0)
    return false;
  NotifyTabs(*this, 1, withExtension, source);
  // CollectNames lists the selected folder, so the source has to be selected right before it.
  if (library->SetFolder(L"") <= 0 || library->SetFolder(source) <= 0) return false;

  bool complete = true;
  LX_ClassArray<LX_wString> definitions;
  if (!CollectNames(*library, false, 513, definitions)) complete = false;
  for (const LX_wString& name : definitions) {
    const LX_wString sourcePath = LX_wString(source) + name;
    // A new holder for each definition, because loading a light keeps the old value of a property
    // that is not set; a shared one could carry texts from one light to the next.
    CLibraryDefinition definition(*this, nullptr, nullptr);
    if (definition.Load(sourcePath, reference) && definition.Save(reference, LX_wString(destination) + name)) {
      NotifyTabs(*this, 2, withExtension, sourcePath);
    } else {
      // One definition that fails does not stop the others; it only makes the final result false.
      complete = false;
    }
  }

  // Making folders and copying definitions may have moved the selection, so the source is selected
  // again before its subfolders are listed.
  if (library->SetFolder(L"") <= 0 || library->SetFolder(source) <= 0) return false;
  LX_ClassArray<LX_wString> subfolders;
  if (!CollectNames(*library, true, 512, subfolders)) complete = false;
  for (const LX_wString& name : subfolders) {
    const LX_wString sourceFolder = LX_wString(source) + name + L"\\";
    const LX_wString destinationFolder = LX_wString(destination) + name + L"\\";
    if (library->CreateFolder(destinationFolder) != 0) {
      complete = false;
      continue;
    }
    NotifyTabs(*this, 1, reference, sourceFolder);
    // The nested call runs CreateFolder on this same destination again, so the copy relies on 0
    // also being the answer for a folder that is already there.
    if (!CopyFolder(withExtension, destinationFolder, sourceFolder)) complete = false;
  }
  return complete;
}

bool CLibraryCtrlHelper::RenameDefinition(CLibraryCtrlItem& item, CWnd* parent, const wchar_t* newName) {
  LX_wString name = newName != nullptr ? newName : L"";
  name.TrimLeftAndRight();
  // Compared with letter case, unlike the folder and library renames: "oak" to "Oak" goes on and
  // is handled as caseOnly below.
  if (name.IsEmpty() || item.m_kind != CLibraryCtrlItem::definition || name == item.m_name) return false;
  if (item.IsBuiltInLightKind() || HasFolderSeparator(name)) return false;

  // Copied before the item changes, because the preview is told both the old and the new state.
  const CLibraryCtrlItem oldItem(item);
  CLibraryAccessor accessor(*this);
  accessor.Open(item.GetLibraryPath(true));
  COx3Library* library = accessor.GetLibrary();
  if (library == nullptr) return false;
  const LX_wString folder = item.GetFolderPath(true);
  if (!folder.IsEmpty() && library->SetFolder(folder) < 1) return false;

  const LX_wString reference = item.GetLibraryPath(false);
  const LX_wString oldPath = item.GetItemPath(false);
  // Only the last part is replaced: "Trees\Oak" has 9 characters, less the 3 of "Oak" leaves
  // "Trees\", and with "Elm" that gives "Trees\Elm".
  const LX_wString newPath = oldPath.Left(oldPath.Length() - item.m_name.Length()) + name;
  // Another letter case of the same name is this definition itself.
  const bool caseOnly = name.EqualNoCase(item.m_name);
  const auto taken = [&] {
    LX_wString text;
    text.Format(LocalizeString(L"Cannot rename %s:\nA object with the name you specified already exists.\nSpecify a "
                               L"different object name.",
                               1374),
                item.m_name.Array());
    Exclaim(HandleOf(parent), text, LocalizeString(L"Vantor Rename Error", 1375));
    NoteLibraryChangeFailed();
    return false;
  };
  // An early refusal that saves the load. In a change of letter case the lookup could find the
  // definition itself, so it is skipped.
  if (!caseOnly && library->Locate(newPath) == 1) return taken();
  const auto failed = [&] {
    LX_wString line;
    line.Format(L"Unable to rename \"%s\".", LibraryPlace(item, oldPath).Array());
    TellLibraryChangeFailed(line);
    return false;
  };
  CLibraryDefinition definition(*this, nullptr, nullptr);
  if (!definition.LoadFromItem(item)) return failed();
  // Saved under the new name first: a failure on the way leaves the old
  // definition where it was. A new name is taken only where it is still
  // free when the save looks: a definition another writer saved under it
  // meanwhile stays, and the rename is refused as for any taken name.
  if (caseOnly) {
    // Uses the overwriting save, since SaveNew could refuse the name as taken by this very
    // definition.
    if (!definition.Save(reference, newPath)) return failed();
  } else {
    const int saved = definition.SaveNew(reference, newPath);
    if (saved < 0) return taken();
    if (saved == 0) return failed();
  }
  // The old definition is deleted only after the new one is saved, with the library selected again
  // by its full path. In a change of letter case there is no delete, as it could remove what was
  // just saved.
  if (!caseOnly && (library->SetName(item.GetLibraryPath(true)) <= 0 || library->Delete(oldPath) < 0)) {
    // If the old definition cannot be removed, the new copy is taken out again, so that the
    // library is not left with both.
    library->Delete(newPath);
    return failed();
  }
  item.m_name = name;
  NotifyTabs(*this, 2, item.GetLibraryPath(true), oldPath);
  // The old state comes first, then the new one. The array and oldItem are locals, so the receiver
  // must be done with the pointers before this method returns.
  const CLibraryCtrlItem* renamed[2] = {&oldItem, &item};
  SendToPreview(11, reinterpret_cast<LPARAM>(renamed));
  return true;
}
