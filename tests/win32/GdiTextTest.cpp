// Text: the fixed metric, DrawText layout, glyph pixels and the drawn-text
// log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A memory DC over a white 200 x 100 bitmap with a 7 x 13 font.
class GdiText : public ::testing::Test {
 protected:
  // Builds the DC in an order that matters: the bitmap is made from the screen DC, because a new
  // memory DC holds a 1 x 1 monochrome bitmap and a bitmap compatible with that would have no
  // colours. The drawn-text log is cleared last, so a test starts with an empty one.
  void SetUp() override {
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    dc = CreateCompatibleDC(nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 200, 100, WHITENESS);
    font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    oldFont = SelectObject(dc, font);
    win32::ResetDrawnTextLog();
  }
  void TearDown() override {
    // The old objects go back into the DC first, because GDI does not properly delete a font or
    // bitmap that is still selected.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(font);
    DeleteObject(bitmap);
  }
  // Reads through the bitmap handle and not the DC, so clipping or text settings of the DC play no
  // part in the answer.
  COLORREF At(int x, int y) const { return win32::ReadSurfacePixel(bitmap, x, y); }
  static std::vector<std::wstring> Texts() {
    std::vector<std::wstring> texts;
    for (const auto& entry : win32::DrawnTextLog()) texts.push_back(entry.text);
    return texts;
  }

  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ oldBitmap = nullptr, oldFont = nullptr;
};

TEST_F(GdiText, MetricsFollowTheFontHeight) {
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 13);
  SIZE size{};
  // The font is fixed pitch: 4 characters x 7 pixels = 28.
  ASSERT_TRUE(GetTextExtentPoint32W(dc, L"abcd", 4, &size));
  EXPECT_EQ(size.cx, 28);
  EXPECT_EQ(size.cy, 13);
  int fit = 0;
  // Only whole characters count: 4 x 7 = 28 fits into 30, a fifth would need 35.
  GetTextExtentExPointW(dc, L"abcdef", 6, 30, &fit, nullptr, &size);
  EXPECT_EQ(fit, 4);

  LOGFONTW lf{};
  // Twice the fixture's height doubles the cell width too, from 7 to 14, so four characters take
  // 56. The sign of the height makes no difference here: -13 gave a 13 pixel line and 26 gives a
  // 26 pixel one.
  lf.lfHeight = 26;
  lf.lfWeight = FW_BOLD;
  HFONT big = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, big);
  GetTextExtentPoint32W(dc, L"abcd", 4, &size);
  EXPECT_EQ(size.cx, 56);
  EXPECT_EQ(size.cy, 26);
  LOGFONTW back{};
  EXPECT_EQ(GetObjectW(big, sizeof(back), &back), int(sizeof(back)));
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  SelectObject(dc, old);
  DeleteObject(big);
}

TEST_F(GdiText, DrawTextMeasuresByTheMetric) {
  struct Case {
    const wchar_t* text;
    UINT format;
    int width;  // of the rectangle given
    int right, bottom, result;
  };
  // Widths are cells x 7. The longest line counts: "two three" is 9 cells, 63. With DT_SINGLELINE
  // the CR and LF take a cell each: 3 + 2 + 3 = 8, 56. At width 50 "aaa bbb" (49) fits and "ccc"
  // wraps, while a 21 letter word is not split and widens the result to 147. "&&" counts as one
  // character and a single "&" as none, so "Save & close" is 12 cells, 84. A tab goes to column 8,
  // so "b" ends at 9 x 7 = 63.
  const Case cases[] = {
      {L"Hello", DT_SINGLELINE, 100, 35, 13, 13},
      {L"one\ntwo three", 0, 100, 63, 26, 26},
      {L"one\r\ntwo", DT_SINGLELINE, 100, 56, 13, 13},
      {L"aaa bbb ccc", DT_WORDBREAK, 50, 49, 26, 26},
      {L"averyveryverylongword x", DT_WORDBREAK, 50, 147, 26, 26},
      {L"&Save && close", DT_SINGLELINE, 200, 84, 13, 13},
      {L"&Save", DT_SINGLELINE | DT_NOPREFIX, 200, 35, 13, 13},
      {L"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 200, 63, 13, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // The height starts at 0, so a bottom of 13 or 26 can only come from DT_CALCRECT. The length
    // -1 means the text ends at its NUL.
    RECT r{0, 0, c.width, 0};
    EXPECT_EQ(DrawTextW(dc, c.text, -1, &r, c.format | DT_CALCRECT), c.result);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.bottom, c.bottom);
  }
  EXPECT_TRUE(Texts().empty());  // measuring draws nothing
  EXPECT_EQ(At(3, 5), RGB(255, 255, 255));
}

TEST_F(GdiText, DrawTextPlacesAndLogsEachLine) {
  struct Case {
    const wchar_t* text;
    UINT format;
    std::vector<std::tuple<int, int, std::wstring>> lines;
    int result;
  };
  // The rectangle is 100 x 40 and halves round down: "abc" is 21 wide, so centred it starts at 79
  // / 2 = 39 and 27 / 2 = 13. The result is the distance from the top of the rectangle to the
  // bottom of the text: 13 + 13 = 26 when centred, 40 at the bottom. For the ellipsis 14 cells
  // (98) fit, that is 11 letters and three dots. Wrapped lines are centred one by one: 98 wide
  // starts at 1, 63 wide at 18.
  const Case cases[] = {
      {L"abc", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {{39, 13, L"abc"}}, 26},
      {L"abc", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {{79, 27, L"abc"}}, 40},
      {L"abcdefghijklmnop", DT_END_ELLIPSIS | DT_SINGLELINE, {{0, 0, L"abcdefghijk..."}}, 13},
      {L"&File && Edit", DT_LEFT | DT_SINGLELINE, {{0, 0, L"File & Edit"}}, 13},
      {L"&File", DT_NOPREFIX | DT_SINGLELINE, {{0, 0, L"&File"}}, 13},
      {L"aaaa bbbb cccc dddd eeee", DT_WORDBREAK | DT_CENTER, {{1, 0, L"aaaa bbbb cccc"}, {18, 13, L"dddd eeee"}}, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // The log grows with every draw, so it is emptied for each case to keep the indices in step
    // with the expected lines.
    win32::ResetDrawnTextLog();
    RECT r{0, 0, 100, 40};
    EXPECT_EQ(DrawTextW(dc, c.text, -1, &r, c.format), c.result);
    const auto log = win32::DrawnTextLog();
    // This has to stop the test on a mismatch, since the loop below indexes the expected lines by
    // the log's size.
    ASSERT_EQ(log.size(), c.lines.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].x, std::get<0>(c.lines[i]));
      EXPECT_EQ(log[i].y, std::get<1>(c.lines[i]));
      EXPECT_EQ(log[i].text, std::get<2>(c.lines[i]));
      EXPECT_EQ(log[i].dc, dc);
      // A memory DC belongs to no window.
      EXPECT_EQ(log[i].window, nullptr);
    }
  }
}

TEST_F(GdiText, GlyphsBackgroundsAndAlignment) {
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 0, 255));
  // SetBkMode answers the previous mode, so this also shows that a new DC starts out opaque.
  EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
  TextOutW(dc, 0, 0, L"H", 1);
  EXPECT_EQ(At(0, 4), RGB(255, 0, 0));   // the H's left stroke
  EXPECT_EQ(At(1, 0), RGB(0, 0, 255));   // the cell's background
  // The cell covers x 0 to 6, so 7 is the first column outside it.
  EXPECT_EQ(At(7, 0), RGB(255, 255, 255));  // beyond the cell

  SetBkMode(dc, TRANSPARENT);
  // Drawn at a fresh place, so the white at (21, 0) is the untouched bitmap and not an earlier
  // background.
  TextOutW(dc, 20, 0, L"H", 1);
  EXPECT_EQ(At(20, 4), RGB(255, 0, 0));
  EXPECT_EQ(At(21, 0), RGB(255, 255, 255));

  // Characters without a glyph still show.
  TextOutW(dc, 40, 0, L"\u00e9", 1);
  // Counts the text-coloured pixels in the 7 x 13 cell, without fixing the shape that stands in
  // for the glyph.
  int ink = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 40; x < 47; ++x) ink += At(x, y) == RGB(255, 0, 0);
  EXPECT_GT(ink, 10);

  // The reference point by the text alignment; TA_UPDATECP moves along.
  win32::ResetDrawnTextLog();
  // "ab" is 14 x 13, so centred over x 50 and standing on y 20 it starts at (50 - 7, 20 - 13) =
  // (43, 7).
  SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
  TextOutW(dc, 50, 20, L"ab", 2);
  // Right aligned it starts at 50 - 14 = 36. The baseline lies 10 below the top of the cell, so y
  // is 20 - 10 = 10.
  SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
  TextOutW(dc, 50, 20, L"ab", 2);
  // The coordinates passed to TextOutW are now ignored for the current position. "abc" starts at
  // (100, 50) and moves it by 3 x 7, so "d" lands at 121.
  SetTextAlign(dc, TA_UPDATECP);
  MoveToEx(dc, 100, 50, nullptr);
  TextOutW(dc, 0, 0, L"abc", 3);
  TextOutW(dc, 0, 0, L"d", 1);
  // Both flags are zero, so this also ends TA_UPDATECP. Otherwise the ExtTextOutW calls below
  // would draw at the current position.
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  const auto log = win32::DrawnTextLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(std::make_pair(log[0].x, log[0].y), std::make_pair(43, 7));
  EXPECT_EQ(std::make_pair(log[1].x, log[1].y), std::make_pair(36, 10));
  EXPECT_EQ(std::make_pair(log[2].x, log[2].y), std::make_pair(100, 50));
  EXPECT_EQ(std::make_pair(log[3].x, log[3].y), std::make_pair(121, 50));
  EXPECT_EQ(log[0].color, RGB(255, 0, 0));

  // ExtTextOut: an opaque rectangle without text fills and logs nothing;
  // a clipped one stays inside its rectangle.
  win32::ResetDrawnTextLog();
  SetBkColor(dc, RGB(0, 255, 0));
  RECT fill{150, 50, 160, 60};
  EXPECT_TRUE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
  EXPECT_EQ(At(155, 55), RGB(0, 255, 0));
  EXPECT_EQ(At(160, 55), RGB(255, 255, 255));
  // Only the first 3 columns of the first "H" may be painted, so x 3 stays white although it lies
  // in that cell. The log still holds the whole text "HH", not the visible part.
  RECT clip{0, 60, 3, 80};
  SetBkMode(dc, OPAQUE);
  ExtTextOutW(dc, 0, 60, ETO_CLIPPED, &clip, L"HH", 2, nullptr);
  EXPECT_EQ(At(3, 62), RGB(255, 255, 255));
  EXPECT_EQ(At(1, 60), RGB(0, 255, 0));
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"HH"});
}

}  // namespace
