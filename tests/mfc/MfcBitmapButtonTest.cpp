// The bitmap button draws the bitmap of its state at its top left corner,
// over the button face.
#include <afxext.h>
#include <afxwin.h>

#include "HeadlessTest.h"

namespace {

using MfcBitmapButton = HeadlessTest;

// A bitmap of one colour.
void Solid(CBitmap& bitmap, int width, int height, COLORREF colour) {
  // The bitmap is made compatible with the screen, not with the memory context, because a new
  // memory context holds a monochrome bitmap and would give one without colours.
  CClientDC screen(nullptr);
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, width, height, colour);
  // The bitmap must leave this context before the button draws, since a bitmap can be selected
  // into one device context at a time.
  memory.SelectObject(old);
}

// Each case builds its own parent and button, so no bitmap or enabled state carries over. The last
// case is the fallback: a disabled button without a disabled bitmap draws the normal one.
TEST_F(MfcBitmapButton, DrawsTheBitmapOfItsState) {
  const COLORREF normal = RGB(200, 10, 10), disabled = RGB(10, 10, 200);
  struct Case {
    bool disabledBitmap;
    bool enabled;
    COLORREF expected;
  } cases[] = {{false, true, normal}, {true, true, normal}, {true, false, disabled}, {false, false, normal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disabled bitmap " << c.disabledBitmap << ", enabled " << c.enabled);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr));
    CBitmapButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &parent, 1039));
    Solid(button.m_bitmap, 24, 16, normal);
    if (c.disabledBitmap) Solid(button.m_bitmapDisabled, 24, 16, disabled);
    button.EnableWindow(c.enabled);
    button.Invalidate();
    button.UpdateWindow();
    // A 24 by 16 bitmap covers x 0 to 23 and y 0 to 15, so these two pixels are its opposite
    // corners, while (30, 20) lies outside it but inside the 40 by 30 button.
    EXPECT_EQ(win32::ReadSurfacePixel(button.GetSafeHwnd(), 0, 0), c.expected);
    EXPECT_EQ(win32::ReadSurfacePixel(button.GetSafeHwnd(), 23, 15), c.expected);
    // What the bitmap does not cover is the button face.
    EXPECT_EQ(win32::ReadSurfacePixel(button.GetSafeHwnd(), 30, 20), GetSysColor(COLOR_BTNFACE));
    parent.DestroyWindow();
  }
}

TEST_F(MfcBitmapButton, SizesToItsBitmapAndRefusesMissingResources) {
  CWnd parent;
  ASSERT_TRUE(
      parent.CreateEx(0, nullptr, L"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CBitmapButton button;
  ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &parent, 1039));
  // The failed load must leave m_bitmap without a handle, because Solid then creates a new bitmap
  // in that same object.
  EXPECT_FALSE(button.LoadBitmaps(64001));
  EXPECT_EQ(button.m_bitmap.GetSafeHandle(), nullptr);
  Solid(button.m_bitmap, 24, 16, RGB(1, 2, 3));
  // The button starts at 40 by 30 and has no border, so after resizing its client area equals the
  // bitmap's size.
  button.SizeToContent();
  CRect client;
  button.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 24);
  EXPECT_EQ(client.Height(), 16);
  parent.DestroyWindow();
}

}  // namespace
