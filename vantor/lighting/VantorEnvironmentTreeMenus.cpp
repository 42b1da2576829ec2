// The environment tree's context menus and its clipboard. Named
// environments travel through the clipboard under the private format
// "Vantor 2.0 Environment tree ctrl Clip" as the bytes of one chunk
// 0x50000 version 1.0 holding the record's chunk form, the same bytes an
// environment file holds.
#include <QuarnSdk.h>
#include <afxole.h>

#include <memory>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/ClipboardMemFile.h"
#include "lighting/VantorEnvironmentTreeCtrl.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

using Data = CVantorEnvironmentTreeCtrlData;
using Tree = CVantorEnvironmentTreeCtrl;

CVantorNamedEnvironmentTable* Table() { return VantorApp().NamedEnvironmentTable(); }

// The copy side: one record written as a chunk.
class CMyCopyPasteMemFile : public CClipboardMemFile {
 public:
  explicit CMyCopyPasteMemFile(const CVantorNamedEnvironment& record) : m_Record(record) {}
  bool WriteData(CQuarnDoc&, LX_BinaryArchive& archive, CQuarnFileWriteOptions) override {
    // The record ends the chunk it is written into.
    return archive.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0) && m_Record.Write(archive, true);
  }

 private:
  const CVantorNamedEnvironment& m_Record;
};

// The paste side: the record read, added to the table under a "Copy of"
// name; a record the table did not take goes with the object.
class CMyPasteMemFile : public CClipboardMemFile {
 public:
  bool ReadData(CQuarnDoc&, LX_BinaryArchive& archive, CQuarnFileReadOptions) override {
    CVantorPlugIn* plugin = ClampedCurrentPlugIn();
    CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
    CVantorNamedEnvironmentTable* table = Table();
    if (doc == nullptr || table == nullptr) return false;
    m_pRecord.reset(new (std::nothrow) CVantorNamedEnvironment(doc));
    if (m_pRecord == nullptr) return false;
    const int own = m_pRecord->m_nHDRIIndex;
    // A record of a version this build does not read is no environment of
    // defaults: it is refused.
    if (!m_pRecord->Read(archive) || m_pRecord->WasSkipped()) return false;
    m_pRecord->KeepOwnHDRI(own);
    m_nIndex = table->AddCopy(m_pRecord.get());
    if (m_nIndex < 0) return false;
    m_pRecord.release();
    return true;
  }
  int Index() const { return m_nIndex; }

 private:
  std::unique_ptr<CVantorNamedEnvironment> m_pRecord;
  int m_nIndex = -1;
};

// The environment menu, whose last item (Active Environment) is checked
// while the environment is the current one.
class CEnvTreePopupMenu : public CQuarnUiPopupMenu {
 public:
  explicit CEnvTreePopupMenu(bool isCurrent) : m_bIsCurrent(isCurrent) {}

 protected:
  void OnInitMenu(HMENU menu) override {
    CQuarnUiPopupMenu::OnInitMenu(menu);
    const int count = ::GetMenuItemCount(menu);
    if (count > 1 && m_bIsCurrent) ::CheckMenuItem(menu, static_cast<UINT>(count - 1), MF_BYPOSITION | MF_CHECKED);
  }

 private:
  bool m_bIsCurrent;
};

enum RootMenuItem { kNewEnvironment = 1, kImport };
enum EnvironmentMenuItem { kCut = 1, kCopy, kPaste, kRename, kDelete, kDuplicate, kExport, kActive };
enum SettingMenuItem { kToggle = 1, kProperties };

// What the import message says of a file it could not take.
LX_wString ImportRefusalText(CVantorNamedEnvironmentTable::ImportRefusal refusal, const LX_wString& file) {
  using Refusal = CVantorNamedEnvironmentTable::ImportRefusal;
  const wchar_t* reason = refusal == Refusal::newer      ? LocalizeString(L"\"%s\" was written by a newer version.", 2796)
                          : refusal == Refusal::unopened ? LocalizeString(L"\"%s\" could not be opened.", 2797)
                                                         : LocalizeString(L"\"%s\" is damaged.", 2798);
  LX_wString detail;
  detail.Format(reason, static_cast<const wchar_t*>(file));
  LX_wString text = LocalizeString(L"Error reading environment file", 484);
  text += L"\n";
  text += detail;
  return text;
}

void RemoveItem(Tree& tree, HTREEITEM item) {
  tree.FreeItemData(item);
  tree.DeleteItem(item);
}

// Makes the item's environment current; when that changes whether the
// light dome takes part, every plug-in rebuilds its lights at the next
// render.
bool ActivateEnvironment(Tree& tree, const Data& data, bool isCurrent) {
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr) return false;
  const int previousIndex = table->GetCurrentIndex();
  const CVantorNamedEnvironment* previous = table->GetCurrent();
  const bool previousLightDome = previous != nullptr && previous->m_bUseLightDome;
  if (!isCurrent) {
    const int index = data.m_nEnvironmentIndex;
    if (index < 0 || index >= table->Count() || table->GetAt(index) == nullptr) return false;
    CVantorPlugIn* plugin = ClampedCurrentPlugIn();
    if (plugin == nullptr || plugin->OxDoc() == nullptr) return false;
    if (!table->MakeCurrent(index, true)) return false;
  }
  tree.UpdateEnvironmentIcons(false);
  const CVantorNamedEnvironment* current = table->GetCurrent();
  if (data.m_nEnvironmentIndex != previousIndex && current != nullptr &&
      current->m_bUseLightDome != previousLightDome) {
    LX_SimpleArray<CVantorPlugIn*> plugins;
    VantorApp().GetPlugIns(plugins);
    // Lighting dirty (the photometric solution is then out of date) and no
    // engine lights: the next render makes them with or without the
    // dome's.
    for (CVantorPlugIn* plugin : plugins) plugin->SetSceneChanged(true, false);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- clipboard

bool IsEnvironmentOnClipboard() {
  COleDataObject data;
  if (!data.AttachClipboard()) return false;
  return data.IsDataAvailable(GetEnvironmentTreeClipFormat()) != FALSE;
}

bool CopyDataItemToClipboard(const Data* data) {
  CVantorNamedEnvironmentTable* table = Table();
  if (data == nullptr || table == nullptr) return false;
  const int index = data->m_nEnvironmentIndex;
  if (index < 0 || index >= table->Count()) return false;
  const CVantorNamedEnvironment* record = table->GetAt(index);
  if (record == nullptr) return false;
  // The record carries its HDR image entry's settings, and names the entry
  // by its saved id for readers that only know that (one never saved gets
  // one, so that such a reader finds it in this model).
  if (CVantorHDRITable* images = VantorApp().m_pHDRITable) images->GiveSavedId(record->m_nHDRIIndex);
  CMyCopyPasteMemFile file(*record);
  return file.CopyToClipboard(GetEnvironmentTreeClipFormat());
}

int OnEnvTreeCtrlPaste() {
  if (!IsEnvironmentOnClipboard()) return -1;
  CMyPasteMemFile file;
  return file.PasteFromClipboard(GetEnvironmentTreeClipFormat()) ? file.Index() : -1;
}

// ---------------------------------------------------------------- menus

void CVantorEnvironmentTreeCtrl::OnRClick(NMHDR*, LRESULT* result) {
  *result = 0;
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return;
  ScreenToClient(&cursor);
  const CPoint point(cursor);
  HTREEITEM item = HitTest(point);
  if (item == nullptr) return;
  SelectItem(item);
  Data* data = ItemData(item);
  if (data != nullptr) {
    switch (data->m_nKind) {
      case kRoot: DisplayRootContextMenu(*this, item, data, point); break;
      case kEnvironment: DisplayEnvironmentDefinitionContextMenu(item, point, data); break;
      default: DisplaySettingContextMenu(data, *this, item, point); break;
    }
  }
  SetFocus();
}

bool DisplayRootContextMenu(Tree& tree, HTREEITEM item, Data* data, CPoint point) {
  if (item == nullptr || data == nullptr) return false;
  CQuarnUiPopupMenu menu;
  menu.AddItem(LocalizeString(L"New environment", 482), kNewEnvironment);
  menu.AddItem(LocalizeString(L"Import...", 483), kImport);
  switch (menu.PopUp(&tree, point, point)) {
    case kNewEnvironment: tree.AddNewEnvironment(); break;
    case kImport: {
      CVantorNamedEnvironmentTable* table = Table();
      int replaced = -1;
      CVantorNamedEnvironmentTable::ImportRefusal refusal = CVantorNamedEnvironmentTable::ImportRefusal::none;
      LX_wString file;
      const int index = table != nullptr ? table->Import(replaced, &refusal, &file) : -1;
      if (index >= 0) {
        tree.InsertEnvironmentByIndex(index, false);
      } else if (replaced >= 0) {
        tree.UpdateEnvironmentIcons(true);
      } else if (refusal != CVantorNamedEnvironmentTable::ImportRefusal::none) {
        // A cancelled dialog or a declined replacement is the user's
        // choice and says nothing; a refused file is named with the reason.
        QuarnMessageBox(tree.GetSafeHwnd(), ImportRefusalText(refusal, file),
                        LocalizeString(L"Vantor Import Environment", 485), MB_OK | MB_ICONINFORMATION);
        QuarnApp().NoteRunFailure();
        return false;
      }
      break;
    }
    default: break;
  }
  return true;
}

bool CVantorEnvironmentTreeCtrl::DisplayEnvironmentDefinitionContextMenu(HTREEITEM item, CPoint point, Data* data) {
  CVantorNamedEnvironmentTable* table = Table();
  if (item == nullptr || data == nullptr) return false;
  const int current = table != nullptr ? table->GetCurrentIndex() : 0;
  const bool isCurrent = data->m_nEnvironmentIndex == current;

  CEnvTreePopupMenu menu(isCurrent);
  menu.AddItem(LocalizeString(L"Cut", 486), kCut);
  menu.EnableItem(kCut, !isCurrent);
  menu.AddItem(LocalizeString(L"Copy", 487), kCopy);
  menu.AddItem(LocalizeString(L"Paste", 488), kPaste);
  menu.EnableItem(kPaste, IsEnvironmentOnClipboard());
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Rename", 489), kRename);
  menu.AddItem(LocalizeString(L"Delete", 490), kDelete);
  menu.EnableItem(kDelete, !isCurrent);
  menu.AddItem(LocalizeString(L"Duplicate", 491), kDuplicate);
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Export...", 492), kExport);
  menu.AddSeporator();
  menu.AddItem(LocalizeString(L"Active Environment", 493), kActive);

  const int index = data->m_nEnvironmentIndex;
  const int chosen = menu.PopUp(this, point, point);
  switch (chosen) {
    case kCut:
    case kCopy:
      // A cut environment goes only once the clipboard holds it.
      if (CopyDataItemToClipboard(data) && chosen == kCut && table != nullptr && table->Delete(index))
        RemoveItem(*this, item);
      break;
    case kPaste: InsertEnvironmentByIndex(OnEnvTreeCtrlPaste(), true); break;
    case kRename: BeginRename(item); break;
    case kDelete: {
      const CString name = GetItemText(item);
      LX_wString text;
      if (name.IsEmpty())
        text = LocalizeString(L"Delete selected named environment?", 495);
      else
        text.Format(LocalizeString(L"Delete named environment \"%s\"?", 496), static_cast<const wchar_t*>(name));
      if (::MessageBoxW(QuarnApp().MainWnd(), text, LocalizeString(L"Confirm Environment Delete", 494),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES &&
          table != nullptr && table->Delete(index))
        RemoveItem(*this, item);
      break;
    }
    case kDuplicate: {
      // The new environment is captured while the selected one is loaded.
      CEnvTreeSelection selection(*this);
      if (!selection.IsValid()) return false;
      AddNewEnvironment();
      break;
    }
    case kExport:
      if (table != nullptr) table->Export(index);
      break;
    case kActive: return ActivateEnvironment(*this, *data, isCurrent);
    default: break;
  }
  return true;
}

bool DisplaySettingContextMenu(Data* data, Tree& tree, HTREEITEM item, CPoint point) {
  if (data == nullptr || item == nullptr) return false;
  if (data->m_nKind == Tree::kHDRImage) {
    const CVantorPlugIn* plugin = VantorApp().PlugInAt(VantorApp().CurrentIndex());
    if (plugin == nullptr || plugin->Type() == 0) {
      QuarnMessageBox(tree.GetSafeHwnd(),
                      LocalizeString(L"High Dynamic Range Images are only supported\nin photometric mode", 499),
                      LocalizeString(L"Vantor", 500), MB_OK | MB_ICONINFORMATION);
      return false;
    }
  }
  const int state = tree.GetItemState(data);
  CQuarnUiPopupMenu menu;
  if (state == 0) menu.AddItem(LocalizeString(L"Enable", 501), kToggle);
  if (state == 1) menu.AddItem(LocalizeString(L"Disable", 502), kToggle);
  if (data->m_nKind == Tree::kLightDomeManager)
    menu.AddItem(LocalizeString(L"Manage...", 503), kProperties);
  else if (data->m_nKind != Tree::kAlphaChannel)
    menu.AddItem(LocalizeString(L"Properties...", 504), kProperties);
  switch (menu.PopUp(&tree, point, point)) {
    case kToggle:
      tree.SetItemState(data, tree.GetItemState(data) != 1);
      tree.RefreshItemImage(item);
      break;
    case kProperties: tree.EditItem(); break;
    default: break;
  }
  return true;
}
