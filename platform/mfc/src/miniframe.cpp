/*
 * Creates mini frame windows and tells whether one counts as active. CreateEx splits the style,
 * keeping the mini frame bits in m_dwMiniFrameStyle and passing the rest to Windows; IsSyncActive
 * later reads the kept bits.
 */
#include "mfc/frame.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

namespace {

// The window style bits that are the mini frame's own.
constexpr DWORD kMiniFrameStyles = 0xFF00;

}  // namespace

CMiniFrameWnd::CMiniFrameWnd() = default;
CMiniFrameWnd::~CMiniFrameWnd() = default;

LPCTSTR CMiniFrameWnd::DefaultClassName() {
  // Registration runs once, on first use, and its outcome is remembered, so after a failure each
  // later call returns null.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"AfxMiniFrame";
    return AfxRegisterClass(&wc) != FALSE;
  }();
  return registered ? L"AfxMiniFrame" : nullptr;
}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // For WS_POPUP | 0x0100, 0x0100 is kept here and WS_POPUP alone reaches the window.
  m_dwMiniFrameStyle = dwStyle & kMiniFrameStyles;
  if (lpClassName == nullptr) lpClassName = DefaultClassName();
  if (lpClassName == nullptr) return FALSE;
  // A pop-up's id is its menu slot; a mini frame has no menu.
  HMENU idOrMenu = (dwStyle & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
  return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName != nullptr ? lpWindowName : L"",
                        dwStyle & ~kMiniFrameStyles, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, idOrMenu,
                        lpParam);
}

BOOL CMiniFrameWnd::IsSyncActive() const {
  if ((m_dwMiniFrameStyle & MFS_SYNCACTIVE) == 0 || m_hWnd == nullptr) return FALSE;
  const HWND active = ::GetActiveWindow();
  // The null test matters: a frame without an owner would otherwise match when no window of this
  // thread is active.
  return active != nullptr && (active == m_hWnd || active == ::GetWindow(m_hWnd, GW_OWNER));
}
