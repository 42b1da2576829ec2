// The host dialog base (localisation) and the dock-bar manager.
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

constexpr int kDialog = 6100;
constexpr int IDC_ENABLED = 1001;

win32::ResourceTable MakeResources() {
  win32::DialogTemplate t;
  t.id = kDialog;
  t.caption = L"Options";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 120;
  t.cy = 60;
  win32::DialogControl check;
  check.id = IDC_ENABLED;
  check.className = L"Button";
  check.text = L"Enabled";
  check.style = BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP;
  check.cx = 80;
  check.cy = 12;
  // The copy brings the class name, width and height along; id, text, style and y are replaced. y
  // 30 moves the button below the check box, whose y is left at its default.
  win32::DialogControl ok = check;
  ok.id = IDOK;
  ok.text = L"OK";
  ok.style = BS_DEFPUSHBUTTON | WS_VISIBLE;
  ok.y = 30;
  t.controls = {check, ok};
  win32::ResourceTable table;
  table.dialogs = {t};
  return table;
}

// SetUp registers this table by address, so it must outlive the registration. At namespace scope
// it does.
const win32::ResourceTable kResources = MakeResources();

// Copies its texts while the window exists, because after DoModal returns there is no window left
// to ask.
class LocalizedDialog : public CQuarnDialog {
 public:
  explicit LocalizedDialog(CWnd* parent = nullptr) : CQuarnDialog(kDialog, parent) {}
  std::wstring caption, check;
  // Holds what the second Localize call returned. The French case expects true, so the result
  // tells that the dialog is localised, not that this call changed something.
  bool localized_twice = false;

 protected:
  BOOL OnInitDialog() override {
    CQuarnDialog::OnInitDialog();
    Localize();
    localized_twice = Localize();   // a second call changes nothing
    CString text;
    GetWindowText(text);
    caption = static_cast<LPCTSTR>(text);
    GetDlgItemText(IDC_ENABLED, text);
    check = static_cast<LPCTSTR>(text);
    return TRUE;
  }
};

// The DYNCREATE pair supplies the run-time class from which the manager builds a bar without
// knowing the C++ type, and the name "TestBar" that the request records.
class TestBar : public CQuarnUiDockBar {
  DECLARE_DYNCREATE(TestBar)
};
IMPLEMENT_DYNCREATE(TestBar, CQuarnUiDockBar)

class QuarnDialogTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    QuarnTest::TearDown();
  }
  // The script is queued first because DoModal blocks until the dialog closes; with no answer
  // waiting, nothing would press OK.
  void Open(LocalizedDialog& dialog) {
    QueueDialog(headless::DialogScript::ForTemplate(kDialog).Click(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
};

TEST_F(QuarnDialogTest, LocalizeMarksTheDialogAndLocalisesItsTextsOnce) {
  LocalizedDialog english;
  Open(english);
  EXPECT_EQ(english.caption, L"Options");
  EXPECT_EQ(english.check, L"Enabled");
  EXPECT_TRUE(english.Localizer().HasBeenLocalized());

  // The language must be set before Open, since Localize runs inside OnInitDialog.
  App().SetLanguageId(1036);
  LocalizedDialog french;
  LX_UUID id{};
  LX_UuidFromString("1A154F35-D3D0-4A7D-AE5A-17D78601099F", id);
  french.SetLocalizationId(id);
  french.EnableSaveDialogPositionAndSize();
  Open(french);
  // The prefix is the language id and the control id, with 0 for the caption. Exact equality also
  // rules out a second prefix from the repeated Localize call.
  EXPECT_EQ(french.caption, L"[1036:0] Options");
  EXPECT_EQ(french.check, L"[1036:1001] Enabled");
  EXPECT_TRUE(french.localized_twice);
  EXPECT_EQ(LX_UuidCompare(french.LocalizationId(), id), 0);
  EXPECT_TRUE(french.SavesDialogPositionAndSize());
}

TEST_F(QuarnDialogTest, ThePickButtonHidesAModalDialogAndHandsItsOwnerTheInput) {
  HWND owner = CreateWindowExW(0, L"Static", L"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  LocalizedDialog dialog(CWnd::FromHandle(owner));
  struct State {
    bool visible, ownerEnabled, pushed;
  };
  std::vector<State> seen;
  // Has to run inside the script's Call, while the modal loop is active. The comparisons with
  // FALSE turn BOOL into bool, which the braces need because they reject narrowing.
  const auto look = [&](HWND hwnd) {
    seen.push_back({IsWindowVisible(hwnd) != FALSE, IsWindowEnabled(owner) != FALSE, dialog.IsPickButtonPushed()});
  };
  QueueDialog(headless::DialogScript::ForTemplate(kDialog)
                  .Call([&](HWND hwnd) {
                    look(hwnd);
                    dialog.PushPickButton(true);
                    look(hwnd);
                    dialog.PushPickButton(true);   // a second push changes nothing
                    look(hwnd);
                    dialog.PushPickButton(false);
                    look(hwnd);
                  })
                  .Click(IDOK));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].visible && !seen[0].ownerEnabled && !seen[0].pushed);
  // Pushed, the dialog is hidden and its owner takes input again; releasing the button restores
  // the modal state sampled first.
  EXPECT_TRUE(!seen[1].visible && seen[1].ownerEnabled && seen[1].pushed);
  EXPECT_TRUE(!seen[2].visible && seen[2].ownerEnabled && seen[2].pushed);
  EXPECT_TRUE(seen[3].visible && !seen[3].ownerEnabled && !seen[3].pushed);
  // Closing the dialog must also lift the modal disabling of the owner.
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(QuarnDialogTest, DockBarsAreMadeByRunTimeClassAndRecorded) {
  CQuarnUiDockBarManager& manager = App().QuarnUiDockBarManager();
  LX_UUID owner{};
  LX_UuidFromString("AC9610DE-1A5B-46AB-9680-4A27AB9FB5FE", owner);
  // No main window yet: nothing is made, the request is still recorded.
  EXPECT_EQ(manager.CreateQuarnDockBar(RUNTIME_CLASS(TestBar), owner, false, 0xE81F, 0xF000, POINT{660, 220}, 0x1434),
            nullptr);
  // The arguments stay the same as before, so the main window alone accounts for the different
  // result.
  App().CreateMainWindow();
  CQuarnUiDockBar* bar =
      manager.CreateQuarnDockBar(RUNTIME_CLASS(TestBar), owner, false, 0xE81F, 0xF000, POINT{660, 220}, 0x1434);
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(dynamic_cast<TestBar*>(bar), nullptr);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(LX_UuidCompare(bar->PlugInId(), owner), 0);
  RECT r{};
  ::GetWindowRect(bar->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 660);
  EXPECT_EQ(r.top, 220);
  ASSERT_EQ(manager.Requests().size(), 2u);
  // Index 1 is the successful request; index 0 is the one refused for want of a main window.
  const CQuarnUiDockBarManager::Request& request = manager.Requests()[1];
  EXPECT_TRUE(request.created);
  EXPECT_EQ(request.class_name, CString(L"TestBar"));
  EXPECT_EQ(request.dock_bar_id, 0xE81Fu);
  EXPECT_EQ(request.allowed_alignment, 0xF000u);
  EXPECT_EQ(request.style, 0x1434u);
  EXPECT_FALSE(request.docked);
  EXPECT_TRUE(manager.ShowDockBar(bar, false, false));
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_TRUE(manager.FloatDockBar(bar, POINT{10, 20}));
  ::GetWindowRect(bar->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 10);
  // Only dock-bar classes are made.
  EXPECT_EQ(manager.CreateQuarnDockBar(RUNTIME_CLASS(CWnd), owner, false, 0, 0, POINT{0, 0}, 0), nullptr);
  // The handle is saved first because the bar cannot be asked once deleted. Deleting the object
  // must destroy its window too.
  const HWND window = bar->GetSafeHwnd();
  delete bar;   // the plug-in owns its bars
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(QuarnDialogTest, ColorDialogAnswersTheChosenColourAndKeepsAlpha) {
  App().CreateMainWindow();
  LX_Color color(10, 20, 30, 40);
  headless::ScriptedUser::QueueColorAnswer(RGB(200, 100, 50));
  EXPECT_TRUE(QuarnColorDialog(App().MainWnd(), color));
  // An RGB answer has no alpha, so the 40 must come from the colour passed in. Cancelling leaves
  // all four values as they were.
  EXPECT_EQ(color, LX_Color(200, 100, 50, 40));
  headless::ScriptedUser::QueueColorCancel();
  EXPECT_FALSE(QuarnColorDialog(App().MainWnd(), color));
  EXPECT_EQ(color, LX_Color(200, 100, 50, 40));
  const auto shown = Shown(headless::ShownKind::Color);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].owner, App().MainWnd());
  // CC_RGBINIT makes the dialog open on the caller's current colour.
  EXPECT_NE(shown[0].flags & CC_RGBINIT, 0u);
}

}  // namespace
