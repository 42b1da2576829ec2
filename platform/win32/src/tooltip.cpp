// "tooltips_class32": the tooltip control. It keeps its tools and shows the
// text of the one under the mouse as its owner relays the mouse messages.
#include "control.h"

#include <algorithm>

namespace win32::detail {
namespace {

struct Tool {
  UINT flags = 0;
  HWND window = nullptr;
  // With TTF_IDISHWND this is the handle of the window that forms the tool, and rect plays no part
  // in finding it.
  UINT_PTR id = 0;
  RECT rect{};
  std::wstring text;
  LPARAM param = 0;
  bool callback = false;  // the text is asked for as the tip shows
};

struct TipState : ControlState {
  std::vector<Tool> tools;
  bool active = true;
  // Upper limit in pixels; zero or less means no limit.
  int maxWidth = -1;
  // Points into tools, so it must be cleared through Hide before the vector grows or loses an
  // element.
  const Tool* shown = nullptr;
  UINT initialDelay = 0;  // milliseconds before a tip shows
  // The tool waiting for the initial delay to pass: its window and id.
  bool pending = false;
  // Kept as window and id, not as a pointer, so tools may be added or deleted while the timer
  // runs.
  HWND pendingWindow = nullptr;
  UINT_PTR pendingId = 0;
};

constexpr UINT_PTR kShowTimer = 1;

bool Same(const Tool& tool, const TOOLINFOW& info) { return tool.window == info.hwnd && tool.id == info.uId; }

// Resolves the three forms of lpszText: a string, a string resource id looked up in hinst, or the
// callback marker. The marker and null both give an empty text, so the callers record the callback
// case separately.
std::wstring TextFrom(const TOOLINFOW& info) {
  if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACKW) return {};
  if (IS_INTRESOURCE(info.lpszText)) {
    wchar_t buffer[1024] = {};
    const int length = LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)), buffer, 1024);
    // LoadStringW returns 0 on failure, which gives an empty text.
    return std::wstring(buffer, static_cast<size_t>(std::max(length, 0)));
  }
  return info.lpszText;
}

// The pointer returned stays good only until tools is next changed.
Tool* FindTool(TipState& s, const TOOLINFOW* info) {
  if (info == nullptr) return nullptr;
  const auto it = std::find_if(s.tools.begin(), s.tools.end(), [&](const Tool& t) { return Same(t, *info); });
  return it != s.tools.end() ? &*it : nullptr;
}

// A tool named for a window not yet created: it has no handle to match.
bool WithoutWindow(const Tool& tool) {
  return (tool.flags & TTF_IDISHWND) ? tool.id == 0 : tool.window == nullptr;
}

// The tool under a point of a window (client coordinates).
const Tool* ToolAt(const TipState& s, HWND window, POINT pt) {
  if (window == nullptr) return nullptr;
  for (const Tool& tool : s.tools) {
    if (WithoutWindow(tool)) continue;
    if (tool.flags & TTF_IDISHWND) {
      const HWND target = reinterpret_cast<HWND>(tool.id);
      // The whole window is the tool, so the point is not tested.
      if (target == window) return &tool;
      continue;
    }
    if (tool.window == window && PtInRect(&tool.rect, pt)) return &tool;
  }
  return nullptr;
}

void CancelPending(HWND tip, TipState& s) {
  if (!s.pending) return;
  s.pending = false;
  KillTimer(tip, kShowTimer);
}

void Hide(HWND tip, TipState& s) {
  CancelPending(tip, s);
  if (s.shown == nullptr) return;
  // Cleared before the owner hears TTN_POP, so a handler that hides the tip again returns at the
  // check above.
  s.shown = nullptr;
  ShowWindow(tip, SW_HIDE);
  NMHDR header{};
  header.code = TTN_POP;
  header.hwndFrom = tip;
  if (HWND owner = GetWindow(tip, GW_OWNER)) SendMessageW(owner, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

// The text of a callback tool, from its window (TTN_NEEDTEXTW).
std::wstring AskText(HWND tip, const Tool& tool) {
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_NEEDTEXTW;
  info.uFlags = tool.flags;
  info.lParam = tool.param;
  HWND target = tool.window != nullptr ? tool.window : GetWindow(tip, GW_OWNER);
  if (target == nullptr) return {};
  SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  // The handler may point lpszText at a string of its own or fill szText; the first is taken when
  // it is a real string pointer.
  if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText))
    return info.lpszText;
  // Guarantees a terminator even if the handler filled all 80 characters.
  info.szText[79] = L'\0';
  return info.szText;
}

void Show(HWND tip, TipState& s, const Tool& tool) {
  // Further moves over the tool already showing neither move the tip nor notify again.
  if (s.shown == &tool && IsWindowVisible(tip)) return;
  std::wstring text = tool.text;
  if (tool.callback) {
    text = AskText(tip, tool);
    // No text to show also takes down the tip of the previous tool.
    if (text.empty()) {
      Hide(tip, s);
      return;
    }
  }
  s.shown = &tool;
  SetWindowTextW(tip, text.c_str());
  POINT cursor{};
  GetCursorPos(&cursor);
  // An estimate of 7 pixels a character plus 8, not a measurement: "Save" gives 4 * 7 + 8 = 36,
  // cut to 30 if maxWidth is 30.
  const int width = static_cast<int>(text.size()) * 7 + 8;
  SetWindowPos(tip, HWND_TOPMOST, cursor.x, cursor.y + 20, s.maxWidth > 0 ? std::min(width, s.maxWidth) : width, 20,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  NMHDR header{};
  header.code = TTN_SHOW;
  header.hwndFrom = tip;
  header.idFrom = tool.id;
  // The tool's window hears of it; a tool without one tells the owner.
  HWND target = tool.window != nullptr ? tool.window : GetWindow(tip, GW_OWNER);
  if (target != nullptr) SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

// A move over a tool: the tip shows at once without a delay, else when the
// delay has passed with the mouse still over the same tool.
void Hover(HWND tip, TipState& s, const Tool& tool) {
  if (s.initialDelay == 0 || (s.shown == &tool && IsWindowVisible(tip))) {
    CancelPending(tip, s);
    Show(tip, s, tool);
    return;
  }
  // The running timer is left alone, so small moves within one tool do not keep putting the tip
  // off.
  if (s.pending && s.pendingWindow == tool.window && s.pendingId == tool.id) return;
  // Must come before the pending fields are set, since Hide also cancels a pending tip.
  if (s.shown != nullptr) Hide(tip, s);
  s.pending = true;
  s.pendingWindow = tool.window;
  s.pendingId = tool.id;
  // Reusing the timer id replaces a timer still running for another tool, so the delay starts
  // afresh for this one.
  SetTimer(tip, kShowTimer, s.initialDelay, nullptr);
}

void ShowPending(HWND tip, TipState& s) {
  if (!s.pending) return;
  // Windows timers repeat until killed, so this makes the delay fire once.
  CancelPending(tip, s);
  if (!s.active) return;
  // The tool is looked up again because it may have been deleted or lost its text during the
  // delay; then nothing shows.
  for (const Tool& tool : s.tools)
    if (tool.window == s.pendingWindow && tool.id == s.pendingId && (tool.callback || !tool.text.empty())) {
      Show(tip, s, tool);
      return;
    }
}

void Relay(HWND tip, TipState& s, const MSG* msg) {
  if (msg == nullptr) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      const Tool* tool = s.active ? ToolAt(s, msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)})
                                  : nullptr;
      // A tool with neither text nor callback counts as no tool, and moving onto it hides the tip.
      if (tool != nullptr && (tool->callback || !tool->text.empty())) Hover(tip, s, *tool);
      else Hide(tip, s);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      Hide(tip, s);
      return;
    default:
      return;
  }
}

LRESULT Handle(HWND tip, TipState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // Meaningful only for the messages that pass a TOOLINFOW; for the others lParam holds something
  // else and info must not be read.
  auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
  switch (message) {
    case TTM_ADDTOOLW: {
      if (info == nullptr) return FALSE;
      Tool tool;
      tool.flags = info->uFlags;
      tool.window = info->hwnd;
      tool.id = info->uId;
      tool.rect = info->rect;
      tool.text = TextFrom(*info);
      tool.callback = info->lpszText == LPSTR_TEXTCALLBACKW;
      tool.param = info->lParam;
      // Tools of windows not yet created cannot be told apart: each is kept.
      Tool* existing = WithoutWindow(tool) ? nullptr : FindTool(s, info);
      if (existing != nullptr) {
        // The tool is overwritten in place, so its address, and with it s.shown, stays good.
        const bool wasShown = s.shown == existing;
        *existing = tool;
        if (wasShown) SetWindowTextW(tip, existing->text.c_str());
      } else {
        Hide(tip, s);  // the tools may move in memory
        s.tools.push_back(tool);
      }
      return TRUE;
    }
    case TTM_DELTOOLW: {
      Tool* tool = FindTool(s, info);
      if (tool == nullptr) return 0;
      // Done before the erase, which shifts the later tools and would leave s.shown pointing at
      // the wrong one.
      Hide(tip, s);
      s.tools.erase(s.tools.begin() + (tool - s.tools.data()));
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      Tool* tool = FindTool(s, info);
      if (tool == nullptr) return 0;
      tool->text = TextFrom(*info);
      tool->callback = info->lpszText == LPSTR_TEXTCALLBACKW;
      if (s.shown == tool) SetWindowTextW(tip, tool->text.c_str());
      return 0;
    }
    case TTM_GETTEXTW: {
      const Tool* tool = FindTool(s, info);
      if (info == nullptr || info->lpszText == nullptr) return 0;
      const std::wstring text = tool != nullptr ? tool->text : std::wstring();
      // wParam counts the terminator, so a size of 5 copies at most 4 characters. The size is at
      // least 1 here, which keeps the subtraction below from wrapping.
      const size_t size = wParam != 0 ? static_cast<size_t>(wParam) : 80;  // the old default buffer
      const size_t count = std::min(text.size(), size - 1);
      text.copy(info->lpszText, count);
      info->lpszText[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case TTM_GETTOOLINFOW: {
      const Tool* tool = FindTool(s, info);
      if (tool == nullptr) return FALSE;
      info->uFlags = tool->flags;
      info->rect = tool->rect;
      info->lParam = tool->param;
      return TRUE;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s.tools.size());
    case TTM_ACTIVATE:
      // Turning the control off also cancels a tip still waiting for its delay, through Hide.
      s.active = wParam != 0;
      if (!s.active) Hide(tip, s);
      return 0;
    case TTM_RELAYEVENT: Relay(tip, s, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_POP: Hide(tip, s); return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = s.maxWidth;
      s.maxWidth = static_cast<int>(lParam);
      return old;
    }
    // TTDT_AUTOMATIC sets the initial delay as well. Negative values become 0, which makes tips
    // show at once, and other kinds of delay are ignored.
    case TTM_SETDELAYTIME:
      if (wParam == TTDT_INITIAL) s.initialDelay = static_cast<UINT>(std::max(static_cast<int>(lParam), 0));
      else if (wParam == TTDT_AUTOMATIC) s.initialDelay = lParam < 0 ? 0u : static_cast<UINT>(lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) ShowPending(tip, s);
      return 0;
    // A click on the tip must not activate it.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcW(tip, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TipState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
