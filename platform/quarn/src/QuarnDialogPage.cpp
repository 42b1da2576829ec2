#include "quarn/QuarnDialogPage.h"

IMPLEMENT_DYNAMIC(CQuarnStackedDialogPage, CQuarnDialog)
IMPLEMENT_DYNAMIC(CQuarnOptionsDialogPage, CQuarnStackedDialogPage)
IMPLEMENT_DYNAMIC(CQuarnObjectPropertiesDialogPage, CQuarnStackedDialogPage)

CQuarnStackedDialogPage::CQuarnStackedDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnDialog(nIDTemplate, pParentWnd), m_template_id(nIDTemplate) {}

CQuarnStackedDialogPage::~CQuarnStackedDialogPage() {
  // Sub-pages are the host's to delete; a sub-page that outlives its parent
  // forgets it.
  for (int i = 0; i < m_sub_pages.Count(); ++i)
    if (m_sub_pages[i] != nullptr && m_sub_pages[i]->m_parent_page == this) m_sub_pages[i]->m_parent_page = nullptr;
  if (m_parent_page != nullptr) {
    for (int i = 0; i < m_parent_page->m_sub_pages.Count(); ++i)
      if (m_parent_page->m_sub_pages[i] == this) {
        m_parent_page->m_sub_pages.Remove(i);
        break;
      }
  }
}

bool CQuarnStackedDialogPage::AddPage(CQuarnStackedDialogPage* page) {
  if (page == nullptr || page == this || page->m_parent_page != nullptr) return false;
  for (const CQuarnStackedDialogPage* p = this; p != nullptr; p = p->m_parent_page)
    if (p == page) return false;
  m_sub_pages.Append(page);
  page->m_parent_page = this;
  return true;
}

CQuarnStackedDialogPage* CQuarnStackedDialogPage::SubPage(int index) const {
  return index >= 0 && index < m_sub_pages.Count() ? m_sub_pages[index] : nullptr;
}

BOOL CQuarnStackedDialogPage::OnInitDialog() { return CQuarnDialog::OnInitDialog(); }

CQuarnOptionsDialogPage::CQuarnOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnStackedDialogPage(nIDTemplate, pParentWnd) {}
CQuarnOptionsDialogPage::~CQuarnOptionsDialogPage() = default;

CQuarnObjectPropertiesDialogPage::CQuarnObjectPropertiesDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnStackedDialogPage(nIDTemplate, pParentWnd) {}
CQuarnObjectPropertiesDialogPage::~CQuarnObjectPropertiesDialogPage() = default;
