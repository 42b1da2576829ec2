/*
 * Draws the folder combo, moves the content list when the user picks an entry, and holds the two
 * list methods that fill and empty the combo. A record enters through AddEntry as an entry's item
 * data and leaves through FreeRecords, so the pointer in the item data is the only owner. A choice
 * leads back into the list, which refills the combo and deletes the records; code that calls the
 * list must therefore work on a copy.
 */
#include "contentbrowser/VantorContentComboBox.h"

#include "contentbrowser/VantorContentListCtrl.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"

IMPLEMENT_DYNAMIC(CVantorContentComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CVantorContentComboBox, CComboBox)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CVantorContentComboBox::OnSelChange)
END_MESSAGE_MAP()

CVantorContentComboBox::~CVantorContentComboBox() {
  // The window goes while the object is still of this class, so that OnDestroy runs and frees the
  // records; in the base destructor this message map would no longer apply.
  if (m_hWnd != nullptr) DestroyWindow();
  // The list may have been given another combo since; its pointer is cleared only when it still
  // names this one.
  if (m_pContentList != nullptr && m_pContentList->GetFolderCombo() == this) m_pContentList->SetFolderCombo(nullptr);
}

CVantorContentListCtrlData* CVantorContentComboBox::GetItemRecord(int index) const {
  if (m_hWnd == nullptr || index < 0 || index >= GetCount()) return nullptr;
  const DWORD_PTR data = GetItemData(index);
  // GetItemData answers CB_ERR (-1) on failure, which must not be taken for a pointer.
  if (data == static_cast<DWORD_PTR>(CB_ERR)) return nullptr;
  return reinterpret_cast<CVantorContentListCtrlData*>(data);
}

int CVantorContentComboBox::AddEntry(const wchar_t* text, CVantorContentListCtrlData* record) {
  const int index = m_hWnd != nullptr ? AddString(text) : CB_ERR;
  // AddString fails with CB_ERR (-1) or CB_ERRSPACE (-2), so the test covers both.
  if (index < 0) {
    delete record;
    return -1;
  }
  SetItemData(index, reinterpret_cast<DWORD_PTR>(record));
  return index;
}

void CVantorContentComboBox::FreeRecords() {
  if (m_hWnd == nullptr) return;
  for (int i = GetCount() - 1; i >= 0; --i) {
    CVantorContentListCtrlData* record = GetItemRecord(i);
    // The item data is cleared before the record goes, so that no entry points at a deleted record
    // until ResetContent removes it.
    SetItemData(i, 0);
    delete record;
  }
  ResetContent();
}

int CVantorContentComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CComboBox::OnCreate(lpCreateStruct); }

void CVantorContentComboBox::OnDestroy() {
  // Must come before the base handler, while the window still holds its entries.
  FreeRecords();
  CComboBox::OnDestroy();
}

// Runs only for a choice by the user: SetCurSel does not send CBN_SELCHANGE, so filling the combo
// does not lead back here.
void CVantorContentComboBox::OnSelChange() {
  if (m_pContentList == nullptr) return;
  const int index = GetCurSel();
  if (index < 0) return;
  const CVantorContentListCtrlData* record = GetItemRecord(index);
  // The root entry has a library type but no library path, which tells it apart from the entry of
  // a real library.
  if (record == nullptr || (record->IsLibrary() && record->m_sLibraryPath.IsEmpty())) {
    m_pContentList->ShowLibraries(true);
    return;
  }
  // The list refills the combo, freeing this record, on its way there.
  const CVantorContentListCtrlData place(*record);
  m_pContentList->Navigate(place, true);
}

void CVantorContentComboBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr || draw->hDC == nullptr) return;
  HDC dc = draw->hDC;
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
  RECT item = draw->rcItem;
  COLORREF text = windowText;
  if (draw->itemState & ODS_SELECTED) {
    HBRUSH brush = ::CreateSolidBrush(highlight);
    ::FillRect(dc, &item, brush);
    ::DeleteObject(brush);
    // Inverts the normal text color, so black (0) becomes white (0xFFFFFF); the mask clears the
    // high byte, which is not part of an RGB value.
    text = ~windowText & 0xFFFFFF;
  } else {
    HBRUSH brush = ::CreateSolidBrush(window);
    ::FillRect(dc, &item, brush);
    ::DeleteObject(brush);
  }
  if (draw->itemState & ODS_FOCUS) ::DrawFocusRect(dc, &item);
  const int index = static_cast<int>(draw->itemID);
  // Windows passes -1 when there is no entry to draw; the background and focus are done by then.
  if (index == -1) return;

  const auto* record = reinterpret_cast<const CVantorContentListCtrlData*>(draw->itemData);
  if (record != nullptr && GetItemRecord(index) != record) record = GetItemRecord(index);
  // The closed part of the combo shows its entry at the left edge, whatever its depth. In the open
  // list, indent 3 gives an offset of 48: the image starts 32 pixels in and the label 50.
  const int indent = record == nullptr || (draw->itemState & ODS_COMBOBOXEDIT) ? 1 : record->m_nIndent;
  const int offset = indent * kIndentWidth;
  const int image = record != nullptr ? record->GetImageIndex() : 0;
  UINT imageStyle = ILD_NORMAL;
  if (!IsWindowEnabled()) {
    text = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    imageStyle = ILD_TRANSPARENT;
  }
  if (theApp.IsConstructed() && VantorApp().ImageLists().IsLoaded())
    ImageList_Draw(VantorApp().ImageLists().List(1).GetSafeHandle(), image, dc, item.left + offset - kIndentWidth,
                   item.top, imageStyle);
  CString label;
  GetLBText(index, label);
  const COLORREF oldColor = ::SetTextColor(dc, text);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  ::TextOutW(dc, item.left + offset + 2, item.top + 2, label, label.GetLength());
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
}

// ---- The list's side

void CVantorContentListCtrl::FreeComboRecords() {
  if (m_pFolderCombo != nullptr && ::IsWindow(m_pFolderCombo->GetSafeHwnd())) m_pFolderCombo->FreeRecords();
}

void CVantorContentListCtrl::FillFolderCombo(const CVantorContentListCtrlData* location) {
  CVantorContentComboBox* combo = m_pFolderCombo;
  if (combo == nullptr || !::IsWindow(combo->GetSafeHwnd())) return;
  combo->FreeRecords();

  auto* root = new CVantorContentListCtrlData(CVantorContentListCtrlData::TypeOfKind(m_nContentKind, 0));
  root->m_nIndent = 1;
  const int rootIndex = combo->AddEntry(LocalizeString(L"Vantor Libraries", 333), root);
  if (location == nullptr) combo->SetCurSel(rootIndex);

  int chosen = -1;
  for (const CVantorContentListCtrlData& library : m_Libraries) {
    if (library.m_sName.IsEmpty()) continue;
    auto* entry = new CVantorContentListCtrlData(library);
    entry->m_nIndent = 2;
    const int index = combo->AddEntry(library.m_sName, entry);
    if (index < 0) continue;
    // Only the first library that matches the location is opened up; once `chosen` is set, later
    // ones are just listed.
    if (location == nullptr || chosen >= 0 || !library.m_sLibraryPath.EqualNoCase(location->m_sLibraryPath))
      continue;
    chosen = index;
    if (location->m_sFolder.IsEmpty()) continue;
    LX_wString path;
    int indent = 3;
    const LX_wString& folders = location->m_sFolder;
    // Adds one entry for each part of the path: "Wood\Oak" gives "Wood" at indent 3 and "Oak",
    // with the folder "Wood\Oak", at indent 4. Empty parts are skipped, so a trailing backslash
    // adds nothing, and the deepest folder added becomes the selection.
    for (int start = 0; start <= folders.Length();) {
      int end = folders.Find(L'\\', start);
      if (end < 0) end = folders.Length();
      const LX_wString part = folders.Mid(start, end - start);
      start = end + 1;
      if (part.IsEmpty()) continue;
      path = path.IsEmpty() ? part : path + L"\\" + part;
      auto* folder = new CVantorContentListCtrlData(*location);
      folder->m_sFolder = path;
      folder->m_sName = part;
      folder->m_nIndent = indent++;
      const int at = combo->AddEntry(part, folder);
      if (at >= 0) chosen = at;
    }
  }
  // When no listed library matches the location, `chosen` is still -1, which leaves the combo
  // without a selection.
  if (location != nullptr) combo->SetCurSel(chosen);
}
