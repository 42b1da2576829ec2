#include "LibraryListCtrl.h"

#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryTreeCtrl.h"

namespace {
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();
}  // namespace

IMPLEMENT_DYNAMIC(CLibraryListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CLibraryListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CLibraryListCtrl::OnItemChanged)
  ON_NOTIFY_REFLECT(LVN_DELETEITEM, &CLibraryListCtrl::OnDeleteItem)
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CLibraryListCtrl::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

CLibraryListCtrl::CLibraryListCtrl(int contentType) : m_helper(contentType) { m_helper.m_list = this; }

CLibraryListCtrl::~CLibraryListCtrl() {
  SetPartnerTree(nullptr);
  m_helper.AttachPreviewWnd(nullptr);
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CLibraryListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  style = (style & ~static_cast<DWORD>(LVS_TYPEMASK)) | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  return CListCtrl::Create(style, rect, parent, id);
}

int CLibraryListCtrl::InsertItemRecord(const CLibraryCtrlItem& record, bool select) {
  if (m_hWnd == nullptr) return -1;
  auto* copy = new CLibraryCtrlItem(record);
  const int row = CListCtrl::InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), record.m_name, 0, 0,
                                        m_helper.GetItemImage(record), reinterpret_cast<LPARAM>(copy));
  if (row < 0) {
    delete copy;
    return -1;
  }
  if (select) SelectRow(row, true);
  return row;
}

CLibraryCtrlItem* CLibraryListCtrl::GetItemRecord(int row) const {
  if (!IsValidRow(row)) return nullptr;
  return reinterpret_cast<CLibraryCtrlItem*>(GetItemData(row));
}

int CLibraryListCtrl::GetSelectedRow() const {
  if (m_hWnd == nullptr) return -1;
  return GetNextItem(-1, LVNI_SELECTED);
}

CLibraryCtrlItem* CLibraryListCtrl::GetSelectedItem(int* row) const {
  const int selected = GetSelectedRow();
  if (row != nullptr) *row = selected;
  return GetItemRecord(selected);
}

bool CLibraryListCtrl::IsValidRow(int row) const { return m_hWnd != nullptr && row >= 0 && row < GetItemCount(); }

bool CLibraryListCtrl::SelectRow(int row, bool ensureVisible) {
  if (!IsValidRow(row)) return false;
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (ensureVisible) EnsureVisible(row, FALSE);
  return true;
}

void CLibraryListCtrl::ClearSelection() {
  if (m_hWnd != nullptr) SetItemState(-1, 0, LVIS_SELECTED);
}

int CLibraryListCtrl::SelectItemByName(const wchar_t* name) {
  if (name == nullptr || *name == 0) return -1;
  const LX_wString wanted(name);
  for (int row = 0; IsValidRow(row); ++row) {
    const CLibraryCtrlItem* record = GetItemRecord(row);
    if (record != nullptr && record->m_name.EqualNoCase(wanted)) return SelectRow(row, true) ? row : -1;
  }
  return -1;
}

void CLibraryListCtrl::SetPartnerTree(CLibraryTreeCtrl* tree) {
  if (m_partnerTree != nullptr && m_partnerTree->m_partnerList == this) m_partnerTree->m_partnerList = nullptr;
  m_partnerTree = tree;
  if (tree != nullptr) {
    if (tree->m_partnerList != nullptr && tree->m_partnerList != this) tree->m_partnerList->m_partnerTree = nullptr;
    tree->m_partnerList = this;
  }
}

// Only changes of the selected state move the preview: a row gaining it
// shows its definition, a row losing it clears the preview.
void CLibraryListCtrl::OnItemChanged(NMHDR* notification, LRESULT* result) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(notification);
  *result = 0;
  if ((change->uChanged & LVIF_STATE) == 0 || ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) == 0) return;
  NMLISTVIEW copy = *change;
  // The row's record, whatever the control put into the notification.
  copy.lParam = reinterpret_cast<LPARAM>(GetItemRecord(change->iItem));
  m_helper.OnListItemChanged(copy);
}

void CLibraryListCtrl::OnDeleteItem(NMHDR* notification, LRESULT* result) {
  const auto* row = reinterpret_cast<NMLISTVIEW*>(notification);
  delete GetItemRecord(row->iItem);
  if (IsValidRow(row->iItem)) SetItemData(row->iItem, 0);
  *result = 0;
}

// A parent that does not hand notifications back to the control would
// leave the records behind, so the list frees them itself before it goes.
void CLibraryListCtrl::OnDestroy() {
  for (int row = 0; IsValidRow(row); ++row) {
    delete GetItemRecord(row);
    SetItemData(row, 0);
  }
  CListCtrl::OnDestroy();
}

LRESULT CLibraryListCtrl::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  return m_helper.OnRegisteredMessage(GetSelectedItem(), lParam, static_cast<int>(code));
}
