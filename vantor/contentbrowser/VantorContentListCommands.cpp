// The content list's item commands: new, rename, delete, duplicate, assign,
// copy, cut, paste, drag and the definition editors.
#include <ox3objects.h>

#include <cerrno>

#include "contentbrowser/DropActions.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentComboBox.h"
#include "contentbrowser/VantorContentListCtrl.h"
#include "contentbrowser/VantorContentNewListCtrlItemDlg.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorDropTarget.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorPlugIn.h"
#include "core/VtOleDataSource.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "lighting/VtLightFixturePropDlg.h"
#include "render/VantorToolkit.h"

namespace {

// Most failures are told in a host message box over the list with the
// exclamation icon.
void Warn(CWnd* owner, const wchar_t* text, const wchar_t* caption) {
  QuarnMessageBox(owner != nullptr ? owner->GetSafeHwnd() : nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// An empty folder stands for the library root and stays empty; a lone backslash would be a
// different path.
LX_wString WithBackslash(const LX_wString& folder) {
  if (folder.IsEmpty() || folder[folder.Length() - 1] == L'\\') return folder;
  return folder + L"\\";
}

// Expects a folder without a trailing backslash, the form in which the records here store it;
// "Wood" and "Oak" give "Wood\Oak".
LX_wString JoinPath(const LX_wString& folder, const wchar_t* name) {
  if (folder.IsEmpty()) return LX_wString(name);
  return folder + L"\\" + name;
}

// Without the extension when the path ends with it (compared without case).
LX_wString WithoutExtension(const LX_wString& path, const wchar_t* extension) {
  if (extension == nullptr) return path;
  const int length = TextLength(extension);
  if (path.Length() >= length && path.Right(length).EqualNoCase(extension)) return path.Left(path.Length() - length);
  return path;
}

// The item path with its last part (the name) replaced.
LX_wString ReplaceLastPart(const LX_wString& itemPath, const wchar_t* name) {
  // Without a backslash ReverseFind gives -1, so Left(0) is empty and the result is the name
  // alone. "Wood\Oak" with "Ash" gives "Wood\Ash".
  const int slash = itemPath.ReverseFind(L'\\');
  return itemPath.Left(slash + 1) + name;
}

// Up to and including the last backslash; "" without one.
LX_wString FolderPart(const LX_wString& itemPath) { return itemPath.Left(itemPath.ReverseFind(L'\\') + 1); }

// Only the last dot starts the extension: "C:\Libs\My.Wood.mlib" gives "My.Wood". The title is cut
// to 256 characters.
LX_wString FileTitle(const wchar_t* path) {
  LX_wString title = LX_wString(path).Mid(LX_wString(path).ReverseFind(L'\\') + 1);
  const int dot = title.ReverseFind(L'.');
  if (dot >= 0) title = title.Left(dot);
  return title.Left(256);
}

// Null and text made only of white space both give an empty string, which callers treat as no
// name.
LX_wString Trimmed(const wchar_t* text) {
  std::wstring s = text != nullptr ? text : L"";
  const auto first = s.find_first_not_of(L" \t\r\n\f\v");
  if (first == std::wstring::npos) return LX_wString();
  const auto last = s.find_last_not_of(L" \t\r\n\f\v");
  return LX_wString(s.substr(first, last - first + 1));
}

// A name that would change what path or library item it names.
bool HasPathCharacters(const LX_wString& name) {
  return name.Find(L'\\') >= 0 || name.Find(L'/') >= 0 || name.Find(L':') >= 0;
}

COx3Doc* CurrentEngineDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

void MakeEngineDocCurrent() {
  if (!theApp.IsConstructed()) return;
  COx3Doc* doc = CurrentEngineDoc();
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (doc != nullptr && toolkit != nullptr) toolkit->SetCurrentDocument(doc);
}

// No library-name search ever takes more tries than this.
constexpr int kMaxNameTries = 10000;

}  // namespace

// ---- Busy

bool CVantorContentListCtrl::BeginBusy() {
  // Returns the earlier state, which the caller passes to EndBusy. With nested calls only the
  // outermost pair disables and enables the folder combo, so an inner operation that ends cannot
  // release it too early.
  const bool was = m_bBusy;
  m_bBusy = true;
  if (!was && m_pFolderCombo != nullptr && ::IsWindow(m_pFolderCombo->GetSafeHwnd()))
    m_pFolderCombo->EnableWindow(FALSE);
  return was;
}

void CVantorContentListCtrl::EndBusy(bool wasBusy) {
  m_bBusy = wasBusy;
  if (!wasBusy && m_pFolderCombo != nullptr && ::IsWindow(m_pFolderCombo->GetSafeHwnd()))
    m_pFolderCombo->EnableWindow(TRUE);
}

// ---- Loading and names

CVantorContentListCtrlData* CVantorContentListCtrl::NewItemRecord(int level) const {
  // Level 0 is a library, 1 a folder and 2 a definition. Null when the list's kind has no type for
  // that level; otherwise the caller owns the record.
  const int type = CVantorContentListCtrlData::TypeOfKind(m_nContentKind, level);
  return type == kClipEmpty ? nullptr : new CVantorContentListCtrlData(type);
}

namespace {

// The library and item path a definition record names, or the message of
// the kind when either is empty.
bool DefinitionPaths(CVantorContentListCtrl& list, const CVantorContentListCtrlData& record, LX_wString& library,
                     LX_wString& itemPath, const wchar_t* message, const wchar_t* caption) {
  const wchar_t* extension = list.GetKindExtension();
  // A kind without a library extension has nothing to load and fails without a message, unlike an
  // empty name or path.
  if (extension == nullptr) return false;
  library = WithoutExtension(record.m_sLibraryPath, extension);
  itemPath = JoinPath(record.m_sFolder, record.m_sName);
  if (record.m_sName.IsEmpty() || itemPath.IsEmpty() || library.IsEmpty()) {
    Warn(&list, message, caption);
    return false;
  }
  return true;
}

// Called only after a successful load, so a caller's strings keep their values when loading fails.
// Either pointer may be null.
void GiveOut(const LX_wString& library, const LX_wString& itemPath, LX_wString* libraryOut, LX_wString* itemPathOut) {
  if (libraryOut != nullptr) *libraryOut = library;
  if (itemPathOut != nullptr) *itemPathOut = itemPath;
}

}  // namespace

bool CVantorContentListCtrl::LoadMaterial(const CVantorContentListCtrlData& record, COx3Material& material,
                                          LX_wString* libraryOut, LX_wString* itemPathOut) {
  // The engine gets the library path without its extension and the item path with its folder. Load
  // counts as successful only when it answers more than 0, and the same test is used for plants
  // and lights.
  LX_wString library, itemPath;
  if (!DefinitionPaths(*this, record, library, itemPath,
                       LocalizeString(L"Material library or name is empty", 1703),
                       LocalizeString(L"Material Save Error", 1704)))
    return false;
  material.SetDontCacheBitmaps(1);
  if (material.Load(itemPath, library) <= 0) return false;
  GiveOut(library, itemPath, libraryOut, itemPathOut);
  return true;
}

bool CVantorContentListCtrl::LoadPlant(const CVantorContentListCtrlData& record, COx3PlantDef& plant,
                                       LX_wString* libraryOut, LX_wString* itemPathOut) {
  LX_wString library, itemPath;
  if (!DefinitionPaths(*this, record, library, itemPath, LocalizeString(L"Plant library or name is empty", 1705),
                       LocalizeString(L"Material Save Error", 1706)))
    return false;
  if (plant.Load(itemPath, library) <= 0) return false;
  GiveOut(library, itemPath, libraryOut, itemPathOut);
  return true;
}

bool CVantorContentListCtrl::LoadLight(const CVantorContentListCtrlData& record, COx3LuminaireDef& light,
                                       LX_wString* libraryOut, LX_wString* itemPathOut) {
  LX_wString library, itemPath;
  if (!DefinitionPaths(*this, record, library, itemPath, LocalizeString(L"Light library or name is empty", 1707),
                       LocalizeString(L"Material Save Error", 1708)))
    return false;
  if (light.Load(itemPath, library) <= 0) return false;
  GiveOut(library, itemPath, libraryOut, itemPathOut);
  return true;
}

// Fills only the object that fits the record's type and leaves the other two as passed. Libraries,
// folders and built-in lights have no stored definition and answer false.
bool CVantorContentListCtrl::LoadDefinition(const CVantorContentListCtrlData& record, COx3Material& material,
                                            COx3PlantDef& plant, COx3LuminaireDef& light, LX_wString* library,
                                            LX_wString* itemPath) {
  switch (record.m_nType) {
    case kClipMaterial: return LoadMaterial(record, material, library, itemPath);
    case kClipPlant: return LoadPlant(record, plant, library, itemPath);
    case kClipLightFixture: return LoadLight(record, light, library, itemPath);
    default: return false;
  }
}

bool CVantorContentListCtrl::MakeUniqueName(COx3Library& library, bool isFolder, LX_wString& name,
                                            const wchar_t* baseName) {
  // Cleared first, so a false answer leaves an empty name. The caller must have named the library
  // already; the search takes place in the folder the list shows.
  name.Empty();
  const LX_wString folder = WithBackslash(m_Location.m_sFolder);
  // Goes back to the root before stepping into the folder, so the result does not depend on where
  // the library stood before.
  if (library.SetFolder(L"") < 1) return false;
  if (folder.IsNotEmpty() && library.SetFolder(folder) < 1) return false;

  // The names in use are collected once, so each try is a comparison in memory. Folders are not
  // collected: isFree asks the library about each candidate.
  std::vector<LX_wString> taken;
  if (!isFolder) {
    wchar_t buffer[512];
    for (int more = library.FirstDefinition(); more > 0; more = library.Next()) {
      // Emptied before each call, so a name that could not be read does not repeat the previous
      // one.
      buffer[0] = 0;
      library.CurrentName(buffer, 512);
      if (buffer[0] != 0) taken.emplace_back(buffer);
    }
  }

  // With a base name the result reads as a copy of it; without one it is a numbered default name
  // for the list's kind.
  const bool copyNaming = baseName != nullptr && *baseName != 0;
  LX_wString base;
  if (copyNaming) {
    base = baseName;
  } else if (m_Location.m_nType == CVantorContentListCtrlData::kTopLevel) {
    base = LocalizeString(L"New Library", 340);
  } else if (isFolder) {
    base = LocalizeString(L"New Folder", 341);
  } else {
    base = m_nContentKind == 2   ? LocalizeString(L"New Plant", 342)
           : m_nContentKind == 4 ? LocalizeString(L"New Light", 343)
                                 : LocalizeString(L"New Material", 344);
  }

  // For a folder, a failed SetFolder means that none of that name exists. A successful one moves
  // the library into that folder, so each probe starts from the root again, and callers cannot
  // count on the library's current folder afterwards.
  auto isFree = [&](const LX_wString& candidate) {
    if (isFolder) {
      library.SetFolder(L"");
      return library.SetFolder(folder + candidate + L"\\") < 1;
    }
    for (const LX_wString& existing : taken)
      if (existing.EqualNoCase(candidate)) return false;
    return true;
  };
  // The plain base is tried first, so a copy into a folder that lacks the name keeps it. After
  // that, copies of "Oak" become "Copy of Oak", "Copy (2) of Oak" and so on, while new items
  // become "New Material(1)", "New Material(2)". When all tries are taken the answer is false.
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    LX_wString candidate;
    if (attempt == 0) {
      candidate = base;
    } else if (copyNaming) {
      if (attempt == 1)
        candidate.Format(LocalizeString(L"Copy of %s", 346), base.Array());
      else
        candidate.Format(LocalizeString(L"Copy (%d) of %s", 345), attempt, base.Array());
    } else {
      candidate.Format(L"%s(%d)", base.Array(), attempt);
    }
    if (isFree(candidate)) {
      name = candidate;
      return true;
    }
  }
  return false;
}

bool CVantorContentListCtrl::MakeNewLibraryPath(LX_wString& path) const {
  const wchar_t* extension = GetKindExtension();
  return extension != nullptr && MakeNewLibraryFileName(extension, path);
}

// ---- New

void CVantorContentListCtrl::NewItem(int what) {
  // `what` 1 makes a folder and 3 leaves the choice open: a library at the top level, otherwise
  // whatever the user picks in a dialog. Other values make a definition. The item is created in
  // the library first and only then listed, so an early return adds no entry.
  const bool top = m_Location.m_nType == CVantorContentListCtrlData::kTopLevel;
  int level = what == 1 ? 1 : 2;
  if (what == 3) {
    if (top) {
      level = 0;
    } else {
      QuarnApp().Wait(0);
      // The list window may have been destroyed during the wait, and the dialog needs it as its
      // parent.
      if (!::IsWindow(m_hWnd)) return;
      CVantorContentNewListCtrlItemDlg dialog(this);
      dialog.m_bFolder = false;
      if (dialog.DoModal() != IDOK) return;
      level = dialog.m_bFolder ? 1 : 2;
    }
  }
  // Folders and definitions need an open library to go into; the top level has none.
  if (level != 0 && top) return;

  // The kind is known only at run time, so one object of each sort is declared and KindLibrary
  // picks the one to use, or null.
  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return;

  LX_wString libraryPath, name;
  if (level == 0) {
    if (!MakeNewLibraryPath(libraryPath)) return;
    library->SetName(libraryPath);
    if (library->Create(0) <= 0) return;
    // The list shows a library by its file name without folder and extension.
    name = FileTitle(libraryPath);
    if (name.IsEmpty()) return;
  } else {
    libraryPath = m_Location.m_sLibraryPath;
    library->SetName(libraryPath);
    if (!SelectCurrentFolder(*library)) return;
    if (!MakeUniqueName(*library, level == 1, name, nullptr) || name.IsEmpty()) return;
    if (level == 1) {
      if (library->CreateFolder(WithBackslash(JoinPath(m_Location.m_sFolder, name))) != 0) return;
    } else if (!AddNewDefinition(name)) {
      Warn(this, LocalizeString(L"Unable to add definition", 334), LocalizeString(L"Vantor Add Definition Error", 335));
      return;
    }
  }
  if (libraryPath.IsEmpty() || name.IsEmpty()) return;

  // The levels fill m_sFolder differently: a folder's record holds its own full path, such as
  // "Wood\Oak", while a definition's record holds the folder that contains it. DeleteSelected
  // builds its paths on this difference.
  CVantorContentListCtrlData* record = NewItemRecord(level);
  if (record == nullptr) return;
  record->SetNameFromPath(name);
  record->m_sLibraryPath = libraryPath;
  if (level == 0) {
    record->m_sLibraryName = name;
    ShowInTree(0, libraryPath, name);
  } else if (level == 1) {
    record->m_sLibraryName = m_Location.m_sLibraryName;
    record->m_sFolder = JoinPath(m_Location.m_sFolder, name);
    ShowInTree(1, libraryPath, L"");
  } else {
    record->m_sLibraryName = m_Location.m_sLibraryName;
    record->m_sFolder = m_Location.m_sFolder;
    ShowInTree(2, libraryPath, WithBackslash(m_Location.m_sFolder));
  }
  const int index = AddItem(record);
  // Opens the label for editing at once, so the user can replace the generated name; a cancelled
  // edit keeps it.
  if (index >= 0) BeginRename(index);
}

bool CVantorContentListCtrl::AddNewDefinition(const wchar_t* name) {
  // Only material lists can create a definition: a default-constructed material is saved under the
  // new name. Plant and light lists tell the user that adding is not allowed.
  if (name == nullptr || *name == 0) return false;
  if (m_nContentKind == 2) {
    Warn(this, LocalizeString(L"Adding plants not allowed yet", 336),
         LocalizeString(L"Vantor Add Definition Error", 337));
    return false;
  }
  if (m_nContentKind == 4) {
    Warn(this, LocalizeString(L"Adding lights not allowed yet", 338),
         LocalizeString(L"Vantor Add Definition Error", 339));
    return false;
  }
  if (m_nContentKind != 1) return false;
  const LX_wString library = WithoutExtension(m_Location.m_sLibraryPath, L".mlib");
  const LX_wString itemPath = JoinPath(m_Location.m_sFolder, name);
  COx3Material material;
  if (material.Save(itemPath, library, nullptr) <= 0) return false;
  ShowInTree(2, library, FolderPart(itemPath));
  return true;
}

// ---- Rename

void CVantorContentListCtrl::OnBeginLabelEdit(NMHDR* notification, LRESULT* result) {
  const auto* info = reinterpret_cast<const NMLVDISPINFO*>(notification);
  // A TRUE result cancels the edit: a built-in light kind has no stored name to change. Entries
  // without a record may be edited here, but OnEndLabelEdit then ignores them.
  const CVantorContentListCtrlData* record = GetItemRecord(info->item.iItem);
  *result = record != nullptr && record->IsBuiltInLight() ? TRUE : FALSE;
}

void CVantorContentListCtrl::OnEndLabelEdit(NMHDR* notification, LRESULT* result) {
  *result = FALSE;
  const auto* info = reinterpret_cast<const NMLVDISPINFO*>(notification);
  // The text is null when the user cancelled the edit.
  if (info->item.pszText == nullptr) return;
  CVantorContentListCtrlData* record = GetItemRecord(info->item.iItem);
  // Compared without case, so changing only the case of a name counts as no change.
  if (record == nullptr || record->m_sName.EqualNoCase(info->item.pszText)) return;
  // The user may answer boxes meanwhile: the record is found again after.
  CVantorContentListCtrlData edited(*record);
  const LX_wString text(info->item.pszText);
  if (!Rename(edited, text)) return;
  for (int i = 0; i < GetItemCount(); ++i) {
    // The old pointer is only compared, not read, until an entry is found that still holds it. If
    // the entry has gone, the rename stays in the library and the label change is refused.
    if (GetItemRecord(i) == record) {
      *record = edited;
      *result = TRUE;
      Invalidate();
      break;
    }
  }
}

// Renames a library by renaming its file, and a material or plant by saving it under the new name
// and deleting the old one. On success the passed record holds the new values, and the caller
// copies it into the list.
bool CVantorContentListCtrl::Rename(CVantorContentListCtrlData& record, const wchar_t* text) {
  const LX_wString name = Trimmed(text);
  if (name.IsEmpty()) return false;
  // With a backslash in it, a name such as "Wood\Oak" would be joined into the item path and save
  // the definition in another folder instead of renaming it.
  if (HasPathCharacters(name)) {
    Warn(this, LocalizeString(L"Name contains invalid characters", 366), LocalizeString(L"Vantor Rename Error", 367));
    return false;
  }

  if (record.IsLibrary()) {
    if (name.EqualNoCase(record.m_sName)) return false;
    const LX_wString& path = record.m_sLibraryPath;
    const int slash = path.ReverseFind(L'\\');
    const int dot = path.ReverseFind(L'.');
    // A dot before the last backslash belongs to a folder: in "C:\My.Libs\Wood" the dot is at 5
    // and the backslash at 10, so the path has no extension and is refused. A path without a dot
    // gives -1 and is refused too.
    if (path.IsEmpty() || slash < 0 || dot < slash) return false;
    const LX_wString folder = path.Left(slash + 1);
    const LX_wString extension = path.Mid(dot);
    LX_wString result = name;
    // An extension typed along with the name is dropped, so "Oak.mlib" does not become
    // "Oak.mlib.mlib".
    if (result.Length() >= extension.Length() && result.Right(extension.Length()).EqualNoCase(extension))
      result = result.Left(result.Length() - extension.Length());
    // Repeated because dropping the extension can leave the current name.
    if (result.EqualNoCase(record.m_sName)) return false;
    if (result.IsEmpty()) {
      Warn(this, LocalizeString(L"Invalid name", 360), LocalizeString(L"Vantor Rename Error", 361));
      return false;
    }
    LX_wString newPath;
    newPath.Format(L"%s%s%s", folder.Array(), result.Array(), extension.Array());
    if (CQuarnFileUtilities::FileExists(newPath)) {
      Warn(this, LocalizeString(L"An object with this name already exists in this folder", 362),
           LocalizeString(L"Vantor Rename Error", 363));
      return false;
    }
    if (_wrename(path, newPath) == 0) {
      record.m_sLibraryPath = newPath;
      record.m_sName = result;
      record.m_sLibraryName = result;
      return true;
    }
    // Read right after the failed call, since looking up texts and showing boxes can change errno.
    const int error = errno;
    if (error == EACCES)
      Warn(this, LocalizeString(L"An object with this name already exists in this folder", 364),
           LocalizeString(L"Vantor Rename Error", 365));
    else if (error == EINVAL)
      Warn(this, LocalizeString(L"Name contains invalid characters", 366), LocalizeString(L"Vantor Rename Error", 367));
    else
      Warn(this, LocalizeString(L"Unable to rename object", 368), LocalizeString(L"Vantor Rename Error", 369));
    return false;
  }

  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return false;
  library->SetName(record.m_sLibraryPath);
  if (!SelectCurrentFolder(*library)) return false;
  // The library tree renames folders; the list keeps a folder's name.
  if (record.IsFolder() || !record.IsDefinition() || record.IsBuiltInLight()) return false;

  if (record.m_nType == kClipMaterial || record.m_nType == kClipPlant) {
    // Loading under the new name is the test for whether it is taken: a load that works means
    // another definition has it. Light fixtures skip this, as they are refused further down.
    CVantorContentListCtrlData renamed(record);
    renamed.m_sName = name;
    COx3Material material;
    COx3PlantDef plant;
    const bool exists = record.m_nType == kClipMaterial ? LoadMaterial(renamed, material, nullptr, nullptr)
                                                        : LoadPlant(renamed, plant, nullptr, nullptr);
    if (exists) {
      LX_wString message;
      message.Format(LocalizeString(L"Cannot rename %s:\nAn object with the name you specified already exists.\n"
                                    L"Specify a different object name.",
                                    370),
                     record.m_sName.Array());
      Warn(this, message, LocalizeString(L"Vantor Rename Error", 371));
      return false;
    }
  }
  // Definitions are renamed only as the single selected entry.
  if (GetSelectedCount() != 1) return false;
  if (record.m_nType == kClipLightFixture) {
    Warn(this, LocalizeString(L"Unable to duplicate lights at this time", 372),
         LocalizeString(L"Vantor Duplicate Error", 373));
    return false;
  }

  LX_wString libraryPath, itemPath;
  COx3Material material;
  COx3PlantDef plant;
  const bool isMaterial = record.m_nType == kClipMaterial;
  if (!(isMaterial ? LoadMaterial(record, material, &libraryPath, &itemPath)
                   : LoadPlant(record, plant, &libraryPath, &itemPath)))
    return false;
  // Only the last part changes, so the definition stays in its folder: "Wood\Oak" renamed to "Ash"
  // is saved as "Wood\Ash".
  const LX_wString newItemPath = ReplaceLastPart(itemPath, name);
  const int saved =
      isMaterial ? material.Save(newItemPath, libraryPath, nullptr) : plant.Save(newItemPath, libraryPath, nullptr);
  // The old definition is deleted only after the new one has been saved, so a failed save leaves
  // the original in place.
  if (saved <= 0) return false;
  library->Delete(itemPath);
  record.m_sName = name;
  ShowInTree(2, record.m_sLibraryPath, WithBackslash(record.m_sFolder));
  return true;
}

// ---- Delete

bool CVantorContentListCtrl::ConfirmDelete(int contentKind, bool libraries) {
  const wchar_t* caption;
  const wchar_t* text;
  // Whole libraries get the stronger warning whatever the content kind, so this test comes first.
  if (libraries) {
    caption = LocalizeString(L"Vantor Confirm Delete", 347);
    text = LocalizeString(L"All items contained in the selected libraries will be permanently deleted!\n\n"
                          L"Do you want to delete?",
                          348);
  } else if (contentKind == 1) {
    caption = LocalizeString(L"Confirm Material Delete", 350);
    text = LocalizeString(L"Delete selected materials and folders?", 351);
  } else if (contentKind == 2) {
    caption = LocalizeString(L"Confirm Plant Delete", 352);
    text = LocalizeString(L"Delete selected plants and folders?", 353);
  } else if (contentKind == 4) {
    caption = LocalizeString(L"Confirm Light Delete", 354);
    text = LocalizeString(L"Delete selected lights and folders?", 355);
  } else if (contentKind == 8) {
    caption = LocalizeString(L"Confirm Named Environment Delete", 356);
    text = LocalizeString(L"Delete selected named environments?", 357);
  } else {
    caption = LocalizeString(L"Vantor Confirm Delete", 347);
    text = LocalizeString(L"Delete selected items and folders?", 349);
  }
  // The second button, No, is the default, so pressing Enter does not delete anything.
  return QuarnMessageBox(QuarnApp().MainWnd(), text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CVantorContentListCtrl::DeleteSelected() {
  // Ignores a second request while an operation on this list is still running.
  if (m_bBusy) return;
  CArray<int> selected;
  if (GetSelectedItems(selected) == 0) return;
  const bool top = m_Location.m_nType == CVantorContentListCtrlData::kTopLevel;
  if (!ConfirmDelete(m_nContentKind, top)) return;
  if (!::IsWindow(m_hWnd)) return;
  // The answer may have come after the list moved: only the entries still
  // holding the records that were selected are touched.
  std::vector<CVantorContentListCtrlData*> records;
  for (INT_PTR i = 0; i < selected.GetSize(); ++i) records.push_back(GetItemRecord(selected[i]));
  const bool wasBusy = BeginBusy();

  auto removeEntry = [this](CVantorContentListCtrlData* record) {
    for (int i = 0; i < GetItemCount(); ++i) {
      if (GetItemRecord(i) != record) continue;
      // The item data is cleared first, so nothing that handles the entry's removal finds the
      // record; it is then deleted once, here.
      SetItemData(i, 0);
      DeleteItem(i);
      delete record;
      return;
    }
  };
  // Compares addresses only, so a record freed in the meantime is not read.
  auto stillListed = [this](const CVantorContentListCtrlData* record) {
    for (int i = 0; i < GetItemCount(); ++i)
      if (GetItemRecord(i) == record) return true;
    return false;
  };

  if (!top) {
    COx3MaterialLibrary materials;
    COx3PlantLibrary plants;
    COx3LightingLibrary lights;
    COx3Library* library = KindLibrary(materials, plants, lights);
    if (library != nullptr) {
      library->SetName(m_Location.m_sLibraryPath);
      for (auto it = records.rbegin(); it != records.rend(); ++it) {
        CVantorContentListCtrlData* record = *it;
        if (record == nullptr || !stillListed(record) || record->IsBuiltInLight()) continue;
        if (library->SetFolder(L"") < 1) continue;
        // For a folder the path is the target itself, so an empty one would stand for the
        // library's root.
        if (record->IsFolder() && record->m_sFolder.IsEmpty()) continue;
        LX_wString path = WithBackslash(record->m_sFolder);
        // Entering the folder checks that it still exists. The library then goes back to the root,
        // because the path passed to Delete starts there.
        if (path.IsNotEmpty()) {
          if (library->SetFolder(path) < 1) continue;
          if (library->SetFolder(L"") < 1) continue;
        }
        int mode;
        // A folder is deleted by its own path, such as "Wood\"; a definition gets its name added,
        // giving "Wood\Oak". The mode, 1 or 2, follows the levels that NewItem uses for the tree.
        if (record->IsFolder()) {
          mode = 1;
        } else if (record->IsDefinition()) {
          path += record->m_sName;
          mode = 2;
        } else {
          continue;
        }
        // The entry goes only when the library confirms the deletion, so an item that could not be
        // deleted stays listed.
        if (library->Delete(path) > 0) {
          const LX_wString libraryPath = record->m_sLibraryPath;
          ShowInTree(mode, libraryPath, path);
          removeEntry(record);
        }
      }
    }
  } else {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      CVantorContentListCtrlData* record = *it;
      if (record == nullptr || !stillListed(record) || record->IsBuiltInLight()) continue;
      // A library whose file has already gone is simply taken off the list. Only a file that
      // exists and cannot be removed gives a message and keeps its entry, and the loop goes on
      // with the next one.
      if (CQuarnFileUtilities::FileExists(record->m_sLibraryPath) && _wremove(record->m_sLibraryPath) != 0) {
        Warn(this, LocalizeString(L"Unable to delete file", 358), LocalizeString(L"Vantor Delete Error", 359));
        continue;
      }
      // Copied because removeEntry deletes the record before the tree is told.
      const LX_wString libraryPath = record->m_sLibraryPath;
      const LX_wString name = record->m_sName;
      removeEntry(record);
      ShowInTree(0, libraryPath, name);
    }
  }
  EndBusy(wasBusy);
}

// ---- Duplicate, assign, favorites

void CVantorContentListCtrl::DuplicateSelected() {
  const int index = GetSingleSelection();
  const CVantorContentListCtrlData* selected = GetItemRecord(index);
  if (selected == nullptr || !selected->IsDefinition() || selected->IsBuiltInLight()) return;
  // A copy, so the steps below do not depend on the list keeping the selected record.
  const CVantorContentListCtrlData record(*selected);
  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return;
  library->SetName(record.m_sLibraryPath);
  COx3Material material;
  COx3PlantDef plant;
  COx3LuminaireDef light;
  LX_wString libraryPath, itemPath;
  if (!LoadDefinition(record, material, plant, light, &libraryPath, &itemPath)) return;
  LX_wString name;
  // The original's own name is taken in its folder, so the first name to be tried with success is
  // normally "Copy of Oak" for "Oak".
  if (!MakeUniqueName(*library, false, name, record.m_sName) || name.IsEmpty()) return;
  const LX_wString newItemPath = ReplaceLastPart(itemPath, name);
  // Stays 0 for a type without a stored definition, which then counts as a failed save.
  int saved = 0;
  switch (record.m_nType) {
    case kClipMaterial: saved = material.Save(newItemPath, libraryPath, nullptr); break;
    case kClipPlant: saved = plant.Save(newItemPath, libraryPath, nullptr); break;
    case kClipLightFixture: saved = light.Save(newItemPath, libraryPath, nullptr); break;
    default: break;
  }
  if (saved <= 0) return;
  auto* copy = new CVantorContentListCtrlData(record);
  copy->m_sName = name;
  // With -1 the copy does not take over the image that belongs to the original.
  copy->m_nImageIndex = -1;
  const int added = AddItem(copy);
  ShowInTree(2, record.m_sLibraryPath, WithBackslash(record.m_sFolder));
  if (added >= 0) BeginRename(added);
}

bool CVantorContentListCtrl::CanAssignToSelectedObjects() const {
  if (QuarnApp().ActiveDoc() == nullptr) return false;
  CQuarnObjectIterator objects(CQuarnObjectIterator::normal_objects, CQuarnObjectIterator::active_objects);
  // Uses the same filters and the same mesh test as AssignToSelectedObjects, so the command is
  // offered when at least one object would be tried. The search ends at the first match.
  objects.EnableSelectedFilter(true);
  objects.EnableVisibleFilter(true);
  for (CQuarnObject* object = objects.First(); object != nullptr; object = objects.Next())
    if (object->IsMeshable(LX::render_mesh)) return true;
  return false;
}

void CVantorContentListCtrl::AssignToSelectedObjects() {
  const int index = GetSingleSelection();
  const CVantorContentListCtrlData* record = GetItemRecord(index);
  // The assignment goes through the process-wide drop target, as a real drop would; when that is
  // missing or of another class, nothing is assigned.
  auto* target = dynamic_cast<CVantorDropTarget*>(CVantorPlugIn::ProcessDropTargets().ox);
  if (record == nullptr || target == nullptr) return;
  CLibraryClipRecord clip;
  CLibraryClipRecord::Reset(kClipEmpty, clip);
  CLibraryClipRecord::FromListItem(index, clip, *record);
  // Lights are left out by the iterator; grips are never objects here.
  CQuarnObjectIterator objects(CQuarnObjectIterator::normal_objects, CQuarnObjectIterator::active_objects);
  objects.EnableSelectedFilter(true);
  objects.EnableVisibleFilter(true);
  int assigned = 0;
  CQuarnDoc* doc = nullptr;
  for (CQuarnObject* object = objects.First(); object != nullptr; object = objects.Next()) {
    if (!object->IsMeshable(LX::render_mesh)) continue;
    // The first object that can be meshed decides which document is redrawn.
    if (doc == nullptr) doc = object->Document();
    // Redraw and report are both off, so many objects lead to one redraw and one printed line
    // after the loop. Objects that refuse the material are just not counted.
    if (DropClipMaterialOnObject(target, clip, object, false, false)) ++assigned;
  }
  if (assigned > 0 && doc != nullptr) {
    doc->Redraw(3);
    QuarnApp().Print(LocalizeString(L"Vantor material assigned to %d selected objects\n", 329), assigned);
  }
}

void CVantorContentListCtrl::AddToFavorites() {
  QuarnMessageBox(GetSafeHwnd(), L"Not implimented yet", L"", MB_OK);
}

// ---- Clipboard and drag

int CVantorContentListCtrl::CopySelected() {
  // Copying saves the definition into a separate clipboard library and puts a record pointing
  // there on the clipboard. A later paste therefore still works after the original was changed or
  // cut.
  const wchar_t* clipboardPathText = GetClipboardLibraryPath();
  if (clipboardPathText == nullptr) return GetKindExtension() == nullptr ? 0 : -1;
  const LX_wString clipboardPath(clipboardPathText);
  const int index = GetSingleSelection();
  const CVantorContentListCtrlData* selected = GetItemRecord(index);
  if (selected == nullptr || !selected->IsDefinition() || selected->IsBuiltInLight()) return -1;
  const CVantorContentListCtrlData record(*selected);

  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return -1;
  library->SetName(clipboardPath);
  library->Create(1);
  // The answer of Create is not looked at; reaching the root folder shows whether the library can
  // be used.
  if (library->SetFolder(L"") < 1) return -1;
  const LX_wString saveLibrary = WithoutExtension(clipboardPath, GetKindExtension());

  COx3Material material;
  COx3PlantDef plant;
  COx3LuminaireDef light;
  if (!LoadDefinition(record, material, plant, light, nullptr, nullptr)) return -1;
  int saved = 0;
  switch (record.m_nType) {
    // Saved by name alone, so it lands in the root of the clipboard library whatever folder it
    // came from.
    case kClipMaterial: saved = material.Save(record.m_sName, saveLibrary, nullptr); break;
    case kClipPlant: saved = plant.Save(record.m_sName, saveLibrary, nullptr); break;
    case kClipLightFixture: saved = light.Save(record.m_sName, saveLibrary, nullptr); break;
    default: break;
  }
  if (saved <= 0) return -1;

  // The folder stays empty to match that place in the root, and the library path names the
  // clipboard library instead of the original one.
  CVantorContentListCtrlData onClipboard(record.m_nType);
  onClipboard.m_sName = record.m_sName;
  onClipboard.m_sLibraryPath = clipboardPath;
  CLibraryClipRecord clip;
  CLibraryClipRecord::Reset(kClipEmpty, clip);
  CLibraryClipRecord::FromListItem(index, clip, onClipboard);
  if (!CopyClipRecordToClipboard(clip)) return -1;
  return index;
}

void CVantorContentListCtrl::CutSelected() {
  // An answer of -1 means that the copy failed, and the original is then left alone.
  // DeleteSelected still asks the user to confirm.
  if (CopySelected() >= 0) DeleteSelected();
}

void CVantorContentListCtrl::PasteClip() {
  // The top level lists libraries only and has no folder that could take a definition.
  if (m_Location.m_nType == CVantorContentListCtrlData::kTopLevel) return;
  COleDataObject data;
  if (!data.AttachClipboard()) return;
  if (!data.IsDataAvailable(GetVantorClipFormat())) return;
  const CLibraryClipRecord clip = ReadClipRecord(data);
  const int type = clip.itemType;
  // A record goes only into a list of its own kind: a material into a
  // material list, a plant into a plant list, lights into a light list.
  if (type < kClipMaterial || type > kClipSpotlight || !IsPasteableClipType(type) ||
      CVantorContentListCtrlData::KindOfType(type) != m_nContentKind)
    return;
  CVantorContentListCtrlData record(kClipEmpty);
  // This record names the place to load from; where the copy is saved comes from the list's own
  // location.
  record.FromClipData(clip);

  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* library = KindLibrary(materials, plants, lights);
  if (library == nullptr) return;
  library->SetName(m_Location.m_sLibraryPath);
  if (!SelectCurrentFolder(*library)) return;
  if (type == kClipLightFixture) {
    Warn(this, LocalizeString(L"Unable to duplicate lights at this time", 330),
         LocalizeString(L"Vantor Duplicate Error", 331));
    return;
  }
  // Built-in light kinds pass the check above but have no stored definition to copy.
  if (type != kClipMaterial && type != kClipPlant) return;

  COx3Material material;
  COx3PlantDef plant;
  const bool isMaterial = type == kClipMaterial;
  if (!(isMaterial ? LoadMaterial(record, material, nullptr, nullptr) : LoadPlant(record, plant, nullptr, nullptr)))
    return;
  LX_wString name;
  // The original name is kept when the folder does not have it yet; otherwise it becomes "Copy of
  // Oak" and so on.
  if (!MakeUniqueName(*library, false, name, record.m_sName) || name.IsEmpty()) return;
  const LX_wString itemPath = JoinPath(m_Location.m_sFolder, name);
  const LX_wString target = WithoutExtension(m_Location.m_sLibraryPath, GetKindExtension());
  const int saved = isMaterial ? material.Save(itemPath, target, nullptr) : plant.Save(itemPath, target, nullptr);
  if (saved < 1) return;

  // Starts as a copy of the source record, then the name and the place are overwritten, so that
  // later commands act on the pasted definition and not on its source.
  auto* entry = new CVantorContentListCtrlData(record);
  entry->m_sName = name;
  entry->m_sLibraryPath = m_Location.m_sLibraryPath;
  entry->m_sFolder = m_Location.m_sFolder;
  entry->m_sLibraryName = m_Location.m_sLibraryName;
  entry->m_nImageIndex = -1;
  ShowInTree(2, entry->m_sLibraryPath, WithBackslash(entry->m_sFolder));
  const int index = AddItem(entry);
  if (index >= 0) BeginRename(index);
}

void CVantorContentListCtrl::OnBeginDrag(NMHDR* notification, LRESULT* result) {
  *result = 0;
  const auto* info = reinterpret_cast<const NMLISTVIEW*>(notification);
  const CVantorContentListCtrlData* record = GetItemRecord(info->iItem);
  if (info->iItem < 0 || record == nullptr) return;
  CLibraryClipRecord clip;
  CLibraryClipRecord::Reset(kClipEmpty, clip);
  // Unlike CopySelected, a drag saves nothing: the record names the item in its own library, which
  // must still be there when the target loads it.
  CLibraryClipRecord::FromListItem(info->iItem, clip, *record);
  // The returned effect is not used, so a drop that reports a move leaves the entry in the list.
  DragClipRecord(clip);
}

// ---- Editing

void CVantorContentListCtrl::Properties() {
  const int index = GetSingleSelection();
  const CVantorContentListCtrlData* selected = GetItemRecord(index);
  if (selected == nullptr) return;
  EnsureVisible(index, FALSE);
  if (!selected->IsDefinition()) return;
  // A copy, because editing can add entries to the list and refresh it while the record is still
  // in use.
  const CVantorContentListCtrlData record(*selected);
  switch (record.m_nType) {
    case kClipMaterial: EditMaterial(record, this); break;
    case kClipPlant: EditPlant(record, this); break;
    case kClipLightFixture: EditLight(record, this); break;
    default: break;
  }
}

namespace {

// What differs between the three editors.
template <class Definition>
struct EditKind;
template <>
struct EditKind<COx3Material> {
  // These numbers go to the overwrite dialog and are not the list's content kinds: materials,
  // plants and lights are 0, 1 and 2 here but 1, 2 and 4 there.
  static constexpr int kContentType = 0;
  static constexpr const wchar_t* kExtension = L".mlib";
};
template <>
struct EditKind<COx3PlantDef> {
  static constexpr int kContentType = 1;
  static constexpr const wchar_t* kExtension = L".plib";
};
template <>
struct EditKind<COx3LuminaireDef> {
  static constexpr int kContentType = 2;
  static constexpr const wchar_t* kExtension = L".llib";
};

// The engine's editor on a definition; true when the user confirmed it.
bool RunEditor(COx3Material& material, HWND parent) { return material.Edit(parent, 0) > 0; }
bool RunEditor(COx3PlantDef& plant, HWND parent) { return plant.Edit(parent, 0) > 0; }
// Light fixtures are edited in a dialog of the plug-in instead of a method of the definition.
bool RunEditor(COx3LuminaireDef& light, HWND parent) { return CVtLightFixturePropDlg::Run(parent, light); }

}  // namespace

// Loads the definition, runs its editor, asks where to save it, saves it and then refreshes
// whatever shows it. The loader is passed in because each type is loaded by its own list method.
// False when loading or saving fails or the user gives up; nothing is written before the save.
template <class Definition, class Loader>
static bool EditDefinition(CVantorContentListCtrl& list, const CVantorContentListCtrlData& record, CWnd* parent,
                           Loader load) {
  MakeEngineDocCurrent();
  Definition definition;
  LX_wString library, itemPath;
  if (!load(record, definition, &library, &itemPath)) return false;
  // Kept because the dialog below can change itemPath, and the place the definition came from is
  // refreshed too.
  const LX_wString loadedItemPath = itemPath;
  HWND parentWindow = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  if (!RunEditor(definition, parentWindow)) return false;

  bool newEntry = false;
  // Repeats until the user settles on a place or gives up. The definition object is kept between
  // rounds, so reopening the editor shows the changes made so far.
  for (;;) {
    const LX_wString libraryBefore = library;
    const LX_wString itemPathBefore = itemPath;
    LX_wString libraryName = record.m_sLibraryName;
    const int answer = ShowOverwriteLibraryObjectWarning(libraryName, EditKind<Definition>::kContentType, library,
                                                         itemPath);
    // Answers 1 and 6 go on to save, 2 and 7 return to the editor, and other answers drop the
    // edit.
    if (answer == 1 || answer == 6) {
      library = WithoutExtension(library, EditKind<Definition>::kExtension);
      // The extension is removed first because the path from before the dialog has none. A new
      // entry is due only when the library is the same and the item path differs: "Oak" saved as
      // "Ash" gets one, while saving over "Oak" or into another library does not.
      newEntry = library.EqualNoCase(libraryBefore) && !itemPath.EqualNoCase(itemPathBefore);
      break;
    }
    if (answer != 2 && answer != 7) return false;
    if (!RunEditor(definition, parentWindow)) return false;
  }
  if (definition.Save(itemPath, library, nullptr) <= 0) return false;

  if (theApp.IsConstructed() && VantorApp().ContentTabManager() != nullptr) {
    CVantorContentTabManager* manager = VantorApp().ContentTabManager();
    const int kind = list.GetContentKind();
    // Refreshes both the place the definition was loaded from and the one it was saved to, which
    // differ when the user chose a new path.
    manager->ShowLibraryFolder(nullptr, kind, 2, record.m_sLibraryPath, loadedItemPath);
    manager->ShowLibraryFolder(nullptr, kind, 2, library, FolderPart(itemPath));
  }

  // Documents hold materials taken from libraries, so only a material edit has to be carried into
  // the active document. The view is redrawn only when something was replaced there.
  if constexpr (std::is_same_v<Definition, COx3Material>) {
    if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
      const int replaced = RefreshDocumentLibraryMaterials(*doc, true);
      // A thumbnail is renewed only in the thumbnail view and only for an entry that already has
      // an image.
      if (list.GetViewMode() == CVantorContentListCtrl::thumbnails && record.m_nImageIndex >= 0 &&
          list.RefreshThumbnail(record))
        list.Invalidate();
      if (replaced > 0) doc->Redraw(0);
    }
  }

  if (newEntry) {
    if (CVantorContentListCtrlData* added = list.NewItemRecord(2)) {
      // The name comes from the path chosen in the dialog; folder and library are those of the
      // edited entry.
      added->SetNameFromPath(itemPath);
      added->m_sFolder = record.m_sFolder;
      added->m_sLibraryPath = record.m_sLibraryPath;
      added->m_sLibraryName = record.m_sLibraryName;
      const int index = list.AddItem(added);
      if (index >= 0) {
        // Clears the old selection, so the new entry is the only one selected and the commands for
        // a single selection act on it.
        list.DeselectAll();
        list.SetFocus();
        list.EnsureVisible(index, FALSE);
        list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
    }
  }
  return true;
}

// The lambda is needed because the shared template is a free function and cannot call the member
// loader without `this`; plants and lights use the same arrangement.
bool CVantorContentListCtrl::EditMaterial(const CVantorContentListCtrlData& record, CWnd* parent) {
  return EditDefinition<COx3Material>(*this, record, parent,
                                      [this](const CVantorContentListCtrlData& r, COx3Material& d, LX_wString* l,
                                             LX_wString* i) { return LoadMaterial(r, d, l, i); });
}

bool CVantorContentListCtrl::EditPlant(const CVantorContentListCtrlData& record, CWnd* parent) {
  return EditDefinition<COx3PlantDef>(*this, record, parent,
                                      [this](const CVantorContentListCtrlData& r, COx3PlantDef& d, LX_wString* l,
                                             LX_wString* i) { return LoadPlant(r, d, l, i); });
}

bool CVantorContentListCtrl::EditLight(const CVantorContentListCtrlData& record, CWnd* parent) {
  return EditDefinition<COx3LuminaireDef>(*this, record, parent,
                                          [this](const CVantorContentListCtrlData& r, COx3LuminaireDef& d,
                                                 LX_wString* l, LX_wString* i) { return LoadLight(r, d, l, i); });
}
