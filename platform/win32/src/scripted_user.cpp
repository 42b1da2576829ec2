/*
 * Plays the part of a person at the program's windows: answers and dialog scripts are queued
 * beforehand, and when a message box, dialog or picker asks for input, the fitting entry is taken
 * and played. The queues, log, hooks and counters sit in one process-wide UserState whose mutex is
 * released before the watcher, hook actions or window messages run, so these may call back in.
 * RunModal takes the first fitting script, performs its actions in order with a turn of the
 * message queue after each, and cancels the dialog at a step that fails. Perform finds the control
 * by id or label, checks that a person could reach it, and sends the messages their input would
 * cause. Failures become log entries, not exceptions.
 */
#include "runtime.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <deque>
#include <map>
#include <mutex>

namespace headless {
namespace {

// A queued message box answer: a button id and the caption it is meant for. An empty caption fits
// the next box whatever its title.
struct BoxAnswer {
  int answer = 0;
  std::wstring caption;
};

// An action to run when a named event fires. Firings count from 1, so nth 2 runs at the second
// one; nth 0 runs at each firing.
struct Hook {
  std::wstring name;
  int nth = 0;
  std::function<void()> action;
};

// The state behind the static methods of ScriptedUser, guarded by its mutex. New answers join at
// the back. Boxes and dialogs are searched for the first entry that fits, so one meant for another
// caption is passed over and stays queued; the other queues are taken strictly from the front.
struct UserState {
  std::mutex mutex;
  std::deque<BoxAnswer> boxes;
  std::deque<DialogScript> dialogs;
  std::deque<FileAnswer> files;
  std::deque<ColorAnswer> colors;
  std::deque<MenuChoice> menus;
  std::deque<PrintAnswer> prints;
  std::deque<FileAnswer> folders;
  std::deque<std::vector<DragStep>> drags;
  std::deque<ClickAnswer> clicks;
  std::vector<Shown> log;
  std::vector<Hook> hooks;
  // How often each event has fired, by name, counted whether or not a hook waits for it.
  std::map<std::wstring, int> fired;
  std::function<void(const Shown&)> watcher;
  size_t misses = 0;        // ReportMiss calls, for the scripts that stop at one
  size_t menuAnswers = 0;   // queued menu answers taken
};

// Allocated on the first call and not freed, so the state outlives other static objects and can
// still be used while they are destroyed at exit.
UserState& State() {
  static auto* state = new UserState();
  return *state;
}

using UserLock = std::lock_guard<std::mutex>;

// Shows an entry to the watcher, outside the lock, so that the watcher may
// use the scripted user itself.
void Tell(const Shown& entry) {
  std::function<void(const Shown&)> watcher;
  {
    UserState& s = State();
    UserLock lock(s.mutex);
    // Works on a copy, so SetWatcher may replace the function while the old one is still running.
    watcher = s.watcher;
  }
  if (watcher) watcher(entry);
}

// The reported length only sizes the buffer, with one place more for the terminator. Win32 may
// report more than the text holds, so the string is then cut to the number of characters really
// copied.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// The button ids of a message box type in the order they stand in the box, which lets
// DefaultAnswer pick one by its position. A type not listed counts as a box with OK alone, so the
// result is not empty and front() may be called on it.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

// A name is cut at 63 characters, and a failed call leaves the zeroed buffer, which reads as an
// empty name. Callers only compare the result with the short names of the system controls.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The window's title in quotes, for the wording of errors. A window without a title gives an empty
// pair of quotes.
std::wstring Describe(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return L"\"" + text + L"\"";
}

// Looks through the direct children in z-order first and only then inside each of them, so a
// direct child wins over a deeper one with the same id. With visibleOnly a hidden child is skipped
// together with what it contains. Answers null when nothing has the id.
HWND FindControlIn(HWND window, int id, bool visibleOnly) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (visibleOnly && !IsWindowVisible(child)) continue;
    if (GetDlgCtrlID(child) == id) return child;
  }
  // No direct child had the id: each child's own subtree is searched in turn, and the first hit
  // ends the search.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (visibleOnly && !IsWindowVisible(child)) continue;
    if (HWND found = FindControlIn(child, id, visibleOnly)) return found;
  }
  return nullptr;
}

// Where ids repeat (the pages of a dialog of pages), the person takes the
// control they can see; a hidden one only when no visible one has the id.
// A visible window that holds another visible one of its id (a bar's
// container around a page's control) is not what the person sees: the
// innermost one is.
HWND FindControl(HWND window, int id) {
  // Each turn of the loop goes one or more levels down the window tree, so it must end. A visible
  // bar with id 5 that holds a visible edit field with id 5 gives the edit field.
  if (HWND visible = FindControlIn(window, id, true)) {
    while (HWND inner = FindControlIn(visible, id, true)) visible = inner;
    return visible;
  }
  // A hidden control is still returned, so that Perform can report it as hidden and not as
  // missing.
  return FindControlIn(window, id, false);
}

// Why a person could not reach the control, or empty.
std::wstring Unreachable(HWND window, HWND control) {
  // Walks from the control up to the window, because a disabled or hidden parent keeps input from
  // the control as well. The window itself is checked for being enabled but not for being visible:
  // the loop leaves between the two tests. A window disabled by a dialog in front of it thus makes
  // its controls unreachable.
  for (HWND w = control; w != nullptr; w = GetAncestor(w, GA_PARENT)) {
    if (!IsWindowEnabled(w)) return L"disabled";
    if (w == window) break;
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE)) return L"hidden";
  }
  return {};
}

// Reports the reason and yields false, so that a failing step can be written as a single return
// statement.
bool Fail(HWND window, const std::wstring& why) {
  ScriptedUser::ReportError(why, window);
  return false;
}

// Sends the text as WM_CHAR messages that replace the current selection; callers select the whole
// content first. Typing nothing would leave the old text in place, hence the backspace for an
// empty string.
void TypeText(HWND control, const std::wstring& text) {
  if (text.empty()) {
    SendMessageW(control, WM_CHAR, L'\b', 1);  // deletes the selection
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t ch = text[i];
    // A line end is one press of Enter however it is written: in "a\r\nb" the index steps over the
    // \n and the control gets a, \r, b. A lone \n is sent as \r too.
    if (ch == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    if (ch == L'\n') ch = L'\r';
    SendMessageW(control, WM_CHAR, ch, 1);
  }
}

std::wstring Normalised(std::wstring text) {
  // Typing Enter gives "\r\n" whatever the script wrote.
  std::wstring out;
  // The \r of a pair is dropped and its \n written as "\r\n", so a pair comes out unchanged while
  // "a\nb" grows to "a\r\nb".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out += text[i] == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, text[i]);
  }
  return out;
}

// Picks an item by index through the input message that the list controls here understand. The
// class is tested first, so that a wrong control and a wrong index get different errors; a zero
// reply is taken to mean that the item does not exist.
bool SelectItem(HWND window, HWND control, const std::wstring& cls, int index, bool doubleClick) {
  const auto input = doubleClick ? win32::UserInput::DoubleClick : win32::UserInput::Select;
  if (!win32::detail::SameName(cls, WC_COMBOBOXW) && !win32::detail::SameName(cls, WC_LISTBOXW))
    return Fail(window, L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" is not a list");
  if (!SendMessageW(control, win32::UserInputMessage(), static_cast<WPARAM>(input), index))
    return Fail(window, L"list " + std::to_wstring(GetDlgCtrlID(control)) + L" has no item " + std::to_wstring(index));
  return true;
}


// What a person reads as a label: no '&', no trailing blanks or colon.
std::wstring ReadableLabel(const std::wstring& text) {
  // "&Save as: " gives "Save as", and "A && B" gives "A & B": a doubled '&' stands for a real one,
  // so one is kept and both are stepped over. Leading blanks go as well.
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') out += L'&', ++i;
      continue;
    }
    out += text[i];
  }
  while (!out.empty() && (out.back() == L' ' || out.back() == L':')) out.pop_back();
  while (!out.empty() && out.front() == L' ') out.erase(out.begin());
  return out;
}

std::wstring WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// Whether the path names the label: the whole path, or a tail of it that
// starts after a '>'.
bool PathEndsWith(const std::wstring& path, const std::wstring& label) {
  // A path "Page>Group>Name" is named by "Name" and by "Group>Name" but not by "ame", because the
  // character before the tail has to be '>'.
  if (path == label) return true;
  return path.size() > label.size() && path.compare(path.size() - label.size(), label.size(), label) == 0 &&
         path[path.size() - label.size() - 1] == L'>';
}

// Gathers the controls a label can mean, at any depth and whether visible or not;
// FindControlByLabel sorts out the visible ones. A control with the label property is matched by
// that property alone, a button by its caption, and a static text stands for the control behind
// it.
void CollectByLabel(HWND window, const std::wstring& label, std::vector<HWND>& found) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto* name = static_cast<const wchar_t*>(GetPropW(child, HEADLESS_CONTROL_LABEL_PROP));
    const std::wstring cls = ClassOf(child);
    if (name != nullptr) {
      if (PathEndsWith(name, label)) found.push_back(child);
    } else if (win32::detail::SameName(cls, WC_BUTTONW)) {
      // A group box is a button by class but only a frame with a title, so it is not offered as
      // something to operate.
      if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX && ReadableLabel(WindowTextOf(child)) == label)
        found.push_back(child);
    } else if (win32::detail::SameName(cls, WC_STATICW) && ReadableLabel(WindowTextOf(child)) == label) {
      // A static text names the control after it.
      for (HWND next = GetWindow(child, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
        // Several static texts in a row all lead to the same control behind them.
        if (win32::detail::SameName(ClassOf(next), WC_STATICW)) continue;
        // The first sibling that is not a static text decides. If it has a label property of its
        // own, that name counts instead and this text names nothing.
        if (GetPropW(next, HEADLESS_CONTROL_LABEL_PROP) == nullptr) found.push_back(next);
        break;
      }
    }
    CollectByLabel(child, label, found);
  }
}

// Looks at WS_VISIBLE of the control and of its parents below the window. The window's own state
// is left out, so controls of a window that is itself hidden can still count as in sight.
bool InSight(HWND window, HWND control) {
  for (HWND w = control; w != nullptr && w != window; w = GetAncestor(w, GA_PARENT))
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE)) return false;
  return true;
}

// The modal loop of the dialog the calling thread runs, if any: messages
// the person's actions post go through it as they would in that loop.
thread_local const ModalLoop* t_loop = nullptr;

// One turn of the queue as the running modal loop takes it, then its idle
// pass.
void Pump() {
  const ModalLoop* loop = t_loop;
  // Without a preTranslate handler the runtime's own pump is enough. The loop below is for
  // handlers that must see each message before it is dispatched.
  if (loop == nullptr || !loop->preTranslate) {
    win32::PumpMessages();
  } else {
    MSG msg;
    // Looks before it takes, so that WM_QUIT stays in the queue for the outer loop it is meant to
    // end.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
      // The message taken need not be the one just looked at. A WM_QUIT that comes out here is
      // posted again with its exit code, or the outer loop would miss it.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // True means that the handler has dealt with the message, so it must not be dispatched a
      // second time.
      if (loop->preTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The idle pass follows the runtime's pump too, so a loop that has only an idle handler still
  // gets it.
  if (loop != nullptr && loop->idle) loop->idle();
}

// A person who wants to click a button that is greyed while its window is
// still at work (a timer of the window runs, or work goes on for its
// thread) waits for the button, though not for ever.
constexpr ULONGLONG kLongestWaitForButton = 10 * 60 * 1000;

// True while a timer runs for the window or one of its descendants.
bool HasWindowTimer(HWND window) {
  // Reads the timer table under the runtime mutex, which IsDescendant also relies on, so no window
  // message may be sent from here. Timers without a window are ignored, as they cannot be tied to
  // this one.
  win32::detail::Runtime& rt = win32::detail::Runtime::Get();
  win32::detail::Lock lock(rt.mutex);
  return std::any_of(rt.timers.begin(), rt.timers.end(), [&](const win32::detail::Timer& t) {
    return t.window != nullptr && (t.window == window || rt.IsDescendant(window, t.window));
  });
}

// Returns when the control is enabled, when it or its window is gone, when the time is up or when
// nothing is left that could enable it. It gives no result; the caller asks Unreachable
// afterwards.
void WaitUntilEnabled(HWND window, HWND control) {
  const ULONGLONG start = GetTickCount64();
  while (IsWindow(window) && IsWindow(control) && !IsWindowEnabled(control) &&
         GetTickCount64() - start < kLongestWaitForButton) {
    // With neither a timer nor pending work a grey button would stay grey and WaitMessage might
    // block with nothing to wake it. Giving up here lets the caller report the disabled button at
    // once.
    if (!HasWindowTimer(window) && win32::PendingWork(GetCurrentThreadId()) == 0) break;
    // Sleeps until something arrives for the thread, then lets it run. The time limit is looked at
    // only between these waits.
    WaitMessage();
    Pump();
  }
}

bool IsTree(const std::wstring& cls) { return win32::detail::SameName(cls, WC_TREEVIEWW); }
bool IsList(const std::wstring& cls) { return win32::detail::SameName(cls, WC_LISTVIEWW); }

// The label is read into a local buffer that holds 1023 characters, so a longer one comes back cut
// and will not match its full text in TreeItemAt.
std::wstring TreeText(HWND tree, HTREEITEM item) {
  wchar_t buffer[1024] = {};
  TVITEMW info{};
  info.mask = TVIF_TEXT | TVIF_HANDLE;
  info.hItem = item;
  info.pszText = buffer;
  info.cchTextMax = 1024;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
  return buffer;
}

// Cuts at each backslash and keeps empty parts: "A\B" gives two parts, "A\\B" three with an empty
// one in the middle, and an empty path a single empty part. TreeItemAt refuses a path with an
// empty part.
std::vector<std::wstring> SplitPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L'\\', start);
    parts.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

// The tree's item at a path of labels, opening the closed items on the way
// as a person would (their children may load only then). An exact label
// wins over one that differs in case only.
HTREEITEM TreeItemAt(HWND tree, const std::wstring& path, std::wstring& why) {
  const std::vector<std::wstring> parts = SplitPath(path);
  HTREEITEM found = nullptr;
  std::wstring walked;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) {
      why = L"\"" + path + L"\" is no path of tree items";
      return nullptr;
    }
    if (found != nullptr) {
      // A closed parent is opened before its children are asked for. Pump then runs what the
      // opening posted, which may add those children, and may also close the window that holds the
      // tree, so the tree is checked again.
      if (!(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(found), TVIS_EXPANDED) & TVIS_EXPANDED)) {
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(found));
        Pump();
        if (!IsWindow(tree)) {
          why = L"the tree went while \"" + walked + L"\" opened";
          return nullptr;
        }
      }
    }
    // Only the first part is looked for among the root items; after that the search goes through
    // the children of the item found last.
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, found == nullptr ? TVGN_ROOT : TVGN_CHILD, reinterpret_cast<LPARAM>(found)));
    HTREEITEM exact = nullptr;
    HTREEITEM loose = nullptr;
    // An exact label ends the walk at once. One that differs in case is only remembered, the first
    // of them, because an exact one may follow: among "readme" and "README", the path "README"
    // gets the second.
    for (; child != nullptr && exact == nullptr;
         child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
      const std::wstring text = TreeText(tree, child);
      if (text == parts[i]) exact = child;
      else if (loose == nullptr && _wcsicmp(text.c_str(), parts[i].c_str()) == 0) loose = child;
    }
    // Kept for the error texts: with "A\B\C" and no B below A, the error names "A\B", the point
    // where the walk failed.
    walked += (i == 0 ? L"" : L"\\") + parts[i];
    found = exact != nullptr ? exact : loose;
    if (found == nullptr) {
      why = L"tree " + std::to_wstring(GetDlgCtrlID(tree)) + L" has no item \"" + walked + L"\"";
      return nullptr;
    }
  }
  return found;
}

// Finds a row by its label. The control's own search ignores case, so each hit is read back and
// compared: an exact label is returned at once, otherwise the first hit is. Answers -1 and fills
// why when there is no hit.
int ListRowAt(HWND list, const std::wstring& label, std::wstring& why) {
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = label.c_str();
  int loose = -1;
  // The search begins behind the row given as start, and -1 begins at the top. Moving start to the
  // last hit brings up the next candidate.
  for (int start = -1;;) {
    const auto row = static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
    // A hit at or before the start would mean going round in circles, so it ends the search as a
    // negative reply does.
    if (row < 0 || row <= start) break;
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer;
    item.cchTextMax = 1024;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (label == buffer) return row;
    if (loose < 0) loose = row;
    start = row;
  }
  if (loose < 0) why = L"list " + std::to_wstring(GetDlgCtrlID(list)) + L" has no row \"" + label + L"\"";
  return loose;
}

// The middle of the item's label in the control's client area, the item
// scrolled into sight first.
bool ItemPoint(HWND control, const std::wstring& item, POINT& client, std::wstring& why) {
  const std::wstring cls = ClassOf(control);
  RECT rect{};
  if (IsTree(cls)) {
    HTREEITEM found = TreeItemAt(control, item, why);
    // TreeItemAt has already put the reason in why.
    if (found == nullptr) return false;
    SendMessageW(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(found));
    // TVM_GETITEMRECT expects the item's handle at the start of the very RECT it fills. Copying
    // the bytes puts it there without treating the RECT as another type.
    std::memcpy(&rect, &found, sizeof(found));
    if (!SendMessageW(control, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) {
      why = L"the item \"" + item + L"\" has no row";
      return false;
    }
  } else if (IsList(cls)) {
    const int row = ListRowAt(control, item, why);
    if (row < 0) return false;
    SendMessageW(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    // LVM_GETITEMRECT reads from the left field which part of the row is wanted: the label here,
    // not the whole row.
    rect.left = LVIR_LABEL;
    SendMessageW(control, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  } else {
    why = L"control " + std::to_wstring(GetDlgCtrlID(control)) + L" is no tree or list view";
    return false;
  }
  // The person points at what they see of the label: a label cut by the
  // window's edge is taken by its visible part, one out of sight not at all.
  RECT inside{};
  GetClientRect(control, &inside);
  RECT seen{};
  if (!IntersectRect(&seen, &rect, &inside)) {
    why = L"the item \"" + item + L"\" of control " + std::to_wstring(GetDlgCtrlID(control)) +
          L" cannot be brought into sight";
    return false;
  }
  // A label from x = 80 to 200 in a client area 120 wide is seen from 80 to 120, so the click goes
  // to x = 100 and not to 140, which lies outside.
  client = POINT{(seen.left + seen.right) / 2, (seen.top + seen.bottom) / 2};
  return true;
}

// The mouse at a client point of the control: the cursor goes there, then
// the control gets the message.
void Mouse(HWND control, UINT message, WPARAM keys, POINT client) {
  POINT screen = client;
  ClientToScreen(control, &screen);
  // A handler that asks for the cursor position gets the same point as the message carries, in
  // screen coordinates.
  SetCursorPos(screen.x, screen.y);
  // The window under the mouse chooses the cursor first, as it does at each
  // mouse message while nothing holds the capture.
  if (GetCapture() == nullptr)
    SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, message));
  // WM_SETCURSOR has run the control's own code, which may have destroyed it.
  if (IsWindow(control)) SendMessageW(control, message, keys, MAKELPARAM(client.x, client.y));
}

struct KeyName {
  const wchar_t* name;
  UINT key;
};
// Names are compared without regard to case, and several may share a key. Letters, digits and F1
// to F12 are not listed because ParseKey works them out.
constexpr KeyName kKeyNames[] = {
    {L"Delete", VK_DELETE}, {L"Del", VK_DELETE},     {L"Enter", VK_RETURN},   {L"Return", VK_RETURN},
    {L"Escape", VK_ESCAPE}, {L"Esc", VK_ESCAPE},     {L"Tab", VK_TAB},        {L"Space", VK_SPACE},
    {L"Backspace", VK_BACK}, {L"Insert", VK_INSERT}, {L"Home", VK_HOME},      {L"End", VK_END},
    {L"PageUp", VK_PRIOR},  {L"PageDown", VK_NEXT},  {L"Up", VK_UP},          {L"Down", VK_DOWN},
    {L"Left", VK_LEFT},     {L"Right", VK_RIGHT},    {L"Apps", VK_APPS},      {L"Pause", VK_PAUSE},
};

// A virtual key code with the modifiers held around it. Key 0 means that none has been recognised.
struct KeyPress {
  UINT key = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// "Ctrl+C", "Shift+F10", "Delete", "a": modifiers joined by '+', then one key.
std::optional<KeyPress> ParseKey(const std::wstring& text) {
  // "Ctrl+Shift+F10" loses "Ctrl" and "Shift" in two turns of the loop, each setting its flag, and
  // leaves "F10" to be looked up. An unknown modifier or key makes the whole text invalid.
  KeyPress press;
  std::wstring rest = text;
  for (;;) {
    const size_t plus = rest.find(L'+');
    // A '+' with nothing behind it does not separate, so the remaining text is not cut down to an
    // empty string.
    if (plus == std::wstring::npos || plus + 1 >= rest.size()) break;
    const std::wstring modifier = rest.substr(0, plus);
    if (_wcsicmp(modifier.c_str(), L"Ctrl") == 0 || _wcsicmp(modifier.c_str(), L"Control") == 0) press.ctrl = true;
    else if (_wcsicmp(modifier.c_str(), L"Shift") == 0) press.shift = true;
    else if (_wcsicmp(modifier.c_str(), L"Alt") == 0) press.alt = true;
    else return std::nullopt;
    rest = rest.substr(plus + 1);
  }
  // For ASCII letters and digits the upper-case character code is also the virtual key code, so
  // "a" and "A" mean the same key and neither implies Shift. That does not hold beyond ASCII,
  // hence the bound.
  if (rest.size() == 1 && std::iswalnum(rest[0]) && rest[0] < 0x80) {
    press.key = static_cast<UINT>(std::towupper(rest[0]));
    return press;
  }
  for (const KeyName& k : kKeyNames)
    if (_wcsicmp(rest.c_str(), k.name) == 0) press.key = k.key;
  if (press.key == 0 && rest.size() >= 2 && (rest[0] == L'F' || rest[0] == L'f')) {
    // "F10" gives n = 10 and so VK_F1 + 9. Turning the number back into text and comparing refuses
    // forms such as "F01" or "F1x", which wcstol would accept.
    const int n = std::wcstol(rest.c_str() + 1, nullptr, 10);
    if (n >= 1 && n <= 12 && std::to_wstring(n) == rest.substr(1)) press.key = static_cast<UINT>(VK_F1 + n - 1);
  }
  if (press.key == 0) return std::nullopt;
  return press;
}

// A key pressed and released in the target window, through the message
// loop, with the modifiers held meanwhile.
void PressKey(HWND target, const KeyPress& press) {
  // The key state is set before the message is posted, so handlers and accelerators that ask for
  // Ctrl, Shift or Alt see them held.
  const std::pair<bool, int> modifiers[] = {{press.ctrl, VK_CONTROL}, {press.shift, VK_SHIFT}, {press.alt, VK_MENU}};
  for (const auto& [held, key] : modifiers)
    if (held) win32::SetKeyDown(key, true);
  // Posted and not sent, so that the key passes through the loop's preTranslate and
  // TranslateMessage like real input. With Alt it becomes a system key, with the Alt bit set in
  // lParam next to the repeat count of 1.
  PostMessageW(target, press.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, press.key, press.alt ? 0x20000001 : 1);
  Pump();
  // The key may have closed the window, as Enter does in a dialog; then there is nothing left to
  // release it in.
  if (IsWindow(target)) {
    PostMessageW(target, press.alt ? WM_SYSKEYUP : WM_KEYUP, press.key, static_cast<LPARAM>(0xC0000001u));
    Pump();
  }
  // Released even when the target is gone, or the modifiers would still count as held in later
  // steps.
  for (const auto& [held, key] : modifiers)
    if (held) win32::SetKeyDown(key, false);
}

// The open label editor of a tree or list view, or null.
HWND LabelEditor(HWND control, bool tree) {
  return reinterpret_cast<HWND>(SendMessageW(control, tree ? TVM_GETEDITCONTROL : LVM_GETEDITCONTROL, 0, 0));
}

// A visible control of the id: a tree or list view where an item is
// looked for, any control where a point is.
HWND FindVisibleControl(HWND top, int id, bool itemView) {
  // Only the first visible control with the id is considered. If it is no tree or list view, a
  // search for an item gets null and does not look further.
  HWND found = FindControlIn(top, id, true);
  if (found == nullptr || !itemView) return found;
  const std::wstring cls = ClassOf(found);
  return IsTree(cls) || IsList(cls) ? found : nullptr;
}

std::wstring DescribeSteps(const std::vector<DragStep>& steps) {
  std::wstring text;
  for (const DragStep& step : steps) text += (text.empty() ? L"" : L"; ") + step.Describe();
  return text.empty() ? L"(no steps)" : text;
}

}  // namespace

// ---- Actions and scripts

UserAction UserAction::SetText(int controlId, std::wstring text) {
  // The makers from here on only fill in the fields their kind of action uses; nothing is looked
  // up or checked until Perform reads them back. The value field serves in turn as state, index,
  // position, x coordinate or dialog result.
  UserAction a;
  a.kind = Kind::SetText;
  a.controlId = controlId;
  a.text = std::move(text);
  return a;
}
UserAction UserAction::Check(int controlId, int state) {
  UserAction a;
  a.kind = Kind::Check;
  a.controlId = controlId;
  a.value = state;
  return a;
}
UserAction UserAction::SelectIndex(int controlId, int index) {
  UserAction a;
  a.kind = Kind::SelectIndex;
  a.controlId = controlId;
  a.value = index;
  return a;
}
UserAction UserAction::SelectString(int controlId, std::wstring text) {
  UserAction a;
  a.kind = Kind::SelectString;
  a.controlId = controlId;
  a.text = std::move(text);
  return a;
}
UserAction UserAction::SetPosition(int controlId, int position) {
  UserAction a;
  a.kind = Kind::SetPosition;
  a.controlId = controlId;
  a.value = position;
  return a;
}
UserAction UserAction::Click(int controlId) {
  UserAction a;
  a.kind = Kind::Click;
  a.controlId = controlId;
  return a;
}
UserAction UserAction::DoubleClick(int controlId, int index) {
  UserAction a;
  a.kind = Kind::DoubleClick;
  a.controlId = controlId;
  a.value = index;
  return a;
}
UserAction UserAction::CheckItem(int controlId, int index, int state) {
  UserAction a;
  a.kind = Kind::CheckItem;
  a.controlId = controlId;
  a.value = index;
  // The value field already holds the index, so the wanted state travels as text and Perform turns
  // it back into a number.
  a.text = std::to_wstring(state);
  return a;
}
UserAction UserAction::ClickAt(int x, int y) {
  UserAction a;
  a.kind = Kind::ClickAt;
  // Holds x, with y in a field of its own. The point is in client coordinates of the window and no
  // control id is set, as Perform finds the target from the point.
  a.value = x;
  a.y = y;
  return a;
}
UserAction UserAction::Call(std::function<void(HWND)> function) {
  UserAction a;
  a.kind = Kind::Call;
  a.call = std::move(function);
  return a;
}
UserAction UserAction::End(int result) {
  UserAction a;
  a.kind = Kind::End;
  a.value = result;
  return a;
}

UserAction UserAction::Page(std::wstring path) {
  UserAction a;
  a.kind = Kind::Page;
  a.text = std::move(path);
  return a;
}

namespace {
// Shared maker for the kinds that need a control and one text, which is an item label or path, a
// key, or the new label depending on the kind.
UserAction ItemAction(UserAction::Kind kind, int controlId, std::wstring text) {
  UserAction a;
  a.kind = kind;
  a.controlId = controlId;
  a.text = std::move(text);
  return a;
}
}  // namespace

UserAction UserAction::SelectItem(int controlId, std::wstring item) {
  return ItemAction(Kind::SelectItem, controlId, std::move(item));
}
UserAction UserAction::ExpandItem(int controlId, std::wstring item) {
  return ItemAction(Kind::ExpandItem, controlId, std::move(item));
}
UserAction UserAction::RightClickItem(int controlId, std::wstring item) {
  return ItemAction(Kind::RightClickItem, controlId, std::move(item));
}
UserAction UserAction::DoubleClickItem(int controlId, std::wstring item) {
  return ItemAction(Kind::DoubleClickItem, controlId, std::move(item));
}
UserAction UserAction::Key(int controlId, std::wstring key) { return ItemAction(Kind::Key, controlId, std::move(key)); }
UserAction UserAction::EditLabel(int controlId, std::wstring text) {
  return ItemAction(Kind::EditLabel, controlId, std::move(text));
}
UserAction UserAction::CancelLabel(int controlId) { return ItemAction(Kind::CancelLabel, controlId, {}); }
UserAction UserAction::DragItem(int controlId, std::wstring item) {
  return ItemAction(Kind::DragItem, controlId, std::move(item));
}

// Each of these methods adds one action at the end and returns the script itself, so calls can be
// chained and are played in the order written.
DialogScript& DialogScript::SelectItem(int id, std::wstring item) {
  actions.push_back(UserAction::SelectItem(id, std::move(item)));
  return *this;
}
DialogScript& DialogScript::ExpandItem(int id, std::wstring item) {
  actions.push_back(UserAction::ExpandItem(id, std::move(item)));
  return *this;
}
DialogScript& DialogScript::RightClickItem(int id, std::wstring item) {
  actions.push_back(UserAction::RightClickItem(id, std::move(item)));
  return *this;
}
DialogScript& DialogScript::DoubleClickItem(int id, std::wstring item) {
  actions.push_back(UserAction::DoubleClickItem(id, std::move(item)));
  return *this;
}
DialogScript& DialogScript::Key(int id, std::wstring key) {
  actions.push_back(UserAction::Key(id, std::move(key)));
  return *this;
}
DialogScript& DialogScript::EditLabel(int id, std::wstring text) {
  actions.push_back(UserAction::EditLabel(id, std::move(text)));
  return *this;
}
DialogScript& DialogScript::CancelLabel(int id) {
  actions.push_back(UserAction::CancelLabel(id));
  return *this;
}
DialogScript& DialogScript::DragItem(int id, std::wstring item) {
  actions.push_back(UserAction::DragItem(id, std::move(item)));
  return *this;
}

UINT SelectPageMessage() {
  // Registered by name, so the number is the same wherever the name is registered. A window that
  // understands the message replies with nonzero when it has shown the page; Perform takes zero as
  // no such page.
  static const UINT message = RegisterWindowMessageW(L"headless.SelectPage");
  return message;
}

DialogScript DialogScript::ForTemplate(int templateId) {
  // The caption stays empty, which RunModal reads as any caption.
  DialogScript s;
  s.templateId = templateId;
  return s;
}
DialogScript DialogScript::ForCaption(std::wstring caption) {
  DialogScript s;
  s.caption = std::move(caption);
  return s;
}
// With neither a template nor a caption it fits whichever dialog runs next, so it should be queued
// behind more specific scripts that are meant to win.
DialogScript DialogScript::ForAny() { return DialogScript{}; }

DialogScript& DialogScript::SetText(int id, std::wstring text) {
  actions.push_back(UserAction::SetText(id, std::move(text)));
  return *this;
}
DialogScript& DialogScript::Check(int id, int state) {
  actions.push_back(UserAction::Check(id, state));
  return *this;
}
DialogScript& DialogScript::SelectIndex(int id, int index) {
  actions.push_back(UserAction::SelectIndex(id, index));
  return *this;
}
DialogScript& DialogScript::SelectString(int id, std::wstring text) {
  actions.push_back(UserAction::SelectString(id, std::move(text)));
  return *this;
}
DialogScript& DialogScript::SetPosition(int id, int position) {
  actions.push_back(UserAction::SetPosition(id, position));
  return *this;
}
DialogScript& DialogScript::Click(int id) {
  actions.push_back(UserAction::Click(id));
  return *this;
}
DialogScript& DialogScript::CheckItem(int id, int index, int state) {
  actions.push_back(UserAction::CheckItem(id, index, state));
  return *this;
}
DialogScript& DialogScript::DoubleClick(int id, int index) {
  actions.push_back(UserAction::DoubleClick(id, index));
  return *this;
}
DialogScript& DialogScript::ClickAt(int x, int y) {
  actions.push_back(UserAction::ClickAt(x, y));
  return *this;
}
DialogScript& DialogScript::Call(std::function<void(HWND)> function) {
  actions.push_back(UserAction::Call(std::move(function)));
  return *this;
}
DialogScript& DialogScript::End(int result) {
  actions.push_back(UserAction::End(result));
  return *this;
}

DialogScript& DialogScript::ByLabel(std::wstring label) {
  // Applies to the action added last, so it has to follow directly after that action. Perform then
  // looks for the label and pays no attention to the control id. A script without actions is left
  // as it is.
  if (!actions.empty()) actions.back().label = std::move(label);
  return *this;
}

DialogScript& DialogScript::Page(std::wstring path) {
  actions.push_back(UserAction::Page(std::move(path)));
  return *this;
}

// ---- Queues

void ScriptedUser::Reset() {
  // Empties the queues, the log, the hooks and their counts. The miss and menu counters run on:
  // RunModal compares the miss count before and after a step, and a fall to 0 in between would
  // look like a miss.
  UserState& s = State();
  UserLock lock(s.mutex);
  s.boxes.clear();
  s.dialogs.clear();
  s.files.clear();
  s.colors.clear();
  s.prints.clear();
  s.folders.clear();
  s.drags.clear();
  s.clicks.clear();
  s.menus.clear();
  s.log.clear();
  s.hooks.clear();
  s.fired.clear();
  s.watcher = nullptr;
}

void ScriptedUser::QueueMessageBoxAnswer(int answer, std::wstring caption) {
  UserState& s = State();
  UserLock lock(s.mutex);
  // Whether the box really has this button can only be told once its type is known, so
  // ShowMessageBox checks it.
  s.boxes.push_back(BoxAnswer{answer, std::move(caption)});
}

void ScriptedUser::QueueDialog(DialogScript script) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.dialogs.push_back(std::move(script));
}

void ScriptedUser::QueueFileAnswer(std::wstring path, int filterIndex) {
  QueueFileAnswer(FileAnswer{false, {std::move(path)}, filterIndex});
}

void ScriptedUser::QueueFileAnswer(FileAnswer answer) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.files.push_back(std::move(answer));
}

void ScriptedUser::QueueFileCancel() { QueueFileAnswer(FileAnswer{true, {}, 0}); }

void ScriptedUser::QueueColorAnswer(COLORREF color) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.colors.push_back(ColorAnswer{false, color});
}

void ScriptedUser::QueueColorCancel() {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.colors.push_back(ColorAnswer{true, 0});
}

void ScriptedUser::QueueMenuChoice(UINT commandId) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.menus.push_back(MenuChoice{false, commandId, {}});
}

void ScriptedUser::QueueMenuChoice(std::wstring itemText) {
  UserState& s = State();
  UserLock lock(s.mutex);
  // Command id 0 marks a choice by text; PendingAnswers tells the two forms apart in the same way.
  s.menus.push_back(MenuChoice{false, 0, std::move(itemText)});
}

void ScriptedUser::QueueMenuCancel() {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.menus.push_back(MenuChoice{true, 0, {}});
}

// Describes what is still queued, queue by queue, and takes nothing out.
std::vector<std::wstring> ScriptedUser::PendingAnswers() {
  UserState& s = State();
  UserLock lock(s.mutex);
  std::vector<std::wstring> pending;
  for (const auto& box : s.boxes) {
    const std::wstring button = ButtonName(box.answer);
    // ButtonName answers "?" for an id it does not know; the number is shown then.
    pending.push_back(L"message box answer " + (button != L"?" ? button : std::to_wstring(box.answer)) +
                      (box.caption.empty() ? L"" : L" for \"" + box.caption + L"\""));
  }
  // Template 120 with the caption "Options" reads as dialog script for template 120 "Options"; a
  // script with neither reads as any dialog.
  for (const auto& dialog : s.dialogs)
    pending.push_back(L"dialog script for " +
                      (dialog.templateId != 0 ? L"template " + std::to_wstring(dialog.templateId) : std::wstring()) +
                      (dialog.templateId != 0 && !dialog.caption.empty() ? L" " : L"") +
                      (dialog.caption.empty() ? L"" : L"\"" + dialog.caption + L"\"") +
                      (dialog.templateId == 0 && dialog.caption.empty() ? L"any dialog" : L""));
  // The first path is read only after testing that there is one; an answer without paths is listed
  // as a cancel.
  for (const auto& file : s.files)
    pending.push_back(file.cancel || file.paths.empty() ? L"file dialog cancel" : L"file answer " + file.paths[0]);
  for (const auto& color : s.colors)
    pending.push_back(color.cancel ? L"colour cancel" : L"colour answer " + std::to_wstring(color.color));
  for (const auto& menu : s.menus)
    pending.push_back(menu.cancel ? L"menu cancel"
                                  : L"menu choice " + (menu.commandId ? std::to_wstring(menu.commandId) : menu.itemText));
  for (const auto& print : s.prints)
    pending.push_back(print.cancel ? L"print cancel" : L"print answer \"" + print.printer + L"\"");
  for (const auto& folder : s.folders)
    pending.push_back(folder.cancel || folder.paths.empty() ? L"folder cancel" : L"folder answer " + folder.paths[0]);
  for (const auto& drag : s.drags) pending.push_back(L"drag " + DescribeSteps(drag));
  for (const auto& click : s.clicks)
    pending.push_back(L"click " + std::to_wstring(click.point.x) + L"," + std::to_wstring(click.point.y));
  return pending;
}

// ---- Drags

DragStep DragStep::Move(int x, int y, DWORD keyState) {
  DragStep step;
  step.kind = Kind::Move;
  step.point = POINT{x, y};
  step.keyState = keyState;
  return step;
}

DragStep DragStep::MoveToItem(int controlId, std::wstring item, DWORD keyState) {
  DragStep step;
  step.kind = Kind::Move;
  // The item text is what makes ResolveDragStep look for a tree or list view and aim at the item's
  // label, not at a point.
  step.controlId = controlId;
  step.item = std::move(item);
  step.keyState = keyState;
  return step;
}

DragStep DragStep::MoveToPoint(int controlId, int x, int y, DWORD keyState) {
  DragStep step;
  step.kind = Kind::Move;
  step.controlId = controlId;
  // In the control's client coordinates. ResolveDragStep turns it into a screen point when it is
  // asked, so the control may move before that.
  step.point = POINT{x, y};
  step.keyState = keyState;
  return step;
}

DragStep DragStep::Drop() {
  DragStep step;
  step.kind = Kind::Drop;
  return step;
}

DragStep DragStep::Escape() {
  DragStep step;
  step.kind = Kind::Escape;
  return step;
}

std::wstring DragStep::Describe() const {
  switch (kind) {
    case Kind::Drop: return L"drop";
    case Kind::Escape: return L"escape";
    case Kind::Move: break;
  }
  std::wstring keys;
  // Builds the number in hex from the lowest digit, putting each new one in front: 0x18 gives "8"
  // and then "18". The test for an empty string makes the loop run once for 0, which gives "0".
  for (DWORD rest = keyState; keys.empty() || rest != 0; rest >>= 4) keys.insert(keys.begin(), L"0123456789abcdef"[rest & 0xF]);
  if (controlId != 0 && !item.empty())
    return L"move to \"" + item + L"\" of control " + std::to_wstring(controlId) + L" keys 0x" + keys;
  if (controlId != 0)
    return L"move to " + std::to_wstring(point.x) + L"," + std::to_wstring(point.y) + L" of control " +
           std::to_wstring(controlId) + L" keys 0x" + keys;
  return L"move " + std::to_wstring(point.x) + L"," + std::to_wstring(point.y) + L" keys 0x" + keys;
}

// Turns the target of a step into a screen point. The active window is searched first, then the
// other visible top-level windows of the calling thread in z-order, and the first fitting control
// is used. On failure screen is left alone and the reason goes to why, if given.
bool ScriptedUser::ResolveDragStep(const DragStep& step, POINT& screen, std::wstring* why) {
  std::wstring reason;
  HWND control = nullptr;
  const bool itemView = !step.item.empty();
  if (HWND active = GetActiveWindow(); active != nullptr && IsWindowVisible(active))
    control = FindVisibleControl(active, step.controlId, itemView);
  for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); control == nullptr && top != nullptr;
       top = GetWindow(top, GW_HWNDNEXT)) {
    // GetWindowThreadProcessId returns the owning thread, so windows of other threads are passed
    // over.
    if (!IsWindowVisible(top) || GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) continue;
    control = FindVisibleControl(top, step.controlId, itemView);
  }
  const std::wstring id = std::to_wstring(step.controlId);
  POINT client = step.point;
  RECT inside{};
  if (control == nullptr) {
    reason = (itemView ? L"no tree or list view " : L"no control ") + id + L" is in sight";
  } else if (itemView ? ItemPoint(control, step.item, client, reason)
                      : (GetClientRect(control, &inside) && PtInRect(&inside, client))) {
    // For an item, client now holds the middle of its visible label; otherwise it is the step's
    // own point, found to lie inside.
    screen = client;
    ClientToScreen(control, &screen);
    return true;
  } else if (!itemView) {
    // A client area starts at 0,0, so right and bottom are its size and the last pixel is one
    // less: 200 x 100 pixels run from 0,0 to 199,99.
    reason = L"the point " + std::to_wstring(client.x) + L"," + std::to_wstring(client.y) + L" is outside control " + id +
             (IsRectEmpty(&inside) ? std::wstring(L", whose client area is empty")
                                   : L", whose client area is " + std::to_wstring(inside.right) + L" x " +
                                         std::to_wstring(inside.bottom) + L" pixels (0,0 to " +
                                         std::to_wstring(inside.right - 1) + L"," + std::to_wstring(inside.bottom - 1) +
                                         L")");
  }
  if (why != nullptr) *why = reason;
  return false;
}

void ScriptedUser::QueueDragAnswer(std::vector<DragStep> steps) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.drags.push_back(std::move(steps));
}

std::optional<std::vector<DragStep>> ScriptedUser::TakeDragAnswer() {
  UserState& s = State();
  UserLock lock(s.mutex);
  // An empty queue gives nullopt, which is different from a queued drag that has no steps.
  if (s.drags.empty()) return std::nullopt;
  std::vector<DragStep> steps = std::move(s.drags.front());
  s.drags.pop_front();
  return steps;
}

// ---- Clicks

void ScriptedUser::QueueClickAnswer(HWND window, int x, int y) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.clicks.push_back(ClickAnswer{window, POINT{x, y}});
}

std::optional<ClickAnswer> ScriptedUser::TakeClickAnswer() {
  // Takes the front click only if its window belongs to the calling thread; a click for another
  // thread's window stays in front until that thread asks.
  UserState& s = State();
  ClickAnswer next;
  {
    UserLock lock(s.mutex);
    if (s.clicks.empty()) return std::nullopt;
    next = s.clicks.front();
  }
  // The window table is asked without holding the queues.
  const bool gone = !IsWindow(next.window);
  if (!gone && GetWindowThreadProcessId(next.window, nullptr) != GetCurrentThreadId()) return std::nullopt;
  UserLock lock(s.mutex);
  // The lock was open in between, so another thread may have taken or cleared the entry. It is
  // removed only if the front still shows the same window and point.
  if (s.clicks.empty() || s.clicks.front().window != next.window || s.clicks.front().point.x != next.point.x ||
      s.clicks.front().point.y != next.point.y)
    return std::nullopt;
  s.clicks.pop_front();
  // A click whose window is gone has been removed all the same, or it would block the ones behind
  // it.
  if (gone) return std::nullopt;
  return next;
}

std::optional<FileAnswer> ScriptedUser::TakeFileAnswer() {
  UserState& s = State();
  UserLock lock(s.mutex);
  // As in the other Take methods, nullopt means that nothing was queued, which the caller can tell
  // from a queued cancel.
  if (s.files.empty()) return std::nullopt;
  FileAnswer answer = std::move(s.files.front());
  s.files.pop_front();
  return answer;
}

void ScriptedUser::QueuePrintAnswer(PrintAnswer answer) {
  UserState& s = State();
  UserLock lock(s.mutex);
  // Cleared whatever the caller has set; a cancel is queued with QueuePrintCancel.
  answer.cancel = false;
  s.prints.push_back(std::move(answer));
}

void ScriptedUser::QueuePrintCancel() {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.prints.push_back(PrintAnswer{true, {}, 1});
}

void ScriptedUser::QueueFolderAnswer(std::wstring folder) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.folders.push_back(FileAnswer{false, {std::move(folder)}, 0});
}

void ScriptedUser::QueueFolderCancel() {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.folders.push_back(FileAnswer{true, {}, 0});
}

std::optional<FileAnswer> ScriptedUser::TakeFolderAnswer() {
  UserState& s = State();
  UserLock lock(s.mutex);
  if (s.folders.empty()) return std::nullopt;
  FileAnswer answer = std::move(s.folders.front());
  s.folders.pop_front();
  return answer;
}

std::optional<PrintAnswer> ScriptedUser::TakePrintAnswer() {
  UserState& s = State();
  UserLock lock(s.mutex);
  if (s.prints.empty()) return std::nullopt;
  PrintAnswer answer = std::move(s.prints.front());
  s.prints.pop_front();
  return answer;
}

std::optional<ColorAnswer> ScriptedUser::TakeColorAnswer() {
  UserState& s = State();
  UserLock lock(s.mutex);
  if (s.colors.empty()) return std::nullopt;
  ColorAnswer answer = s.colors.front();
  s.colors.pop_front();
  return answer;
}

std::optional<MenuChoice> ScriptedUser::TakeMenuChoice() {
  UserState& s = State();
  UserLock lock(s.mutex);
  if (s.menus.empty()) return std::nullopt;
  MenuChoice choice = std::move(s.menus.front());
  s.menus.pop_front();
  // Cancels count too, since they are queued as menu choices.
  ++s.menuAnswers;
  return choice;
}

size_t ScriptedUser::MenuAnswersTaken() {
  UserState& s = State();
  UserLock lock(s.mutex);
  return s.menuAnswers;
}

// ---- Event hooks

void ScriptedUser::OnEvent(const std::wstring& name, int nth, std::function<void()> action) {
  UserState& s = State();
  UserLock lock(s.mutex);
  // Firings are counted from the last Reset and not from here: a hook with nth 3 that is added
  // after two firings runs at the next one.
  s.hooks.push_back(Hook{name, nth, std::move(action)});
}

// Counts the event and runs the hooks due at that count in the order they were added, then returns
// the count. Hooks stay in the list; one with a set nth runs once because the count passes its
// number once.
int ScriptedUser::Fire(const std::wstring& name) {
  std::vector<std::function<void()>> due;
  int count = 0;
  {
    UserState& s = State();
    UserLock lock(s.mutex);
    // Counting an event seen for the first time, and holding the actions
    // due, take memory. Without it the event passes uncounted: whoever
    // fires it (a render reporting that its memory ran out) goes on.
    try {
      count = ++s.fired[name];
      for (const Hook& hook : s.hooks)
        if (hook.name == name && (hook.nth == 0 || hook.nth == count)) due.push_back(hook.action);
    } catch (const std::bad_alloc&) {
      // Drops the actions gathered so far, so that a failure part of the way leaves none of them
      // to run instead of a few.
      due.clear();
    }
  }
  // Runs on copies with the lock released, so an action may fire events, add hooks or queue
  // answers.
  for (auto& action : due) action();
  return count;
}

int ScriptedUser::FireCount(const std::wstring& name) {
  UserState& s = State();
  // Uses find, because the index operator would add an entry for a name that has not fired.
  UserLock lock(s.mutex);
  auto it = s.fired.find(name);
  return it == s.fired.end() ? 0 : it->second;
}

// ---- Log

std::vector<Shown> ScriptedUser::Log() {
  UserState& s = State();
  UserLock lock(s.mutex);
  // A copy, so the caller can walk through it while new entries are added.
  return s.log;
}

std::vector<Shown> ScriptedUser::Log(ShownKind kind) {
  UserState& s = State();
  UserLock lock(s.mutex);
  std::vector<Shown> out;
  std::copy_if(s.log.begin(), s.log.end(), std::back_inserter(out), [&](const Shown& e) { return e.kind == kind; });
  return out;
}

void ScriptedUser::ClearLog() {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.log.clear();
}

// Adds the entry and returns its index, with which Update can fill in the outcome later.
size_t ScriptedUser::Record(Shown entry) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.log.push_back(std::move(entry));
  return s.log.size() - 1;
}

// Completes an entry made by Record before its outcome was known. An empty answer leaves the
// stored one as it is.
void ScriptedUser::Update(size_t index, INT_PTR result, const std::wstring& answer) {
  UserState& s = State();
  UserLock lock(s.mutex);
  if (index >= s.log.size()) return;  // the log was cleared meanwhile
  s.log[index].result = result;
  if (!answer.empty()) s.log[index].answer = answer;
}

void ScriptedUser::Notice(Shown entry) {
  // The watcher comes first because Record takes the entry over by move.
  Tell(entry);
  Record(std::move(entry));
}

// A modeless dialog is only noted; no queued script is looked up for it.
void ScriptedUser::ModelessShown(HWND dialog, int templateId) {
  Shown entry;
  entry.kind = ShownKind::Modeless;
  entry.owner = GetWindow(dialog, GW_OWNER);
  entry.caption = WindowText(dialog);
  entry.templateId = templateId;
  Notice(std::move(entry));
}

// Script problems are told to the watcher and logged as entries of their own kind, with the window
// concerned as owner. The program under the script is not interrupted.
void ScriptedUser::ReportError(const std::wstring& text, HWND window) {
  Shown entry;
  entry.kind = ShownKind::ScriptError;
  entry.owner = window;
  entry.text = text;
  Notice(std::move(entry));
}

// For failures that show up while a step's messages are running and so cannot be returned by
// Perform. RunModal sees the raised count and stops the script.
void ScriptedUser::ReportMiss(const std::wstring& text, HWND window) {
  {
    UserState& s = State();
    UserLock lock(s.mutex);
    ++s.misses;
  }
  // Called after the lock is released, since Tell and Record lock the same mutex and it is not
  // recursive.
  ReportError(text, window);
}

size_t ScriptedUser::MissCount() {
  UserState& s = State();
  UserLock lock(s.mutex);
  return s.misses;
}

// ---- Message boxes and beeps

int ScriptedUser::DefaultAnswer(UINT type) {
  // MB_DEFBUTTON2 is 0x100, so the shift by 8 gives index 1, which in a Yes/No box is No. A
  // default beyond the last button, such as the third of two, falls back to the first.
  const std::vector<int> buttons = Buttons(type);
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

// Answers a message box without waiting: with the first queued answer that fits its caption, else
// with its default button. The answer is used up even when the box has no such button; the default
// is pressed then and the mismatch reported.
int ScriptedUser::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  std::optional<int> queued;
  {
    UserState& s = State();
    UserLock lock(s.mutex);
    // Goes by queue order, so an answer without a caption wins over a later one that names this
    // very caption.
    auto it = std::find_if(s.boxes.begin(), s.boxes.end(),
                           [&](const BoxAnswer& a) { return a.caption.empty() || a.caption == caption; });
    if (it != s.boxes.end()) {
      queued = it->answer;
      s.boxes.erase(it);
    }
  }
  const std::vector<int> buttons = Buttons(type);
  int answer = DefaultAnswer(type);
  bool invalid = false;
  if (queued) {
    if (std::find(buttons.begin(), buttons.end(), *queued) != buttons.end()) answer = *queued;
    else invalid = true;
  }
  Shown entry;
  entry.kind = ShownKind::MessageBox;
  entry.owner = owner;
  entry.caption = caption;
  entry.text = text;
  entry.flags = type;
  entry.scripted = queued.has_value();
  entry.result = answer;
  Tell(entry);
  Record(std::move(entry));
  // Reported after the box itself, so the log shows the box and then what was wrong with its
  // answer.
  if (invalid) {
    const std::wstring button = ButtonName(*queued);
    ReportError(L"the message box \"" + caption + L"\" has no button " +
                    (button != L"?" ? button : std::to_wstring(*queued)) + L"; its default button was pressed",
                owner);
  }
  return answer;
}

void ScriptedUser::SetWatcher(std::function<void(const Shown&)> watcher) {
  UserState& s = State();
  UserLock lock(s.mutex);
  s.watcher = std::move(watcher);
}

// The "?" for an unknown id is also a signal: callers test for it and show the number instead.
const wchar_t* ScriptedUser::ButtonName(int button) {
  switch (button) {
    case IDOK: return L"OK";
    case IDCANCEL: return L"Cancel";
    case IDABORT: return L"Abort";
    case IDRETRY: return L"Retry";
    case IDIGNORE: return L"Ignore";
    case IDYES: return L"Yes";
    case IDNO: return L"No";
    case IDTRYAGAIN: return L"Try Again";
    case IDCONTINUE: return L"Continue";
    default: return L"?";
  }
}

void ScriptedUser::Beep(UINT type) {
  Shown entry;
  entry.kind = ShownKind::Beep;
  entry.flags = type;
  // A beep goes to the log only; the watcher is not told.
  Record(std::move(entry));
}

// ---- Acting on windows

bool ScriptedUser::Perform(HWND window, const UserAction& action, const ModalLoop& loop) {
  // Makes the given loop the one Pump uses during this action and puts the previous one back at
  // the end, also when the action throws, so nested dialogs each keep their own loop.
  struct Scope {
    const ModalLoop* outer = t_loop;
    explicit Scope(const ModalLoop* inner) { t_loop = inner; }
    ~Scope() { t_loop = outer; }
  } scope(&loop);
  // An idle pass comes first, so controls that the loop enables or disables when idle are up to
  // date before the action looks at them.
  if (loop.idle) loop.idle();
  return Perform(window, action);
}

// Carries out one action and tells whether it could be done; the reason for a failure is reported
// here. The first switch deals with actions that need no control. The rest find their control,
// wait for it if it is to be clicked, check that it can be reached, and then go to the second
// switch.
bool ScriptedUser::Perform(HWND window, const UserAction& action) {
  using Kind = UserAction::Kind;
  if (!IsWindow(window)) return Fail(nullptr, L"the window of a user action is gone");
  switch (action.kind) {
    case Kind::Call:
      if (action.call) action.call(window);
      return true;
    case Kind::End:
      EndDialog(window, action.value);
      return true;
    case Kind::Page:
      // The path is passed as a plain pointer into the action, so the receiver must copy it if it
      // needs it after the message.
      if (SendMessageW(window, SelectPageMessage(), 0, reinterpret_cast<LPARAM>(action.text.c_str())) == 0)
        return Fail(window, L"no page \"" + action.text + L"\" to show in " + Describe(window));
      return true;
    case Kind::ClickAt: {
      RECT client{};
      GetClientRect(window, &client);
      POINT point{action.value, action.y};
      // Right and bottom lie just outside: a client area 200 wide takes x from 0 to 199.
      if (point.x < client.left || point.y < client.top || point.x >= client.right || point.y >= client.bottom)
        return Fail(window, L"the point " + std::to_wstring(point.x) + L"," + std::to_wstring(point.y) +
                                L" is outside " + Describe(window));
      // Looks at direct children only, and returns hidden and disabled ones as well, which is why
      // the target is checked below before the click.
      HWND target = ChildWindowFromPoint(window, point);
      if (target == nullptr) target = window;
      // The message needs the point in the child's own coordinates: for a child at 50,20 the point
      // 60,25 becomes 10,5.
      if (target != window) MapWindowPoints(window, target, &point, 1);
      if (const std::wstring why = Unreachable(window, target); !why.empty())
        return Fail(window, L"the window at that point is " + why);
      Mouse(target, WM_LBUTTONDOWN, MK_LBUTTON, point);
      // The press may have destroyed the target, and then there is nothing to release the button
      // over.
      if (IsWindow(target)) Mouse(target, WM_LBUTTONUP, 0, point);
      return true;
    }
    case Kind::Key:
      // A key without a control or label goes to whatever has the focus inside this window, or to
      // the window itself when the focus is elsewhere. With a control named, the case is left for
      // the second switch.
      if (action.controlId == 0 && action.label.empty()) {
        const std::optional<KeyPress> press = ParseKey(action.text);
        if (!press) return Fail(window, L"\"" + action.text + L"\" is no key");
        HWND focus = GetFocus();
        if (focus == nullptr || (focus != window && !IsChild(window, focus))) focus = window;
        PressKey(focus, *press);
        return true;
      }
      break;
    default:
      break;
  }
  // How the control is called in the error texts: by the label in quotes or by the plain id.
  const std::wstring id = action.label.empty() ? std::to_wstring(action.controlId) : L"\"" + action.label + L"\"";
  HWND control = nullptr;
  if (!action.label.empty()) {
    std::wstring why;
    control = FindControlByLabel(window, action.label, &why);
    if (control == nullptr) return Fail(window, why);
  } else {
    control = FindControl(window, action.controlId);
  }
  if (control == nullptr) {
    if (action.kind == Kind::Click && (action.controlId == IDOK || action.controlId == IDCANCEL)) {
      // Enter or Esc on a dialog without such a button.
      if (const std::wstring why = Unreachable(window, window); !why.empty())
        return Fail(window, L"the window " + Describe(window) + L" is " + why);
      // lParam is 0 because there is no button whose handle could be given.
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(action.controlId, BN_CLICKED), 0);
      return true;
    }
    return Fail(window, L"no control " + id + L" in " + Describe(window));
  }
  // Only a click waits for a grey control; other actions report it at once. The wait has to come
  // before the check that would refuse the control.
  if (action.kind == Kind::Click) WaitUntilEnabled(window, control);
  if (const std::wstring why = Unreachable(window, control); !why.empty())
    return Fail(window, L"control " + id + L" of " + Describe(window) + L" is " + why);
  const std::wstring cls = ClassOf(control);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  using win32::detail::SameName;
  switch (action.kind) {
    case Kind::SetText: {
      const bool edit = SameName(cls, WC_EDITW);
      const bool combo = SameName(cls, WC_COMBOBOXW);
      // The low two style bits hold the kind of combo box. The drop-down list has no edit field,
      // so typed text would have nowhere to go.
      if (combo && (style & 0x3) == CBS_DROPDOWNLIST)
        return Fail(window, L"drop-down list " + id + L" takes no typing; select one of its items");
      // Only edit fields and combo boxes are typed into; any other control has its text set
      // directly, without the checks below.
      if (!edit && !combo) {
        SetWindowTextW(control, action.text.c_str());
        return true;
      }
      if (edit && (style & ES_READONLY)) return Fail(window, L"edit field " + id + L" is read-only");
      // Takes the focus as a click into the field would, so that the focus notifications are sent
      // before the text changes.
      if (GetFocus() != control) SetFocus(control);
      // 0 to -1 selects the whole text, so the typing replaces it instead of adding to it.
      if (edit) SendMessageW(control, EM_SETSEL, 0, -1);
      else SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
      TypeText(control, action.text);
      // Read from the stored text and not by message, so the check does not run the control's own
      // code.
      const std::wstring shown = win32::detail::StoredText(control);
      // A multi-line field stores each Enter as "\r\n", so the script's text is brought to that
      // form before comparing.
      const std::wstring expected = (edit && (style & ES_MULTILINE)) ? Normalised(action.text) : action.text;
      // The typing was done: a field that shows something else (it clamped
      // or refused characters) is told, and the person goes on.
      if (IsWindow(control) && shown != expected)
        Fail(window, L"field " + id + L" shows \"" + shown + L"\" after typing \"" + action.text + L"\"");
      return true;
    }
    case Kind::Check: {
      const DWORD type = style & BS_TYPEMASK;
      const bool checkable = SameName(cls, WC_BUTTONW) &&
                             (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                              type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON);
      if (!checkable) return Fail(window, L"control " + id + L" is not a check box or radio button");
      // Clicks until the state fits. A three-state box goes 0, 1, 2, 0, so no state is more than
      // two clicks away, and the limit keeps a control that refuses the state from being clicked
      // for ever.
      for (int clicks = 0; clicks < 3 && IsWindow(control); ++clicks) {
        if (SendMessageW(control, BM_GETCHECK, 0, 0) == action.value) return true;
        SendMessageW(control, BM_CLICK, 0, 0);
        // What the click posted may still change the state, so it runs before the state is read
        // again.
        Pump();
      }
      if (IsWindow(control) && SendMessageW(control, BM_GETCHECK, 0, 0) == action.value) return true;
      return Fail(window, L"clicking " + id + L" does not give it the state " + std::to_wstring(action.value));
    }
    case Kind::SelectIndex:
      if (SameName(cls, WC_COMBOBOXW) && (style & 0x3) != CBS_SIMPLE) {
        // Opened before the item is picked, as its owner may fill the list only now; a failed pick
        // closes it again. A simple combo box shows its list all the time and needs neither.
        SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
        const bool picked = SelectItem(window, control, cls, action.value, false);
        if (!picked && IsWindow(control)) SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
        return picked;
      }
      return SelectItem(window, control, cls, action.value, false);
    case Kind::DoubleClick:
      return SelectItem(window, control, cls, action.value, true);
    case Kind::CheckItem: {
      const UINT input = win32::UserInputMessage();
      const auto mark = [&] {
        return SendMessageW(control, input, static_cast<WPARAM>(win32::UserInput::GetCheck), action.value);
      };
      // The list replies 0 for an item without a check box and otherwise the state plus one, so
      // state 1 is reached when the reply is 2.
      const LRESULT wanted = 1 + std::wcstol(action.text.c_str(), nullptr, 10);
      if (!SameName(cls, WC_LISTBOXW) || mark() == 0)
        return Fail(window, L"list " + id + L" has no check box at item " + std::to_wstring(action.value));
      for (int clicks = 0; clicks < 3 && IsWindow(control); ++clicks) {
        if (mark() == wanted) return true;
        // The click may have made the owner disable or hide the list, where a person could not
        // click again. The mark is looked at once more below, as that last click may have been
        // enough.
        if (!IsWindowEnabled(control) || !IsWindowVisible(control)) break;
        SendMessageW(control, input, static_cast<WPARAM>(win32::UserInput::ToggleCheck), action.value);
        Pump();
      }
      if (IsWindow(control) && mark() == wanted) return true;
      return Fail(window, L"clicking item " + std::to_wstring(action.value) + L" of " + id +
                              L" does not give it the mark " + action.text);
    }
    case Kind::SelectString: {
      const bool combo = SameName(cls, WC_COMBOBOXW);
      if (!combo && !SameName(cls, WC_LISTBOXW)) return Fail(window, L"control " + id + L" is not a list");
      // A person opens a drop-down list before looking for the item: its
      // owner may fill it only then.
      if (combo && (style & 0x3) != CBS_SIMPLE) SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
      // Starting at -1 searches the whole list from the top. The whole text has to match, though
      // not its case, and a negative reply means no such item.
      const auto index = static_cast<int>(SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                                       static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(action.text.c_str())));
      if (index < 0) {
        if (combo && IsWindow(control)) SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
        return Fail(window, L"list " + id + L" has no item \"" + action.text + L"\"");
      }
      // The text only served to find the index; the pick itself goes the same way as for
      // SelectIndex.
      return SelectItem(window, control, cls, index, false);
    }
    case Kind::SetPosition:
      if (!SameName(cls, TRACKBAR_CLASSW) && !SameName(cls, UPDOWN_CLASSW))
        return Fail(window, L"control " + id + L" is not a slider or spin control");
      // The control decides whether it can stand at the position; a zero reply is reported as a
      // failure.
      if (!SendMessageW(control, win32::UserInputMessage(), static_cast<WPARAM>(win32::UserInput::MoveTo),
                        action.value))
        return Fail(window, L"control " + id + L" cannot move to " + std::to_wstring(action.value));
      return true;
    case Kind::Click:
      if (SameName(cls, WC_BUTTONW)) {
        if ((style & BS_TYPEMASK) == BS_GROUPBOX) return Fail(window, L"control " + id + L" is a group box");
        SendMessageW(control, BM_CLICK, 0, 0);
      } else {
        // Other controls get the two mouse messages at their client point 0,0, the release only if
        // the press has left them alive.
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, 0);
      }
      return true;
    case Kind::SelectItem:
    case Kind::ExpandItem:
    case Kind::RightClickItem:
    case Kind::DoubleClickItem:
    case Kind::DragItem:
      return ActOnItem(window, control, action);
    case Kind::Key: {
      const std::optional<KeyPress> press = ParseKey(action.text);
      if (!press) return Fail(window, L"\"" + action.text + L"\" is no key");
      // The key goes where the keyboard is: into the control (or the
      // window it holds with the focus, a label editor), clicked first.
      HWND focus = GetFocus();
      // If the focus is already inside the control it is left there: taking it away from an open
      // label editor would close the editor before the key arrived.
      if (focus != control && !IsChild(control, focus)) {
        SetFocus(control);
        focus = control;
      }
      PressKey(focus, *press);
      return true;
    }
    case Kind::EditLabel:
    case Kind::CancelLabel: {
      const bool tree = IsTree(cls);
      if (!tree && !IsList(cls)) return Fail(window, L"control " + id + L" is no tree or list view");
      HWND editor = LabelEditor(control, tree);
      // An editor that is already open, perhaps because the program opened it for a new item, is
      // used as it is.
      if (editor == nullptr) {
        // A click on the selected item's label opens its editor.
        if (!(style & (tree ? TVS_EDITLABELS : LVS_EDITLABELS)))
          return Fail(window, L"the labels of control " + id + L" cannot be edited");
        if (tree) {
          const LPARAM caret = SendMessageW(control, TVM_GETNEXTITEM, TVGN_CARET, 0);
          if (caret == 0) return Fail(window, L"no item of tree " + id + L" is selected");
          SendMessageW(control, TVM_EDITLABELW, 0, caret);
        } else {
          // The row that is both selected and focused is preferred; with several rows selected
          // that is the one a person last went to. Failing that, the first selected row is taken.
          auto row = static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                   LVNI_SELECTED | LVNI_FOCUSED));
          if (row < 0)
            row = static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
          if (row < 0) return Fail(window, L"no row of list " + id + L" is selected");
          SendMessageW(control, LVM_EDITLABELW, static_cast<WPARAM>(row), 0);
        }
        Pump();
        // Asked for again after the queue has run. The owner may have refused the edit, or the
        // control may be gone, and both count as a label that cannot be edited.
        editor = IsWindow(control) ? LabelEditor(control, tree) : nullptr;
        if (editor == nullptr) return Fail(window, L"the label of the selected item of " + id + L" cannot be edited");
      }
      KeyPress press;
      if (action.kind == Kind::EditLabel) {
        SendMessageW(editor, EM_SETSEL, 0, -1);
        TypeText(editor, action.text);
        // The editor may refuse or cut characters, and the name must not be committed then: the
        // step fails before Enter is pressed.
        if (IsWindow(editor) && win32::detail::StoredText(editor) != action.text)
          return Fail(window, L"the label editor of " + id + L" shows \"" + win32::detail::StoredText(editor) +
                                  L"\" after typing \"" + action.text + L"\"");
        press.key = VK_RETURN;
      } else {
        press.key = VK_ESCAPE;
      }
      // Enter keeps the new label and Escape drops it. The key goes through the message loop,
      // where a preTranslate handler may see it first, as with real typing.
      if (IsWindow(editor)) PressKey(editor, press);
      return true;
    }
    default:
      return Fail(window, L"unknown user action");
  }
}

// Acts on an item of a tree or list view named by its label. Opening an item is done with tree
// messages; the other kinds find the middle of the visible label through ItemPoint and use the
// mouse there.
bool ScriptedUser::ActOnItem(HWND window, HWND control, const UserAction& action) {
  using Kind = UserAction::Kind;
  const std::wstring cls = ClassOf(control);
  const bool tree = IsTree(cls);
  const std::wstring id = std::to_wstring(GetDlgCtrlID(control));
  if (!tree && !IsList(cls)) return Fail(window, L"control " + id + L" is no tree or list view");
  if (action.kind == Kind::ExpandItem) {
    std::wstring why;
    HTREEITEM item = tree ? TreeItemAt(control, action.text, why) : nullptr;
    if (!tree) return Fail(window, L"list " + id + L" has no items to open");
    if (item == nullptr) return Fail(window, why);
    SendMessageW(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    // An item that is already open counts as done and gets no second message, which spares its
    // owner another expand notification.
    if (!(SendMessageW(control, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED))
      SendMessageW(control, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    return true;
  }
  POINT at{};
  std::wstring why;
  // This may open closed parents and scroll the item into sight, so the control can change before
  // the mouse arrives.
  if (!ItemPoint(control, action.text, at, why)) return Fail(window, why);
  switch (action.kind) {
    case Kind::SelectItem:
      Mouse(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
      if (IsWindow(control)) Mouse(control, WM_LBUTTONUP, 0, at);
      return true;
    case Kind::RightClickItem:
      Mouse(control, WM_RBUTTONDOWN, MK_RBUTTON, at);
      if (IsWindow(control)) Mouse(control, WM_RBUTTONUP, 0, at);
      return true;
    case Kind::DoubleClickItem:
      // The sequence Windows delivers for a double click: press, release, double-click press,
      // release. Each message may destroy the control, so it is checked before the next.
      Mouse(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
      if (IsWindow(control)) Mouse(control, WM_LBUTTONUP, 0, at);
      if (IsWindow(control)) Mouse(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      if (IsWindow(control)) Mouse(control, WM_LBUTTONUP, 0, at);
      return true;
    case Kind::DragItem: {
      // A drag shows up as a new log entry of its kind, so the number before the press is needed
      // to tell whether one has begun.
      const size_t drags = Log(ShownKind::Drag).size();
      // Code that asks for the state of the button while it looks for a drag must find it held.
      win32::SetKeyDown(VK_LBUTTON, true);
      Mouse(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
      // Past the drag distance, along the row.
      const POINT away{at.x + 2 * GetSystemMetrics(SM_CXDRAG) + 1, at.y};
      // The move is twice the system's drag distance plus one: with a distance of 4 the mouse ends
      // 9 pixels to the right, which is clearly a drag and no shaky click.
      if (IsWindow(control)) Mouse(control, WM_MOUSEMOVE, MK_LBUTTON, away);
      Pump();
      const bool began = Log(ShownKind::Drag).size() > drags;
      // When no drag began, the button is released here so that the control does not stay in its
      // pressed state.
      if (!began && IsWindow(control)) Mouse(control, WM_LBUTTONUP, 0, away);
      win32::SetKeyDown(VK_LBUTTON, false);
      if (!began) return Fail(window, L"no drag began from \"" + action.text + L"\" of " + id);
      return true;
    }
    default:
      return Fail(window, L"unknown user action");
  }
}

// A label has to name one control. A single visible one wins over hidden ones, so when two pages
// both have a "Name" field, the one on the page shown is taken. Several visible ones are refused,
// not guessed between, and the count goes into why.
HWND ScriptedUser::FindControlByLabel(HWND window, const std::wstring& label, std::wstring* why) {
  std::vector<HWND> found;
  if (IsWindow(window) && !label.empty()) CollectByLabel(window, label, found);
  std::vector<HWND> seen;
  for (HWND control : found)
    if (InSight(window, control)) seen.push_back(control);
  if (seen.size() == 1) return seen.front();
  if (seen.empty() && found.size() == 1) return found.front();  // the caller reports it hidden
  if (why != nullptr) {
    if (found.empty()) *why = L"no control labelled \"" + label + L"\" in " + Describe(window);
    else *why = L"the label \"" + label + L"\" names " + std::to_wstring(seen.empty() ? found.size() : seen.size()) +
                L" controls in " + Describe(window);
  }
  return nullptr;
}

// ---- Modal dialogs

INT_PTR ScriptedUser::RunModal(HWND dialog, int templateId) {
  return RunModal(dialog, templateId, WindowText(dialog));
}

namespace {
// The loop the next RunModal runs its dialog in (set just before the call).
thread_local const ModalLoop* t_nextLoop = nullptr;

// The dialog's loop while it runs; the one around it afterwards.
class LoopScope {
 public:
  explicit LoopScope(const ModalLoop* loop) : outer_(t_loop) { t_loop = loop; }
  ~LoopScope() { t_loop = outer_; }
  // Not copyable, since each copy would put the outer loop back at its own end.
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;

 private:
  const ModalLoop* outer_;
};
}  // namespace

INT_PTR ScriptedUser::RunModal(HWND dialog, int templateId, const ModalLoop& loop) {
  // Handed over through a thread-local that the RunModal below picks up at once. Only the pointer
  // is kept, so the loop must live until the dialog is over.
  t_nextLoop = &loop;
  return RunModal(dialog, templateId, WindowText(dialog));
}

// Plays an open dialog to its end and returns its result: takes the first fitting script, performs
// it step by step, waits for pending background work, and cancels the dialog if it is still open
// after that.
INT_PTR ScriptedUser::RunModal(HWND dialog, int templateId, const std::wstring& caption) {
  const LoopScope scope(t_nextLoop);
  // Cleared at once, or a dialog opened from within this one would take over a loop that was not
  // meant for it.
  t_nextLoop = nullptr;
  std::optional<DialogScript> script;
  {
    UserState& s = State();
    UserLock lock(s.mutex);
    // Template 0 and an empty caption each fit anything, and both conditions must hold. The first
    // fit in queue order wins, even if a more specific script stands behind it.
    auto it = std::find_if(s.dialogs.begin(), s.dialogs.end(), [&](const DialogScript& d) {
      return (d.templateId == 0 || d.templateId == templateId) && (d.caption.empty() || d.caption == caption);
    });
    if (it != s.dialogs.end()) {
      // Taken out before any step runs, so a second dialog opened by a step looks among the
      // remaining scripts and cannot get this one again.
      script = std::move(*it);
      s.dialogs.erase(it);
    }
  }
  Shown entry;
  entry.kind = ShownKind::Dialog;
  entry.owner = GetWindow(dialog, GW_OWNER);
  entry.caption = caption;
  entry.templateId = templateId;
  entry.scripted = script.has_value();
  entry.result = IDCANCEL;
  // Logged at the start with a provisional result, so what happens inside the dialog comes after
  // it in the log. Update fills in the real result at the end.
  const size_t index = Record(entry);

  INT_PTR result = IDCANCEL;
  // Asks the runtime and not the window, since a dialog that ended may already be destroyed.
  auto ended = [&] { return win32::GetDialogResult(dialog, &result); };
  Pump();  // what the dialog posted to itself while it opened
  // A person who could not do one step of the script does not go on with
  // the steps after it: the dialog is cancelled as it stands. So it is
  // when what the step set going missed (a popup menu without the item
  // answered, a drop nothing took).
  bool stopped = false;
  if (script) {
    for (const UserAction& action : script->actions) {
      // An earlier step may have ended the dialog, as a click on OK does; the steps left over are
      // then dropped without an error.
      if (ended() || !IsWindow(dialog)) break;
      const size_t misses = MissCount();
      stopped = !Perform(dialog, action);
      Pump();
      // Compared only after the queue has run, because a menu or drop that the step set going may
      // come up in the messages it posted.
      stopped = stopped || MissCount() != misses;
      if (stopped) break;
    }
  }
  // A dialog waiting for background work posted to this thread is not
  // left by the person while that work goes on: it may end itself.
  while (!ended() && IsWindow(dialog) && win32::PendingWork(GetCurrentThreadId()) > 0) {
    // Sleeps until something arrives, and the queue then runs it; the loop looks again whether the
    // dialog has ended or work is still pending.
    WaitMessage();
    Pump();
  }
  if (!ended()) {
    if (!IsWindow(dialog)) {
      ReportError(L"the dialog " + std::to_wstring(templateId) + L" \"" + caption +
                  L"\" was destroyed without EndDialog");
      result = IDCANCEL;
    } else {
      // A script that stopped has already reported why, and a dialog without a script is expected
      // to be cancelled. Only a script that ran to its end without closing the dialog is an error
      // here.
      if (script && !stopped)
        ReportError(L"the script of dialog " + std::to_wstring(templateId) + L" \"" + caption +
                        L"\" left it open; it was cancelled",
                    dialog);
      // The person presses Esc; a dialog that ignores it is ended for them.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      Pump();
      if (!ended()) {
        if (IsWindow(dialog)) EndDialog(dialog, IDCANCEL);
        result = IDCANCEL;
      }
    }
  }
  Update(index, result);
  entry.result = result;
  // The watcher hears of a dialog once it is over, with the final result. It gets the local copy,
  // which does not depend on the log still holding the entry.
  Tell(entry);
  return result;
}

}  // namespace headless
