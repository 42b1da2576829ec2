/*
 * Drives the standard controls as a program or a person would and checks both their state and what
 * they tell their parent. Each ControlCase in kCases describes one control: setup prepares it, act
 * exercises it, notes lists the expected notifications in order, and check inspects the result.
 * The parameterised test records the parent's messages, reduces them to Note values and compares
 * the whole sequence, so an extra notification fails as surely as a lost one. Program calls use
 * the ordinary control messages, while a person's actions go through UserInputMessage, WM_CHAR or
 * mouse messages. A separate test covers WM_DELETEITEM, which Note does not represent.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

namespace {

constexpr int kId = 100;

// A notification the parent received: WM_COMMAND (id, code), WM_HSCROLL /
// WM_VSCROLL (code, position) or WM_NOTIFY (id, code).
struct Note {
  UINT message;
  int a;
  int b;
  bool operator==(const Note&) const = default;
};
// Lets a failed comparison print readable notes; the message is in hex, and the stream is set back
// to decimal for the two numbers.
std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{" << std::hex << n.message << std::dec << " " << n.a << " " << n.b << "}";
}
Note Command(int id, int code) { return Note{WM_COMMAND, id, code}; }
Note Scroll(UINT message, int code, int pos) { return Note{message, code, pos}; }
// Codes such as UDN_DELTAPOS are negative values held in an unsigned type; expected and received
// notes both pass through this cast, so they compare equal.
Note Notify(int id, UINT code) { return Note{WM_NOTIFY, id, static_cast<int>(code)}; }

// For a child window the menu argument carries the control id. The fixed 100 by 100 size matters
// to the up-down cases, whose clicks at y 10 and y 90 must fall in different halves.
HWND Add(HWND parent, const wchar_t* cls, DWORD style, int id, const wchar_t* text = L"") {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

std::wstring WindowText(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

void Click(HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }
// Acts as a person choosing an item, which notifies the parent, unlike CB_SETCURSEL or LB_SETSEL.
// The result tells whether the item could be chosen.
LRESULT UserSelect(HWND control, int index) {
  return SendMessageW(control, win32::UserInputMessage(), static_cast<WPARAM>(win32::UserInput::Select), index);
}
// Acts as a person dragging to `pos`; a position outside the control's range is refused with
// FALSE.
LRESULT UserMove(HWND control, int pos) {
  return SendMessageW(control, win32::UserInputMessage(), static_cast<WPARAM>(win32::UserInput::MoveTo), pos);
}
void AddStrings(HWND control, UINT message, std::initializer_list<const wchar_t*> items) {
  for (const wchar_t* item : items) SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(item));
}
std::wstring ItemText(HWND combo, int index) {
  wchar_t buffer[64] = {};
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}
// Sends one WM_CHAR per character and waits for each, so notifications arrive letter by letter.
void Type(HWND control, const wchar_t* text) {
  for (; *text; ++text) SendMessageW(control, WM_CHAR, *text, 1);
}

struct ControlCase {
  const char* name;
  const wchar_t* cls;
  DWORD style;
  // Runs before the recording is cleared, so whatever it triggers is not counted; may be null.
  std::function<void(HWND parent, HWND control)> setup;
  std::function<void(HWND control)> act;
  // The complete expected sequence from act alone; empty means the parent must hear nothing of
  // these kinds.
  std::vector<Note> notes;
  // Runs after the notes have been collected, so it can send further messages without disturbing
  // them; may be null.
  std::function<void(HWND parent, HWND control)> check;
  // Stands in for the parent's own handling; nullopt leaves a message unanswered. It is already
  // active during setup.
  std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> parentAnswers = nullptr;
};

// Makes the test framework show a case by its name.
std::ostream& operator<<(std::ostream& out, const ControlCase& c) { return out << c.name; }

const ControlCase kCases[] = {
    {"AutoCheckBoxTogglesThenTellsParent", WC_BUTTONW, BS_AUTOCHECKBOX, nullptr, Click,
     {Command(kId, BN_CLICKED)},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED); }},
    {"PlainCheckBoxLeavesItsStateToTheParent", WC_BUTTONW, BS_CHECKBOX, nullptr, Click,
     {Command(kId, BN_CLICKED)},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_UNCHECKED); }},
    {"AutoThreeStateCyclesThroughIndeterminate", WC_BUTTONW, BS_AUTO3STATE, nullptr,
     [](HWND c) { Click(c), Click(c); },
     {Command(kId, BN_CLICKED), Command(kId, BN_CLICKED)},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_INDETERMINATE); }},
    {"AutoRadioUnchecksOnlyItsOwnGroup", WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP,
     [](HWND p, HWND) {
       // Without WS_GROUP, 101 joins the group begun by the control under test, while 102 begins a
       // new one. Both start checked, so the click shows which of them it reaches.
       SendMessageW(Add(p, WC_BUTTONW, BS_AUTORADIOBUTTON, 101), BM_SETCHECK, BST_CHECKED, 0);
       SendMessageW(Add(p, WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, 102), BM_SETCHECK, BST_CHECKED, 0);
     },
     Click, {Command(kId, BN_CLICKED)},
     [](HWND p, HWND) {
       EXPECT_EQ(IsDlgButtonChecked(p, kId), BST_CHECKED);
       EXPECT_EQ(IsDlgButtonChecked(p, 101), BST_UNCHECKED);
       EXPECT_EQ(IsDlgButtonChecked(p, 102), BST_CHECKED) << "another group";
     }},
    {"CheckRadioButtonSetsTheRangeSilently", WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP,
     [](HWND p, HWND) { Add(p, WC_BUTTONW, BS_AUTORADIOBUTTON, 101); },
     [](HWND c) { CheckRadioButton(GetParent(c), kId, 101, 101); }, {},
     [](HWND p, HWND) {
       // The range call moves the check mark without a BN_CLICKED, hence the empty list of notes.
       EXPECT_EQ(IsDlgButtonChecked(p, kId), BST_UNCHECKED);
       EXPECT_EQ(IsDlgButtonChecked(p, 101), BST_CHECKED);
     }},
    {"DisabledButtonIgnoresClicks", WC_BUTTONW, BS_PUSHBUTTON | WS_DISABLED, nullptr, Click, {}, nullptr},
    {"ComboSortsFindsAndNotifiesAPersonsSelection", WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT,
     [](HWND, HWND c) { AddStrings(c, CB_ADDSTRING, {L"pear", L"Apple", L"banana"}); },
     [](HWND c) {
       SendMessageW(c, CB_SETCURSEL, 0, 0);  // the program's choice: no notification
       // Index 2 is pear in sorted order, although it was added first. This one choice accounts
       // for all four notes; the refused one after it adds none.
       EXPECT_EQ(UserSelect(c, 2), TRUE);
       EXPECT_EQ(UserSelect(c, 3), FALSE) << "no such item";
     },
     {Command(kId, CBN_DROPDOWN), Command(kId, CBN_SELCHANGE), Command(kId, CBN_SELENDOK),
      Command(kId, CBN_CLOSEUP)},
     [](HWND, HWND c) {
       EXPECT_EQ(ItemText(c, 0), L"Apple");
       EXPECT_EQ(ItemText(c, 1), L"banana");
       EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
       EXPECT_EQ(WindowText(c), L"pear");
       // Starting at -1 searches from the top, by prefix and ignoring case.
       EXPECT_EQ(SendMessageW(c, CB_FINDSTRING, -1, reinterpret_cast<LPARAM>(L"BAN")), 1);
       // The exact search needs the whole string, so a mere prefix of banana fails.
       EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(L"ban")), CB_ERR);
       // The search begins after index 1, finds no match in pear and comes round to Apple.
       EXPECT_EQ(SendMessageW(c, CB_FINDSTRING, 1, reinterpret_cast<LPARAM>(L"a")), 0) << "wraps";
       EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 5, 0), CB_ERR);
     }},
    {"ComboDeletionKeepsTheSelectionOnItsItem", WC_COMBOBOXW, CBS_DROPDOWNLIST,
     [](HWND, HWND c) {
       AddStrings(c, CB_ADDSTRING, {L"a", L"b", L"c"});
       SendMessageW(c, CB_SETITEMDATA, 2, 77);
       SendMessageW(c, CB_SETCURSEL, 2, 0);
     },
     [](HWND c) {
       // Returns the number of items left. The selected item slides from index 2 to 1, and its
       // data 77 moves with it.
       EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 0, 0), 2);
       EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
       EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 1, 0), 77);
       // Now the selected item itself goes, which must leave no selection and an empty field.
       SendMessageW(c, CB_DELETESTRING, 1, 0);
     },
     {},  // WM_DELETEITEM goes to the parent for the item with data, but no notification
     [](HWND, HWND c) {
       EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
       EXPECT_EQ(WindowText(c), L"");
     }},
    {"EditableComboTypesIntoItsField", WC_COMBOBOXW, CBS_DROPDOWN,
     [](HWND, HWND c) { AddStrings(c, CB_ADDSTRING, {L"alpha", L"beta"}); },
     [](HWND c) { Type(c, L"be"); },
     {Command(kId, CBN_EDITUPDATE), Command(kId, CBN_EDITCHANGE), Command(kId, CBN_EDITUPDATE),
      Command(kId, CBN_EDITCHANGE)},
     [](HWND, HWND c) {
       EXPECT_EQ(WindowText(c), L"be");
       // Typing only changes the text, even where it begins an item's name; CB_SELECTSTRING below
       // does select by prefix and fills the field.
       EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
       EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(L"b")), 1);
       EXPECT_EQ(WindowText(c), L"beta");
     }},
    {"NotifyingListReportsClicksAndDoubleClicks", WC_LISTBOXW, LBS_NOTIFY,
     [](HWND, HWND c) { AddStrings(c, LB_ADDSTRING, {L"one", L"two", L"three"}); },
     [](HWND c) {
       UserSelect(c, 1);
       // A double click on another item first moves the selection, so LBN_SELCHANGE comes before
       // LBN_DBLCLK.
       SendMessageW(c, win32::UserInputMessage(), static_cast<WPARAM>(win32::UserInput::DoubleClick), 2);
     },
     {Command(kId, LBN_SELCHANGE), Command(kId, LBN_SELCHANGE), Command(kId, LBN_DBLCLK)},
     [](HWND, HWND c) {
       EXPECT_EQ(SendMessageW(c, LB_GETCURSEL, 0, 0), 2);
       EXPECT_EQ(SendMessageW(c, LB_GETSEL, 1, 0), 0);
       EXPECT_EQ(SendMessageW(c, LB_GETSELCOUNT, 0, 0), LB_ERR) << "single selection";
     }},
    {"ListWithoutNotifyStyleIsSilent", WC_LISTBOXW, 0,
     [](HWND, HWND c) { AddStrings(c, LB_ADDSTRING, {L"one", L"two"}); },
     [](HWND c) { UserSelect(c, 1); }, {},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, LB_GETCURSEL, 0, 0), 1); }},
    {"MultipleSelectionListTogglesItems", WC_LISTBOXW, LBS_NOTIFY | LBS_MULTIPLESEL,
     [](HWND, HWND c) { AddStrings(c, LB_ADDSTRING, {L"a", L"b", L"c", L"d"}); },
     [](HWND c) {
       // Item 0 goes on and off again while 2 stays on; with 3 added by the program, items 2 and 3
       // remain.
       UserSelect(c, 0);
       UserSelect(c, 2);
       UserSelect(c, 0);
       SendMessageW(c, LB_SETSEL, TRUE, 3);  // the program's selection: silent
     },
     {Command(kId, LBN_SELCHANGE), Command(kId, LBN_SELCHANGE), Command(kId, LBN_SELCHANGE)},
     [](HWND, HWND c) {
       EXPECT_EQ(SendMessageW(c, LB_GETSELCOUNT, 0, 0), 2);
       // Filled with -1 so that entries the call did not write stay recognisable.
       int items[4] = {-1, -1, -1, -1};
       EXPECT_EQ(SendMessageW(c, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
       EXPECT_EQ(items[0], 2);
       EXPECT_EQ(items[1], 3);
       // LB_SETCURSEL serves single-selection lists only.
       EXPECT_EQ(SendMessageW(c, LB_SETCURSEL, 1, 0), LB_ERR);
     }},
    {"NumberEditRefusesLettersAndStopsAtItsLimit", WC_EDITW, ES_NUMBER,
     [](HWND, HWND c) { SendMessageW(c, EM_LIMITTEXT, 3, 0); },
     [](HWND c) { Type(c, L"1x234"); },
     {Command(kId, EN_UPDATE), Command(kId, EN_CHANGE), Command(kId, EN_UPDATE), Command(kId, EN_CHANGE),
      Command(kId, EN_UPDATE), Command(kId, EN_CHANGE), Command(kId, EN_MAXTEXT)},
     [](HWND, HWND c) {
       // Of the five characters, x is refused without a note, 1, 2 and 3 each give an update and
       // change pair, and 4 meets the limit of three and gives EN_MAXTEXT.
       EXPECT_EQ(WindowText(c), L"123");
       EXPECT_TRUE(SendMessageW(c, EM_GETMODIFY, 0, 0));
       // Start from a value the edit cannot return here, so a call that writes nothing is noticed.
       // Both ends land on the caret, after the third digit.
       DWORD start = 9, end = 9;
       SendMessageW(c, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
       EXPECT_EQ(start, 3u);
       EXPECT_EQ(end, 3u);
     }},
    {"EditSelectionIsReplacedByTyping", WC_EDITW, 0,
     [](HWND, HWND c) { SetWindowTextW(c, L"hello world"); },
     [](HWND c) {
       // Selects the five letters of hello; typing J replaces them and leaves the caret at 1.
       SendMessageW(c, EM_SETSEL, 0, 5);
       Type(c, L"J");
       SendMessageW(c, EM_SETSEL, -1, 0);  // deselects
       // With nothing selected, the text goes in at the caret, after J, and causes the second pair
       // of notes.
       SendMessageW(c, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"!"));
     },
     {Command(kId, EN_UPDATE), Command(kId, EN_CHANGE), Command(kId, EN_UPDATE), Command(kId, EN_CHANGE)},
     [](HWND, HWND c) { EXPECT_EQ(WindowText(c), L"J! world"); }},
    {"SettingTextNotifiesForSingleLineEditsOnly", WC_EDITW, ES_MULTILINE,
     [](HWND p, HWND) { Add(p, WC_EDITW, 0, 101); },
     [](HWND c) {
       // The multi-line edit must stay silent here; the expected pair comes from the single-line
       // sibling 101.
       SetWindowTextW(c, L"line 1\r\nline 2");
       SetDlgItemTextW(GetParent(c), 101, L"x");
     },
     {Command(101, EN_UPDATE), Command(101, EN_CHANGE)},
     [](HWND, HWND c) {
       EXPECT_EQ(SendMessageW(c, EM_GETLINECOUNT, 0, 0), 2);
       EXPECT_EQ(SendMessageW(c, EM_LINEINDEX, 1, 0), 8);
       EXPECT_EQ(SendMessageW(c, EM_LINELENGTH, 8, 0), 6);
       EXPECT_FALSE(SendMessageW(c, EM_GETMODIFY, 0, 0));
     }},
    {"ReadOnlyEditIgnoresTyping", WC_EDITW, ES_READONLY, nullptr, [](HWND c) { Type(c, L"abc"); }, {},
     [](HWND, HWND c) { EXPECT_EQ(WindowText(c), L""); }},
    {"TrackbarTellsParentOnlyAboutAPersonsMove", TRACKBAR_CLASSW, 0,
     [](HWND, HWND c) { SendMessageW(c, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50)); },
     [](HWND c) {
       // A position set by the program reaches no one; the three notes all come from the move to
       // 40, as 51 lies outside the range.
       SendMessageW(c, TBM_SETPOS, TRUE, 10);
       EXPECT_TRUE(UserMove(c, 40));
       EXPECT_FALSE(UserMove(c, 51));
     },
     {Scroll(WM_HSCROLL, TB_THUMBTRACK, 40), Scroll(WM_HSCROLL, TB_THUMBPOSITION, 40),
      Scroll(WM_HSCROLL, TB_ENDTRACK, 0)},
     [](HWND, HWND c) {
       EXPECT_EQ(SendMessageW(c, TBM_GETPOS, 0, 0), 40);
       SendMessageW(c, TBM_SETRANGEMAX, FALSE, 30);
       EXPECT_EQ(SendMessageW(c, TBM_GETPOS, 0, 0), 30) << "clamped to the new range";
     }},
    {"UpDownAsksParentThenScrollsAndShowsInBuddy", UPDOWN_CLASSW, UDS_SETBUDDYINT,
     [](HWND p, HWND c) {
       // With UDS_SETBUDDYINT the control writes its position into this edit, which explains the
       // EN_UPDATE and EN_CHANGE from 101 between the question and the scroll messages.
       SendMessageW(c, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Add(p, WC_EDITW, 0, 101)), 0);
       SendMessageW(c, UDM_SETRANGE32, 0, 5000);
     },
     [](HWND c) { EXPECT_TRUE(UserMove(c, 1234)); },
     {Notify(kId, UDN_DELTAPOS), Command(101, EN_UPDATE), Command(101, EN_CHANGE),
      Scroll(WM_VSCROLL, SB_THUMBPOSITION, 1234), Scroll(WM_VSCROLL, SB_ENDSCROLL, 1234)},
     [](HWND p, HWND c) {
       // The buddy text is grouped by thousands, since the style does not turn that off.
       EXPECT_EQ(WindowText(GetDlgItem(p, 101)), L"1,234");
       SetDlgItemTextW(p, 101, L"77");  // typed into the buddy
       BOOL error = TRUE;
       // The position is read back from the buddy's text, so 77 replaces 1234; text that is no
       // number sets the error flag instead.
       EXPECT_EQ(SendMessageW(c, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 77);
       EXPECT_FALSE(error);
       SetDlgItemTextW(p, 101, L"seven");
       SendMessageW(c, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
       EXPECT_TRUE(error);
     }},
    {"UpDownMoveRefusedByTheParentChangesNothing", UPDOWN_CLASSW, 0,
     [](HWND, HWND c) {
       SendMessageW(c, UDM_SETRANGE32, 0, 10);
       SendMessageW(c, UDM_SETPOS32, 0, 3);
     },
     [](HWND c) { UserMove(c, 8); }, {Notify(kId, UDN_DELTAPOS)},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, UDM_GETPOS32, 0, 0), 3); },
     [](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
       if (m != WM_NOTIFY) return std::nullopt;
       const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
       // The notification arrives before the change: iPos is still 3, and iDelta is the step from
       // 3 to 8. Returning nonzero refuses it, so no scroll message follows.
       EXPECT_EQ(change->iPos, 3);
       EXPECT_EQ(change->iDelta, 5);
       return 1;
     }},
    {"UpDownArrowClickAtTheEndStillAsksTheParentAndStays", UPDOWN_CLASSW, 0,
     [](HWND, HWND c) {
       SendMessageW(c, UDM_SETRANGE32, 0, 10);
       SendMessageW(c, UDM_SETPOS32, 0, 10);
     },
     [](HWND c) { SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10)); },
     {Notify(kId, UDN_DELTAPOS), Scroll(WM_VSCROLL, SB_THUMBPOSITION, 10), Scroll(WM_VSCROLL, SB_ENDSCROLL, 10)},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, UDM_GETPOS32, 0, 0), 10); },
     [](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
       if (m != WM_NOTIFY) return std::nullopt;
       const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
       // The parent is offered 10 + 1 although the range ends at 10. It lets the step pass, the
       // position is clamped back to 10, and both scroll messages are still sent.
       EXPECT_EQ(change->iPos, 10);
       EXPECT_EQ(change->iDelta, 1) << "the upper half is the up arrow";
       return std::nullopt;
     }},
    {"UpDownLowerArrowWrapsWithWrapStyleAndTakesTheParentsStep", UPDOWN_CLASSW, UDS_WRAP,
     [](HWND, HWND c) { SendMessageW(c, UDM_SETRANGE32, 0, 10); },
     [](HWND c) {
       SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 90));  // 0 - 1 wraps to 10
       SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 90));  // the parent makes it -3
     },
     {Notify(kId, UDN_DELTAPOS), Scroll(WM_VSCROLL, SB_THUMBPOSITION, 10), Scroll(WM_VSCROLL, SB_ENDSCROLL, 10),
      Notify(kId, UDN_DELTAPOS), Scroll(WM_VSCROLL, SB_THUMBPOSITION, 7), Scroll(WM_VSCROLL, SB_ENDSCROLL, 7)},
     [](HWND, HWND c) { EXPECT_EQ(SendMessageW(c, UDM_GETPOS32, 0, 0), 7); },
     [](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
       if (m != WM_NOTIFY) return std::nullopt;
       // Not const, unlike in the cases above, because the parent may change the step in place.
       auto* change = reinterpret_cast<NMUPDOWN*>(lp);
       EXPECT_EQ(change->iDelta, -1);
       // Only the second click finds the position at 10; its step becomes -3 and gives 7. The
       // first, from 0, keeps -1 and wraps.
       if (change->iPos == 10) change->iDelta = -3;
       return std::nullopt;
     }},
    {"ProgressStepsAndStartsOverPastTheEnd", PROGRESS_CLASSW, 0,
     [](HWND, HWND c) { SendMessageW(c, PBM_SETRANGE, 0, MAKELPARAM(0, 60)); },
     [](HWND c) {
       // Steps of 10 reach 60 on the sixth; the seventh would pass the end and starts over,
       // leaving 10.
       for (int i = 0; i < 7; ++i) SendMessageW(c, PBM_STEPIT, 0, 0);
     },
     {},
     [](HWND, HWND c) {
       EXPECT_EQ(SendMessageW(c, PBM_GETPOS, 0, 0), 10);
       // The return value is the position before the change, while 500 itself is clamped to 60.
       EXPECT_EQ(SendMessageW(c, PBM_SETPOS, 500, 0), 10);
       EXPECT_EQ(SendMessageW(c, PBM_GETPOS, 0, 0), 60) << "clamped";
       PBRANGE range{};
       // TRUE asks for the low limit as the return value; the structure receives both limits.
       EXPECT_EQ(SendMessageW(c, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
       EXPECT_EQ(range.iHigh, 60);
     }},
};

class Controls : public HeadlessTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Controls, BehaveAndNotifyTheirParent) {
  const ControlCase& c = GetParam();
  WindowRecorder recorder;
  // A WM_NOTIFY header lives only while the message is sent: keep its fields.
  std::vector<NMHDR> notifyHeaders;
  recorder.SetHandler([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    // The copy is made before parentAnswers runs, and for every WM_NOTIFY, so headers pair up with
    // the recorded messages by order.
    if (m == WM_NOTIFY) notifyHeaders.push_back(*reinterpret_cast<const NMHDR*>(lp));
    if (c.parentAnswers) return c.parentAnswers(m, wp, lp);
    return std::nullopt;
  });
  HWND parent = recorder.Create(WS_POPUP | WS_VISIBLE);
  HWND control = Add(parent, c.cls, c.style, kId);
  ASSERT_NE(control, nullptr);
  if (c.setup) c.setup(parent, control);
  // Taking the focus can itself notify the parent, so it happens before the recording is cleared.
  // A disabled control cannot take it.
  if (IsWindowEnabled(control)) SetFocus(control);
  recorder.Clear();
  // Cleared together with the recorder; otherwise the nth header would no longer belong to the nth
  // recorded WM_NOTIFY.
  notifyHeaders.clear();
  c.act(control);
  std::vector<Note> notes;
  size_t notifies = 0;
  for (const auto& m : recorder.Messages()) {
    if (m.window != parent) continue;
    // The low word holds the control id and the high word the notification code.
    if (m.message == WM_COMMAND) notes.push_back(Command(LOWORD(m.wParam), HIWORD(m.wParam)));
    if (m.message == WM_HSCROLL || m.message == WM_VSCROLL)
      notes.push_back(Scroll(m.message, LOWORD(m.wParam), HIWORD(m.wParam)));
    if (m.message == WM_NOTIFY) {
      // Stops the test before reading past the saved headers, should the two lists disagree.
      ASSERT_LT(notifies, notifyHeaders.size());
      const NMHDR& header = notifyHeaders[notifies++];
      EXPECT_EQ(header.hwndFrom, control);
      notes.push_back(Notify(static_cast<int>(header.idFrom), header.code));
    }
  }
  EXPECT_EQ(notes, c.notes);
  if (c.check) c.check(parent, control);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, Controls, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ListItems : public HeadlessTest {};

TEST_F(ListItems, ItemsWithDataAreReportedToTheParentWhenDeleted) {
  WindowRecorder recorder;
  HWND parent = recorder.Create(WS_POPUP);
  HWND list = Add(parent, WC_LISTBOXW, 0, kId);
  AddStrings(list, LB_ADDSTRING, {L"a", L"b"});
  // Only b gets data; a keeps none, so destroying the list must report exactly one item.
  SendMessageW(list, LB_SETITEMDATA, 1, 1234);
  std::vector<ULONG_PTR> deleted;
  recorder.SetHandler([&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // Stores the value rather than the pointer, as the structure is only valid while the message
    // is being handled.
    if (m == WM_DELETEITEM) deleted.push_back(reinterpret_cast<const DELETEITEMSTRUCT*>(lp)->itemData);
    return std::nullopt;
  });
  DestroyWindow(list);
  EXPECT_EQ(deleted, std::vector<ULONG_PTR>{1234});
}

}  // namespace
