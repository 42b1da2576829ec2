// The placement editors' hint window (where it shows, how big it is, how it
// goes away) and the screen helpers that find the control point under the
// cursor and draw the editors' arrows.
#include <QuarnSdk.h>
#include <win32/gdi.h>

#include <gtest/gtest.h>

#include <memory>

#include "TenPixelTopView.h"
#include "decals/VantorToolTip.h"

namespace {

// The work area every test host has: one 1920 x 1080 monitor with a
// 40-pixel task bar at the bottom.
constexpr RECT kWork{0, 0, 1920, 1040};

// The inherited view puts the world origin at pixel (50, 50) and shows one world unit as ten
// pixels, with y pointing up in the world and down on the screen. The control point and arrow
// cases depend on that scale.
class ToolTipTest : public TenPixelTopViewTest {
 protected:
  static RECT WindowRect(const CWnd& wnd) {
    RECT r{};
    ::GetWindowRect(wnd.GetSafeHwnd(), &r);
    return r;
  }
};

TEST_F(ToolTipTest, TheHintSitsBelowTheAnchorAndStaysInTheWorkArea) {
  CVantorToolTip tip;
  ASSERT_TRUE(tip.CreateToolTip(nullptr));
  // With no parent given, the application's main window becomes the owner. It is an owner and not
  // a parent, so the hint can extend beyond that window.
  EXPECT_EQ(::GetWindow(tip.GetSafeHwnd(), GW_OWNER), QuarnApp().MainWnd());
  EXPECT_EQ(::GetAncestor(tip.GetSafeHwnd(), GA_PARENT), ::GetDesktopWindow()) << "a top-level pop-up";
  tip.SetText(L"Adjust width");
  RECT anchor{100, 100, 132, 132};
  ASSERT_TRUE(tip.ShowToolTip(true, &anchor));
  const RECT first = WindowRect(tip);
  // The size depends on the installed font, so it is taken from the first show and the expected
  // positions are written in terms of it.
  const int w = first.right - first.left, h = first.bottom - first.top;

  struct Case {
    const char* what;
    RECT anchor;
    POINT expected;
  };
  // Each axis is corrected on its own. With the anchor's bottom at 1052 the hint would start below
  // the work area's end at 1040, so its bottom edge goes to the anchor's top at 1020. An anchor
  // starting at x 1910 leaves too little width before 1920, so the left edge becomes 1920 minus
  // the width.
  const Case cases[] = {
      {"below, left-aligned", {100, 100, 132, 132}, {100, 132}},
      {"near the right edge: shifted left to touch it", {1910, 500, 1942, 532}, {kWork.right - w, 532}},
      {"near the bottom: above the 32-pixel anchor", {300, 1020, 332, 1052}, {300, 1020 - h}},
      {"bottom right corner: both", {1900, 1030, 1932, 1062}, {kWork.right - w, 1030 - h}},
      {"left of the screen: pushed right", {-50, 300, -18, 332}, {0, 332}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(tip.ShowToolTip(true, &c.anchor));
    const RECT r = WindowRect(tip);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, w) << "never resized by the move";
    EXPECT_TRUE(tip.IsWindowVisible());
  }

  // Hidden by show false; without an anchor it hides and says so.
  EXPECT_TRUE(tip.ShowToolTip(false, nullptr));
  EXPECT_FALSE(tip.IsWindowVisible());
  // Shown again first, so that the next call has a visible window to hide and the check after it
  // means something.
  ASSERT_TRUE(tip.ShowToolTip(true, &anchor));
  EXPECT_FALSE(tip.ShowToolTip(true, nullptr));
  EXPECT_FALSE(tip.IsWindowVisible());
  // An empty text never shows.
  tip.SetText(L"");
  EXPECT_FALSE(tip.ShowToolTip(true, &anchor));
  EXPECT_FALSE(tip.IsWindowVisible());
  tip.DestroyToolTip();
  EXPECT_EQ(tip.GetSafeHwnd(), nullptr);
}

TEST_F(ToolTipTest, TheWindowIsTheMeasuredTextWithItsMarginsPaintedInInfoColours) {
  CVantorToolTip tip;
  ASSERT_TRUE(tip.CreateToolTip(nullptr));
  tip.SetText(L"Adjust width");

  // The text as the status-bar font measures it.
  NONCLIENTMETRICSW metrics{};
  // Windows uses this field to recognise the structure's version, and the call fails if it is not
  // set.
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  HFONT font = ::CreateFontIndirectW(&metrics.lfStatusFont);
  HDC dc = ::GetDC(nullptr);
  // The previous font is remembered so it can be selected back, since a font must not be deleted
  // while a device context still uses it.
  HGDIOBJ old = ::SelectObject(dc, font);
  // With DT_CALCRECT nothing is drawn; the rectangle is only adjusted to the extent of the text.
  RECT measured{0, 0, 2000, 2000};
  ::DrawTextW(dc, L"Adjust width", -1, &measured, DT_CALCRECT | DT_EXPANDTABS);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  ::DeleteObject(font);
  ASSERT_GT(measured.right, 0);

  const RECT anchor{200, 200, 232, 232};
  ASSERT_TRUE(tip.ShowToolTip(true, &anchor));
  RECT client{};
  tip.GetClientRect(&client);
  // The width is the text plus one pixel plus a margin of 4 on either side, so a text 70 pixels
  // wide needs 79. The height has the margins but no extra pixel.
  EXPECT_EQ(client.right, measured.right + 1 + 2 * 4);
  EXPECT_EQ(client.bottom, measured.bottom + 2 * 4);

  tip.UpdateWindow();
  // This pixel lies inside the 4-pixel margin, so it shows the background and never a letter.
  EXPECT_EQ(win32::ReadSurfacePixel(tip.GetSafeHwnd(), 1, 1), ::GetSysColor(COLOR_INFOBK));
  bool drawn = false;
  for (const win32::DrawnText& t : win32::DrawnTextLog())
    drawn = drawn || (t.window == tip.GetSafeHwnd() && t.text == L"Adjust width");
  EXPECT_TRUE(drawn);

  // A longer text is measured again at the next show.
  tip.SetText(L"Adjust width and height");
  ASSERT_TRUE(tip.ShowToolTip(true, &anchor));
  RECT wider{};
  tip.GetClientRect(&wider);
  EXPECT_GT(wider.right, client.right);
}

TEST_F(ToolTipTest, MovingTheMouseOntoTheHintHidesIt) {
  CVantorToolTip tip;
  ASSERT_TRUE(tip.CreateToolTip(nullptr));
  tip.SetText(L"Move");
  const RECT anchor{10, 10, 42, 42};
  ASSERT_TRUE(tip.ShowToolTip(true, &anchor));
  ASSERT_TRUE(tip.IsWindowVisible());
  ::SendMessageW(tip.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_NE(tip.GetSafeHwnd(), nullptr) << "hidden, not destroyed";
}

TEST_F(ToolTipTest, NoLiveParentNoWindow) {
  CVantorToolTip tip;
  CWnd dead;
  ASSERT_TRUE(dead.CreateEx(0, nullptr, L"dead", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // The handle is saved before the window is destroyed, since the CWnd forgets it then. What
  // CreateToolTip receives is thus a non-null object whose window no longer exists, which a plain
  // null check would let through.
  HWND handle = dead.GetSafeHwnd();
  dead.DestroyWindow();
  EXPECT_FALSE(tip.CreateToolTip(CWnd::FromHandle(handle)));
  EXPECT_EQ(tip.GetSafeHwnd(), nullptr);
  const RECT anchor{10, 10, 42, 42};
  tip.SetText(L"Move");
  EXPECT_FALSE(tip.ShowToolTip(true, &anchor));
  EXPECT_FALSE(tip.RecalcSize());
}

TEST_F(ToolTipTest, DestroyingTheWindowAnotherWayWarnsTheDeveloper) {
  auto tip = std::make_unique<CVantorToolTip>();
  ASSERT_TRUE(tip->CreateToolTip(nullptr));
  tip->DestroyToolTip();
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty()) << "its own route is quiet";

  // The same object can create its window again after DestroyToolTip. This time the window is
  // destroyed directly, which must bring up the warning.
  ASSERT_TRUE(tip->CreateToolTip(nullptr));
  AnswerMessageBox(IDOK, L"Developers Message");
  ::DestroyWindow(tip->GetSafeHwnd());
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            L"Calling CVnatorToolTip::DestroyWindow() can cause problems.\nUse CVantorToolTip::DestroyToolTip() instead");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  tip.reset();   // nothing left to destroy
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
}

TEST_F(ToolTipTest, OneMonitorTakesTheSystemWorkArea) {
  // A rectangle on the screen, one far outside it and an empty one all have to give the same area,
  // as there is only one monitor to choose.
  for (const RECT& r : {RECT{10, 10, 20, 20}, RECT{5000, 5000, 5010, 5010}, RECT{}}) {
    const RECT work = GetMonitorWorkArea(r);
    EXPECT_EQ(work.left, kWork.left);
    EXPECT_EQ(work.top, kWork.top);
    EXPECT_EQ(work.right, kWork.right);
    EXPECT_EQ(work.bottom, kWork.bottom);
  }
}

TEST_F(ToolTipTest, TheNearestControlPointWithinTenPixelsIsFound) {
  struct Case {
    const char* what;
    LX_3dPoint cursor;
    std::vector<LX_3dPoint> points;
    int expected;
  };
  // In the first case the points lie about 42, 10 and 10 pixels away. The last two tie and index 1
  // wins, so a later point has to be strictly nearer to replace an earlier one. The limit of ten
  // pixels is itself included.
  const Case cases[] = {
      {"equal distances: the lower index", {0, 0, 0}, {{3, 3, 0}, {0, 1, 0}, {1, 0, 0}}, 1},
      {"the nearer wins", {0, 0, 0}, {{0.8, 0, 0}, {0.5, 0, 0}}, 1},
      {"exactly ten pixels is near enough", {0, 0, 0}, {{-1, 0, 0}}, 0},
      {"10.5 pixels is not", {0, 0, 0}, {{1.05, 0, 0}}, -1},
      {"depth does not count", {2, 2, 0}, {{2, 2, 40}}, 0},
      {"no points", {0, 0, 0}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LX_3dPointArray points;
    for (const LX_3dPoint& p : c.points) points.Append(p);
    EXPECT_EQ(FindControlPointUnderCursor(c.cursor, points, view_), c.expected);
  }

  // The distance comes back with the index.
  LX_3dPointArray points;
  points.Append({0.3, 0.4, 0});
  // A value that no distance can have, so it shows whether the call wrote to it.
  double d = -1;
  LX_2dPoint s;
  WorldToScreenPoint(view_->ActiveViewport(), LX_3dPoint(0, 0, 0), s);
  EXPECT_DOUBLE_EQ(s.x, 50);
  EXPECT_DOUBLE_EQ(s.y, 50);
  // The point (0.3, 0.4) lies 3 pixels across and 4 up from the origin, so its distance is 5:
  // inside a tolerance of 10, outside the tolerance of 4 used below.
  EXPECT_EQ(FindNearestScreenPoint(s, view_->ActiveViewport(), d, 10, points), 0);
  EXPECT_NEAR(d, 5, 1e-9);
  // Out of tolerance leaves it alone.
  d = -1;
  EXPECT_EQ(FindNearestScreenPoint(s, view_->ActiveViewport(), d, 4, points), -1);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(FindControlPointUnderCursor({0, 0, 0}, points, nullptr), -1);
}

TEST_F(ToolTipTest, AViewThatMapsTheWorldOntoItsPixelsUnchangedFindsNothing) {
  // A camera whose world-to-screen transform is the identity: pixel (x, y)
  // is world (x, y) and depth is z.
  LX_Viewport vp;
  vp.SetProjection(LX::parallel_view);
  // Looking along positive z with up set to negative y makes world y grow downwards, as pixel rows
  // do. The frustum and the screen port both span 100 units, so the scale is one to one.
  vp.SetCameraLocation({0, 0, -1});
  vp.SetCameraDirection({0, 0, 1});
  vp.SetCameraUp({0, -1, 0});
  vp.SetFrustum(0, 100, -100, 0, 1, 2);
  vp.SetScreenPort(0, 100, 100, 0);
  ASSERT_TRUE(view_->ActiveViewport().SetVP(vp));
  LX_Xform xform;
  ASSERT_TRUE(view_->ActiveViewport().VP().GetXform(LX::world_cs, LX::screen_cs, xform));
  ASSERT_TRUE(xform.IsIdentity(1e-12));
  LX_3dPointArray points;
  points.Append({20, 20, 0});
  // The cursor is exactly on the point, so distance cannot be the reason for -1. An identity
  // transform is treated as a view that cannot be searched.
  EXPECT_EQ(FindControlPointUnderCursor({20, 20, 0}, points, view_), -1);
}

TEST_F(ToolTipTest, TheArrowIsFiftyPixelsLongWithTwoHeadsWhateverTheZoom) {
  constexpr COLORREF kArrow = RGB(250, 20, 200);
  // Draws one arrow in the overlay channel from its two public fields, which the test changes
  // between cases.
  struct Conduit : CQuarnDisplayConduit {
    LX_3dPoint at;
    LX_3dVector along;
    Conduit() : CQuarnDisplayConduit(channel_overlay) {}
    bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT, bool&) override {
      DrawScreenArrow(LX_Color::FromCOLORREF(kArrow), at, along, pipeline);
      return true;
    }
  } conduit;
  // Redraws before reading, so the pixel reflects the fields set for the current case.
  const auto shown = [&](int x, int y) {
    view_->Redraw();
    return view_->Display().Pixel(x, y) == kArrow;
  };
  ASSERT_TRUE(conduit.Enable());
  struct Case {
    const char* what;
    LX_3dPoint at;
    LX_3dVector along;
    std::vector<POINT> drawn, clear;
  };
  const Case cases[] = {
      // The shaft from (25,50) to (75,50); the heads end 25/3 back and
      // 25/6 aside, truncated to whole pixels.
      {"along x through the origin", {0, 0, 0}, {3, 0, 0},
       {{25, 50}, {50, 50}, {75, 50}, {66, 54}, {66, 45}, {33, 54}, {33, 45}}, {{24, 50}, {76, 50}, {50, 45}}},
      {"along y, its length not counting", {1, 1, 0}, {0, 0.01, 0},
       {{60, 15}, {60, 65}, {60, 40}}, {{60, 14}, {60, 66}, {65, 40}}},
  };
  // In the second case (1, 1) maps to pixel (60, 40), and the shaft runs 25 pixels each way, from
  // y 15 to 65. The direction vectors have lengths 3 and 0.01 but both arrows measure 50 pixels,
  // so only the direction counts. The clear points lie just past the tips and beside the middle of
  // the shaft.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conduit.at = c.at;
    conduit.along = c.along;
    for (const POINT& p : c.drawn) EXPECT_TRUE(shown(p.x, p.y)) << p.x << "," << p.y;
    for (const POINT& p : c.clear) EXPECT_FALSE(shown(p.x, p.y)) << p.x << "," << p.y;
  }
  // The conduit is a local object, so it is switched off before it goes out of scope.
  conduit.Disable();
}

}  // namespace
