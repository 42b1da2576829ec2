// "msctls_progress32": a position inside a range, moved by the program.
#include "control.h"

#include <algorithm>

namespace win32::detail {
namespace {

// pos stays between low and high because SetPos and SetRange, the two places that change it, both
// pass it through Clamp.
struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = 0xFF000000u;  // CLR_DEFAULT
  COLORREF background = 0xFF000000u;
  int state = PBST_NORMAL;
};

// std::clamp needs a lower bound that is not above the upper one, and a program may set low above
// high, so the two are put in order first. With low 100 and high 0, a value of 120 gives 100.
int Clamp(const ProgressState& s, int value) { return std::clamp(value, std::min(s.low, s.high), std::max(s.low, s.high)); }

// Repaints only when the clamped position differs from the old one, so pushing against an end of
// the range draws nothing.
LRESULT SetPos(HWND window, ProgressState& s, int value) {
  const int old = s.pos;
  s.pos = Clamp(s, value);
  if (s.pos != old) InvalidateRect(window, nullptr, FALSE);
  return old;
}

// The old limits are packed before they are overwritten, 16 bits each. pos may lie outside the new
// range, so it is clamped again: at 80 in 0..100, a new range of 0..50 moves it to 50.
LRESULT SetRange(HWND window, ProgressState& s, int low, int high) {
  const LRESULT old = MAKELRESULT(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
  s.low = low;
  s.high = high;
  s.pos = Clamp(s, s.pos);
  InvalidateRect(window, nullptr, FALSE);
  return old;
}

LRESULT Handle(HWND window, ProgressState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE:
      return SetRange(window, s, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
      return SetRange(window, s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s.low, s.high};
      return wParam ? s.low : s.high;
    case PBM_SETPOS:
      return SetPos(window, s, static_cast<int>(wParam));
    case PBM_GETPOS:
      return s.pos;
    case PBM_DELTAPOS:
      return SetPos(window, s, s.pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      const int old = s.step;
      s.step = static_cast<int>(wParam);
      return old;
    }
    case PBM_GETSTEP:
      return s.step;
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      const int old = s.pos;
      int next = s.pos + s.step;
      // In 0..100, a step of 10 from 95 gives 105, which becomes 0 + 105 % 100 = 5; a step of -10
      // from 5 gives -5, which becomes 100 - 5 = 95. A span of zero skips the remainder, which
      // would divide by zero, and leaves next to the clamp in SetPos.
      const int span = s.high - s.low;
      if (span > 0 && next > s.high) next = s.low + (next - s.low) % span;
      if (span > 0 && next < s.low) next = s.high - (s.low - next) % span;
      SetPos(window, s, next);
      return old;
    }
    case PBM_SETBARCOLOR: {
      const COLORREF old = s.bar;
      s.bar = static_cast<COLORREF>(lParam);
      return old;
    }
    case PBM_GETBARCOLOR:
      return s.bar;
    case PBM_SETBKCOLOR: {
      const COLORREF old = s.background;
      s.background = static_cast<COLORREF>(lParam);
      return old;
    }
    case PBM_GETBKCOLOR:
      return s.background;
    case PBM_SETSTATE: {
      const int old = s.state;
      s.state = static_cast<int>(wParam);
      return old;
    }
    case PBM_GETSTATE:
      return s.state;
    case PBM_SETMARQUEE:
      return TRUE;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<ProgressState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
