// The scripted user: the person at the screen of the headless runtime.
//
// Everything a person would see is logged (message boxes, modal and
// modeless dialogs, file and colour dialogs, popup menus, beeps, the help
// viewer and what the shell opens), and everything a person
// would answer comes from queues filled beforehand by a test or a host
// script:
// - Message boxes take the next queued answer (optionally only for a given
//   caption); without one they answer their default button.
// - Modal dialogs take the next dialog script queued for their template id
//   or caption. The script is a list of user actions run on the live dialog
//   (set text, check, select, move, click, ...), with the messages pumped
//   between actions, until the dialog ends. An action that cannot be done
//   ends the script there: the dialog is cancelled as Esc would; so does a
//   step during which a miss was reported (ReportMiss). A dialog without script is
//   logged as unscripted and cancelled as Esc would (WM_COMMAND IDCANCEL;
//   EndDialog(IDCANCEL) if that did not end it). While background work
//   registered for the dialog's thread (win32::AddPendingWork) goes on, the
//   person waits for it first: such a dialog may end itself.
// - File dialogs, the colour dialog and popup menus take queued answers;
//   without one they are cancelled.
// - A drag and drop (OLE's modal drag loop) takes the next queued drag
//   answer: the steps the person's mouse makes until the drop or Escape.
//   A drag without one is logged as a ScriptError and ends as Escape; so is
//   a drop that no target took (the drag's effect is none, and the target
//   asked nothing by a popup menu: a declined "Copy Here" was taken).
// - A window that waits for the person to click (its thread waits for
//   input with nothing to handle) takes the next queued click for it.
// - Event hooks run a function at a chosen moment: the nth time a named
//   event fires (stand-ins and product code fire them).
// An action a person could not do (no such control, item or row, control
// disabled or hidden, an item that cannot be brought into sight, a point
// outside its window, answer that is not one of the box's buttons, grayed
// menu item) is logged as a ScriptError entry, shown to the watcher, and
// has no effect.
//
// All of it is process-wide and safe to use from any thread. Actions run on
// the calling thread; dialog scripts run on the dialog's thread.
#pragma once

#include "win32/input.h"
#include "win32/messages.h"
#include "win32/types.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A control that has a name other than its own text (the rows of the
// host's options list) carries it as this window property: a const
// wchar_t* path of labels joined by '>' ("Printed image size>Width").
#define HEADLESS_CONTROL_LABEL_PROP L"QuarnControlLabel"

// A modeless top-level dialog carries its template id as this window
// property (set by the dialog layer when it makes the dialog): each time
// the window becomes visible the scripted user logs it as shown.
#define HEADLESS_MODELESS_DIALOG_PROP L"HeadlessModelessDialog"

namespace headless {

// One thing a person does to a window (a dialog or any window with child
// controls). Controls are found by id among the window's descendants, or,
// when the action has a label, by the label a person reads next to them:
// - a control carrying HEADLESS_CONTROL_LABEL_PROP matches when the label
//   is its whole path or a tail of it on a '>' boundary ("Width" and
//   "Printed image size>Width" both name "Vantor>Printed image size>Width");
// - otherwise a button (check box, radio button, push button) matches its
//   own text, and a static text names the control that follows it; '&',
//   trailing blanks and a trailing ':' do not count.
// Where several controls match, the one a person can see is taken; more
// than one in sight is a ScriptError (the label is ambiguous).
struct UserAction {
  enum class Kind {
    SetText,       // focus the control and type the text over its content
                   // (edit and combo box); other controls get WM_SETTEXT
    Check,         // click a check box or radio button until its state is value
    SelectIndex,   // click item value in a combo box or list box
    SelectString,  // click the item whose text is exactly text
    SetPosition,   // drag a trackbar's thumb / press an up-down's arrows to value
    Click,         // click a button (IDOK / IDCANCEL without a button press
                   // Enter / Esc) or a notifying static control
    DoubleClick,   // double-click item value of a list box
    CheckItem,     // click the check box of item value of a list with check
                   // marks until its mark is state (text: "0", "1" or "2")
    ClickAt,       // a left click at the client point (value, y) of the
                   // window, or of the child window under that point
    Call,          // call a function with the window (tests)
    End,           // EndDialog(window, value) without touching a control
    Page,          // show the page text ("Vantor>Advanced") of a dialog of
                   // pages (SelectPageMessage)
    // Tree and list views. An item is named by text: in a tree its path of
    // labels from a root joined by '\' ("Stone\Marble\Polished"), in a
    // list its row's label. The person opens the path's closed items on the
    // way (TVN_ITEMEXPANDING lets lazy children load), scrolls the item
    // into sight and puts the mouse on its label (the cursor goes there).
    SelectItem,       // click the item (TVN_SELCHANGED / LVN_ITEMCHANGED)
    ExpandItem,       // open a tree item as its button would
    RightClickItem,   // press and release the right button on the item:
                      // NM_RCLICK, then WM_CONTEXTMENU when that is not
                      // taken; a popup menu takes the next menu answer
    DoubleClickItem,  // double-click the item (NM_DBLCLK)
    Key,              // press a key (text: "Delete", "F2", "Ctrl+C",
                      // "Shift+F10", "A", ...) in the control, or with id 0
                      // in whatever has the focus: WM_KEYDOWN and WM_KEYUP
                      // go through the message loop (PreTranslateMessage),
                      // Ctrl / Shift / Alt held for GetKeyState meanwhile
    EditLabel,        // type text as the label of the selected item:
                      // opens the label editor when none is open (as a
                      // click on the selected label would; the control must
                      // allow label editing), types over the label, Enter
    CancelLabel,      // opens the label editor likewise, then Escape
    DragItem,         // press the left button on the item and move the
                      // mouse past the drag distance: the control begins a
                      // drag (TVN_BEGINDRAG / LVN_BEGINDRAG) and the drag
                      // loop takes the next queued drag answer. A press
                      // that starts no drag is a ScriptError.
  };
  Kind kind = Kind::Click;
  int controlId = 0;
  std::wstring text;
  int value = 0;
  int y = 0;  // ClickAt: the point's y
  std::function<void(HWND)> call;
  std::wstring label;  // find the control by this label instead of its id

  static UserAction SetText(int controlId, std::wstring text);
  static UserAction Check(int controlId, int state = 1);
  static UserAction SelectIndex(int controlId, int index);
  static UserAction SelectString(int controlId, std::wstring text);
  static UserAction SetPosition(int controlId, int position);
  static UserAction Click(int controlId);
  static UserAction DoubleClick(int controlId, int index);
  static UserAction CheckItem(int controlId, int index, int state = 1);
  static UserAction ClickAt(int x, int y);
  static UserAction Call(std::function<void(HWND)> function);
  static UserAction End(int result);
  static UserAction Page(std::wstring path);
  static UserAction SelectItem(int controlId, std::wstring item);
  static UserAction ExpandItem(int controlId, std::wstring item);
  static UserAction RightClickItem(int controlId, std::wstring item);
  static UserAction DoubleClickItem(int controlId, std::wstring item);
  static UserAction Key(int controlId, std::wstring key);
  static UserAction EditLabel(int controlId, std::wstring text);
  static UserAction CancelLabel(int controlId);
  static UserAction DragItem(int controlId, std::wstring item);
};

// The registered message by which the Page action asks a dialog of pages
// to show a page: lParam points to the page path (const wchar_t*); the
// dialog answers non-zero when it shows that page.
UINT SelectPageMessage();

// The script for one modal dialog. A dialog matches when the template id
// (unless 0) and the caption (unless empty) are its own.
struct DialogScript {
  int templateId = 0;
  std::wstring caption;
  std::vector<UserAction> actions;

  static DialogScript ForTemplate(int templateId);
  static DialogScript ForCaption(std::wstring caption);
  static DialogScript ForAny();

  DialogScript& SetText(int controlId, std::wstring text);
  DialogScript& Check(int controlId, int state = 1);
  DialogScript& SelectIndex(int controlId, int index);
  DialogScript& SelectString(int controlId, std::wstring text);
  DialogScript& SetPosition(int controlId, int position);
  DialogScript& Click(int controlId);
  DialogScript& DoubleClick(int controlId, int index);
  DialogScript& CheckItem(int controlId, int index, int state = 1);
  DialogScript& ClickAt(int x, int y);
  DialogScript& Call(std::function<void(HWND)> function);
  DialogScript& End(int result);
  // The action added last finds its control by this label.
  DialogScript& ByLabel(std::wstring label);
  DialogScript& Page(std::wstring path);
  DialogScript& SelectItem(int controlId, std::wstring item);
  DialogScript& ExpandItem(int controlId, std::wstring item);
  DialogScript& RightClickItem(int controlId, std::wstring item);
  DialogScript& DoubleClickItem(int controlId, std::wstring item);
  DialogScript& Key(int controlId, std::wstring key);
  DialogScript& EditLabel(int controlId, std::wstring text);
  DialogScript& CancelLabel(int controlId);
  DialogScript& DragItem(int controlId, std::wstring item);
};

// What a dialog layer's modal loop does around dispatching, for RunModal:
// each posted message is offered to preTranslate first (true: handled, not
// dispatched), and idle runs whenever the queue has run empty (the person
// is about to act; update handlers enable the controls).
struct ModalLoop {
  std::function<bool(MSG&)> preTranslate;
  std::function<void()> idle;
};

// Modeless: a modeless dialog became visible (caption: its text then).
// Help: a request to the help viewer (text: the help file, flags: the
// command, result: its data). Shell: a request to the shell (caption: the
// operation, text: the file, answer: the parameters). TextWindow: the
// host's text window showed a text (caption: its title, text: the text,
// flags: 1 when the command that showed it ran interactively).
enum class ShownKind {
  MessageBox, Dialog, OpenFile, SaveFile, Color, PopupMenu, Beep, ScriptError, Print, Folder, Drag,
  Modeless, Help, Shell, TextWindow
};

struct ShownMenuItem {
  std::wstring path;  // item text without '&' and accelerator; submenus as "Edit>Copy"
  UINT id = 0;
  bool grayed = false;
  bool checked = false;
};

// One entry of the log.
struct Shown {
  ShownKind kind = ShownKind::MessageBox;
  HWND owner = nullptr;
  std::wstring caption;  // box caption, dialog caption, file dialog title
  std::wstring text;     // box text, file filter, error description
  UINT flags = 0;        // MB_ type, OFN_ / CC_ / TPM_ flags, beep type
  int templateId = 0;    // dialogs
  bool scripted = false; // a queued answer or script was used
  INT_PTR result = 0;    // button, dialog result, chosen command, colour, TRUE/FALSE
  std::wstring answer;   // chosen file name(s), chosen menu item
  std::wstring folder;   // file dialogs: the folder they showed at first
  std::vector<ShownMenuItem> menuItems;
};

struct FileAnswer {
  bool cancel = false;
  std::vector<std::wstring> paths;  // several only for a multiple selection
  int filterIndex = 0;              // 0 keeps the dialog's
};
struct ColorAnswer {
  bool cancel = false;
  COLORREF color = 0;
};
// The print dialog's answer: a printer (empty: the default printer) and the
// number of copies, or cancel.
struct PrintAnswer {
  bool cancel = false;
  std::wstring printer;
  int copies = 1;
};
// One step of the person's mouse during a drag, taken one by one by the
// drag loop:
//   Move    the cursor goes to the screen point with the buttons and keys
//           of keyState held (MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL,
//           and OLE's MK_ALT bits);
//   Drop    the buttons are released where the cursor is;
//   Escape  the person presses Esc: the drag is cancelled.
// A move may go onto an item of a tree or list view, or onto a point of a
// control's client area, instead of a screen point: the control (by id,
// among the visible windows of the drag's thread, the active window first)
// and the item (as for UserAction::SelectItem) are looked up when the step
// is taken, since the window may exist only then; the cursor goes to the
// middle of what shows of the item's label, or to the point. An item out
// of sight or a point outside the control ends the drag as Escape, with a
// ScriptError.
struct DragStep {
  enum class Kind { Move, Drop, Escape };
  Kind kind = Kind::Move;
  POINT point{};      // a screen point, or with controlId a client point
  DWORD keyState = 0;
  int controlId = 0;  // with item: a move onto that control's item; else
                      // (when not 0) onto the point in that control
  std::wstring item;

  static DragStep Move(int x, int y, DWORD keyState = MK_LBUTTON);
  static DragStep MoveToItem(int controlId, std::wstring item, DWORD keyState = MK_LBUTTON);
  static DragStep MoveToPoint(int controlId, int x, int y, DWORD keyState = MK_LBUTTON);
  static DragStep Drop();
  static DragStep Escape();
  // "move 120,40 keys 0x1", "move to \"Metals\" of control 13129 keys 0x1",
  // "move to 60,30 of control 13170 keys 0x1", "drop", "escape"
  std::wstring Describe() const;
};

struct MenuChoice {
  bool cancel = false;
  UINT commandId = 0;
  std::wstring itemText;  // used when commandId is 0; "Parent>Item" for a path
};

// A left click the person gives at a client point of a window once the
// window waits for one.
struct ClickAnswer {
  HWND window = nullptr;
  POINT point{};
};

class ScriptedUser {
 public:
  // Empties the queues, the log, the hooks and the event counts.
  static void Reset();

  // ---- Answers
  static void QueueMessageBoxAnswer(int answer, std::wstring caption = {});
  static void QueueDialog(DialogScript script);
  static void QueueFileAnswer(std::wstring path, int filterIndex = 0);
  static void QueueFileAnswer(FileAnswer answer);
  static void QueueFileCancel();
  static void QueueColorAnswer(COLORREF color);
  static void QueueColorCancel();
  static void QueueMenuChoice(UINT commandId);
  static void QueueMenuChoice(std::wstring itemText);
  static void QueueMenuCancel();
  static void QueuePrintAnswer(PrintAnswer answer = {});
  static void QueuePrintCancel();
  // The folder dialog (SHBrowseForFolderW): a folder, or cancel.
  static void QueueFolderAnswer(std::wstring folder);
  static void QueueFolderCancel();
  // The steps of the next drag, from the cursor's first move to its Drop or
  // Escape (a list that ends without either ends as Escape).
  static void QueueDragAnswer(std::vector<DragStep> steps);
  // A click at the client point (x, y) of the window: the next time the
  // window's thread waits for input (WaitMessage) with nothing to handle,
  // the left button is pressed and released there (WM_LBUTTONDOWN and
  // WM_LBUTTONUP posted to the window). Clicks are given in the order
  // queued; one whose window is gone is dropped.
  static void QueueClickAnswer(HWND window, int x, int y);
  // Answers queued and not yet taken, described one per line.
  static std::vector<std::wstring> PendingAnswers();

  // ---- Event hooks. The action runs on the thread that fires, the nth time
  // (counting from 1) the event fires; nth 0 runs it every time.
  static void OnEvent(const std::wstring& name, int nth, std::function<void()> action);
  // Answers how often the event has fired, this time included. Throws
  // nothing for want of memory: an event that cannot be counted answers 0
  // and runs no action.
  static int Fire(const std::wstring& name);
  static int FireCount(const std::wstring& name);

  // ---- The log
  static std::vector<Shown> Log();
  static std::vector<Shown> Log(ShownKind kind);
  static void ClearLog();

  // ---- Acting on live windows: answers whether the person could do it
  // (otherwise a ScriptError is logged).
  static bool Perform(HWND window, const UserAction& action);
  // The same on a window the person reaches outside any modal dialog (a
  // dock bar's page): the messages the action posts go through the loop's
  // preTranslate as the host's own message loop offers them (a label
  // editor's Escape and Enter), and its idle runs before the action.
  static bool Perform(HWND window, const UserAction& action, const ModalLoop& loop);
  // The control of the window's descendants that the label names (see
  // UserAction), or null; why tells what went wrong.
  static HWND FindControlByLabel(HWND window, const std::wstring& label, std::wstring* why = nullptr);

  // ---- Entry points of the platform layers
  // Runs the modal part of a dialog that is created and initialised
  // (WM_INITDIALOG done) and answers its result once EndDialog was called.
  static INT_PTR RunModal(HWND dialog, int templateId, const std::wstring& caption);
  static INT_PTR RunModal(HWND dialog, int templateId);  // caption: the window text
  static INT_PTR RunModal(HWND dialog, int templateId, const ModalLoop& loop);
  // Where a drag step onto an item puts the cursor (screen coordinates);
  // false (why tells) when the control or item is not there.
  static bool ResolveDragStep(const DragStep& step, POINT& screen, std::wstring* why = nullptr);
  // Logs a message box and answers the button pressed.
  static int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
  // The default button of a message box type (MB_DEFBUTTONn of its buttons).
  static int DefaultAnswer(UINT type);
  // A function that sees, on the thread that showed them: each message box
  // once it is answered (the button in result) and before the box returns;
  // each modal dialog, and each file, folder and colour dialog, once it
  // ended (scripted or not, its result in result); each modeless dialog as it is shown; each help and shell
  // request; each script error as it is logged. An empty function removes it; Reset removes it too. A host
  // program prints what a script cannot see with it.
  static void SetWatcher(std::function<void(const Shown&)> watcher);
  // The caption of a button id as a box shows it ("OK", "Cancel", "Yes",
  // ...); "?" for an id that is no box button.
  static const wchar_t* ButtonName(int button);
  static void Beep(UINT type);
  // Take the next queued answer, if any.
  static std::optional<FileAnswer> TakeFileAnswer();
  static std::optional<ColorAnswer> TakeColorAnswer();
  static std::optional<MenuChoice> TakeMenuChoice();
  static std::optional<PrintAnswer> TakePrintAnswer();
  static std::optional<FileAnswer> TakeFolderAnswer();
  static std::optional<std::vector<DragStep>> TakeDragAnswer();
  // The next queued click when its window belongs to the calling thread.
  static std::optional<ClickAnswer> TakeClickAnswer();
  // Adds an entry to the log and answers its index; Update changes the
  // result and answer of an entry made earlier.
  static size_t Record(Shown entry);
  static void Update(size_t index, INT_PTR result, const std::wstring& answer = {});
  // Logs an entry that is complete as it is and shows it to the watcher
  // (help and shell requests).
  static void Notice(Shown entry);
  // Logs a modeless dialog that became visible (SetWindowPos calls it for
  // windows carrying HEADLESS_MODELESS_DIALOG_PROP).
  static void ModelessShown(HWND dialog, int templateId);
  static void ReportError(const std::wstring& text, HWND window = nullptr);
  // A ScriptError for an answer that made the person's act miss as a
  // whole (a popup menu without the item answered or with it grayed, a
  // drag that was not scripted or whose drop nothing took): the dialog
  // script or dock-bar script in whose step it happens stops there, as
  // after a step that could not be done. MissCount counts them.
  static void ReportMiss(const std::wstring& text, HWND window = nullptr);
  static size_t MissCount();
  // How many queued menu answers popup menus have taken: an answer, a
  // refusal (Cancel) or an item not there. A drop whose target asked the
  // person by a popup menu was taken by it, whatever the answer.
  static size_t MenuAnswersTaken();

 private:
  static bool ActOnItem(HWND window, HWND control, const UserAction& action);
};

}  // namespace headless
