#include "VantorContentPage.h"

BOOL CVantorContentPage::Create(CWnd* pParent, UINT nID) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  if (!CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID)) return FALSE;
  return m_List.Create(this, 100);
}
