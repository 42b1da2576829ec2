/*
 * Holds the conversions between wide strings, UTF-8 and UTF-16 to exact results, for well-formed
 * text, malformed input and the lengths the Win32 calls report.
 */
#include <windows.h>

#include <gtest/gtest.h>

TEST(Unicode, RoundTripsThroughUtf8AndUtf16) {
  const std::wstring text = L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600";
  EXPECT_EQ(win32::FromUtf8(win32::ToUtf8(text)), text);
  EXPECT_EQ(win32::FromUtf16(win32::ToUtf16(text)), text);
  const std::string le = win32::ToUtf16LEBytes(text);
  // The text has 10 wide characters, the emoji being one; as UTF-16 it has 11 units, so 22 bytes
  // and no terminator.
  EXPECT_EQ(le.size(), (text.size() + 1) * 2);  // the emoji takes a surrogate pair
  EXPECT_EQ(win32::FromUtf16LEBytes(le.data(), le.size()), text);
}

TEST(Unicode, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(win32::FromUtf8("a\xC3"), L"a\uFFFD");           // truncated sequence
  // The two bytes together give one replacement character, not one each.
  EXPECT_EQ(win32::FromUtf8("\xC0\xAF"), L"\uFFFD");          // overlong
  EXPECT_EQ(win32::FromUtf16(u"\xD800x"), L"\uFFFDx");        // lone surrogate
  EXPECT_EQ(win32::FromUtf16LEBytes("A\0B", 3), L"A");        // odd byte dropped
}

TEST(Unicode, Win32CountingRules) {
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9", -1, nullptr, 0), 3);  // with terminator
  wchar_t buf[2];
  // An explicit length counts no terminator, but three characters still do not fit in two places.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, buf, 2), 0);  // too small
  char out[8];
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9", 1, out, 8, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(out, 2), "\xC3\xA9");
}
