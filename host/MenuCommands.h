// The host's commands that use the main window's menu bar as a person
// would, and the few host commands that the plug-ins' menus run.
//
//   Menu <path>          chooses an item: the path is the titles without
//                        "&" joined by ">" ("Vantor>Utilities>Refresh
//                        Bitmaps"), compared without regard to case. Each
//                        popup on the way is opened (WM_INITMENUPOPUP), the
//                        item is selected (WM_MENUSELECT; its status-bar
//                        prompt is printed as "Prompt: <text>") and chosen
//                        (WM_COMMAND). A grayed popup or item, or a path
//                        that names nothing, is refused with the reason.
//   ListMenu <path>|_Enter   opens the popup (Enter: the menu bar) and
//                        prints its items, with "[checked]" and "[grayed]"
//                        marks and ">" after a popup's title.
//   Run <target>         hands the target to the shell as one file
//                        argument and prints "Opening <target>".
//   RenderPreview        the current render plug-in's preview render.
//   CommandHelp <command>  help on a command as F1 gives it: the command's
//                        help address in the help viewer ("Help: <url>"),
//                        else the command's own help.
#pragma once

#include <QuarnSdk.h>

namespace quarnhost {

CQuarnCommand::result MenuCommand(const CQuarnCommandContext& context);
CQuarnCommand::result ListMenuCommand(const CQuarnCommandContext& context);
CQuarnCommand::result RunCommand(const CQuarnCommandContext& context);
CQuarnCommand::result RenderPreviewCommand(const CQuarnCommandContext& context);
CQuarnCommand::result CommandHelpCommand(const CQuarnCommandContext& context);

}  // namespace quarnhost
