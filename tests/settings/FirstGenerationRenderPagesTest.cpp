// The first-generation render settings pages: what they show when they
// open, which rows each choice enables, what apply writes (and that a
// refused value writes nothing), and the Advanced page's ambient light,
// season and command-line form.
#include <QuarnSdk.h>
#include <win32/htmlhelp.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PageFormCommand.h"
#include "VantorTest.h"
#include "core/VantorHelp.h"
#include "core/VantorHelpers.h"
#include "render/QnrEventWatcher.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorRenderPage1.h"
#include "settings/VantorRenderPage2.h"

using headless::ScriptedUser;

namespace {

// Fixture for both render settings pages. A test fills the plug-in's document or the host's render
// settings first, then opens a page, because the controls are checked against those stored values
// at opening. The page is driven through window messages, as a user would drive it, and the
// results are read back from the same stores.
class FirstGenerationPagesTest : public VantorTest {
 protected:
  // The base set-up has to run first, since Host() and the plug-ins are used right after it. The
  // two form commands are what the scripts below reach by name, so they must exist before any
  // RunScript call.
  void SetUp() override {
    VantorTest::SetUp();
    documentPages = std::make_unique<PageFormCommand>(L"DocumentPropertiesPage",
                                                      CQuarnPagesDialog::document_properties_dialog, 1);
    objectPages =
        std::make_unique<PageFormCommand>(L"PropertiesPage", CQuarnPagesDialog::object_properties_dialog, 2);
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  }
  // Pages go first because they were built on the document and the main window, then the form
  // commands, and the base class last. Deleting a null page2 does nothing, so tests that never
  // opened it or already reset it need no check.
  void TearDown() override {
    DeletePage1();
    delete page2;
    documentPages.reset();
    objectPages.reset();
    VantorTest::TearDown();
  }
  // The host deletes a page's sub-pages; here the test does.
  static void DeleteWithSubPages(CQuarnStackedDialogPage* page) {
    // The loop relies on a sub-page leaving its parent's list when it is deleted, so index 0 is
    // the next one each time. A null page is accepted, which lets TearDown run after a test that
    // opened none.
    if (page == nullptr) return;
    while (page->SubPageCount() > 0) delete page->SubPage(0);
    delete page;
  }
  // Clearing the pointer makes a second call harmless. Tests that loop over cases call this after
  // each one, and TearDown calls it again.
  void DeletePage1() {
    DeleteWithSubPages(page1);
    page1 = nullptr;
  }
  // Opens the page as a child of the main window and keeps it in page1. An earlier page is not
  // deleted here, so a test that opens several must call DeletePage1 in between.
  CVantorRenderPage1& Page1(CVantorPlugIn* plugin = Raytrace()) {
    page1 = new CVantorRenderPage1(plugin, *doc, Host().MainWnd());
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns a reference.
    EXPECT_TRUE(page1->Create(IDD_VANTOR_RENDER_PAGE1, CWnd::FromHandle(Host().MainWnd())));
    return *page1;
  }
  // As with Page1, the pointer is simply overwritten: delete the old page and clear page2 before
  // opening another.
  CVantorRenderPage2& Page2(CVantorPlugIn* plugin = Raytrace()) {
    page2 = new CVantorRenderPage2(plugin, *doc, Host().MainWnd());
    EXPECT_TRUE(page2->Create(IDD_VANTOR_RENDER_PAGE2, CWnd::FromHandle(Host().MainWnd())));
    return *page2;
  }
  static HWND Item(CWnd& page, int id) { return ::GetDlgItem(page.GetSafeHwnd(), id); }
  static bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(Item(page, id)) != FALSE; }
  // Sends the WM_COMMAND a control would send to its parent: id in the low word, code in the high
  // word, the control's handle in LPARAM. SendMessage returns after the handler has run, so
  // results can be checked at once.
  static void Notify(CWnd& page, int id, UINT code) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(Item(page, id)));
  }
  // CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE that a
  // user's choice would cause has to be sent separately.
  static void Choose(CWnd& page, int id, int index) {
    ::SendMessageW(Item(page, id), CB_SETCURSEL, WPARAM(index), 0);
    Notify(page, id, CBN_SELCHANGE);
  }
  // Gives CB_ERR, which is -1, when nothing is selected.
  static int Chosen(CWnd& page, int id) { return int(::SendMessageW(Item(page, id), CB_GETCURSEL, 0, 0)); }
  // BM_CLICK makes the button change its own state and notify its parent, so no separate Notify is
  // needed.
  static void Click(CWnd& page, int id) { ::SendMessageW(Item(page, id), BM_CLICK, 0, 0); }
  // Sets the text and then reports that the focus has left the edit, which is when the page takes
  // the value. Tests that want OnApply itself to read the edit set the window text directly
  // instead.
  static void Type(CWnd& page, int id, const wchar_t* text) {
    ::SetWindowTextW(Item(page, id), text);
    Notify(page, id, EN_KILLFOCUS);
  }
  static std::wstring Text(CWnd& page, int id) {
    // Longer texts are cut to 127 characters and a terminator. The zero fill makes the result
    // empty if the call copies nothing.
    wchar_t buffer[128] = {};
    ::GetWindowTextW(Item(page, id), buffer, 128);
    return buffer;
  }
  // Text that does not begin with a number reads as 0, so an empty edit and a real zero look the
  // same here.
  static double Number(CWnd& page, int id) { return std::wcstod(Text(page, id).c_str(), nullptr); }
  // Each plug-in has a render document of its own. Tests that check whether a page reaches both
  // ask for the photometric one explicitly.
  static CVantorOxDoc* Ox(CVantorPlugIn* plugin = Raytrace()) { return plugin->OxDoc(); }

  std::unique_ptr<PageFormCommand> documentPages, objectPages;
  CQuarnDoc* doc = nullptr;
  // Both pages are held as plain pointers that the fixture must delete; null means that none is
  // open.
  CVantorRenderPage1* page1 = nullptr;
  CVantorRenderPage2* page2 = nullptr;
};

// ---- The render settings page

TEST_F(FirstGenerationPagesTest, ProjectionKindsOpenAndApply) {
  // The rows fit one rule: index 0 stands for the stored -1, and the other indexes used here stand
  // for the value one higher, so index 1 is 2, index 3 is 4 and index 4 is 5.
  const struct {
    int stored;
    int shown;   // list index at opening
    int chosen;  // list index chosen, -1 none
    int applied;
  } cases[] = {{2, 1, -1, 2},    // offered here, and kept
               {-1, 0, -1, -1},
               {4, 3, 0, -1},    // "Use default projection"
               {-1, 0, 4, 5}};
  for (const auto& c : cases) {
    Ox()->m_nProjectionOverride = c.stored;
    CVantorRenderPage1& page = Page1();
    EXPECT_EQ(Chosen(page, IDC_VRP1_PROJECTION), c.shown) << c.stored;
    // With -1 the list is left alone, which checks that apply writes back the value the page
    // opened with even when no selection change was ever reported.
    if (c.chosen >= 0) Choose(page, IDC_VRP1_PROJECTION, c.chosen);
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(Ox()->m_nProjectionOverride, c.applied) << c.stored;
    DeletePage1();
  }
}

// Levels 0 and 1 share the Low button. From level 3 up the High button is checked and the quality
// index is the level minus 3, limited to 2: level 4 gives 1, level 5 gives 2, and level 7 also
// gives 2.
TEST_F(FirstGenerationPagesTest, AntialiasLevelsOpenOnTheirButtons) {
  const struct {
    int level, button, quality;
  } cases[] = {{0, IDC_VRP1_LOW, 0},  {1, IDC_VRP1_LOW, 0},  {2, IDC_VRP1_MEDIUM, 0}, {3, IDC_VRP1_HIGH, 0},
               {4, IDC_VRP1_HIGH, 1}, {5, IDC_VRP1_HIGH, 2}, {7, IDC_VRP1_HIGH, 2}};
  for (const auto& c : cases) {
    Ox()->ViewSettings().m_antialias = c.level;
    CVantorRenderPage1& page = Page1();
    EXPECT_EQ(page.IsDlgButtonChecked(c.button), BST_CHECKED) << c.level;
    EXPECT_EQ(Chosen(page, IDC_VRP1_HIGH_QUALITY), c.quality) << c.level;
    // Soft shadows belong to the High button, so the expected state follows from the button column
    // instead of a column of its own.
    EXPECT_EQ(Enabled(page, IDC_VRP1_SOFT_SHADOWS), c.button == IDC_VRP1_HIGH) << c.level;
    DeletePage1();
  }
}

TEST_F(FirstGenerationPagesTest, MediumDisablesItsRowsButTheBoxesStillApply) {
  CQnOxViewSettings& vs = Ox()->ViewSettings();
  // Level 4 opens on High with depth of field on, so the rows start enabled and the click on
  // Medium has something to disable.
  vs.m_antialias = 4;
  vs.m_renderFlags = 16;
  vs.m_depthOfField = 1;
  vs.m_dofDistance = 7.0;
  CVantorRenderPage1& page = Page1();
  EXPECT_TRUE(Enabled(page, IDC_VRP1_FOCAL));
  Click(page, IDC_VRP1_MEDIUM);
  for (int id : {IDC_VRP1_HIGH_QUALITY, IDC_VRP1_SOFT_SHADOWS, IDC_VRP1_DEPTH_OF_FIELD, IDC_VRP1_NO_BLURRY_REFLECTIONS,
                 IDC_VRP1_NO_BLURRY_TRANSPARENCY, IDC_VRP1_DOF_DISTANCE, IDC_VRP1_FOCAL, IDC_VRP1_FUZZ})
    EXPECT_FALSE(Enabled(page, id)) << id;
  ASSERT_TRUE(page.OnApply());
  EXPECT_EQ(vs.m_antialias, 2);
  // Bit 16 was set before the page opened and bit 128 was not. Finding both shows that apply wrote
  // the states of the disabled boxes and did not just leave the old flags. Other bits are masked
  // out.
  EXPECT_EQ(vs.m_renderFlags & (16 | 128), 16 | 128) << "the boxes' states are written";
  // Depth of field is switched off while its distance of 7.0 survives, so going back to High later
  // does not lose the number.
  EXPECT_EQ(vs.m_depthOfField, 0);
  EXPECT_EQ(vs.m_dofDistance, 7.0) << "distances kept";
  // The page was opened for the raytrace plug-in, yet the photometric plug-in's own view settings
  // change too.
  EXPECT_EQ(Photometric()->OxDoc()->ViewSettings().m_antialias, 2) << "both plug-ins";
}

// The accepted widths are 1 to 10000. The table tries the upper limit itself, the values just
// outside both limits, and text that is no number.
TEST_F(FirstGenerationPagesTest, CustomSizesTakeWhatTheEditsAllow) {
  const struct {
    const wchar_t* width;
    bool applied;
  } cases[] = {{L"20", true}, {L"10000", true}, {L"0", false}, {L"10001", false}, {L"abc", false}};
  for (const auto& c : cases) {
    // This is a copy: changes to it reach the document only through SetRenderSettings. Each case
    // restores the size and the flag, because an accepted case before it has changed them.
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_bCustomImageSize = false;
    settings.m_image_width = 640;
    doc->Properties().SetRenderSettings(settings);
    // The level starts at 1 and Medium will ask for 2. That valid, unrelated change is the witness
    // that a refused width stops the whole apply and not just the size.
    Ox()->ViewSettings().m_antialias = 1;
    CVantorRenderPage1& page = Page1();
    Choose(page, IDC_VRP1_SIZE, 1);
    EXPECT_TRUE(Enabled(page, IDC_VRP1_WIDTH));
    Click(page, IDC_VRP1_MEDIUM);
    ::SetWindowTextW(Item(page, IDC_VRP1_WIDTH), c.width);
    // The width was put in without a focus change, so nothing has judged it yet and OnApply must
    // read and check the edit itself.
    EXPECT_EQ(page.OnApply(), c.applied) << c.width;
    const LX_ModelRenderSettings after = doc->Properties().RenderSettings();
    if (c.applied) {
      EXPECT_TRUE(after.m_bCustomImageSize);
      // std::stoi throws on text such as \"abc\", so the conversion belongs in the branch for
      // accepted widths.
      EXPECT_EQ(after.m_image_width, std::stoi(c.width));
      EXPECT_EQ(Ox()->ViewSettings().m_antialias, 2);
    } else {
      // A refused value writes nothing at all.
      EXPECT_FALSE(after.m_bCustomImageSize) << c.width;
      EXPECT_EQ(after.m_image_width, 640);
      EXPECT_EQ(Ox()->ViewSettings().m_antialias, 1) << c.width;
    }
    DeletePage1();
  }
}

TEST_F(FirstGenerationPagesTest, UnitsConvertThePrintedSize) {
  CVantorRenderResolution& record = *Ox()->RenderResolution();
  // Assigning through the reference resets the plug-in's own record to the defaults, so the
  // expected numbers do not depend on what was stored before.
  record = CVantorRenderResolution();
  record.m_nMode = 1;
  CVantorRenderPage1& page = Page1();
  // The default printed width is 8 inches at 72 pixels per inch: 8 x 72 = 576. In millimetres the
  // same width is 8 x 25.4 = 203.2.
  EXPECT_EQ(page.ImageWidth(), 576);
  Click(page, IDC_VRP1_MILLIMETERS);
  EXPECT_NEAR(Number(page, IDC_VRP1_PRINT_WIDTH), 203.2, 1e-9);
  // The resolution converts the other way, divided by 25.4, which gives about 2.8346. The
  // tolerance is wider than for the width because the number is read back from the edit's text.
  EXPECT_NEAR(Number(page, IDC_VRP1_RESOLUTION), 72.0 / 25.4, 1e-4);
  EXPECT_EQ(Text(page, IDC_VRP1_RESOLUTION_LABEL), L"pixels per millimeter");
  // A change of unit converts the two numbers in opposite directions, so the pixel count must stay
  // at 576.
  EXPECT_EQ(page.ImageWidth(), 576);
  // Too many pixels: at most 10000.
  Type(page, IDC_VRP1_PRINT_WIDTH, L"5000");
  // 5000 mm at 2.8346 pixels per millimetre would be about 14173 pixels, so the limit of 10000
  // takes effect.
  EXPECT_EQ(page.ImageWidth(), 10000);
}

TEST_F(FirstGenerationPagesTest, PrintModeApplyKeepsThePresetAndReachesBothPlugIns) {
  Ox()->RenderResolution()->m_nMode = 1;
  CVantorRenderPage1& page = Page1();
  // Index 4 is stored as preset 5, so the stored number is one above the list index.
  Choose(page, IDC_VRP1_PRESET, 4);   // "Printer, high quality"
  EXPECT_EQ(page.ImageWidth(), 2400);
  ASSERT_TRUE(page.OnApply());
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    const CVantorRenderResolution& r = *plugin->OxDoc()->RenderResolution();
    EXPECT_EQ(r.m_nPreset, 5);
    EXPECT_EQ(r.m_nMode, 1);
  }
  // Apply also hands the computed pixels to the host as a custom size, so the document's render
  // settings agree with the print record.
  const LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  EXPECT_TRUE(settings.m_bCustomImageSize);
  EXPECT_EQ(settings.m_image_width, 2400);
  EXPECT_EQ(settings.m_image_height, 3000);
  // The list still shows the preset: a recompute in the open page keeps it.
  EXPECT_EQ(Chosen(page, IDC_VRP1_PRESET), 4);
  Type(page, IDC_VRP1_PRINT_WIDTH, L"4");
  EXPECT_EQ(page.Resolution().m_nPreset, 5);
  // Width 4 gives 1200, which is 300 pixels per unit. The earlier 2400 x 3000 pixels were
  // therefore a sheet of 8 by 10 at the same resolution, and the preset's resolution was used
  // again for the new width.
  EXPECT_EQ(page.ImageWidth(), 1200);
}

TEST_F(FirstGenerationPagesTest, MatchAspectKeepsTheViewportsProportion) {
  CQuarnView* view = Host().ActiveView();
  ASSERT_NE(view, nullptr);
  // A 200 x 100 view has the proportion 2 to 1, from which the table follows: width 100 gives
  // height 50, height 30 gives width 60, and width 101 gives 50.5, rounded up to 51.
  ASSERT_TRUE(view->SetSize(200, 100));
  // LockAspectRatio is shared state outside the page. It starts off so that finding it on after
  // OnApply proves the page wrote it, and it is switched off again at the end for later tests.
  LockAspectRatio = false;
  CVantorRenderPage1& page = Page1();
  Choose(page, IDC_VRP1_SIZE, 1);
  Click(page, IDC_VRP1_MATCH_ASPECT);
  const struct {
    int edit;
    const wchar_t* text;
    int other;
    int expected;
  } cases[] = {{IDC_VRP1_WIDTH, L"100", IDC_VRP1_HEIGHT, 50},
               {IDC_VRP1_WIDTH, L"101", IDC_VRP1_HEIGHT, 51},
               {IDC_VRP1_HEIGHT, L"30", IDC_VRP1_WIDTH, 60}};
  for (const auto& c : cases) {
    Type(page, c.edit, c.text);
    EXPECT_EQ(Number(page, c.other), c.expected) << c.text;
  }
  ASSERT_TRUE(page.OnApply());
  EXPECT_TRUE(LockAspectRatio);
  SetLockAspectRatio(false);
}

// LensValue is static, so no page is opened. The one usable result is 1 / 0.3, about 3.333; a
// negative result, one that is not finite, and a fuzz of 0 all fall back to 3.5.
TEST_F(FirstGenerationPagesTest, LensValues) {
  const struct {
    double focal, distance;
    int fuzz;
    float expected;
  } cases[] = {{2.0, 1.0, 10, 1.0f / 0.3f},
               {0.5, 1.0, 10, 3.5f},   // negative
               {1.0, 1.0, 10, 3.5f},   // focal distance equal to the lens: not finite
               {3.0, 1.0, 0, 3.5f}};
  for (const auto& c : cases)
    EXPECT_NEAR(CVantorRenderPage1::LensValue(1.0, c.focal, c.distance, c.fuzz), c.expected, 1e-5) << c.focal;
}

TEST_F(FirstGenerationPagesTest, SubPagesAndHelp) {
  CVantorRenderPage1& page = Page1();
  EXPECT_EQ(page.SubPageCount(), 1) << "Advanced only, for the raytrace plug-in";
  EXPECT_EQ(std::wstring(page.SubPage(0)->EnglishPageTitle()), L"Advanced");
  // This second page never gets a window, which shows that the sub-pages are added by the
  // constructor. The fixture does not hold it, so the test deletes it together with its sub-pages.
  auto* photometric = new CVantorRenderPage1(Photometric(), *doc, Host().MainWnd());
  EXPECT_EQ(photometric->SubPageCount(), 2);
  DeleteWithSubPages(photometric);
  ResetHelpFilePath();
  // The log is emptied first so that the single entry expected below can only come from this page.
  // WM_HELP is the message Windows sends for F1.
  win32::ResetHtmlHelpLog();
  page.SendMessage(WM_HELP, 0, 0);
  ASSERT_EQ(win32::HtmlHelpLog().size(), 1u);
  EXPECT_EQ(win32::HtmlHelpLog()[0].data, 65u);
}

// The command-line form, through the document-properties command.
TEST_F(FirstGenerationPagesTest, CommandLineFormEditsResolutionAntialiasingAndEffects) {
  // Off, the flag makes the scripts below reach the first-generation page's form. It belongs to
  // the application object and not to the fixture, so the test sets it back at the end.
  VantorApp().m_bUseNewRenderPage = false;
  // Starting from 0 lets the later check compare the whole flag word: the two options in the
  // script must set bits 16 and 64 and nothing else.
  Ox()->ViewSettings().m_renderFlags = 0;
  // Resolution takes No, then width and height. The first _Enter leaves the SpecialEffects options
  // and the second closes the form. Option names have to be typed exactly as the form spells them,
  // Antialising included.
  EXPECT_TRUE(Host().RunScript(
      L"-_DocumentPropertiesPage _Render Resolution No 320 200 Antialising=8xSlower SpecialEffects SoftShadows "
      L"TransparencyBlurry=Off _Enter _Enter",
      0))
      << History();
  const LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  EXPECT_TRUE(settings.m_bCustomImageSize);
  EXPECT_EQ(settings.m_image_width, 320);
  EXPECT_EQ(settings.m_image_height, 200);
  EXPECT_EQ(Ox()->ViewSettings().m_antialias, 4);
  EXPECT_EQ(Ox()->ViewSettings().m_renderFlags, 16 | 64);
  EXPECT_TRUE(doc->IsModified());
  // Yes asks for no numbers, so one _Enter closes the form, and the custom size set by the script
  // before is switched off again.
  EXPECT_TRUE(Host().RunScript(L"-_DocumentPropertiesPage _Render Resolution Yes _Enter", 0)) << History();
  EXPECT_FALSE(doc->Properties().RenderSettings().m_bCustomImageSize);
  // A size outside 1 to 10000 cancels the form and writes nothing.
  EXPECT_FALSE(Host().RunScript(L"-_DocumentPropertiesPage _Render Resolution No 0", 0));
  EXPECT_FALSE(doc->Properties().RenderSettings().m_bCustomImageSize);
  VantorApp().m_bUseNewRenderPage = true;
}

// ---- The Advanced page

TEST_F(FirstGenerationPagesTest, PhotometricShowsStrengthAndKeepsTheHostColour) {
  // An unusual colour is stored in the host first, so that any write to it by the page would show
  // at the end.
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  settings.m_ambient_light = LX_Color(1, 2, 3);
  doc->Properties().SetRenderSettings(settings);
  CVantorRenderPage2& page = Page2(Photometric());
  EXPECT_EQ(Text(page, IDC_VRP2_INTENSITY_LABEL), L"&Strength:");
  EXPECT_FALSE(Enabled(page, IDC_VRP2_COLOR));
  EXPECT_FALSE(Enabled(page, IDC_VRP2_COLOR_LABEL));
  ::SetWindowTextW(Item(page, IDC_VRP2_INTENSITY), L"40");
  ASSERT_TRUE(page.OnApply());
  // The edit holds a percentage and the engine a fraction: 40 becomes 0.4. Both ambient values of
  // the plug-in must receive it.
  EXPECT_FLOAT_EQ(Ox(Photometric())->RaytraceAmbient(), 0.4f);
  EXPECT_FLOAT_EQ(Ox(Photometric())->AmbientForSimpleRaytracing(), 0.4f);
  EXPECT_EQ(doc->Properties().RenderSettings().m_ambient_light, LX_Color(1, 2, 3));
}

TEST_F(FirstGenerationPagesTest, RaytraceIntensityAndColourReachEngineAndHost) {
  CVantorRenderPage2& page = Page2();
  EXPECT_FALSE(::IsWindowVisible(Item(page, IDC_VRP2_PERCENT)));
  // The answer must be queued before the click, because the click opens the colour dialog and
  // returns after it has closed.
  ScriptedUser::QueueColorAnswer(RGB(51, 102, 204));
  Click(page, IDC_VRP2_COLOR);
  ::SetWindowTextW(Item(page, IDC_VRP2_INTENSITY), L"40");
  ASSERT_TRUE(page.OnApply());
  EXPECT_FLOAT_EQ(Ox()->AmbientForSimpleRaytracing(), 0.4f);
  EXPECT_FLOAT_EQ(Ox()->RaytraceAmbient(), 0.4f);
  float rgb[3] = {};
  Ox()->AmbientColorForSimpleRaytracing(rgb);
  // Channels are scaled from 0..255 to 0..1: 51 / 255 = 0.2 and 204 / 255 = 0.8.
  EXPECT_NEAR(rgb[0], 0.2f, 1e-6);
  EXPECT_NEAR(rgb[2], 0.8f, 1e-6);
  // The host receives the chosen colour as it is, not dimmed by the intensity of 40.
  EXPECT_EQ(doc->Properties().RenderSettings().m_ambient_light, LX_Color(51, 102, 204));
  // Outside 0 to 100: refused, nothing written.
  ::SetWindowTextW(Item(page, IDC_VRP2_INTENSITY), L"140");
  EXPECT_FALSE(page.OnApply());
  EXPECT_FLOAT_EQ(Ox()->RaytraceAmbient(), 0.4f);
}

// Both ways of setting the season, the page and the script, are tried with the same season and
// with a new one. Writing season 3 over 3 must leave the geometry clean.
TEST_F(FirstGenerationPagesTest, OnlyANewSeasonMarksTheGeometry) {
  const struct {
    const wchar_t* how;
    bool changed;
  } cases[] = {{L"page", false}, {L"page", true}, {L"script", false}, {L"script", true}};
  for (const auto& c : cases) {
    Ox()->SetSeason(3);
    // Cleared after SetSeason, so that nothing the preparation did can be mistaken for the effect
    // of the page or the script.
    Raytrace()->EventWatcher().ClearDirtyFlags();
    const int season = c.changed ? 5 : 3;
    // The std::wstring makes this a comparison of characters; comparing the two pointers would
    // compare addresses.
    if (std::wstring(c.how) == L"page") {
      CVantorRenderPage2& page = Page2();
      // For the season the list index and the stored number are the same, unlike the projection
      // list.
      Choose(page, IDC_VRP2_SEASON, season);
      ASSERT_TRUE(page.OnApply());
      delete page2;
      // Without the reset TearDown would delete the page a second time.
      page2 = nullptr;
    } else {
      VantorApp().m_bUseNewRenderPage = false;
      // The script names the same seasons as the page cases: Summer is 3 and Autumn is 5. One
      // _Enter leaves the Miscellaneous options and the other closes the form.
      const std::wstring script =
          L"-_DocumentPropertiesPage \"Vantor>Advanced\" Miscellaneous PlantSeason=" +
          std::wstring(season == 5 ? L"Autumn" : L"Summer") + L" _Enter _Enter";
      EXPECT_TRUE(Host().RunScript(script.c_str(), 0)) << History();
      VantorApp().m_bUseNewRenderPage = true;
    }
    EXPECT_EQ(Ox()->Season(), season) << c.how;
    EXPECT_EQ(Raytrace()->EventWatcher().IsGeometryDirty(), c.changed) << c.how << " " << c.changed;
  }
}

// The bounce counts have a lower limit of 0, and 500 is still accepted. A Reflection of -1 makes
// the script fail, and the 0 written by the first script stays.
TEST_F(FirstGenerationPagesTest, CommandLineBouncesTakeAnyValueFromZero) {
  VantorApp().m_bUseNewRenderPage = false;
  EXPECT_TRUE(Host().RunScript(
      L"-_DocumentPropertiesPage \"Vantor>Advanced\" Bounces Reflection=0 Transparency=500 _Enter _Enter", 0))
      << History();
  EXPECT_EQ(Ox()->ViewSettings().m_reflectionBounces, 0);
  EXPECT_EQ(Ox()->ViewSettings().m_transparencyBounces, 500);
  EXPECT_FALSE(Host().RunScript(L"-_DocumentPropertiesPage \"Vantor>Advanced\" Bounces Reflection=-1", 0));
  EXPECT_EQ(Ox()->ViewSettings().m_reflectionBounces, 0);
  VantorApp().m_bUseNewRenderPage = true;
}

}  // namespace
