// CString: formatting with the Windows rules, the editing functions at their
// edges, resource strings and conversions.
#include <afxwin.h>

#include <functional>
#include <string>

#include "HeadlessTest.h"

namespace {

constexpr UINT kGreeting = 6001;
constexpr UINT kFormat = 6002;

win32::ResourceTable MakeResources() {
  win32::ResourceTable table;
  table.strings = {{kGreeting, L"Hello"}, {kFormat, L"%d files in %s"}};
  return table;
}

// SetUp hands out the address of this table, so it lives at namespace scope and stays valid for
// every test.
const win32::ResourceTable kResources = MakeResources();

class MfcString : public HeadlessTest {
 protected:
  // The base fixture comes up before the strings are registered, and TearDown undoes the two steps
  // in reverse.
  void SetUp() override {
    HeadlessTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    HeadlessTest::TearDown();
  }
};

TEST_F(MfcString, FormatFollowsTheWindowsRules) {
  CString s;
  // The wide format takes a CString straight through the varargs, and %S takes the narrow string.
  // %5.2f pads 2.50 to five characters, which accounts for the second space before it.
  s.Format(L"%s has %d items (%S) %5.2f%%", CString(L"Box"), 3, "narrow", 2.5);
  EXPECT_STREQ(s, L"Box has 3 items (narrow)  2.50%");
  // The cast comes before the shift because an int cannot be shifted by 40.
  s.Format(L"%ld|%lu|%I64d|%c|%-4s|", static_cast<LONG>(-5), static_cast<ULONG>(7), static_cast<LONGLONG>(1) << 40,
           L'\u00e9', L"ab");
  EXPECT_STREQ(s, L"-5|7|1099511627776|\u00e9|ab  |");
  s.AppendFormat(L"%s", L"\U0001F600");
  EXPECT_STREQ(s, L"-5|7|1099511627776|\u00e9|ab  |\U0001F600");
  // Given a number instead of a string, Format takes its pattern from the registered string table.
  s.Format(kFormat, 12, L"Maps");
  EXPECT_STREQ(s, L"12 files in Maps");
  CStringA narrow;
  narrow.Format("%s=%d", "x", 4);
  EXPECT_STREQ(narrow, "x=4");
}

TEST_F(MfcString, EditingFunctionsKeepToTheString) {
  struct Case {
    const char* name;
    std::function<CString()> run;
    const wchar_t* expected;
  };
  // Positions used below: A is 2, the comma 7, B 9, the semicolon 13, G 14, the last a 18, and the
  // length is 21.
  const CString text(L"  Alpha, Beta;Gamma  ");
  const Case cases[] = {
      {"Left past the end", [&] { return text.Left(100); }, L"  Alpha, Beta;Gamma  "},
      {"Left negative", [&] { return text.Left(-3); }, L""},
      {"Mid from inside", [&] { return text.Mid(2, 5); }, L"Alpha"},
      {"Mid past the end", [&] { return text.Mid(19, 10); }, L"  "},
      {"Right", [&] { return text.Right(7); }, L"Gamma  "},
      {"Trim",
       [&] {
         // Trim works in place and text is const, so a copy is trimmed. The lambda returns by
         // value, so the result outlives t.
         CString t = text;
         return t.Trim();
       },
       L"Alpha, Beta;Gamma"},
      {"TrimLeft set",
       [&] {
         CString t(L"xxyAx");
         // The argument is a set of characters, not a prefix: x, x and y go, A stops the trimming
         // and the last x stays.
         return t.TrimLeft(L"xy");
       },
       L"Ax"},
      {"TrimRight char",
       [&] {
         CString t(L"Axx");
         return t.TrimRight(L'x');
       },
       L"A"},
      {"Replace text",
       [&] {
         CString t(L"a.b.c");
         t.Replace(L".", L"::");
         return t;
       },
       L"a::b::c"},
      {"Remove",
       [&] {
         CString t(L"a-b-c");
         t.Remove(L'-');
         return t;
       },
       L"abc"},
      {"Insert past the end",
       [&] {
         CString t(L"ab");
         t.Insert(10, L"c");
         return t;
       },
       L"abc"},
      {"Delete",
       [&] {
         CString t(L"abcdef");
         t.Delete(1, 3);
         return t;
       },
       L"aef"},
      {"MakeUpper",
       [&] {
         CString t(L"ab1");
         return t.MakeUpper();
       },
       L"AB1"},
      {"SpanExcluding", [&] { return text.SpanExcluding(L","); }, L"  Alpha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.run(), c.expected);
  }
  EXPECT_EQ(text.Find(L"Beta"), 9);
  // The search starts at 7 and so passes over the a at 6.
  EXPECT_EQ(text.Find(L'a', 7), 12);
  EXPECT_EQ(text.Find(L'a', 100), -1);
  EXPECT_EQ(text.ReverseFind(L'a'), 18);
  // The earliest match in the string wins, not the first character of the set: the comma at 7
  // comes before the semicolon at 13.
  EXPECT_EQ(text.FindOneOf(L";,"), 7);
  EXPECT_EQ(CString(L"a.b.a").Replace(L'a', L'z'), 2);
  EXPECT_EQ(CString(L"abc").CompareNoCase(L"ABD"), -1);
  EXPECT_EQ(CString(L"abc").Compare(L"abc"), 0);
  EXPECT_TRUE(CString(L"abc") == L"abc");
  EXPECT_TRUE(CString(L"abc") < CString(L"abd"));

  std::vector<std::wstring> tokens;
  int position = 0;
  // The call that finds no more tokens sets position to -1, so it is tested before the token is
  // used. A run of delimiters such as comma and space yields no empty token.
  for (CString token = text.Tokenize(L" ,;", position); position != -1; token = text.Tokenize(L" ,;", position))
    tokens.emplace_back(token.GetString());
  EXPECT_EQ(tokens, (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
}

TEST_F(MfcString, BuffersResourcesAndConversions) {
  CString s;
  wchar_t* buffer = s.GetBuffer(10);
  wcscpy(buffer, L"abc");
  // Without an argument the length is recounted up to the terminator that wcscpy wrote; further
  // down, ReleaseBuffer(2) states it instead.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  s.GetBufferSetLength(2);
  s.ReleaseBuffer(2);
  EXPECT_STREQ(s, L"ab");

  CString loaded;
  EXPECT_TRUE(loaded.LoadString(kGreeting));
  EXPECT_STREQ(loaded, L"Hello");
  // A failed load also clears the Hello left from the load before.
  EXPECT_FALSE(loaded.LoadString(9999));
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_STREQ(CString(MAKEINTRESOURCEW(kGreeting)), L"Hello");

  const CString wide(L"Gr\u00fc\u00dfe \U0001F600");
  const CStringA utf8(wide);
  // The narrow form is UTF-8. The literal is split because the e would otherwise be read as one
  // more hex digit of \x9f.
  EXPECT_STREQ(utf8,
               "Gr\xc3\xbc\xc3\x9f"
               "e \xf0\x9f\x98\x80");
  EXPECT_EQ(CString(utf8), wide);
  EXPECT_STREQ(CString(static_cast<LPCWSTR>(nullptr)), L"");
}

}  // namespace
