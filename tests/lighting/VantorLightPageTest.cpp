// The light page over spot lights and light fixtures: the value scales it
// shows and writes back, the varying rules, what each render plug-in
// enables, the IES file, the busy flag during the host's light change,
// fixtures alone, refused input and the command-line form.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/htmlhelp.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../settings/PageFormCommand.h"
#include "VantorTest.h"
#include "core/VantorHelp.h"
#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorLight.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "lighting/VantorLightPage.h"
#include "lighting/VantorLightUserData.h"
#include "render/QnrEventWatcher.h"
#include "render/VantorOxDoc.h"

using headless::ScriptedUser;
using headless::ShownKind;
using P = CVantorLightPage;

namespace {

// A right triangle with unit legs in the z = 0 plane, its right angle at x. It covers x to x + 1,
// which lets AddFixture space several of them without overlap.
LX_Mesh Triangle(double x) {
  LX_Mesh mesh;
  mesh.AppendVertex({x, 0, 0});
  mesh.AppendVertex({x + 1, 0, 0});
  mesh.AppendVertex({x, 1, 0});
  mesh.AppendTriangle(0, 1, 2);
  return mesh;
}

// A narrow beam: 5000 cd straight down, nothing beyond 10 degrees.
const char* const kNarrowBeam =
    "IESNA:LM-63-2002\n[TEST] narrow beam\nTILT=NONE\n"
    "1 1000 1 3 1 1 1 0 0 0 1 1 100\n0 10 90\n0\n5000 0 0\n";

// Gives each test a document, a place for one light page, and helpers that drive the page's
// controls by window messages, as a user's input would. The objects under test are selected first
// and the page is made after them, because it fills itself from the selection.
class LightPageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The command-line tests run this command by name, so it must exist before they call
    // RunScript.
    objectPages =
        std::make_unique<PageFormCommand>(L"PropertiesPage", CQuarnPagesDialog::object_properties_dialog, 2);
    doc = Host().NewDocument();
    // A fatal failure in SetUp keeps the test body from running, so the tests use doc without
    // checking it.
    ASSERT_NE(doc, nullptr);
    // Index 0 makes the raytrace plug-in current. The help test and the check of which page is
    // offered depend on a current plug-in.
    App().SetCurrentIndex(0);
  }
  void TearDown() override {
    // The page goes first, while the host window it was created under and the document are still
    // there. The base class tears down last.
    page.reset();
    objectPages.reset();
    VantorTest::TearDown();
  }

  // Adds a white, enabled spot light with a hot spot of 0.5. The shadow argument is a fraction, so
  // 0.3 appears on the page as 30. The returned pointer belongs to the document's light table, so
  // the caller must not delete it.
  CQuarnLight* AddSpot(double shadow, bool select = true, LX_Color color = LX_Color(255, 255, 255)) {
    LX_Light light;
    light.SetStyle(LX::world_spot_light);
    light.SetLocation(LX_3dPoint(0, 0, 10));
    light.SetDirection(LX_3dVector(0, 0, -1));
    light.SetSpotAngleDegrees(30);
    light.SetHotSpot(0.5);
    light.SetShadowIntensity(shadow);
    light.SetDiffuse(color);
    const int index = doc->LightTable().AddLight(light);
    // The table hands out const lights, but selecting one and the direct edits some tests make
    // need a non-const pointer.
    auto* object = const_cast<CQuarnLight*>(doc->LightTable().Light(index));
    if (select && object != nullptr) object->Select(true);
    return object;
  }
  // A block-like object that carries a fixture record on its geometry.
  CQuarnObject* AddFixture(float dimmer, bool on = true) {
    // The counter rises before use, so the first fixture starts at x = 3 and the second at x = 6,
    // two units clear of its neighbour.
    CQuarnMeshObject* object = doc->AddMeshObject(Triangle(3.0 * ++fixtures));
    auto* record = new CVantorLightFixtureUserData();
    record->m_bOn = on;
    record->m_fDimmer = dimmer;
    EXPECT_TRUE(object->Geometry()->AttachUserData(record));
    object->Select(true);
    return object;
  }
  // Null while the light carries no engine record. Tests use that to show that refused input
  // attached nothing, so check for null before reading a field where the record may be missing.
  static CVantorLightUserData* RecordOf(const CQuarnLight* light) {
    return dynamic_cast<CVantorLightUserData*>(light->Light().GetUserData(CVantorLightUserData::ClassUuid()));
  }
  // Null means the light has no IES record. A record with an empty file name is a different state:
  // the box is checked but no file has been chosen.
  static CVantorGoneometricLightUserData* IesOf(const CQuarnLight* light) {
    return dynamic_cast<CVantorGoneometricLightUserData*>(
        light->Light().GetUserData(CVantorGoneometricLightUserData::ClassUuid()));
  }
  // The engine light a render would make of the light.
  template <class F>
  static void WithEngineLight(const CQuarnLight* light, F f) {
    // Built anew from the light on each call, so it reflects what the page has just written. It is
    // a local object, so f must not keep the reference it is given. A failed ASSERT here leaves
    // only this helper: f is skipped and the calling test goes on.
    CVantorLight rendered(Raytrace()->OxDoc(), LX_ModelView());
    ASSERT_TRUE(rendered.SetLight(light->Light()));
    f(*rendered.OxLight());
  }

  // Holds one page at a time: a second call destroys the earlier page, so references from earlier
  // calls are dead. Creating the window fills the controls, so selections and changes to the
  // lights belong before this call.
  CVantorLightPage& Page(CVantorPlugIn* plugin = Raytrace()) {
    page = std::make_unique<CVantorLightPage>(plugin);
    EXPECT_TRUE(page->Create(IDD_VANTOR_LIGHT_PAGE, CWnd::FromHandle(Host().MainWnd())));
    return *page;
  }
  // Packs the message as a control does: the id in the low word, the notification code in the high
  // word and the control's handle in lParam. SendMessage returns after the handler has run, so
  // results can be checked at once.
  static void Notify(CWnd& dialog, int id, UINT code) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(::GetDlgItem(dialog.GetSafeHwnd(), id)));
  }
  static void Click(CWnd& dialog, int id) { ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), BM_CLICK, 0, 0); }
  static void Type(CWnd& dialog, int id, const wchar_t* text) {
    ::SetWindowTextW(::GetDlgItem(dialog.GetSafeHwnd(), id), text);
    // The page takes the text when the edit loses focus. Setting the text moves no focus, so
    // without this notification nothing would be written to the lights.
    Notify(dialog, id, EN_KILLFOCUS);
  }
  static std::wstring Text(CWnd& dialog, int id) {
    // Room for 259 characters and the terminator. A longer text, such as a deep path in the IES
    // file box, would come back cut and fail its comparison.
    wchar_t buffer[260] = {};
    ::GetWindowTextW(::GetDlgItem(dialog.GetSafeHwnd(), id), buffer, 260);
    return buffer;
  }
  static bool Enabled(CWnd& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), id)) != 0; }
  static int Position(CWnd& dialog, int id) {
    return int(::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), TBM_GETPOS, 0, 0));
  }
  // Returns the raw state and not a bool, because the On box has a third state, BST_INDETERMINATE,
  // for a mixed selection.
  static int Checked(CWnd& dialog, int id) {
    return int(::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), BM_GETCHECK, 0, 0));
  }
  // Adding objects can itself mark the watchers, so call this after the setup and just before the
  // action whose flags are checked.
  static void ClearDirty() {
    for (CVantorPlugIn* p : {Raytrace(), Photometric()}) p->EventWatcher().ClearDirtyFlags();
  }
  std::string WriteFile(const std::string& name, const std::string& text) const {
    const std::string path = Home() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is used. Binary mode keeps the line ends as given, and an existing file of the same
    // name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::unique_ptr<PageFormCommand> objectPages;
  // Declared after objectPages so that it would also be destroyed before it, the same order
  // TearDown follows.
  std::unique_ptr<CVantorLightPage> page;
  // Made by the host; the test does not delete it.
  CQuarnDoc* doc = nullptr;
  // Fixtures added so far in this test; it serves only to space their meshes.
  int fixtures = 0;
};

// ---- Scales

TEST_F(LightPageTest, ValuesShowAndWriteBackOnTheirScales) {
  // Each row opens the page on a fresh light, compares the text shown, types a new value and
  // checks what was stored.
  const struct {
    const char* name;
    // Changes the light before the page opens, so the page's first fill already sees it.
    std::function<void(CQuarnLight&)> before;
    int edit;
    // Null where the starting text is not checked.
    const wchar_t* shown;
    const wchar_t* typed;
    std::function<void(const CQuarnLight&)> check;
  } cases[] = {
      {"shadow intensity is a truncated percent", [](CQuarnLight&) {}, P::idc_shadow_intensity, L"42", L"30",
       [](const CQuarnLight& l) { EXPECT_DOUBLE_EQ(l.Light().ShadowIntensity(), 0.3); }},
      {"hardness is a rounded percent of the hot spot", [](CQuarnLight& l) { l.Light().SetHotSpot(0.506); },
       P::idc_hardness, L"51", L"75", [](const CQuarnLight& l) { EXPECT_DOUBLE_EQ(l.Light().HotSpot(), 0.75); }},
      {"light intensity 1.0 shows 20; 100 stores 5.025", [](CQuarnLight&) {}, P::idc_light_intensity, L"20", L"100",
       [](const CQuarnLight& l) {
         // The edit stores (value + 0.5) / 20, so 100 gives 100.5 / 20 = 5.025 and 0 gives 0.5 /
         // 20 = 0.025. The record must exist before it is read, hence the ASSERT, which leaves
         // just this lambda.
         ASSERT_NE(RecordOf(&l), nullptr);
         EXPECT_FLOAT_EQ(RecordOf(&l)->m_fIntensity, 5.025f);
         WithEngineLight(&l, [](COx3Light& e) { EXPECT_FLOAT_EQ(e.Intensity(), 5.025f); });
       }},
      {"light intensity 0 stores 0.025", [](CQuarnLight&) {}, P::idc_light_intensity, L"20", L"0",
       [](const CQuarnLight& l) { EXPECT_FLOAT_EQ(RecordOf(&l)->m_fIntensity, 0.025f); }},
      {"jitter is written as (value + 0.5) / 100", [](CQuarnLight&) {}, P::idc_jitter, nullptr, L"50",
       [](const CQuarnLight& l) { WithEngineLight(&l, [](COx3Light& e) { EXPECT_FLOAT_EQ(e.Jitter(), 0.505f); }); }},
      {"samples become the remembered samples", [](CQuarnLight&) {}, P::idc_samples, nullptr, L"12",
       [](const CQuarnLight& l) {
         // The typed count has to arrive in two places: the record, and the engine light built
         // from it.
         EXPECT_EQ(RecordOf(&l)->m_nRememberedSamples, 12);
         WithEngineLight(&l, [](COx3Light& e) { EXPECT_EQ(e.SoftShadowSamples(), 12); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lights of earlier rows stay in the document. Left selected, they would join this row's light
    // and their differing values would show as varying.
    doc->UnselectAll();
    // 0.427 is 42.7 percent, which tells cutting from rounding: the page must show 42, where
    // rounding would give 43. The hardness row does the reverse, with 0.506 shown as 51.
    CQuarnLight* light = AddSpot(0.427);
    c.before(*light);
    CVantorLightPage& p = Page();
    if (c.shown != nullptr) EXPECT_EQ(Text(p, c.edit), c.shown);
    Type(p, c.edit, c.typed);
    c.check(*light);
  }
}

TEST_F(LightPageTest, TheIntensitySliderIsAHundredTimesTheRecordAndItsEditAFifth) {
  CQuarnLight* light = AddSpot(0.5);
  CVantorLightPage& p = Page();
  EXPECT_EQ(Position(p, P::idc_intensity_slider), 100);
  EXPECT_EQ(Text(p, P::idc_light_intensity), L"20");
  // The slider's end of scroll writes its fifth through the edit.
  ::SendMessageW(::GetDlgItem(p.GetSafeHwnd(), P::idc_intensity_slider), TBM_SETPOS, TRUE, 250);
  // TBM_SETPOS moves the thumb without telling the parent, so the end of the drag is sent by hand.
  p.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(::GetDlgItem(p.GetSafeHwnd(), P::idc_intensity_slider)));
  // Position 250 becomes 250 / 5 = 50 in the edit, which stores (50 + 0.5) / 20 = 2.525. Writing
  // the slider straight to the record would give 2.5, so the extra 0.025 shows that the value went
  // through the edit.
  EXPECT_FLOAT_EQ(RecordOf(light)->m_fIntensity, 2.525f);
  EXPECT_EQ(Text(p, P::idc_light_intensity), L"50");
}

// ---- Varying values

TEST_F(LightPageTest, ValuesTheLightsDoNotShareShowAsVarying) {
  CQuarnLight* a = AddSpot(0.3);
  CQuarnLight* b = AddSpot(0.6);
  CVantorLightPage& p = Page();
  EXPECT_EQ(p.LightCount(), 2);
  // Both lights are white, so the colour does not vary although the shadow intensity does: the
  // state is kept per field.
  EXPECT_FALSE(p.Varies(P::field_color));
  EXPECT_EQ(Text(p, P::idc_color), L"");
  EXPECT_TRUE(p.Varies(P::field_shadow_intensity));
  EXPECT_EQ(Text(p, P::idc_shadow_intensity), L"");
  // A varying value leaves its edit empty, and the marker is the window text of the slider beside
  // it.
  EXPECT_EQ(Text(p, P::idc_shadow_slider), L"(varies)");
  // Leaving the empty edit writes nothing: each keeps its own.
  Type(p, P::idc_shadow_intensity, L"");
  EXPECT_DOUBLE_EQ(a->Light().ShadowIntensity(), 0.3);
  EXPECT_DOUBLE_EQ(b->Light().ShadowIntensity(), 0.6);
  // A value typed goes to both, and the page reads them again.
  Type(p, P::idc_shadow_intensity, L"45");
  EXPECT_DOUBLE_EQ(a->Light().ShadowIntensity(), 0.45);
  EXPECT_DOUBLE_EQ(b->Light().ShadowIntensity(), 0.45);
  // The two lights now agree, so the marker must go.
  EXPECT_EQ(Text(p, P::idc_shadow_slider), L"");
}

TEST_F(LightPageTest, ClickingAnUndecidedOnBoxTurnsEveryLightAndFixtureOff) {
  CQuarnLight* a = AddSpot(0.5);
  CQuarnLight* b = AddSpot(0.5);
  // The change is made on a copy and handed to the table. Only b goes off; a and the fixture stay
  // on, and that mix is what puts the box in its third state.
  LX_Light off = b->Light();
  off.Enable(false);
  ASSERT_TRUE(doc->LightTable().ModifyLight(off, b->Light().LightIndex()));
  CQuarnObject* fixture = AddFixture(1.0f);
  CVantorLightPage& p = Page();
  ASSERT_EQ(Checked(p, P::idc_on), BST_INDETERMINATE);
  Click(p, P::idc_on);
  EXPECT_FALSE(a->Light().IsEnabled());
  EXPECT_FALSE(b->Light().IsEnabled());
  EXPECT_FALSE(GetLightFixtureUserData(fixture)->m_bOn);
  EXPECT_EQ(Checked(p, P::idc_on), BST_UNCHECKED);
}

// ---- What each render plug-in offers

TEST_F(LightPageTest, EachRenderPlugInEnablesWhatItRenders) {
  // A single spot light and no fixture: neither plug-in enables directional intensity for it, and
  // the dimmer stays off.
  AddSpot(0.5);
  const struct {
    const char* name;
    CVantorPlugIn* plugin;
    bool watts, directional, shadow, intensity;
  } cases[] = {
      {"raytrace", Raytrace(), false, false, true, true},
      {"photometric", Photometric(), true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorLightPage& p = Page(c.plugin);
    EXPECT_EQ(Enabled(p, P::idc_watts), c.watts);
    EXPECT_EQ(Enabled(p, P::idc_directional_intensity), c.directional);
    EXPECT_EQ(Enabled(p, P::idc_shadow_intensity), c.shadow);
    EXPECT_EQ(Enabled(p, P::idc_light_intensity), c.intensity);
    EXPECT_TRUE(Enabled(p, P::idc_hardness));
    EXPECT_FALSE(Enabled(p, P::idc_dimmer));
  }
  // Only the current plug-in's page is offered.
  App().SetCurrentIndex(0);
  // ShowPageForSelection is asked of pages that were never given a window, so its answer cannot
  // depend on the controls.
  EXPECT_TRUE(Raytrace() != nullptr && CVantorLightPage(Raytrace()).ShowPageForSelection(nullptr));
  EXPECT_FALSE(CVantorLightPage(Photometric()).ShowPageForSelection(nullptr));
}

// ---- IES

TEST_F(LightPageTest, TheIesBoxAttachesARecordAndTakesItAway) {
  CQuarnLight* light = AddSpot(0.5);
  CVantorLightPage& p = Page();
  Click(p, P::idc_use_ies);
  ASSERT_NE(IesOf(light), nullptr);
  EXPECT_EQ(std::wstring(IesOf(light)->m_IesFile.Array()), L"");
  EXPECT_EQ(Checked(p, P::idc_use_ies), BST_CHECKED);
  EXPECT_TRUE(Enabled(p, P::idc_ies_browse));
  // While the light has an IES record the colour control is disabled. The browse button is the
  // opposite and works only with the record present.
  EXPECT_FALSE(Enabled(p, P::idc_color));
  Click(p, P::idc_use_ies);
  EXPECT_EQ(IesOf(light), nullptr);
  EXPECT_EQ(Checked(p, P::idc_use_ies), BST_UNCHECKED);
  EXPECT_FALSE(Enabled(p, P::idc_ies_browse));
}

// A file the engine cannot read is refused, and the light stays as it was
// before: the box checked for the file goes back off, taking the empty
// record it gave the light; a light with a file keeps it.
TEST_F(LightPageTest, AnIesFileTheEngineCannotReadIsRefused) {
  CQuarnLight* light = AddSpot(0.5);
  CVantorLightPage& p = Page();
  const std::string good = WriteFile("narrow.ies", kNarrowBeam);
  const std::string text(kNarrowBeam);
  // Cutting 8 characters leaves just the "5" of the last line "5000 0 0", so two of the three
  // candela values are missing. 1e999 is beyond the range of a double, about 1.8e308, so it cannot
  // be read as a finite number.
  const struct {
    const char* name;
    std::string contents;
  } bad[] = {
      {"cut short", text.substr(0, text.size() - 8)},
      {"an infinite candela value", text.substr(0, text.rfind("5000")) + "1e999 0 0\n"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    Click(p, P::idc_use_ies);
    // The refusal in the previous turn must have left the box off, or this click would turn it off
    // and the browse button would be disabled.
    ASSERT_EQ(Checked(p, P::idc_use_ies), BST_CHECKED);
    ScriptedUser::ClearLog();
    // The click opens the file dialog and does not return until it is answered, so the answer has
    // to be queued beforehand.
    ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(WriteFile("bad.ies", b.contents)));
    Click(p, P::idc_ies_browse);
    EXPECT_EQ(IesOf(light), nullptr);
    EXPECT_EQ(Checked(p, P::idc_use_ies), BST_UNCHECKED);
    // The log was cleared in this turn, so exactly one message belongs to this refusal.
    EXPECT_EQ(ScriptedUser::Log(ShownKind::MessageBox).size(), 1u);
  }
  Click(p, P::idc_use_ies);
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(good));
  Click(p, P::idc_ies_browse);
  ASSERT_NE(IesOf(light), nullptr);
  EXPECT_EQ(std::wstring(IesOf(light)->m_IesFile.Array()), win32::ToWindowsPath(good));
  EXPECT_EQ(Text(p, P::idc_ies_file), win32::ToWindowsPath(good));
  // The light now has a readable file, so this refusal must keep both the record and the earlier
  // name, unlike the refusals in the loop, where the record was still empty.
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(WriteFile("bad.ies", bad[0].contents)));
  Click(p, P::idc_ies_browse);
  ASSERT_NE(IesOf(light), nullptr);
  EXPECT_EQ(std::wstring(IesOf(light)->m_IesFile.Array()), win32::ToWindowsPath(good));
  EXPECT_EQ(Checked(p, P::idc_use_ies), BST_CHECKED);
}

// ---- The busy flag

class BusyRecorder : public CQuarnEventWatcher {
 public:
  // Keeps a reference to the page, so the page must outlive the recorder. In the test the recorder
  // is a local and the page lives until TearDown.
  explicit BusyRecorder(const CVantorLightPage& page) : m_page(page) {}
  // The host calls this from inside its change of the light, the one moment when the page's busy
  // flag can be seen set. Other table events are ignored.
  void LightTableEvent(table_event event, const CQuarnLightTable&, int, const LX_Light*) override {
    if (event == modified_event) seen.push_back(m_page.IsBusy());
  }
  // One entry for each modified event, in order.
  std::vector<bool> seen;

 private:
  const CVantorLightPage& m_page;
};

TEST_F(LightPageTest, ThePageIsBusyWhileTheHostChangesItsLightAndRefillsForOtherChanges) {
  CQuarnLight* light = AddSpot(0.5);
  CVantorLightPage& p = Page();
  BusyRecorder recorder(p);
  ASSERT_TRUE(recorder.Register());
  recorder.Enable(true);
  Type(p, P::idc_shadow_intensity, L"30");
  // One element, and true: a single edit changes the light once, with the flag set during the
  // change.
  EXPECT_EQ(recorder.seen, std::vector<bool>{true});
  EXPECT_FALSE(p.IsBusy());
  // A change made elsewhere fills the page again.
  LX_Light changed = light->Light();
  changed.SetShadowIntensity(0.8);
  // This goes through the table and not through the page, so the new text can only come from the
  // page answering the table's event.
  ASSERT_TRUE(doc->LightTable().ModifyLight(changed, changed.LightIndex()));
  EXPECT_EQ(Text(p, P::idc_shadow_intensity), L"80");
  // The recorder is a local object, so it leaves the host's watchers before it is destroyed.
  recorder.UnRegister();
}

// ---- What the renders must make again

TEST_F(LightPageTest, AnEngineOnlyChangeMakesBothPlugInsRebuildTheirLights) {
  AddSpot(0.5);
  CVantorLightPage& p = Page();
  ClearDirty();
  Type(p, P::idc_light_intensity, L"40");
  // The page was opened for the raytrace plug-in, yet the photometric watcher must be marked as
  // well. The geometry flag stays clear, so a light edit does not force the meshes to be made
  // again.
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_TRUE(plugin->EventWatcher().IsLightingDirty());
    EXPECT_FALSE(plugin->EventWatcher().IsGeometryDirty());
  }
}

TEST_F(LightPageTest, FixturesAloneLeaveOnlyTheDimmerAndItDimsEachOne) {
  CQuarnObject* a = AddFixture(1.0f);
  CQuarnObject* b = AddFixture(1.0f);
  CVantorLightPage& p = Page();
  EXPECT_EQ(p.FixtureCount(), 2);
  EXPECT_EQ(Text(p, P::idc_dimmer), L"100");
  EXPECT_TRUE(Enabled(p, P::idc_dimmer));
  EXPECT_TRUE(Enabled(p, P::idc_dimmer_slider));
  for (int id : {P::idc_color, P::idc_shadow_intensity, P::idc_light_intensity, P::idc_use_ies, P::idc_samples})
    EXPECT_FALSE(Enabled(p, id)) << id;
  ClearDirty();
  // Adding the fixtures may have marked the document, so the flag is cleared to let the later
  // check speak for the dimmer edit alone.
  doc->SetModifiedFlag(false);
  Type(p, P::idc_dimmer, L"50");
  // The dimmer is a plain percent without the added half: 50 stores 0.5, and 1.0 shows as 100.
  EXPECT_FLOAT_EQ(GetLightFixtureUserData(a)->m_fDimmer, 0.5f);
  EXPECT_FLOAT_EQ(GetLightFixtureUserData(b)->m_fDimmer, 0.5f);
  EXPECT_TRUE(doc->IsModified());
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    // Fixtures sit on objects' geometry, so dimming them marks geometry and light_fixtures, where
    // a light's own edit marks lighting.
    EXPECT_TRUE(plugin->EventWatcher().IsGeometryDirty());
    EXPECT_TRUE(plugin->EventWatcher().IsDirty(CQnrEventWatcher::light_fixtures));
  }
  EXPECT_EQ(Text(p, P::idc_dimmer), L"50");
  EXPECT_EQ(Position(p, P::idc_dimmer_slider), 50);
  // Fixtures that differ show the dimmer as varying.
  GetLightFixtureUserData(b)->m_fDimmer = 0.25f;
  // The record was changed directly, which raises no host event, so the page has to be told to
  // read the selection again.
  p.UpdatePageFromSelection();
  EXPECT_EQ(Text(p, P::idc_dimmer), L"");
  EXPECT_EQ(Text(p, P::idc_dimmer_slider), L"(varies)");
}

// ---- Refused input and lights left alone

TEST_F(LightPageTest, TextThatIsNoNumberWritesNothing) {
  CQuarnLight* light = AddSpot(0.5);
  CVantorLightPage& p = Page();
  // These edits write to different places: shadow intensity to the host's light, the other two to
  // the engine record. One light serves all three turns because none of them may change it.
  for (int id : {P::idc_shadow_intensity, P::idc_light_intensity, P::idc_jitter}) {
    ScriptedUser::ClearLog();
    ClearDirty();
    Type(p, id, L"abc");
    EXPECT_EQ(ScriptedUser::Log(ShownKind::MessageBox).size(), 1u) << id;
    EXPECT_DOUBLE_EQ(light->Light().ShadowIntensity(), 0.5);
    // No record at all, not even one with default values: the text must be found valid before a
    // record is attached.
    EXPECT_EQ(RecordOf(light), nullptr) << id;
    EXPECT_FALSE(Raytrace()->EventWatcher().IsLightingDirty()) << id;
  }
}

TEST_F(LightPageTest, ALockedLightIsLeftAlone) {
  CQuarnLight* a = AddSpot(0.5);
  CQuarnLight* b = AddSpot(0.5);
  CVantorLightPage& p = Page();
  CQuarnObjectAttributes locked = b->Attributes();
  locked.SetMode(LX::locked_object);
  // The lock comes after the page has read both lights, so the page has to respect it when it
  // writes and not just when it gathers the selection.
  ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(b), locked));
  Type(p, P::idc_shadow_intensity, L"10");
  EXPECT_DOUBLE_EQ(a->Light().ShadowIntensity(), 0.1);
  EXPECT_DOUBLE_EQ(b->Light().ShadowIntensity(), 0.5);
}

TEST_F(LightPageTest, F1ShowsTheLightTopicWhileARenderPlugInIsCurrent) {
  AddSpot(0.5);
  ResetHelpFilePath();
  win32::ResetHtmlHelpLog();
  CVantorLightPage& p = Page();
  p.SendMessage(WM_HELP, 0, 0);
  // Index -1 leaves no render plug-in current, so the second help message must open nothing and
  // the log keeps its single entry.
  App().SetCurrentIndex(-1);
  p.SendMessage(WM_HELP, 0, 0);
  const auto log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].data, 81u);
  EXPECT_EQ(log[0].caller, p.GetSafeHwnd());
}

// ---- The command-line form

TEST_F(LightPageTest, TheCommandLineFormSetsOnColourShadowAndHardness) {
  const struct {
    const wchar_t* options;
    bool ok;
    // The comparisons with 0.3 and 0.8 are exact. 30 / 100 and 80 / 100 round to the same doubles
    // as those literals, but scaling in another way could miss by the last bit. Refused rows
    // expect the values AddSpot gave.
    std::function<bool(const LX_Light&)> spot;   // each spot light afterwards
  } cases[] = {
      {L"On=No", true, [](const LX_Light& l) { return !l.IsEnabled(); }},
      {L"Color=10,20,30", true, [](const LX_Light& l) { return l.Diffuse() == LX_Color(10, 20, 30); }},
      {L"ShadowIntensity=30", true, [](const LX_Light& l) { return l.ShadowIntensity() == 0.3; }},
      {L"Hardness=80", true, [](const LX_Light& l) { return l.HotSpot() == 0.8; }},
      {L"ShadowIntensity=101", false, [](const LX_Light& l) { return l.ShadowIntensity() == 0.5; }},
      {L"Color=red", false, [](const LX_Light& l) { return l.Diffuse() == LX_Color(255, 255, 255); }},
      {L"On !", false, [](const LX_Light& l) { return l.IsEnabled(); }},
  };
  for (const auto& c : cases) {
    // Drops the pair from the row before, so the option reaches only the two new lights.
    doc->UnselectAll();
    CQuarnLight* a = AddSpot(0.5);
    CQuarnLight* b = AddSpot(0.5);
    // Names the page, then one option, then ends the command. The return value tells whether the
    // option was accepted.
    const std::wstring script = std::wstring(L"-_PropertiesPage _Light ") + c.options + L" _Enter";
    EXPECT_EQ(Host().RunScript(script.c_str(), 0), c.ok) << c.options << "\n" << History();
    EXPECT_TRUE(c.spot(a->Light())) << c.options;
    EXPECT_TRUE(c.spot(b->Light())) << c.options;
  }
}

TEST_F(LightPageTest, TheCommandLineFormTurnsFixturesOffToo) {
  CQuarnObject* fixture = AddFixture(1.0f);
  // Adding the fixture may already have marked the geometry, so the flags are cleared to tie the
  // check below to On=No.
  ClearDirty();
  EXPECT_TRUE(Host().RunScript(L"-_PropertiesPage _Light On=No _Enter", 0)) << History();
  EXPECT_FALSE(GetLightFixtureUserData(fixture)->m_bOn);
  EXPECT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
}

}  // namespace
