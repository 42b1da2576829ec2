// The host's commands that act on render windows as the person at the
// screen would, and queue that person's answers.
//
//   -_UseRenderWindow <action>   acts on the newest open render window:
//        _Menu "Popup>Item" | _Menu <id>   chooses a menu item (the menu is
//                                 opened first, so update handlers run; a
//                                 grayed item is refused); fails when what
//                                 the item did failed (NoteRunFailure)
//        _Key <key>               presses a key (Pause, Escape, Enter,
//                                 Space, a letter or digit, F1..F12, ...)
//                                 in the focus window
//        _Scroll Horizontal|Vertical LineUp|LineDown|PageUp|PageDown|<pos>
//        _Wheel <delta>           turns the mouse wheel over the image
//        _Close                   closes the window (WM_CLOSE, handled)
//        _Status                  prints the caption and the status text
//        _Snapshot "<file.png>"   saves what the screen shows over the image
//        _SaveImage "<file>"      the host's save without a dialog
//   -_ScriptedUser <answer>      queues one answer before the command that
//                                 needs it (it also runs while another
//                                 command waits for input):
//        _MessageBox <button> [Caption="..."]
//        _File "<path>" | _File _Cancel
//        _Print [Printer="..."] [Copies=n] _Enter | _Print _Cancel
//        _Menu <id|"path"> | _Menu _Cancel   the next popup menu's answer
//                                 (an item not there or grayed is a script
//                                 error, and a dialog or bar script stops
//                                 there)
//        _Drag View=<view> <x>,<y> Drop|Cancel
//                                 a drag the product starts: the cursor
//                                 goes to the view's client point (the
//                                 view brought to the top), then the
//                                 button is released there or Esc pressed
//        _Drag Control=<id> Item="<item>" Drop|Cancel
//        _Drag Control=<id> <x>,<y> Drop|Cancel
//                                 likewise onto an item of a tree or list
//                                 view (the item as for SelectItem below)
//                                 or a client point of a control (a
//                                 preview pane's slot) of an open dialog
//                                 or bar, found when the drag gets there;
//                                 no such item or point ends it as Esc
//                                 with a script error, and so does a drop
//                                 that nothing takes (one whose target
//                                 asked by a popup menu was taken, also
//                                 when the menu was declined); a dialog
//                                 or bar script stops there
//        _Mouse [View="<view>"] <step> <x>,<y> ...
//                                 while a command asks for a point: the
//                                 pointer moves over the view (Move),
//                                 clicks (Click), presses (Down) or
//                                 releases (Up) there, a key held with
//                                 Shift+ or Ctrl+ before a step; the
//                                 button stays held from Down to Up, also
//                                 across streams (UserActions.h)
//        _Dialog <template id|"caption"> <actions> _Enter, the actions
//            Click=id (a button greyed while its dialog still works, its
//            timer running, is waited for) Check=id[,state]
//            SetText=id,"text" Select=id,index
//            SelectString=id,"text" DoubleClick=id,index Position=id,pos
//            ClickAt=x,y (a left click at a client point) End=result Read=id (prints the control's text or a list's
//            items; a list view's rows and a tree view's open items,
//            the selected ones marked "(selected)"; no such control is a
//            script error, and the script stops there)
//            Snapshot=id,"file.png" (saves what the control shows; one
//            not taken stops the script as well)
//            Tree and list views, an item named by its path of labels in
//            a tree ("Stone\Marble\Polished", its closed items opened on
//            the way) or its row's label in a list:
//            SelectItem=id,"item" (a click on it) Expand=id,"item"
//            RightClick=id,"item" (its popup menu takes the next _Menu
//            answer) DoubleClickItem=id,"item" DragItem=id,"item" (the
//            drag takes the next _Drag answer)
//            Key=id,<key> presses a key in the control (0: in whatever has
//            the focus): Delete, F2, F5, Enter, Escape, a letter, with
//            Ctrl+, Shift+ or Alt+ before it ("Key=13011,Ctrl+C")
//            EditLabel=id,"text" types the selected item's new label
//            (opening its editor when none is open) and presses Enter;
//            CancelLabel=id presses Escape in it instead
//            In place of an id, a control may be named by its label in
//            brackets ("Check=[Soft shadows]", "SelectString=\"[Printed
//            image size>Resolution],Printer, high quality\""): the rows of
//            an options list by their group labels and own label joined by
//            '>' (any tail that names one control), a row without a label
//            as "#n" after its group (its place among the group's rows),
//            other controls by their own text or the static text before
//            them.
//        _Bar <id|"caption"> <actions> _Enter   acts at once, as the
//            person at the screen, on the controls of a shown dock bar
//            (its visible page): the actions of _Dialog but End and Page
//            (DockBarCommands.h)
//        _Key <key> Stage=<n>    presses the key in the newest render window
//                                 when the engine next reports stage n (3
//                                 start, 100..102 voxelizing, 200..202
//                                 screen grid, 1 tiles done, 2 complete,
//                                 -1 stopped, -2 out of memory); a key no
//                                 render came to press, or that came with
//                                 no render window open, is a script error
//                                 at the end of the run
//        _Log                     prints what was shown since the last _Log
//                                 and the answers still queued
//   -_RenderSettings Width=w Height=h MeshEdges=Yes|No _Enter
//        Size=Viewport: renders take the viewport's size again (the custom
//        size is switched off)
//   -_SaveClipboardImage "<file>"   the clipboard's picture, by extension
//   -_SavePrintedPages "<folder>"   every page of the print jobs ended
//                                   since the last call, as
//                                   job<N>-page<M>.png
//
// Input a person could not give (an unknown word, a malformed answer, no
// render window) is refused with a message and the command fails. An
// action of UseRenderWindow takes its own words before it looks for the
// window, so that without one the script's next command is read as one.
#pragma once

#include <QuarnSdk.h>
#include <win32/scripted_user.h>

namespace quarnhost {

CQuarnCommand::result UseRenderWindowCommand(const CQuarnCommandContext& context);
CQuarnCommand::result ScriptedUserCommand(const CQuarnCommandContext& context);
CQuarnCommand::result RenderSettingsCommand(const CQuarnCommandContext& context);
CQuarnCommand::result SaveClipboardImageCommand(const CQuarnCommandContext& context);
CQuarnCommand::result SavePrintedPagesCommand(const CQuarnCommandContext& context);

// Reads the actions of a _Dialog answer (as listed above) up to _Enter into
// the script: success, or the failure or cancel the command answers.
CQuarnCommand::result ReadDialogActions(headless::DialogScript& script);

// Closes every open render window as its Close command would, newest
// first (a save question takes its answer from the queue).
void CloseRenderWindows();

// At the end of a run: each key queued for a stage of the render (_Key)
// that was never pressed, because no render reported the stage or no
// render window was open then, is a script error.
void ReportUnpressedStageKeys();

}  // namespace quarnhost
