// Drawing into a memory DC: primitives probed pixel by pixel, raster
// operations, clipping, coordinates, regions and object bookkeeping.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 40 x 30 32-bit DIB section selected into a memory DC, cleared white.
class GdiCanvas : public ::testing::Test {
 protected:
  // The object count is taken last, so it includes the fixture's own bitmap and DC. TearDown
  // therefore has to compare before it frees them.
  void SetUp() override {
    BITMAPINFO info{};
    // The negative height makes the DIB top-down, so row 0 in memory is the top row. At 32 bits a
    // row is 40 * 4 = 160 bytes and needs no padding.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // SelectObject returns the bitmap the new DC came with. It is kept because TearDown puts it
    // back to get ours out of the DC.
    old = SelectObject(dc, bitmap);
    ASSERT_NE(old, nullptr);
    Clear(kWhite);
    objectsAtStart = win32::LiveGdiObjects();
  }
  void TearDown() override {
    // Whatever a test made it also freed.
    EXPECT_EQ(win32::LiveGdiObjects(), objectsAtStart);
    // Ours leaves the DC first, because DeleteObject refuses a bitmap that is still selected.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
  }

  // Clear paints through the DC, so a clip region or a shifted origin would leave part of the
  // surface uncleared. Tests that change either one undo it before calling this.
  void Clear(COLORREF color) {
    RECT all{0, 0, 40, 30};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  // Reads the bitmap rather than the DC, so x and y are device pixels whatever origin or clip
  // region is in force.
  COLORREF At(int x, int y) const { return win32::ReadSurfacePixel(bitmap, x, y); }
  // Takes the surface row by row from the top, 1200 values in all, so two snapshots can be
  // compared with a plain ==.
  std::vector<COLORREF> All() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) pixels.push_back(At(x, y));
    return pixels;
  }

  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  int objectsAtStart = 0;
};

// Draws with a pen and a brush that are freed afterwards.
void WithTools(HDC dc, HPEN pen, HBRUSH brush, const std::function<void()>& draw) {
  // Takes ownership of both handles, which lets callers create them inside the call. The previous
  // tools are kept because a pen or brush must be out of the DC before it is deleted.
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  draw();
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// One expected pixel, in device coordinates, checked once the drawing is done.
struct Probe {
  int x, y;
  COLORREF color;
};

// One row of the table: draw gets the DC over a white surface, and the probes are read after the
// DC state has been restored.
struct PrimitiveCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::vector<Probe> probes;
};

// A five-pointed star drawn in one stroke: its centre is outside under the
// alternate rule and inside under winding.
std::vector<POINT> Star() {
  std::vector<POINT> points;
  for (int k = 0; k < 5; ++k) {
    // Steps of 144 degrees jump to the next vertex but one, which is what makes the outline cross
    // itself. With y growing downwards, -90 degrees is the top: k = 0 gives (20, 1), k = 1 gives
    // (28, 26) and k = 2 gives (7, 11).
    const double a = (-90.0 + 144.0 * k) * M_PI / 180.0;
    points.push_back(POINT{LONG(std::lround(20 + 14 * std::cos(a))), LONG(std::lround(15 + 14 * std::sin(a)))});
  }
  return points;
}

TEST_F(GdiCanvas, PrimitivesPutTheRightPixelsInTheRightPlaces) {
  // Probes come in pairs where an edge matters: the last pixel that must be painted and the first
  // one beyond it.
  const std::vector<PrimitiveCase> cases = {
      {"FillRect excludes right and bottom",
       [](HDC dc) {
         RECT r{5, 5, 15, 10};
         HBRUSH b = CreateSolidBrush(kRed);
         FillRect(dc, &r, b);
         DeleteObject(b);
       },
       {{5, 5, kRed}, {14, 9, kRed}, {15, 9, kWhite}, {14, 10, kWhite}, {4, 5, kWhite}}},
      {"FillRect with a system colour index",
       [](HDC dc) {
         RECT r{0, 0, 3, 3};
         // A small number in place of a brush handle means a system colour. The + 1 keeps index 0
         // from looking like a null handle, and there is no brush to free.
         FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
       },
       {{0, 0, GetSysColor(COLOR_BTNFACE)}, {2, 2, GetSysColor(COLOR_BTNFACE)}, {3, 3, kWhite}}},
      {"FrameRect draws a one-pixel frame",
       [](HDC dc) {
         RECT r{2, 2, 12, 8};
         HBRUSH b = CreateSolidBrush(kBlue);
         FrameRect(dc, &r, b);
         DeleteObject(b);
       },
       {{2, 2, kBlue}, {11, 7, kBlue}, {11, 2, kBlue}, {2, 7, kBlue}, {3, 3, kWhite}, {12, 8, kWhite}}},
      {"LineTo leaves out the last pixel",
       [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 10, 0);
         // Each LineTo moves the current position to its end point. The second line therefore
         // starts at (10, 0) and paints the corner that the first one left out.
         LineTo(dc, 10, 6);
       },
       {{0, 0, kBlack}, {9, 0, kBlack}, {10, 0, kBlack}, {10, 5, kBlack}, {10, 6, kWhite}, {11, 0, kWhite}}},
      {"a diagonal line",
       [](HDC dc) {
         MoveToEx(dc, 2, 2, nullptr);
         LineTo(dc, 8, 8);
       },
       {{2, 2, kBlack}, {5, 5, kBlack}, {7, 7, kBlack}, {8, 8, kWhite}, {5, 6, kWhite}}},
      {"a wide pen",
       [](HDC dc) {
         // A width of 3 around y = 10 covers rows 9 to 11. The brush plays no part in a line;
         // WithTools simply takes both tools.
         WithTools(dc, CreatePen(PS_SOLID, 3, kRed), CreateSolidBrush(kWhite), [&] {
           MoveToEx(dc, 5, 10, nullptr);
           LineTo(dc, 20, 10);
         });
       },
       {{10, 9, kRed}, {10, 10, kRed}, {10, 11, kRed}, {10, 12, kWhite}, {10, 8, kWhite}}},
      {"Rectangle: pen outline, brush inside",
       [](HDC dc) {
         // Right and bottom are exclusive, so the outline runs through columns 10 to 19 and rows
         // 10 to 15.
         WithTools(dc, CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kGreen),
                   [&] { Rectangle(dc, 10, 10, 20, 16); });
       },
       {{10, 10, kRed}, {19, 15, kRed}, {19, 10, kRed}, {15, 13, kGreen}, {20, 16, kWhite}, {9, 10, kWhite}}},
      {"Rectangle without a pen is a pixel smaller",
       [](HDC dc) {
         // With a null pen the fill stops one pixel earlier on the right and at the bottom: column
         // 18 instead of 19, row 14 instead of 15.
         WithTools(dc, CreatePen(PS_NULL, 1, 0), CreateSolidBrush(kGreen), [&] { Rectangle(dc, 10, 10, 20, 16); });
       },
       {{10, 10, kGreen}, {18, 14, kGreen}, {19, 14, kWhite}, {18, 15, kWhite}}},
      {"Ellipse: inside filled, corners untouched",
       [](HDC dc) {
         // A box of 21 pixels has a true middle pixel, (10, 10), and the curve touches its sides
         // at 0 and 20.
         WithTools(dc, CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue), [&] { Ellipse(dc, 0, 0, 21, 21); });
       },
       {{10, 10, kBlue}, {10, 0, kRed}, {0, 10, kRed}, {20, 10, kRed}, {1, 1, kWhite}, {19, 19, kWhite}}},
      {"Polygon fills its inside",
       [](HDC dc) {
         WithTools(dc, CreatePen(PS_NULL, 1, 0), CreateSolidBrush(kBlue), [&] {
           // The long side is the line x + y = 20: (15, 2) sums to 17 and is inside, (15, 15) sums
           // to 30 and is outside.
           const POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
           Polygon(dc, tri, 3);
         });
       },
       {{1, 1, kBlue}, {15, 2, kBlue}, {2, 15, kBlue}, {15, 15, kWhite}, {20, 1, kWhite}}},
      {"Polygon, alternate rule: the star's centre stays empty",
       [](HDC dc) {
         WithTools(dc, CreatePen(PS_NULL, 1, 0), CreateSolidBrush(kBlue), [&] {
           const auto star = Star();
           // The outline runs around the centre twice. Two is even, so the alternate rule leaves
           // it out; winding counts any non-zero number as inside. The tip at (20, 4) is enclosed
           // once and is filled under both.
           SetPolyFillMode(dc, ALTERNATE);
           Polygon(dc, star.data(), int(star.size()));
         });
       },
       {{20, 15, kWhite}, {20, 4, kBlue}}},
      {"Polygon, winding rule: the star's centre is filled",
       [](HDC dc) {
         WithTools(dc, CreatePen(PS_NULL, 1, 0), CreateSolidBrush(kBlue), [&] {
           const auto star = Star();
           SetPolyFillMode(dc, WINDING);
           Polygon(dc, star.data(), int(star.size()));
         });
       },
       {{20, 15, kBlue}, {20, 4, kBlue}, {2, 28, kWhite}}},
      {"Polyline joins its points",
       [](HDC dc) {
         // The joint at (5, 20) is painted as the start of the second segment; the end of the last
         // one, (5, 25), stays white as with LineTo.
         const POINT pts[] = {{0, 20}, {5, 20}, {5, 25}};
         Polyline(dc, pts, 3);
       },
       {{0, 20, kBlack}, {5, 20, kBlack}, {5, 24, kBlack}, {5, 25, kWhite}}},
      {"a transparent hatch leaves the gaps",
       [](HDC dc) {
         // The probes expect hatch lines eight pixels apart, on rows 0 and 8, with rows 1 and 7
         // showing the white beneath.
         SetBkMode(dc, TRANSPARENT);
         RECT r{0, 0, 16, 16};
         HBRUSH b = CreateHatchBrush(HS_HORIZONTAL, kRed);
         FillRect(dc, &r, b);
         DeleteObject(b);
       },
       {{3, 0, kRed}, {3, 8, kRed}, {3, 1, kWhite}, {3, 7, kWhite}}},
      {"an opaque hatch fills the gaps with the background colour",
       [](HDC dc) {
         // Relies on the default background mode, OPAQUE. The TRANSPARENT set by the case before
         // is undone by the loop's RestoreDC.
         SetBkColor(dc, kBlue);
         RECT r{0, 0, 16, 16};
         HBRUSH b = CreateHatchBrush(HS_VERTICAL, kRed);
         FillRect(dc, &r, b);
         DeleteObject(b);
       },
       {{0, 3, kRed}, {8, 3, kRed}, {1, 3, kBlue}}},
      {"InvertRect and DSTINVERT invert",
       [](HDC dc) {
         RECT r{0, 0, 4, 4};
         InvertRect(dc, &r);
         // PatBlt takes a width and a height rather than a right and bottom edge, so this covers
         // columns 10 and 11 and leaves 12 alone.
         PatBlt(dc, 10, 0, 2, 2, DSTINVERT);
       },
       {{0, 0, kBlack}, {3, 3, kBlack}, {4, 4, kWhite}, {10, 0, kBlack}, {12, 0, kWhite}}},
      {"PatBlt paints the brush, BLACKNESS and WHITENESS",
       [](HDC dc) {
         HBRUSH b = CreateSolidBrush(kGreen);
         // PATCOPY paints with the selected brush, unlike FillRect, which is given one. The brush
         // has to leave the DC again before it is deleted.
         HGDIOBJ o = SelectObject(dc, b);
         PatBlt(dc, 0, 0, 3, 3, PATCOPY);
         PatBlt(dc, 5, 0, 3, 3, BLACKNESS);
         SelectObject(dc, o);
         DeleteObject(b);
       },
       {{2, 2, kGreen}, {3, 3, kWhite}, {5, 0, kBlack}, {8, 0, kWhite}}},
      {"DC pen and brush colours",
       [](HDC dc) {
         // These two stock objects have no colour of their own; they take it from the DC when
         // something is drawn. Being stock objects, they are not deleted.
         SelectObject(dc, GetStockObject(DC_BRUSH));
         SelectObject(dc, GetStockObject(DC_PEN));
         SetDCBrushColor(dc, kGreen);
         SetDCPenColor(dc, kBlue);
         Rectangle(dc, 0, 0, 5, 5);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         SelectObject(dc, GetStockObject(BLACK_PEN));
       },
       {{0, 0, kBlue}, {2, 2, kGreen}}},
      {"SetPixel",
       [](HDC dc) { EXPECT_EQ(SetPixel(dc, 7, 8, kRed), kRed); },
       {{7, 8, kRed}, {8, 8, kWhite}}},
  };
  // Each case starts on white and runs between SaveDC and RestoreDC, so a fill mode, colour or
  // background mode set by one cannot reach the next.
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(kWhite);
    const int saved = SaveDC(dc);
    c.draw(dc);
    RestoreDC(dc, saved);
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
  }
  // This reads what the last case left behind, so the SetPixel case has to stay at the end of the
  // table.
  EXPECT_EQ(GetPixel(dc, 7, 8), kRed);
  // Column 40 is the first one past the right edge.
  EXPECT_EQ(GetPixel(dc, 40, 0), CLR_INVALID);
}

TEST_F(GdiCanvas, XorDrawingTwiceRestoresThePicture) {
  // A picture with every pixel different.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) SetPixel(dc, x, y, RGB(x * 6, y * 8, (x * y) % 256));
  const std::vector<COLORREF> before = All();
  // All three operations undo themselves: (D ^ P) ^ P is D, the inverted form cancels its own
  // inversion, and R2_NOT flips the pixel without looking at the pen. Overlapping figures do no
  // harm, since both passes touch a pixel equally often.
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    SCOPED_TRACE(rop);
    SetROP2(dc, rop);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(90, 160, 30));
    HBRUSH brush = CreateSolidBrush(RGB(200, 10, 77));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // The outline crosses itself at (20, 15), giving an hourglass shape.
    const POINT star[] = {{5, 5}, {35, 25}, {5, 25}, {35, 5}};
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(dc, 0, 29, nullptr);
      LineTo(dc, 39, 0);
      Rectangle(dc, 3, 3, 30, 20);
      Ellipse(dc, 10, 5, 38, 28);
      Polygon(dc, star, 4);
    }
    EXPECT_NE(SaveDC(dc), 0);
    // A negative level counts back from the newest saved state, so -1 undoes just the SaveDC
    // above.
    EXPECT_TRUE(RestoreDC(dc, -1));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    EXPECT_EQ(All(), before);
  }
  SetROP2(dc, R2_COPYPEN);
  // The focus rectangle is drawn with XOR too.
  RECT focus{4, 4, 33, 21};
  DrawFocusRect(dc, &focus);
  // Proves that the first call drew something; without it a DrawFocusRect that did nothing would
  // pass the check below.
  EXPECT_NE(All(), before);
  DrawFocusRect(dc, &focus);
  EXPECT_EQ(All(), before);
}

TEST_F(GdiCanvas, ClippingOriginsAndSavedStates) {
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 30};

  // Clip rectangles are logical, kept in device coordinates.
  const int level = SaveDC(dc);
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 20, 20), SIMPLEREGION);
  // The hole covers pixels 12 and 13 in both directions. What is left is no longer one rectangle,
  // hence COMPLEXREGION, but its bounding box is still 10 to 20.
  EXPECT_EQ(ExcludeClipRect(dc, 12, 12, 14, 14), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 20);
  FillRect(dc, &all, red);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(19, 19), kRed);
  EXPECT_EQ(At(12, 12), kWhite);
  EXPECT_EQ(At(9, 10), kWhite);
  EXPECT_EQ(At(20, 19), kWhite);
  EXPECT_FALSE(PtVisible(dc, 12, 13));
  // Drops the clip region, so that the Clear below reaches the whole surface.
  ASSERT_TRUE(RestoreDC(dc, level));

  // Origins move what is drawn; the clip box follows them back.
  Clear(kWhite);
  // A device coordinate is the logical one minus the window origin plus the viewport origin.
  // Logical (0, 0) lands on (0 - 2 + 10, 0 - 1 + 5) = (8, 4).
  SetViewportOrgEx(dc, 10, 5, nullptr);
  SetWindowOrgEx(dc, 2, 1, nullptr);
  RECT small{0, 0, 1, 1};
  FillRect(dc, &small, red);
  EXPECT_EQ(At(8, 4), kRed);
  POINT p{8, 4};
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The surface edges converted back to logical units: 0 - 10 + 2 = -8 and 40 - 10 + 2 = 32.
  EXPECT_EQ(box.left, -8);
  EXPECT_EQ(box.right, 32);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), 0);  // only MM_TEXT
  // SetMapMode returns the previous mode, so this also shows that the refused call changed
  // nothing.
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);

  // A region of two rectangles clips; saved states restore colours and clip.
  Clear(kWhite);
  HRGN a = CreateRectRgn(0, 0, 5, 5);
  HRGN b = CreateRectRgn(30, 20, 40, 30);
  // CombineRgn writes into a region that already exists, so an empty one is made to receive the
  // result.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  const int saved = SaveDC(dc);
  SetTextColor(dc, kBlue);
  EXPECT_EQ(SelectClipRgn(dc, both), COMPLEXREGION);
  FillRect(dc, &all, red);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(At(4, 4), kRed);
  EXPECT_EQ(At(35, 25), kRed);
  EXPECT_EQ(At(20, 15), kWhite);
  EXPECT_EQ(GetClipRgn(dc, a), 0);  // restored: no clip region
  FillRect(dc, &all, red);
  EXPECT_EQ(At(20, 15), kRed);

  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(both);
  DeleteObject(red);
}

TEST_F(GdiCanvas, ExtremeCoordinatesStayOnTheSurface) {
  // Nothing here may overflow, hang or reach beyond the bitmap.
  SetViewportOrgEx(dc, 7, 7, nullptr);
  // The width of this rectangle is 4294967295, too much for a 32-bit int, and the viewport offset
  // of 7 pushes the right edge past the maximum as well.
  RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &huge, red);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(39, 29), kRed);
  HPEN pen = CreatePen(PS_SOLID, 5, kBlue);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, -1000000000, -1000000000, nullptr);
  LineTo(dc, 1000000000, 1000000000);  // the diagonal through the origin
  // Device (17, 17) is logical (10, 10), which is on the line. Device (17, 25) is logical (10,
  // 18), too far away for a pen 5 wide.
  EXPECT_EQ(At(17, 17), kBlue);
  EXPECT_EQ(At(17, 25), kRed);
  // No pixels are checked after this point; the drawing calls only have to return.
  Ellipse(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  Rectangle(dc, INT32_MIN, 0, INT32_MAX, 5);
  TextOutW(dc, INT32_MAX - 3, INT32_MAX - 3, L"abc", 3);
  DrawTextW(dc, L"x", 1, &huge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  StretchBlt(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, dc, 0, 0, 40, 30, SRCCOPY);
  // Position plus size is twice INT32_MAX here, so the far edge cannot be computed in 32 bits.
  PatBlt(dc, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, BLACKNESS);
  for (UINT edge : {UINT(BF_RECT | BF_MIDDLE), UINT(BF_DIAGONAL)}) DrawEdge(dc, &huge, EDGE_RAISED, edge);
  DrawFrameControl(dc, &huge, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  DrawFocusRect(dc, &huge);
  const POINT far[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}};
  Polygon(dc, far, 3);
  HRGN region = CreateEllipticRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  DeleteObject(region);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  DeleteObject(red);
}

TEST(GdiRegions, CombineModesAndQueries) {
  // The mode goes to CombineRgn, complexity is the value it must return, and each point is paired
  // with whether the result contains it.
  struct Case {
    int mode;
    int complexity;
    std::vector<std::pair<POINT, bool>> inside;
  };
  // a = (0,0)-(10,10), b = (5,5)-(15,15)
  const std::vector<Case> cases = {
      {RGN_AND, SIMPLEREGION, {{{6, 6}, true}, {{2, 2}, false}, {{12, 12}, false}}},
      {RGN_OR, COMPLEXREGION, {{{2, 2}, true}, {{12, 12}, true}, {{12, 2}, false}}},
      {RGN_XOR, COMPLEXREGION, {{{2, 2}, true}, {{6, 6}, false}, {{12, 12}, true}}},
      {RGN_DIFF, COMPLEXREGION, {{{2, 2}, true}, {{6, 6}, false}, {{9, 2}, true}}},
      {RGN_COPY, SIMPLEREGION, {{{2, 2}, true}, {{12, 12}, false}}},
  };
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // The overlap of a and b is the single rectangle (5, 5)-(10, 10). Their union is stepped and
    // their difference is L-shaped, so neither can be a simple region. RGN_COPY takes a and
    // ignores b.
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity);
    for (const auto& [point, expected] : c.inside) EXPECT_EQ(PtInRegion(out, point.x, point.y) != FALSE, expected);
    DeleteObject(out);
  }
  RECT box{};
  HRGN disjoint = CreateRectRgn(0, 0, 0, 0);
  // A region minus itself is empty. NULLREGION reports that as a success, distinct from ERROR.
  EXPECT_EQ(CombineRgn(disjoint, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(GetRgnBox(b, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 15);
  // Moves b itself, from (5, 5)-(15, 15) to (0, 0)-(10, 10). That makes it equal to a, so its box
  // has to be read before this line.
  EXPECT_EQ(OffsetRgn(b, -5, -5), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  HRGN ellipse = CreateEllipticRgn(0, 0, 20, 20);
  EXPECT_TRUE(PtInRegion(ellipse, 10, 10));
  // The corner belongs to the bounding box but lies outside the curve.
  EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
  EXPECT_EQ(CombineRgn(nullptr, a, b, RGN_OR), ERROR);
  for (HRGN r : {a, b, disjoint, ellipse}) EXPECT_TRUE(DeleteObject(r));
}

TEST(GdiObjects, GetObjectSelectionAndDeletion) {
  const int start = win32::LiveGdiObjects();
  HPEN pen = CreatePen(PS_DASH, 2, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectW(pen, sizeof(lp), &lp), int(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  // The width of a LOGPEN is a POINT of which only x counts.
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(4, 5, 6));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectW(brush, sizeof(lb), &lb), int(sizeof(lb)));
  EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
  EXPECT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));

  // A DDB answers BITMAP; a DIB section DIBSECTION with its bits.
  HBITMAP ddb = CreateBitmap(5, 3, 1, 32, nullptr);
  // With a null buffer GetObjectW returns the size it would need.
  EXPECT_EQ(GetObjectW(ddb, 0, nullptr), int(sizeof(BITMAP)));
  BITMAP bm{};
  EXPECT_EQ(GetObjectW(ddb, sizeof(bm), &bm), int(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);
  BITMAPINFO info{};
  // The positive height makes this one bottom-up. A row is 5 * 3 = 15 bytes, which is rounded up
  // to 16.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectW(dib, sizeof(ds), &ds), int(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // rows padded to 4 bytes
  EXPECT_EQ(ds.dsBmih.biBitCount, 24);

  // A bitmap selected into a DC cannot be deleted; one DC at a time.
  HDC one = CreateCompatibleDC(nullptr);
  HDC two = CreateCompatibleDC(nullptr);
  HGDIOBJ original = SelectObject(one, dib);
  EXPECT_EQ(GetObjectType(original), DWORD(OBJ_BITMAP));
  // The bitmap is already in the first DC, so this selection fails with null. The refused deletion
  // after it must leave the bitmap selected there.
  EXPECT_EQ(SelectObject(two, dib), nullptr);
  EXPECT_FALSE(DeleteObject(dib));
  EXPECT_EQ(GetCurrentObject(one, OBJ_BITMAP), static_cast<HGDIOBJ>(dib));
  // Frees the DIB section from the DC, without which the DeleteObject loop further down would fail
  // on it.
  SelectObject(one, original);

  // Stock objects survive deletion; GetStockObject answers the same handle.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(GetDeviceCaps(one, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(one, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(one, HORZRES), 1920);
  EXPECT_NE(GetDeviceCaps(one, RASTERCAPS) & RC_STRETCHDIB, 0);

  // The handles have different types, so the list names HGDIOBJ to give the loop a single one.
  for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{pen, brush, ddb, dib}) EXPECT_TRUE(DeleteObject(o));
  EXPECT_FALSE(DeleteObject(pen));  // gone
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_TRUE(DeleteDC(one));
  EXPECT_TRUE(DeleteDC(two));
  EXPECT_EQ(win32::LiveGdiObjects(), start);
}

TEST(GdiObjects, RectangleHelpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, out{};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out.left, 5);
  EXPECT_EQ(out.right, 10);
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out.right, 15);
  RECT c{20, 20, 30, 30};
  // Rectangles that do not meet give FALSE and also empty the output, which the next line checks.
  EXPECT_FALSE(IntersectRect(&out, &a, &c));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  // The right edge is exclusive: x = 10 is outside, although y = 9 is still within.
  EXPECT_FALSE(PtInRect(&a, POINT{10, 9}));
  RECT left{0, 0, 4, 10};
  // Subtracting works here because the second rectangle spans the full height of a, so the rest,
  // columns 4 to 10, is still a rectangle.
  EXPECT_TRUE(SubtractRect(&out, &a, &left));
  EXPECT_EQ(out.left, 4);
  EXPECT_EQ(MulDiv(10, 3, 4), 8);  // 7.5 rounds away from zero
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);
  // Division by zero is reported as -1.
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
}

}  // namespace
