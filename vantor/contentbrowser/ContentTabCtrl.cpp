/*
 * Runs a tab control with one child page window behind each tab. AddPage checks the kind,
 * CreatePage makes the page object, CreatePageWindow gives it a window, a tab and a list entry,
 * and the kind's slot is filled last. Tab i and entry i of m_Pages belong together: selection and
 * removal both use one index for the two. Layout gives the live pages one common rectangle, and
 * OnSelChange decides which of them is visible.
 */
#include "ContentTabCtrl.h"

#include <algorithm>

#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentPage.h"
#include "core/VantorLocalize.h"

namespace {

// A page's child window id is this plus the number of pages already held, so with two pages
// present the next one gets 112.
constexpr int kFirstPageId = 110;

struct KindTab {
  int kind;
  const wchar_t* caption;
  int captionId;
  int image;
};

constexpr KindTab kKindTabs[] = {
    {1, L"Materials", 146, 0},
    {2, L"Plants", 147, 2},
    {4, L"Lights", 148, 3},
    {8, L"Environment", 149, 13},
};

bool IsLive(const CWnd* wnd) { return wnd != nullptr && ::IsWindow(wnd->GetSafeHwnd()); }

}  // namespace

IMPLEMENT_DYNAMIC(CContentTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(CContentTabCtrl, CTabCtrl)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(TCN_SELCHANGE, &CContentTabCtrl::OnSelChange)
END_MESSAGE_MAP()

CContentTabCtrl::~CContentTabCtrl() {
  // The pages go with the window while this object still is the strip
  // they forget themselves in.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
}

// Slot 0 stands for "no such kind"; KindPage turns it into null instead of reading the array.
int CContentTabCtrl::SlotOf(int kind) {
  switch (kind) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    default: return 0;
  }
}

CWnd* CContentTabCtrl::GetPage(int index) const {
  const auto* page = m_Pages.At(index);
  return page != nullptr ? *page : nullptr;
}

CVantorContentPage* CContentTabCtrl::KindPage(int kind) const {
  const int slot = SlotOf(kind);
  return slot != 0 ? m_pSlots[slot] : nullptr;
}

bool CContentTabCtrl::AddPage(int kind) {
  const auto tab = std::find_if(std::begin(kKindTabs), std::end(kKindTabs), [&](const KindTab& t) { return t.kind == kind; });
  if (tab == std::end(kKindTabs)) return false;
  // Only a page whose window still exists blocks its kind; an entry with a dead window does not.
  for (CWnd* page : m_Pages) {
    auto* content = dynamic_cast<CVantorContentPage*>(page);
    if (content != nullptr && content->Kind() == kind && IsLive(content)) return false;
  }
  CVantorContentPage* page = CreatePage(kind, CString(LocalizeString(tab->caption, tab->captionId)), tab->image);
  // A failed creation stores null here, so KindPage then answers null for the kind.
  m_pSlots[SlotOf(kind)] = page;
  return page != nullptr;
}

// A page whose window cannot be made is gone already (it deletes itself
// after its window, also when none came about).
CVantorContentPage* CContentTabCtrl::CreatePage(int kind, const CString& caption, int tabImage) {
  auto* page = new CVantorContentPage(kind);
  if (!CreatePageWindow(page, tabImage, caption)) return nullptr;
  return page;
}

bool CContentTabCtrl::CreatePageWindow(CVantorContentPage* pPage, int tabImage, const CString& caption) {
  const int count = m_Pages.Count();
  CString text = caption;
  // The number is the same as the window id: an empty caption with two pages present gives
  // "Untitled" followed by 112.
  if (text.IsEmpty()) text.Format(L"%s%3.3d", LocalizeString(L"Untitled", 150), count + kFirstPageId);
  CRect client(0, 0, 0, 0);
  if (IsLive(this)) GetClientRect(&client);
  // The style lacks WS_VISIBLE, so a new page stays hidden until OnSelChange shows it. Failing
  // here leaves no tab and no list entry behind.
  if (!pPage->CWnd::Create(nullptr, text, WS_CHILD, client, this, static_cast<UINT>(kFirstPageId + count)))
    return false;
  TCITEMW item{};
  item.mask = TCIF_IMAGE;
  item.iImage = tabImage;
  // Text is set only for a negative image index; the four kinds all have an image, so their tabs
  // carry no caption.
  if (tabImage < 0) {
    item.mask |= TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(text));
  }
  // Inserting at the old page count and appending to the list keeps the tab and page indices
  // equal.
  InsertItem(count, &item);
  m_Pages.Append(pPage);
  return true;
}

bool CContentTabCtrl::AddDroppedPage(const CVantorContentTabClipData& record, CContentTabCtrl* /*pStrip*/) {
  if (!AddPage(record.contentKind)) return false;
  // A new tab does not resize the strip, so no WM_SIZE would place the new page.
  if (IsLive(this)) {
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  }
  return true;
}

// The entry and the tab go with the slot: a page list holding the pointer
// of a deleted page would be read at the next layout.
void CContentTabCtrl::ForgetPage(CVantorContentPage* pPage) {
  for (CVantorContentPage*& slot : m_pSlots)
    if (slot == pPage) slot = nullptr;
  // Walking backwards keeps the indices still to be visited valid when an entry is removed.
  for (int i = m_Pages.Count() - 1; i >= 0; --i) {
    if (m_Pages[i] != pPage) continue;
    m_Pages.Remove(i);
    if (IsLive(this)) DeleteItem(i);
  }
}

// The pages are destroyed after this and delete themselves: the strip lets
// go of them first.
void CContentTabCtrl::OnDestroy() {
  // WM_DESTROY reaches the strip before its children, so a ForgetPage call from a dying page finds
  // no entry and deletes no tab.
  m_Pages.Empty();
  for (CVantorContentPage*& slot : m_pSlots) slot = nullptr;
  CTabCtrl::OnDestroy();
}

void CContentTabCtrl::OnSize(UINT nType, int cx, int cy) {
  // The tab control handles the new size first, because Layout measures the tabs' rectangles.
  CTabCtrl::OnSize(nType, cx, cy);
  Layout(cx, cy);
}

void CContentTabCtrl::Layout(int cx, int cy) {
  if (cx <= 0 || cy <= 0 || GetCurSel() < 0) return;
  GetClientRect(&m_rcClient);
  // Both start at the far edge so that the tabs can only pull them in: the leftmost tab sets left,
  // and the lowest one sets bottom, also with several rows of tabs.
  int left = m_rcClient.right;
  int bottom = m_rcClient.top;
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    CRect item;
    if (!GetItemRect(i, &item)) continue;
    left = std::min(left, static_cast<int>(item.left));
    bottom = std::max(bottom, static_cast<int>(item.bottom));
  }
  m_rcTabArea.SetRect(left, bottom, m_rcClient.right, m_rcClient.bottom);
  // With a 300 x 200 client and tabs from x = 2 down to y = 24, the tab area is (2, 24, 300, 200)
  // and the page (5, 27, 295, 195).
  m_rcPage.SetRect(m_rcTabArea.left + 3, m_rcTabArea.top + 3, m_rcTabArea.right - 5, m_rcTabArea.bottom - 5);
  for (CWnd* page : m_Pages)
    if (IsLive(page)) page->MoveWindow(&m_rcPage, TRUE);
  InvalidateRect(&m_rcPage);
}

// The selected tab's page is the one shown.
void CContentTabCtrl::OnSelChange(NMHDR*, LRESULT* pResult) {
  // TCN_SELCHANGE comes after the change, so this is the new tab; with no selection (-1) every
  // live page is hidden.
  const int selected = GetCurSel();
  for (int i = 0; i < m_Pages.Count(); ++i)
    if (IsLive(m_Pages[i])) m_Pages[i]->ShowWindow(i == selected ? SW_SHOW : SW_HIDE);
  if (pResult != nullptr) *pResult = 0;
}
