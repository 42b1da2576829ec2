/*
 * Supplies default results for window messages. One switch answers from state kept on the window's
 * record, turns a message into follow-up messages (a position change becomes WM_MOVE and WM_SIZE),
 * or hands it to the parent. Handlers that need the parent, owner or class brush get them through
 * RelationsOf, which holds the runtime mutex only for the lookup, so its lock is gone before any
 * message is sent. Forwarded messages climb one level per call, and go further when the parent's
 * procedure falls back to here too.
 */
#include "runtime.h"

#include <algorithm>

using namespace win32::detail;

namespace {

struct Relations {
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  HBRUSH background = nullptr;
};

// Returns copies, so callers can send messages without holding the lock. An unknown window gives
// all nulls, which callers treat as having no parent, owner or brush.
Relations RelationsOf(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Relations r;
  if (Window* w = rt.Find(window)) {
    r.parent = w->parent;
    r.owner = w->owner;
    r.background = w->cls->background;
  }
  return r;
}

}  // namespace

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The name can be a small integer resource id instead of a pointer; reading that as a string
      // would touch an invalid address.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
        StoreText(window, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      StoreText(window, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      // A zero count must leave here, because wParam - 1 below would wrap to a huge value.
      if (wParam == 0 || buffer == nullptr) return 0;
      const std::wstring text = StoredText(window);
      // The count includes the terminator: with wParam 4 and the text "hello", n is min(5, 3) = 3,
      // so "hel" is copied and the zero goes to buffer[3].
      const size_t n = std::min(text.size(), static_cast<size_t>(wParam - 1));
      std::copy_n(text.begin(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(StoredText(window).size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty begin/end pair marks the window as painted; in Win32 an update region that is
      // never validated keeps producing WM_PAINT.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      win32::PaintHooks hooks;
      {
        Runtime& rt = Runtime::Get();
        Lock lock(rt.mutex);
        // Copied under the lock so that the hook itself runs after the lock is released.
        hooks = rt.paintHooks;
      }
      const HBRUSH brush = RelationsOf(window).background;
      if (hooks.erase != nullptr && brush != nullptr && wParam != 0)
        return hooks.erase(window, reinterpret_cast<HDC>(wParam), brush);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pos == nullptr) return 0;
      if (!(pos->flags & SWP_NOCLIENTMOVE)) {
        RECT r{};
        GetWindowRect(window, &r);
        POINT origin{r.left, r.top};
        // WM_MOVE carries parent-relative coordinates for a child and screen coordinates for a
        // top-level window. With the parent's client area at (100, 50) and the window at (130,
        // 70), the message says (30, 20).
        if (HWND parent = RelationsOf(window).parent) ScreenToClient(parent, &origin);
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
      }
      if (!(pos->flags & SWP_NOCLIENTSIZE)) {
        RECT client{};
        GetClientRect(window, &client);
        const WPARAM type = IsIconic(window) ? SIZE_MINIMIZED : IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(window, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
      }
      return 0;
    }
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it must not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(window);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_MOUSEACTIVATE: {
      if (HWND parent = RelationsOf(window).parent) {
        // Any nonzero answer from the parent wins; zero counts as no answer and leads to plain
        // activation.
        const LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      // The parent may choose the cursor first; in the client area the
      // window's class cursor shows otherwise.
      if (HWND parent = RelationsOf(window).parent) {
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      if (LOWORD(lParam) == HTCLIENT) {
        if (auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR))) {
          SetCursor(cursor);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_CONTEXTMENU:
    case WM_APPCOMMAND:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (HWND parent = RelationsOf(window).parent) return SendMessageW(parent, message, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
      // F1 asks for help on the window that has the keyboard; WM_HELP goes
      // up through its parents until one takes it.
      if (wParam == VK_F1) {
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = GetDlgCtrlID(window);
        info.hItemHandle = window;
        // Sent, not posted, because info lives on this stack frame and is gone once the handler
        // returns.
        SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      }
      return 0;
    case WM_HELP: {
      const Relations r = RelationsOf(window);
      const HWND next = r.parent != nullptr ? r.parent : r.owner;
      return next != nullptr ? SendMessageW(next, WM_HELP, wParam, lParam) : TRUE;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so they are masked off
      // before comparing: 0xF061 still matches SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_NOTIFYFORMAT:
      return NFR_UNICODE;
    case WM_SETICON:
    case WM_GETICON: {
      Runtime& rt = Runtime::Get();
      Lock lock(rt.mutex);
      Window* w = rt.Find(window);
      if (w == nullptr) return 0;
      // Only ICON_BIG picks the big slot; any other value shares the small one. The reference
      // points into the window record, so the lock has to stay held until the slot has been read
      // and written.
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      const HICON old = slot;
      if (message == WM_SETICON) slot = reinterpret_cast<HICON>(lParam);
      else if (old == nullptr && wParam == ICON_SMALL2) return reinterpret_cast<LRESULT>(w->iconBig);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_CANCELMODE:
      // Releasing without this check would take the capture away from another window.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    default:
      return 0;
  }
}
