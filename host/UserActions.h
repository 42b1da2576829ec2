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
// pointer moves over a view while a command asks for a point,
//   [View="<view>"] Move <x>,<y> ... [Click <x>,<y>]
// in the view's client pixels (default view: the active one, which the
// named view becomes). Each Move goes to the view window as WM_MOUSEMOVE;
// Click as a move, a press and a release, which picks the point and ends
// the stream. The stream also ends at the first word that is neither; the
// point getter then waits for its next input. No point getter waiting, an
// unknown view, a pixel outside the view or a malformed step fail with a
// message: the whole stream is read, none of it happens, and the waiting
// getter is cancelled.
CQuarnCommand::result MouseInput();

// Registers _DragDrop and _Wait with the host once per process.
void AddUserActions();

}  // namespace quarnhost
