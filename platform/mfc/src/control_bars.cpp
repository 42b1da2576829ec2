/*
 * Implements a status bar as a row of text panes that it paints itself. SetIndicators builds the
 * pane list with its ids, styles and texts; the setters change it and invalidate the window.
 * OnPaint and GetItemRect both take their geometry from PaneRects, which measures the current
 * texts on each call, so no layout is stored. The window text mirrors pane 0: the text messages
 * read and write that pane, and a change to it is handed on to the default window procedure.
 */
#include "mfc/control_bars.h"

#include <algorithm>

#include "afxres.h"
#include "mfc/gdi.h"
#include "mfc/wnd_messages.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr int kBorder = 3;       // between a pane's edge and its text
constexpr int kGap = 2;          // between panes
constexpr int kMinPaneWidth = 20;

// The height of a line of text in the bar's font and the width of a text.
int TextHeight(HWND window) {
  // A null window gives the screen's device context, so the height can be measured before the bar
  // has a window.
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // The metrics stay zero when the call fails, and 16 then serves as the height.
  return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

// Measures in the font that OnPaint draws with; if the two differed, texts would no longer fit
// their panes.
int TextWidth(HWND window, const CString& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace

// ---- CControlBar

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
  // Stays empty without a window, which makes the size 0 by 0.
  RECT rect{};
  if (m_hWnd != nullptr) ::GetWindowRect(m_hWnd, &rect);
  return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

// ---- CStatusBar

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
  ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr || pParentWnd->m_hWnd == nullptr) return FALSE;
  // The alignment bits live in m_dwStyle and are masked out of the window style below; with none
  // given the bar goes to the bottom.
  m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
  if (m_dwStyle == 0) m_dwStyle = CBRS_ALIGN_BOTTOM;
  RECT client{};
  ::GetClientRect(pParentWnd->m_hWnd, &client);
  const DWORD style = (dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | WS_CHILD;
  if (!CreateEx(0, nullptr, L"", style, 0, 0, client.right, TextHeight(pParentWnd->m_hWnd) + 2 * kBorder,
                pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
    return FALSE;
  // The bar was created at the parent's top left corner; a frame window moves it into place when
  // it lays itself out.
  if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) frame->RecalcLayout();
  return TRUE;
}

// Replaces all panes, texts included. A string that fails to load turns the result to FALSE, but
// the other panes are still built and the new list stays in force. A negative count changes
// nothing.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0) return FALSE;
  m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
  BOOL result = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane& pane = m_panes[static_cast<size_t>(i)];
    pane.id = lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR;
    if (pane.id != ID_SEPARATOR && !pane.text.LoadString(pane.id)) result = FALSE;
  }
  if (!m_panes.empty()) m_panes[0].style |= SBPS_STRETCH;
  if (m_hWnd != nullptr) {
    // Calls the default procedure directly. A WM_SETTEXT sent to the window would land in
    // OnSetText, where SetPaneText finds the text unchanged and returns before the window's own
    // copy is updated.
    if (!m_panes.empty()) CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LPCTSTR(m_panes[0].text)));
    Invalidate();
  }
  return result;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

// With duplicate ids, such as several separators, the lowest index wins.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
  return -1;
}

std::vector<RECT> CStatusBar::PaneRects() const {
  std::vector<RECT> rects(m_panes.size(), RECT{});
  if (m_hWnd == nullptr || m_panes.empty()) return rects;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Fixed panes from the right edge leftwards; the stretching pane takes
  // what they leave.
  int right = client.right;
  // Runs from the last pane down to pane 1. In a client 400 wide, a last text of 10 needs 16 and
  // is raised to 20, giving 380 to 400; a text of 50 before it takes 322 to 378; pane 0 is left
  // with 0 to 320.
  for (size_t i = m_panes.size(); i-- > 1;) {
    const int width = std::max(kMinPaneWidth, TextWidth(m_hWnd, m_panes[i].text) + 2 * kBorder);
    rects[i] = RECT{std::max(0, right - width), client.top, right, client.bottom};
    right = rects[i].left - kGap;
  }
  rects[0] = RECT{client.left, client.top, std::max(client.left, right), client.bottom};
  return rects;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (lpRect == nullptr) return;
  *lpRect = RECT{};
  // An index out of range leaves the rectangle empty.
  if (nIndex >= 0 && nIndex < GetCount()) *lpRect = PaneRects()[static_cast<size_t>(nIndex)];
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

// Overwrites the whole style, so flags that should stay must be passed again.
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_panes[static_cast<size_t>(nIndex)].style = nStyle;
  if (m_hWnd != nullptr) Invalidate();
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  const CString text = lpszNewText != nullptr ? lpszNewText : L"";
  // Equal text counts as success and causes no repaint.
  if (pane.text == text) return TRUE;
  pane.text = text;
  if (m_hWnd != nullptr) {
    // The window's own text follows pane 0, so that it reads the same from
    // every thread.
    if (nIndex == 0) CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(LPCTSTR(pane.text)));
    // The whole bar is repainted, since a new width in one pane shifts the panes to its left.
    // Without bUpdate the new text appears at the next paint.
    if (bUpdate) Invalidate();
  }
  return TRUE;
}

// A horizontal bar spans the parent's client width at one text line plus borders; a vertical one
// swaps the two measures. The length is 0 while there is no window.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  const int height = TextHeight(m_hWnd) + 2 * kBorder;
  RECT parent{};
  if (HWND owner = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr) ::GetClientRect(owner, &parent);
  return bHorz ? CSize(parent.right - parent.left, height) : CSize(height, parent.bottom - parent.top);
}

void CStatusBar::OnPaint() {
  // Has to be constructed even if nothing were drawn: it validates the update region, without
  // which WM_PAINT would keep coming.
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  const std::vector<RECT> rects = PaneRects();
  for (size_t i = 0; i < m_panes.size(); ++i) {
    RECT rect = rects[i];
    // The frame comes before the text check, so that empty and disabled panes still show it.
    if (!(m_panes[i].style & SBPS_NOBORDERS))
      dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (m_panes[i].text.IsEmpty() || (m_panes[i].style & SBPS_DISABLED)) continue;
    ::InflateRect(&rect, -kBorder, 0);
    dc.DrawText(m_panes[i].text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  if (m_panes.empty()) return FALSE;
  return SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  if (m_panes.empty()) return Default();
  auto* buffer = reinterpret_cast<wchar_t*>(lParam);
  const auto room = static_cast<int>(wParam);
  if (buffer == nullptr || room <= 0) return 0;
  const CString& text = m_panes[0].text;
  // The room includes the closing null: "Ready" read into 5 characters becomes "Read" with a
  // result of 4.
  const int count = std::min(text.GetLength(), room - 1);
  std::copy_n(LPCTSTR(text), count, buffer);
  buffer[count] = 0;
  return count;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
  if (m_panes.empty()) return Default();
  return m_panes[0].text.GetLength();
}
