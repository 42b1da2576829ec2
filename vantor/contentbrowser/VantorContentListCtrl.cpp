#include "VantorContentListCtrl.h"

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"

BOOL CVantorContentListCtrl::Create(CWnd* pParent, UINT nID) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  return CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, nID);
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

int CVantorContentListCtrl::InsertItem(int index, const wchar_t* text) {
  if (index < 0 || index > GetItemCount()) index = GetItemCount();
  m_items.insert(m_items.begin() + index, Entry{CStringW(text != nullptr ? text : L""), 0});
  if (m_hWnd != nullptr) Invalidate();
  return index;
}

CStringW CVantorContentListCtrl::GetItemText(int index) const {
  if (index < 0 || index >= GetItemCount()) return CStringW();
  return m_items[static_cast<size_t>(index)].text;
}

BOOL CVantorContentListCtrl::SetItemData(int index, DWORD_PTR data) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_items[static_cast<size_t>(index)].data = data;
  return TRUE;
}

DWORD_PTR CVantorContentListCtrl::GetItemData(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return m_items[static_cast<size_t>(index)].data;
}

BOOL CVantorContentListCtrl::DeleteAllItems() {
  m_items.clear();
  if (m_hWnd != nullptr) Invalidate();
  return TRUE;
}

int CVantorContentListCtrl::HitTest(CPoint point) const {
  if (m_hWnd == nullptr || point.x < 0 || point.y < 0) return -1;
  CRect client;
  GetClientRect(&client);
  if (point.x >= client.Width() || point.y >= client.Height()) return -1;
  const int index = point.y / kRowHeight;
  return index < GetItemCount() ? index : -1;
}
