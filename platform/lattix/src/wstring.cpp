/*
 * Implements a wide string and a narrow string, each wrapping a standard string in m_s, with
 * lengths and indices passed as int. Out-of-range positions and counts are clamped, ignored or
 * answered with an empty result or -1 instead of throwing. Narrow text is UTF-8, and conversions
 * between the encodings and printf-style formatting go through the win32 helpers. Comparing and
 * case mapping work character by character and do not change lengths.
 */
#include "lattix/wstring.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include <win32/crt.h>
#include <win32/unicode.h>


namespace {

// The set the trim methods use when the caller passes no characters of its own. The range 9 to 13
// covers tab, line feed, vertical tab, form feed and carriage return.
bool IsSpace(wchar_t c) {
  return c == L' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x3000;
}

// Compares two differing characters in UTF-16 code unit order: a character
// above U+FFFF sorts by its high surrogate, i.e. before U+E000..U+FFFF.
int CompareUtf16Units(wchar_t a, wchar_t b) {
  const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  const bool sa = ua >= 0x10000 && ua <= 0x10FFFF, sb = ub >= 0x10000 && ub <= 0x10FFFF;
  // If both or neither lie above U+FFFF, plain numeric order already equals UTF-16 order, so only
  // the mixed case needs surrogates. For example, U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D,
  // which sorts before U+FF01 although its code point is larger.
  if (sa != sb) {
    const uint32_t ka = sa ? 0xD800 + ((ua - 0x10000) >> 10) : ua;
    const uint32_t kb = sb ? 0xD800 + ((ub - 0x10000) >> 10) : ub;
    if (ka != kb) return ka < kb ? -1 : 1;
    return sa ? 1 : -1;   // a lone high surrogate against a pair starting with it
  }
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

// The first differing character decides. If one text is a prefix of the other, the shorter sorts
// first, so "abc" against "abcd" gives -1. Folding happens before the test for difference, so the
// order is that of the lower-case forms.
int CompareText(const wchar_t* a, size_t na, const wchar_t* b, size_t nb, bool fold) {
  const size_t n = std::min(na, nb);
  for (size_t i = 0; i < n; ++i) {
    wchar_t ca = a[i], cb = b[i];
    if (fold) {
      ca = LX_ToLower(ca);
      cb = LX_ToLower(cb);
    }
    if (ca != cb) return CompareUtf16Units(ca, cb);
  }
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

}  // namespace

// The Windows layer's mapping, which the engine's library names share.
wchar_t LX_ToLower(wchar_t c) {
  // Converts a buffer of one character in place; c is a by-value copy, so the caller's character
  // stays as it was.
  CharLowerBuffW(&c, 1);
  return c;
}

wchar_t LX_ToUpper(wchar_t c) {
  CharUpperBuffW(&c, 1);
  return c;
}

// ---- LX_wString ----

LX_wString::LX_wString(const wchar_t* s) {
  if (s != nullptr) m_s = s;
}

LX_wString::LX_wString(const wchar_t* s, int length) {
  // length is an upper limit: copying stops at an earlier terminator, and a buffer that holds
  // length characters needs no terminator.
  if (s != nullptr && length > 0) m_s.assign(s, wcsnlen(s, static_cast<size_t>(length)));
}

LX_wString::LX_wString(const char* utf8) {
  if (utf8 != nullptr) m_s = win32::FromUtf8(utf8);
}

LX_wString::LX_wString(wchar_t c, int repeat) {
  if (repeat > 0) m_s.assign(static_cast<size_t>(repeat), c);
}

LX_wString& LX_wString::operator=(const wchar_t* s) {
  if (s == nullptr) m_s.clear();
  else m_s = std::wstring(s);   // s may point into this string
  return *this;
}

LX_wString& LX_wString::operator=(const char* utf8) {
  m_s = utf8 != nullptr ? win32::FromUtf8(utf8) : std::wstring();
  return *this;
}

LX_wString& LX_wString::operator=(wchar_t c) {
  m_s.assign(1, c);
  return *this;
}

// Growing pads with null characters that count as part of the text, so a later append lands after
// them. A negative length empties the string.
void LX_wString::SetLength(int length) { m_s.resize(length > 0 ? static_cast<size_t>(length) : 0); }

wchar_t LX_wString::GetAt(int i) const { return (i >= 0 && i < Length()) ? m_s[static_cast<size_t>(i)] : 0; }

void LX_wString::SetAt(int i, wchar_t c) {
  if (i >= 0 && i < Length()) m_s[static_cast<size_t>(i)] = c;
}

void LX_wString::Append(const wchar_t* s, int count) {
  // The temporary copy keeps the source intact when s points into this string, whose buffer may
  // move while growing.
  if (s != nullptr && count > 0) m_s += std::wstring(s, wcsnlen(s, static_cast<size_t>(count)));
}

LX_wString& LX_wString::operator+=(const wchar_t* s) {
  if (s != nullptr) m_s += std::wstring(s);
  return *this;
}

LX_wString& LX_wString::operator+=(const char* utf8) {
  if (utf8 != nullptr) m_s += win32::FromUtf8(utf8);
  return *this;
}

int LX_wString::Compare(const wchar_t* s) const {
  if (s == nullptr) s = L"";
  // This side uses its stored size and s ends at its terminator, so a string with a trailing null
  // character compares greater than the same text without it.
  return CompareText(m_s.c_str(), m_s.size(), s, wcslen(s), false);
}

int LX_wString::CompareNoCase(const wchar_t* s) const {
  if (s == nullptr) s = L"";
  return CompareText(m_s.c_str(), m_s.size(), s, wcslen(s), true);
}

LX_wString LX_wString::Left(int count) const {
  if (count <= 0) return LX_wString();
  return LX_wString(m_s.substr(0, static_cast<size_t>(count)));
}

LX_wString LX_wString::Right(int count) const {
  if (count <= 0) return LX_wString();
  // Also keeps the subtraction below from wrapping around when count exceeds the size.
  if (count >= Length()) return *this;
  return LX_wString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

LX_wString LX_wString::Mid(int start) const { return Mid(start, Length()); }

LX_wString LX_wString::Mid(int start, int count) const {
  // A negative start moves to 0 without shortening count: Mid(-2, 3) of "abcdef" gives "abc".
  if (start < 0) start = 0;
  if (count <= 0 || start >= Length()) return LX_wString();
  return LX_wString(m_s.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

int LX_wString::Find(wchar_t c, int start) const {
  if (start < 0) start = 0;
  if (start >= Length()) return -1;
  const size_t i = m_s.find(c, static_cast<size_t>(start));
  return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int LX_wString::Find(const wchar_t* s, int start) const {
  // Empty search text is never found, whereas std::wstring::find would report a match at start.
  if (s == nullptr || *s == 0) return -1;
  if (start < 0) start = 0;
  if (start >= Length()) return -1;
  const size_t i = m_s.find(s, static_cast<size_t>(start));
  return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int LX_wString::ReverseFind(wchar_t c) const {
  const size_t i = m_s.rfind(c);
  return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int LX_wString::ReverseFind(const wchar_t* s) const {
  if (s == nullptr || *s == 0) return -1;
  const size_t i = m_s.rfind(s);
  return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

void LX_wString::MakeUpper() {
  for (auto& c : m_s) c = LX_ToUpper(c);
}

void LX_wString::MakeLower() {
  for (auto& c : m_s) c = LX_ToLower(c);
}

void LX_wString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); }

// A null set means whitespace, an empty set trims nothing. wcschr also matches the terminator of
// the set, so the extra test against 0 keeps embedded null characters from being trimmed.
void LX_wString::TrimLeft(const wchar_t* characters) {
  size_t i = 0;
  while (i < m_s.size() && (characters ? wcschr(characters, m_s[i]) != nullptr && m_s[i] != 0 : IsSpace(m_s[i]))) ++i;
  m_s.erase(0, i);
}

void LX_wString::TrimRight(const wchar_t* characters) {
  size_t n = m_s.size();
  while (n > 0 && (characters ? wcschr(characters, m_s[n - 1]) != nullptr && m_s[n - 1] != 0 : IsSpace(m_s[n - 1]))) --n;
  m_s.resize(n);
}

void LX_wString::TrimLeftAndRight(const wchar_t* characters) {
  // Trimming the right end first leaves fewer characters to shift when the left end is erased.
  TrimRight(characters);
  TrimLeft(characters);
}

// Scans once from left to right and never searches inserted text again, so new_text may contain
// old_text. Replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
int LX_wString::Replace(const wchar_t* old_text, const wchar_t* new_text) {
  if (old_text == nullptr || *old_text == 0) return 0;
  const std::wstring from(old_text);
  const std::wstring to(new_text ? new_text : L"");
  int count = 0;
  std::wstring result;
  size_t pos = 0;
  for (;;) {
    const size_t hit = m_s.find(from, pos);
    if (hit == std::wstring::npos) break;
    result.append(m_s, pos, hit - pos);
    result += to;
    pos = hit + from.size();
    ++count;
  }
  // Without a match the string is left untouched; otherwise the tail after the last match is still
  // to be copied.
  if (count > 0) {
    result.append(m_s, pos, std::wstring::npos);
    m_s.swap(result);
  }
  return count;
}

int LX_wString::Replace(wchar_t old_char, wchar_t new_char) {
  int count = 0;
  for (auto& c : m_s) {
    if (c == old_char) {
      c = new_char;
      ++count;
    }
  }
  return count;
}

int LX_wString::Remove(wchar_t c) {
  const size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  return static_cast<int>(before - m_s.size());
}

bool LX_wString::FormatArgs(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const bool rc = FormatV(format, args);
  va_end(args);
  return rc;
}

bool LX_wString::FormatV(const wchar_t* format, va_list args) {
  // Formatted aside first: an argument may be this string's own text.
  std::wstring text;
  const bool ok = win32::FormatWide(text, format, args);
  // The string is replaced whatever the result, so after a failure it holds what the formatter
  // left in text.
  m_s = std::move(text);
  return ok;
}

std::string LX_wString::ToUtf8() const { return win32::ToUtf8(m_s); }
LX_wString LX_wString::FromUtf8(std::string_view utf8) { return LX_wString(win32::FromUtf8(utf8)); }
std::u16string LX_wString::ToUtf16() const { return win32::ToUtf16(m_s); }
LX_wString LX_wString::FromUtf16(std::u16string_view utf16) { return LX_wString(win32::FromUtf16(utf16)); }

// ---- LX_String ----

LX_String::LX_String(const char* s) {
  if (s != nullptr) m_s = s;
}

LX_String::LX_String(const char* s, int length) {
  // length counts bytes, so a multi-byte UTF-8 character can be cut at the end.
  if (s != nullptr && length > 0) m_s.assign(s, strnlen(s, static_cast<size_t>(length)));
}

LX_String::LX_String(const wchar_t* s) {
  if (s != nullptr) m_s = win32::ToUtf8(s);
}

LX_String& LX_String::operator=(const char* s) {
  m_s = s != nullptr ? std::string(s) : std::string();
  return *this;
}

void LX_String::SetLength(int length) { m_s.resize(length > 0 ? static_cast<size_t>(length) : 0); }

LX_String& LX_String::operator+=(const char* s) {
  if (s != nullptr) m_s += std::string(s);
  return *this;
}

int LX_String::Compare(const char* s) const {
  // strcmp compares bytes as unsigned, which puts UTF-8 in code point order, unlike the UTF-16
  // order of the wide string. Its result is reduced to -1, 0 or 1.
  const int c = std::strcmp(m_s.c_str(), s ? s : "");
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folds only A to Z; bytes of multi-byte characters compare as they are, so upper and lower case
// accented letters differ. Unsigned bytes keep values from 0x80 up above ASCII.
int LX_String::CompareNoCase(const char* s) const {
  if (s == nullptr) s = "";
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
  for (;; ++a, ++b) {
    const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
    const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
    if (ca != cb) return ca < cb ? -1 : 1;
    // Reached only when both bytes are equal, so a zero here ends both strings. A shorter string
    // has already returned, as its terminator is less than the other's byte.
    if (ca == 0) return 0;
  }
}

bool LX_String::FormatArgs(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool rc = FormatV(format, args);
  va_end(args);
  return rc;
}

bool LX_String::FormatV(const char* format, va_list args) {
  if (format == nullptr) {
    m_s.clear();
    return false;
  }
  std::string text;
  const bool ok = win32::FormatNarrow(text, format, args);
  m_s = std::move(text);
  return ok;
}
