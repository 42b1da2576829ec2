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
//   -_ScriptedUser _Bar <bar> <actions> _Enter
//        acts at once on the controls of a shown bar (its visible page
//        first, as ids repeat only across hidden pages): the actions of a
//        _Dialog answer (RenderWindowCommands.h) but End and Page. Keys go
//        through the windows' PreTranslateMessage as in the host's loop,
//        and the bars' controls are updated before each action.
//
// A bar that is not there, a change or action that is unknown or
// malformed, or an action a person could not do fails the command with a
// message; what was done before it stays done.
#pragma once

#include <QuarnSdk.h>

namespace quarnhost {

CQuarnCommand::result ControlBarsCommand(const CQuarnCommandContext& context);
// The _Bar answer of -_ScriptedUser, after its keyword.
CQuarnCommand::result ActOnDockBar();

}  // namespace quarnhost
