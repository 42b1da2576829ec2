// "Static": labels, frames and pictures. With SS_NOTIFY a click reaches the
// parent as STN_CLICKED.
#include "control.h"

namespace win32::detail {
namespace {

struct StaticState : ControlState {
  // Icon and bitmap share this one slot, so setting either kind replaces the other, and the sender
  // gets the previous handle back.
  HANDLE image = nullptr;
};

bool Notifies(HWND window) { return (StyleOf(window) & SS_NOTIFY) != 0; }

LRESULT Handle(HWND window, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = state.image;
      // STM_SETICON carries the handle in wParam; STM_SETIMAGE has the image type there and the
      // handle in lParam.
      state.image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state.image);
    case WM_SETTEXT: {
      // The default procedure stores the text, so it must run before the repaint is requested.
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_LBUTTONUP:
      if (Notifies(window)) NotifyParent(window, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Notifies(window)) NotifyParent(window, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      if (Notifies(window)) NotifyParent(window, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the control lets the mouse through: HTTRANSPARENT passes the hit to a
      // window of the same thread lying beneath, so clicks on a plain label land there.
      return Notifies(window) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<StaticState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
