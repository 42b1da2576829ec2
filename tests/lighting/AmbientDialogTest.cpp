// The ambient light dialog: how it opens for the engine document's render
// method and ambient, its presets, what OK stores, and refused input.
#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "lighting/AmbientDialog.h"
#include "render/VantorOxDoc.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

namespace {

// Reads at most 63 characters; longer control text comes back cut, and the zeroed buffer gives an
// empty string for an empty control.
std::wstring Text(HWND dialog, int id) {
  wchar_t text[64] = {};
  ::GetDlgItemTextW(dialog, id, text, 64);
  return text;
}
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
// IsWindowVisible also takes the parent windows into account, so this is true only while the
// dialog itself is shown.
bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The middle of the colour button as painted.
COLORREF ButtonMiddle(HWND dialog) {
  // Invalidating and then updating forces a paint at once, so the pixel read below shows the
  // button's present state and not an earlier one.
  HWND button = ::GetDlgItem(dialog, IDC_AMBIENT_COLOR);
  ::InvalidateRect(button, nullptr, TRUE);
  ::UpdateWindow(button);
  RECT r{};
  ::GetClientRect(button, &r);
  // A client rectangle starts at 0,0, so half of right and bottom is the centre.
  return win32::ReadSurfacePixel(button, r.right / 2, r.bottom / 2);
}

// What the dialog showed when it opened.
struct Opened {
  // Stays -1 when no radio is checked.
  int preset = -1;  // the checked radio, 0..2
  std::wstring strength, label;
  bool radiosEnabled = false, strengthEnabled = false, percentVisible = false, percentEnabled = false;
  bool colorEnabled = false, colorLabelEnabled = false;
  COLORREF color = 0;
};

// Takes its snapshot from live controls, so it has to run inside a script's Call step, before the
// click that closes the dialog.
Opened Read(HWND dialog) {
  Opened o;
  // Relies on the three radio ids being consecutive and in the order of the CAmbientDialog presets
  // that the result is compared with.
  for (int i = 0; i < 3; ++i)
    if (Checked(dialog, IDC_AMBIENT_ARCHITECTURAL + i)) o.preset = i;
  o.strength = Text(dialog, IDC_AMBIENT_STRENGTH);
  o.label = Text(dialog, IDC_AMBIENT_SEPARATOR);
  // One disabled radio is enough to make this false.
  o.radiosEnabled = Enabled(dialog, IDC_AMBIENT_ARCHITECTURAL) && Enabled(dialog, IDC_AMBIENT_STUDIO) &&
                    Enabled(dialog, IDC_AMBIENT_CUSTOM);
  o.strengthEnabled = Enabled(dialog, IDC_AMBIENT_STRENGTH);
  o.percentVisible = Visible(dialog, IDC_AMBIENT_PERCENT);
  o.percentEnabled = Enabled(dialog, IDC_AMBIENT_PERCENT);
  o.colorEnabled = Enabled(dialog, IDC_AMBIENT_COLOR);
  o.colorLabelEnabled = Enabled(dialog, IDC_AMBIENT_COLOR_LABEL);
  o.color = ButtonMiddle(dialog);
  return o;
}

// Each test prepares the engine document, hands Run a script of user actions, and then checks the
// values captured by the script's callbacks and what the document holds afterwards.
class AmbientDialogTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    host = Host().NewDocument();
    ASSERT_NE(host, nullptr);
    App().SetCurrentIndex(1);  // photometric: ray-trace ambient and presets
    doc = Photometric()->OxDoc();
    ASSERT_NE(doc, nullptr);
    // Tests that never set a method count on starting from 0, where the dialog edits the ray-trace
    // ambient.
    ASSERT_EQ(doc->RenderMethod(), 0);
  }
  // Runs the dialog with the actions; answers what ShowAmbientDialog did.
  bool Run(DialogScript script) {
    // The script must be queued before the dialog opens, since the call below returns only once
    // the dialog has been closed by it.
    ScriptedUser::QueueDialog(std::move(script));
    return ShowAmbientDialog(nullptr, doc);
  }
  CQuarnDoc* host = nullptr;
  // Run reads this member at each call, so a test can point it at another plug-in's document
  // first.
  CVantorOxDoc* doc = nullptr;
};

TEST_F(AmbientDialogTest, OpensOnThePresetOfTheAmbient) {
  struct Case {
    const char* name;
    int method;
    float ambient;  // ray-trace ambient, or the simple one for method 2
    int preset;
    const wchar_t* strength;
  };
  // The strength is the ambient as a whole percentage, and the preset follows from the rounded
  // figure: 0.796 gives 79.6, shown as 80, which is Architectural.
  const Case cases[] = {
      {"architectural", 0, 0.8f, CAmbientDialog::Architectural, L"80"},
      {"studio", 0, 0.05f, CAmbientDialog::Studio, L"5"},
      {"custom", 0, 0.3f, CAmbientDialog::Custom, L"30"},
      {"rounded to a preset", 1, 0.796f, CAmbientDialog::Architectural, L"80"},
      {"simple ray tracing is always custom", 2, 0.8f, CAmbientDialog::Custom, L"80"},
  };
  const float teal[3] = {0.0f, 0.5f, 0.5f};
  ASSERT_GT(doc->SetAmbientColorForSimpleRaytracing(teal), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetRenderMethod(c.method);
    // Method 2 has an ambient of its own, so the value must go to the one the dialog will read.
    if (c.method == 2) doc->SetAmbientForSimpleRaytracing(c.ambient);
    else doc->SetRaytraceAmbient(c.ambient);
    Opened o;
    // Cancel makes Run answer false; the snapshot is taken before that click.
    EXPECT_FALSE(Run(DialogScript::ForTemplate(IDD_AMBIENT).Call([&](HWND d) { o = Read(d); }).Click(IDCANCEL)));
    EXPECT_EQ(o.preset, c.preset);
    EXPECT_EQ(o.strength, c.strength);
    if (c.method == 2) {
      EXPECT_FALSE(o.radiosEnabled);
      EXPECT_FALSE(o.percentVisible);
      EXPECT_TRUE(o.strengthEnabled);
      EXPECT_EQ(o.label, L"Raytrace intensity");
      EXPECT_TRUE(o.colorEnabled);
      // Teal's 0.5 scales to 127.5 and is painted as 128.
      EXPECT_EQ(o.color, RGB(0, 128, 128));
    } else {
      EXPECT_TRUE(o.radiosEnabled);
      EXPECT_EQ(o.strengthEnabled, c.preset == CAmbientDialog::Custom);
      EXPECT_EQ(o.percentEnabled, c.preset == CAmbientDialog::Custom);
      EXPECT_EQ(o.label, L"&Strength:");
      EXPECT_FALSE(o.colorEnabled);
      EXPECT_FALSE(o.colorLabelEnabled);
      // Outside method 2 the disabled button shows the plain face colour, although teal is still
      // stored in the document.
      EXPECT_EQ(o.color, ::GetSysColor(COLOR_BTNFACE));
    }
  }
}

TEST_F(AmbientDialogTest, PresetsSetTheStrengthAndCustomKeepsWhatWasTyped) {
  doc->SetRaytraceAmbient(0.3f);
  std::wstring underStudio, backUnderCustom;
  // Starts as true so that the later check fails unless the callback really ran and found the box
  // disabled.
  bool editUnderStudio = true;
  // An ambient of 0.3 matches no preset, so the dialog opens on Custom and the box accepts 42.
  // Studio then shows 5, and returning to Custom by way of Architectural brings back 42, which OK
  // stores as 0.42.
  EXPECT_TRUE(Run(DialogScript::ForTemplate(IDD_AMBIENT)
                      .SetText(IDC_AMBIENT_STRENGTH, L"42")
                      .Check(IDC_AMBIENT_STUDIO)
                      .Call([&](HWND d) {
                        underStudio = Text(d, IDC_AMBIENT_STRENGTH);
                        editUnderStudio = Enabled(d, IDC_AMBIENT_STRENGTH);
                      })
                      .Check(IDC_AMBIENT_ARCHITECTURAL)
                      .Check(IDC_AMBIENT_CUSTOM)
                      .Call([&](HWND d) { backUnderCustom = Text(d, IDC_AMBIENT_STRENGTH); })
                      .Click(IDOK)));
  EXPECT_EQ(underStudio, L"5");
  EXPECT_FALSE(editUnderStudio);
  EXPECT_EQ(backUnderCustom, L"42");
  EXPECT_FLOAT_EQ(doc->RaytraceAmbient(), 0.42f);
}

TEST_F(AmbientDialogTest, OkStoresTheStrengthClampedToAHundredPercent) {
  struct Case {
    const char* name;
    int method;
    int radio;  // 0: stay on Custom
    const wchar_t* typed;
    float stored;
  };
  const Case cases[] = {
      {"custom", 0, 0, L"42", 0.42f},
      {"above a hundred", 0, 0, L"150", 1.0f},
      {"below zero", 0, 0, L"-7", 0.0f},
      {"architectural", 0, IDC_AMBIENT_ARCHITECTURAL, nullptr, 0.8f},
      {"studio", 0, IDC_AMBIENT_STUDIO, nullptr, 0.05f},
      {"simple ray tracing", 2, 0, L"25", 0.25f},
      {"simple ray tracing above a hundred", 2, 0, L"300", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetRenderMethod(c.method);
    // Both ambients start at 0.3, which no case expects as its result, so a value that OK failed
    // to store cannot pass.
    doc->SetRaytraceAmbient(0.3f);
    doc->SetAmbientForSimpleRaytracing(0.3f);
    DialogScript script = DialogScript::ForTemplate(IDD_AMBIENT);
    if (c.radio != 0) script.Check(c.radio);
    if (c.typed != nullptr) script.SetText(IDC_AMBIENT_STRENGTH, c.typed);
    // Cleared after the setters above, so a modified mark found later comes from the dialog's OK.
    host->SetModifiedFlag(false);
    EXPECT_TRUE(Run(script.Click(IDOK)));
    EXPECT_FLOAT_EQ(c.method == 2 ? doc->AmbientForSimpleRaytracing() : doc->RaytraceAmbient(), c.stored);
    EXPECT_TRUE(host->IsModified());
    // Neither update guard may remain set once the dialog is done.
    EXPECT_FALSE(doc->m_bInUpdate || doc->m_bSyncing);
  }
}

TEST_F(AmbientDialogTest, SimpleRayTracingTakesTheChosenColour) {
  // Simple ray tracing is the raytrace plug-in's method.
  App().SetCurrentIndex(0);
  // The plug-in is switched first, then the fixture's document is replaced so that Run opens the
  // dialog on this one.
  doc = Raytrace()->OxDoc();
  ASSERT_EQ(doc->RenderMethod(), 2);
  // Queued ahead because the colour button's click asks for a colour while the dialog script is
  // still running.
  ScriptedUser::QueueColorAnswer(RGB(255, 128, 0));
  COLORREF painted = 0;
  EXPECT_TRUE(Run(DialogScript::ForTemplate(IDD_AMBIENT)
                      .Click(IDC_AMBIENT_COLOR)
                      .Call([&](HWND d) { painted = ButtonMiddle(d); })
                      .SetText(IDC_AMBIENT_STRENGTH, L"50")
                      .Click(IDOK)));
  EXPECT_EQ(painted, RGB(255, 128, 0));
  float rgb[3] = {};
  doc->AmbientColorForSimpleRaytracing(rgb);
  EXPECT_FLOAT_EQ(rgb[0], 1.0f);
  EXPECT_NEAR(rgb[1], 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(rgb[2], 0.0f);
  EXPECT_FLOAT_EQ(doc->AmbientForSimpleRaytracing(), 0.5f);
  // The host's ambient light is the colour at that strength.
  const LX_Color ambient = host->Properties().RenderSettings().m_ambient_light;
  // Each channel is the colour times the strength: 255 * 0.5 is 127.5 and 128 * 0.5 is 64. The
  // tolerance of 1 allows for rounding.
  EXPECT_NEAR(ambient.Red(), 128, 1);
  EXPECT_NEAR(ambient.Green(), 64, 1);
  EXPECT_EQ(ambient.Blue(), 0);
  EXPECT_TRUE(host->IsModified());
}

TEST_F(AmbientDialogTest, InvalidStrengthKeepsTheDialogOpenAndChangesNothing) {
  for (const wchar_t* typed : {L"abc", L"12.5", L""}) {
    // Narrowing character by character works here because the inputs are plain ASCII.
    SCOPED_TRACE(std::string(typed, typed + std::wcslen(typed)));
    doc->SetRaytraceAmbient(0.3f);
    // Emptied for each input, so the message box found below belongs to this run.
    ScriptedUser::ClearLog();
    bool openAfterOk = false;
    // The refused OK leaves the script running: the next step sees the dialog still open, and
    // Cancel then closes it, hence the false result.
    EXPECT_FALSE(Run(DialogScript::ForTemplate(IDD_AMBIENT)
                         .SetText(IDC_AMBIENT_STRENGTH, typed)
                         .Click(IDOK)
                         .Call([&](HWND d) { openAfterOk = ::IsWindow(d) && ::IsWindowVisible(d); })
                         .Click(IDCANCEL)));
    EXPECT_TRUE(openAfterOk);
    EXPECT_FALSE(ScriptedUser::Log(ShownKind::MessageBox).empty());
    EXPECT_FLOAT_EQ(doc->RaytraceAmbient(), 0.3f);
  }
}

}  // namespace
