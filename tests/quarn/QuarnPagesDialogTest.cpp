// The host's dialogs of pages (page list, first showing, apply order,
// refusal, cancel, deletion), the page controls and the folder dialog.
#include "QuarnTestSupport.h"

#include <win32/htmlhelp.h>
#include <win32/scripted_user.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the host's modal page dialogs without a person: a test queues a script of user actions,
// calls DoModal, and then compares what was recorded. The recording pages append to g_events, so
// the order of the host's callbacks becomes a plain vector comparison. The fixture registers one
// dialog template for the pages, clears the log before each test and unregisters the template
// afterwards. The later tests work without a page dialog on edits, lists and statics placed on
// bare windows, or use the same log for light table events and for commands that ask for input.
constexpr int kPageTemplate = 6200;
constexpr int IDC_VALUE = 1001;

// The table holds a single template with a single edit. Pages made from it therefore share the
// control id IDC_VALUE, which the test of repeated ids depends on.
win32::ResourceTable MakeResources() {
  win32::DialogTemplate t;
  t.id = kPageTemplate;
  t.caption = L"Page";
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 200;
  t.cy = 100;
  win32::DialogControl edit;
  edit.id = IDC_VALUE;
  edit.className = L"Edit";
  edit.style = ES_AUTOHSCROLL | WS_BORDER | WS_VISIBLE | WS_TABSTOP;
  edit.cx = 80;
  edit.cy = 12;
  t.controls = {edit};
  win32::ResourceTable table;
  table.dialogs = {t};
  return table;
}

// SetUp registers this table by address, so it has static storage and outlives each test's
// TearDown.
const win32::ResourceTable kResources = MakeResources();

// Shared by the pages, the watchers and the commands below. SetUp clears it; a test that compares
// more than once clears it again between comparisons.
std::vector<std::wstring> g_events;

// An options page that records what the host does to it.
class RecordingPage : public CQuarnOptionsDialogPage {
 public:
  // With refuse set, the first OnApply returns false. With help set, the page answers WM_HELP
  // itself instead of leaving it to the base class.
  RecordingPage(const wchar_t* title, bool refuse = false, bool help = false)
      : CQuarnOptionsDialogPage(kPageTemplate), m_title(title), m_refuse(refuse), m_help(help) {}
  const wchar_t* EnglishPageTitle() override { return m_title.c_str(); }
  BOOL OnInitDialog() override {
    // Logged when the page's window is initialised, so an "init" entry marks the first showing of
    // a page and its absence a page that was not shown.
    g_events.push_back(L"init " + m_title);
    return CQuarnOptionsDialogPage::OnInitDialog();
  }
  bool OnApply() override {
    g_events.push_back(L"apply " + m_title);
    // The flag is copied before it is cleared, so this call still returns the old answer: with
    // m_refuse true the first call gives false and a second would give true.
    const bool refuse = m_refuse;
    m_refuse = false;  // refuses once
    return !refuse;
  }
  // The title is logged before the delete because m_title is gone afterwards. Since the page
  // deletes itself, it must be made with new.
  void QuarnDeleteThisPage() override {
    g_events.push_back(L"delete " + m_title);
    delete this;
  }
  std::wstring Text() {
    CString text;
    GetDlgItemText(IDC_VALUE, text);
    return text.GetString();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Returning TRUE without calling the base ends the help request at this page. Without the flag
    // the message goes on to the base class, and the host's own help opens.
    if (message == WM_HELP && m_help) {
      g_events.push_back(L"help " + m_title);
      return TRUE;
    }
    return CQuarnOptionsDialogPage::WindowProc(message, wParam, lParam);
  }

 private:
  std::wstring m_title;
  bool m_refuse;
  bool m_help;
};

// Unlike RecordingPage, this one does not delete itself, so the tests can keep it on the stack.
// Its "fill" entries come from UpdatePageFromSelection and show when the host refreshes a visible
// page.
class RecordingObjectPage : public CQuarnObjectPropertiesDialogPage {
 public:
  RecordingObjectPage() : CQuarnObjectPropertiesDialogPage(kPageTemplate) {}
  const wchar_t* EnglishPageTitle() override { return L"Object"; }
  void UpdatePageFromSelection(const CQuarnObject*) override { g_events.push_back(L"fill Object"); }
  bool OnApply() override {
    g_events.push_back(L"apply Object");
    return true;
  }
};

class QuarnPagesDialogTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
    g_events.clear();
    // The help log is kept apart from g_events, so it needs its own reset for the count of one in
    // the help test to be about that test alone.
    win32::ResetHtmlHelpLog();
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    QuarnTest::TearDown();
  }
};

// The shown page, read while the dialog runs.
headless::UserAction RecordShown(CQuarnPagesDialog& dialog) {
  // The action holds the dialog by reference and runs inside DoModal, so the dialog must outlive
  // the script. PagePath turns the shown page into text such as "A" for the log.
  return headless::UserAction::Call([&dialog](HWND) {
    g_events.push_back(L"shown " + std::wstring(dialog.PagePath(dialog.ShownPage()).Array()));
  });
}

TEST_F(QuarnPagesDialogTest, PagesAreMadeAtFirstShowingAppliedParentsFirstAndDeletedAfter) {
  struct Case {
    const char* name;
    std::vector<std::wstring> pages;  // Page actions before the end
    bool refuseA;
    int end;                          // IDOK or IDCANCEL
    INT_PTR result;
    std::vector<std::wstring> events;
  };
  // Page A is initialised in each row although no script names it, because the dialog opens on it.
  // In the second row the pages are shown as A, C, B but applied as A, B, C, in tree order with
  // the parent first, and then deleted in reverse as C, B, A.
  const Case cases[] = {
      {"OK on the first page applies only it", {}, false, IDOK, IDOK,
       {L"init A", L"apply A", L"delete C", L"delete B", L"delete A"}},
      {"a sub-page shown is applied after its parent", {L"C", L"A>B"}, false, IDOK, IDOK,
       {L"init A", L"init C", L"init B", L"apply A", L"apply B", L"apply C", L"delete C", L"delete B", L"delete A"}},
      {"names without blanks and in other case", {L"a>b"}, false, IDOK, IDOK,
       {L"init A", L"init B", L"apply A", L"apply B", L"delete C", L"delete B", L"delete A"}},
      {"Cancel applies nothing", {L"A>B"}, false, IDCANCEL, IDCANCEL,
       {L"init A", L"init B", L"delete C", L"delete B", L"delete A"}},
      {"a refusal keeps the dialog open on that page", {L"C"}, true, IDOK, IDCANCEL,
       {L"init A", L"init C", L"apply A", L"shown A", L"delete C", L"delete B", L"delete A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_events.clear();
    // Builds the tree A with sub-page B, followed by C at the top level. A path such as "A>B"
    // names the sub-page through its parent.
    auto* a = new RecordingPage(L"A", c.refuseA);
    a->AddPage(new RecordingPage(L"B"));
    {
      CQuarnPagesDialog dialog(CQuarnPagesDialog::options_dialog);
      dialog.AddPage(a);
      dialog.AddPage(new RecordingPage(L"C"));
      auto script = headless::DialogScript::ForCaption(L"Options");
      for (const std::wstring& page : c.pages) script.Page(page);
      script.Click(c.end);
      // A's refusal leaves the dialog open after OK, so the script needs more actions: one to
      // record the page now shown and a Cancel to end the loop. C was visible when OK was clicked,
      // yet "shown A" is logged, and C is not applied because A comes first.
      if (c.refuseA) {
        script.actions.push_back(RecordShown(dialog));
        script.Click(IDCANCEL);
      }
      QueueDialog(script);
      EXPECT_EQ(dialog.DoModal(), c.result);
      dialog.ReleasePages();
    }
    // Compared outside the block, so that deletions logged up to the end of the dialog's life are
    // included.
    EXPECT_EQ(g_events, c.events);
  }
}

TEST_F(QuarnPagesDialogTest, TheVisiblePageTakesTheActionsWhereIdsRepeat) {
  auto* a = new RecordingPage(L"A");
  auto* c = new RecordingPage(L"Second Page");
  std::wstring textA, textC;
  CQuarnPagesDialog dialog(CQuarnPagesDialog::options_dialog);
  dialog.AddPage(a);
  dialog.AddPage(c);
  // Both pages carry an edit with IDC_VALUE, so the id alone is ambiguous. The first SetText runs
  // while A is visible and the second after the switch, which "SecondPage" makes by matching the
  // title "Second Page" without its blank.
  QueueDialog(headless::DialogScript::ForCaption(L"Options")
                  .SetText(IDC_VALUE, L"first")
                  .Page(L"SecondPage")
                  .SetText(IDC_VALUE, L"second")
                  .Call([&](HWND) {
                    // The texts are copied out while the dialog runs, because the edits are needed
                    // for reading and the pages' windows go with the dialog.
                    textA = a->Text();
                    textC = c->Text();
                    EXPECT_FALSE(::IsWindowVisible(a->GetSafeHwnd()));
                    EXPECT_TRUE(::IsWindowVisible(c->GetSafeHwnd()));
                  })
                  .Click(IDCANCEL));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(textA, L"first");
  EXPECT_EQ(textC, L"second");
}

TEST_F(QuarnPagesDialogTest, AnUnknownPageIsAScriptErrorAndChangesNothing) {
  // The path below names a sub-page that A does not have. The error is expected, so it is allowed
  // first and then counted; the Click after it still runs and ends the dialog.
  AllowScriptErrors();
  CQuarnPagesDialog dialog(CQuarnPagesDialog::options_dialog);
  dialog.AddPage(new RecordingPage(L"A"));
  QueueDialog(headless::DialogScript::ForCaption(L"Options").Page(L"A>Nothing").Click(IDCANCEL));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(ScriptErrors().size(), 1u);
  EXPECT_EQ(dialog.FindPage(L"A>Nothing"), nullptr);
  EXPECT_EQ(dialog.FindPage(L""), dialog.PageAt(0));
}

TEST_F(QuarnPagesDialogTest, ADialogWhoseFirstPageHasNoTemplateNeverShows) {
  struct NoTemplate : CQuarnOptionsDialogPage {
    // The resource table holds only template 6200, so 6299 cannot be found and the page's window
    // cannot be made.
    NoTemplate() : CQuarnOptionsDialogPage(6299) {}
    const wchar_t* EnglishPageTitle() override { return L"Missing"; }
  };
  CQuarnPagesDialog dialog(CQuarnPagesDialog::options_dialog);
  dialog.AddPage(new NoTemplate);
  // No script is queued, since DoModal returns -1 before a dialog appears. The failure is told in
  // the command history with the page's title.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(Shown(headless::ShownKind::Dialog).empty());
  EXPECT_TRUE(HistoryHas(L"The page \"Missing\" cannot be shown."));
}

TEST_F(QuarnPagesDialogTest, ObjectPagesAreFilledAtEachShowingAndStayThePlugIns) {
  // One page object serves two dialogs in turn. The log is not cleared between the runs, so the
  // expected list holds the fill and apply of both.
  RecordingObjectPage page;
  for (int run = 0; run < 2; ++run) {
    CQuarnPagesDialog dialog(CQuarnPagesDialog::object_properties_dialog);
    dialog.AddPage(&page);
    QueueDialog(headless::DialogScript::ForCaption(L"Object Properties").Click(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  // Made again at each dialog (its window went with the first one), never
  // deleted by the host.
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"fill Object", L"apply Object", L"fill Object", L"apply Object"}));
  // The page object is still alive here, but its window ended with the second dialog.
  EXPECT_FALSE(::IsWindow(page.GetSafeHwnd()));
}

TEST_F(QuarnPagesDialogTest, HelpGoesToThePageOrElseToTheHostDialog) {
  CQuarnPagesDialog dialog(CQuarnPagesDialog::options_dialog);
  auto* own = new RecordingPage(L"Own", false, true);
  auto* left = new RecordingPage(L"Left");
  dialog.AddPage(own);
  dialog.AddPage(left);
  HELPINFO info{};
  info.cbSize = sizeof(info);
  // The handles are read inside the lambdas because the page windows do not exist when the script
  // is built; Left's window is made only when the script switches to it.
  QueueDialog(headless::DialogScript::ForCaption(L"Options")
                  .Call([&](HWND) { ::SendMessageW(own->GetSafeHwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)); })
                  .Page(L"Left")
                  .Call([&](HWND) { ::SendMessageW(left->GetSafeHwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)); })
                  .Click(IDCANCEL));
  dialog.DoModal();
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"init Own", L"help Own", L"init Left"}));
  // Both pages were sent WM_HELP, but Own returned TRUE, so the single entry belongs to Left.
  ASSERT_EQ(win32::HtmlHelpLog().size(), 1u);
  EXPECT_EQ(win32::HtmlHelpLog()[0].file, L"quarn.chm");
}

TEST_F(QuarnPagesDialogTest, AnOptionsSubPageNeverShownGoesWithItsParent) {
  auto* a = new RecordingPage(L"A");
  a->AddPage(new RecordingPage(L"B"));
  // No dialog is involved, so nothing is initialised. A logs its entry before deleting itself and
  // B goes as part of A's destruction, which gives the parent first, the reverse of the order
  // after a dialog.
  a->QuarnDeleteThisPage();
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"delete A", L"delete B"}));
}

// ---- Numeric edits

class EditHost : public CWnd {};

TEST_F(QuarnPagesDialogTest, NumericEditsRefuseTextOutsideTheirRulesAndKeepTheValue) {
  struct Case {
    const char* name;
    CQuarnUiEdit::Type type;
    double min, max;  // NaN: none
    bool nonZero, allowEmpty;
    const wchar_t* text;
    bool taken;
    double value;     // after the exchange (starts at 7)
    bool message;
  };
  const double none = std::nan("");
  // In the second row 0.5 lies below the minimum of 1, so the exchange is refused, the variable
  // stays at 7 and one message box is shown. The integer edit refuses 1.5 instead of cutting it to
  // 1.
  const Case cases[] = {
      {"a real inside the limits", CQuarnUiEdit::Type::real, 1.0, 10.0, false, false, L"2.5", true, 2.5, false},
      {"below the minimum", CQuarnUiEdit::Type::real, 1.0, none, false, false, L"0.5", false, 7, true},
      {"above the maximum", CQuarnUiEdit::Type::integer, none, 100, false, false, L"101", false, 7, true},
      {"a fraction in an integer edit", CQuarnUiEdit::Type::integer, none, none, false, false, L"1.5", false, 7, true},
      {"text that is no number", CQuarnUiEdit::Type::real, none, none, false, false, L"abc", false, 7, true},
      {"zero in a non-zero edit", CQuarnUiEdit::Type::real, none, none, true, false, L"0", false, 7, true},
      {"empty where allowed keeps the value", CQuarnUiEdit::Type::real, none, none, true, true, L"", true, 7, false},
      {"empty where not allowed", CQuarnUiEdit::Type::real, none, none, false, false, L"", false, 7, true},
  };
  HWND parent = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log of shown boxes is emptied for each row, so the count below covers this row's message
    // alone.
    headless::ScriptedUser::ClearLog();
    // For a child window the menu argument carries the control id. The exchange finds the edit
    // under its parent by this id.
    HWND window = ::CreateWindowExW(0, L"Edit", c.text, WS_CHILD | WS_VISIBLE, 0, 0, 80, 12, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_VALUE)), nullptr, nullptr);
    CQuarnUiEdit edit;
    edit.SubclassWindow(window);
    edit.SetType(c.type);
    // NaN stands for a limit that is not set. It compares unequal even to itself, so it has to be
    // tested with isnan; skipping the call leaves that side open.
    if (!std::isnan(c.min)) edit.SetMin(c.min);
    if (!std::isnan(c.max)) edit.SetMax(c.max);
    edit.SetNonZero(c.nonZero);
    edit.SetAllowEmpty(c.allowEmpty);
    double value = 7;
    // TRUE makes the exchange go from the control to the variable, the direction in which the text
    // is validated.
    CDataExchange exchange(CWnd::FromHandle(parent), TRUE);
    bool taken = true;
    try {
      DDX_QuarnUiEdit(&exchange, IDC_VALUE, edit, value);
    } catch (CUserException* e) {
      e->Delete();
      taken = false;
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), c.message ? 1u : 0u);
    // The edit object is detached while its window still exists, and only then is the window
    // destroyed.
    edit.UnsubclassWindow();
    ::DestroyWindow(window);
  }
  ::DestroyWindow(parent);
}

TEST_F(QuarnPagesDialogTest, EditTypeAndPrecision) {
  HWND window = ::CreateWindowExW(0, L"Edit", L"", WS_POPUP, 0, 0, 80, 12, nullptr, nullptr, nullptr, nullptr);
  CQuarnUiEditInt edit;
  edit.SubclassWindow(window);
  EXPECT_EQ(edit.EditType(), 1);
  // The edit starts with type 1 and is switched to type 2 so that it takes a fraction.
  edit.SetEditType(2);
  edit.SetDisplayPrecision(2);
  edit.SetValue(3.14159);
  EXPECT_EQ(TextOf(window), L"3.14");
  double typed = 0;
  EXPECT_TRUE(edit.GetNumericValue(typed));
  // The number is read back from the displayed text, so the digits dropped by the precision of 2
  // are lost: 3.14159 went in and 3.14 comes out.
  EXPECT_DOUBLE_EQ(typed, 3.14);
  edit.SetWindowText(L"x");
  EXPECT_FALSE(edit.GetNumericValue(typed));
  edit.UnsubclassWindow();
  ::DestroyWindow(window);
}

// ---- Page controls

TEST_F(QuarnPagesDialogTest, AFolderDialogShowsItsTitlePromptAndStartAndAnswersTheFolder) {
  // Each DoModal takes the next queued answer, so the first call gets the folder and the second
  // the cancel.
  headless::ScriptedUser::QueueFolderAnswer(L"C:\\Support\\New");
  headless::ScriptedUser::QueueFolderCancel();
  CQuarnUiDirDialog dialog;
  dialog.SetTitle(L"Base Folder");
  dialog.SetPrompt(L"Select a folder");
  dialog.SetInitialFolder(L"C:\\Support");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::wstring(dialog.Folder().GetString()), L"C:\\Support\\New");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // A cancelled run leaves the folder of the last accepted run in place.
  EXPECT_EQ(std::wstring(dialog.Folder().GetString()), L"C:\\Support\\New");
  const auto shown = Shown(headless::ShownKind::Folder);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, L"Base Folder");
  EXPECT_EQ(shown[0].text, L"Select a folder");
  EXPECT_EQ(shown[0].folder, L"C:\\Support");
}

class BrowsingList : public CQuarnUiListBoxEx {
 protected:
  // Stands in for the folder dialog with a fixed answer. It writes into the entry being edited, so
  // it has an effect on the list only during an edit.
  void BrowseForFolder() override { SetEditText(L"D:\\Browsed"); }
};

TEST_F(QuarnPagesDialogTest, AListWithItsBuddyEditsEntriesInPlace) {
  HWND parent = ::CreateWindowExW(0, L"#32770", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                  nullptr);
  // The ids of the inner controls used below are the window's id times ten plus a digit. The
  // list's 1031 gives 10315 for the edit and 10316 for its browse button; the buddy's 2012 gives
  // 20121 for new, 20122 for delete and 20123 for up.
  HWND listWindow = ::CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 20, 200, 100, parent,
                                      reinterpret_cast<HMENU>(INT_PTR(1031)), nullptr, nullptr);
  HWND buddyWindow = ::CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 200, 16, parent,
                                       reinterpret_cast<HMENU>(INT_PTR(2012)), nullptr, nullptr);
  BrowsingList list;
  CQuarnUiListBoxExBuddy buddy(1006);
  list.SubclassWindow(listWindow);
  buddy.SubclassWindow(buddyWindow);
  ASSERT_TRUE(buddy.SetListbox(&list));
  list.SetEntries({L"C:\\One", L"C:\\Two"});
  auto entries = [&] {
    std::vector<std::wstring> out;
    for (const CString& e : list.Entries()) out.emplace_back(e.GetString());
    return out;
  };
  // New through the buddy's button, the text typed, then browsed over.
  EXPECT_TRUE(headless::ScriptedUser::Perform(parent, headless::UserAction::Click(20121)));
  // The next steps address controls that belong to an edit in progress, so the test stops here if
  // none was opened.
  ASSERT_TRUE(list.IsEditing());
  EXPECT_TRUE(headless::ScriptedUser::Perform(parent, headless::UserAction::SetText(10315, L"C:\\Three")));
  // The typed text already appears among the entries although EndEditing has not been called yet.
  EXPECT_EQ(entries(), (std::vector<std::wstring>{L"C:\\One", L"C:\\Two", L"C:\\Three"}));
  EXPECT_TRUE(headless::ScriptedUser::Perform(parent, headless::UserAction::Click(10316)));
  EXPECT_TRUE(list.EndEditing(true));
  EXPECT_EQ(entries(), (std::vector<std::wstring>{L"C:\\One", L"C:\\Two", L"D:\\Browsed"}));
  // Up, then delete the entry above it.
  EXPECT_TRUE(headless::ScriptedUser::Perform(parent, headless::UserAction::Click(20123)));
  EXPECT_EQ(entries(), (std::vector<std::wstring>{L"C:\\One", L"D:\\Browsed", L"C:\\Two"}));
  // The moved entry now sits at index 1, so selecting index 0 makes the delete button remove
  // "C:\One".
  list.SetCurSel(0);
  EXPECT_TRUE(headless::ScriptedUser::Perform(parent, headless::UserAction::Click(20122)));
  EXPECT_EQ(entries(), (std::vector<std::wstring>{L"D:\\Browsed", L"C:\\Two"}));
  // A new entry left empty is dropped.
  EXPECT_TRUE(list.NewEntry());
  EXPECT_TRUE(list.EndEditing(true));
  EXPECT_EQ(entries().size(), 2u);
  buddy.UnsubclassWindow();
  list.UnsubclassWindow();
  ::DestroyWindow(parent);
}

TEST_F(QuarnPagesDialogTest, AStaticShowingAPathShortensItToFit) {
  HWND window = ::CreateWindowExW(0, L"Static", L"C:\\Program Files\\Vantor\\Support\\Libraries", WS_POPUP, 0, 0,
                                  8 * 30, 12, nullptr, nullptr, nullptr, nullptr);
  CQuarnUiStatic path;
  path.SubclassWindow(window);
  EXPECT_EQ(std::wstring(path.DisplayText().GetString()), L"C:\\Program Files\\Vantor\\Support\\Libraries");
  // Until this is set, the whole path is displayed even though the window is too narrow for it.
  path.SetTextIsFilePath(true);
  const std::wstring shown = path.DisplayText().GetString();
  EXPECT_LT(shown.size(), std::wstring(L"C:\\Program Files\\Vantor\\Support\\Libraries").size());
  // The shortening keeps both ends: the first 6 characters are the drive, the backslash and three
  // dots, and the last 10 are the final folder with its backslash.
  EXPECT_EQ(shown.substr(0, 6), L"C:\\...");
  EXPECT_EQ(shown.substr(shown.size() - 10), L"\\Libraries");
  // Only the displayed form is shortened; the window's own text stays complete.
  EXPECT_EQ(TextOf(window), L"C:\\Program Files\\Vantor\\Support\\Libraries");
  path.UnsubclassWindow();
  ::DestroyWindow(window);
}

TEST_F(QuarnPagesDialogTest, FieldStates) {
  // With 15 fields the valid indexes are 0 to 14. Index 99 lies outside, so writing it changes
  // nothing and reading it answers "same".
  CQnDialogFields fields(15);
  fields.SetVaries(6);
  fields.SetChanged(13);
  fields.Set(99, CQnDialogFields::varies);  // ignored
  EXPECT_TRUE(fields.Varies(6));
  EXPECT_TRUE(fields.Changed(13));
  EXPECT_EQ(fields.Get(0), CQnDialogFields::same);
  EXPECT_EQ(fields.Get(99), CQnDialogFields::same);
  fields.SetAll(CQnDialogFields::same);
  EXPECT_FALSE(fields.Varies(6));
}

// ---- The light table tells object pages of its changes

class LightWatchingPage : public CQuarnObjectPropertiesDialogPage {
 public:
  LightWatchingPage() : CQuarnObjectPropertiesDialogPage(kPageTemplate) {}
  const wchar_t* EnglishPageTitle() override { return L"Lights"; }
  void LightTableEvent(CQuarnEventWatcher::table_event event, const CQuarnLightTable& table, int index,
                       const LX_Light* old) override {
    // Writes the event number, the light's index, whether the old light was enabled, or "-" when
    // none is passed, and whether the light in the table is enabled now.
    g_events.push_back(L"page " + std::to_wstring(event) + L" " + std::to_wstring(index) + L" " +
                       (old != nullptr ? std::to_wstring(old->IsEnabled()) : L"-") + L" now " +
                       std::to_wstring(table[index].Light().IsEnabled()));
  }
};

class LightWatcher : public CQuarnEventWatcher {
 public:
  void LightTableEvent(table_event event, const CQuarnLightTable&, int index, const LX_Light*) override {
    g_events.push_back(L"watcher " + std::to_wstring(event) + L" " + std::to_wstring(index));
  }
};

TEST_F(QuarnPagesDialogTest, EveryLightTableChangeReachesTheObjectPagesAfterTheWatchers) {
  CQuarnDoc* doc = App().NewDocument();
  ASSERT_NE(doc, nullptr);
  LightWatcher watcher;
  ASSERT_TRUE(watcher.Register());
  watcher.Enable(true);
  // The page is not added to a dialog; existing is enough for it to be told of changes. It is held
  // by pointer so that its life can end in the middle of the test.
  auto page = std::make_unique<LightWatchingPage>();
  LX_Light light;
  light.SetStyle(LX::world_point_light);
  const int index = doc->LightTable().AddLight(light);
  ASSERT_EQ(index, 0);
  light.Enable(false);
  ASSERT_TRUE(doc->LightTable().ModifyLight(light, index));
  ASSERT_TRUE(doc->LightTable().DeleteLight(index));
  ASSERT_TRUE(doc->LightTable().UndeleteLight(index));
  // A page that is gone hears nothing more.
  page.reset();
  ASSERT_TRUE(doc->LightTable().ModifyLight(light, index));
  watcher.UnRegister();
  // The events are 0 for the add, 3 for a change, 1 for the delete and 2 for the undelete. "page 3
  // 0 1 now 0" reads as a change of light 0 that was enabled and is now disabled. The last change
  // has a watcher entry but no page entry, because the page is gone by then.
  const std::vector<std::wstring> expected = {
      L"watcher 0 0", L"page 0 0 - now 1", L"watcher 3 0", L"page 3 0 1 now 0", L"watcher 1 0",
      L"page 1 0 - now 0", L"watcher 2 0",  L"page 2 0 - now 0", L"watcher 3 0"};
  EXPECT_EQ(g_events, expected);
}

TEST_F(QuarnPagesDialogTest, ObjectsAreFoundByTheirRuntimeSerialNumber) {
  CQuarnDoc* doc = App().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnPointObject* a = doc->AddPointObject({0, 0, 0});
  CQuarnPointObject* b = doc->AddPointObject({1, 0, 0});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->RuntimeSerialNumber(), b->RuntimeSerialNumber());
  EXPECT_EQ(doc->LookupObjectByRuntimeSerialNumber(b->RuntimeSerialNumber()), b);
  // A deleted object is still found: the caller that kept its number tells.
  ASSERT_TRUE(doc->DeleteObject(CQuarnObjRef(a)));
  EXPECT_EQ(doc->LookupObjectByRuntimeSerialNumber(a->RuntimeSerialNumber()), a);
  EXPECT_EQ(doc->LookupObjectByRuntimeSerialNumber(0), nullptr);
  EXPECT_EQ(doc->LookupObjectByRuntimeSerialNumber(b->RuntimeSerialNumber() + 1000), nullptr);
}

// A command a page's button starts (as the Decals page's Add runs a
// command that asks for points) takes its input from the script that showed
// the dialog once its own is used up, and the shown page is filled again
// when it ends; a script started outside a dialog does not read on.
TEST_F(QuarnPagesDialogTest, AScriptAPageStartsReadsOnInTheScriptThatShowedTheDialog) {
  // Asks for two strings, while the scripts below give it just one. The second answer shows
  // whether input is taken from the surrounding script or the command is cancelled.
  struct AskCommand : CQuarnCommand {
    LX_UUID CommandId() const override { return LX_nil_uuid; }
    const wchar_t* EnglishName() const override { return L"AskTwice"; }
    result RunCommand(const CQuarnCommandContext&) override {
      for (int i = 0; i < 2; ++i) {
        CQuarnGetString get;
        if (get.GetString() != CQuarnGet::string) {
          g_events.push_back(L"ask:cancel");
          return cancel;
        }
        g_events.push_back(std::wstring(L"ask:") + get.String());
      }
      return success;
    }
  } ask;
  struct ShowPages : CQuarnCommand {
    LX_UUID CommandId() const override { return LX_nil_uuid; }
    const wchar_t* EnglishName() const override { return L"ShowPages"; }
    result RunCommand(const CQuarnCommandContext&) override {
      RecordingObjectPage page;
      CQuarnPagesDialog dialog(CQuarnPagesDialog::object_properties_dialog);
      dialog.AddPage(&page);
      return dialog.DoModal() == IDOK ? success : cancel;
    }
  } show;
  App().RegisterCommand(&ask);
  App().RegisterCommand(&show);
  // The lambda keeps the pointer and not the text, so the script passed in must last until the
  // dialog runs it; the string literals used here do.
  auto pressButton = [](const wchar_t* script) {
    return headless::UserAction::Call([script](HWND) { QuarnApp().RunScript(script, 0); });
  };
  auto dialog = headless::DialogScript::ForCaption(L"Object Properties");
  dialog.actions.push_back(pressButton(L"! _AskTwice first"));
  dialog.Click(IDOK);
  QueueDialog(dialog);
  EXPECT_TRUE(App().RunScript(L"_ShowPages second", 0));
  // The button's script supplies "first", and the second question takes "second" from the script
  // that ran ShowPages. The second "fill Object" is the refresh after the command ends, before OK
  // applies the page.
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"fill Object", L"ask:first", L"ask:second", L"fill Object", L"apply Object"}));

  // Once the dialog is gone, a script a command starts keeps to its own
  // input: "third" is left to the outer script (an unknown command there).
  struct RunInner : CQuarnCommand {
    LX_UUID CommandId() const override { return LX_nil_uuid; }
    const wchar_t* EnglishName() const override { return L"RunInner"; }
    result RunCommand(const CQuarnCommandContext&) override {
      QuarnApp().RunScript(L"_AskTwice first", 0);
      // Success is returned whatever the inner script did, so its cancelled second question does
      // not end the outer script, which goes on to "third".
      return success;
    }
  } inner;
  App().RegisterCommand(&inner);
  g_events.clear();
  EXPECT_FALSE(App().RunScript(L"_RunInner third", 0));
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"ask:first", L"ask:cancel"}));
  EXPECT_TRUE(HistoryHas(L"Unknown command: third"));
  // The three commands are local objects registered by address, so they are taken out before the
  // function ends.
  App().UnregisterCommand(&inner);
  App().UnregisterCommand(&ask);
  App().UnregisterCommand(&show);
}

}  // namespace
