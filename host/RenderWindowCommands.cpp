#include "RenderWindowCommands.h"
#include "DockBarCommands.h"

#include <ombrix/Ox3View.h>
#include <win32/gdi_print.h>
#include <win32/gdi_text.h>
#include <win32/scripted_user.h>

#include <afxres.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "HostCommands.h"
#include "ScriptWords.h"
#include "UserActions.h"

namespace quarnhost {

namespace {

using headless::ScriptedUser;

CQuarnApp& App() { return QuarnApp(); }

using scriptwords::Is;
using scriptwords::NextWord;
using scriptwords::ParseInt;
using scriptwords::SplitOption;
using scriptwords::Word;

// ---- Reading the command's input word by word

bool IsEnter(const Word& word) {
  return !word.quoted && (win32::EqualNoCase(word.text, L"_Enter") || win32::EqualNoCase(word.text, L"Enter"));
}

CQuarnCommand::result Refuse(const wchar_t* command, const std::wstring& why) {
  App().Print(L"%s: %s; nothing was done.\n", command, why.c_str());
  return CQuarnCommand::failure;
}

CQuarnCommand::result NoInput(const wchar_t* command) {
  App().Print(L"%s: the script ends before the command's input does.\n", command);
  return CQuarnCommand::cancel;
}

// ---- Keys

struct KeyName {
  const wchar_t* name;
  UINT key;
};
constexpr KeyName kKeys[] = {
    {L"Pause", VK_PAUSE},   {L"Escape", VK_ESCAPE}, {L"Enter", VK_RETURN}, {L"Space", VK_SPACE},
    {L"Tab", VK_TAB},       {L"Back", VK_BACK},     {L"Delete", VK_DELETE}, {L"Insert", VK_INSERT},
    {L"Home", VK_HOME},     {L"End", VK_END},       {L"PageUp", VK_PRIOR}, {L"PageDown", VK_NEXT},
    {L"Left", VK_LEFT},     {L"Right", VK_RIGHT},   {L"Up", VK_UP},        {L"Down", VK_DOWN},
};

bool KeyFromName(const Word& word, UINT& key) {
  if (word.quoted) return false;
  std::wstring text = word.text;
  if (!text.empty() && text[0] == L'_' && text.size() > 1) text.erase(0, 1);
  for (const KeyName& k : kKeys) {
    if (win32::EqualNoCase(text, k.name)) {
      key = k.key;
      return true;
    }
  }
  if (text.size() == 1 && std::iswalnum(static_cast<wint_t>(text[0]))) {
    key = static_cast<UINT>(std::towupper(static_cast<wint_t>(text[0])));
    return true;
  }
  int n = 0;
  if (text.size() >= 2 && (text[0] == L'F' || text[0] == L'f') && ParseInt(text.substr(1), n) && n >= 1 && n <= 12) {
    key = VK_F1 + static_cast<UINT>(n - 1);
    return true;
  }
  return false;
}

// ---- Render windows

CQuarnSdkRenderFrame* NewestRenderWindow() {
  const std::vector<CQuarnSdkRenderFrame*> frames = CQuarnSdkRenderFrame::OpenFrames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    if (::IsWindow((*it)->GetSafeHwnd())) return *it;
  return nullptr;
}

HWND ViewOf(HWND frame) { return ::GetDlgItem(frame, AFX_IDW_PANE_FIRST); }

// An engine render runs from its first report (3) until its last one (2
// complete, -1 stopped, -2 out of memory). A window may count its render
// as ended while the engine still works on it: a stop asked while the
// engine builds its grids takes effect at the engine's next report of
// progress.
bool EngineRendering() {
  const auto fired = [](int stage) { return ScriptedUser::FireCount(Ox3ReportEventName(stage)); };
  return fired(3) > fired(2) + fired(-1) + fired(-2);
}

// Lets the host handle what the window's last action set going, until the
// newest window and the engine render no more and no message has come for
// a while (a person waits for the window to settle).
void Settle() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto quiet = Clock::now();
  auto rendering = [] {
    CQuarnSdkRenderFrame* frame = NewestRenderWindow();
    return (frame != nullptr && frame->IsRendering()) || EngineRendering();
  };
  while ((Clock::now() - quiet < std::chrono::milliseconds(250) || rendering()) &&
         Clock::now() - start < std::chrono::seconds(60)) {
    bool any = false;
    while (App().PumpMessage()) any = true;
    if (any) quiet = Clock::now();
    ::Sleep(5);
  }
}

// Posts WM_CLOSE to the frame and lets the host handle it (and the posts a
// busy engine makes it repeat) until none is waiting.
void CloseWindow(HWND frame) {
  ::PostMessageW(frame, WM_CLOSE, 0, 0);
  for (int round = 0; round < 5000 && ::IsWindow(frame); ++round) {
    MSG msg{};
    App().Wait(0);
    if (!::PeekMessageW(&msg, frame, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) break;
    ::Sleep(1);
  }
  Settle();
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(std::max(0, length)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// The window the screen shows over the middle of the view: the view, or
// a pop-up laid over it.
HWND ShownOverView(HWND frame, HWND view) {
  RECT client{};
  ::GetClientRect(view, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ::ClientToScreen(view, &middle);
  HWND shown = ::WindowFromPoint(middle);
  if (shown == nullptr || shown == view || ::IsChild(view, shown) || shown == frame) return view;
  return shown;
}

// Each action below gets its input words read before the window is looked
// for (Words).
using Words = std::vector<Word>;

CQuarnCommand::result UseMenu(HWND frame, const Words& words) {
  const Word* item = &words[0];
  // What the item does fails the command when it counts a failure (an
  // effect of the Post Processing dialog that found no memory).
  const unsigned failures = App().NotedRunFailures();
  std::wstring error;
  if (!QuarnChooseMenuItem(frame, ::GetMenu(frame), item->text, error)) return Refuse(L"UseRenderWindow", error);
  Settle();
  return App().NotedRunFailures() == failures ? CQuarnCommand::success : CQuarnCommand::failure;
}

CQuarnCommand::result UseKey(HWND frame, const Words& words) {
  const Word* word = &words[0];
  UINT key = 0;
  if (!KeyFromName(*word, key)) return Refuse(L"UseRenderWindow", L"\"" + word->text + L"\" is no key");
  HWND target = ::GetFocus();
  const bool ours = target != nullptr && (target == frame || ::IsChild(frame, target) ||
                                          ::GetWindow(target, GW_OWNER) == frame);
  if (!ours) target = ViewOf(frame);
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  Settle();
  return CQuarnCommand::success;
}

CQuarnCommand::result UseScroll(HWND frame, const Words& words) {
  const Word* axis = &words[0];
  const Word* how = &words[1];
  UINT message;
  if (Is(*axis, L"Horizontal")) message = WM_HSCROLL;
  else if (Is(*axis, L"Vertical")) message = WM_VSCROLL;
  else return Refuse(L"UseRenderWindow", L"a scroll bar is Horizontal or Vertical, not \"" + axis->text + L"\"");
  const HWND view = ViewOf(frame);
  const struct {
    const wchar_t* name;
    UINT code;
  } codes[] = {{L"LineUp", SB_LINEUP}, {L"LineDown", SB_LINEDOWN}, {L"PageUp", SB_PAGEUP}, {L"PageDown", SB_PAGEDOWN}};
  int position = 0;
  bool done = false;
  for (const auto& c : codes) {
    if (!Is(*how, c.name)) continue;
    ::SendMessageW(view, message, MAKEWPARAM(c.code, 0), 0);
    done = true;
  }
  if (!done) {
    if (!ParseInt(how->text, position) || position < 0 || position > 0xFFFF)
      return Refuse(L"UseRenderWindow", L"\"" + how->text + L"\" is no scroll step or position");
    // A person drags the thumb there and lets go.
    ::SendMessageW(view, message, MAKEWPARAM(SB_THUMBTRACK, position), 0);
    ::SendMessageW(view, message, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
  }
  ::SendMessageW(view, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  Settle();
  return CQuarnCommand::success;
}

CQuarnCommand::result UseWheel(HWND frame, const Words& words) {
  const Word* word = &words[0];
  int delta = 0;
  if (!ParseInt(word->text, delta) || delta < -32768 || delta > 32767)
    return Refuse(L"UseRenderWindow", L"\"" + word->text + L"\" is no wheel turn");
  const HWND view = ViewOf(frame);
  RECT client{};
  ::GetClientRect(view, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ::ClientToScreen(view, &middle);
  ::SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(middle.x, middle.y));
  Settle();
  return CQuarnCommand::success;
}

// "x,y" with two whole numbers.
bool ParsePoint(const Word& word, POINT& point) {
  const size_t comma = word.text.find(L',');
  return !word.quoted && comma != std::wstring::npos && ParseInt(word.text.substr(0, comma), point.x) &&
         ParseInt(word.text.substr(comma + 1), point.y);
}

// A click at a point of the view, counted in the view's client pixels from
// its top left, given when the window asks for a point on its image (a
// pick waits for the person).
CQuarnCommand::result UseClick(HWND frame, const Words& words) {
  const Word* word = &words[0];
  POINT point{};
  if (!ParsePoint(*word, point)) return Refuse(L"UseRenderWindow", L"a click goes to <x>,<y>, not \"" + word->text + L"\"");
  const HWND view = ViewOf(frame);
  RECT client{};
  ::GetClientRect(view, &client);
  if (!::PtInRect(&client, point))
    return Refuse(L"UseRenderWindow", L"the point " + word->text + L" is outside the render view (" +
                                          std::to_wstring(client.right) + L" x " + std::to_wstring(client.bottom) +
                                          L")");
  ScriptedUser::QueueClickAnswer(view, point.x, point.y);
  App().Print(L"A click at %d,%d waits for the render view to ask for a point.\n", static_cast<int>(point.x),
              static_cast<int>(point.y));
  return CQuarnCommand::success;
}

CQuarnCommand::result UseSnapshot(HWND frame, const Words& words) {
  const Word* word = &words[0];
  const HWND view = ViewOf(frame);
  const HWND shown = ShownOverView(frame, view);
  ::RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const std::wstring path = HostPath(word->text);
  if (!win32::SaveWindowAsPng(shown, win32::ToLinuxPath(path)))
    return Refuse(L"UseRenderWindow", L"the snapshot could not be written to \"" + path + L"\"");
  // Named as the person sees it: the render window by its caption, or the
  // picture laid over its image (as the alpha and depth pictures are).
  App().Print(shown == view ? L"Snapshot of the render window \"%s\" saved to \"%s\".\n"
                            : L"Snapshot of the picture laid over the render window \"%s\" saved to \"%s\".\n",
              WindowText(frame).c_str(), path.c_str());
  return CQuarnCommand::success;
}

}  // namespace

CQuarnCommand::result UseRenderWindowCommand(const CQuarnCommandContext&) {
  const auto action = NextWord();
  if (!action) return NoInput(L"UseRenderWindow");
  // The action and the words it takes, read before the window is looked
  // for: when none is open, the script's next command is still a command.
  static const struct {
    const wchar_t* name;
    size_t words;
  } kActions[] = {{L"Menu", 1},     {L"Key", 1},   {L"Scroll", 2},   {L"Wheel", 1},    {L"Click", 1},
                  {L"Close", 0},    {L"Status", 0}, {L"Snapshot", 1}, {L"SaveImage", 1}};
  const wchar_t* name = nullptr;
  size_t count = 0;
  for (const auto& a : kActions) {
    if (!Is(*action, a.name)) continue;
    name = a.name;
    count = a.words;
  }
  if (name == nullptr)
    return Refuse(L"UseRenderWindow", L"\"" + action->text +
                                          L"\" is none of _Menu, _Key, _Scroll, _Wheel, _Click, _Close, _Status, "
                                          L"_Snapshot and _SaveImage");
  Words words;
  while (words.size() < count) {
    auto word = NextWord();
    if (!word) return NoInput(L"UseRenderWindow");
    words.push_back(std::move(*word));
  }
  const std::wstring what = name;
  // What the last command set going is handled before the person acts.
  Settle();
  CQuarnSdkRenderFrame* frame = NewestRenderWindow();
  if (frame == nullptr) {
    App().Print(L"No render window is open.\n");
    return CQuarnCommand::failure;
  }
  const HWND window = frame->GetSafeHwnd();
  if (what == L"Menu") return UseMenu(window, words);
  if (what == L"Key") return UseKey(window, words);
  if (what == L"Scroll") return UseScroll(window, words);
  if (what == L"Wheel") return UseWheel(window, words);
  if (what == L"Snapshot") return UseSnapshot(window, words);
  if (what == L"Click") return UseClick(window, words);
  if (what == L"Close") {
    CloseWindow(window);
    App().Print(::IsWindow(window) ? L"The render window stays open.\n" : L"The render window is closed.\n");
    return CQuarnCommand::success;
  }
  if (what == L"Status") {
    App().Print(L"Render window: %s\nStatus: %s\n", WindowText(window).c_str(),
                static_cast<const wchar_t*>(frame->StatusBar().GetPaneText(0)));
    return CQuarnCommand::success;
  }
  // SaveImage
  const std::wstring path = HostPath(words[0].text);
  if (!frame->SaveImageToFile(path.c_str())) return Refuse(L"UseRenderWindow", L"the image was not saved");
  Settle();
  App().Print(L"Image saved to \"%s\".\n", path.c_str());
  return CQuarnCommand::success;
}

void CloseRenderWindows() {
  for (;;) {
    CQuarnSdkRenderFrame* frame = NewestRenderWindow();
    if (frame == nullptr) return;
    const HWND window = frame->GetSafeHwnd();
    CloseWindow(window);
    // A window that refuses to close is left to the plug-in's unload.
    if (::IsWindow(window)) return;
  }
}

// ---- The scripted user

namespace {

struct ButtonName {
  const wchar_t* name;
  int id;
};
constexpr ButtonName kButtons[] = {{L"OK", IDOK},       {L"Cancel", IDCANCEL}, {L"Yes", IDYES},
                                   {L"No", IDNO},       {L"Abort", IDABORT},   {L"Retry", IDRETRY},
                                   {L"Ignore", IDIGNORE}, {L"TryAgain", IDTRYAGAIN}, {L"Continue", IDCONTINUE}};

HWND FindDescendant(HWND window, int id, bool visibleOnly) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (visibleOnly && !::IsWindowVisible(child)) continue;
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND found = FindDescendant(child, id, visibleOnly)) return found;
  }
  return nullptr;
}

// The innermost visible control of the id, as the scripted user takes it
// (a bar's container around a page's control is not what a person reads).
HWND VisibleControl(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  if (control == nullptr || !::IsWindowVisible(control)) control = FindDescendant(dialog, id, true);
  if (control == nullptr) return ::GetDlgItem(dialog, id);
  while (HWND inner = FindDescendant(control, id, true)) control = inner;
  return control;
}

// What an owner-drawn list without texts shows of an item: the texts its
// owner draws for it, drawn off screen.
std::wstring DrawnListItemText(HWND list, int index) {
  RECT rect{};
  if (::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
    return {};
  const int width = std::max(1, static_cast<int>(rect.right - rect.left));
  const int height = std::max(1, static_cast<int>(rect.bottom - rect.top));
  HDC screen = ::GetDC(list);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const size_t before = win32::DrawnTextLog().size();
  const int id = ::GetDlgCtrlID(list);
  const bool selected = ::SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
  DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(id), static_cast<UINT>(index), ODA_DRAWENTIRE,
                      selected ? static_cast<UINT>(ODS_SELECTED) : 0u, list, dc, RECT{0, 0, width, height},
                      static_cast<ULONG_PTR>(::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0))};
  ::SendMessageW(::GetParent(list), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&draw));
  std::wstring text;
  const std::vector<win32::DrawnText> log = win32::DrawnTextLog();
  for (size_t i = std::min(before, log.size()); i < log.size(); ++i) {
    if (log[i].dc != dc) continue;
    if (!text.empty()) text += L' ';
    text += log[i].text;
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(list, screen);
  return text;
}

// The text shown in a window: a list's items one per line, else its text.
// A control named by its label is shown under that label.
void PrintControl(HWND dialog, int id, const std::wstring& label = {}) {
  // The control a person sees: the pages of a dialog of pages repeat ids.
  HWND control = label.empty() ? VisibleControl(dialog, id) : ScriptedUser::FindControlByLabel(dialog, label);
  const std::wstring name = label.empty() ? std::to_wstring(id) : label;
  if (control == nullptr) {
    // The person finds nothing to read: the value the script wanted is not
    // there, and the steps after it, which counted on it, are not done.
    ScriptedUser::ReportMiss(L"no control " + name + L" to read in \"" + WindowText(dialog) + L"\"", dialog);
    return;
  }
  wchar_t className[64] = {};
  ::GetClassNameW(control, className, 64);
  const bool list = win32::EqualNoCase(className, WC_LISTBOXW);
  const bool combo = win32::EqualNoCase(className, WC_COMBOBOXW);
  if (list || combo) {
    const int count = static_cast<int>(::SendMessageW(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    App().Print(L"Read %s: %d items\n", name.c_str(), std::max(0, count));
    const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
    const bool drawnOnly =
        list && (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0 && (style & LBS_HASSTRINGS) == 0;
    for (int i = 0; i < count; ++i) {
      std::wstring text;
      if (drawnOnly) {
        text = DrawnListItemText(control, i);
      } else {
        const int length = static_cast<int>(::SendMessageW(control, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0));
        text.assign(static_cast<size_t>(std::max(0, length)) + 1, L'\0');
        ::SendMessageW(control, list ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::wcslen(text.c_str()));
      }
      // A list with check marks shows each item's mark before its text.
      const LRESULT mark = list ? ::SendMessageW(control, win32::UserInputMessage(),
                                                 static_cast<WPARAM>(win32::UserInput::GetCheck), i)
                                : 0;
      if (mark > 0) App().Print(L"  [%s] %s\n", mark == 1 ? L" " : mark == 2 ? L"x" : L"-", text.c_str());
      else App().Print(L"  %s\n", text.c_str());
    }
    return;
  }
  if (win32::EqualNoCase(className, WC_LISTVIEWW)) {
    // The rows, the selected ones marked.
    const int count = static_cast<int>(::SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
    App().Print(L"Read %s: %d items\n", name.c_str(), std::max(0, count));
    for (int i = 0; i < count; ++i) {
      wchar_t text[1024] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 1024;
      ::SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const bool selected = (::SendMessageW(control, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) &
                             LVIS_SELECTED) != 0;
      App().Print(L"  %s%s\n", text, selected ? L" (selected)" : L"");
    }
    return;
  }
  if (win32::EqualNoCase(className, WC_TREEVIEWW)) {
    // The items a person sees: those whose parents are open, indented by
    // level, the selected one marked.
    std::vector<std::wstring> rows;
    const auto caret = static_cast<LPARAM>(::SendMessageW(control, TVM_GETNEXTITEM, TVGN_CARET, 0));
    std::function<void(LPARAM, int)> walk = [&](LPARAM item, int level) {
      for (; item != 0; item = ::SendMessageW(control, TVM_GETNEXTITEM, TVGN_NEXT, item)) {
        wchar_t text[1024] = {};
        TVITEMW info{};
        info.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_STATE;
        info.hItem = reinterpret_cast<HTREEITEM>(item);
        info.stateMask = TVIS_EXPANDED;
        info.pszText = text;
        info.cchTextMax = 1024;
        ::SendMessageW(control, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
        rows.push_back(std::wstring(static_cast<size_t>(2 * level), L' ') + text + (item == caret ? L" (selected)" : L""));
        if (info.state & TVIS_EXPANDED) walk(::SendMessageW(control, TVM_GETNEXTITEM, TVGN_CHILD, item), level + 1);
      }
    };
    walk(::SendMessageW(control, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0);
    App().Print(L"Read %s: %d items shown\n", name.c_str(), static_cast<int>(rows.size()));
    for (const std::wstring& row : rows) App().Print(L"  %s\n", row.c_str());
    return;
  }
  std::wstring text = WindowText(control);
  // A person reads lines, whatever ends them.
  std::wstring lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      lines += L'\n';
    } else {
      lines += text[i];
    }
  }
  App().Print(L"Read %s:\n%s\n", name.c_str(), lines.c_str());
}

// "id" or "id,rest".
bool SplitId(const std::wstring& value, int& id, std::wstring& rest, bool needRest) {
  const size_t comma = value.find(L',');
  if (!ParseInt(value.substr(0, comma), id)) return false;
  rest = comma == std::wstring::npos ? L"" : value.substr(comma + 1);
  return !needRest || comma != std::wstring::npos;
}

// A control is named by its id or, in brackets, by its label (UserAction):
// "[label]" or "[label],rest". The label is taken out and the id 0 put in
// its place.
bool TakeLabel(std::wstring& value, std::wstring& label) {
  label.clear();
  if (value.empty() || value.front() != L'[') return true;
  const size_t close = value.find(L']');
  if (close == std::wstring::npos || close == 1) return false;
  if (close + 1 < value.size() && value[close + 1] != L',') return false;
  label = value.substr(1, close - 1);
  value = L"0" + value.substr(close + 1);
  return true;
}

}  // namespace

// Reads the actions of a dialog script up to _Enter.
CQuarnCommand::result ReadDialogActions(headless::DialogScript& script) {
  for (;;) {
    const auto word = NextWord();
    if (!word) return NoInput(L"ScriptedUser");
    if (IsEnter(*word)) break;
    std::wstring name, value, rest;
    int id = 0, number = 0;
    if (!SplitOption(*word, name, value))
      return Refuse(L"ScriptedUser", L"\"" + word->text + L"\" is no dialog action (Name=value)");
    const auto bad = [&] { return Refuse(L"ScriptedUser", L"the dialog action \"" + word->text + L"\" is malformed"); };
    std::wstring label;
    if (!win32::EqualNoCase(name, L"ClickAt") && !win32::EqualNoCase(name, L"End") && !win32::EqualNoCase(name, L"Page") &&
        !TakeLabel(value, label))
      return bad();
    const size_t before = script.actions.size();
    if (win32::EqualNoCase(name, L"Click")) {
      if (!ParseInt(value, id)) return bad();
      script.Click(id);
    } else if (win32::EqualNoCase(name, L"Check")) {
      if (!SplitId(value, id, rest, false)) return bad();
      number = 1;
      if (!rest.empty() && (!ParseInt(rest, number) || number < 0 || number > 2)) return bad();
      script.Check(id, number);
    } else if (win32::EqualNoCase(name, L"SetText")) {
      if (!SplitId(value, id, rest, true)) return bad();
      script.SetText(id, rest);
    } else if (win32::EqualNoCase(name, L"Select")) {
      if (!SplitId(value, id, rest, true) || !ParseInt(rest, number) || number < 0) return bad();
      script.SelectIndex(id, number);
    } else if (win32::EqualNoCase(name, L"SelectString")) {
      if (!SplitId(value, id, rest, true)) return bad();
      script.SelectString(id, rest);
    } else if (win32::EqualNoCase(name, L"DoubleClick")) {
      if (!SplitId(value, id, rest, true) || !ParseInt(rest, number) || number < 0) return bad();
      script.DoubleClick(id, number);
    } else if (win32::EqualNoCase(name, L"CheckItem")) {
      // id,index[,state]: state 1 checks (the default), 0 clears.
      std::wstring state;
      if (!SplitId(value, id, rest, true) || !SplitId(rest, number, state, false) || number < 0) return bad();
      int mark = 1;
      if (!state.empty() && (!ParseInt(state, mark) || mark < 0 || mark > 2)) return bad();
      script.CheckItem(id, number, mark);
    } else if (win32::EqualNoCase(name, L"Position")) {
      if (!SplitId(value, id, rest, true) || !ParseInt(rest, number)) return bad();
      script.SetPosition(id, number);
    } else if (win32::EqualNoCase(name, L"ClickAt")) {
      if (!SplitId(value, id, rest, true) || !ParseInt(rest, number)) return bad();
      script.ClickAt(id, number);
    } else if (win32::EqualNoCase(name, L"End")) {
      if (!ParseInt(value, number)) return bad();
      script.End(number);
    } else if (win32::EqualNoCase(name, L"Read")) {
      if (!ParseInt(value, id)) return bad();
      script.Call([id, label](HWND dialog) { PrintControl(dialog, id, label); });
      label.clear();
    } else if (win32::EqualNoCase(name, L"Snapshot")) {
      // id,"file.png": what the control shows, as a picture.
      if (!SplitId(value, id, rest, true) || rest.empty()) return bad();
      const std::wstring path = HostPath(rest);
      script.Call([id, label, path](HWND dialog) {
        HWND control = label.empty() ? VisibleControl(dialog, id) : ScriptedUser::FindControlByLabel(dialog, label);
        const std::wstring name = label.empty() ? std::to_wstring(id) : label;
        // A snapshot not taken stops the script as a read that found
        // nothing does.
        if (control == nullptr || !::IsWindowVisible(control)) {
          ScriptedUser::ReportMiss(L"no control " + name + L" in sight to take a snapshot of", dialog);
          return;
        }
        ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (!win32::SaveWindowAsPng(control, win32::ToLinuxPath(path)))
          ScriptedUser::ReportMiss(L"the snapshot of control " + name + L" could not be written to \"" + path + L"\"",
                                    dialog);
        else
          App().Print(L"Snapshot of control %s saved to \"%s\".\n", name.c_str(), path.c_str());
      });
      label.clear();
    } else if (win32::EqualNoCase(name, L"Page")) {
      if (value.empty()) return bad();
      script.Page(value);
    } else if (win32::EqualNoCase(name, L"SelectItem") || win32::EqualNoCase(name, L"Expand") ||
               win32::EqualNoCase(name, L"RightClick") || win32::EqualNoCase(name, L"DoubleClickItem") ||
               win32::EqualNoCase(name, L"DragItem")) {
      // id,"item": a tree item's path of labels or a list row's label.
      if (!SplitId(value, id, rest, true) || rest.empty()) return bad();
      if (win32::EqualNoCase(name, L"SelectItem")) script.SelectItem(id, rest);
      else if (win32::EqualNoCase(name, L"Expand")) script.ExpandItem(id, rest);
      else if (win32::EqualNoCase(name, L"RightClick")) script.RightClickItem(id, rest);
      else if (win32::EqualNoCase(name, L"DoubleClickItem")) script.DoubleClickItem(id, rest);
      else script.DragItem(id, rest);
    } else if (win32::EqualNoCase(name, L"Key")) {
      // id,key: id 0 presses it in whatever has the focus.
      if (!SplitId(value, id, rest, true) || rest.empty()) return bad();
      script.Key(id, rest);
    } else if (win32::EqualNoCase(name, L"EditLabel")) {
      if (!SplitId(value, id, rest, true)) return bad();
      script.EditLabel(id, rest);
    } else if (win32::EqualNoCase(name, L"CancelLabel")) {
      if (!ParseInt(value, id)) return bad();
      script.CancelLabel(id);
    } else {
      return Refuse(L"ScriptedUser", L"\"" + name +
                                         L"\" is none of the dialog actions Click, Check, SetText, Select, "
                                         L"SelectString, DoubleClick, CheckItem, Position, ClickAt, End, Read, "
                                         L"Snapshot, Page, SelectItem, Expand, RightClick, DoubleClickItem, Key, "
                                         L"EditLabel, CancelLabel and DragItem");
    }
    if (!label.empty() && script.actions.size() > before) script.ByLabel(label);
  }
  return CQuarnCommand::success;
}

namespace {

CQuarnCommand::result QueueDialog() {
  const auto target = NextWord();
  if (!target) return NoInput(L"ScriptedUser");
  headless::DialogScript script;
  int templateId = 0;
  if (!target->quoted && ParseInt(target->text, templateId) && templateId > 0)
    script = headless::DialogScript::ForTemplate(templateId);
  else if (target->quoted && !target->text.empty())
    script = headless::DialogScript::ForCaption(target->text);
  else
    return Refuse(L"ScriptedUser", L"a dialog is named by its template id or its \"caption\", not \"" +
                                       target->text + L"\"");
  if (const CQuarnCommand::result r = ReadDialogActions(script); r != CQuarnCommand::success) return r;
  ScriptedUser::QueueDialog(std::move(script));
  return CQuarnCommand::success;
}

// ---- Keys pressed at a report of the engine
//
// The engine reports from its own thread and goes on at once; a key a
// person presses at a report is posted to the view and handled whenever
// the user-interface thread comes to it, which a quick render may not wait
// for. So the engine's thread waits at that report until the view has
// handled the key, and at its next report until the user-interface thread
// has handled what the key set going (the pause dialog's Cancel posts an
// Esc of its own). The wait is for a marker posted behind them to a window
// of the user-interface thread.

constexpr wchar_t kMarkerClass[] = L"QuarnEngineWaitMarker";
constexpr UINT kMarkerMessage = WM_APP + 0x2B1;
// A user-interface thread that never comes back to its messages does not
// hold the engine for ever.
constexpr auto kMarkerLimit = std::chrono::seconds(60);

struct MarkerState {
  std::mutex mutex;
  std::condition_variable handled;
  uint64_t posted = 0;
  uint64_t reached = 0;
  HWND window = nullptr;
};

MarkerState& Markers() {
  static MarkerState state;
  return state;
}

LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kMarkerMessage) return ::DefWindowProcW(window, message, wParam, lParam);
  MarkerState& m = Markers();
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    m.reached = std::max<uint64_t>(m.reached, static_cast<uint64_t>(wParam));
  }
  m.handled.notify_all();
  return 0;
}

// On the user-interface thread: the window the markers go to.
void MakeMarkerWindow() {
  MarkerState& m = Markers();
  if (m.window != nullptr && ::IsWindow(m.window)) return;
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &MarkerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kMarkerClass;
    return ::RegisterClassW(&wc) != 0;
  }();
  if (!registered) return;
  const HWND window = ::CreateWindowExW(0, kMarkerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  std::lock_guard<std::mutex> lock(m.mutex);
  m.window = window;
}

// From the engine's thread: waits until the user-interface thread has
// handled everything posted to it before this call.
void WaitForPostedMessages() {
  MarkerState& m = Markers();
  std::unique_lock<std::mutex> lock(m.mutex);
  if (m.window == nullptr) return;
  const uint64_t marker = ++m.posted;
  const HWND window = m.window;
  lock.unlock();
  if (!::PostMessageW(window, kMarkerMessage, static_cast<WPARAM>(marker), 0)) return;
  lock.lock();
  m.handled.wait_for(lock, kMarkerLimit, [&] { return m.reached >= marker; });
}

// The report codes of the engine, in the order it gives them.
constexpr int kReportStages[] = {3, 100, 101, 102, 200, 201, 202, 1, 2, -1, -2};

// Makes the engine's next report (of any stage) wait for the user-interface
// thread; called on the engine's thread while it fires a report's event.
void WaitAtTheNextReport() {
  auto once = std::make_shared<std::atomic<bool>>(false);
  for (const int stage : kReportStages) {
    const std::wstring event = Ox3ReportEventName(stage);
    ScriptedUser::OnEvent(event, ScriptedUser::FireCount(event) + 1, [once] {
      if (!once->exchange(true)) WaitForPostedMessages();
    });
  }
}

// A key queued for a stage of the render, and what became of it; the
// engine's thread sets the outcome, the end of the run tells what was not
// pressed.
struct StageKey {
  enum Outcome { waiting, pressed, no_window };
  std::wstring key;
  int stage = 0;
  std::atomic<int> outcome{waiting};
};

std::vector<std::shared_ptr<StageKey>>& StageKeys() {
  static auto* keys = new std::vector<std::shared_ptr<StageKey>>();
  return *keys;
}

CQuarnCommand::result QueueStageKey() {
  const auto keyWord = NextWord();
  const auto stageWord = keyWord ? NextWord() : std::nullopt;
  if (!keyWord || !stageWord) return NoInput(L"ScriptedUser");
  UINT key = 0;
  if (!KeyFromName(*keyWord, key)) return Refuse(L"ScriptedUser", L"\"" + keyWord->text + L"\" is no key");
  std::wstring name, value;
  int stage = 0;
  if (!SplitOption(*stageWord, name, value) || !win32::EqualNoCase(name, L"Stage") || !ParseInt(value, stage))
    return Refuse(L"ScriptedUser", L"a key is pressed at a stage of the render: Stage=<n>, not \"" +
                                       stageWord->text + L"\"");
  if (std::find(std::begin(kReportStages), std::end(kReportStages), stage) == std::end(kReportStages)) {
    std::wstring stages;
    for (const int known : kReportStages) stages += (stages.empty() ? L"" : L", ") + std::to_wstring(known);
    return Refuse(L"ScriptedUser", L"the engine reports no stage " + value + L"; its stages are " + stages);
  }
  const std::wstring event = Ox3ReportEventName(stage);
  MakeMarkerWindow();
  auto queued = std::make_shared<StageKey>();
  queued->key = keyWord->text;
  queued->stage = stage;
  StageKeys().push_back(queued);
  // The engine fires the event on its raytrace thread: the key goes to the
  // newest render window's view there and then, and the engine waits for
  // the window to take it.
  ScriptedUser::OnEvent(event, ScriptedUser::FireCount(event) + 1, [key, queued] {
    const std::vector<CQuarnSdkRenderFrame*> frames = CQuarnSdkRenderFrame::OpenFrames();
    HWND view = frames.empty() ? nullptr : ViewOf(frames.back()->GetSafeHwnd());
    if (view == nullptr || !::PostMessageW(view, WM_KEYDOWN, key, 1)) {
      queued->outcome = StageKey::no_window;
      return;
    }
    queued->outcome = StageKey::pressed;
    WaitForPostedMessages();
    WaitAtTheNextReport();
  });
  return CQuarnCommand::success;
}

const wchar_t* KindName(headless::ShownKind kind) {
  switch (kind) {
    case headless::ShownKind::MessageBox: return L"Message box";
    case headless::ShownKind::Dialog: return L"Dialog";
    case headless::ShownKind::OpenFile: return L"Open file dialog";
    case headless::ShownKind::SaveFile: return L"Save file dialog";
    case headless::ShownKind::Color: return L"Colour dialog";
    case headless::ShownKind::PopupMenu: return L"Popup menu";
    case headless::ShownKind::Beep: return L"Beep";
    case headless::ShownKind::ScriptError: return L"Script error";
    case headless::ShownKind::Print: return L"Print dialog";
    case headless::ShownKind::Folder: return L"Folder dialog";
    case headless::ShownKind::Drag: return L"Drag";
    case headless::ShownKind::Modeless: return L"Modeless dialog";
    case headless::ShownKind::Help: return L"Help";
    case headless::ShownKind::Shell: return L"Shell";
    case headless::ShownKind::TextWindow: return L"Text window";
  }
  return L"?";
}

size_t g_nLogPrinted = 0;

void PrintLog() {
  const std::vector<headless::Shown> log = ScriptedUser::Log();
  if (g_nLogPrinted > log.size()) g_nLogPrinted = 0;
  if (g_nLogPrinted == log.size()) App().Print(L"Log: nothing was shown.\n");
  for (size_t i = g_nLogPrinted; i < log.size(); ++i) {
    const headless::Shown& e = log[i];
    std::wstring line = L"Log: " + std::wstring(KindName(e.kind));
    if (e.templateId != 0) line += L" " + std::to_wstring(e.templateId);
    if (!e.caption.empty()) line += L" \"" + e.caption + L"\"";
    if (!e.text.empty() && e.kind != headless::ShownKind::OpenFile && e.kind != headless::ShownKind::SaveFile)
      line += L": " + e.text;
    if (!e.folder.empty()) line += L" in \"" + e.folder + L"\"";
    if (!e.answer.empty()) line += L" answer \"" + e.answer + L"\"";
    // What only shows or happens asks the person nothing.
    const bool answered = e.kind != headless::ShownKind::Beep && e.kind != headless::ShownKind::ScriptError &&
                          e.kind != headless::ShownKind::Modeless && e.kind != headless::ShownKind::Help &&
                          e.kind != headless::ShownKind::Shell && e.kind != headless::ShownKind::TextWindow;
    if (e.kind == headless::ShownKind::MessageBox)
      line += std::wstring(L" -> ") + ScriptedUser::ButtonName(static_cast<int>(e.result));
    else if (answered)
      line += L" -> " + std::to_wstring(static_cast<long long>(e.result));
    if (answered && !e.scripted) line += L" (unscripted)";
    App().Print(L"%s\n", line.c_str());
  }
  g_nLogPrinted = log.size();
  const std::vector<std::wstring> pending = ScriptedUser::PendingAnswers();
  if (pending.empty()) App().Print(L"Log: no answers are queued.\n");
  for (const std::wstring& p : pending) App().Print(L"Log: queued %s\n", p.c_str());
}

}  // namespace

CQuarnCommand::result ScriptedUserCommand(const CQuarnCommandContext&) {
  const auto kind = NextWord();
  if (!kind) return NoInput(L"ScriptedUser");
  if (Is(*kind, L"MessageBox")) {
    const auto button = NextWord();
    if (!button) return NoInput(L"ScriptedUser");
    int id = 0;
    for (const ButtonName& b : kButtons)
      if (!button->quoted && win32::EqualNoCase(button->text, b.name)) id = b.id;
    if (id == 0) return Refuse(L"ScriptedUser", L"\"" + button->text + L"\" is no message box button");
    std::wstring caption, peeked, name, value;
    bool quoted = false;
    if (App().PeekScriptInput(peeked, quoted) && SplitOption(Word{peeked, quoted}, name, value) &&
        win32::EqualNoCase(name, L"Caption")) {
      NextWord();
      caption = value;
    }
    ScriptedUser::QueueMessageBoxAnswer(id, caption);
    return CQuarnCommand::success;
  }
  if (Is(*kind, L"File")) {
    const auto path = NextWord();
    if (!path) return NoInput(L"ScriptedUser");
    if (Is(*path, L"Cancel")) ScriptedUser::QueueFileCancel();
    else if (!path->text.empty()) ScriptedUser::QueueFileAnswer(HostPath(path->text));
    else return Refuse(L"ScriptedUser", L"a file answer names a file or is _Cancel");
    return CQuarnCommand::success;
  }
  if (Is(*kind, L"Folder")) {
    const auto path = NextWord();
    if (!path) return NoInput(L"ScriptedUser");
    if (Is(*path, L"Cancel")) ScriptedUser::QueueFolderCancel();
    else if (!path->text.empty()) ScriptedUser::QueueFolderAnswer(HostPath(path->text));
    else return Refuse(L"ScriptedUser", L"a folder answer names a folder or is _Cancel");
    return CQuarnCommand::success;
  }
  if (Is(*kind, L"Print")) {
    headless::PrintAnswer answer;
    for (;;) {
      const auto word = NextWord();
      if (!word) return NoInput(L"ScriptedUser");
      if (Is(*word, L"Cancel")) {
        ScriptedUser::QueuePrintCancel();
        return CQuarnCommand::success;
      }
      if (IsEnter(*word)) break;
      std::wstring name, value;
      int copies = 0;
      if (SplitOption(*word, name, value) && win32::EqualNoCase(name, L"Printer")) {
        answer.printer = value;
      } else if (SplitOption(*word, name, value) && win32::EqualNoCase(name, L"Copies") && ParseInt(value, copies) &&
                 copies >= 1 && copies <= 999) {
        answer.copies = copies;
      } else {
        return Refuse(L"ScriptedUser", L"a print answer is Printer=\"...\", Copies=<1..999>, _Enter or _Cancel, not \"" +
                                           word->text + L"\"");
      }
    }
    ScriptedUser::QueuePrintAnswer(answer);
    return CQuarnCommand::success;
  }
  if (Is(*kind, L"Menu")) {
    const auto item = NextWord();
    if (!item) return NoInput(L"ScriptedUser");
    int id = 0;
    if (Is(*item, L"Cancel")) ScriptedUser::QueueMenuCancel();
    else if (!item->quoted && ParseInt(item->text, id) && id > 0) ScriptedUser::QueueMenuChoice(static_cast<UINT>(id));
    else if (!item->text.empty()) ScriptedUser::QueueMenuChoice(item->text);
    else return Refuse(L"ScriptedUser", L"a menu answer is an id or an item's \"path\"");
    return CQuarnCommand::success;
  }
  if (Is(*kind, L"Drag")) {
    // A drag the product starts: the cursor goes to the view's point, then
    // the button is released there or Esc pressed.
    const auto place = NextWord();
    const auto at = place ? NextWord() : std::nullopt;
    const auto end = at ? NextWord() : std::nullopt;
    if (!end) return NoInput(L"ScriptedUser");
    std::wstring name, view;
    if (SplitOption(*place, name, view) && win32::EqualNoCase(name, L"Control")) {
      // Onto an item of a tree or list view, or a point of a control (a
      // preview pane's slot), of a dialog or a bar: found when the drag
      // gets there, since the window may open only then.
      int id = 0, x = 0, y = 0;
      std::wstring itemName, item;
      const size_t comma = at->quoted ? std::wstring::npos : at->text.find(L',');
      const bool point = comma != std::wstring::npos && ParseInt(at->text.substr(0, comma), x) &&
                         ParseInt(at->text.substr(comma + 1), y);
      if (!ParseInt(view, id) || id == 0 ||
          (!point && (!SplitOption(*at, itemName, item) || !win32::EqualNoCase(itemName, L"Item") || item.empty())))
        return Refuse(L"ScriptedUser",
                      L"a drag onto a control is _Drag Control=<id> Item=\"<path>\"|<x>,<y> Drop|Cancel");
      if (!Is(*end, L"Drop") && !Is(*end, L"Cancel"))
        return Refuse(L"ScriptedUser", L"a drag ends with Drop or Cancel, not \"" + end->text + L"\"");
      ScriptedUser::QueueDragAnswer({point ? headless::DragStep::MoveToPoint(id, x, y)
                                           : headless::DragStep::MoveToItem(id, item),
                                     Is(*end, L"Drop") ? headless::DragStep::Drop() : headless::DragStep::Escape()});
      return CQuarnCommand::success;
    }
    POINT client{}, screen{};
    const size_t comma = at->text.find(L',');
    int x = 0, y = 0;
    if (!SplitOption(*place, name, view) || !win32::EqualNoCase(name, L"View") || at->quoted ||
        comma == std::wstring::npos || !ParseInt(at->text.substr(0, comma), x) ||
        !ParseInt(at->text.substr(comma + 1), y))
      return Refuse(L"ScriptedUser", L"a drag answer is _Drag View=<view> <x>,<y> Drop|Cancel");
    if (!Is(*end, L"Drop") && !Is(*end, L"Cancel"))
      return Refuse(L"ScriptedUser", L"a drag ends with Drop or Cancel, not \"" + end->text + L"\"");
    client = POINT{x, y};
    if (!ViewPointOnScreen(view, client, screen)) return Refuse(L"ScriptedUser", L"there is no view \"" + view + L"\"");
    ScriptedUser::QueueDragAnswer({headless::DragStep::Move(screen.x, screen.y),
                                   Is(*end, L"Drop") ? headless::DragStep::Drop() : headless::DragStep::Escape()});
    return CQuarnCommand::success;
  }
  if (Is(*kind, L"Mouse")) return MouseInput();
  if (Is(*kind, L"Dialog")) return QueueDialog();
  if (Is(*kind, L"Bar")) return ActOnDockBar();
  if (Is(*kind, L"Key")) return QueueStageKey();
  if (Is(*kind, L"Log")) {
    PrintLog();
    return CQuarnCommand::success;
  }
  return Refuse(L"ScriptedUser", L"\"" + kind->text +
                                     L"\" is none of _MessageBox, _File, _Folder, _Print, _Menu, _Drag, _Mouse, _Dialog, _Bar, _Key and _Log");
}

void ReportUnpressedStageKeys() {
  for (const std::shared_ptr<StageKey>& queued : StageKeys()) {
    const std::wstring what = L"the key " + queued->key + L" queued for stage " + std::to_wstring(queued->stage);
    switch (queued->outcome.load()) {
      case StageKey::waiting:
        ScriptedUser::ReportError(what + L" was never pressed: no render reported that stage");
        break;
      case StageKey::no_window:
        ScriptedUser::ReportError(what + L" was not pressed: no render window was open at that stage");
        break;
      default:
        break;
    }
  }
  StageKeys().clear();
}

// ---- Render settings, the clipboard and the printer

CQuarnCommand::result RenderSettingsCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    App().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  int width = settings.m_image_width, height = settings.m_image_height;
  bool meshEdges = settings.m_bRenderMeshEdges;
  bool customSize = settings.m_bCustomImageSize;
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(L"Render settings (Enter applies them)");
    get.AcceptNothing();
    // Size=Viewport: renders take the size of the viewport again.
    const CQuarnCommandOptionValue sizes[1] = {CQuarnCommandOptionValue(L"Viewport")};
    const int sizeOption = get.AddCommandOptionList(CQuarnCommandOptionName(L"Size"), 1, sizes, 0);
    const int widthOption =
        get.AddCommandOptionInteger(CQuarnCommandOptionName(L"Width"), &width, L"Image width in pixels", 1, 16384);
    const int heightOption =
        get.AddCommandOptionInteger(CQuarnCommandOptionName(L"Height"), &height, L"Image height in pixels", 1, 16384);
    get.AddCommandOptionToggle(CQuarnCommandOptionName(L"MeshEdges"), CQuarnCommandOptionValue(L"No"),
                               CQuarnCommandOptionValue(L"Yes"), meshEdges, &meshEdges);
    const CQuarnGet::result r = get.GetOption();
    if (r == CQuarnGet::nothing) break;
    if (r != CQuarnGet::option) return CQuarnCommand::cancel;
    // A size given switches renders to it (custom size); Size=Viewport back
    // to the viewport's size.
    if (get.OptionIndex() == widthOption || get.OptionIndex() == heightOption) customSize = true;
    if (get.OptionIndex() == sizeOption) customSize = false;
  }
  settings.m_bCustomImageSize = customSize;
  settings.m_image_width = width;
  settings.m_image_height = height;
  settings.m_bRenderMeshEdges = meshEdges;
  if (!doc->Properties().SetRenderSettings(settings)) return CQuarnCommand::failure;
  if (customSize)
    App().Print(L"Renders are %d x %d pixels, mesh edges %s.\n", width, height, meshEdges ? L"drawn" : L"not drawn");
  else
    App().Print(L"Renders take the viewport's size, mesh edges %s.\n", meshEdges ? L"drawn" : L"not drawn");
  return CQuarnCommand::success;
}

CQuarnCommand::result SaveClipboardImageCommand(const CQuarnCommandContext&) {
  const auto word = NextWord();
  if (!word) return NoInput(L"SaveClipboardImage");
  const std::wstring path = HostPath(word->text);
  CQuarnDib dib;
  bool read = false, any = false;
  if (::OpenClipboard(nullptr)) {
    HGLOBAL block = static_cast<HGLOBAL>(::GetClipboardData(CF_DIB));
    const SIZE_T size = block != nullptr ? ::GlobalSize(block) : 0;
    const auto* bytes = block != nullptr ? static_cast<const BYTE*>(::GlobalLock(block)) : nullptr;
    if (bytes != nullptr && size >= sizeof(BITMAPINFOHEADER)) {
      any = true;
      BITMAPINFOHEADER header;
      std::memcpy(&header, bytes, sizeof header);
      // The record is checked against its own size before a pixel is read.
      const long long width = header.biWidth, height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight)
                                                                            : header.biHeight;
      const int bits = header.biBitCount;
      const long long stride = ((width * bits + 31) / 32) * 4;
      const long long need = static_cast<long long>(header.biSize) + stride * height;
      if (header.biSize >= sizeof header && header.biSize <= size && header.biCompression == BI_RGB &&
          (bits == 24 || bits == 32) && width > 0 && height > 0 && width <= 65536 && height <= 65536 &&
          need <= static_cast<long long>(size) && dib.CreateDib(static_cast<int>(width), static_cast<int>(height), bits)) {
        const BYTE* pixels = bytes + header.biSize;
        for (long long y = 0; y < height; ++y) {
          const long long from = header.biHeight < 0 ? height - 1 - y : y;
          std::memcpy(dib.FindDIBBits() + y * dib.WidthInBytes(), pixels + from * stride,
                      static_cast<size_t>(std::min<long long>(stride, dib.WidthInBytes())));
        }
        read = true;
      }
    }
    if (block != nullptr) ::GlobalUnlock(block);
    ::CloseClipboard();
  }
  if (!any) {
    App().Print(L"The clipboard holds no image.\n");
    return CQuarnCommand::failure;
  }
  if (!read) return Refuse(L"SaveClipboardImage", L"the clipboard's picture is not one this host reads");
  if (!dib.WriteToFile(path.c_str())) return Refuse(L"SaveClipboardImage", L"\"" + path + L"\" could not be written");
  App().Print(L"Clipboard image saved to \"%s\".\n", path.c_str());
  return CQuarnCommand::success;
}

CQuarnCommand::result SavePrintedPagesCommand(const CQuarnCommandContext&) {
  static size_t jobsSaved = 0;
  const auto word = NextWord();
  if (!word) return NoInput(L"SavePrintedPages");
  std::wstring folder = HostPath(word->text);
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  const std::vector<win32::PrintJob> jobs = win32::PrintJobs();
  if (jobsSaved > jobs.size()) jobsSaved = 0;
  int pages = 0;
  size_t next = jobsSaved;
  for (size_t i = jobsSaved; i < jobs.size(); ++i) {
    const win32::PrintJob& job = jobs[i];
    if (!job.ended && !job.aborted) break;  // still printing: the next call takes it
    next = i + 1;
    if (!job.ended || job.aborted) continue;
    for (size_t p = 0; p < job.pages.size(); ++p) {
      const win32::PrintedPage& page = job.pages[p];
      CQuarnDib dib;
      if (!dib.CreateDib(page.width, page.height, 24)) return Refuse(L"SavePrintedPages", L"no memory for a page");
      for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
          const uint32_t rgb = page.pixels[static_cast<size_t>(y) * page.width + x];
          dib.SetPixel(x, page.height - 1 - y, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
      const std::wstring path =
          folder + L"\\job" + std::to_wstring(job.id) + L"-page" + std::to_wstring(p + 1) + L".png";
      if (!dib.WriteToFile(path.c_str())) return Refuse(L"SavePrintedPages", L"\"" + path + L"\" could not be written");
      App().Print(L"Printed page saved to \"%s\".\n", path.c_str());
      ++pages;
    }
  }
  jobsSaved = next;
  if (pages == 0) App().Print(L"No page was printed since the last time.\n");
  return CQuarnCommand::success;
}

}  // namespace quarnhost
