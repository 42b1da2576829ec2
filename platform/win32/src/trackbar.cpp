// "msctls_trackbar32": a slider. The person's moves reach the parent as
// WM_HSCROLL (WM_VSCROLL with TBS_VERT); the program's TBM_SETPOS does not.
#include "control.h"

#include <algorithm>

namespace win32::detail {
namespace {

// Keeps one slider's range, position, ticks, selection and buddies, and answers its messages.
// Handle is the centre: set messages change the state directly, while input from the person
// changes the position first and then calls Notify, so a parent that asks for TBM_GETPOS inside
// its scroll handler gets the new value. Notify sends synchronously, so the parent may destroy the
// slider before the call returns. TrackbarProc ties Handle to the state through ControlProc.
struct TrackbarState : ControlState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int ticFreq = 1;
  int page = 20;
  int line = 1;
  int selStart = 0;
  int selEnd = 0;
  std::vector<int> tics;
  HWND buddyLeft = nullptr;
  HWND buddyRight = nullptr;
};

// std::clamp needs its low bound not above its high one, and a program can set min above max. With
// min 10 and max 5 the upper bound becomes 10, so every value ends at 10.
int Clamp(const TrackbarState& s, int value) { return std::clamp(value, s.min, std::max(s.min, s.max)); }

void Notify(HWND window, WORD code, int pos) {
  HWND parent = ParentOf(window);
  if (parent == nullptr) return;
  const UINT message = (StyleOf(window) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // The position shares wParam with the code and has 16 bits: 70000 arrives as 4464. A parent with
  // a larger range has to ask for TBM_GETPOS.
  const WORD position = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
  SendMessageW(parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(window));
}

void SetRange(HWND window, TrackbarState& s, int min, int max, bool redraw) {
  s.min = min;
  s.max = max;
  // A narrower range pulls the position in: at 80, a new range of 0 to 50 leaves it at 50. Ticks
  // and selection keep their values.
  s.pos = Clamp(s, s.pos);
  if (redraw) InvalidateRect(window, nullptr, FALSE);
}

LRESULT Handle(HWND window, TrackbarState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == win32::UserInputMessage()) {
    if (static_cast<win32::UserInput>(wParam) != win32::UserInput::MoveTo || !IsWindowEnabled(window)) return FALSE;
    const int target = static_cast<int>(lParam);
    // A target outside the range is refused, not clamped, so the caller learns that no move took
    // place.
    if (target < s.min || target > s.max) return FALSE;
    if (GetFocus() != window) SetFocus(window);
    s.pos = target;
    InvalidateRect(window, nullptr, FALSE);
    Notify(window, TB_THUMBTRACK, target);
    // Each notification may destroy the window, hence a new check before the next one. The order
    // is that of a drag: track, final position, end.
    if (IsWindow(window)) Notify(window, TB_THUMBPOSITION, target);
    if (IsWindow(window)) Notify(window, TB_ENDTRACK, 0);
    return TRUE;
  }
  switch (message) {
    case TBM_GETPOS: return s.pos;
    case TBM_GETRANGEMIN: return s.min;
    case TBM_GETRANGEMAX: return s.max;
    case TBM_SETPOS:
      s.pos = Clamp(s, static_cast<int>(lParam));
      if (wParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case TBM_SETRANGE:
      // Both ends travel as signed 16-bit halves, min in the low word. Without the SHORT cast a
      // min of -10 would be read as 65526.
      SetRange(window, s, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)), wParam != 0);
      return 0;
    case TBM_SETRANGEMIN:
      SetRange(window, s, static_cast<int>(lParam), s.max, wParam != 0);
      return 0;
    case TBM_SETRANGEMAX:
      SetRange(window, s, s.min, static_cast<int>(lParam), wParam != 0);
      return 0;
    case TBM_SETTICFREQ:
      // The frequency is a divisor in TBM_GETNUMTICS, so it stays at 1 or more.
      s.ticFreq = std::max(static_cast<int>(wParam), 1);
      return 0;
    case TBM_SETTIC:
      if (static_cast<int>(lParam) < s.min || static_cast<int>(lParam) > s.max) return FALSE;
      s.tics.push_back(static_cast<int>(lParam));
      // TBM_GETTIC takes an index in ascending order. Duplicates are kept.
      std::sort(s.tics.begin(), s.tics.end());
      return TRUE;
    case TBM_GETTIC:
      return static_cast<size_t>(wParam) < s.tics.size() ? s.tics[wParam] : -1;
    case TBM_CLEARTICS:
      s.tics.clear();
      return 0;
    case TBM_GETNUMTICS:
      if (StyleOf(window) & TBS_NOTICKS) return 0;
      // A range of 0 to 100 with frequency 10 gives 100 / 10 + 1 = 11. Without automatic ticks the
      // two ends are added, as the list does not hold them.
      if (StyleOf(window) & TBS_AUTOTICKS) return (s.max - s.min) / s.ticFreq + 1;
      return static_cast<LRESULT>(s.tics.size()) + 2;
    case TBM_SETPAGESIZE: {
      const int old = s.page;
      s.page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return s.page;
    case TBM_SETLINESIZE: {
      const int old = s.line;
      s.line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return s.line;
    case TBM_SETSEL:
      s.selStart = static_cast<SHORT>(LOWORD(lParam));
      s.selEnd = static_cast<SHORT>(HIWORD(lParam));
      return 0;
    case TBM_SETSELSTART: s.selStart = static_cast<int>(lParam); return 0;
    case TBM_SETSELEND: s.selEnd = static_cast<int>(lParam); return 0;
    case TBM_GETSELSTART: return s.selStart;
    case TBM_GETSELEND: return s.selEnd;
    case TBM_CLEARSEL: s.selStart = s.selEnd = 0; return 0;
    case TBM_SETBUDDY: {
      HWND& slot = wParam ? s.buddyLeft : s.buddyRight;
      HWND old = slot;
      slot = reinterpret_cast<HWND>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TBM_GETBUDDY:
      return reinterpret_cast<LRESULT>(wParam ? s.buddyLeft : s.buddyRight);
    case WM_KEYDOWN: {
      WORD code;
      int next;
      switch (wParam) {
        case VK_LEFT: case VK_UP: code = TB_LINEUP; next = s.pos - s.line; break;
        case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; next = s.pos + s.line; break;
        case VK_PRIOR: code = TB_PAGEUP; next = s.pos - s.page; break;
        case VK_NEXT: code = TB_PAGEDOWN; next = s.pos + s.page; break;
        case VK_HOME: code = TB_TOP; next = s.min; break;
        case VK_END: code = TB_BOTTOM; next = s.max; break;
        default: return 0;
      }
      // From 95, a page of 20 asks for 115 and stops at 100. The parent is told even when the
      // position stays the same.
      s.pos = Clamp(s, next);
      InvalidateRect(window, nullptr, FALSE);
      Notify(window, code, s.pos);
      return 0;
    }
    case WM_KEYUP:
      switch (wParam) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME:
        case VK_END:
          Notify(window, TB_ENDTRACK, 0);
          break;
        default: break;
      }
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus.
      return DLGC_WANTARROWS;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TrackbarState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
