// The engine's image on GDI: the view drawing into a device context at its
// zoom and pan, and the DIB section's bitmap over its pixels.
#include "OmbrixScene.h"

#include <windows.h>

#include <functional>

using namespace ombrix_test;

namespace {

// A red cube off the image's centre on a grey plane under a blue sky, so
// that every row and column of the small image differs.
class Ox3Draw : public ::testing::Test, public CubeScene {
 protected:
  void SetUp() override {
    BuildCubeScene({0.5, -1, 0}, {2.5, 1, 2}, false);
    if (HasFatalFailure()) return;
    Aim(view, {0, -12, 8}, {0, 0, 0.5}, 0.9, kWidth, kHeight);
    RenderStepped(view);
    ASSERT_TRUE(view.HasImage());

    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, 40, 30);
    ReleaseDC(nullptr, screen);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }

  // The colour the view hands out for image pixel (x, y), row 0 at the
  // bottom, as 8-bit values.
  COLORREF Colour(int x, int y) const {
    float c[3];
    EXPECT_EQ(view.GetPixelChannels(x, y, c, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    return RGB((unsigned char)(c[0] * 255.0f), (unsigned char)(c[1] * 255.0f), (unsigned char)(c[2] * 255.0f));
  }
  COLORREF At(int x, int y) const { return win32::ReadSurfacePixel(bitmap, x, y); }

  // Checks every client pixel against the image pixel it should show.
  void ExpectShows(const RECT& client, const std::function<std::pair<int, int>(int, int)>& imagePixelAt) {
    for (int y = client.top; y < client.bottom; ++y)
      for (int x = client.left; x < client.right; ++x) {
        const auto [ix, row] = imagePixelAt(x - client.left, y - client.top);
        const COLORREF expected = ix >= 0 && ix < kWidth && row >= 0 && row < kHeight
                                      ? Colour(ix, kHeight - 1 - row)
                                      : GetSysColor(COLOR_WINDOW);
        ASSERT_EQ(At(x, y), expected) << "client pixel " << x << "," << y;
      }
  }

  static constexpr int kWidth = 8, kHeight = 6;
  COx3View view{&doc, L"draw"};
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(Ox3Draw, DrawToWindowShowsTheImageAtItsZoomAndPan) {
  ASSERT_NE(Colour(0, 0), Colour(kWidth - 1, kHeight - 1));  // the picture is not uniform

  // Pixel for pixel, centred in the client.
  const RECT client{0, 0, 40, 30};
  ASSERT_EQ(view.DrawToWindow(dc, &client), 1);
  ExpectShows(client, [](int x, int y) { return std::pair{x - 16, y - 12}; });

  // Three times larger, still centred.
  ASSERT_EQ(view.SetZoom(3), 1);
  ASSERT_EQ(view.DrawToWindow(dc, &client), 1);
  ExpectShows(client, [](int x, int y) { return std::pair{(x - 8 + 24) / 3 - 8, (y - 6 + 18) / 3 - 6}; });

  // Four times larger in a smaller client at (10, 5): the pan picks the part.
  const RECT small{10, 5, 30, 17};  // 20 x 12; the image shows 32 x 24
  PatBlt(dc, 0, 0, 40, 30, WHITENESS);
  ASSERT_EQ(view.SetZoom(4), 1);
  ASSERT_EQ(view.SetPan(1, 1), 1);  // right and top edges
  ASSERT_EQ(view.DrawToWindow(dc, &small), 1);
  ExpectShows(small, [](int x, int y) { return std::pair{(x + 12) / 4, y / 4}; });
  ASSERT_EQ(view.SetPan(-1, -1), 1);  // left and bottom edges
  ASSERT_EQ(view.DrawToWindow(dc, &small), 1);
  ExpectShows(small, [](int x, int y) { return std::pair{x / 4, (y + 12) / 4}; });
  EXPECT_EQ(At(9, 5), RGB(255, 255, 255));  // nothing outside the client
  EXPECT_EQ(At(30, 16), RGB(255, 255, 255));
  EXPECT_EQ(At(10, 17), RGB(255, 255, 255));

  // Half the size: each shown pixel averages a 2 x 2 block.
  ASSERT_EQ(view.SetZoom(-2), 1);
  ASSERT_EQ(view.SetPan(0, 0), 1);
  ASSERT_EQ(view.DrawToWindow(dc, &client), 1);
  for (int row = 0; row < kHeight / 2; ++row)
    for (int col = 0; col < kWidth / 2; ++col) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const COLORREF c = Colour(col * 2 + dx, kHeight - 1 - (row * 2 + dy));
          sum[0] += GetRValue(c);
          sum[1] += GetGValue(c);
          sum[2] += GetBValue(c);
        }
      const COLORREF shown = At(18 + col, 13 + row);
      EXPECT_NEAR(GetRValue(shown), sum[0] / 4.0, 1.0);
      EXPECT_NEAR(GetGValue(shown), sum[1] / 4.0, 1.0);
      EXPECT_NEAR(GetBValue(shown), sum[2] / 4.0, 1.0);
    }
  EXPECT_EQ(At(17, 13), GetSysColor(COLOR_WINDOW));

  // Nothing to draw, or nowhere to draw it.
  EXPECT_EQ(view.DrawToWindow(nullptr, &client), 0);
  EXPECT_EQ(view.DrawToWindow(dc, nullptr), 0);
  COx3View empty(&doc, L"empty");
  EXPECT_EQ(empty.DrawToWindow(dc, &client), 0);
}

TEST_F(Ox3Draw, SectionBitmapSharesTheSectionsPixels) {
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    COx3DibSection section(kWidth, kHeight, depth);
    ASSERT_EQ(view.CopyToDibSection(&section, 1), 1);
    const HBITMAP picture = section.Bitmap();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(section.Bitmap(), picture);  // made once
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(picture, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmBits, section.Bits());
    EXPECT_EQ(ds.dsBm.bmBitsPixel, depth);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) EXPECT_EQ(win32::ReadSurfacePixel(picture, x, kHeight - 1 - y), Colour(x, y));

    // Copied into a picture the way the previews do it.
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, picture);
    ASSERT_NE(previous, nullptr);
    ASSERT_TRUE(BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(At(0, 0), Colour(0, kHeight - 1));
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), Colour(kWidth - 1, 0));
    // Drawing into the bitmap writes the section's memory.
    SetPixel(memory, 0, kHeight - 1, RGB(1, 2, 3));
    EXPECT_EQ(section.Bits()[0], 3);
    EXPECT_EQ(section.Bits()[2], 1);
    // A new image shows through the same bitmap.
    ASSERT_EQ(view.CopyToDibSection(&section, 1), 1);
    EXPECT_EQ(GetPixel(memory, 0, kHeight - 1), Colour(0, 0));
    SelectObject(memory, previous);
    DeleteDC(memory);
  }

  COx3DibSection empty(0, 0, 24);
  EXPECT_EQ(empty.Bitmap(), nullptr);
  COx3DibSection refused(4, 4, 24);
  win32::FailBitmapCreationAfter(1);
  EXPECT_EQ(refused.Bitmap(), nullptr);
  EXPECT_NE(refused.Bitmap(), nullptr);  // the next request makes it
}

}  // namespace
