// The render settings page and its Advanced page, opened on the host's main
// window and driven through their rows as a person would: sizes, units,
// aspect, projections, apply to both plug-ins, antialiasing levels, lens
// values, seasons and the number format.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorOptionsRenderPage.h"
#include "settings/VantorOptionsRenderPage2.h"
#include "settings/VantorRenderResolution.h"

namespace {

using headless::ScriptedUser;
using headless::UserAction;

// Creates the render settings pages directly as children of the host's main window, without the
// Options dialog, and works their rows through scripted user actions. This helper gives an action
// the label of its row, Do performs it on the page and pumps messages, and the test then reads the
// page's fields. A test sets the document's size, the print record or the view settings before
// opening a page, because the page takes its values at that moment. OnApply writes them back, and
// several tests check that the photometric plug-in receives them as well as the raytracer.
UserAction At(UserAction action, const wchar_t* label) {
  action.label = label;
  return action;
}

class VantorOptionsRenderPageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_NE(Host().ActiveDoc(), nullptr);
    // The open or closed state of the groups is static and outlives a page. Opening them all here
    // keeps a group closed by one test from hiding rows in the next.
    CVantorOptionsRenderPage::s_expanded[0] = CVantorOptionsRenderPage::s_expanded[1] =
        CVantorOptionsRenderPage::s_expanded[2] = 1;
  }
  CQuarnDoc& Doc() { return *Host().ActiveDoc(); }
  CVantorOxDoc& OxDoc() { return *Raytrace()->OxDoc(); }
  CVantorRenderResolution& Record() { return *OxDoc().RenderResolution(); }
  // Changes a copy of the render settings and writes it back whole, so the other settings keep
  // their values. Call it before Open, or the page will not show the new size.
  void SetSize(bool custom, int width, int height) {
    LX_ModelRenderSettings s = Doc().Properties().RenderSettings();
    s.m_bCustomImageSize = custom;
    s.m_image_width = width;
    s.m_image_height = height;
    Doc().Properties().SetRenderSettings(s);
  }
  // The page opened as the dialog would open it.
  std::unique_ptr<CVantorOptionsRenderPage> Open() {
    // The caller owns the page and has to destroy its window before releasing the object, which is
    // what Close does.
    auto page = std::make_unique<CVantorOptionsRenderPage>(Raytrace(), Doc(), Host().MainWnd());
    EXPECT_TRUE(page->Create(13061, CWnd::FromHandle(Host().MainWnd())));
    page->ShowWindow(SW_SHOW);
    return page;
  }
  static void Do(CWnd& page, const UserAction& action) {
    EXPECT_TRUE(ScriptedUser::Perform(page.GetSafeHwnd(), action));
    // Handles messages the action may have posted, so the fields are up to date when the test
    // reads them.
    win32::PumpMessages();
  }
  // Types into an edit row and leaves it.
  static void Type(CWnd& page, const wchar_t* label, const wchar_t* text) {
    Do(page, At(UserAction::SetText(0, text), label));
    // Taking the focus away from the row ends the editing; the dependent values are checked only
    // after that.
    page.SetFocus();
  }
  static void Close(std::unique_ptr<CVantorOptionsRenderPage>& page) {
    page->DestroyWindow();
    page.reset();
  }
};

TEST_F(VantorOptionsRenderPageTest, ASizeOfTheHostsListIsChosenAtOpening) {
  struct Case {
    bool custom;
    int width, height;
    int choice;
    const wchar_t* text;
    bool pixelRows;
  };
  // 800 x 600 is found in the list as entry 4, while 801 x 600 matches no entry and falls back to
  // Custom. With the custom flag off the choice is 0 although the numbers are the same.
  for (const Case& c : {Case{true, 800, 600, 4, L"800 X 600", false}, Case{true, 801, 600, 1, L"Custom", true},
                        Case{false, 800, 600, 0, L"Viewport resolution", false}}) {
    SCOPED_TRACE(c.choice);
    SetSize(c.custom, c.width, c.height);
    // A default record keeps print settings from an earlier pass out of the choice made at
    // opening.
    Record() = CVantorRenderResolution();
    auto page = Open();
    EXPECT_EQ(page->m_nSizeChoice, c.choice);
    EXPECT_EQ(std::wstring(page->m_Size.Text()), c.text);
    EXPECT_EQ(page->m_PixelWidth.IsEnabled(), c.pixelRows);
    EXPECT_EQ(page->m_MatchAspect.IsEnabled(), c.pixelRows);
    Close(page);
  }
  // Picking "Custom" in the list keeps the listed size and opens the rows.
  SetSize(true, 800, 600);
  auto page = Open();
  Do(*page, At(UserAction::SelectString(0, L"Custom"), L"Image pixels>#1"));
  EXPECT_EQ(page->m_nSizeChoice, 1);
  EXPECT_TRUE(page->m_PixelWidth.IsEnabled());
  // Choosing Custom only opens the rows; the 800 that came from the list entry remains as the
  // starting value.
  EXPECT_EQ(page->m_nImageWidth, 800);
  Close(page);
}

TEST_F(VantorOptionsRenderPageTest, SwitchingToMillimetresConvertsThePrintSize) {
  SetSize(true, 576, 720);
  Record() = CVantorRenderResolution();
  auto page = Open();
  EXPECT_EQ(page->m_nImageWidth, 576);
  Do(*page, At(UserAction::Check(0, 1), L"Printed image size>Printed image size"));
  Do(*page, At(UserAction::Check(0, 1), L"Inches, Millimeters>Millimeters"));
  // 576 pixels at 72 per inch are 8 inches, and 8 x 25.4 gives 203.2 mm. The resolution is divided
  // by the same factor.
  EXPECT_NEAR(page->m_dPrintWidth, 203.2, 1e-9);
  EXPECT_NEAR(page->m_dPrintResolution, 72.0 / 25.4, 1e-12);
  EXPECT_EQ(std::wstring(page->m_PrintResolution.Text()), L"2.83");
  EXPECT_EQ(std::wstring(page->m_PrintResolution.Label()), L"Pixels per millimeter");
  // Width and resolution were converted in opposite directions, so their product is still 576
  // pixels and the image itself does not change.
  EXPECT_EQ(page->m_nImageWidth, 576);
  EXPECT_EQ(std::wstring(page->m_PrintWidth.Text()), L"203.2");
  Close(page);
}

TEST_F(VantorOptionsRenderPageTest, PrintModeLimitsTheImageAndReachesBothPlugIns) {
  SetSize(true, 800, 600);
  Record() = CVantorRenderResolution();
  // Set to a value that can be recognised, so the check after apply shows that it was carried into
  // both records.
  Record().m_nPreset = 5;
  auto page = Open();
  Do(*page, At(UserAction::Check(0, 1), L"Printed image size>Printed image size"));
  Type(*page, L"Printed image size>Width", L"100");
  // At 300 pixels per inch, 100 inches would need 30000 pixels; the page stops at 10000.
  EXPECT_EQ(page->m_nImageWidth, 10000);
  Type(*page, L"Printed image size>Width", L"4");
  // 4 inches x 300 gives 1200, so the limit reached just before leaves no trace in the resolution.
  EXPECT_EQ(page->m_nImageWidth, 1200);
  EXPECT_EQ(page->m_nImageHeight, 600);  // the print height followed the pixels: 2 in
  ASSERT_TRUE(page->OnApply());
  // The page was opened for the raytracer alone, yet apply must write the same record to the
  // photometric plug-in.
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    const CVantorRenderResolution& r = *plugin->OxDoc()->RenderResolution();
    EXPECT_EQ(r.m_nMode, 1);
    EXPECT_EQ(r.m_nPreset, 5);
    EXPECT_EQ(r.m_dWidth, 4.0);
  }
  const LX_ModelRenderSettings& s = Doc().Properties().RenderSettings();
  // The size worked out from the print values is stored as a custom image size, so the document
  // holds the final pixels.
  EXPECT_TRUE(s.m_bCustomImageSize);
  EXPECT_EQ(s.m_image_width, 1200);
  EXPECT_EQ(s.m_image_height, 600);
  EXPECT_TRUE(Doc().IsModified());
  Close(page);
}

TEST_F(VantorOptionsRenderPageTest, MatchingTheAspectRounds) {
  struct Case {
    double aspect;
    const wchar_t* width;
    int height;
  };
  // The last case shows the rounding: 641 x 0.75 is 480.75, which becomes 481 and is not cut to
  // 480.
  for (const Case& c : {Case{0.5, L"100", 50}, Case{1.0, L"100", 100}, Case{0.75, L"641", 481}}) {
    SetSize(true, 800, 600);
    auto page = Open();
    // 800 x 600 is a listed size, so the page opens with its pixel rows disabled. Custom is set by
    // hand, and SetEnabledStates must follow to open the rows for typing.
    page->m_nSizeChoice = 1;
    page->SetEnabledStates();
    page->m_MatchAspect.SetCheck(1);
    // Set directly, so the expected height rests on a known ratio and not on the viewport's shape.
    page->m_dAspect = c.aspect;
    Type(*page, L"Image pixels>Width", c.width);
    EXPECT_EQ(page->m_nImageHeight, c.height) << c.aspect;
    Close(page);
  }
}

TEST_F(VantorOptionsRenderPageTest, TheProjectionListOffersFourKinds) {
  // This stored value shows as "3-Point perspective", a text that is not among the four entries
  // the list offers later.
  OxDoc().m_nProjectionOverride = 2;
  auto page = Open();
  EXPECT_EQ(std::wstring(page->m_Projection.Text()), L"3-Point perspective");
  // Both the window and the row are enabled by hand, so the scripted selection does not depend on
  // the state the page gave them.
  page->m_Projection.EnableWindow(TRUE);
  page->m_Projection.SetIsEnabled(true);
  Do(*page, At(UserAction::SelectString(0, L"Panorama projection"), L"Rendered projection"));
  std::vector<std::wstring> offered;
  for (int i = 0; i < page->m_Projection.GetCount(); ++i) {
    CString text;
    page->m_Projection.GetLBText(i, text);
    offered.emplace_back(static_cast<const wchar_t*>(text));
  }
  EXPECT_EQ(offered, (std::vector<std::wstring>{L"Viewport", L"2-Point perspective", L"Panorama projection",
                                                 L"Spherical projection"}));
  // The stored value is not the list position: "Panorama projection" is the third entry, at index
  // 2, but is kept as 4.
  EXPECT_EQ(page->m_nProjection, 4);
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(OxDoc().m_nProjectionOverride, 4);
  Close(page);
}

TEST_F(VantorOptionsRenderPageTest, ThePhotometricPageCarriesTheRadiosityOptions) {
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    // Only constructed, never created as a window: the sub-pages can already be asked for at this
    // stage.
    CVantorOptionsRenderPage page(plugin, Doc(), Host().MainWnd());
    const bool photometric = plugin->OxDoc()->RenderMethod() != 2;
    // An ASSERT, because the photometric case goes on to read sub-page 1, which must exist by
    // then.
    ASSERT_EQ(page.SubPageCount(), photometric ? 2 : 1);
    EXPECT_EQ(std::wstring(page.SubPage(0)->EnglishPageTitle()), L"Advanced");
    if (photometric) EXPECT_EQ(std::wstring(page.SubPage(1)->EnglishPageTitle()), L"Photometric");
  }
}

TEST(VantorOptionsRenderPageFormatTest, NumbersShowAsThePageWritesThem) {
  struct Case {
    double value;
    int precision;
    const wchar_t* text;
  };
  // Plain numbers are rounded to the given decimals and lose trailing zeros, but keep one digit
  // after the point: 0.999 becomes 1.00 and shows as 1.0. Very small and very large values switch
  // to exponent form, where the precision counts significant digits, so 3 gives 1.23e-07. The tie
  // -3.25 goes to the even digit, -3.2.
  for (const Case& c : {Case{8.0, 2, L"8.0"}, Case{203.2, 2, L"203.2"}, Case{72.0 / 25.4, 2, L"2.83"},
                        Case{2.5, 2, L"2.5"}, Case{0.00000012345, 3, L"1.23e-07"}, Case{2500000.5, 2, L"2.5e+06"},
                        Case{-3.25, 1, L"-3.2"}, Case{0.999, 2, L"1.0"}}) {
    EXPECT_EQ(std::wstring(CVantorOptionsRenderPage::FormatNumber(c.value, c.precision)), c.text) << c.value;
  }
}

// ---- The Advanced page

class VantorOptionsRenderPage2Test : public VantorOptionsRenderPageTest {
 protected:
  std::unique_ptr<CVantorOptionsRenderPage2> OpenAdvanced() {
    // Built on its own, not as a sub-page of the render page, so nothing from that page affects
    // these tests.
    auto page = std::make_unique<CVantorOptionsRenderPage2>(Raytrace(), &Doc(), CWnd::FromHandle(Host().MainWnd()));
    EXPECT_TRUE(page->Create(13061, CWnd::FromHandle(Host().MainWnd())));
    page->ShowWindow(SW_SHOW);
    return page;
  }
};

TEST_F(VantorOptionsRenderPage2Test, OpensAtTheStoredAntialiasingLevel) {
  struct Case {
    int level;
    int button;
    const wchar_t* quality;
  };
  // Levels 0 and 1 share the first button, 2 is the second, and from 3 on the third is selected.
  // Only there does the quality list vary: 3, 4 and 5 give 4x, 8x and 16x, and 7 is held at the
  // last entry. Below 3 it rests on 4x.
  for (const Case& c : {Case{0, 0, L"4x (slow)"}, Case{1, 0, L"4x (slow)"}, Case{2, 1, L"4x (slow)"},
                        Case{3, 2, L"4x (slow)"}, Case{4, 2, L"8x (slower)"}, Case{5, 2, L"16x (slowest)"},
                        Case{7, 2, L"16x (slowest)"}}) {
    OxDoc().ViewSettings().m_antialias = c.level;
    auto page = OpenAdvanced();
    EXPECT_EQ(page->m_Antialiasing.SelectedButton(), c.button) << c.level;
    EXPECT_EQ(std::wstring(page->m_HighQuality.Text()), c.quality) << c.level;
    page->DestroyWindow();
  }
}

TEST_F(VantorOptionsRenderPage2Test, MediumEnablesOnlyItsOwnGroupAndKeepsTheDistances) {
  OxDoc().ViewSettings().m_antialias = 3;
  // A value that can be recognised, to show that switching depth of field off does not wipe the
  // stored distance.
  OxDoc().ViewSettings().m_dofDistance = 7.0;
  auto page = OpenAdvanced();
  Do(*page, At(UserAction::Check(0, 1), L"Antialiasing>Medium"));
  EXPECT_FALSE(page->m_SoftShadows.IsEnabled());
  EXPECT_FALSE(page->m_HighQuality.IsEnabled());
  EXPECT_TRUE(page->m_Reflection.IsEnabled());
  EXPECT_TRUE(page->m_LightsOff.IsEnabled());
  // Typed while Medium is selected, so the bounce count has to be stored although the high quality
  // rows are disabled.
  Type(*page, L"Reflection", L"6");
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(OxDoc().ViewSettings().m_antialias, 2);
  EXPECT_EQ(OxDoc().ViewSettings().m_depthOfField, 0);
  EXPECT_EQ(OxDoc().ViewSettings().m_dofDistance, 7.0);
  EXPECT_EQ(OxDoc().ViewSettings().m_reflectionBounces, 6);
  EXPECT_EQ(Photometric()->OxDoc()->ViewSettings().m_antialias, 2);
  page->DestroyWindow();
}

// A group a person closes stays closed when its page opens again, and the
// list follows its rows; opened again, the group and the list come back.
TEST_F(VantorOptionsRenderPage2Test, GroupsKeepTheirStateAcrossOpeningsAndTheListFollowsItsRows) {
  struct Case {
    const char* name;
    bool advanced;
    const wchar_t* group;
    // Points at the page class's static flag, so the test sees the very state that the next page
    // reads when it opens.
    unsigned char* flag;
  };
  const Case cases[] = {
      {"render page", false, L"Rendering resolution", &CVantorOptionsRenderPage::s_expanded[0]},
      {"advanced page", true, L"Bounces", &CVantorOptionsRenderPage2::s_expanded[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *c.flag = 1;
    // The return type is spelled out because the two branches return pointers to different page
    // classes, which must both become the common base.
    const auto open = [&]() -> std::unique_ptr<CVantorOptionsListPage> {
      if (c.advanced) return OpenAdvanced();
      return Open();
    };
    const auto listHeight = [](CVantorOptionsListPage& page) {
      RECT rect{};
      page.m_List.GetWindowRect(&rect);
      return rect.bottom - rect.top;
    };
    auto page = open();
    const int expanded = listHeight(*page);
    Do(*page, At(UserAction::Click(0), c.group));
    // The click has to reach the static flag at once, since nothing is applied before the page is
    // destroyed.
    EXPECT_EQ(*c.flag, 0);
    const int collapsed = listHeight(*page);
    EXPECT_LT(collapsed, expanded);
    page->DestroyWindow();

    // The new page is created before the assignment releases the old object, whose window is
    // already gone by then.
    page = open();
    // The new page must open at the collapsed height by itself, without another click.
    EXPECT_EQ(listHeight(*page), collapsed);
    Do(*page, At(UserAction::Click(0), c.group));
    EXPECT_EQ(*c.flag, 1);
    EXPECT_EQ(listHeight(*page), expanded);
    page->DestroyWindow();
    *c.flag = 1;
  }
}

TEST(VantorOptionsRenderPage2LensTest, GivesTheLensValueOrThreeAndAHalf) {
  struct Case {
    double focal, distance;
    int fuzz;
    float lens;
  };
  // The lens value is computed only when the focal distance exceeds the other distance; if it is
  // smaller or equal, the result is 3.5. The computed rows fit 1 / ((focal - distance) x fuzz /
  // 100 x (focal + distance)): 2, 1 and 10 give 1 x 0.1 x 3 = 0.3, and 3, 1 and 50 give 2 x 0.5 x
  // 4 = 4.
  for (const Case& c : {Case{2.0, 1.0, 10, 1.0f / 0.3f}, Case{0.5, 1.0, 10, 3.5f}, Case{1.0, 1.0, 10, 3.5f},
                        Case{3.0, 1.0, 50, 1.0f / (2.0f * 0.5f * 4.0f)}}) {
    EXPECT_FLOAT_EQ(CVantorOptionsRenderPage2::LensValue(c.focal, c.distance, c.fuzz, 1.0), c.lens) << c.focal;
  }
}

TEST_F(VantorOptionsRenderPage2Test, AppliesTheLensValueOfTheRows) {
  OxDoc().ViewSettings().m_antialias = 3;
  OxDoc().ViewSettings().m_renderFlags |= 128;
  // A negative stored distance is not shown as it is; the row opens at 3.00 instead.
  OxDoc().ViewSettings().m_focalDistance = -1.0;
  auto page = OpenAdvanced();
  EXPECT_EQ(std::wstring(page->m_FocalDistance.Text()), L"3.00");
  // The rows are in model units while the lens value is computed in millimetres, so the expected
  // value needs the same factor on both distances.
  const double mm = LX::UnitScale(Doc().Properties().ModelUnitSystem(), LX::millimeters);
  Type(*page, L"Focal distance", L"2");
  Type(*page, L"Depth of field distance>Depth of field distance", L"1");
  Type(*page, L"Fuzz factor", L"10");
  ASSERT_TRUE(page->OnApply());
  const float expected = CVantorOptionsRenderPage2::LensValue(2.0 * mm, 1.0 * mm, 10, 1.0);
  EXPECT_FLOAT_EQ(OxDoc().ViewSettings().m_aperture, expected);
  EXPECT_EQ(OxDoc().ViewSettings().m_depthOfField, 1);
  page->DestroyWindow();
}

TEST_F(VantorOptionsRenderPage2Test, AChangedSeasonMarksBothPlugInsGeometry) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change);
    // Set before the page opens, so that picking Spring, stored as 1, is a real change and an
    // untouched list is not.
    OxDoc().SetSeason(3);
    auto page = OpenAdvanced();
    // Cleared after the page is open, so any mark found below comes from the selection or from
    // apply, not from setting the season.
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) plugin->EventWatcher().ClearDirtyFlags();
    if (change) Do(*page, At(UserAction::SelectString(0, L"Spring"), L"Global plant season"));
    // Runs in both passes: applying an unchanged season must leave the geometry of both plug-ins
    // unmarked.
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(OxDoc().Season(), change ? 1 : 3);
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()})
      EXPECT_EQ(plugin->EventWatcher().IsGeometryDirty(), change);
    page->DestroyWindow();
  }
}

}  // namespace
