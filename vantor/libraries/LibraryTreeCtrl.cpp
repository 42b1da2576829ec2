#include "LibraryTreeCtrl.h"

#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"

namespace {
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();
}  // namespace

BEGIN_MESSAGE_MAP(CLibraryTreeCtrl, CWnd)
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
  return CWnd::Create(nullptr, L"", style, rect, parent, id);
}

CLibraryCtrlItem* CLibraryTreeCtrl::InsertItem(const CLibraryCtrlItem& item) {
  m_items.push_back(std::make_unique<CLibraryCtrlItem>(item));
  return m_items.back().get();
}

bool CLibraryTreeCtrl::SelectItem(CLibraryCtrlItem* item) {
  if (item != nullptr) {
    bool ours = false;
    for (const auto& own : m_items) ours = ours || own.get() == item;
    if (!ours) return false;
  }
  NMTREEVIEW notification{};
  notification.hdr.hwndFrom = m_hWnd;
  notification.hdr.idFrom = static_cast<UINT_PTR>(m_hWnd != nullptr ? GetDlgCtrlID() : 0);
  notification.hdr.code = TVN_SELCHANGEDW;
  notification.action = TVC_UNKNOWN;
  notification.itemOld.mask = TVIF_PARAM;
  notification.itemOld.lParam = reinterpret_cast<LPARAM>(m_caret);
  notification.itemNew.mask = TVIF_PARAM;
  notification.itemNew.lParam = reinterpret_cast<LPARAM>(item);
  m_caret = item;
  m_helper.OnTreeSelChanged(notification);
  return true;
}

// The least tree draws no rows, so no point lies on an item.
HTREEITEM CLibraryTreeCtrl::HitTest(CPoint, UINT* flags) const {
  if (flags != nullptr) *flags = 0;
  return nullptr;
}

void CLibraryTreeCtrl::SetPartnerList(CLibraryListCtrl* list) {
  if (m_partnerList != nullptr && m_partnerList->m_partnerTree == this) m_partnerList->m_partnerTree = nullptr;
  m_partnerList = list;
  if (list != nullptr) {
    if (list->m_partnerTree != nullptr && list->m_partnerTree != this) list->m_partnerTree->m_partnerList = nullptr;
    list->m_partnerTree = this;
  }
}

LRESULT CLibraryTreeCtrl::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  return m_helper.OnRegisteredMessage(m_caret, lParam, static_cast<int>(code));
}
