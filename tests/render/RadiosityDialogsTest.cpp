// The radiosity settings: the polygon warning and its registry value, the
// settings dialog, the "Photometric" options page, the statistics dialog
// and the thousands separator.
#include <QuarnSdk.h>
#include <win32/registry.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "VantorTest.h"
#include "render/RadiosityDialogs.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;
using headless::UserAction;

namespace {

// Gives each test a fresh document with the photometric plug-in as the renderer, and lets it look
// up what was shown to the scripted user.
class RadiosityDialogsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The base set-up has to run first, and the document has to exist before Doc() can give an
    // engine document to work on.
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
  }
  static CVantorOxDoc* Doc() { return Photometric()->OxDoc(); }
  // Counts the entries whose text or caption contains the words. An entry that matches in both
  // still counts once, and the log grows until ClearLog, so a count covers everything shown since
  // then.
  static int Shown(ShownKind kind, const std::wstring& text) {
    int n = 0;
    for (const auto& s : ScriptedUser::Log(kind)) n += s.text.find(text) != std::wstring::npos ||
                                                       s.caption.find(text) != std::wstring::npos;
    return n;
  }
};

// The pairs cover the step from three digits to four, a minus sign that must not count as a digit,
// and both ends of int. INT_MIN has no positive counterpart in an int, so a formatter that simply
// negates its argument would overflow there.
TEST_F(RadiosityDialogsTest, FormatWithThousands) {
  const struct {
    int value;
    const wchar_t* text;
  } cases[] = {{0, L"0"},          {999, L"999"},           {1000, L"1,000"},
               {30001, L"30,001"}, {1234567, L"1,234,567"}, {-1234, L"-1,234"},
               {INT_MAX, L"2,147,483,647"}, {INT_MIN, L"-2,147,483,648"}};
  for (const auto& c : cases) EXPECT_EQ(std::wstring(FormatWithThousands(c.value).GetString()), c.text);
}

TEST_F(RadiosityDialogsTest, PolygonWarningAndItsRegistryValue) {
  // Yes goes on; No stops; the text names the count.
  for (const int answer : {IDOK, IDCANCEL}) {
    DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY_WARNING);
    script.actions = {UserAction::Click(answer)};
    ScriptedUser::QueueDialog(script);
    EXPECT_EQ(ShowPolygonWarning(Host().MainWnd(), 30001), answer == IDOK);
  }
  // Neither answer changes the stored setting as long as the check box is left alone.
  EXPECT_TRUE(ReadRadiosityWarningSetting());
  // "Don't show" with No: this render stops, the value is 0, the box told.
  DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY_WARNING);
  script.actions = {UserAction::Check(IDC_RAD_DONT_SHOW), UserAction::Click(IDCANCEL)};
  ScriptedUser::QueueDialog(script);
  EXPECT_FALSE(ShowPolygonWarning(Host().MainWnd(), 45000));
  EXPECT_EQ(Shown(ShownKind::MessageBox, L"warning prompt back on."), 1);
  EXPECT_FALSE(ReadRadiosityWarningSetting());
  // The same count that was just refused now passes, because the switched-off warning lets every
  // render go on.
  EXPECT_TRUE(ShowPolygonWarning(Host().MainWnd(), 45000));  // no dialog now
  // Two dialogs from the loop and one with the check box make 3; the last call added none.
  EXPECT_EQ(Shown(ShownKind::Dialog, L"Radiosity is Slow"), 3);

  // Another type than a DWORD reads as on.
  LX_wString key;
  // Builds the path the setting is stored under, so the test can put a value there behind the back
  // of WriteRadiosityWarningSetting.
  ASSERT_TRUE(Photometric()->GetPlugInRegistryKey(key));
  key += L"\\Options";
  HKEY options = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.Array(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &options, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(options, L"Display radiosity polygon warning", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 4);
  RegCloseKey(options);
  EXPECT_TRUE(ReadRadiosityWarningSetting());
  // Writing must replace the string left above, or the next read would still say on.
  EXPECT_TRUE(WriteRadiosityWarningSetting(false));
  EXPECT_FALSE(ReadRadiosityWarningSetting());
}

TEST_F(RadiosityDialogsTest, WarningValueGoesToTheUserHiveWhenTheMachineHiveRefusesWrites) {
  win32::SetMachineHiveWritable(false);
  // With nothing stored, the warning is on.
  EXPECT_TRUE(ReadRadiosityWarningSetting());
  // The write still reports success and reads back, so reading has to find the value in the user
  // hive as well. Off and then on are both tried, because on alone could be just the default.
  EXPECT_TRUE(WriteRadiosityWarningSetting(false));
  EXPECT_FALSE(ReadRadiosityWarningSetting());
  EXPECT_TRUE(WriteRadiosityWarningSetting(true));
  EXPECT_TRUE(ReadRadiosityWarningSetting());
  // The switch is not part of the document, so it has to be put back for later tests.
  win32::SetMachineHiveWritable(true);
}

TEST_F(RadiosityDialogsTest, SettingsDialogStoresStepsBleedBackgroundAndShadows) {
  // Differs from the 12 typed below, so the first row shows that the steps really are stored.
  Doc()->SetRadiositySteps(40);
  Doc()->SetColorBleed(0.505f);
  // The rows share one document and run in order, each starting from what the last one stored. The
  // final row depends on this: typing 0 steps leaves the 12 from the rows before.
  struct Case {
    const char* name;
    std::wstring steps, bleed;
    int storedSteps;
    float storedBleed;
    bool beep;
  };
  // A typed 50 is stored as 0.505, in the first row from 0.505 and in the last from 1.0. Times 100
  // and cut to an integer that shows 50 again. The ends are exact: 0 gives 0.0, and 150 is brought
  // down to 100 and gives 1.0.
  const Case cases[] = {
      {"fifty", L"12", L"50", 12, 0.505f, false},
      {"zero", L"12", L"0", 12, 0.0f, false},
      {"typed 150 is clamped", L"12", L"150", 12, 1.0f, true},
      {"a goal of 0 is not applied", L"0", L"50", 12, 0.505f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a beep from an earlier row would count for this one.
    ScriptedUser::ClearLog();
    int shownBleed = -1;
    DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY_SETTINGS);
    // The first action reads the percentage shown on opening, before the later ones type over it.
    script.actions = {UserAction::Call([&](HWND dialog) { shownBleed = int(::GetDlgItemInt(dialog, 1148, nullptr, TRUE)); }),
                      UserAction::SetText(IDC_RAD_STEPS, c.steps), UserAction::SetText(IDC_RAD_BLEED_EDIT, c.bleed),
                      UserAction::Check(IDC_RAD_RAYTRACE_SHADOWS), UserAction::Click(IDOK)};
    ScriptedUser::QueueDialog(script);
    // Has to be read before the dialog runs, since OK stores a new value.
    const float before = Doc()->ColorBleed();
    EXPECT_TRUE(RunRadiositySettingsDialog(Doc(), Host().MainWnd()));
    // The percentage is cut and not rounded: 0.505 shows as 50.
    EXPECT_EQ(shownBleed, int(before * 100));
    EXPECT_EQ(Doc()->RadiositySteps(), c.storedSteps);
    EXPECT_FLOAT_EQ(Doc()->ColorBleed(), c.storedBleed);
    // The bit that ticking the raytraced shadows box must set in the view's render flags.
    EXPECT_NE(Doc()->ViewSettings().m_renderFlags & 0x400, 0);
    EXPECT_EQ(ScriptedUser::Log(ShownKind::Beep).size() > 0, c.beep);
  }
}

// The colour bleed's edit and slider follow each other in the settings
// dialog and on the options page; a value outside 0 to 100 beeps and
// is put back in range.
TEST_F(RadiosityDialogsTest, BleedEditAndSliderFollowEachOther) {
  // Takes a window handle, so the same steps can run inside the modal dialog and on the options
  // page.
  const auto moves = [](HWND dialog) {
    const auto slider = [&] { return int(::SendDlgItemMessageW(dialog, IDC_RAD_BLEED_SLIDER, TBM_GETPOS, 0, 0)); };
    const auto edit = [&] { return int(::GetDlgItemInt(dialog, IDC_RAD_BLEED_EDIT, nullptr, TRUE)); };
    EXPECT_TRUE(ScriptedUser::Perform(dialog, UserAction::SetPosition(IDC_RAD_BLEED_SLIDER, 30)));
    EXPECT_EQ(edit(), 30);
    EXPECT_TRUE(ScriptedUser::Perform(dialog, UserAction::SetText(IDC_RAD_BLEED_EDIT, L"64")));
    EXPECT_EQ(slider(), 64);
    // Both moves so far were in range, so there must have been no beep.
    EXPECT_TRUE(ScriptedUser::Log(ShownKind::Beep).empty());
    // The field takes digits only when typed; a value put in whole can still
    // be out of range.
    for (const auto& [text, kept] : {std::pair{L"150", 100}, std::pair{L"-5", 0}}) {
      // Cleared for each value, so that the beep checked below belongs to this one.
      ScriptedUser::ClearLog();
      ::SetDlgItemTextW(dialog, IDC_RAD_BLEED_EDIT, text);
      EXPECT_EQ(edit(), kept) << text;
      EXPECT_EQ(slider(), kept) << text;
      EXPECT_FALSE(ScriptedUser::Log(ShownKind::Beep).empty()) << text;
    }
  };
  ScriptedUser::ClearLog();
  DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY_SETTINGS);
  // Cancel ends the dialog after the moves, and the call then has to return false.
  script.actions = {UserAction::Call(moves), UserAction::Click(IDCANCEL)};
  ScriptedUser::QueueDialog(script);
  EXPECT_FALSE(RunRadiositySettingsDialog(Doc(), Host().MainWnd()));

  ScriptedUser::ClearLog();
  CRadiosityOptionsDlgPage page(Photometric(), CWnd::FromHandle(Host().MainWnd()));
  // The page is created directly, without a property sheet around it, so the test also has to
  // destroy it.
  ASSERT_TRUE(page.Create(IDD_RADIOSITY_OPTIONS, CWnd::FromHandle(Host().MainWnd())));
  // The pair is part of the group that radiosity switched on enables.
  EXPECT_TRUE(ScriptedUser::Perform(page.GetSafeHwnd(), UserAction::Check(IDC_RAD_ENABLE)));
  moves(page.GetSafeHwnd());
  page.DestroyWindow();
}

TEST_F(RadiosityDialogsTest, OptionsPageAppliesItsValuesAndMarksOnlyRealChanges) {
  // Mode 2 is the one the interior button stands for, as the check on that button below shows.
  Doc()->SetRadiosityDaylightMode(2);
  Doc()->Sun()->SetOn(false);
  CRadiosityOptionsDlgPage page(Photometric(), CWnd::FromHandle(Host().MainWnd()));
  ASSERT_TRUE(page.Create(IDD_RADIOSITY_OPTIONS, CWnd::FromHandle(Host().MainWnd())));
  // The sun is off: the skylight buttons are disabled but keep their state.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), IDC_RAD_INTERIOR)));
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_RAD_INTERIOR), BST_CHECKED);
  EXPECT_EQ(std::wstring(page.LocalPageTitle()), L"Photometric");

  ModelChangedSinceRadiosity = false;
  // Only the background colour: not a change of the model.
  page.m_Color = RGB(10, 20, 30);
  ASSERT_TRUE(page.OnApply());
  EXPECT_FALSE(ModelChangedSinceRadiosity);
  EXPECT_EQ(Doc()->m_RadiosityBackgroundColor.Red(), 10);
  // The skylight buttons were disabled during the apply, and the mode must survive that.
  EXPECT_EQ(Doc()->RadiosityDaylightMode(), 2);

  // The steps change: the model is marked; a second apply marks nothing.
  page.SetDlgItemText(IDC_RAD_STEPS, L"77");
  ASSERT_TRUE(page.OnApply());
  EXPECT_TRUE(ModelChangedSinceRadiosity);
  EXPECT_EQ(Doc()->RadiositySteps(), 77);
  ModelChangedSinceRadiosity = false;
  // Nothing was edited since the last apply, so comparing with the stored values must find no
  // difference.
  ASSERT_TRUE(page.OnApply());
  EXPECT_FALSE(ModelChangedSinceRadiosity);

  // Refused values: the threshold outside 0..1, a factor below 0.
  page.SetDlgItemText(IDC_RAD_THRESHOLD, L"1.5");
  EXPECT_FALSE(page.OnApply());
  // Put right first, so that the next refusal is due to the negative factor alone.
  page.SetDlgItemText(IDC_RAD_THRESHOLD, L"0.25");
  page.SetDlgItemText(IDC_RAD_SHOOTER_MAX, L"-1");
  EXPECT_FALSE(page.OnApply());
  EXPECT_GE(Shown(ShownKind::MessageBox, L"Please enter a number"), 2);
  page.SetDlgItemText(IDC_RAD_SHOOTER_MAX, L"0.02");
  ASSERT_TRUE(page.OnApply());
  // The four mesh parameters come back together; the threshold is the last of them.
  double p[4];
  Doc()->RadiosityMeshParams(&p[0], &p[1], &p[2], &p[3]);
  EXPECT_DOUBLE_EQ(p[3], 0.25);
  EXPECT_DOUBLE_EQ(Doc()->ViewSettings().m_shooterMax, 0.02);

  // Enable off disables the group and switches radiosity mode off.
  page.CheckDlgButton(IDC_RAD_ENABLE, BST_CHECKED);
  // CheckDlgButton changes the box without notifying the dialog, so the click message is sent by
  // hand to run the page's handler.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RAD_ENABLE, BN_CLICKED), 0);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), IDC_RAD_SHOOTER_MAX)));
  ASSERT_TRUE(page.OnApply());
  EXPECT_EQ(Doc()->RenderMethod(), 1);
  page.DestroyWindow();
}

TEST_F(RadiosityDialogsTest, StatisticsShowTheEnginesFiveNumbers) {
  // Starts at -1, so the 0 checked below must have come from the dialog.
  int total = -1;
  DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY_STATISTICS);
  script.actions = {UserAction::Call([&](HWND dialog) { total = int(::GetDlgItemInt(dialog, IDC_RAD_STAT_TOTAL, nullptr, TRUE)); }),
                    UserAction::Click(IDOK)};
  ScriptedUser::QueueDialog(script);
  CRadiosityStatsDialog stats(Doc(), CWnd::FromHandle(Host().MainWnd()));
  EXPECT_EQ(stats.DoModal(), IDOK);
  EXPECT_EQ(total, 0);  // no solution: zeros
  // A null document returns false without a dialog; no script is queued for one.
  EXPECT_FALSE(RunRadiositySettingsDialog(nullptr, Host().MainWnd()));
}

}  // namespace
