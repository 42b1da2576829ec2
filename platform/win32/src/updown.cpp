// "msctls_updown32": a spin control, usually with a buddy edit field that
// shows its position (UDS_SETBUDDYINT). A left click presses the arrow
// under the point (the upper or right half: up).
#include "control.h"

#include <algorithm>
#include <cwctype>

namespace win32::detail {
namespace {

struct UpDownState : ControlState {
  // The default range runs from 100 down to 0, as on the home platform.
  int lower = 100;
  int upper = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int base = 10;
  std::vector<UDACCEL> accels;
};

int Clamp(const UpDownState& s, int value) {
  return std::clamp(value, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
}

bool InRange(const UpDownState& s, int value) { return Clamp(s, value) == value; }

std::wstring Format(HWND window, const UpDownState& s, int value) {
  if (s.base == 16) {
    wchar_t buffer[16];
    swprintf(buffer, 16, L"0x%04X", static_cast<unsigned>(value));
    return buffer;
  }
  std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long long>(value) : value);
  if (!(StyleOf(window) & UDS_NOTHOUSANDS)) {
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), L",");
  }
  return value < 0 ? L"-" + digits : digits;
}

// The position a buddy's text shows; nullopt when it is not a number.
std::optional<int> Parse(const UpDownState& s, std::wstring text) {
  std::erase(text, L',');
  while (!text.empty() && std::iswspace(text.back())) text.pop_back();
  while (!text.empty() && std::iswspace(text.front())) text.erase(text.begin());
  if (text.empty()) return std::nullopt;
  try {
    size_t used = 0;
    const long value = std::stol(text, &used, s.base == 16 ? 16 : 10);
    if (used != text.size() || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
  } catch (...) {
    return std::nullopt;
  }
}

bool SetsBuddy(HWND window, const UpDownState& s) {
  return s.buddy != nullptr && (StyleOf(window) & UDS_SETBUDDYINT) && IsWindow(s.buddy);
}

void ShowInBuddy(HWND window, const UpDownState& s) {
  if (SetsBuddy(window, s)) SetWindowTextW(s.buddy, Format(window, s, s.pos).c_str());
}

// Reads the position back from the buddy; answers false when its text is
// not a number in range.
bool ReadBuddy(HWND window, UpDownState& s) {
  if (!SetsBuddy(window, s)) return true;
  const auto value = Parse(s, TextOf(s.buddy));
  if (!value || !InRange(s, *value)) return false;
  s.pos = *value;
  return true;
}

LRESULT SetPos(HWND window, UpDownState& s, int value) {
  const int old = s.pos;
  s.pos = Clamp(s, value);
  ShowInBuddy(window, s);
  return old;
}

void SendScroll(HWND window, const UpDownState& s, WORD code) {
  HWND parent = ParentOf(window);
  if (parent == nullptr || !IsWindow(window)) return;
  const UINT scroll = (StyleOf(window) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  SendMessageW(parent, scroll, MAKEWPARAM(code, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(window));
}

// A click on one of the arrows: the up (or right) arrow steps towards the
// range's upper end, the other towards its lower end. The parent hears of
// the step first, also at an end of the range, and may change or refuse
// it; the position then moves by the step it leaves, kept in the range (or
// wrapped round with UDS_WRAP).
void ClickArrow(HWND window, UpDownState& s, POINT point) {
  if (!IsWindowEnabled(window)) return;
  RECT client{};
  GetClientRect(window, &client);
  const bool horizontal = (StyleOf(window) & UDS_HORZ) != 0;
  const bool upArrow = horizontal ? point.x >= (client.right - client.left) / 2
                                  : point.y < (client.bottom - client.top) / 2;
  const int step = s.accels.empty() ? 1 : static_cast<int>(s.accels.front().nInc);
  const int towardsUpper = s.upper >= s.lower ? step : -step;
  ReadBuddy(window, s);
  NMUPDOWN change{};
  change.hdr.code = UDN_DELTAPOS;
  change.iPos = s.pos;
  change.iDelta = upArrow ? towardsUpper : -towardsUpper;
  if (NotifyParent(window, change.hdr) != 0 || !IsWindow(window)) return;  // the program refused it
  const int low = std::min(s.lower, s.upper), high = std::max(s.lower, s.upper);
  long long target = static_cast<long long>(s.pos) + change.iDelta;
  if (target < low || target > high) {
    if (StyleOf(window) & UDS_WRAP) target = target < low ? high : low;
    else target = std::clamp<long long>(target, low, high);
  }
  SetPos(window, s, static_cast<int>(target));
  SendScroll(window, s, SB_THUMBPOSITION);
  SendScroll(window, s, SB_ENDSCROLL);
}

LRESULT Handle(HWND window, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == win32::UserInputMessage()) {
    if (static_cast<win32::UserInput>(wParam) != win32::UserInput::MoveTo || !IsWindowEnabled(window)) return FALSE;
    const int target = static_cast<int>(lParam);
    if (!InRange(s, target)) return FALSE;
    ReadBuddy(window, s);
    const int delta = target - s.pos;
    if (delta == 0) return TRUE;
    NMUPDOWN change{};
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = s.pos;
    change.iDelta = delta;
    if (NotifyParent(window, change.hdr) != 0 || !IsWindow(window)) return TRUE;  // the program refused it
    SetPos(window, s, target);
    SendScroll(window, s, SB_THUMBPOSITION);
    SendScroll(window, s, SB_ENDSCROLL);
    return TRUE;
  }
  switch (message) {
    case WM_CREATE:
      if (StyleOf(window) & UDS_AUTOBUDDY) s.buddy = GetWindow(window, GW_HWNDPREV);
      return 0;
    case UDM_SETRANGE:
      s.upper = static_cast<SHORT>(LOWORD(lParam));
      s.lower = static_cast<SHORT>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wParam);
      s.upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
      return 0;
    case UDM_SETPOS:
      return SetPos(window, s, static_cast<SHORT>(LOWORD(lParam)));
    case UDM_SETPOS32:
      return SetPos(window, s, static_cast<int>(lParam));
    case UDM_GETPOS: {
      const bool ok = ReadBuddy(window, s);
      return MAKELONG(static_cast<WORD>(s.pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool ok = ReadBuddy(window, s);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s.pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s.buddy;
      s.buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      const int old = s.base;
      s.base = static_cast<int>(wParam);
      ShowInBuddy(window, s);
      return old;
    }
    case UDM_GETBASE:
      return s.base;
    case UDM_SETACCEL: {
      const auto* accels = reinterpret_cast<const UDACCEL*>(lParam);
      if (accels == nullptr) return FALSE;
      s.accels.assign(accels, accels + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      const size_t n = std::min<size_t>(wParam, s.accels.size());
      if (out != nullptr) std::copy_n(s.accels.begin(), n, out);
      return static_cast<LRESULT>(s.accels.size());
    }
    case WM_LBUTTONDOWN:
      ClickArrow(window, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return 0;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<UpDownState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
