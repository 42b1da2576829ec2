// The off-screen device context draws into a bitmap and lands on the window
// in one copy; over a printing context it draws straight onto the page.
// And the rounding helper rounds halves away from zero.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include "VantorTest.h"
#include "core/MemDC.h"

namespace {

using MemDCTest = VantorTest;

TEST(RoundToIntTest, HalvesGoAwayFromZero) {
  const struct {
    double x;
    int rounded;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.4, 0}, {1.49, 1}, {-1.5, -2}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.rounded) << c.x;
}

TEST_F(MemDCTest, DrawingLandsOnTheWindowWhenTheContextGoes) {
  HWND window = ::CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  {
    CClientDC target(CWnd::FromHandle(window));
    target.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    {
      CMemDC memory(&target);
      EXPECT_FALSE(memory.IsPrinting());
      EXPECT_NE(memory.m_hDC, target.m_hDC);
      // The whole clip box is copied back: the painter paints all of it.
      memory.FillSolidRect(0, 0, 40, 30, RGB(0, 128, 0));
      memory.FillSolidRect(10, 5, 20, 10, RGB(200, 0, 0));
      EXPECT_EQ(target.GetPixel(15, 8), RGB(255, 255, 255));  // not yet
    }
    EXPECT_EQ(target.GetPixel(15, 8), RGB(200, 0, 0));
    EXPECT_EQ(target.GetPixel(5, 2), RGB(0, 128, 0));
  }
  ::DestroyWindow(window);
}

TEST_F(MemDCTest, APrintingContextIsDrawnIntoDirectlyAndKeepsItsHandle) {
  CDC printer;
  ASSERT_TRUE(printer.CreateDC(nullptr, win32::DefaultPrinterName(), nullptr, nullptr));
  ASSERT_TRUE(printer.IsPrinting());
  const HDC handle = printer.m_hDC;
  {
    CMemDC memory(&printer);
    EXPECT_TRUE(memory.IsPrinting());
    EXPECT_EQ(memory.m_hDC, handle);
    memory.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
    EXPECT_EQ(printer.GetPixel(5, 5), RGB(0, 0, 255));
  }
  // The printer's context outlives the off-screen one.
  EXPECT_EQ(printer.m_hDC, handle);
  EXPECT_EQ(printer.GetPixel(5, 5), RGB(0, 0, 255));
}

}  // namespace
