// The host's grid list driven as a person would: a press selects a row, a
// press on the selected row (or a double click) edits the cell in place,
// Enter or leaving the box commits, Escape cancels; rows are drawn by the
// owner draw.
#include <afxcmn.h>
#include <win32/gdi_text.h>

#include <string>
#include <vector>

#include "QuarnTestSupport.h"
#include "quarn/QuarnUiGridListCtrl.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::UserAction;

namespace {

constexpr int kPage = 6300;
constexpr int kList = 100;
constexpr int kOther = 101;

// Builds the one dialog the tests open. The list uses LVS_REPORT because cells and columns exist
// only in that view, the edit kOther gives a script somewhere to go when it leaves the cell box,
// and IDOK is what Run clicks to end the dialog.
win32::ResourceTable MakeResources() {
  using win32::ChildControl;
  win32::DialogTemplate t;
  t.id = kPage;
  t.caption = L"Grid";
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 200;
  t.cy = 140;
  t.controls = {
      ChildControl(kList, WC_LISTVIEWW, L"", LVS_REPORT | WS_BORDER | WS_TABSTOP, 5, 5, 190, 90),
      ChildControl(kOther, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 100, 80, 12),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 145, 120, 50, 14),
  };
  win32::ResourceTable table;
  table.dialogs = {t};
  return table;
}

// SetUp registers this table by address, so it has static storage and stays in place across all
// tests.
const win32::ResourceTable kResources = MakeResources();

// What the grid told its derived class.
struct Call {
  std::string what;
  int row = -1;
  int column = -1;
  std::wstring text;
  // Compares all four fields, so a test can check a whole vector of calls at once, including their
  // order and number.
  bool operator==(const Call&) const = default;
};

// Each override logs the call first and then forwards to the base class, so the grid behaves as
// usual and a callback raised from inside the base call would be logged after the one that caused
// it.
class RecordingGrid : public CQuarnUiGridListCtrl {
 public:
  std::vector<Call> calls;

  void OnSelectionChanged(int row, int column) override {
    calls.push_back({"selection", row, column, {}});
    CQuarnUiGridListCtrl::OnSelectionChanged(row, column);
  }
  int OnEndEdit(int row, int column, const wchar_t* text) override {
    // The text is copied into a std::wstring, so the entry stays valid once the caller's buffer is
    // gone. A null pointer must not arrive here.
    calls.push_back({"end", row, column, text});
    return CQuarnUiGridListCtrl::OnEndEdit(row, column, text);
  }
  int OnEditItem(int row, int column) override {
    calls.push_back({"edit", row, column, {}});
    return CQuarnUiGridListCtrl::OnEditItem(row, column);
  }
};

class GridPage : public CQuarnDialog {
 public:
  GridPage() : CQuarnDialog(kPage) {}
  RecordingGrid grid;

 protected:
  // The order matters: the list must be attached before columns go in, and column 1 must exist
  // before its subitem texts are set. The widths 120 and 60 place column 1 at x 120 to 180, which
  // the tests rely on.
  BOOL OnInitDialog() override {
    CQuarnDialog::OnInitDialog();
    grid.SubclassDlgItem(kList, this);
    grid.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    grid.InsertColumn(1, L"Size", LVCFMT_LEFT, 60);
    grid.InsertItem(0, L"Oak");
    grid.SetItemText(0, 1, L"12");
    grid.InsertItem(1, L"Birch");
    grid.SetItemText(1, 1, L"7");
    grid.Setup(true, true, true);
    return TRUE;
  }
};

// A left press and release in the middle of a cell, as the person's mouse.
std::function<void(HWND)> PressCell(GridPage& page, int row, int column) {
  // The cell is measured when the step runs, because the list window does not exist while the
  // script is being built. The page is captured by reference and must outlive the run; row and
  // column are copied.
  return [&page, row, column](HWND) {
    RECT cell{};
    ASSERT_TRUE(page.grid.GetCellRect(row, column, cell));
    EXPECT_TRUE(ScriptedUser::Perform(page.grid.m_hWnd,
                                      UserAction::ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
  };
}

class QuarnGridListCtrlTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    QuarnTest::TearDown();
  }
  // Takes the script by value and adds the click on OK as its last step, without which DoModal
  // would not return. The script has to be queued before DoModal, which blocks. Afterwards the
  // windows are gone, so tests read cell texts and states inside a script step, while the recorded
  // calls can be read later.
  void Run(GridPage& page, DialogScript script) {
    script.Click(IDOK);
    QueueDialog(script);
    EXPECT_EQ(page.DoModal(), IDOK);
  }
};

TEST_F(QuarnGridListCtrlTest, CellsLieUnderTheirColumns) {
  GridPage page;
  // Shows that the step ran to its end: a failed ASSERT leaves only the lambda, and a step that
  // never ran would otherwise pass unnoticed.
  bool checked = false;
  Run(page, DialogScript::ForTemplate(kPage).Call([&](HWND) {
    RECT name{}, size{};
    ASSERT_TRUE(page.grid.GetCellRect(1, 0, name));
    ASSERT_TRUE(page.grid.GetCellRect(1, 1, size));
    EXPECT_EQ(name.left, 0);
    EXPECT_EQ(name.right, 120);
    EXPECT_EQ(size.left, 120);
    EXPECT_EQ(size.right, 180);
    EXPECT_EQ(size.top, name.top);
    RECT none{};
    // Two rows and two columns make 0 and 1 the valid indexes, so 2 is the first one past the end
    // in either direction.
    EXPECT_FALSE(page.grid.GetCellRect(2, 0, none));
    EXPECT_FALSE(page.grid.GetCellRect(0, 2, none));
    int row = -1, column = -1;
    EXPECT_TRUE(page.grid.CellHitTest(POINT{130, (size.top + size.bottom) / 2}, row, column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    // x 185 lies past the right edge at 180 but at the height of row 1, so the hit still counts as
    // a row and only the column is -1.
    EXPECT_TRUE(page.grid.CellHitTest(POINT{185, (size.top + size.bottom) / 2}, row, column));
    EXPECT_EQ(column, -1);  // beside the last column
    EXPECT_FALSE(page.grid.CellHitTest(POINT{10, size.bottom + 40}, row, column));
    EXPECT_EQ(page.grid.GetColumnCount(), 2);
    checked = true;
  }));
  EXPECT_TRUE(checked);
}

TEST_F(QuarnGridListCtrlTest, APressSelectsAndASecondPressEditsTheCell) {
  struct Case {
    const char* name;
    std::vector<UserAction> finish;  // after typing "Elm" into the box
    bool committed;
  };
  const Case cases[] = {
      {"Enter commits", {UserAction::Key(CQuarnUiGridListCtrl::kCellEditId, L"Enter")}, true},
      {"leaving the box commits", {UserAction::SetText(kOther, L"x")}, true},
      {"Escape cancels", {UserAction::Key(CQuarnUiGridListCtrl::kCellEditId, L"Escape")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridPage page;
    bool editing = false;
    std::wstring boxText;
    DialogScript script = DialogScript::ForTemplate(kPage);
    // The first press selects row 1 and the second opens the box. The third step looks at the box
    // while it is still open, before the typing replaces its text.
    script.Call(PressCell(page, 1, 0)).Call(PressCell(page, 1, 0)).Call([&](HWND) {
      editing = page.grid.IsEditing();
      if (CEdit* box = page.grid.CellEditor()) {
        CString text;
        box->GetWindowText(text);
        boxText = text.GetString();
      }
    });
    script.SetText(CQuarnUiGridListCtrl::kCellEditId, L"Elm");
    for (const UserAction& action : c.finish) script.actions.push_back(action);
    std::wstring shown;
    bool stillEditing = true;
    script.Call([&](HWND) {
      shown = page.grid.GetItemText(1, 0).GetString();
      stillEditing = page.grid.IsEditing();
    });
    Run(page, script);
    EXPECT_TRUE(editing);
    EXPECT_EQ(boxText, L"Birch");
    EXPECT_FALSE(stillEditing);
    EXPECT_EQ(shown, c.committed ? L"Elm" : L"Birch");
    // The second press must not report the selection again, and Escape must end the edit without
    // any "end" call.
    std::vector<Call> expected = {{"selection", 1, 0, {}}, {"edit", 1, 0, {}}};
    if (c.committed) expected.push_back({"end", 1, 0, L"Elm"});
    EXPECT_EQ(page.grid.calls, expected);
  }
}

TEST_F(QuarnGridListCtrlTest, ADoubleClickEditsAndTheBoxIsFoundByItsName) {
  GridPage page;
  DialogScript script = DialogScript::ForTemplate(kPage);
  script.Call([&](HWND) {
    RECT cell{};
    ASSERT_TRUE(page.grid.GetCellRect(0, 1, cell));
    // Packs the client position with x in the low word and y in the high word; for column 1 x is
    // (120 + 180) / 2 = 150.
    const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    ::SendMessageW(page.grid.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  });
  // Finds the box by the label "Cell" and not by kCellEditId, so this fails if the box loses its
  // accessible name.
  script.SetText(0, L"30").ByLabel(L"Cell");
  script.Key(0, L"Enter");
  std::wstring shown;
  UINT state = 0;
  script.Call([&](HWND) {
    shown = page.grid.GetItemText(0, 1).GetString();
    state = page.grid.GetItemState(0, LVIS_SELECTED);
  });
  Run(page, script);
  EXPECT_EQ(shown, L"30");
  EXPECT_EQ(state, static_cast<UINT>(LVIS_SELECTED));
  // The double click is sent without a press before it, so no "selection" call is expected,
  // although the row must end up selected.
  const std::vector<Call> expected = {{"edit", 0, 1, {}}, {"end", 0, 1, L"30"}};
  EXPECT_EQ(page.grid.calls, expected);
}

TEST_F(QuarnGridListCtrlTest, APressBelowTheRowsEndsTheSelectionAndARunningEdit) {
  GridPage page;
  int selectedAfter = -1;
  std::wstring shown;
  DialogScript script = DialogScript::ForTemplate(kPage);
  script.Call(PressCell(page, 0, 1)).Call(PressCell(page, 0, 1));
  script.SetText(CQuarnUiGridListCtrl::kCellEditId, L"99");
  script.Call([&](HWND) {
    RECT client{};
    page.grid.GetClientRect(&client);
    // Two pixels above the bottom edge of the list is below both rows. The box still holds "99" at
    // this point, so the press has to commit it as well as clear the selection.
    EXPECT_TRUE(ScriptedUser::Perform(page.grid.m_hWnd, UserAction::ClickAt(10, client.bottom - 2)));
    selectedAfter = static_cast<int>(page.grid.GetSelectedCount());
    shown = page.grid.GetItemText(0, 1).GetString();
  });
  Run(page, script);
  EXPECT_EQ(selectedAfter, 0);
  EXPECT_EQ(shown, L"99");
}

TEST_F(QuarnGridListCtrlTest, RowsAreDrawnByTheOwnerDraw) {
  GridPage page;
  std::vector<std::wstring> drawn;
  COLORREF selectedRow = 0;
  Run(page, DialogScript::ForTemplate(kPage).Call(PressCell(page, 0, 0)).Call([&](HWND) {
    // Emptied right before the repaint so earlier painting is not counted. UpdateWindow paints at
    // once, which makes the log complete when the loop reads it.
    win32::ResetDrawnTextLog();
    page.grid.Invalidate(TRUE);
    page.grid.UpdateWindow();
    for (const win32::DrawnText& text : win32::DrawnTextLog())
      if (text.window == page.grid.m_hWnd) drawn.push_back(text.text);
    RECT cell{};
    page.grid.GetCellRect(0, 1, cell);
    // Samples near the top right corner of the cell, away from the left-aligned "12", to get
    // background and not text. The press was in column 0, so a highlight here shows that the whole
    // row is coloured.
    selectedRow = win32::ReadSurfacePixel(page.grid.m_hWnd, cell.right - 3, cell.top + 2);
  }));
  // Row by row, left to right. The column titles are absent because the header is a window of its
  // own and the loop keeps only text drawn in the list.
  const std::vector<std::wstring> expected = {L"Oak", L"12", L"Birch", L"7"};
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(selectedRow, ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(QuarnGridListCtrlTest, ColumnsKeepWhetherTheyMayBeSized) {
  CQuarnUiGridListCtrl grid;
  // Sizing is allowed until it is turned off, and the setting needs neither a window nor an
  // existing column. Turning off column 2 must leave both the lower index 1 and the higher index 5
  // at the default.
  EXPECT_TRUE(grid.IsColumnResizingEnabled(0));
  grid.EnableColumnResizing(2, false);
  EXPECT_FALSE(grid.IsColumnResizingEnabled(2));
  EXPECT_TRUE(grid.IsColumnResizingEnabled(1));
  EXPECT_TRUE(grid.IsColumnResizingEnabled(5));
  // Without a window there is nothing to set up, edit or measure.
  EXPECT_FALSE(grid.Setup(true, true, true));
  EXPECT_FALSE(grid.EditCell(0, 0));
  EXPECT_EQ(grid.GetColumnCount(), 0);
}

}  // namespace
