#include "UserActions.h"

#include <QuarnSdk.h>
#include <afxole.h>
#include <win32/scripted_user.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "HostCommands.h"
#include "ScriptWords.h"

namespace quarnhost {

namespace {

CQuarnApp& App() { return QuarnApp(); }

using scriptwords::Is;
using scriptwords::NextWord;
using scriptwords::ParseInt;
using scriptwords::SplitOption;
using scriptwords::Word;

// "<x>,<y>" in whole numbers.
bool ParsePoint(const std::wstring& text, POINT& point) {
  const size_t comma = text.find(L',');
  int x = 0, y = 0;
  if (comma == std::wstring::npos || !ParseInt(text.substr(0, comma), x) || !ParseInt(text.substr(comma + 1), y))
    return false;
  point = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

bool Refuse(const wchar_t* action, const std::wstring& why) {
  App().Print(L"%s: %s; nothing was done.\n", action, why.c_str());
  return false;
}

// ---- _Wait

bool WaitAction() {
  const std::optional<Word> word = NextWord();
  int ms = 0;
  if (!word || word->quoted || !ParseInt(word->text, ms) || ms < 0)
    return Refuse(L"Wait", L"it waits a whole number of milliseconds, 0 or more");
  // Small steps, so that timers fire at their time and what they post is
  // handled before the clock moves on.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  for (;;) {
    while (App().PumpMessage()) {
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end || App().ExitRequested()) break;
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)));
  }
  return true;
}

// ---- _DragDrop

// The view of the active document with that name (without regard to case).
CQuarnView* FindView(const std::wstring& name) {
  CQuarnDoc* doc = App().ActiveDoc();
  if (doc == nullptr) return nullptr;
  LX_SimpleArray<CQuarnView*> views;
  doc->GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i)
    if (views[i] != nullptr && win32::EqualNoCase(views[i]->ActiveViewport().Name(), name)) return views[i];
  return nullptr;
}

// The drop target OLE would ask at a screen point: the one of the window
// there, else of its nearest ancestor or owner that has one.
COleDropTarget* DropTargetAt(POINT screen, HWND& window) {
  for (HWND h = ::WindowFromPoint(screen); h != nullptr;) {
    if (COleDropTarget* target = COleDropTarget::FromWindow(h)) {
      window = h;
      return target;
    }
    HWND parent = ::GetParent(h);
    h = parent != nullptr ? parent : ::GetWindow(h, GW_OWNER);
  }
  window = nullptr;
  return nullptr;
}

// A window of the place brought to the top of its siblings, as a person
// brings the view or panel they drag into into sight.
void BringToTop(HWND window) {
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool DragDropAction() {
  const wchar_t* kName = L"DragDrop";
  // The source frees the blocks it holds on every way out.
  auto source = std::make_unique<COleDataSource>();
  std::optional<Word> word = NextWord();
  int formats = 0;
  while (word) {
    std::wstring name, value;
    if (!SplitOption(*word, name, value) || !win32::EqualNoCase(name, L"Format")) break;
    if (value.empty()) return Refuse(kName, L"a format is named by Format=<format name>");
    const std::optional<Word> data = NextWord();
    std::wstring dataName, path;
    if (!data || !SplitOption(*data, dataName, path) || path.empty() ||
        (!win32::EqualNoCase(dataName, L"Data") && !win32::EqualNoCase(dataName, L"Files")))
      return Refuse(kName, L"each Format= is followed by Data=<file> or Files=<file>[|<file>...]");
    if (win32::EqualNoCase(dataName, L"Files")) {
      // Files dragged from a folder of the shell: the shell offers them as
      // an item-list array and as a file list at once.
      if (!win32::EqualNoCase(value, CFSTR_SHELLIDLIST))
        return Refuse(kName, L"Files= is given with Format=\"Shell IDList Array\"");
      std::vector<std::wstring> files;
      for (size_t start = 0;;) {
        const size_t bar = path.find(L'|', start);
        const std::wstring file = path.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        if (file.empty()) return Refuse(kName, L"Files= names files separated by |");
        files.push_back(HostPath(file));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
      }
      HGLOBAL items = win32::MakeShellIdListArray(files);
      HGLOBAL drop = items != nullptr ? win32::MakeDropFiles(files) : nullptr;
      if (items == nullptr || drop == nullptr) {
        if (items != nullptr) ::GlobalFree(items);
        return Refuse(kName, L"the files cannot be made into a shell item list");
      }
      source->CacheGlobalData(static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(CFSTR_SHELLIDLIST)), items);
      source->CacheGlobalData(CF_HDROP, drop);
      ++formats;
      word = NextWord();
      continue;
    }
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(HostPath(path), bytes)) return Refuse(kName, L"the file \"" + path + L"\" cannot be read");
    const UINT format = ::RegisterClipboardFormatW(value.c_str());
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
    if (format == 0 || block == nullptr) {
      if (block != nullptr) ::GlobalFree(block);
      return Refuse(kName, L"the data of \"" + value + L"\" cannot be held");
    }
    if (void* p = ::GlobalLock(block)) {
      if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
      ::GlobalUnlock(block);
    }
    source->CacheGlobalData(static_cast<CLIPFORMAT>(format), block);
    ++formats;
    word = NextWord();
  }
  if (formats == 0) return Refuse(kName, L"the data is given as Format=<format name> Data=<file>");

  // The place, as a point on the screen.
  std::wstring placeName, placeValue;
  if (!word || !SplitOption(*word, placeName, placeValue))
    return Refuse(kName, L"the place is View=<view> <x>,<y>, Layer=<layer> or Screen=<x>,<y>");
  POINT screen{};
  if (win32::EqualNoCase(placeName, L"View")) {
    const std::optional<Word> at = NextWord();
    POINT client{};
    if (!at || at->quoted || !ParsePoint(at->text, client))
      return Refuse(kName, L"a point in the view is given as <x>,<y>");
    if (!ViewPointOnScreen(placeValue, client, screen)) return Refuse(kName, L"there is no view \"" + placeValue + L"\"");
  } else if (win32::EqualNoCase(placeName, L"Layer")) {
    CQuarnLayerListCtrl* list = App().LayerListCtrl();
    CQuarnDoc* doc = App().ActiveDoc();
    const int layer = doc != nullptr ? doc->LayerTable().FindLayer(placeValue.c_str()) : -1;
    RECT row{};
    if (list == nullptr || layer < 0 || !list->GetRowRect(list->RowOfLayer(layer), row))
      return Refuse(kName, L"the layer list shows no layer \"" + placeValue + L"\"");
    BringToTop(list->GetSafeHwnd());
    screen = POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(list->GetSafeHwnd(), &screen);
  } else if (win32::EqualNoCase(placeName, L"Screen")) {
    if (!ParsePoint(placeValue, screen)) return Refuse(kName, L"a screen point is given as Screen=<x>,<y>");
  } else {
    return Refuse(kName, L"the place is View=<view> <x>,<y>, Layer=<layer> or Screen=<x>,<y>");
  }
  const std::optional<Word> end = NextWord();
  const bool drop = end && Is(*end, L"Drop");
  if (!end || (!drop && !Is(*end, L"Cancel"))) return Refuse(kName, L"the drag ends with Drop or Cancel");

  COleDataObject data;
  data.Attach(static_cast<LPDATAOBJECT>(source->GetInterface(&IID_IDataObject)), FALSE);
  const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  DROPEFFECT effect = DROPEFFECT_NONE;
  HWND window = nullptr;
  size_t menus = 0;
  bool asked = false;
  if (COleDropTarget* target = DropTargetAt(screen, window)) {
    CWnd* wnd = CWnd::FromHandle(window);
    POINT client = screen;
    ::ScreenToClient(window, &client);
    const CPoint point(client.x, client.y);
    effect = target->OnDragEnter(wnd, &data, MK_LBUTTON, point) & allowed;
    // The target may have gone with the window while it handled the drag.
    if (COleDropTarget::FromWindow(window) == target) effect = target->OnDragOver(wnd, &data, MK_LBUTTON, point) & allowed;
    if (COleDropTarget::FromWindow(window) != target) {
      effect = DROPEFFECT_NONE;
    } else if (!drop || effect == DROPEFFECT_NONE) {
      target->OnDragLeave(wnd);
      effect = DROPEFFECT_NONE;
    } else {
      menus = headless::ScriptedUser::MenuAnswersTaken();
      const DROPEFFECT handled = target->OnDropEx(wnd, &data, effect, allowed, point);
      if (handled != static_cast<DROPEFFECT>(-1))
        effect = handled & allowed;
      else if (!target->OnDrop(wnd, &data, effect, point))
        effect = DROPEFFECT_NONE;
      asked = headless::ScriptedUser::MenuAnswersTaken() != menus;
    }
  }
  data.Release();
  App().Print(L"Drag and drop effect: %u\n", static_cast<unsigned>(effect));
  // A drop nothing took did not happen: the person's act failed. One whose
  // target asked the person what to do (Copy or Move Here) was taken, also
  // when the person declined.
  if (drop && effect == DROPEFFECT_NONE && !asked) return Refuse(kName, L"nothing took the drop");
  return true;
}

// ---- _Mouse

// One step of a pointer stream.
struct MouseStep {
  enum Kind { move, click, down, up };
  Kind kind = move;
  POINT pixel{};
  // Keys held during the step.
  bool shift = false;
  bool control = false;
};

enum class StepWord { none, step, bad };

// A step's word: Move, Click, Down or Up, with Shift+ and Ctrl+ before it
// for keys held meanwhile. A word that starts with a key is a step or bad;
// any other word ends the stream (none).
StepWord ParseStepWord(const Word& word, MouseStep& step) {
  if (word.quoted) return StepWord::none;
  std::wstring rest = word.text;
  bool prefixed = false;
  for (;;) {
    const size_t plus = rest.find(L'+');
    if (plus == std::wstring::npos) break;
    const std::wstring key = rest.substr(0, plus);
    if (win32::EqualNoCase(key, L"Shift") && !step.shift) step.shift = true;
    else if (win32::EqualNoCase(key, L"Ctrl") && !step.control) step.control = true;
    else return prefixed ? StepWord::bad : StepWord::none;
    prefixed = true;
    rest.erase(0, plus + 1);
  }
  static const struct {
    const wchar_t* name;
    MouseStep::Kind kind;
  } kKinds[] = {{L"Move", MouseStep::move}, {L"Click", MouseStep::click}, {L"Down", MouseStep::down},
                {L"Up", MouseStep::up}};
  for (const auto& k : kKinds) {
    if (win32::EqualNoCase(rest, k.name)) {
      step.kind = k.kind;
      return StepWord::step;
    }
  }
  return prefixed ? StepWord::bad : StepWord::none;
}

// Ends the waiting point getter's wait after a refused stream, so that its
// command is cancelled rather than reading the rest as points.
CQuarnCommand::result RefuseMouse(CQuarnGetPoint* get, const std::wstring& why) {
  App().Print(L"Mouse: %s; the point is not picked.\n", why.c_str());
  if (get != nullptr) get->CancelWait();
  return CQuarnCommand::failure;
}

}  // namespace

CQuarnCommand::result MouseInput() {
  // The whole stream is read first, so that a refused one leaves no words
  // behind to be run as commands, and nothing of it happens.
  std::wstring peeked, name, value, view_name;
  bool quoted = false, named = false;
  if (App().PeekScriptInput(peeked, quoted) && SplitOption(Word{peeked, quoted}, name, value) &&
      win32::EqualNoCase(name, L"View")) {
    NextWord();
    view_name = value;
    named = true;
  }
  std::vector<MouseStep> steps;
  std::wstring malformed;
  while (malformed.empty() && App().PeekScriptInput(peeked, quoted)) {
    // The stream runs while the next word is a step; a press or a release
    // ends it.
    MouseStep step;
    const StepWord kind = ParseStepWord(Word{peeked, quoted}, step);
    if (kind == StepWord::none) break;
    NextWord();
    if (kind == StepWord::bad) {
      malformed = L"\"" + peeked + L"\" is no step: the steps are Move, Click, Down and Up, each with Shift+ or Ctrl+ "
                  L"before it if a key is held";
      // Its point goes with it, so that nothing of the stream is left.
      POINT ignored{};
      if (App().PeekScriptInput(peeked, quoted) && !quoted && ParsePoint(peeked, ignored)) NextWord();
      break;
    }
    const std::optional<Word> at = NextWord();
    if (!at || at->quoted || !ParsePoint(at->text, step.pixel)) {
      malformed = L"Move, Click, Down and Up are followed by <x>,<y> in the view's pixels";
      break;
    }
    steps.push_back(step);
    if (step.kind != MouseStep::move) break;
  }
  CQuarnGetPoint* get = CQuarnGetPoint::WaitingGetPoint();
  if (get == nullptr) return RefuseMouse(nullptr, L"no command is asking for a point");
  if (!malformed.empty()) return RefuseMouse(get, malformed);
  if (steps.empty()) return RefuseMouse(get, L"Move, Click, Down and Up are followed by <x>,<y> in the view's pixels");
  CQuarnView* view = named ? FindView(view_name) : App().ActiveView();
  if (view == nullptr || view->GetSafeHwnd() == nullptr)
    return RefuseMouse(get, named ? L"there is no view \"" + view_name + L"\"" : L"there is no view to point in");
  for (const MouseStep& step : steps) {
    if (view->ActiveViewport().IsInView(step.pixel)) continue;
    wchar_t where[96];
    swprintf(where, 96, L"%ld,%ld is outside the view (%d x %d pixels)", static_cast<long>(step.pixel.x),
             static_cast<long>(step.pixel.y), view->ActiveViewport().VP().ScreenPortWidth(),
             view->ActiveViewport().VP().ScreenPortHeight());
    return RefuseMouse(get, where);
  }
  // A release needs the button held: pressed by a Down of this stream or of
  // one before that no Up has released yet.
  if (steps.back().kind == MouseStep::up && ::GetKeyState(VK_LBUTTON) >= 0)
    return RefuseMouse(get, L"Up releases the button, but it is not held (a Down comes first)");

  // The person works in that view: it becomes the active one.
  if (CQuarnDoc* doc = view->Document()) doc->SetActiveView(view);
  BringToTop(view->GetSafeHwnd());
  HWND window = view->GetSafeHwnd();
  for (const MouseStep& step : steps) {
    // The keys held for the step, as they were afterwards.
    const bool shift_was = ::GetKeyState(VK_SHIFT) < 0, control_was = ::GetKeyState(VK_CONTROL) < 0;
    if (step.shift) win32::SetKeyDown(VK_SHIFT, true);
    if (step.control) win32::SetKeyDown(VK_CONTROL, true);
    POINT screen = step.pixel;
    if (::ClientToScreen(window, &screen)) ::SetCursorPos(screen.x, screen.y);
    const LPARAM lParam = MAKELPARAM(step.pixel.x, step.pixel.y);
    const bool press = step.kind == MouseStep::down || step.kind == MouseStep::click;
    // A press while the button is still held from an earlier stream (a drag
    // that ! or Enter ended) lets it go first, away from the view.
    if (press) win32::SetKeyDown(VK_LBUTTON, false);
    // What the window gets from a real pointer: the move (with the button
    // when it is held), then the press and the release.
    ::SendMessageW(window, WM_MOUSEMOVE, win32::MouseKeyFlags(), lParam);
    if (press) {
      win32::SetKeyDown(VK_LBUTTON, true);
      ::SendMessageW(window, WM_LBUTTONDOWN, win32::MouseKeyFlags(), lParam);
    }
    if (step.kind == MouseStep::up || step.kind == MouseStep::click) {
      win32::SetKeyDown(VK_LBUTTON, false);
      ::SendMessageW(window, WM_LBUTTONUP, win32::MouseKeyFlags(), lParam);
    }
    if (step.shift) win32::SetKeyDown(VK_SHIFT, shift_was);
    if (step.control) win32::SetKeyDown(VK_CONTROL, control_was);
  }
  return CQuarnCommand::success;
}

bool ViewPointOnScreen(const std::wstring& viewName, POINT client, POINT& screen) {
  CQuarnView* view = FindView(viewName);
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return false;
  BringToTop(view->GetSafeHwnd());
  screen = client;
  return ::ClientToScreen(view->GetSafeHwnd(), &screen) != FALSE;
}

namespace {

// _PrintPoint: asks for a point and prints it, so that a script sees what a
// pointer picked.
class PrintPointCommand : public CQuarnCommand {
 public:
  PrintPointCommand() { LX_UuidFromString("7D3B5E2A-4C61-4F8E-9A07-B2E5C8D1F364", m_id); }
  LX_UUID CommandId() const override { return m_id; }
  const wchar_t* EnglishName() const override { return L"PrintPoint"; }
  result RunCommand(const CQuarnCommandContext&) override {
    bool on_release = false;
    for (;;) {
      CQuarnGetPoint get;
      get.SetCommandPrompt(L"Point to print");
      get.AddCommandOptionToggle(CQuarnCommandOptionName(L"OnRelease"), CQuarnCommandOptionValue(L"No"),
                                 CQuarnCommandOptionValue(L"Yes"), on_release, &on_release);
      const CQuarnGet::result r = get.GetPoint(nullptr, on_release);
      if (r == CQuarnGet::option) continue;
      if (r != CQuarnGet::point) return cancel;
      const LX_3dPoint& p = get.Point();
      App().Print(L"Point: %g,%g,%g\n", p.x, p.y, p.z);
      return success;
    }
  }

 private:
  LX_UUID m_id{};
};

}  // namespace

void AddUserActions() {
  App().RegisterScriptUserAction(L"DragDrop", DragDropAction);
  App().RegisterScriptUserAction(L"Wait", WaitAction);
  // Kept for the life of the process, as the host's built-in commands are.
  static PrintPointCommand* print_point = new PrintPointCommand();
  (void)print_point;
}

}  // namespace quarnhost
