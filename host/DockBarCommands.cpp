/*
 * Lists and changes the host's dock bars, and plays a person's acts on the controls of one of
 * them. Input comes word by word from the script through NextWord. ControlBarsCommand reads pairs
 * of bar and change, applies each pair as soon as it is read, and prints the list once all have
 * succeeded. ActOnBar reads its bar and its whole action list before it looks the bar up, then
 * performs the actions in order; the ScriptedUser answer and the Bar user action both run through
 * it.
 */
#include "DockBarCommands.h"

#include <win32/scripted_user.h>

#include <string>
#include <vector>

#include "RenderWindowCommands.h"
#include "ScriptWords.h"

namespace quarnhost {

namespace {

using scriptwords::Is;
using scriptwords::NextWord;
using scriptwords::ParseInt;
using scriptwords::SplitOption;
using scriptwords::Word;

struct SideName {
  DWORD side;
  const wchar_t* name;
};
// Read in both directions: Change turns a word into a side, ListBars turns a side into its name.
constexpr SideName kSides[] = {{CBRS_ALIGN_LEFT, L"left"},
                               {CBRS_ALIGN_TOP, L"top"},
                               {CBRS_ALIGN_RIGHT, L"right"},
                               {CBRS_ALIGN_BOTTOM, L"bottom"}};

CQuarnUiDockBarManager& Bars() { return QuarnApp().QuarnUiDockBarManager(); }

// A quoted "Enter" is ordinary text, so a bar with that caption can still be named.
bool IsEnter(const Word& word) { return !word.quoted && (Is(word, L"Enter")); }

CQuarnCommand::result Refuse(const wchar_t* command, const std::wstring& why) {
  QuarnApp().Print(L"%s: %s; nothing more was done.\n", command, why.c_str());
  return CQuarnCommand::failure;
}

CQuarnCommand::result NoInput(const wchar_t* command) {
  QuarnApp().Print(L"%s: the script ends before the command's input does.\n", command);
  return CQuarnCommand::cancel;
}

std::wstring Caption(const CQuarnUiDockBar* bar) {
  // The buffer starts zeroed, so a caption that cannot be read comes out empty; one longer than
  // 255 characters is cut there.
  wchar_t text[256] = {};
  ::GetWindowTextW(bar->GetSafeHwnd(), text, 256);
  return text;
}

// The live bar a word names: its id, or its caption.
CQuarnUiDockBar* FindBar(const std::wstring& name) {
  std::wstring id = name;
  if (id.size() >= 2 && id.front() == L'{' && id.back() == L'}') id = id.substr(1, id.size() - 2);
  LX_UUID uuid{};
  // A nil UUID does not count as an id, so such a word is compared with the captions. A word that
  // is an id is compared with ids only.
  const bool isId = LX_UuidFromString(win32::ToUtf8(id).c_str(), uuid) && LX_UuidIsNotNil(uuid);
  for (CQuarnUiDockBar* bar : Bars().DockBars()) {
    if (isId && LX_UuidCompare(bar->BarId(), uuid) == 0) return bar;
    if (!isId && win32::EqualNoCase(Caption(bar), name)) return bar;
  }
  return nullptr;
}

void ListBars() {
  CQuarnApp& app = QuarnApp();
  if (Bars().DockBars().empty()) app.Print(L"No dock bars.\n");
  for (const CQuarnUiDockBar* bar : Bars().DockBars()) {
    const LX_wString id = LX_UuidToString(bar->BarId());
    const wchar_t* shown = bar->IsVisible() ? L"visible" : L"hidden";
    if (bar->IsFloating()) {
      const POINT at = bar->FloatingPosition();
      app.Print(L"Dock bar %s \"%s\" %s floating at %d,%d\n", id.Array(), Caption(bar).c_str(), shown,
                static_cast<int>(at.x), static_cast<int>(at.y));
      continue;
    }
    // Stays "?" when the bar's side is none of the four in kSides.
    const wchar_t* side = L"?";
    for (const SideName& s : kSides)
      if (s.side == bar->DockedSide()) side = s.name;
    app.Print(L"Dock bar %s \"%s\" %s docked %s\n", id.Array(), Caption(bar).c_str(), shown, side);
  }
}

// One change of a bar; false when the word names none.
bool Change(CQuarnUiDockBar* bar, const Word& word) {
  CQuarnUiDockBarManager& bars = Bars();
  if (word.quoted) return false;
  if (Is(word, L"Show")) return bars.ShowDockBar(bar, true, false);
  if (Is(word, L"Hide")) return bars.ShowDockBar(bar, false, false);
  if (Is(word, L"Float")) return bars.FloatDockBar(bar, bar->FloatingPosition());
  for (const SideName& s : kSides)
    if (Is(word, s.name)) return bars.DockDockBar(bar, s.side);
  std::wstring name, value;
  if (SplitOption(word, name, value) && win32::EqualNoCase(name, L"Float")) {
    // For Float=120,80 the text before the comma gives x 120 and the rest y 80. Both must parse
    // before the bar is touched.
    const size_t comma = value.find(L',');
    int x = 0, y = 0;
    if (comma == std::wstring::npos || !ParseInt(value.substr(0, comma), x) || !ParseInt(value.substr(comma + 1), y))
      return false;
    return bars.FloatDockBar(bar, POINT{x, y});
  }
  return false;
}

}  // namespace

CQuarnCommand::result ControlBarsCommand(const CQuarnCommandContext&) {
  for (;;) {
    const auto word = NextWord();
    if (!word) return NoInput(L"ControlBars");
    if (IsEnter(*word)) break;
    // The bar is looked up before its change is read, so an unknown bar is refused with the change
    // word still unread.
    CQuarnUiDockBar* bar = FindBar(word->text);
    if (bar == nullptr) return Refuse(L"ControlBars", L"there is no dock bar \"" + word->text + L"\"");
    const auto change = NextWord();
    if (!change) return NoInput(L"ControlBars");
    if (!Change(bar, *change))
      return Refuse(L"ControlBars", L"\"" + change->text +
                                        L"\" is none of Show, Hide, Float, Float=<x>,<y>, Left, Top, Right and Bottom");
  }
  ListBars();
  return CQuarnCommand::success;
}

namespace {

// The person's acts on a bar, for the command or the user action named.
CQuarnCommand::result ActOnBar(const wchar_t* name) {
  const auto target = NextWord();
  if (!target) return NoInput(name);
  headless::DialogScript script;
  if (const CQuarnCommand::result r = ReadDialogActions(script); r != CQuarnCommand::success) return r;
  CQuarnUiDockBar* bar = FindBar(target->text);
  if (bar == nullptr) return Refuse(name, L"there is no dock bar \"" + target->text + L"\"");
  // The window handle is kept because an action may close the bar; the loop below then asks
  // IsWindow and does not touch the bar pointer again.
  const HWND window = bar->GetSafeHwnd();
  if (!bar->IsVisible()) return Refuse(name, L"the dock bar \"" + target->text + L"\" is hidden");
  // The whole list is checked before the first action runs, so a refusal here leaves the bar as it
  // was.
  for (const headless::UserAction& action : script.actions)
    if (action.kind == headless::UserAction::Kind::End || action.kind == headless::UserAction::Kind::Page)
      return Refuse(name, L"End and Page act on dialogs, not on dock bars");
  // The host's own loop: each message meets the windows' PreTranslateMessage
  // on its way, and the bars update their controls when the queue is idle.
  headless::ModalLoop loop;
  loop.preTranslate = [](MSG& msg) { return CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE; };
  loop.idle = [] { QuarnApp().QuarnUiDockBarManager().UpdateDockBars(); };
  for (const headless::UserAction& action : script.actions) {
    if (!::IsWindow(window)) return Refuse(name, L"the dock bar \"" + target->text + L"\" is gone");
    // A step the person could not do, or whose popup menu or drop missed,
    // ends the person's acts there, as in a dialog. It was told as the
    // script error it is, which fails the run: the bar's acts have no
    // failure of their own to tell.
    const size_t misses = headless::ScriptedUser::MissCount();
    if (!headless::ScriptedUser::Perform(window, action, loop) || headless::ScriptedUser::MissCount() != misses)
      return CQuarnCommand::nothing;
  }
  // One more idle pass, so that the controls also show the effect of the last action.
  loop.idle();
  return CQuarnCommand::success;
}

}  // namespace

CQuarnCommand::result ActOnDockBar() { return ActOnBar(L"ScriptedUser"); }

void AddDockBarActions() {
  QuarnApp().RegisterScriptUserAction(L"Bar", [] {
    const CQuarnCommand::result r = ActOnBar(L"Bar");
    // A missed step returns nothing and has already been told as a script error, so it counts as
    // handled here; only cancel and failure give false.
    return r == CQuarnCommand::success || r == CQuarnCommand::nothing;
  });
}

}  // namespace quarnhost
