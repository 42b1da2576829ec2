// Script user actions of the host program: what a person does while the
// script runs, as opposed to commands (usage in HostCommands.h).
#pragma once

#include <windows.h>

#include <string>

namespace quarnhost {

// The screen point of a point in a view's client area (the view of the open
// document with that name, without regard to case), the view brought to the
// top of its siblings as a person brings the view they drag into into
// sight; false when there is no such view.
bool ViewPointOnScreen(const std::wstring& viewName, POINT client, POINT& screen);

// Registers _DragDrop and _Wait with the host once per process.
void AddUserActions();

}  // namespace quarnhost
