/*
 * Exercises the scripted user that answers modal UI in place of a person: message boxes, dialogs,
 * popup menus, file and colour dialogs, and named events. A test queues its answers first, then
 * makes the call that would wait for input, and last compares the result with the log returned by
 * Shown. Without a queued answer a message box takes its default button, while a dialog, popup
 * menu or colour choice is cancelled. Answers that cannot be carried out are collected in
 * ScriptErrors, and the tests that provoke them call AllowScriptErrors first. The dialog tests
 * also share g_outcome and g_ignoreCancel with TestDialogProc.
 */
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;
using ::testing::ElementsAre;

namespace {

class ScriptedUserTest : public HeadlessTest {};

// ---- Message boxes

TEST_F(ScriptedUserTest, MessageBoxesAnswerTheirDefaultButton) {
  // MB_DEFBUTTON2 and MB_DEFBUTTON3 count buttons in the order the box shows them.
  // MB_CANCELTRYCONTINUE shows Cancel, Try Again, Continue, so its second button gives IDTRYAGAIN.
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", c.type), c.answer) << std::hex << c.type;
  }
  const auto log = Shown(ShownKind::MessageBox);
  ASSERT_EQ(log.size(), std::size(cases));
  EXPECT_FALSE(log[0].scripted);
  // Entry 4 is the fifth case; its icon bit has no part in the answer but must still be logged.
  EXPECT_EQ(log[4].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(ScriptedUserTest, QueuedAnswersGoToTheBoxWithTheirCaption) {
  AllowScriptErrors();
  WindowRecorder recorder;
  HWND owner = recorder.Create();
  // This answer is first in the queue but bound to a caption. The box titled "Other" passes over
  // it and takes IDCANCEL, and the second box then picks it up by its caption.
  AnswerMessageBox(IDNO, L"Vantor Load Error");
  AnswerMessageBox(IDCANCEL);
  AnswerMessageBox(IDYES);  // not a button of an MB_OK box
  EXPECT_EQ(MessageBoxW(owner, L"Replace it?", L"Other", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxW(owner, L"Cannot load", L"Vantor Load Error", MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL), IDNO);
  // The remaining IDYES cannot be pressed here, so the box falls back to IDOK and one script error
  // is recorded.
  EXPECT_EQ(MessageBoxW(nullptr, L"Done", nullptr, MB_OK), IDOK);

  const auto log = Shown(ShownKind::MessageBox);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].owner, owner);
  EXPECT_EQ(log[1].caption, L"Vantor Load Error");
  EXPECT_EQ(log[1].text, L"Cannot load");
  EXPECT_EQ(log[1].flags, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL));
  EXPECT_TRUE(log[1].scripted);
  EXPECT_EQ(log[1].result, IDNO);
  EXPECT_EQ(log[2].caption, L"Error");  // the default caption
  EXPECT_EQ(ScriptErrors().size(), 1u);
}

// ---- Modal dialogs on a raw dialog window

constexpr int kCheck = 1001;
constexpr int kName = 1002;

// What TestDialogProc saw while the dialog ran. The 99 is no button state (those are 0, 1 and 2),
// so finding it afterwards proves that OK never reached the procedure.
struct DialogOutcome {
  int commands = 0;
  UINT checkedAtOk = 99;
  std::wstring nameAtOk;
};
DialogOutcome g_outcome;
// While true, TestDialogProc leaves Cancel unhandled and the dialog does not end itself. It
// outlives a test, so whoever sets it must set it back.
bool g_ignoreCancel = false;

// Counts each WM_COMMAND, then ends the dialog on OK or Cancel. On OK it reads the check box and
// the name from the live controls before EndDialog, so g_outcome shows what the script's steps
// really did to them.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  ++g_outcome.commands;
  if (LOWORD(wParam) == IDOK) {
    g_outcome.checkedAtOk = IsDlgButtonChecked(dialog, kCheck);
    wchar_t name[64] = {};
    GetDlgItemTextW(dialog, kName, name, 64);
    g_outcome.nameAtOk = name;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL && !g_ignoreCancel) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

// Builds a dialog by hand from the dialog window class, without a template; the template ids in
// the tests are just numbers handed to RunModal. It also clears g_outcome, so the results of one
// dialog must be checked before the next is made.
HWND MakeDialog(const wchar_t* caption, bool okEnabled = true) {
  g_outcome = DialogOutcome{};
  HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, DIALOG_CLASS_NAME, caption, WS_POPUP | WS_CAPTION, 0, 0,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
  // No dialog creation function is involved that would install the procedure, so it is stored in
  // the window directly. Without it, nothing would handle the OK and Cancel commands.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(TestDialogProc));
  auto add = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    // For a child window the menu argument carries the control id, by which the script steps and
    // the dialog procedure find the control.
    CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 50, 14, dialog,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  add(WC_BUTTONW, L"&Shadows", BS_AUTOCHECKBOX, kCheck);
  add(WC_EDITW, L"", ES_AUTOHSCROLL, kName);
  add(WC_BUTTONW, L"OK", BS_DEFPUSHBUTTON | (okEnabled ? 0 : WS_DISABLED), IDOK);
  add(WC_BUTTONW, L"Cancel", BS_PUSHBUTTON, IDCANCEL);
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

TEST_F(ScriptedUserTest, ADialogScriptDrivesTheLiveDialogToItsEnd) {
  HWND dialog = MakeDialog(L"Render Options");
  // The steps run in the order they are chained: the box is ticked and the name typed before OK,
  // so TestDialogProc finds both in place.
  QueueDialog(DialogScript::ForTemplate(500).Check(kCheck).SetText(kName, L"Render 2").Click(IDOK));
  EXPECT_EQ(ScriptedUser::RunModal(dialog, 500), IDOK);
  EXPECT_EQ(g_outcome.checkedAtOk, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(g_outcome.nameAtOk, L"Render 2");
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), static_cast<UINT>(BST_CHECKED));  // readable after the end
  INT_PTR result = 0;
  EXPECT_TRUE(win32::GetDialogResult(dialog, &result));
  // The result is kept apart from the window, so a caller may destroy the dialog first and ask for
  // its result later.
  DestroyWindow(dialog);
  EXPECT_TRUE(win32::GetDialogResult(dialog, &result)) << "still known after the window went";
  EXPECT_EQ(result, IDOK);

  const auto log = Shown(ShownKind::Dialog);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].templateId, 500);
  EXPECT_EQ(log[0].caption, L"Render Options");
  EXPECT_TRUE(log[0].scripted);
  EXPECT_EQ(log[0].result, IDOK);
}

TEST_F(ScriptedUserTest, ScriptsAreMatchedByTemplateOrCaption) {
  QueueDialog(DialogScript::ForTemplate(600).Click(IDOK));
  QueueDialog(DialogScript::ForCaption(L"Options").Click(IDCANCEL));
  HWND options = MakeDialog(L"Options");
  // The script for template 600 is older in the queue but does not fit template 700, so the
  // caption match is used and the older script stays queued.
  EXPECT_EQ(ScriptedUser::RunModal(options, 700), IDCANCEL);
  HWND other = MakeDialog(L"Anything");
  // Template 600 now finds its script, although the caption "Anything" appears in none.
  EXPECT_EQ(ScriptedUser::RunModal(other, 600), IDOK);
}

TEST_F(ScriptedUserTest, AnUnscriptedDialogIsLoggedAndCancelled) {
  HWND dialog = MakeDialog(L"Unexpected");
  EXPECT_EQ(ScriptedUser::RunModal(dialog, 501), IDCANCEL);
  // Esc arrives as a WM_COMMAND with IDCANCEL, which TestDialogProc answers by ending the dialog.
  EXPECT_EQ(g_outcome.commands, 1);  // the Esc press
  g_ignoreCancel = true;
  HWND stubborn = MakeDialog(L"Stubborn");
  // The procedure ignores the Esc here, yet RunModal must still return IDCANCEL instead of waiting
  // for an end that never comes.
  EXPECT_EQ(ScriptedUser::RunModal(stubborn, 502), IDCANCEL);
  g_ignoreCancel = false;
  const auto log = Shown(ShownKind::Dialog);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].scripted);
  EXPECT_EQ(log[0].result, IDCANCEL);
  EXPECT_EQ(log[1].caption, L"Stubborn");
}

TEST_F(ScriptedUserTest, WhatAPersonCannotDoIsReportedAndTheDialogCancelled) {
  AllowScriptErrors();
  HWND dialog = MakeDialog(L"Greyed", /*okEnabled=*/false);
  // No control has the id 4711, so the script already stops at SetText.
  QueueDialog(DialogScript::ForAny().SetText(4711, L"x").Click(IDOK));
  EXPECT_EQ(ScriptedUser::RunModal(dialog, 503), IDCANCEL);
  EXPECT_EQ(g_outcome.checkedAtOk, 99u) << "OK was never pressed";
  // The person stops at the first step they cannot do: the click after it
  // is not tried, and the dialog is cancelled as it stands.
  std::vector<std::wstring> errors = ScriptErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::HasSubstr(L"no control 4711"));

  // This empties the script errors too, so the count of 1 below belongs to the second dialog
  // alone.
  ScriptedUser::ClearLog();
  HWND again = MakeDialog(L"Greyed", /*okEnabled=*/false);
  QueueDialog(DialogScript::ForAny().Click(IDOK));
  EXPECT_EQ(ScriptedUser::RunModal(again, 503), IDCANCEL);
  EXPECT_EQ(g_outcome.checkedAtOk, 99u) << "OK was never pressed";
  errors = ScriptErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::HasSubstr(L"disabled"));
}

// ---- Popup menus, common dialogs, events

TEST_F(ScriptedUserTest, PopupMenusTakeTheQueuedChoiceAfterTheOwnerUpdatedThem) {
  AllowScriptErrors();
  WindowRecorder recorder;
  HWND owner = recorder.Create();
  HMENU more = CreatePopupMenu();
  // Menu paths leave out the "&" and the shortcut text after the tab, so this item is chosen and
  // logged as "More>Delete".
  AppendMenuW(more, MF_STRING, 12, L"&Delete\tDel");
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 10, L"&Copy");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 11, L"&Paste");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More");
  bool pasteAvailable = false;
  recorder.SetHandler([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // The owner is told that the menu is opening before the choice is looked up, so the state set
    // here decides whether Paste can be chosen. The check on the handle leaves the submenu alone.
    if (m == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wp) == menu)
      EnableMenuItem(menu, 11, MF_BYCOMMAND | (pasteAvailable ? MF_ENABLED : MF_GRAYED));
    return std::nullopt;
  });

  ScriptedUser::QueueMenuChoice(L"More>Delete");
  // With TPM_RETURNCMD the chosen command id is the return value; 0 stands for no choice.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 12);
  ScriptedUser::QueueMenuChoice(11);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0) << "grayed";
  pasteAvailable = true;
  // The text matches "&Paste" without regard to case.
  ScriptedUser::QueueMenuChoice(L"paste");
  // Drops what the earlier menus sent to the owner, so the command list below holds the outcome of
  // the next call only.
  recorder.Clear();
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  EXPECT_TRUE(recorder.Commands().empty()) << "WM_COMMAND is posted, not sent";
  win32::PumpMessages();
  EXPECT_THAT(recorder.Commands(), ElementsAre(std::pair{11, 0}));
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0) << "nothing queued";

  const auto log = Shown(ShownKind::PopupMenu);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].answer, L"More>Delete");
  // The separator is not listed and the submenu is flattened into its items, which leaves Copy,
  // Paste and More>Delete.
  ASSERT_EQ(log[1].menuItems.size(), 3u);
  EXPECT_EQ(log[1].menuItems[1].path, L"Paste");
  EXPECT_TRUE(log[1].menuItems[1].grayed);
  EXPECT_EQ(log[1].menuItems[2].path, L"More>Delete");
  EXPECT_FALSE(log[3].scripted);
  // The one error comes from choosing the grayed item; a menu with nothing queued is simply
  // dismissed.
  EXPECT_EQ(ScriptErrors().size(), 1u);
  DestroyMenu(menu);
  EXPECT_FALSE(IsMenu(more)) << "submenus go with their menu";
}

TEST_F(ScriptedUserTest, FileAndColourDialogsFillTheirStructures) {
  AllowScriptErrors();
  const std::wstring folder = HomeWindowsPath();
  wchar_t file[MAX_PATH] = {};
  wchar_t title[MAX_PATH] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  // Filters are pairs of label and pattern, each ended by a null, and an extra null closes the
  // list. The literal's own terminator supplies that last one.
  ofn.lpstrFilter = L"Images\0*.png;*.jpg\0All files\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = MAX_PATH;
  ofn.lpstrDefExt = L"png";
  ofn.Flags = OFN_OVERWRITEPROMPT;
  // The 2 picks "All files", whose *.* names no extension, so the default "png" completes the
  // typed name.
  ScriptedUser::QueueFileAnswer(folder + L"\\render", 2);
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  const std::wstring saved = folder + L"\\render.png";
  EXPECT_EQ(std::wstring(file), saved);
  EXPECT_EQ(std::wstring(title), L"render.png");
  // nFileOffset is the index of the first character after the last backslash, and nFileExtension
  // that of the first character after the dot.
  EXPECT_EQ(ofn.nFileOffset, folder.size() + 1);
  EXPECT_EQ(std::wstring(file + ofn.nFileExtension), L"png");
  EXPECT_EQ(ofn.nFilterIndex, 2u);

  // Opening a file that is not there is refused, as the dialog would.
  ofn.Flags = OFN_FILEMUSTEXIST;
  // The save dialog only handed back a name and created no file, so nothing exists under it.
  ScriptedUser::QueueFileAnswer(saved);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(ScriptErrors().size(), 1u);
  // Too small a buffer.
  ofn.Flags = 0;
  ofn.nMaxFile = 4;
  ScriptedUser::QueueFileAnswer(saved);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // On this failure the first character of the buffer holds the size needed, counting the
  // terminator, instead of text.
  EXPECT_EQ(static_cast<size_t>(file[0]), saved.size() + 1);

  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.rgbResult = RGB(9, 9, 9);
  ScriptedUser::QueueColorAnswer(RGB(10, 20, 30));
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_FALSE(ChooseColorW(&cc)) << "unscripted: cancelled";

  const auto saves = Shown(ShownKind::SaveFile);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].caption, L"Save As");
  // The log writes the nulls between the filter parts as "|".
  EXPECT_EQ(saves[0].text, L"Images|*.png;*.jpg|All files|*.*");
  EXPECT_EQ(saves[0].answer, saved);
}

// A save dialog with a default extension completes the typed name with
// the chosen type's extension before it checks it: the name it asks about
// is the name it hands back.
TEST_F(ScriptedUserTest, ASaveDialogAsksAboutTheNameItHandsBack) {
  const std::wstring folder = HomeWindowsPath();
  const wchar_t pictures[] = L"Bitmap\0*.bmp\0JPEG\0*.jpg;*.jpeg\0";
  const wchar_t withAll[] = L"Bitmap\0*.bmp\0All files\0*.*\0";
  // The extension added comes from the chosen type's first pattern, so type 2 turns "pic" into
  // "pic.jpg" although the default is "bmp". "shot.JPEG" stays as typed because *.jpeg matches it
  // regardless of case. The dot in "my.pictures" belongs to the folder, so "pic" still counts as
  // having no extension.
  const struct {
    const wchar_t* filter;
    const wchar_t* defaultExtension;
    int type;               // the file type chosen (0: the dialog's first)
    const wchar_t* typed;
    const wchar_t* named;
  } cases[] = {
      {pictures, L"bmp", 0, L"pic", L"pic.bmp"},
      {pictures, L"bmp", 2, L"pic", L"pic.jpg"},
      {pictures, L"bmp", 0, L"shot.tif", L"shot.tif.bmp"},    // an extension no type offers
      {pictures, L"bmp", 0, L"shot.JPEG", L"shot.JPEG"},       // one another type offers
      {pictures, L"bmp", 0, L"my.pictures\\pic", L"my.pictures\\pic.bmp"},
      {withAll, L"png", 2, L"pic", L"pic.png"},                // "All files" names none
      {withAll, L"png", 1, L"shot.tif", L"shot.tif"},          // "All files" takes every extension
      {pictures, nullptr, 0, L"pic", L"pic"},                  // no default extension: as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.typed) + L" -> " + c.named);
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = c.filter;
    // A case with type 0 leaves this preselected first type in force.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = c.defaultExtension;
    ofn.Flags = OFN_OVERWRITEPROMPT;
    ScriptedUser::QueueFileAnswer(folder + L"\\" + c.typed, c.type);
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(file), folder + L"\\" + c.named);
  }

  // An existing file under the completed name is asked about, and kept
  // unless the person says Yes.
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\my.pictures").c_str(), nullptr));
  // The script types the name without ".bmp", so this file is noticed only if the name is
  // completed before the check for an existing file.
  const std::wstring existing = folder + L"\\my.pictures\\pic.bmp";
  HANDLE h = CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  for (const bool yes : {false, true}) {
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = pictures;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"bmp";
    ofn.Flags = OFN_OVERWRITEPROMPT;
    // Without a queued answer the confirmation box takes its default button, which declines: the
    // call returns FALSE and the file buffer stays empty.
    if (yes) ScriptedUser::QueueMessageBoxAnswer(IDYES);
    ScriptedUser::QueueFileAnswer(folder + L"\\my.pictures\\pic");
    EXPECT_EQ(GetSaveFileNameW(&ofn), yes ? TRUE : FALSE);
    EXPECT_EQ(std::wstring(file), yes ? existing : L"");
  }
  const auto boxes = Shown(ShownKind::MessageBox);
  // Both boxes come from the loop above; the names in the first table did not exist and raised
  // none.
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, L"Confirm Save As");
    EXPECT_EQ(box.text, L"pic.bmp already exists.\nDo you want to replace it?");
  }
}

TEST_F(ScriptedUserTest, EventHooksRunAtTheChosenFiring) {
  std::vector<int> seen;
  // A number of 3 runs the hook at the third firing only, while 0 runs it at each one.
  ScriptedUser::OnEvent(L"progress", 3, [&] { seen.push_back(3); });
  ScriptedUser::OnEvent(L"progress", 0, [&] { seen.push_back(0); });
  ScriptedUser::OnEvent(L"other", 1, [&] { seen.push_back(-1); });
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(ScriptedUser::Fire(L"progress"), i);
  // Firings 1, 2 and 4 add a 0. The third adds 3 and then 0, as its two hooks run in the order
  // they were registered.
  EXPECT_THAT(seen, ElementsAre(0, 0, 3, 0, 0));
  EXPECT_EQ(ScriptedUser::FireCount(L"progress"), 4);
  // Firings are counted by name, so "progress" neither advances "other" nor runs its hook.
  EXPECT_EQ(ScriptedUser::FireCount(L"other"), 0);
}

}  // namespace
