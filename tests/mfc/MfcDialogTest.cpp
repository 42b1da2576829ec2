// Modal dialogs from templates, driven by the scripted user, with dialog
// data exchange and validation.
#include <afxwin.h>

#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// Builds dialog templates in memory, registers them for the module and runs dialog classes on them
// while queued scripts play the user. Members travel to the controls when a dialog opens and back
// when OK is pressed, through DoDataExchange in both directions. The fixture must register the
// templates before a dialog is created and withdraws them afterwards. Tests then compare the
// members, the DoModal result and the log of what was shown.
constexpr int kOptionsDialog = 5000;
constexpr int kEndsAtOnceDialog = 5001;
constexpr int IDC_ENABLED = 1001;
constexpr int IDC_VALUE = 1002;
constexpr int IDC_NAME = 1003;
constexpr int IDC_FIRST = 1004;
constexpr int IDC_SECOND = 1005;
constexpr int IDC_CHOICE = 1006;

// All controls share one column and size, so callers choose only the vertical position. WS_VISIBLE
// is added here and need not be passed.
win32::DialogControl Control(int id, const wchar_t* cls, const wchar_t* text, DWORD style, int y) {
  win32::DialogControl c;
  c.id = id;
  c.className = cls;
  c.text = text;
  c.style = style | WS_VISIBLE;
  c.x = 7;
  c.y = y;
  c.cx = 120;
  c.cy = 12;
  return c;
}

win32::ResourceTable MakeResources() {
  win32::DialogTemplate options;
  options.id = kOptionsDialog;
  options.caption = L"Options";
  options.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  options.cx = 200;
  options.cy = 140;
  // WS_GROUP on the first radio button starts its group and WS_GROUP on the combo box ends it.
  // DDX_Radio depends on this to find exactly First and Second.
  options.controls = {
      Control(IDC_ENABLED, L"Button", L"Enabled", BS_AUTOCHECKBOX | WS_TABSTOP, 7),
      Control(IDC_VALUE, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 22),
      Control(IDC_NAME, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 37),
      Control(IDC_FIRST, L"Button", L"First", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 52),
      Control(IDC_SECOND, L"Button", L"Second", BS_AUTORADIOBUTTON, 67),
      Control(IDC_CHOICE, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP, 82),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 110),
      Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 125),
  };
  win32::DialogTemplate endsAtOnce;
  endsAtOnce.id = kEndsAtOnceDialog;
  endsAtOnce.caption = L"Ends at once";
  endsAtOnce.style = WS_POPUP | WS_CAPTION;
  endsAtOnce.cx = 50;
  endsAtOnce.cy = 20;
  win32::ResourceTable table;
  table.dialogs = {options, endsAtOnce};
  return table;
}

// The fixture registers the address of this table, so it must outlive every test that opens a
// dialog.
const win32::ResourceTable kResources = MakeResources();

class COptionsDlg : public CDialog {
 public:
  explicit COptionsDlg(CWnd* pParent = nullptr) : CDialog(kOptionsDialog, pParent) {}

  int m_enabled = 0;
  double m_value = 1.5;
  CString m_name = L"Vega";
  // Index of the checked button within the radio group, counted from zero: 0 is First and 1 is
  // Second.
  int m_which = 0;
  CString m_choice = L"Gamma";
  CComboBox m_choices;

 protected:
  // Runs in both directions, so each line either fills a control or reads it. Each DDV call must
  // directly follow the DDX call for its field, because a failed check puts the focus on the
  // control exchanged last. A failure also abandons the rest of the exchange, so later members
  // keep their old values.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_CHOICE, m_choices);
    DDX_Check(pDX, IDC_ENABLED, m_enabled);
    DDX_Text(pDX, IDC_VALUE, m_value);
    DDV_MinMaxDouble(pDX, m_value, 0.0, 10.0);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Radio(pDX, IDC_FIRST, m_which);
    DDX_CBString(pDX, IDC_CHOICE, m_choice);
  }
  BOOL OnInitDialog() override {
    // The items must be in the list before the base class runs the first exchange, or DDX_CBString
    // would find no "Gamma" to select. They are sent by control id because m_choices is attached
    // only during that exchange.
    for (const wchar_t* item : {L"Alpha", L"Beta", L"Gamma"})
      SendDlgItemMessage(IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return CDialog::OnInitDialog();
  }
};

class CEndsAtOnceDlg : public CDialog {
 public:
  CEndsAtOnceDlg() : CDialog(kEndsAtOnceDialog) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Ending the dialog here makes DoModal answer 77 without waiting for any input.
    EndDialog(77);
    return TRUE;
  }
};

// A modeless dialog that owns itself: Cancel destroys it, and it deletes
// itself when its window is gone.
class CModelessDlg : public CDialog {
 public:
  // No template is named here because Create receives it later. The flag belongs to the caller and
  // must outlive the dialog, as the destructor writes to it.
  explicit CModelessDlg(bool* deleted) : m_deleted(deleted) {}
  ~CModelessDlg() override { *m_deleted = true; }
  int m_initialised = 0;

 protected:
  BOOL OnInitDialog() override {
    ++m_initialised;
    return CDialog::OnInitDialog();
  }
  // The base class would call EndDialog, which hides a modeless dialog but does not destroy its
  // window.
  void OnCancel() override { DestroyWindow(); }
  // This is the last call the window makes on its object, so deleting is possible here. The object
  // must therefore come from new, and nobody may use the pointer afterwards.
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted;
};

class MfcDialog : public HeadlessTest {
 protected:
  // The base fixture is set up first and torn down last, so the templates are registered only
  // while it is in place.
  void SetUp() override {
    HeadlessTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    HeadlessTest::TearDown();
  }

  static std::wstring ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }
};

TEST_F(MfcDialog, ScriptedDialogShowsTheMembersAndReadsBackWhatTheUserDid) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  std::vector<std::wstring> shown;
  bool ownerDisabled = false;
  bool comboAttached = false;
  LRESULT nameLimit = 0;
  COptionsDlg dlg(&owner);
  // The Call step runs before the edits, so it sees the values the members put into the controls.
  // The later steps change every field and press OK, which copies them back.
  QueueDialog(headless::DialogScript::ForTemplate(kOptionsDialog)
                  .Call([&](HWND dialog) {
                    shown = {ItemText(dialog, IDC_VALUE), ItemText(dialog, IDC_NAME), ItemText(dialog, IDC_CHOICE)};
                    ownerDisabled = !::IsWindowEnabled(owner.m_hWnd);
                    // FromHandlePermanent knows only handles attached to lasting objects, so a
                    // match proves that DDX_Control bound m_choices to the control.
                    comboAttached = CWnd::FromHandlePermanent(GetDlgItem(dialog, IDC_CHOICE)) == &dlg.m_choices;
                    nameLimit = SendMessageW(GetDlgItem(dialog, IDC_NAME), EM_GETLIMITTEXT, 0, 0);
                  })
                  .Check(IDC_ENABLED)
                  .SetText(IDC_VALUE, L"2.25")
                  .SetText(IDC_NAME, L"Nova")
                  .Check(IDC_SECOND)
                  .SelectString(IDC_CHOICE, L"Beta")
                  .Click(IDOK));

  EXPECT_EQ(dlg.DoModal(), IDOK);

  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1.5", L"Vega", L"Gamma"}));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(comboAttached);
  EXPECT_EQ(nameLimit, 8);  // DDV_MaxChars limits the field
  EXPECT_EQ(dlg.m_enabled, 1);
  // 2.25 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(dlg.m_value, 2.25);
  EXPECT_STREQ(dlg.m_name, L"Nova");
  EXPECT_EQ(dlg.m_which, 1);
  EXPECT_STREQ(dlg.m_choice, L"Beta");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_choices.m_hWnd, nullptr);  // let go of when its control went
  EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
}

TEST_F(MfcDialog, UnscriptedDialogIsLoggedAndCancelledWithoutSavingData) {
  std::vector<headless::Shown> watched;
  headless::ScriptedUser::SetWatcher([&](const headless::Shown& shown) { watched.push_back(shown); });
  COptionsDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The watcher refers to the local vector, so it is removed before the test goes on to its
  // checks.
  headless::ScriptedUser::SetWatcher(nullptr);
  const auto dialogs = Shown(headless::ShownKind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].scripted);
  EXPECT_EQ(dialogs[0].templateId, kOptionsDialog);
  EXPECT_EQ(dialogs[0].caption, L"Options");
  EXPECT_EQ(dlg.m_value, 1.5);
  // The watcher sees it once it has ended; a modal dialog is no modeless one.
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(watched[0].kind, headless::ShownKind::Dialog);
  EXPECT_FALSE(watched[0].scripted);
  EXPECT_EQ(watched[0].result, IDCANCEL);
  EXPECT_TRUE(Shown(headless::ShownKind::Modeless).empty());
}

// Each script presses OK twice. The first press must fail on the bad text and leave the dialog
// running, and the second succeeds after valid text replaces it.
TEST_F(MfcDialog, FailedValidationKeepsTheDialogOpenAndTellsTheUser) {
  struct Case {
    int control;
    const wchar_t* typed;
    const wchar_t* message;
  };
  // The first four texts do not read as a number: letters, a hexadecimal form, text left over
  // after a blank, and a value too large for a double. The last two are numbers, but fall outside
  // 0 to 10.
  const Case cases[] = {
      {IDC_VALUE, L"abc", L"Please enter a number."},
      {IDC_VALUE, L"0x10", L"Please enter a number."},
      {IDC_VALUE, L"2 5", L"Please enter a number."},
      {IDC_VALUE, L"1e999", L"Please enter a number."},
      {IDC_VALUE, L"12", L"Please enter a number between 0 and 10."},
      {IDC_VALUE, L"-0.5", L"Please enter a number between 0 and 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.typed));
    // The log is emptied for each case so that exactly one message box can be expected.
    headless::ScriptedUser::ClearLog();
    bool stillOpen = false;
    bool focusOnField = false;
    COptionsDlg dlg;
    QueueDialog(headless::DialogScript::ForTemplate(kOptionsDialog)
                    .SetText(c.control, c.typed)
                    .Click(IDOK)
                    .Call([&](HWND dialog) {
                      // A modal dialog's window can outlast EndDialog for a moment, so the
                      // existence of the window is not enough. No result may have been set either.
                      stillOpen = ::IsWindow(dialog) && !win32::GetDialogResult(dialog, nullptr);
                      focusOnField = ::GetFocus() == GetDlgItem(dialog, c.control);
                    })
                    .SetText(IDC_VALUE, L" 4 ")
                    .SetText(IDC_NAME, L"Short")
                    .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusOnField);
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    // The corrected text was typed as 4 with a blank on each side, so surrounding blanks are
    // accepted although a blank between digits is not.
    EXPECT_EQ(dlg.m_value, 4.0);
    EXPECT_STREQ(dlg.m_name, L"Short");
  }
}

TEST_F(MfcDialog, DialogEndedWhileInitialisingIsNeverShownToTheUser) {
  CEndsAtOnceDlg dlg;
  EXPECT_EQ(dlg.DoModal(), 77);
  // No script was queued, yet nothing is logged, because the dialog ended before it reached the
  // user.
  EXPECT_TRUE(Shown(headless::ShownKind::Dialog).empty());
}

TEST_F(MfcDialog, ModelessDialogLivesUntilItDestroysItself) {
  bool deleted = false;
  auto* dlg = new CModelessDlg(&deleted);
  // The template has no WS_VISIBLE style, so Create leaves the dialog hidden and nothing is logged
  // until ShowWindow.
  ASSERT_TRUE(dlg->Create(kOptionsDialog));
  // The handle is copied because dlg is deleted before the last check needs it.
  const HWND hWnd = dlg->m_hWnd;
  EXPECT_EQ(dlg->m_initialised, 1);
  EXPECT_EQ(TextOf(hWnd), L"Options");
  // The person sees it when it appears, with the caption it has then.
  EXPECT_TRUE(Shown(headless::ShownKind::Modeless).empty());
  dlg->SetWindowText(L"Working");
  dlg->ShowWindow(SW_SHOW);
  // Showing a dialog that is already visible must not add a second log entry.
  dlg->ShowWindow(SW_SHOW);
  const auto shown = Shown(headless::ShownKind::Modeless);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].templateId, kOptionsDialog);
  EXPECT_EQ(shown[0].caption, L"Working");
  EXPECT_TRUE(headless::ScriptedUser::Perform(hWnd, headless::UserAction::Click(IDCANCEL)));
  win32::PumpMessages();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(hWnd));
}

TEST_F(MfcDialog, MissingTemplateAnswersMinusOne) {
  // No template 4999 is registered. The unsigned suffix selects the constructor that takes a
  // number, and the "#4999" form below names the same id as text.
  CDialog dlg(4999u);
  EXPECT_EQ(dlg.DoModal(), -1);
  CDialog byName(L"#4999");
  EXPECT_EQ(byName.DoModal(), -1);
}

}  // namespace
