// Script user actions of the host program: what a person does while the
// script runs, as opposed to commands (usage in HostCommands.h).
#pragma once

namespace quarnhost {

// Registers _DragDrop and _Wait with the host once per process.
void AddUserActions();

}  // namespace quarnhost
