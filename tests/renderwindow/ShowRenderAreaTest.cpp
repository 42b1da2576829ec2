// The render area shown in the views: the bands outside a custom image
// size, which views draw them, the command's scripted form and its dialog,
// and the bands blended into a real frame of the view.
#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "renderwindow/VantorShowRenderArea.h"

using headless::DialogScript;
using headless::ScriptedUser;

namespace {

// Control ids inside dialog template 13057. The dialog scripts and GetDlgItem find the controls by
// these numbers, so they have to match the dialog resource.
constexpr int kViewList = 13011;
constexpr int kUseBackground = 13210;
constexpr int kColorButton = 13211;
constexpr int kSlider = 13214;
constexpr int kReadout = 13213;

// Writes both rectangles as left,top,right,bottom in one string, so a single comparison covers all
// eight numbers and a failure prints them.
std::string Bands(const RECT b[2]) {
  auto one = [](const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  };
  return one(b[0]) + one(b[1]);
}

// Gives each test a new document with a 2:1 custom image size and known mask settings, and
// releases the conduit afterwards.
class ShowRenderAreaTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    // The bands need the custom size switched on. At 1000 x 500, a 400 x 320 view has room for an
    // image 400 x 200, which leaves the 60 pixel bands the tests below look for.
    settings.m_bCustomImageSize = true;
    settings.m_image_width = 1000;
    settings.m_image_height = 500;
    doc->Properties().SetRenderSettings(settings);
    // These settings are globals that outlive a test. At transparency 100 the mask adds nothing to
    // the frame, so a test that looks at pixels has to set its own value.
    RenderAreaMaskColor = 0;
    RenderAreaUserMaskColor = 0;
    RenderAreaMaskTransparency = 100;
  }
  void TearDown() override {
    // Runs before the base class takes the host down. Tests that never ran the command come
    // through here too, so releasing has to work when there is no conduit.
    ReleaseShowRenderArea();
    SetLockAspectRatio(false);
    VantorTest::TearDown();
  }
  // Finds a view by its viewport's current name and gives null if none matches. Most callers use
  // the result unchecked, so the name has to be one that a new document has.
  CQuarnView* View(const wchar_t* name) const {
    LX_SimpleArray<CQuarnView*> views;
    doc->GetViewList(views, true, true);
    for (CQuarnView* view : views)
      if (std::wstring(view->ActiveViewport().Name()) == name) return view;
    return nullptr;
  }
  // Asks the application's list of views and not the frame, so it tells whether a view is chosen
  // even when nothing has been drawn.
  bool Listed(const wchar_t* name) const { return App().IsRenderAreaView(View(name)); }
  CQuarnDoc* doc = nullptr;
};

TEST_F(ShowRenderAreaTest, BandsOutsideTheImage) {
  struct Case {
    const char* name;
    int imageWidth, imageHeight, portWidth, portHeight;
    bool any;
    const char* bands;
  };
  // In the first case the image fills the 400 pixel width and is 400 * 500 / 1000 = 200 high; the
  // 120 rows left over are split into 60 above and 60 below. In the second it fills the height of
  // 200 and is 200 wide, which leaves 100 on either side. A zero or negative size gives no bands.
  const Case cases[] = {
      {"wider image: bands above and below", 1000, 500, 400, 320, true, "(0,0,400,60)(0,260,400,320)"},
      {"narrower image: bands left and right", 500, 500, 400, 200, true, "(0,0,100,200)(300,0,400,200)"},
      {"landscape image in a portrait port", 1000, 500, 200, 400, true, "(0,0,400,100)(0,300,400,400)"},
      {"equal aspects", 1000, 500, 400, 200, false, "(0,0,0,0)(0,0,0,0)"},
      {"no image width", 0, 500, 400, 200, false, "(0,0,0,0)(0,0,0,0)"},
      {"no image height", 500, 0, 400, 200, false, "(0,0,0,0)(0,0,0,0)"},
      {"no port", 1000, 500, 0, 0, false, "(0,0,0,0)(0,0,0,0)"},
      {"negative port", 1000, 500, -400, 300, false, "(0,0,0,0)(0,0,0,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not initialised here, so the zero rectangles expected with a false result also show that the
    // function writes both entries when there are no bands.
    RECT bands[2];
    EXPECT_EQ(RenderAreaBands(c.imageWidth, c.imageHeight, c.portWidth, c.portHeight, bands), c.any);
    EXPECT_EQ(Bands(bands), c.bands);
  }
}

TEST_F(ShowRenderAreaTest, WhichViewsDrawTheBands) {
  CQuarnView* perspective = View(L"Perspective");
  CQuarnView* top = View(L"Top");
  // Only Perspective is put on the list, which makes Top the view that must stay without bands.
  ASSERT_TRUE(App().SetRenderAreaWindow(perspective->Window(), true));
  struct Case {
    const char* name;
    const CQuarnDoc* doc;
    const CQuarnView* view;
    bool lock, custom;
    bool any;
  };
  // Each row after the first changes one condition of a view that draws. A null view skips the
  // list and still gets bands, while a null document gives none.
  const Case cases[] = {
      {"a listed view", doc, perspective, false, true, true},
      {"a view not listed", doc, top, false, true, false},
      {"a viewport without a view", doc, nullptr, false, true, true},
      {"aspect ratio locked", doc, perspective, true, true, false},
      {"no custom size", doc, perspective, false, false, false},
      {"no document", nullptr, perspective, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the lock and the custom size are set for every row, so no row depends on what the one
    // before it left behind.
    SetLockAspectRatio(c.lock);
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_bCustomImageSize = c.custom;
    doc->Properties().SetRenderSettings(settings);
    RECT bands[2];
    EXPECT_EQ(RenderAreaBandsForView(c.doc, c.view, 400, 320, bands), c.any);
    EXPECT_EQ(Bands(bands), c.any ? "(0,0,400,60)(0,260,400,320)" : "(0,0,0,0)(0,0,0,0)");
  }
}

TEST_F(ShowRenderAreaTest, ScriptedFormShowsHidesAndToggles) {
  struct Step {
    const char* script;
    CQuarnCommand::result result;
    bool perspective, top, regenerates;
  };
  // The steps build on each other: the two view columns give the whole list after the step, not
  // just the view it names. Enter in place of an action succeeds but changes nothing, and a
  // cancelled run keeps the list; neither regenerates the document.
  const Step steps[] = {
      {"-_VantorShowRenderArea View=Top Show", CQuarnCommand::success, false, true, true},
      {"-_VantorShowRenderArea _Enter Show", CQuarnCommand::success, true, true, true},   // the active view
      {"-_VantorShowRenderArea View=Top Hide", CQuarnCommand::success, true, false, true},
      {"-_VantorShowRenderArea View=Perspective Toggle", CQuarnCommand::success, false, false, true},
      {"-_VantorShowRenderArea View=Perspective Toggle", CQuarnCommand::success, true, false, true},
      {"-_VantorShowRenderArea View=Top _Enter", CQuarnCommand::success, true, false, false},
      {"-_VantorShowRenderArea !", CQuarnCommand::cancel, true, false, false},
      {"-_VantorShowRenderArea View=Top !", CQuarnCommand::cancel, true, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    const int regens = doc->RegenCount();
    // Widens the text character by character, which is right only while the scripts are plain
    // ASCII.
    const std::wstring script(s.script, s.script + std::char_traits<char>::length(s.script));
    const CQuarnCommand::result result = Host().ExecuteCommand(script.c_str());
    // A step that is not to succeed may end with any other result; the exact code is not compared.
    if (s.result == CQuarnCommand::success)
      EXPECT_EQ(result, CQuarnCommand::success) << History();
    else
      EXPECT_NE(result, CQuarnCommand::success) << History();
    EXPECT_EQ(Listed(L"Perspective"), s.perspective);
    EXPECT_EQ(Listed(L"Top"), s.top);
    EXPECT_EQ(doc->RegenCount() > regens, s.regenerates);
  }
  // A scripted run leaves the conduit on for good.
  ASSERT_NE(ShowRenderRect(), nullptr);
  EXPECT_TRUE(ShowRenderRect()->m_Conduit.IsEnabled());
  EXPECT_TRUE(RenderAreaShown);
}

TEST_F(ShowRenderAreaTest, ViewsWithoutANameAreOfferedAsUnnamed) {
  // The pointer is fetched while the view still has its name, because View() could not find it by
  // L"Right" afterwards.
  CQuarnView* unnamed = View(L"Right");
  LX_ModelView nameless = unnamed->ActiveViewport().View();
  nameless.m_name = L"";
  ASSERT_TRUE(unnamed->ActiveViewport().SetView(nameless));
  // The quotes keep the two words together as one option value in the script.
  ASSERT_EQ(Host().ExecuteCommand(L"-_VantorShowRenderArea _View \"Unnamed view\" Show"), CQuarnCommand::success)
      << History();
  EXPECT_TRUE(App().IsRenderAreaView(unnamed)) << History();
}

TEST_F(ShowRenderAreaTest, TheBandsBlendOverTheFrame) {
  CQuarnView* perspective = View(L"Perspective");
  CQuarnView* top = View(L"Top");
  // The size has to be 400 x 320 for the sample points below: (10, 10) lies in the upper band,
  // (10, 300) in the lower one and (200, 160) in the image.
  ASSERT_TRUE(perspective->SetSize(400, 320));
  ASSERT_TRUE(top->SetSize(400, 320));
  perspective->SetDisplayMode(CQuarnView::shaded_display);
  perspective->Redraw();
  top->Redraw();
  // Sampled before any view is listed, so these are the colours of the frame without a mask.
  const COLORREF before = perspective->Display().Pixel(10, 10);
  const COLORREF middleBefore = perspective->Display().Pixel(200, 160);
  const COLORREF topBefore = top->Display().Pixel(10, 10);

  // Set before the command, whose own redraw then picks up the colour and transparency; the test
  // does not redraw here.
  RenderAreaMaskColor = RGB(255, 0, 0);
  RenderAreaMaskTransparency = 40;
  ASSERT_EQ(Host().ExecuteCommand(L"-_VantorShowRenderArea View=Perspective Show"), CQuarnCommand::success);
  const COLORREF band = perspective->Display().Pixel(10, 10);
  // 60% of the mask over 40% of what was there.
  EXPECT_NEAR(GetRValue(band), 0.6 * 255 + 0.4 * GetRValue(before), 1.5);
  EXPECT_NEAR(GetGValue(band), 0.4 * GetGValue(before), 1.5);
  // The band covers rows 0 to 59, and its bottom edge of 60 is exclusive. Row 60 is compared with
  // the colour from row 10, so this relies on the background being the same in both places.
  EXPECT_EQ(perspective->Display().Pixel(10, 59), band);
  EXPECT_EQ(perspective->Display().Pixel(10, 60), before);
  EXPECT_EQ(perspective->Display().Pixel(200, 160), middleBefore);
  EXPECT_EQ(perspective->Display().Pixel(10, 300), band);
  EXPECT_EQ(top->Display().Pixel(10, 10), topBefore);

  // The viewport background stands for the mask colour -1.
  RenderAreaMaskColor = -1;
  // At transparency 0 the mask covers the frame completely, so the pixel can be compared exactly.
  RenderAreaMaskTransparency = 0;
  perspective->Redraw();
  EXPECT_EQ(perspective->Display().Pixel(10, 10),
            Host().AppSettings().AppearanceSettings().m_viewport_background_color.ToCOLORREF());
}

TEST_F(ShowRenderAreaTest, DialogOkStoresTheSettings) {
  ScriptedUser::QueueColorAnswer(RGB(10, 200, 30));
  // The starting values of these three would fail the checks at the end, so a dialog step that
  // never ran cannot go unnoticed.
  int regensAfterTick = -1;
  bool buttonEnabledAfterBox = true;
  int transparencyWhileTracking = -1;
  // The answers are queued first because the command returns only after its dialog has closed. The
  // steps run in the order given, and their lambdas write to locals of this test while the command
  // is running.
  ScriptedUser::QueueDialog(
      DialogScript::ForTemplate(13057)
          .SelectString(kViewList, L"Top")
          .CheckItem(kViewList, 0, 1)
          .Call([&](HWND) { regensAfterTick = doc->RegenCount(); })
          .Click(kColorButton)
          .Check(kUseBackground, 1)
          .Call([&](HWND dialog) {
            buttonEnabledAfterBox = ::IsWindowEnabled(::GetDlgItem(dialog, kColorButton)) != FALSE;
          })
          .Check(kUseBackground, 0)
          .Call([&](HWND dialog) {
            // The thumb dragged but not let go.
            HWND slider = ::GetDlgItem(dialog, kSlider);
            ::SendMessageW(slider, TBM_SETPOS, TRUE, 70);
            ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 70), reinterpret_cast<LPARAM>(slider));
            // Read in the middle of the drag: tracking the thumb must leave the stored
            // transparency at its starting value of 100.
            transparencyWhileTracking = RenderAreaMaskTransparency;
          })
          .SetPosition(kSlider, 40)
          .Click(IDOK));
  const int regens = doc->RegenCount();
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorShowRenderArea"), CQuarnCommand::success) << History();
  EXPECT_TRUE(Listed(L"Top"));
  // Ticking a view regenerates the document at once, while the dialog is still open, not only on
  // OK.
  EXPECT_GT(regensAfterTick, regens);
  EXPECT_FALSE(buttonEnabledAfterBox);
  EXPECT_EQ(transparencyWhileTracking, 100);
  EXPECT_EQ(RenderAreaMaskTransparency, 40);
  // The box ended up unticked, so the colour picked is both the remembered user colour and the
  // mask in use.
  EXPECT_EQ(RenderAreaUserMaskColor, static_cast<int>(RGB(10, 200, 30)));
  EXPECT_EQ(RenderAreaMaskColor, static_cast<int>(RGB(10, 200, 30)));
  EXPECT_TRUE(RenderAreaShown);
  EXPECT_TRUE(ShowRenderRect()->m_Conduit.IsEnabled());

  // The background box ticked and OK: the mask is the viewport background.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(13057).Check(kUseBackground, 1).Click(IDOK));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorShowRenderArea"), CQuarnCommand::success);
  EXPECT_EQ(RenderAreaMaskColor, -1);
  // The user's colour is kept apart from the mask in use, so choosing the background does not lose
  // it.
  EXPECT_EQ(RenderAreaUserMaskColor, static_cast<int>(RGB(10, 200, 30)));
}

TEST_F(ShowRenderAreaTest, DialogCancelRestoresViewsColourAndTransparency) {
  // Front starts out listed, so Cancel has to undo a change in each direction: Top ticked and
  // Front unticked.
  ASSERT_TRUE(App().SetRenderAreaWindow(View(L"Front")->Window(), true));
  RenderAreaMaskColor = RGB(1, 2, 3);
  RenderAreaUserMaskColor = RGB(1, 2, 3);
  RenderAreaMaskTransparency = 25;
  std::wstring readout;
  ScriptedUser::QueueColorAnswer(RGB(200, 0, 0));
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(13057)
                                .SelectString(kViewList, L"Top")
                                .CheckItem(kViewList, 0, 1)
                                .SelectString(kViewList, L"Front")
                                .CheckItem(kViewList, 1, 0)
                                .Click(kColorButton)
                                .SetPosition(kSlider, 80)
                                .Call([&](HWND dialog) {
                                  wchar_t text[32] = {};
                                  ::GetDlgItemTextW(dialog, kReadout, text, 32);
                                  readout = text;
                                })
                                .Click(IDCANCEL));
  EXPECT_NE(Host().ExecuteCommand(L"_VantorShowRenderArea"), CQuarnCommand::success);
  // Shows that the dialog did take the slider's 80, so finding 25 afterwards means it was put back
  // and not merely never touched.
  EXPECT_EQ(readout, L"80%");
  EXPECT_FALSE(Listed(L"Top"));
  EXPECT_TRUE(Listed(L"Front"));
  EXPECT_EQ(RenderAreaMaskColor, static_cast<int>(RGB(1, 2, 3)));
  EXPECT_EQ(RenderAreaUserMaskColor, static_cast<int>(RGB(1, 2, 3)));
  EXPECT_EQ(RenderAreaMaskTransparency, 25);
  // Cancelled before any OK: the conduit is off again.
  EXPECT_FALSE(RenderAreaShown);
  // Cancel only disables the conduit; the object itself is still there to ask.
  EXPECT_FALSE(ShowRenderRect()->m_Conduit.IsEnabled());
}

TEST_F(ShowRenderAreaTest, TheConduitGoesWithThePlugIns) {
  ASSERT_EQ(Host().ExecuteCommand(L"-_VantorShowRenderArea _Enter Show"), CQuarnCommand::success);
  ASSERT_NE(ShowRenderRect(), nullptr);
  ReleaseShowRenderArea();
  EXPECT_EQ(ShowRenderRect(), nullptr);
  // The display's own list is checked as well, since an entry left there would outlast the conduit
  // it refers to.
  EXPECT_TRUE(CQuarnDisplayConduit::EnabledConduits().empty());
  // The next run makes a new one.
  ASSERT_EQ(Host().ExecuteCommand(L"-_VantorShowRenderArea _Enter Hide"), CQuarnCommand::success);
  // Hide needs the conduit object too, so even a run that shows nothing creates it.
  EXPECT_NE(ShowRenderRect(), nullptr);
}

}  // namespace
