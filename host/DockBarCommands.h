// The host's dock bars as the person at the screen sees and uses them.
//
//   -_ControlBars [<bar> <change>]... _Enter
//        changes bars, then lists every live dock bar, one line each:
//          Dock bar <id> "<caption>" visible|hidden floating at <x>,<y>
//          Dock bar <id> "<caption>" visible|hidden docked left|top|right|bottom
//        A bar is named by its id (the UUID, braces optional) or by its
//        caption (the first bar listed with it, letter case aside). The
//        changes: Show, Hide, Float (where it floated last), Float=<x>,<y>,
//        Left, Top, Right, Bottom (docks it along that side).
//   _Bar <bar> <actions> _Enter          (a script user action)
//   -_ScriptedUser _Bar <bar> <actions> _Enter
//        acts at once on the controls of a shown bar (its visible page
//        first, as ids repeat only across hidden pages): the actions of a
//        _Dialog answer (RenderWindowCommands.h) but End and Page. Keys go
//        through the windows' PreTranslateMessage as in the host's loop,
//        and the bars' controls are updated before each action. The user
//        action is what a person does between commands; the answer form
//        acts while the ScriptedUser command runs, so that what refuses to
//        start during a command (a drag from a library control) refuses
//        there.
//
// A bar that is not there, or a change or action that is unknown or
// malformed, fails the command with a message; what was done before it
// stays done. An action a person could not do, or whose popup menu or drop
// missed, ends the acts there with a script error, which fails the run.
#pragma once

#include <QuarnSdk.h>

namespace quarnhost {

CQuarnCommand::result ControlBarsCommand(const CQuarnCommandContext& context);
// The _Bar answer of -_ScriptedUser, after its keyword.
CQuarnCommand::result ActOnDockBar();
// Registers the _Bar user action with the host once per process.
void AddDockBarActions();

}  // namespace quarnhost
