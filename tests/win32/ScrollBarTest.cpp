// The scroll bars of a window: values kept and clamped as the home platform
// does, shown and hidden through the window's style.
#include <windows.h>

#include <gtest/gtest.h>

#include "HeadlessTest.h"

namespace {

class Win32ScrollBarTest : public HeadlessTest {};

TEST_F(Win32ScrollBarTest, PositionsStayWithinRangeLessPage) {
  HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* name;
    int min, max;
    UINT page;
    int pos;
    int expectedPos;
    UINT expectedPage;
  };
  // With a page, the highest position is max - page + 1: 400 - 100 + 1 = 301. The page itself is
  // cut to the size of the range, 50 - 0 + 1 = 51, which leaves 0 as the only position.
  const Case cases[] = {
      {"inside", 0, 400, 100, 150, 150, 100},
      {"past the end: range less page", 0, 400, 100, 390, 301, 100},
      {"before the start", 0, 400, 100, -20, 0, 100},
      {"page larger than the range", 0, 50, 100, 10, 0, 51},
      {"range upside down", 10, 5, 0, 7, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCROLLINFO set{sizeof(SCROLLINFO), SIF_ALL, c.min, c.max, c.page, c.pos, 0};
    // SetScrollInfo returns the position after clamping, not the one asked for.
    EXPECT_EQ(SetScrollInfo(window, SB_HORZ, &set, TRUE), c.expectedPos);
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(window, SB_HORZ, &got));
    EXPECT_EQ(got.nPos, c.expectedPos);
    EXPECT_EQ(got.nPage, c.expectedPage);
  }
  // Only the parts named by the mask change; the bars are independent.
  SCROLLINFO range{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 200, 500, 0};
  SetScrollInfo(window, SB_VERT, &range, TRUE);
  // The zeros for range and page are ignored because the mask names the position only; 700 fits
  // below the limit of 1000 - 200 + 1 = 801.
  SCROLLINFO pos{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 700, 0};
  SetScrollInfo(window, SB_VERT, &pos, TRUE);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 700);
  // SetScrollPos returns the previous position, 700, while the 900 asked for is stored as 801.
  EXPECT_EQ(SetScrollPos(window, SB_VERT, 900, TRUE), 700);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 801);
  EXPECT_NE(GetScrollPos(window, SB_HORZ), 801);
  SCROLLINFO control{sizeof(SCROLLINFO), SIF_ALL};
  EXPECT_FALSE(GetScrollInfo(window, SB_CTL, &control));  // not a scroll bar control

  // Setting values does not show the bars: the style bits stay clear until ShowScrollBar sets
  // them.
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  ShowScrollBar(window, SB_BOTH, TRUE);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
  ShowScrollBar(window, SB_HORZ, FALSE);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_VSCROLL);
  DestroyWindow(window);
}

}  // namespace
