// "Button": push buttons, check boxes, radio buttons and group boxes.
#include "control.h"

namespace win32::detail {
namespace {

// One per button window. BM_SETCHECK is the one place that writes check, so the range 0 to 2 is
// kept there. image is a borrowed handle: BM_SETIMAGE hands the old one back and nothing here
// deletes either.
struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};

DWORD TypeOf(HWND window) { return StyleOf(window) & BS_TYPEMASK; }

bool HasCheck(DWORD type) {
  switch (type) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_3STATE: case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Shared by the mouse and the space bar. It leaves the capture alone, since only a mouse press
// needs one.
void Press(HWND window, ButtonState& state) {
  state.pushed = true;
  InvalidateRect(window, nullptr, FALSE);
}

// The click a released button performs: auto buttons change their state
// first, then the parent hears BN_CLICKED.
void Click(HWND window, ButtonState& state) {
  // The new state is sent as BM_SETCHECK rather than written to the field, so the limits and the
  // redraw of that handler apply here too. BS_CHECKBOX, BS_RADIOBUTTON and BS_3STATE fall to the
  // default: their owner sets the check after BN_CLICKED.
  switch (TypeOf(window)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(window, BM_SETCHECK, state.check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SendMessageW(window, BM_SETCHECK, (state.check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      // The others in the group are cleared before this button is set, so two are not checked at
      // once. Members of another class or type are left alone; a class name too long for the
      // buffer is cut and cannot equal the short one sought.
      for (HWND other : DialogGroup(window)) {
        if (other == window) continue;
        wchar_t cls[16];
        GetClassNameW(other, cls, 16);
        if (SameName(cls, WC_BUTTONW) && TypeOf(other) == BS_AUTORADIOBUTTON)
          SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default:
      break;
  }
  // The messages above may have led to the window being destroyed, so it is tested again before
  // the parent is told.
  if (IsWindow(window)) NotifyParent(window, BN_CLICKED);
}

// BeginPaint and EndPaint run for every type, because they mark the window as drawn; without them
// WM_PAINT would keep coming. Beyond that, only owner-drawn buttons and bitmap buttons with an
// image put anything on the screen here.
void Paint(HWND window, ButtonState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc != nullptr && TypeOf(window) == BS_OWNERDRAW) {
    RECT client{};
    GetClientRect(window, &client);
    UINT itemState = 0;
    if (state.pushed) itemState |= ODS_SELECTED;
    if (state.focused) itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(window)) itemState |= ODS_DISABLED;
    DRAWITEMSTRUCT draw{ODT_BUTTON, static_cast<UINT>(ControlId(window)), 0, ODA_DRAWENTIRE, itemState,
                        window, dc, client, 0};
    if (HWND parent = ParentOf(window)) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  } else if (dc != nullptr && (StyleOf(window) & BS_BITMAP) && state.image != nullptr) {
    // A bitmap button shows its image centred on the button face.
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    BITMAP info{};
    if (GetObjectW(state.image, sizeof info, &info) != 0) {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, state.image);
      // A 40 pixel wide image in a 100 pixel wide client starts at x = 30. An image wider than the
      // client starts at a negative x and loses both edges evenly.
      BitBlt(dc, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
             source, 0, 0, SRCCOPY);
      // The old object goes back first: a bitmap must not stay selected in a device context that
      // is being deleted.
      SelectObject(source, old);
      DeleteDC(source);
    }
  }
  EndPaint(window, &ps);
}

LRESULT Handle(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD type = TypeOf(window);
  switch (message) {
    case BM_GETCHECK:
      return HasCheck(type) ? state.check : BST_UNCHECKED;
    case BM_SETCHECK: {
      if (!HasCheck(type)) return 0;
      int check = static_cast<int>(wParam);
      // Two-state types take any nonzero value as checked, so 2 becomes 1. Three-state types keep
      // 2, and a value above it, such as 5, becomes 1.
      if (type != BS_3STATE && type != BS_AUTO3STATE) check = check != 0 ? BST_CHECKED : BST_UNCHECKED;
      else if (check > BST_INDETERMINATE) check = BST_CHECKED;
      if (check != state.check) {
        state.check = check;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value sits in the low bits and the flags above it: checked, pushed and focused
      // gives 1 | 4 | 8 = 13.
      return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      state.pushed = wParam != 0;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case BM_SETSTYLE: {
      // Only the low word holds button styles. The high word, with WS_VISIBLE, WS_CHILD and the
      // like, is kept whatever the caller passes.
      const DWORD style = (StyleOf(window) & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // What the mouse does: press and release over the button. A disabled
      // button or a group box does not react.
      if (!IsWindowEnabled(window) || type == BS_GROUPBOX) return 0;
      SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(window, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = state.image;
      state.image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state.image);
    case BM_SETDONTCLICK:
      return 0;
    case WM_LBUTTONDBLCLK:
      // With a double-click the second press arrives as this message in place of WM_LBUTTONDOWN.
      // It falls through so that two quick clicks still count as two presses.
      if (IsRadio(type) || type == BS_OWNERDRAW || (StyleOf(window) & BS_NOTIFY))
        NotifyParent(window, BN_DOUBLECLICKED);
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      Press(window, state);
      // The capture brings the release to this window even when the pointer has left it; otherwise
      // the button could stay pushed.
      SetCapture(window);
      if (GetFocus() != window) SetFocus(window);
      return 0;
    case WM_LBUTTONUP:
      // A release without a press before it does nothing. pushed is cleared before ReleaseCapture,
      // so the WM_CAPTURECHANGED that follows finds nothing to undo, and the click is still
      // performed.
      if (!state.pushed) return 0;
      state.pushed = false;
      InvalidateRect(window, nullptr, FALSE);
      ReleaseCapture();
      if (IsWindow(window)) Click(window, state);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the press: pushed is cleared and the later
      // release makes no click.
      if (reinterpret_cast<HWND>(lParam) != window && state.pushed) {
        state.pushed = false;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        Press(window, state);
        return 0;
      }
      // Other keys go on as any window's do (F1 asks for help).
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYUP:
      // The space bar clicks on release, and only if the press was not cancelled in between, for
      // instance by a loss of focus.
      if (wParam == VK_SPACE && state.pushed) {
        state.pushed = false;
        Click(window, state);
      }
      return 0;
    case WM_SETFOCUS:
      state.focused = true;
      InvalidateRect(window, nullptr, FALSE);
      if (StyleOf(window) & BS_NOTIFY) NotifyParent(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      // A press that is under way ends without a click when the focus goes. The capture is
      // released only if this window holds it, so another window's is not disturbed.
      if (state.pushed) {
        state.pushed = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      InvalidateRect(window, nullptr, FALSE);
      if (StyleOf(window) & BS_NOTIFY) NotifyParent(window, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_GETDLGCODE:
      // The dialog manager uses these codes to find the default button and to move among radio
      // buttons.
      switch (type) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    case WM_NCHITTEST:
      // A group box lets the mouse through to the controls it surrounds.
      return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_PAINT:
      Paint(window, state);
      return 0;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<ButtonState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
