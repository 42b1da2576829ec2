// Script user actions of the host program: what a person does while the
// script runs, as opposed to commands (usage in HostCommands.h).
#pragma once

#include <QuarnSdk.h>
#include <windows.h>

#include <string>

namespace quarnhost {

// The screen point of a point in a view's client area (the view of the open
// document with that name, without regard to case), the view brought to the
// top of its siblings as a person brings the view they drag into into
// sight; false when there is no such view.
bool ViewPointOnScreen(const std::wstring& viewName, POINT client, POINT& screen);

// The _Mouse answer of -_ScriptedUser, after its keyword: a stream of
// pointer steps over a view while a command asks for a point,
//   [View="<view>"] <step> <x>,<y> <step> <x>,<y> ...
// in the view's client pixels (default view: the active one, which the
// named view becomes). The steps:
//   Move   the pointer moves (WM_MOUSEMOVE; with MK_LBUTTON while the
//          button is held: a drag);
//   Click  a move, a press and a release;
//   Down   a move and a press; the button stays held, also across streams,
//          until an Up (a Down or Click while it is still held from an
//          earlier stream, a drag that ! ended, lets it go first);
//   Up     a move with the button held, then the release.
// Shift+ and Ctrl+ before a step (Shift+Move, Ctrl+Shift+Down) hold that
// key during the step: the messages carry MK_SHIFT / MK_CONTROL and
// GetKeyState(VK_SHIFT / VK_CONTROL) is negative meanwhile. The cursor
// (GetCursorPos) follows the pointer. Whether the press or the release picks
// the point is the waiting getter's choice (CQuarnGetPoint::GetPoint). The
// stream ends after a Click, Down or Up, or at the first word that is no
// step; the point getter then waits for its next input. No point getter
// waiting, an unknown view, a pixel outside the view, a malformed step
// (one without its point, or a key before something that is no step) or an
// Up while the button is not held fail with a message: the whole stream is
// read, none of it happens, and the waiting getter is cancelled.
CQuarnCommand::result MouseInput();

// Registers _DragDrop and _Wait with the host once per process, and the
// command _PrintPoint [OnRelease=No|Yes] <point>: it asks for a point
// (picked at the press, or with OnRelease=Yes at the release) and prints
// "Point: x,y,z".
void AddUserActions();

}  // namespace quarnhost
