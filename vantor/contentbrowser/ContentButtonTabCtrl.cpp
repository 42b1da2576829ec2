#include "ContentButtonTabCtrl.h"

#include "contentbrowser/VantorContentPage.h"

CContentButtonTabCtrl::CContentButtonTabCtrl() = default;

CContentButtonTabCtrl::~CContentButtonTabCtrl() {
  // The pages' windows go before the control's own.
  m_Pages.clear();
}

BOOL CContentButtonTabCtrl::Create(CWnd* pParent, UINT nID, int contentMask) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  if (!CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID)) return FALSE;
  UINT id = 1;
  for (int kind : {1, 2, 4, 8}) {
    if ((contentMask & kind) == 0) continue;
    auto page = std::make_unique<CVantorContentPage>(kind);
    if (!page->Create(this, id++)) return FALSE;
    m_Pages.push_back(std::move(page));
  }
  if (!m_Pages.empty()) ActivatePage(m_Pages.front()->Kind());
  return TRUE;
}

int CContentButtonTabCtrl::GetPageKinds() const {
  int kinds = 0;
  for (const auto& page : m_Pages)
    if (page->Kind() != 16) kinds |= page->Kind();
  return kinds;
}

bool CContentButtonTabCtrl::ActivatePage(int kind) {
  int index = -1;
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (m_Pages[i]->Kind() == kind) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0) return false;
  m_nActive = index;
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (m_Pages[i]->GetSafeHwnd() != nullptr)
      m_Pages[i]->ShowWindow(static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
  return true;
}

CVantorContentPage* CContentButtonTabCtrl::FindPage(int kind) const {
  for (const auto& page : m_Pages)
    if (page->Kind() == kind && ::IsWindow(page->GetSafeHwnd())) return page.get();
  return nullptr;
}

CVantorContentPage* CContentButtonTabCtrl::ActivePage() const {
  if (m_nActive < 0 || m_nActive >= static_cast<int>(m_Pages.size())) return nullptr;
  return m_Pages[static_cast<size_t>(m_nActive)].get();
}

// The pages show no environment or library trees yet: there is nothing of
// the document to show again.
void CContentButtonTabCtrl::RefreshPages(int, int) {}

void CContentButtonTabCtrl::ClearEnvironmentTrees() {}
