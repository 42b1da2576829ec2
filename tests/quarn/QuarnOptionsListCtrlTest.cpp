// The host's options list driven as a person would: what the page hears
// from each kind of item, collapsing groups, numeric limits, controls found
// by their labels, and a page whose placeholder is missing.
#include <string>
#include <utility>
#include <vector>

#include "QuarnTestSupport.h"
#include "quarn/QuarnUiOptionsListCtrl.h"

namespace {

constexpr int kPage = 6200;
// The default for ListPage. A page built with another number, such as the 999 in the last test,
// asks for a control that the template does not have.
constexpr int kPlaceholder = 100;

// Builds a page with two controls: the static that the list replaces, and OK. The static ends at y
// 160 and OK starts at y 170, so the list can take over the static's place without covering the
// button that closes the page.
win32::ResourceTable MakeResources() {
  win32::DialogTemplate t;
  t.id = kPage;
  t.caption = L"Page";
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 200;
  t.cy = 200;
  win32::DialogControl placeholder;
  placeholder.id = kPlaceholder;
  placeholder.className = L"Static";
  placeholder.style = WS_VISIBLE;
  placeholder.cx = 180;
  placeholder.cy = 160;
  win32::DialogControl ok;
  ok.id = IDOK;
  ok.className = L"Button";
  ok.text = L"OK";
  ok.style = BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP;
  ok.y = 170;
  ok.cx = 40;
  ok.cy = 14;
  t.controls = {placeholder, ok};
  win32::ResourceTable table;
  table.dialogs = {t};
  return table;
}

// SetUp registers this table by address, so it lives at namespace scope and outlasts each test's
// registration.
const win32::ResourceTable kResources = MakeResources();

using Heard = std::vector<std::pair<int, std::wstring>>;  // code, item label

// A page that holds its list items as members, fills the list when the dialog starts, and records
// each notification in the order it arrives. Tests read the items and the record after DoModal has
// returned.
class ListPage : public CQuarnDialog {
 public:
  explicit ListPage(int placeholder = kPlaceholder) : CQuarnDialog(kPage), placeholder_(placeholder) {
    // The items are members of the page, so nothing else may delete them.
    for (auto* item : std::initializer_list<CQuarnUiOptionsListCtrlItem*>{
             &groupA, &shadows, &pixelWidth, &groupB, &units, &printWidth, &season, &preview})
      item->SetAutoDelete(false);
    // Limits are 32 to 10000: the tests' 800 and 1024 are accepted, 20000 is refused.
    pixelWidth.SetEditType(1);
    pixelWidth.SetMin(32);
    pixelWidth.SetMax(10000);
    printWidth.SetEditType(2);
    units.AddRadioButton(L"Inches");
    units.AddRadioButton(L"&Millimeters");
  }

  CQuarnUiOptionsListCtrl list;
  CQuarnUiOptionsListCtrlSeparator groupA{L"Image pixels"};
  CQuarnUiOptionsListCtrlCheckBox shadows{L"Soft shadows", nullptr, 1};
  // Shares its label with printWidth on purpose: a script has to name the group as well ("Image
  // pixels>Width") to reach just one of them.
  CQuarnUiOptionsListCtrlEditBox pixelWidth{L"Width", nullptr, 1};
  CQuarnUiOptionsListCtrlSeparator groupB{L"Printed image size"};
  CQuarnUiOptionsListCtrlRadioButtonColumn units{L"Inches, Millimeters", nullptr, 1};
  CQuarnUiOptionsListCtrlEditBox printWidth{L"Width", nullptr, 1};
  // Has no label, so scripts find it by position: it is the third child of its group, "#3", after
  // units and printWidth.
  CQuarnUiOptionsListCtrlComboBox season{L"", nullptr, 1};
  CQuarnUiOptionsListCtrlPushButton preview{L"Preview sound file:", L"Play", 1};
  bool replaced = false;
  Heard heard;

 protected:
  BOOL OnInitDialog() override {
    CQuarnDialog::OnInitDialog();
    replaced = list.ReplaceDlgItem(this, static_cast<UINT>(placeholder_));
    // Without the placeholder no item is added, yet the dialog still runs and can be closed with
    // OK.
    if (!replaced) return TRUE;
    // A group goes in before its children, because the index AddItem returns is what they take as
    // their parent.
    const int a = list.AddItem(&groupA);
    shadows.SetParentIndex(a), list.AddItem(&shadows);
    pixelWidth.SetParentIndex(a), list.AddItem(&pixelWidth);
    // Setting a value from code adds nothing to heard; the tests expect only what the script's
    // actions cause.
    pixelWidth.SetNumber(640);
    const int b = list.AddItem(&groupB);
    for (auto* item : std::initializer_list<CQuarnUiOptionsListCtrlItem*>{&units, &printWidth, &season, &preview}) {
      item->SetParentIndex(b);
      list.AddItem(item);
    }
    printWidth.SetNumber(8.0);
    list.RecalcLayout();
    return TRUE;
  }

  // Records the list's own message, whose wParam points to the notification, and answers it here;
  // other messages go on to the base class.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CQuarnUiOptionsListCtrl::m_custom_win_msg_id) {
      const auto* note = reinterpret_cast<CQuarnUiOptionsListCtrlNotification*>(wParam);
      heard.emplace_back(note->m_event_code, note->m_item->Label());
      // The season box is filled only when it drops down, which is why the script can then select
      // "Summer". The result goes back through lParam, which points to an int here.
      if (note->m_event_code == CQuarnUiOptionsListCtrl::combo_drop_down && note->m_item == &season) {
        for (const wchar_t* name : {L"Spring", L"Summer", L"Autumn"}) season.AddString(name);
        *reinterpret_cast<int*>(lParam) = 1;
      }
      return 0;
    }
    return CQuarnDialog::WindowProc(message, wParam, lParam);
  }

 private:
  int placeholder_;
};

class QuarnOptionsListCtrlTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    QuarnTest::TearDown();
  }
  // Runs the page with the actions, each finding its control by label,
  // then OK.
  void Run(ListPage& page, headless::DialogScript script) {
    // OK is added to the caller's script, and the script is queued before DoModal, which does not
    // return until the page has closed.
    script.Click(IDOK);
    QueueDialog(script);
    EXPECT_EQ(page.DoModal(), IDOK);
  }
};

TEST_F(QuarnOptionsListCtrlTest, EachKindOfItemTellsThePageWhatAPersonDid) {
  struct Case {
    const char* name;
    headless::DialogScript script;
    Heard heard;
  };
  using headless::DialogScript;
  // Each case lists everything the page should hear, in order. The combo gives 2, 4, 3: drop down,
  // selection change, close up. The refused 20000 gives 7 without the closing 8.
  const std::vector<Case> cases = {
      {"combo: drop down, selection change, close up",
       DialogScript::ForTemplate(kPage).SelectString(0, L"Summer").ByLabel(L"Printed image size>#3"),
       {{2, L""}, {4, L""}, {3, L""}}},
      {"edit: about to be edited, then ended",
       DialogScript::ForTemplate(kPage).SetText(0, L"800").ByLabel(L"Image pixels>Width"),
       {{7, L"Width"}, {8, L"Width"}}},
      {"edit outside its limits: refused, no end", DialogScript::ForTemplate(kPage).SetText(0, L"20000").ByLabel(
                                                       L"Image pixels>Width"),
       {{7, L"Width"}}},
      {"check box", DialogScript::ForTemplate(kPage).Check(0, 1).ByLabel(L"Soft shadows"), {{1, L"Soft shadows"}}},
      {"radio button", DialogScript::ForTemplate(kPage).Check(0, 1).ByLabel(L"Millimeters"),
       {{5, L"Inches, Millimeters"}}},
      {"push button", DialogScript::ForTemplate(kPage).Click(0).ByLabel(L"Preview sound file"),
       {{0, L"Preview sound file:"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page for each case, so that heard starts empty.
    ListPage page;
    Run(page, c.script);
    EXPECT_EQ(page.heard, c.heard);
  }
}

TEST_F(QuarnOptionsListCtrlTest, ThePageSeesTheValuesAPersonGave) {
  ListPage page;
  Run(page, headless::DialogScript::ForTemplate(kPage)
                .SelectString(0, L"Autumn")
                .ByLabel(L"Printed image size>#3")
                .SetText(0, L"1024")
                .ByLabel(L"Image pixels>Width")
                .SetText(0, L"abc")
                .ByLabel(L"Printed image size>Width")
                .Check(0, 1)
                .ByLabel(L"Inches, Millimeters>Millimeters"));
  EXPECT_EQ(std::wstring(page.season.Text()), L"Autumn");
  int width = 0;
  EXPECT_TRUE(page.pixelWidth.GetNumericValue(width));
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(std::wstring(page.pixelWidth.Text()), L"1024");
  // Text that is no number goes back to what the item held.
  EXPECT_EQ(std::wstring(page.printWidth.Text()), L"8.00");
  // Buttons count from 0 in the order added: Inches is 0, Millimeters 1.
  EXPECT_EQ(page.units.SelectedButton(), 1);
}

TEST_F(QuarnOptionsListCtrlTest, CollapsingAGroupTellsThePageAndHidesItsChildren) {
  ListPage page;
  bool hiddenAfterCollapse = false, shownAfterExpand = false;
  // Visibility is sampled inside the script, between the clicks, because the windows exist only
  // while the page runs. The units item belongs to the other group and must stay visible.
  Run(page, headless::DialogScript::ForTemplate(kPage)
                .Click(0)
                .ByLabel(L"Image pixels")
                .Call([&](HWND) {
                  hiddenAfterCollapse = !page.shadows.IsWindowVisible() && !page.pixelWidth.IsWindowVisible() &&
                                        page.units.IsWindowVisible();
                })
                .Click(0)
                .ByLabel(L"Image pixels")
                .Call([&](HWND) { shownAfterExpand = page.shadows.IsWindowVisible(); }));
  EXPECT_TRUE(hiddenAfterCollapse);
  EXPECT_TRUE(shownAfterExpand);
  // Collapsing and expanding send the same code, 9, so two clicks leave two equal entries.
  EXPECT_EQ(page.heard, (Heard{{9, L"Image pixels"}, {9, L"Image pixels"}}));
  EXPECT_EQ(page.groupA.GetItemState(CQuarnUiOptionsListCtrlItem::state_expanded),
            CQuarnUiOptionsListCtrlItem::state_expanded);
}

TEST_F(QuarnOptionsListCtrlTest, ALabelThatNamesTwoControlsIsAScriptError) {
  // Comes before the page runs, since the error this script causes is expected.
  AllowScriptErrors();
  ListPage page;
  // The person cannot tell which field is meant: the page is cancelled.
  QueueDialog(headless::DialogScript::ForTemplate(kPage).SetText(0, L"500").ByLabel(L"Width").Click(IDOK));
  // Run is not used here because it expects IDOK, while this page ends with IDCANCEL.
  EXPECT_EQ(page.DoModal(), IDCANCEL);
  EXPECT_TRUE(page.heard.empty());
  const auto errors = ScriptErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(L"names 2 controls"), std::wstring::npos);
}

TEST_F(QuarnOptionsListCtrlTest, WithoutItsPlaceholderThePageStaysEmpty) {
  ListPage page(999);
  // The script has no steps of its own; Run adds the click on OK.
  Run(page, headless::DialogScript::ForTemplate(kPage));
  EXPECT_FALSE(page.replaced);
  EXPECT_EQ(page.list.GetItemCount(), 0);
  EXPECT_EQ(page.list.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(page.heard.empty());
}

}  // namespace
