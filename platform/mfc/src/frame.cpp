/*
 * Runs a frame window that lays out its control bars around a central pane, offers commands to
 * that pane first and shows menu help in a status bar. A size message leads to RecalcLayout, which
 * depends on the order of the child windows. Help text given as an id or as a string ends in the
 * same SetMessageText overload. The object deletes itself once its window is gone, so it must be
 * created with new.
 */
#include "mfc/frame.h"

#include <algorithm>

#include "mfc/control_bars.h"
#include "mfc/menu.h"
#include "mfc/wnd_messages.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_CLOSE()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
  ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext*) {
  HMENU menu = nullptr;
  if (lpszMenuName != nullptr) {
    // Loaded before the window exists, so a missing menu fails the call with nothing to undo.
    menu = ::LoadMenuW(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
    if (menu == nullptr) return FALSE;
  }
  // CreateEx takes a size, not corners: a rect of 10, 20, 110, 70 becomes 100 by 50.
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName != nullptr ? lpszWindowName : L"", dwStyle, rect.left,
                rect.top, rect.right - rect.left, rect.bottom - rect.top,
                pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, menu)) {
    // A window owns its menu only once created, so after a failure the menu must be freed here.
    if (menu != nullptr) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

// ---- The message bar

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  rMessage.Empty();
  CString text;
  if (!text.LoadString(nID)) return;
  // The part after the newline is left out: "Open a file\nOpen" gives "Open a file". An unknown id
  // leaves the message empty.
  const int newline = text.Find(L'\n');
  rMessage = newline >= 0 ? text.Left(newline) : text;
}

// Does nothing without a message bar; a null text clears it.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  if (CWnd* bar = GetMessageBar()) bar->SetWindowText(lpszText != nullptr ? lpszText : L"");
}

void CFrameWnd::SetMessageText(UINT nID) {
  CString text;
  GetMessageString(nID, text);
  SetMessageText(text);
}

CWnd* CFrameWnd::GetMessageBar() { return m_hWnd != nullptr ? GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE) : nullptr; }

// ---- Layout

CWnd* CFrameWnd::GetPane() const {
  if (m_hWnd == nullptr) return nullptr;
  HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
  // The result may be a temporary wrapper, so callers should not store it.
  return pane != nullptr ? CWnd::FromHandle(pane) : nullptr;
}

// Each visible bar takes a strip from what earlier bars left. In an 800 by 600 client, a top bar
// 30 high and then a left bar 100 wide leave the pane 100, 30 to 800, 600; the reverse order would
// run the left bar to the top.
void CFrameWnd::RecalcLayout(BOOL) {
  if (m_hWnd == nullptr) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  RECT rest = client;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child));
    // The style bit is tested because IsWindowVisible would also be false while the frame itself
    // is hidden.
    if (bar == nullptr || !(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    const DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
    // A bar with no alignment is measured as horizontal and falls to the last branch, at the
    // bottom.
    const bool horizontal = align == 0 || (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const CSize size = bar->CalcFixedLayout(FALSE, horizontal);
    RECT place = rest;
    if (align & CBRS_ALIGN_TOP) {
      // The limit keeps a bar inside the remaining space: with 20 left, a bar 30 high gets 20 and
      // nothing remains.
      place.bottom = std::min(rest.bottom, rest.top + size.cy);
      rest.top = place.bottom;
    } else if (align & CBRS_ALIGN_LEFT) {
      place.right = std::min(rest.right, rest.left + size.cx);
      rest.left = place.right;
    } else if (align & CBRS_ALIGN_RIGHT) {
      place.left = std::max(rest.left, rest.right - size.cx);
      rest.right = place.left;
    } else {
      place.top = std::max(rest.top, rest.bottom - size.cy);
      rest.bottom = place.top;
    }
    ::SetWindowPos(child, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Placed last, because only now is the leftover area final.
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::SetWindowPos(pane, nullptr, rest.left, rest.top, std::max<LONG>(0, rest.right - rest.left),
                   std::max<LONG>(0, rest.bottom - rest.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The test against this stops the frame from calling itself without end.
  if (CWnd* pane = GetPane(); pane != nullptr && pane != this && pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::PostNcDestroy() { delete this; }

// ---- Handlers

void CFrameWnd::OnSize(UINT, int, int) {
  // Default handling runs before the bars and pane are moved.
  Default();
  RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // Hands keyboard focus on to the pane, unless it is missing or hidden.
  if (CWnd* pane = GetPane(); pane != nullptr && pane->IsWindowVisible()) {
    pane->SetFocus();
    return;
  }
  Default();
}

// Destroying the window leads on to PostNcDestroy, so the object must not be used afterwards.
void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || pPopupMenu == nullptr) return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  // The count is read again each turn: an update handler may remove items.
  for (UINT index = 0; index < pPopupMenu->GetMenuItemCount(); ++index) {
    const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(index));
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and submenus
    state.m_nIndex = index;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    state.m_nID = id;
    state.m_pSubMenu = nullptr;
    // Ids of 0xF000 and above pass FALSE, whatever m_bAutoMenuEnable says.
    state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (nFlags == 0xFFFF && hSysMenu == nullptr) {  // the menu closed
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return;
  }
  CString text;
  // For a submenu nItemID is a position rather than a command id, so no string is looked up and
  // the bar is cleared.
  if (!(nFlags & (MF_POPUP | MF_SEPARATOR))) GetMessageString(nItemID, text);
  SetMessageText(text);
}

// A nonzero wParam wins as a string id; otherwise lParam is a text pointer, which must still be
// valid when the message is handled.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0) {
    SetMessageText(static_cast<UINT>(wParam));
  } else {
    SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
  }
  return 0;
}
