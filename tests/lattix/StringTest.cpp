/*
 * Runs the two string classes through literal inputs and compares the results exactly:
 * printf-style formatting, slicing and searching, in-place edits, case mapping, ordering and
 * UTF-8/UTF-16 conversion. Formatting is table-driven, while the other tests walk one string
 * through a series of calls, so a later expectation can depend on the edits before it. Narrow text
 * counts as UTF-8 throughout, also where it enters or leaves a wide string.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// The formatting call sits in a lambda because each row passes its own number and types of
// arguments, which a plain data column could not hold.
struct FormatCase {
  const wchar_t* expected;
  std::function<void(LX_wString&)> format;
};

TEST(LattixWString, FormatFollowsTheWindowsWideRules) {
  const std::vector<FormatCase> cases = {
      {L"wide", [](LX_wString& s) { s.Format(L"%s", L"wide"); }},
      {L"narrow", [](LX_wString& s) { s.Format(L"%S", "narrow"); }},
      {L"narrow", [](LX_wString& s) { s.Format(L"%hs", "narrow"); }},
      {L"wide wide", [](LX_wString& s) { s.Format(L"%ls %ws", L"wide", L"wide"); }},
      {L"Gr\u00fc\u00df", [](LX_wString& s) { s.Format(L"%S", "Gr\xC3\xBC\xC3\x9F"); }},
      {L"(null)", [](LX_wString& s) { s.Format(L"%s", static_cast<const wchar_t*>(nullptr)); }},
      {L"[   ab][ab   ][ab][abc]", [](LX_wString& s) { s.Format(L"[%5s][%-5s][%.2s][%.9hs]", L"ab", L"ab", L"abcdef", "abc"); }},
      {L"[   42][42   ]", [](LX_wString& s) { s.Format(L"[%*d][%-*d]", 5, 42, 5, 42); }},
      {L"[42   ]", [](LX_wString& s) { s.Format(L"[%*d]", -5, 42); }},
      {L"-1 2 3000000000", [](LX_wString& s) { s.Format(L"%d %i %u", -1, 2, 3000000000u); }},
      {L"ff FF 377 0xff", [](LX_wString& s) { s.Format(L"%x %X %o %#x", 255, 255, 255, 255); }},
      {L"+5  5 00042", [](LX_wString& s) { s.Format(L"%+d % d %05d", 5, 5, 42); }},
      {L"-9223372036854775808 18446744073709551615 FFFFFFFFFF",
       [](LX_wString& s) { s.Format(L"%I64d %I64u %I64X", INT64_MIN, UINT64_MAX, int64_t{0xFFFFFFFFFF}); }},
      {L"-5000000000 7", [](LX_wString& s) { s.Format(L"%lld %I32d", -5000000000LL, 7); }},
      {L"3.142 0003.142 1.234568e+04 0.0001 1E-05",
       [](LX_wString& s) { s.Format(L"%.3f %08.3f %e %g %G", 3.14159, 3.14159, 12345.678, 0.0001, 0.00001); }},
      {L"\u00e9 A B    x", [](LX_wString& s) { s.Format(L"%c %C %hc %4c", L'\u00e9', 'A', 'B', L'x'); }},
      {L"100% done %", [](LX_wString& s) { s.Format(L"100%% done %"); }},
      {L"0000000000001234", [](LX_wString& s) { s.Format(L"%p", reinterpret_cast<void*>(0x1234)); }},
      {L"%y stays", [](LX_wString& s) { s.Format(L"%y stays"); }},
      // Toolkit strings pass as their text, as MFC strings do.
      {L"w and n", [](LX_wString& s) { s.Format(L"%s and %S", LX_wString(L"w"), LX_String("n")); }},
      {L"self: previous", [](LX_wString& s) { s.Format(L"self: %s", s); }},
  };
  // The string starts out as "previous", so a Format that appended would fail. The last row passes
  // the string to its own Format, which therefore has to read the old text before replacing it.
  for (const FormatCase& c : cases) {
    LX_wString s(L"previous");
    c.format(s);
    EXPECT_STREQ(s.Array(), c.expected);
  }
}

TEST(LattixWString, NarrowFormatTakesNarrowPercentS) {
  LX_String s;
  // In a narrow format %s takes narrow text, while %S and %ls take wide text that comes out as
  // UTF-8: U+00E9 becomes the bytes C3 A9.
  s.Format("%s|%S|%ls|%d|%s", "n\xC3\xA9", L"w\u00e9", L"x", 3, LX_String("t"));
  EXPECT_STREQ(s.Array(), "n\xC3\xA9|w\xC3\xA9|x|3|t");
}

TEST(LattixWString, PartsAndSearches) {
  const LX_wString path(L"C:\\Maps\\brick.jpg");
  const int slash = path.ReverseFind(L'\\');
  EXPECT_EQ(slash, 7);
  EXPECT_EQ(path.Left(slash), L"C:\\Maps");
  EXPECT_EQ(path.Mid(slash + 1), L"brick.jpg");
  EXPECT_EQ(path.Right(3), L"jpg");
  // Counts beyond the end are cut to what is there, and a negative count gives an empty string.
  EXPECT_EQ(path.Right(100), path);
  EXPECT_TRUE(path.Left(-1).IsEmpty());
  EXPECT_TRUE(path.Mid(50, 2).IsEmpty());
  // A negative start counts as 0 and does not shorten the count, so two characters still come
  // back.
  EXPECT_EQ(path.Mid(-3, 2), L"C:");
  EXPECT_EQ(path.Find(L"Maps"), 3);
  EXPECT_EQ(path.Find(L'\\', 3), 7);
  EXPECT_EQ(path.Find(L"nothing"), -1);
  EXPECT_EQ(path.Find(L""), -1);
  EXPECT_EQ(path.GetAt(100), 0);

  LX_wString s(L"  a-b-c \t\n");
  s.TrimLeftAndRight();
  EXPECT_EQ(s, L"a-b-c");
  // Inserted text is not searched again: two dashes become four, and the Remove below then reports
  // 4.
  EXPECT_EQ(s.Replace(L"-", L"--"), 2);
  EXPECT_EQ(s, L"a--b--c");
  EXPECT_EQ(s.Remove(L'-'), 4);
  EXPECT_EQ(s, L"abc");
  s.TrimRight(L"c");
  EXPECT_EQ(s, L"ab");
  s.SetLength(1);
  EXPECT_EQ(s, L"a");
}

TEST(LattixWString, CaseAndOrder) {
  LX_wString s(L"Stra\u00dfe \u00e4\u00d6 \u0101 \u03b1\u03a9 \u0436");
  s.MakeUpper();
  // The sharp s has no single-character capital here and stays, so the length does not change.
  EXPECT_EQ(s, L"STRA\u00dfE \u00c4\u00d6 \u0100 \u0391\u03a9 \u0416");
  s.MakeLower();
  EXPECT_EQ(s, L"stra\u00dfe \u00e4\u00f6 \u0101 \u03b1\u03c9 \u0436");
  EXPECT_EQ(LX_wString(L"LIBRARY.MLIB").CompareNoCase(L"library.mlib"), 0);
  EXPECT_EQ(LX_wString(L"\u00c4").CompareNoCase(L"\u00e4"), 0);
  EXPECT_LT(LX_wString(L"ABC").Compare(L"ABD"), 0);
  EXPECT_GT(LX_wString(L"abc").Compare(L"ABC"), 0);
  EXPECT_GT(LX_wString(L"ab").Compare(nullptr), 0);
  // By UTF-16 code unit: a character above U+FFFF (a surrogate pair) sorts before U+FFFD.
  EXPECT_LT(LX_wString(L"\U0001F600").Compare(L"\uFFFD"), 0);
  EXPECT_TRUE(LX_wString(L"a") < LX_wString(L"b"));
}

TEST(LattixWString, Conversions) {
  const LX_wString text(L"h\u00e9 \U0001F600");
  EXPECT_EQ(text.ToUtf8(), "h\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(LX_wString::FromUtf8(text.ToUtf8()), text);
  // Three single units plus a surrogate pair make 5.
  EXPECT_EQ(text.ToUtf16().size(), 5u);
  EXPECT_EQ(LX_wString::FromUtf16(text.ToUtf16()), text);
  EXPECT_EQ(LX_wString("h\xC3\xA9"), L"h\u00e9");
  LX_wString joined = LX_wString(L"a") + L"b" + L'c';
  joined += "d";
  EXPECT_EQ(joined, L"abcd");
}

}  // namespace
