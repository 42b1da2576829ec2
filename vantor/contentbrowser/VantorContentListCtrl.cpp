#include "VantorContentListCtrl.h"

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"

IMPLEMENT_DYNAMIC(CVantorContentListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CVantorContentListCtrl, CListCtrl)
END_MESSAGE_MAP()

CVantorContentListCtrl::CVantorContentListCtrl(int contentKind) : m_History(50), m_nContentKind(contentKind) {}

CVantorContentListCtrl::~CVantorContentListCtrl() = default;

BOOL CVantorContentListCtrl::Create(CWnd* pParent, UINT nID) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  return CListCtrl::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_ICON | LVS_SHOWSELALWAYS, rect, pParent,
                           nID);
}

BOOL CVantorContentListCtrl::CreateList(CWnd* pParent, const RECT& rect) {
  return CListCtrl::Create(kPageStyle, rect, pParent, kControlId);
}

void CVantorContentListCtrl::SetFolderCombo(CVantorContentComboBox* combo) { m_pFolderCombo = combo; }

void CVantorContentListCtrl::SetViewMode(int mode) {
  if (mode < thumbnails || mode > details) return;
  m_nViewMode = mode;
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager()) {
    CVantorContentTab& tab = manager->GetTab(m_nContentKind);
    if (!manager->IsDefaultTab(tab)) tab.m_nListMode = mode;
  }
  if (m_hWnd != nullptr) Invalidate();
}

int CVantorContentListCtrl::ShowLibraries(bool) { return 0; }
bool CVantorContentListCtrl::Back() { return false; }
void CVantorContentListCtrl::Refresh() {}
void CVantorContentListCtrl::CopyHistoryFrom(const CVantorContentListCtrl& other) { m_History = other.m_History; }
