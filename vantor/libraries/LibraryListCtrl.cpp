#include "LibraryListCtrl.h"

#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryTreeCtrl.h"

namespace {
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();
}  // namespace

BEGIN_MESSAGE_MAP(CLibraryListCtrl, CWnd)
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CLibraryListCtrl::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

CLibraryListCtrl::CLibraryListCtrl(int contentType) : m_helper(contentType) { m_helper.m_list = this; }

CLibraryListCtrl::~CLibraryListCtrl() {
  SetPartnerTree(nullptr);
  m_helper.AttachPreviewWnd(nullptr);
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CLibraryListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, L"", style, rect, parent, id);
}

CLibraryCtrlItem* CLibraryListCtrl::InsertItem(const CLibraryCtrlItem& item) {
  m_items.push_back(std::make_unique<CLibraryCtrlItem>(item));
  return m_items.back().get();
}

int CLibraryListCtrl::IndexOf(const CLibraryCtrlItem* item) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == item) return static_cast<int>(i);
  return -1;
}

bool CLibraryListCtrl::SelectItem(CLibraryCtrlItem* item) {
  const int index = IndexOf(item);
  if (item != nullptr && index < 0) return false;
  NMLISTVIEW notification{};
  notification.hdr.hwndFrom = m_hWnd;
  notification.hdr.idFrom = static_cast<UINT_PTR>(m_hWnd != nullptr ? GetDlgCtrlID() : 0);
  notification.hdr.code = LVN_ITEMCHANGED;
  notification.uChanged = LVIF_STATE;
  if (item == nullptr) {
    // The old row loses its selection.
    notification.iItem = IndexOf(m_selected);
    notification.uOldState = LVIS_SELECTED;
    notification.lParam = reinterpret_cast<LPARAM>(m_selected);
  } else {
    notification.iItem = index;
    notification.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
    notification.lParam = reinterpret_cast<LPARAM>(item);
  }
  m_selected = item;
  m_helper.OnListItemChanged(notification);
  return true;
}

void CLibraryListCtrl::SetPartnerTree(CLibraryTreeCtrl* tree) {
  if (m_partnerTree != nullptr && m_partnerTree->m_partnerList == this) m_partnerTree->m_partnerList = nullptr;
  m_partnerTree = tree;
  if (tree != nullptr) {
    if (tree->m_partnerList != nullptr && tree->m_partnerList != this) tree->m_partnerList->m_partnerTree = nullptr;
    tree->m_partnerList = this;
  }
}

LRESULT CLibraryListCtrl::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  return m_helper.OnRegisteredMessage(m_selected, lParam, static_cast<int>(code));
}
