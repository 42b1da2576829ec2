#include "LibraryTreeCtrl.h"

#include <vector>

#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"

namespace {
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();
}  // namespace

IMPLEMENT_DYNAMIC(CLibraryTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CLibraryTreeCtrl, CTreeCtrl)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CLibraryTreeCtrl::OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_DELETEITEM, &CLibraryTreeCtrl::OnDeleteItem)
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CLibraryTreeCtrl::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

CLibraryTreeCtrl::CLibraryTreeCtrl(int contentType) : m_helper(contentType) { m_helper.m_tree = this; }

CLibraryTreeCtrl::~CLibraryTreeCtrl() {
  SetPartnerList(nullptr);
  // The helper's render window is a child of this window: it goes first.
  m_helper.AttachPreviewWnd(nullptr);
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CLibraryTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CTreeCtrl::Create(style, rect, parent, id);
}

HTREEITEM CLibraryTreeCtrl::InsertItemRecord(const CLibraryCtrlItem& record, HTREEITEM parent) {
  if (m_hWnd == nullptr) return nullptr;
  auto* copy = new CLibraryCtrlItem(record);
  const int image = m_helper.GetItemImage(record);
  HTREEITEM item = CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, record.m_name,
                                         image, image, 0, 0, reinterpret_cast<LPARAM>(copy), parent, TVI_SORT);
  if (item == nullptr) delete copy;
  return item;
}

CLibraryCtrlItem* CLibraryTreeCtrl::GetItemRecord(HTREEITEM item) const {
  if (item == nullptr || m_hWnd == nullptr) return nullptr;
  return reinterpret_cast<CLibraryCtrlItem*>(GetItemData(item));
}

CLibraryCtrlItem* CLibraryTreeCtrl::GetSelectedItem() const {
  if (m_hWnd == nullptr) return nullptr;
  return GetItemRecord(CTreeCtrl::GetSelectedItem());
}

HTREEITEM CLibraryTreeCtrl::FindItemOfRecord(const CLibraryCtrlItem* record) const {
  if (record == nullptr || m_hWnd == nullptr) return nullptr;
  std::vector<HTREEITEM> pending;
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) pending.push_back(item);
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    if (GetItemRecord(item) == record) return item;
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
      pending.push_back(child);
  }
  return nullptr;
}

bool CLibraryTreeCtrl::SetPlantPreviewMode(int mode) {
  if ((mode & 3) == 0) return false;
  m_helper.m_plantPreviewMode = mode & 3;
  if (m_partnerList != nullptr) m_partnerList->Helper().m_plantPreviewMode = mode & 3;
  return true;
}

void CLibraryTreeCtrl::SetPartnerList(CLibraryListCtrl* list) {
  if (m_partnerList != nullptr && m_partnerList->m_partnerTree == this) m_partnerList->m_partnerTree = nullptr;
  m_partnerList = list;
  if (list != nullptr) {
    if (list->m_partnerTree != nullptr && list->m_partnerTree != this) list->m_partnerTree->m_partnerList = nullptr;
    list->m_partnerTree = this;
  }
}

void CLibraryTreeCtrl::OnSelChanged(NMHDR* notification, LRESULT* result) {
  m_helper.OnTreeSelChanged(*reinterpret_cast<NMTREEVIEW*>(notification));
  *result = 0;
}

void CLibraryTreeCtrl::OnDeleteItem(NMHDR* notification, LRESULT* result) {
  const auto* tree = reinterpret_cast<NMTREEVIEW*>(notification);
  LPARAM data = tree->itemOld.lParam;
  if (data == 0 && tree->itemOld.hItem != nullptr) data = static_cast<LPARAM>(GetItemData(tree->itemOld.hItem));
  delete reinterpret_cast<CLibraryCtrlItem*>(data);
  if (tree->itemOld.hItem != nullptr) SetItemData(tree->itemOld.hItem, 0);
  *result = 0;
}

// A parent that does not hand notifications back to the control would
// leave the records behind, so the tree frees them itself before it goes.
void CLibraryTreeCtrl::OnDestroy() {
  std::vector<HTREEITEM> pending;
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) pending.push_back(item);
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
      pending.push_back(child);
    delete GetItemRecord(item);
    SetItemData(item, 0);
  }
  CTreeCtrl::OnDestroy();
}

LRESULT CLibraryTreeCtrl::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  return m_helper.OnRegisteredMessage(GetSelectedItem(), lParam, static_cast<int>(code));
}
