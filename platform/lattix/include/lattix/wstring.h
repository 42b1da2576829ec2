// Toolkit strings.
//
// LX_wString holds wchar_t text (UTF-32 on this platform); narrow text given
// to it is UTF-8. Format and FormatV follow the Windows rules for wide
// formats: %s and %ls take a wide string, %S and %hs a narrow one, %c a wide
// character and %C a narrow one; %I64d, %I32d, %Id, %lld, width, precision,
// flags and '*' work as there. %n is accepted and writes nothing.
// A toolkit string given as an argument is passed as its text (as MFC
// strings are); any other class object is refused at compile time.
// Comparisons order by UTF-16 code unit, as on the home platform; the
// no-case forms fold ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// letters (the same folding MakeUpper/MakeLower use).
//
// LX_String is the narrow (UTF-8) companion: file headers and a few texts.
// Its Format takes %s narrow and %S/%ls wide.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class LX_wString;
class LX_String;

namespace lattix_detail {
// What a formatting call hands to the C variadic engine for one argument.
template <class T>
decltype(auto) FormatArg(T&& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, LX_wString> || std::is_same_v<D, LX_String>) {
    return static_cast<const D&>(value).Array();
  } else {
    static_assert(std::is_trivially_copyable_v<D>,
                  "a class object cannot be formatted; pass its text (e.g. .c_str()) or a number");
    return std::forward<T>(value);
  }
}
}  // namespace lattix_detail

class LX_wString {
 public:
  LX_wString() = default;
  LX_wString(const wchar_t* s);                 // null gives an empty string
  LX_wString(const wchar_t* s, int length);     // at most length characters
  LX_wString(const char* utf8);                 // null gives an empty string
  explicit LX_wString(wchar_t c, int repeat = 1);
  LX_wString(std::wstring s) : m_s(std::move(s)) {}
  LX_wString(const LX_wString&) = default;
  LX_wString(LX_wString&&) noexcept = default;
  LX_wString& operator=(const LX_wString&) = default;
  LX_wString& operator=(LX_wString&&) noexcept = default;
  LX_wString& operator=(const wchar_t* s);
  LX_wString& operator=(const char* utf8);
  LX_wString& operator=(wchar_t c);

  int Length() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  bool IsNotEmpty() const { return !m_s.empty(); }
  void Empty() { m_s.clear(); }
  void Destroy() { std::wstring().swap(m_s); }
  // Truncates, or extends with zero characters (for writing through Array()).
  void SetLength(int length);
  void Reserve(int capacity) { if (capacity > 0) m_s.reserve(static_cast<size_t>(capacity)); }

  // Never null; the text is zero-terminated.
  const wchar_t* Array() const { return m_s.c_str(); }
  wchar_t* Array() { return m_s.data(); }
  operator const wchar_t*() const { return m_s.c_str(); }
  const std::wstring& Str() const { return m_s; }

  // Unchecked, like the array they index; GetAt answers 0 out of range.
  wchar_t& operator[](int i) { return m_s[static_cast<size_t>(i)]; }
  wchar_t operator[](int i) const { return m_s[static_cast<size_t>(i)]; }
  wchar_t GetAt(int i) const;
  void SetAt(int i, wchar_t c);   // ignored out of range

  void Append(const wchar_t* s, int count);   // at most count characters of s
  LX_wString& operator+=(const LX_wString& s) { m_s += s.m_s; return *this; }
  LX_wString& operator+=(const wchar_t* s);
  LX_wString& operator+=(const char* utf8);
  LX_wString& operator+=(wchar_t c) { m_s.push_back(c); return *this; }

  // <0, 0, >0 by UTF-16 code unit; null compares as the empty string.
  int Compare(const wchar_t* s) const;
  int CompareNoCase(const wchar_t* s) const;
  bool EqualNoCase(const wchar_t* s) const { return CompareNoCase(s) == 0; }

  // Parts are clamped to the string; negative counts give empty strings.
  LX_wString Left(int count) const;
  LX_wString Right(int count) const;
  LX_wString Mid(int start) const;
  LX_wString Mid(int start, int count) const;

  // Index of the first match at or after start, or -1.
  int Find(wchar_t c, int start = 0) const;
  int Find(const wchar_t* s, int start = 0) const;
  int ReverseFind(wchar_t c) const;
  int ReverseFind(const wchar_t* s) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  // Without an argument, white space is trimmed; otherwise any of the characters.
  void TrimLeft(const wchar_t* characters = nullptr);
  void TrimRight(const wchar_t* characters = nullptr);
  void TrimLeftAndRight(const wchar_t* characters = nullptr);

  // Number of replacements / removals made.
  int Replace(const wchar_t* old_text, const wchar_t* new_text);
  int Replace(wchar_t old_char, wchar_t new_char);
  int Remove(wchar_t c);

  template <class... Args>
  bool Format(const wchar_t* format, Args&&... args) {
    return FormatArgs(format, lattix_detail::FormatArg(std::forward<Args>(args))...);
  }
  bool FormatArgs(const wchar_t* format, ...);   // the C variadic form behind Format
  bool FormatV(const wchar_t* format, va_list args);

  std::string ToUtf8() const;
  static LX_wString FromUtf8(std::string_view utf8);
  std::u16string ToUtf16() const;
  static LX_wString FromUtf16(std::u16string_view utf16);

  friend LX_wString operator+(const LX_wString& a, const LX_wString& b) { return LX_wString(a.m_s + b.m_s); }
  friend LX_wString operator+(const LX_wString& a, const wchar_t* b) { LX_wString r(a); r += b; return r; }
  friend LX_wString operator+(const wchar_t* a, const LX_wString& b) { LX_wString r(a); r += b; return r; }
  friend LX_wString operator+(const LX_wString& a, wchar_t b) { LX_wString r(a); r += b; return r; }
  friend LX_wString operator+(wchar_t a, const LX_wString& b) { LX_wString r(a); r += b; return r; }

  friend bool operator==(const LX_wString& a, const LX_wString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const LX_wString& a, const wchar_t* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const LX_wString& a, const LX_wString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const LX_wString& a, const wchar_t* b) { return a.Compare(b) != 0; }
  friend bool operator<(const LX_wString& a, const LX_wString& b) { return a.Compare(b) < 0; }
  friend bool operator<(const LX_wString& a, const wchar_t* b) { return a.Compare(b) < 0; }
  friend bool operator>(const LX_wString& a, const LX_wString& b) { return a.Compare(b) > 0; }
  friend bool operator>(const LX_wString& a, const wchar_t* b) { return a.Compare(b) > 0; }
  friend bool operator<=(const LX_wString& a, const LX_wString& b) { return a.Compare(b) <= 0; }
  friend bool operator<=(const LX_wString& a, const wchar_t* b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const LX_wString& a, const LX_wString& b) { return a.Compare(b) >= 0; }
  friend bool operator>=(const LX_wString& a, const wchar_t* b) { return a.Compare(b) >= 0; }

 private:
  std::wstring m_s;
};

class LX_String {
 public:
  LX_String() = default;
  LX_String(const char* s);               // null gives an empty string
  LX_String(const char* s, int length);
  LX_String(const wchar_t* s);            // converted to UTF-8
  LX_String(std::string s) : m_s(std::move(s)) {}
  LX_String& operator=(const char* s);

  int Length() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  bool IsNotEmpty() const { return !m_s.empty(); }
  void Empty() { m_s.clear(); }
  void SetLength(int length);

  const char* Array() const { return m_s.c_str(); }
  char* Array() { return m_s.data(); }
  operator const char*() const { return m_s.c_str(); }
  const std::string& Str() const { return m_s; }
  char& operator[](int i) { return m_s[static_cast<size_t>(i)]; }
  char operator[](int i) const { return m_s[static_cast<size_t>(i)]; }

  LX_String& operator+=(const char* s);
  LX_String& operator+=(char c) { m_s.push_back(c); return *this; }

  int Compare(const char* s) const;        // by byte
  int CompareNoCase(const char* s) const;  // ASCII letters folded

  template <class... Args>
  bool Format(const char* format, Args&&... args) {
    return FormatArgs(format, lattix_detail::FormatArg(std::forward<Args>(args))...);
  }
  bool FormatArgs(const char* format, ...);
  bool FormatV(const char* format, va_list args);

  LX_wString ToWide() const { return LX_wString::FromUtf8(m_s); }

  friend bool operator==(const LX_String& a, const LX_String& b) { return a.m_s == b.m_s; }
  friend bool operator==(const LX_String& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const LX_String& a, const LX_String& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const LX_String& a, const char* b) { return a.Compare(b) != 0; }

 private:
  std::string m_s;
};

// Case mapping used by the no-case comparisons and MakeUpper/MakeLower.
wchar_t LX_ToLower(wchar_t c);
wchar_t LX_ToUpper(wchar_t c);
