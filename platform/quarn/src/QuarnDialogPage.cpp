#include "quarn/QuarnDialogPage.h"

IMPLEMENT_DYNAMIC(CQuarnStackedDialogPage, CQuarnDialog)
IMPLEMENT_DYNAMIC(CQuarnOptionsDialogPage, CQuarnStackedDialogPage)
IMPLEMENT_DYNAMIC(CQuarnObjectPropertiesDialogPage, CQuarnStackedDialogPage)

CQuarnStackedDialogPage::CQuarnStackedDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnDialog(nIDTemplate, pParentWnd), m_template_id(nIDTemplate) {}

CQuarnStackedDialogPage::~CQuarnStackedDialogPage() {
  // The host deletes sub-pages before their parent, and each leaves the
  // list as it goes. Options sub-pages still here were never handed to a
  // host dialog: they go with their parent, as they would have there.
  // Other sub-pages forget their parent.
  while (m_sub_pages.Count() > 0) {
    CQuarnStackedDialogPage* sub = m_sub_pages[m_sub_pages.Count() - 1];
    m_sub_pages.Remove(m_sub_pages.Count() - 1);
    if (sub == nullptr || sub->m_parent_page != this) continue;
    sub->m_parent_page = nullptr;
    if (auto* options = dynamic_cast<CQuarnOptionsDialogPage*>(sub)) options->QuarnDeleteThisPage();
  }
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
