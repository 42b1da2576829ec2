// CStringW (CString) and CStringA.
//
// Format follows the Windows printf rules of the Win32 layer (in a wide
// format %s is wide text, %S narrow; %ld is 32 bits). A CString argument may
// be passed to Format as it is: it goes on as its text pointer (as does any
// string class that converts to its text pointer). Conversions between the
// two kinds use the process code page (UTF-8 here). LoadString reads the
// string table of the resource module, then of every other module
// (AfxFindStringResourceHandle).
#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>

#include "mfc/defs.h"

template <typename XCHAR>
class CStringT;

namespace afx {

template <typename T>
struct IsCString : std::false_type {};
template <typename C>
struct IsCString<CStringT<C>> : std::true_type {};

// What a Format argument passes on through the C variable arguments.
template <typename T>
auto FormatArg(const T& value) {
  if constexpr (IsCString<T>::value) {
    return value.GetString();
  } else if constexpr (std::is_array_v<T>) {
    return static_cast<const std::remove_extent_t<T>*>(value);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_null_pointer_v<T>) {
    return static_cast<const void*>(nullptr);
  } else if constexpr (std::is_class_v<T> && std::is_convertible_v<const T&, const wchar_t*>) {
    return static_cast<const wchar_t*>(value);  // other string classes go on as their text
  } else if constexpr (std::is_class_v<T> && std::is_convertible_v<const T&, const char*>) {
    return static_cast<const char*>(value);
  } else {
    static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>, "Format takes numbers, pointers and strings only");
    return value;
  }
}

}  // namespace afx

template <typename XCHAR>
class CStringT {
 public:
  using XCHAR_TYPE = XCHAR;
  using YCHAR = std::conditional_t<std::is_same_v<XCHAR, wchar_t>, char, wchar_t>;
  using PXSTR = XCHAR*;
  using PCXSTR = const XCHAR*;
  using PCYSTR = const YCHAR*;

  CStringT() = default;
  CStringT(const CStringT&) = default;
  CStringT(CStringT&&) noexcept = default;
  // A text pointer that is a resource id (MAKEINTRESOURCE) loads that string.
  CStringT(PCXSTR psz);
  CStringT(PCYSTR psz);
  CStringT(PCXSTR pch, int nLength);
  explicit CStringT(XCHAR ch, int nRepeat = 1);
  CStringT(const CStringT<YCHAR>& other);
  ~CStringT() = default;

  CStringT& operator=(const CStringT&) = default;
  CStringT& operator=(CStringT&&) noexcept = default;
  CStringT& operator=(PCXSTR psz);
  CStringT& operator=(PCYSTR psz);
  CStringT& operator=(XCHAR ch);
  CStringT& operator=(const CStringT<YCHAR>& other);

  CStringT& operator+=(const CStringT& str) {
    m_str += str.m_str;
    return *this;
  }
  CStringT& operator+=(PCXSTR psz) {
    if (psz != nullptr) m_str += psz;
    return *this;
  }
  CStringT& operator+=(PCYSTR psz) { return *this += CStringT(psz); }
  CStringT& operator+=(XCHAR ch) {
    m_str += ch;
    return *this;
  }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  XCHAR GetAt(int iChar) const { return m_str[static_cast<size_t>(iChar)]; }
  void SetAt(int iChar, XCHAR ch) { m_str[static_cast<size_t>(iChar)] = ch; }
  XCHAR operator[](int iChar) const { return GetAt(iChar); }
  operator PCXSTR() const { return m_str.c_str(); }
  PCXSTR GetString() const { return m_str.c_str(); }

  // A writable buffer of at least nMinBufferLength characters (plus the
  // terminator); ReleaseBuffer(-1) takes the length up to the first 0.
  PXSTR GetBuffer();
  PXSTR GetBuffer(int nMinBufferLength);
  PXSTR GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength);
  PXSTR LockBuffer() { return GetBuffer(); }
  void UnlockBuffer() {}
  void Preallocate(int nLength) { m_str.reserve(static_cast<size_t>(nLength)); }
  void FreeExtra() { m_str.shrink_to_fit(); }
  int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }
  void Truncate(int nNewLength);

  void SetString(PCXSTR psz);
  void SetString(PCXSTR pszSrc, int nLength);
  void Append(PCXSTR psz) { *this += psz; }
  void Append(PCXSTR psz, int nLength);
  void Append(const CStringT& str) { m_str += str.m_str; }
  void AppendChar(XCHAR ch) { m_str += ch; }

  CStringT Left(int nCount) const;
  CStringT Right(int nCount) const;
  CStringT Mid(int iFirst) const;
  CStringT Mid(int iFirst, int nCount) const;
  CStringT SpanIncluding(PCXSTR pszCharSet) const;
  CStringT SpanExcluding(PCXSTR pszCharSet) const;

  // -1 when not found.
  int Find(XCHAR ch, int iStart = 0) const;
  int Find(PCXSTR pszSub, int iStart = 0) const;
  int ReverseFind(XCHAR ch) const;
  int FindOneOf(PCXSTR pszCharSet) const;

  CStringT& MakeUpper();
  CStringT& MakeLower();
  CStringT& MakeReverse();
  CStringT& Trim();
  CStringT& Trim(XCHAR chTarget);
  CStringT& Trim(PCXSTR pszTargets);
  CStringT& TrimLeft();
  CStringT& TrimLeft(XCHAR chTarget);
  CStringT& TrimLeft(PCXSTR pszTargets);
  CStringT& TrimRight();
  CStringT& TrimRight(XCHAR chTarget);
  CStringT& TrimRight(PCXSTR pszTargets);

  // Answer the number of replacements / removals; Insert and Delete the new
  // length.
  int Replace(XCHAR chOld, XCHAR chNew);
  int Replace(PCXSTR pszOld, PCXSTR pszNew);
  int Remove(XCHAR chRemove);
  int Insert(int iIndex, XCHAR ch);
  int Insert(int iIndex, PCXSTR psz);
  int Delete(int iIndex, int nCount = 1);

  // <0, 0, >0; NoCase folds case character by character.
  int Compare(PCXSTR psz) const;
  int CompareNoCase(PCXSTR psz) const;
  int Collate(PCXSTR psz) const { return Compare(psz); }
  int CollateNoCase(PCXSTR psz) const { return CompareNoCase(psz); }

  // The next token after iStart; iStart becomes -1 (and the answer empty)
  // when there is none.
  CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

  template <typename... Args>
  void Format(PCXSTR pszFormat, const Args&... args) {
    FormatInternal(pszFormat, afx::FormatArg(args)...);
  }
  template <typename... Args>
  void Format(UINT nFormatID, const Args&... args) {
    CStringT format;
    format.LoadString(nFormatID);
    FormatInternal(format.GetString(), afx::FormatArg(args)...);
  }
  template <typename... Args>
  void AppendFormat(PCXSTR pszFormat, const Args&... args) {
    AppendFormatInternal(pszFormat, afx::FormatArg(args)...);
  }
  void FormatV(PCXSTR pszFormat, va_list args);
  void AppendFormatV(PCXSTR pszFormat, va_list args);

  // FALSE (and the string empty) when no module has the string.
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

  const std::basic_string<XCHAR>& Str() const { return m_str; }

  friend CStringT operator+(const CStringT& a, const CStringT& b) {
    CStringT r(a);
    r += b;
    return r;
  }
  friend CStringT operator+(const CStringT& a, PCXSTR b) {
    CStringT r(a);
    r += b;
    return r;
  }
  friend CStringT operator+(PCXSTR a, const CStringT& b) {
    CStringT r(a);
    r += b;
    return r;
  }
  friend CStringT operator+(const CStringT& a, XCHAR b) {
    CStringT r(a);
    r += b;
    return r;
  }
  friend CStringT operator+(XCHAR a, const CStringT& b) {
    CStringT r(a);
    r += b;
    return r;
  }

  friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
  friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
  friend bool operator==(const CStringT& a, XCHAR b) { return a.m_str.size() == 1 && a.m_str[0] == b; }
  friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
  friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
  friend bool operator!=(PCXSTR a, const CStringT& b) { return !(b == a); }
  friend bool operator!=(const CStringT& a, XCHAR b) { return !(a == b); }
  friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
  friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
  friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
  friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
  friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }

 private:
  void FormatInternal(PCXSTR pszFormat, ...);
  void AppendFormatInternal(PCXSTR pszFormat, ...);

  std::basic_string<XCHAR> m_str;
};

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;

// Replaces %1 (and %2) in the resource string nIDS with the texts given.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// The same over a format text instead of a resource id.
void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);

// Hash of a string key (CMap).
UINT AFXAPI AfxHashString(LPCWSTR key);
