// Copy, paste, duplicate, drag and edit of library definitions: the clip
// record under the private clipboard format carries an item between the
// library controls, the content browser and the views.
//
// A copy never points at the copied definition in its own library: the
// definition is first saved into the content type's clipboard library, so
// that a paste still works after the source changed or went. That library
// is built whole in a temporary folder of this copy's own, and put in place
// only when the whole copy succeeded, the way every whole file is replaced
// (win32/file_replacement.h: a temporary file of the writer's own beside
// it, renamed over it). A failed copy leaves the earlier clipboard content
// usable, and two programs copying at once never build in, delete or move
// each other's files: the later copy is on the clipboard library.
//
// A copy, paste, drop or duplicate that does not happen is told on the
// command line and fails the run (TellLibraryChangeFailed); a paste finds
// nothing to paste when the clipboard holds no item this control takes, or
// when the clipboard library no longer holds the copied definition
// (another program copied since).
#include <afx.h>
#include <ox3objects.h>
#include <win32/file_replacement.h>
#include <win32/paths.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <vector>

#include "LibraryCtrlHelper.h"
#include "LibraryCtrlItem.h"
#include "contentbrowser/DropActions.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorApp.h"
#include "core/VantorCommands.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VtOleDataSource.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

// A library path with the content type's extension removed when it ends
// with it. Any other path stays whole: the light clipboard library ends in
// ".lib", and a full path of an existing file is taken as it is, while the
// same path less its extension would name another file.
LX_wString LibraryReference(const LX_wString& path, const CLibraryCtrlHelper& helper) {
  const wchar_t* extension = helper.GetLibraryExtension();
  if (!EndsWithNoCase(path, extension)) return path;
  return path.Left(path.Length() - static_cast<int>(std::wcslen(extension)));
}

// A name a clip record may carry into a library: one name, not a path.
bool IsPlainName(const LX_wString& name) {
  return !name.IsEmpty() && name.Find(L'\\') < 0 && name.Find(L'/') < 0;
}

// The clip record type a control of the content type takes: a material, a
// plant, or a light (a fixture or a built-in kind) for a light control
// only. A light record in a material control would load a material from a
// library of the same stem.
bool ControlTakesClipType(int type, int contentType) {
  if (type == kClipEmpty || type < kClipMaterial || type > kClipSpotlight || !IsPasteableClipType(type))
    return false;
  if (type == kClipMaterial) return contentType == 0;
  if (type == kClipPlant) return contentType == 1;
  return contentType == 2;
}

// The record on the clipboard: the empty record when there is none.
CLibraryClipRecord ReadClipboardRecord() {
  COleDataObject data;
  if (!data.AttachClipboard()) {
    CLibraryClipRecord empty;
    CLibraryClipRecord::Reset(kClipEmpty, empty);
    return empty;
  }
  return ReadClipRecord(data);
}

CQnOxDoc* CurrentEngineDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

void MakeEngineDocCurrent() {
  CQnOxDoc* doc = CurrentEngineDoc();
  CVantorToolkit* toolkit = theApp.IsConstructed() ? VantorApp().Toolkit() : nullptr;
  if (doc != nullptr && toolkit != nullptr) toolkit->SetCurrentDocument(doc);
}

// The library a copy builds before it becomes the clipboard library: a
// file in a folder of the system's temporary folder that is this copy's
// alone, with the type's extension, so that the engine takes the path as it
// is. The folder goes with the object, with the library and whatever the
// engine made beside it; a copy killed before its end leaves the folder
// behind unlocked, and the next copy removes it (win32::TemporaryFolder).
class TemporaryLibrary {
 public:
  explicit TemporaryLibrary(const wchar_t* extension) {
    if (m_Folder.Make(L"VantorClipboard"))
      m_Path = m_Folder.PathOf(std::wstring(L"VantorClipboard") + extension).c_str();
  }
  bool IsValid() const { return m_Path.IsNotEmpty(); }
  const LX_wString& Path() const { return m_Path; }

 private:
  win32::TemporaryFolder m_Folder;
  LX_wString m_Path;
};

bool ReadWholeFile(const wchar_t* path, std::vector<unsigned char>& bytes) {
  FILE* fp = _wfopen(path, L"rb");
  if (fp == nullptr) return false;
  bytes.clear();
  unsigned char buffer[1 << 14];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = std::ferror(fp) == 0;
  std::fclose(fp);
  return ok && !bytes.empty();
}

// Puts the built library in the clipboard library's place as a whole.
bool ReplaceWithBytesOf(const LX_wString& built, const LX_wString& target) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(built, bytes)) return false;
  win32::FileReplacement file;
  if (!file.Begin(win32::ToLinuxPath(target.Array())) || !file.Write(bytes.data(), bytes.size())) {
    file.Abandon();
    return false;
  }
  return file.Commit();
}

// What a paste of the control's content type looks for.
const wchar_t* ContentWords(int contentType) {
  switch (contentType) {
    case 1: return L"plant";
    case 2: return L"light";
    default: return L"material";
  }
}

}  // namespace

// ---- Copy

bool CLibraryCtrlHelper::CopyToClipboard(HTREEITEM treeItem, int listIndex, const CLibraryCtrlItem& item) {
  if (item.m_kind != CLibraryCtrlItem::definition) return false;
  HWND source = GetOwnerWindow();
  if (source == nullptr) return false;
  if (m_tree != nullptr && treeItem == nullptr) return false;
  if (m_list != nullptr && (listIndex < 0 || listIndex >= m_list->GetItemCount())) return false;

  LX_wString clipboardPath;
  if (!GetClipboardLibraryPath(clipboardPath) || clipboardPath.IsEmpty()) return false;
  const auto failed = [&item] {
    LX_wString line;
    line.Format(L"Unable to copy \"%s\" to the clipboard.", LibraryPlace(item, item.GetItemPath(false)).Array());
    TellLibraryChangeFailed(line);
    return false;
  };
  const TemporaryLibrary temporary(GetLibraryExtension());
  if (!temporary.IsValid()) return failed();
  {
    CLibraryAccessor accessor(*this);
    COx3Library* library = accessor.GetLibrary();
    if (library == nullptr) return failed();
    library->SetName(temporary.Path());
    if (library->Create(1) < 1 || library->SetFolder(L"") < 1) return failed();
  }

  CLibraryDefinition definition(*this, item);
  if (!definition.IsLoaded() || !definition.Save(temporary.Path(), item.m_name)) return failed();

  CLibraryCtrlItem copied(item);
  copied.m_libraryPath = clipboardPath;
  copied.m_libraryName = copied.GetLibraryTitle();
  copied.m_folder.Empty();
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  FillClipRecordFromItem(copied, GetClipItemType(item), listIndex, source, treeItem, record);

  // Everything that can fail for want of memory comes before the clipboard
  // library is replaced.
  HGLOBAL block = CopyClipRecordToGlobal(record);
  if (block == nullptr) return failed();
  std::unique_ptr<CVtOleDataSource> dataSource(CVtOleDataSource::Create());
  if (dataSource == nullptr) {
    ::GlobalFree(block);
    return failed();
  }
  if (!ReplaceWithBytesOf(temporary.Path(), clipboardPath)) {
    ::GlobalFree(block);
    return failed();
  }
  dataSource->CacheGlobalData(GetVantorClipFormat(), block);
  dataSource.release()->SetClipboard();
  return true;
}

// ---- Paste

CLibraryCtrlItem* CLibraryCtrlHelper::PasteFromClipboard(const CLibraryCtrlItem& target) {
  const CLibraryClipRecord record = ReadClipboardRecord();
  const CLibraryCtrlItem source(record);
  if (!ControlTakesClipType(record.itemType, m_contentType) || source.m_kind != CLibraryCtrlItem::definition ||
      !IsPlainName(source.m_name)) {
    LX_wString line;
    line.Format(L"Nothing to paste: the clipboard holds no %s.", ContentWords(m_contentType));
    TellLibraryChangeFailed(line);
    return nullptr;
  }
  return PasteClipRecord(record, target);
}

CLibraryCtrlItem* CLibraryCtrlHelper::PasteClipRecord(const CLibraryClipRecord& record,
                                                      const CLibraryCtrlItem& target) {
  // Dropped records come from outside as well: the type must suit this
  // control and the name must be one name, never a path into a subfolder.
  if (!ControlTakesClipType(record.itemType, m_contentType)) return nullptr;
  CLibraryCtrlItem source(record);
  if (source.m_kind != CLibraryCtrlItem::definition || !IsPlainName(source.m_name)) return nullptr;
  if (target.m_libraryPath.IsEmpty()) return nullptr;

  // From here on the paste was asked for and can be done: what stops it
  // is told.
  const auto failed = [&] {
    LX_wString line;
    line.Format(L"Unable to paste \"%s\" into \"%s\".", source.m_name.Array(),
                LibraryPlace(target, target.GetFolderPath(false)).Array());
    TellLibraryChangeFailed(line);
    return nullptr;
  };
  CLibraryAccessor accessor(*this);
  if (!accessor.Open(target.GetLibraryPath(true)) || !accessor.SetFolder(target.GetFolderPath(true))) return failed();

  CLibraryDefinition definition(*this, nullptr, nullptr);
  if (!definition.Load(source.GetItemPath(false), LibraryReference(source.m_libraryPath, *this))) {
    LX_wString line;
    line.Format(L"Nothing to paste: \"%s\" is no longer in \"%s\".", source.GetItemPath(false).Array(),
                source.m_libraryPath.Array());
    TellLibraryChangeFailed(line);
    return nullptr;
  }

  const LX_wString folder = target.GetFolderPath(true);
  const LX_wString reference = LibraryReference(target.m_libraryPath, *this);
  LX_wString name;
  if (!SaveUnderFreeName(*this, target, accessor.GetLibrary(), false, source.m_name,
                         [&](const LX_wString& free) { return definition.SaveNew(reference, folder + free); }, name))
    return failed();

  auto* pasted = new CLibraryCtrlItem(source);
  pasted->m_libraryPath = target.m_libraryPath;
  pasted->m_name = name;
  pasted->m_folder = target.GetFolderPath(false);
  pasted->m_libraryName = target.m_libraryName;
  return pasted;
}

// ---- Duplicate

CLibraryCtrlItem* CLibraryCtrlItem::Duplicate(CLibraryCtrlHelper& helper) const {
  if (!helper.m_showDefinitions || m_kind != definition) return nullptr;
  const auto failed = [this] {
    LX_wString line;
    line.Format(L"Unable to duplicate \"%s\".", LibraryPlace(*this, GetItemPath(false)).Array());
    TellLibraryChangeFailed(line);
    return nullptr;
  };
  CLibraryAccessor accessor(helper);
  if (!accessor.Open(GetLibraryPath(true))) return failed();
  CLibraryDefinition loaded(helper, *this);
  if (!loaded.IsLoaded()) return failed();
  LX_wString folder = loaded.ItemPath();
  if (EndsWithNoCase(folder, m_name)) folder = folder.Left(folder.Length() - m_name.Length());
  const LX_wString library = loaded.Library();
  LX_wString name;
  if (!SaveUnderFreeName(helper, *this, accessor.GetLibrary(), false, m_name,
                         [&](const LX_wString& free) { return loaded.SaveNew(library, folder + free); }, name))
    return failed();
  auto* copy = new CLibraryCtrlItem(*this);
  copy->m_name = name;
  return copy;
}

// ---- Drag

DROPEFFECT CLibraryCtrlItem::StartDrag(CLibraryCtrlHelper& helper, HTREEITEM treeItem, int listIndex) const {
  if (QuarnApp().InCommand()) {
    QuarnApp().Print(LocalizeString(L"Drag and drop not allowed while in a command\n", 1376));
    return DROPEFFECT_NONE;
  }
  if (m_kind != definition && (m_lightType == lightFixture || m_lightType == noLightKind)) return DROPEFFECT_NONE;
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  FillClipRecordFromItem(*this, helper.GetClipItemType(*this), listIndex, helper.GetOwnerWindow(), treeItem, record);
  return DragClipRecord(record);
}

// ---- A light into the view

bool InsertLightAtViewCenter(const CLibraryCtrlItem& item, CLibraryCtrlHelper& helper) {
  if (item.m_lightType == CLibraryCtrlItem::lightFixture || item.m_lightType == CLibraryCtrlItem::noLightKind)
    return false;
  CQuarnView* view = QuarnApp().ActiveView();
  if (view == nullptr) return false;
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  FillClipRecordFromItem(item, helper.GetClipItemType(item), -1, helper.GetOwnerWindow(), nullptr, record);
  RECT client{};
  if (view->Window() != nullptr) ::GetClientRect(view->Window(), &client);
  return DropClipLightOnView(record, view, (client.left + client.right) / 2, (client.top + client.bottom) / 2);
}

// ---- Edit

bool CLibraryCtrlHelper::EditDefinition(const CLibraryCtrlItem& item, CLibraryCtrlItem*& newItem) {
  if (item.m_kind != CLibraryCtrlItem::definition) return false;
  MakeEngineDocCurrent();
  CLibraryDefinition definition(*this, item);
  // A definition that cannot be loaded (the library said why) fails the
  // run, as it does when a command meets it.
  if (!definition.IsLoaded()) {
    QuarnApp().NoteRunFailure();
    return false;
  }
  HWND parent = GetOwnerWindow();
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  if (!definition.Edit(parent)) return false;

  LX_wString itemPath = item.GetItemPath(false);
  LX_wString library = item.GetLibraryPath(false);
  LX_wString libraryName = item.m_libraryName;
  bool elsewhere = false;
  bool newOnly = false;
  for (;;) {
    const int answer = ShowOverwriteLibraryObjectWarning(libraryName, m_contentType, library, itemPath);
    if (answer == 1 || answer == 6) {
      newOnly = answer == 1;
      // A Save As whose name dialog named no library file: the library it
      // named is looked up as any library name is.
      if (answer == 1 && library.IsEmpty()) {
        CLibraryAccessor accessor(*this);
        COx3Library* named = accessor.GetLibrary();
        if (named == nullptr || named->SetName(libraryName) < 1) return false;
        library = named->FileName();
      }
      library = LibraryReference(library, *this);
      elsewhere = !library.EqualNoCase(definition.Library()) || !itemPath.EqualNoCase(definition.ItemPath());
      break;
    }
    if (answer != 2 && answer != 7) return false;
    if (!definition.Edit(parent)) return false;
  }
  // A Save As under a name that was free saves a new definition only: one
  // another program saved under that name since stays as it is.
  const int saved = newOnly ? definition.SaveNew(library, itemPath) : (definition.Save(library, itemPath) ? 1 : 0);
  if (saved <= 0) {
    LX_wString line;
    if (saved < 0) {
      line.Format(L"Unable to save \"%s\": another definition of that name was saved there meanwhile; it was kept.",
                  itemPath.Array());
    } else {
      line.Format(L"Unable to save \"%s\" into \"%s\".", itemPath.Array(), library.Array());
    }
    TellLibraryChangeFailed(line);
    return false;
  }

  if (m_contentType == 0) {
    if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
      const int replaced = RefreshDocumentLibraryMaterials(*doc, false);
      if (PreviewWnd() != nullptr) {
        RenderPreview(library, itemPath);
        NotifyPreview(false);
        CLibraryCtrlPreviewPaneItem edited(item);
        edited.m_dib = m_dib;
        SendToPreview(12, reinterpret_cast<LPARAM>(&edited));
      }
      if (replaced > 0) doc->Redraw(0);
    }
  }

  if (elsewhere) {
    auto* saved = new CLibraryCtrlItem(item);
    const int slash = itemPath.ReverseFind(L'\\');
    saved->m_folder = slash >= 0 ? itemPath.Left(slash) : LX_wString();
    saved->m_name = slash >= 0 ? itemPath.Mid(slash + 1) : itemPath;
    saved->m_libraryPath = library + GetLibraryExtension();
    saved->m_libraryName = saved->GetLibraryTitle();
    newItem = saved;
  }
  return true;
}
