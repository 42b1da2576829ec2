#include "quarn/QuarnDialogPage.h"

#include <algorithm>
#include <vector>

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

namespace {

// The object-properties pages that exist, in the order made.
std::vector<CQuarnObjectPropertiesDialogPage*>& ExistingObjectPages() {
  static std::vector<CQuarnObjectPropertiesDialogPage*> pages;
  return pages;
}

}  // namespace

CQuarnObjectPropertiesDialogPage::CQuarnObjectPropertiesDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : CQuarnStackedDialogPage(nIDTemplate, pParentWnd) {
  ExistingObjectPages().push_back(this);
}

CQuarnObjectPropertiesDialogPage::~CQuarnObjectPropertiesDialogPage() { std::erase(ExistingObjectPages(), this); }

void CQuarnObjectPropertiesDialogPage::NotifyLightTableEvent(CQuarnEventWatcher::table_event event,
                                                             const CQuarnLightTable& table, int index,
                                                             const LX_Light* old) {
  // A page may go while another one handles the change: each is looked
  // for again before it is told.
  const std::vector<CQuarnObjectPropertiesDialogPage*> pages = ExistingObjectPages();
  for (CQuarnObjectPropertiesDialogPage* page : pages) {
    const std::vector<CQuarnObjectPropertiesDialogPage*>& now = ExistingObjectPages();
    if (std::find(now.begin(), now.end(), page) != now.end()) page->LightTableEvent(event, table, index, old);
  }
}
