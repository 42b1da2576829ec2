#include "VantorContentListCtrl.h"

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"

BOOL CVantorContentListCtrl::Create(CWnd* pParent, UINT nID) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  return CListCtrl::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_ICON | LVS_SHOWSELALWAYS, rect, pParent,
                           nID);
}

void CVantorContentListCtrl::SetViewMode(int mode) {
  if (mode < thumbnails || mode > details) return;
  m_nViewMode = mode;
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager()) {
    CVantorContentTab& tab = manager->GetTab(m_nContentKind);
    if (!manager->IsDefaultTab(tab)) tab.m_nListMode = mode;
  }
  if (m_hWnd != nullptr) Invalidate();
}
