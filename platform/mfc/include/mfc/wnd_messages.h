// The ON_WM_xxx message-map entries: each decodes its message's parameters
// for a handler of the class's own name and signature (OnSize(UINT, int,
// int) for ON_WM_SIZE() ...), found as &ThisClass::OnXxx, so a handler of
// another signature does not compile.
#pragma once

#include "mfc/controls.h"
#include "mfc/gdi.h"
#include "mfc/menu.h"
#include "mfc/wnd.h"

namespace afx {

// The macros sign-extend each 16-bit half, so points left of or above the origin stay negative: an
// lParam of 0x0010FFF6 gives (-10, 16), where plain LOWORD would give 65526.
inline CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }
// Two overloads let a thunk pass wParam or lParam as it is. The object may be a temporary one, so
// a handler keeps the HWND, not the pointer, beyond the message.
inline CWnd* WndOf(WPARAM handle) { return CWnd::FromHandle(reinterpret_cast<HWND>(handle)); }
inline CWnd* WndOf(LPARAM handle) { return CWnd::FromHandle(reinterpret_cast<HWND>(handle)); }
// A scroll bar's (or trackbar's) object as the handler's parameter type;
// no check of the object's class is made, as on the home platform.
inline CScrollBar* ScrollBarOf(LPARAM handle) {
  return reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(handle)));
}

// A CDC over the message's HDC for the length of the call.
struct TempDC {
  // Both handles are set because CDC draws through m_hDC and asks attributes through m_hAttribDC.
  explicit TempDC(WPARAM hdc) { dc.m_hDC = dc.m_hAttribDC = reinterpret_cast<HDC>(hdc); }
  // The HDC belongs to the sender of the message. Clearing both handles leaves CDC's destructor
  // nothing to release, and it must happen here because the member dc is destroyed after this
  // body.
  ~TempDC() { dc.m_hDC = dc.m_hAttribDC = nullptr; }
  CDC dc;
};

// Each thunk is a template over the handler's member pointer, so every handler gets a plain
// function that a map entry can point to. Answering TRUE marks the message as handled whatever the
// handler did; a handler that wants the default treatment has to call its base class or Default
// itself.
template <auto Pmf>
  requires HandlerOf<Pmf, void()>
BOOL WmVoid(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)();
  // The handler returns nothing, and zero is the Win32 answer for a processed message of this
  // kind.
  c.result = 0;
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, int(LPCREATESTRUCT)>
BOOL WmCreate(CCmdTarget* t, Call& c) {
  // The int widens with its sign, so -1 from OnCreate reaches Win32 as -1 and makes the creation
  // of the window fail.
  c.result = (Self<Pmf>(t)->*Pmf)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(LPCREATESTRUCT)>
BOOL WmNcCreate(CCmdTarget* t, Call& c) {
  // Unlike WM_CREATE, zero is the refusal here: FALSE from the handler stops the creation of the
  // window.
  c.result = (Self<Pmf>(t)->*Pmf)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(CDC*)>
BOOL WmEraseBkgnd(CCmdTarget* t, Call& c) {
  // The wrapper lives on this stack frame, so the CDC pointer is valid only until the handler
  // returns.
  TempDC dc(c.wParam);
  // A nonzero result tells the system that the background is erased; zero leaves it marked for
  // erasing in WM_PAINT.
  c.result = (Self<Pmf>(t)->*Pmf)(&dc.dc);
  return TRUE;
}
// The new client size is unsigned, so the halves of lParam are taken without a sign. This thunk,
// like the others for void handlers that show no assignment, leaves c.result as the caller set it.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, int, int)>
BOOL WmSize(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
  return TRUE;
}
// Positions can be negative, unlike the sizes in WmSize: a low word of 0xFFF6 must arrive as -10,
// hence the casts to short.
template <auto Pmf>
  requires HandlerOf<Pmf, void(int, int)>
BOOL WmMove(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)));
  return TRUE;
}
// Only the timer's id is passed; the callback address that WM_TIMER may carry in lParam is
// dropped.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT_PTR)>
BOOL WmTimer(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<UINT_PTR>(c.wParam));
  return TRUE;
}
// The low word of wParam is the scroll code and the high word the position. The position is
// sign-extended before it becomes a UINT, so 0xFFFF arrives as 0xFFFFFFFF and a handler casting it
// to int reads -1.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, UINT, CScrollBar*)>
BOOL WmScroll(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(LOWORD(c.wParam), static_cast<UINT>(static_cast<short>(HIWORD(c.wParam))),
                       ScrollBarOf(c.lParam));
  return TRUE;
}
// For a scroll message reflected to the control itself: it decodes wParam as WmScroll does, but
// passes no scroll bar, since the handler's own object is the control.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, UINT)>
BOOL WmScrollReflect(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(LOWORD(c.wParam), static_cast<UINT>(static_cast<short>(HIWORD(c.wParam))));
  return TRUE;
}
// lParam splits into repeat count and key flags: 0xC01E0001 gives a count of 1 and flags 0xC01E.
// wParam is a virtual key for the key messages and a character code for WM_CHAR.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, UINT, UINT)>
BOOL WmKey(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, CPoint)>
BOOL WmMouse(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), PointOf(c.lParam));
  return TRUE;
}
// The high word of wParam names the button (XBUTTON1 or XBUTTON2), so only the low word holds the
// key flags.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, UINT, CPoint)>
BOOL WmXButton(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(LOWORD(c.wParam), HIWORD(c.wParam), PointOf(c.lParam));
  // Win32 wants TRUE for a processed X button message, unlike the other button messages, which
  // answer zero.
  c.result = TRUE;
  return TRUE;
}
// The wheel distance is signed: a high word of 0xFF88 becomes -120, one notch towards the user.
// The point is in screen coordinates, not client ones as in WmMouse.
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(UINT, short, CPoint)>
BOOL WmMouseWheel(CCmdTarget* t, Call& c) {
  c.result = (Self<Pmf>(t)->*Pmf)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), PointOf(c.lParam));
  return TRUE;
}
// TRUE from the handler ends the search for a cursor; FALSE lets the processing go on. The low
// word of lParam is the hit-test code and the high word the mouse message that caused it.
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(CWnd*, UINT, UINT)>
BOOL WmSetCursor(CCmdTarget* t, Call& c) {
  c.result = (Self<Pmf>(t)->*Pmf)(WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
  return TRUE;
}
// The parameters are laid out as in WM_SETCURSOR, but the result is an MA_xxx code that decides on
// activation and on whether the click is discarded.
template <auto Pmf>
  requires HandlerOf<Pmf, int(CWnd*, UINT, UINT)>
BOOL WmMouseActivate(CCmdTarget* t, Call& c) {
  c.result = (Self<Pmf>(t)->*Pmf)(WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
  return TRUE;
}
// The point is in screen coordinates. The result is an LRESULT, so negative codes such as
// HTTRANSPARENT (-1) pass unchanged.
template <auto Pmf>
  requires HandlerOf<Pmf, LRESULT(CPoint)>
BOOL WmNcHitTest(CCmdTarget* t, Call& c) {
  c.result = (Self<Pmf>(t)->*Pmf)(PointOf(c.lParam));
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(BOOL, UINT)>
BOOL WmShowWindow(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
  return TRUE;
}
// The high word of wParam is nonzero for a minimized window and is not necessarily 1, so the
// handler should test it for nonzero rather than compare it with TRUE.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, CWnd*, BOOL)>
BOOL WmActivate(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(LOWORD(c.wParam), WndOf(c.lParam), static_cast<BOOL>(HIWORD(c.wParam)));
  return TRUE;
}
// Serves both focus messages: wParam is the window losing the focus for WM_SETFOCUS and the one
// gaining it for WM_KILLFOCUS.
template <auto Pmf>
  requires HandlerOf<Pmf, void(CWnd*)>
BOOL WmFocus(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(WndOf(c.wParam));
  return TRUE;
}
// Has the same handler signature as WmFocus but needs its own thunk, because the window gaining
// the capture comes in lParam.
template <auto Pmf>
  requires HandlerOf<Pmf, void(CWnd*)>
BOOL WmCaptureChanged(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(WndOf(c.lParam));
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(BOOL)>
BOOL WmEnable(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<BOOL>(c.wParam));
  return TRUE;
}
// The point is in screen coordinates. A menu asked for from the keyboard has lParam -1, which
// PointOf turns into (-1, -1), so the handler must choose a place itself.
template <auto Pmf>
  requires HandlerOf<Pmf, void(CWnd*, CPoint)>
BOOL WmContextMenu(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(WndOf(c.wParam), PointOf(c.lParam));
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(HELPINFO*)>
BOOL WmHelpInfo(CCmdTarget* t, Call& c) {
  c.result = (Self<Pmf>(t)->*Pmf)(reinterpret_cast<HELPINFO*>(c.lParam));
  return TRUE;
}
// The handler gets the sender's own structure, so its changes during WM_WINDOWPOSCHANGING alter
// the move or resize that follows.
template <auto Pmf>
  requires HandlerOf<Pmf, void(WINDOWPOS*)>
BOOL WmWindowPos(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(reinterpret_cast<WINDOWPOS*>(c.lParam));
  return TRUE;
}
// The handler answers by writing into the system's structure, which arrives filled with defaults;
// fields it leaves alone keep them.
template <auto Pmf>
  requires HandlerOf<Pmf, void(MINMAXINFO*)>
BOOL WmGetMinMaxInfo(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(reinterpret_cast<MINMAXINFO*>(c.lParam));
  return TRUE;
}
// wParam is the HDC and lParam the control, so the kind of control has to come in c.nCode, which
// the dispatcher must fill before the call.
template <auto Pmf>
  requires HandlerOf<Pmf, HBRUSH(CDC*, CWnd*, UINT)>
BOOL WmCtlColor(CCmdTarget* t, Call& c) {
  TempDC dc(c.wParam);
  // The brush becomes the message's result. It is not owned here, so the handler must return one
  // that outlives the call.
  c.result = reinterpret_cast<LRESULT>((Self<Pmf>(t)->*Pmf)(&dc.dc, WndOf(c.lParam), c.nCode));
  return TRUE;
}
// wParam is the control's id, or 0 when a menu item is to be drawn.
template <auto Pmf>
  requires HandlerOf<Pmf, void(int, LPDRAWITEMSTRUCT)>
BOOL WmDrawItem(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
  // The handler is void, so the thunk supplies the TRUE that Win32 expects for a processed
  // message.
  c.result = TRUE;
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(int, LPMEASUREITEMSTRUCT)>
BOOL WmMeasureItem(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
  c.result = TRUE;
  return TRUE;
}
// wParam is passed whole. An OnSysCommand handler has to mask it with 0xFFF0 before comparing, as
// the system uses the low four bits; an OnParentNotify handler finds the event in the low word.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, LPARAM)>
BOOL WmUintLparam(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), c.lParam);
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(CMenu*, UINT, BOOL)>
BOOL WmInitMenuPopup(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),
                       static_cast<BOOL>(HIWORD(c.lParam)));
  return TRUE;
}
// The menu is passed as a bare HMENU. Flags of 0xFFFF with a null menu mean that the menu was
// closed.
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, UINT, HMENU)>
BOOL WmMenuSelect(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam));
  return TRUE;
}
// The drop handle is passed on and not released here; the handler ends with DragFinish.
template <auto Pmf>
  requires HandlerOf<Pmf, void(HDROP)>
BOOL WmDropFiles(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(reinterpret_cast<HDROP>(c.wParam));
  return TRUE;
}

}  // namespace afx

// ThisClass must name the class whose map is being built. The handler's name must not be
// overloaded there, since the type of the thunk's template argument is deduced from it. The
// trailing comma lets entries follow one another without separators.
#define AFX_ON_WM(message, thunk, handler) {message, 0, 0, 0, nullptr, &::afx::thunk<&ThisClass::handler>},

#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, WmCreate, OnCreate)
#define ON_WM_NCCREATE() AFX_ON_WM(WM_NCCREATE, WmNcCreate, OnNcCreate)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, WmVoid, OnDestroy)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, WmVoid, OnNcDestroy)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, WmVoid, OnPaint)
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, WmEraseBkgnd, OnEraseBkgnd)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, WmSize, OnSize)
#define ON_WM_MOVE() AFX_ON_WM(WM_MOVE, WmMove, OnMove)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, WmVoid, OnClose)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, WmTimer, OnTimer)
#define ON_WM_HSCROLL() AFX_ON_WM(WM_HSCROLL, WmScroll, OnHScroll)
#define ON_WM_VSCROLL() AFX_ON_WM(WM_VSCROLL, WmScroll, OnVScroll)
// The added WM_REFLECT_BASE keeps a notification sent back by the parent apart from a WM_HSCROLL
// of the control's own. The handlers are named HScroll and VScroll, without the On prefix.
#define ON_WM_HSCROLL_REFLECT() AFX_ON_WM(WM_HSCROLL + WM_REFLECT_BASE, WmScrollReflect, HScroll)
#define ON_WM_VSCROLL_REFLECT() AFX_ON_WM(WM_VSCROLL + WM_REFLECT_BASE, WmScrollReflect, VScroll)
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, WmKey, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, WmKey, OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, WmKey, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM(WM_SYSKEYDOWN, WmKey, OnSysKeyDown)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, WmMouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, WmMouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, WmMouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, WmMouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, WmMouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, WmMouse, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM(WM_RBUTTONDBLCLK, WmMouse, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM(WM_MBUTTONDOWN, WmMouse, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_ON_WM(WM_MBUTTONUP, WmMouse, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_ON_WM(WM_MBUTTONDBLCLK, WmMouse, OnMButtonDblClk)
#define ON_WM_XBUTTONDOWN() AFX_ON_WM(WM_XBUTTONDOWN, WmXButton, OnXButtonDown)
#define ON_WM_XBUTTONUP() AFX_ON_WM(WM_XBUTTONUP, WmXButton, OnXButtonUp)
#define ON_WM_XBUTTONDBLCLK() AFX_ON_WM(WM_XBUTTONDBLCLK, WmXButton, OnXButtonDblClk)
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, WmMouseWheel, OnMouseWheel)
#define ON_WM_MOUSELEAVE() AFX_ON_WM(WM_MOUSELEAVE, WmVoid, OnMouseLeave)
// Arrives only after the window has asked for it with TrackMouseEvent, as does WM_MOUSELEAVE.
#define ON_WM_MOUSEHOVER() AFX_ON_WM(WM_MOUSEHOVER, WmMouse, OnMouseHover)
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, WmSetCursor, OnSetCursor)
#define ON_WM_MOUSEACTIVATE() AFX_ON_WM(WM_MOUSEACTIVATE, WmMouseActivate, OnMouseActivate)
#define ON_WM_NCHITTEST() AFX_ON_WM(WM_NCHITTEST, WmNcHitTest, OnNcHitTest)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, WmShowWindow, OnShowWindow)
#define ON_WM_ACTIVATE() AFX_ON_WM(WM_ACTIVATE, WmActivate, OnActivate)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, WmFocus, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, WmFocus, OnKillFocus)
#define ON_WM_ENABLE() AFX_ON_WM(WM_ENABLE, WmEnable, OnEnable)
#define ON_WM_CAPTURECHANGED() AFX_ON_WM(WM_CAPTURECHANGED, WmCaptureChanged, OnCaptureChanged)
#define ON_WM_CONTEXTMENU() AFX_ON_WM(WM_CONTEXTMENU, WmContextMenu, OnContextMenu)
#define ON_WM_HELPINFO() AFX_ON_WM(WM_HELP, WmHelpInfo, OnHelpInfo)
#define ON_WM_ENTERSIZEMOVE() AFX_ON_WM(WM_ENTERSIZEMOVE, WmVoid, OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE() AFX_ON_WM(WM_EXITSIZEMOVE, WmVoid, OnExitSizeMove)
#define ON_WM_WINDOWPOSCHANGING() AFX_ON_WM(WM_WINDOWPOSCHANGING, WmWindowPos, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_ON_WM(WM_WINDOWPOSCHANGED, WmWindowPos, OnWindowPosChanged)
#define ON_WM_GETMINMAXINFO() AFX_ON_WM(WM_GETMINMAXINFO, WmGetMinMaxInfo, OnGetMinMaxInfo)
// Win32 sends a separate message for each kind of control (WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC and
// so on). This entry matches only the single WM_CTLCOLOR, with the kind in c.nCode.
#define ON_WM_CTLCOLOR() AFX_ON_WM(WM_CTLCOLOR, WmCtlColor, OnCtlColor)
#define ON_WM_DRAWITEM() AFX_ON_WM(WM_DRAWITEM, WmDrawItem, OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_ON_WM(WM_MEASUREITEM, WmMeasureItem, OnMeasureItem)
#define ON_WM_SYSCOMMAND() AFX_ON_WM(WM_SYSCOMMAND, WmUintLparam, OnSysCommand)
#define ON_WM_PARENTNOTIFY() AFX_ON_WM(WM_PARENTNOTIFY, WmUintLparam, OnParentNotify)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM(WM_INITMENUPOPUP, WmInitMenuPopup, OnInitMenuPopup)
// CWnd declares no OnMenuSelect, so a class using this entry must declare the handler itself.
#define ON_WM_MENUSELECT() AFX_ON_WM(WM_MENUSELECT, WmMenuSelect, OnMenuSelect)
#define ON_WM_DROPFILES() AFX_ON_WM(WM_DROPFILES, WmDropFiles, OnDropFiles)
