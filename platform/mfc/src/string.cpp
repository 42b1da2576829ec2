/*
 * Implements the CStringT template over a std::basic_string for wide and narrow text, together
 * with numbered-placeholder formatting and a string hash. Text of the other width passes through
 * Convert, resource text through Load, and printf-style formatting through FormatInto, so the
 * member functions are the same for both widths. Positions and lengths are int in the interface
 * and are checked or clamped before they become size_t; searches return -1 for no match. The
 * member definitions live here rather than in a header, which works because both widths are
 * instantiated explicitly.
 */
#include "mfc/string.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>

#include "mfc/module_state.h"

namespace {

template <typename C>
constexpr bool kWide = std::is_same_v<C, wchar_t>;

template <typename C>
size_t Length(const C* s) {
  // Null has length zero, which lets Replace and CompareNoCase treat it as empty text.
  return s != nullptr ? std::char_traits<C>::length(s) : 0;
}

template <typename C>
C Upper(C c) {
  // Narrow characters go through unsigned char because toupper is undefined for negative values
  // other than EOF; Lower and IsSpace do the same.
  if constexpr (kWide<C>)
    return static_cast<C>(std::towupper(static_cast<wint_t>(c)));
  else
    return static_cast<C>(std::toupper(static_cast<unsigned char>(c)));
}

template <typename C>
C Lower(C c) {
  if constexpr (kWide<C>)
    return static_cast<C>(std::towlower(static_cast<wint_t>(c)));
  else
    return static_cast<C>(std::tolower(static_cast<unsigned char>(c)));
}

template <typename C>
bool IsSpace(C c) {
  if constexpr (kWide<C>)
    return std::iswspace(static_cast<wint_t>(c)) != 0;
  else
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Text of the other character width, converted with the process code page.
std::wstring Convert(const char* s) { return s != nullptr ? win32::FromUtf8(s) : std::wstring(); }
std::string Convert(const wchar_t* s) { return s != nullptr ? win32::ToUtf8(s) : std::string(); }

template <typename C>
std::basic_string<C> Load(HINSTANCE module, UINT id, bool* found) {
  // Resource text is stored wide and converted for narrow strings. The found flag tells a missing
  // string from one that is present but empty.
  const std::wstring* text = win32::FindStringResource(module, id);
  *found = text != nullptr;
  if (text == nullptr) return {};
  if constexpr (kWide<C>)
    return *text;
  else
    return win32::ToUtf8(*text);
}

template <typename C>
bool FormatInto(std::basic_string<C>& out, const C* format, va_list args) {
  if (format == nullptr) return false;
  if constexpr (kWide<C>)
    return win32::FormatWide(out, format, args);
  else
    return win32::FormatNarrow(out, format, args);
}

template <typename C>
int CompareOrdinal(const std::basic_string<C>& a, const C* b) {
  const std::basic_string_view<C> bv = b != nullptr ? std::basic_string_view<C>(b) : std::basic_string_view<C>();
  const int r = std::basic_string_view<C>(a).compare(bv);
  // The library promises only the sign of the result, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

template <typename XCHAR>
CStringT<XCHAR>::CStringT(PCXSTR psz) {
  // A pointer value that fits in 16 bits is a resource id, not an address. It has to be recognized
  // before anything reads through it; an id that is not found leaves the string empty.
  if (psz != nullptr && IS_INTRESOURCE(psz)) {
    LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psz)));
    return;
  }
  if (psz != nullptr) m_str = psz;
}

template <typename XCHAR>
CStringT<XCHAR>::CStringT(PCYSTR psz) {
  if (psz != nullptr && IS_INTRESOURCE(psz)) {
    LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psz)));
    return;
  }
  m_str = Convert(psz);
}

template <typename XCHAR>
CStringT<XCHAR>::CStringT(PCXSTR pch, int nLength) {
  // Null or a count of zero or less leaves the string empty. The count is trusted over any
  // terminator, so embedded zeros are copied too.
  if (pch != nullptr && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

template <typename XCHAR>
CStringT<XCHAR>::CStringT(XCHAR ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

template <typename XCHAR>
CStringT<XCHAR>::CStringT(const CStringT<YCHAR>& other) : m_str(Convert(other.GetString())) {}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(PCXSTR psz) {
  SetString(psz);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(PCYSTR psz) {
  m_str = Convert(psz);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(XCHAR ch) {
  m_str.assign(1, ch);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(const CStringT<YCHAR>& other) {
  m_str = Convert(other.GetString());
  return *this;
}

template <typename XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBuffer() {
  return m_str.data();
}

template <typename XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBuffer(int nMinBufferLength) {
  // Growing changes the string's length, not just its capacity. Asking for 10 on "abc" makes
  // GetLength return 10, with zeros after the text, until ReleaseBuffer cuts it back to the first
  // zero.
  if (nMinBufferLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufferLength));
  return m_str.data();
}

template <typename XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBufferSetLength(int nLength) {
  m_str.resize(static_cast<size_t>(std::max(nLength, 0)));
  return m_str.data();
}

template <typename XCHAR>
void CStringT<XCHAR>::ReleaseBuffer(int nNewLength) {
  // A negative length means up to the first zero. The min below keeps this call from growing the
  // string: 20 on a 10-character buffer leaves 10.
  if (nNewLength < 0) nNewLength = static_cast<int>(Length(m_str.c_str()));
  m_str.resize(std::min(static_cast<size_t>(nNewLength), m_str.size()));
}

template <typename XCHAR>
void CStringT<XCHAR>::ReleaseBufferSetLength(int nNewLength) {
  // Unlike ReleaseBuffer this can lengthen the string, filling the new part with zeros.
  m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
}

template <typename XCHAR>
void CStringT<XCHAR>::Truncate(int nNewLength) {
  if (nNewLength >= 0 && nNewLength < GetLength()) m_str.resize(static_cast<size_t>(nNewLength));
}

template <typename XCHAR>
void CStringT<XCHAR>::SetString(PCXSTR psz) {
  if (psz == nullptr)
    m_str.clear();
  else
    m_str.assign(psz);  // assign copes with text inside the string itself
}

template <typename XCHAR>
void CStringT<XCHAR>::SetString(PCXSTR pszSrc, int nLength) {
  if (pszSrc == nullptr || nLength <= 0)
    m_str.clear();
  else
    m_str.assign(pszSrc, static_cast<size_t>(nLength));
}

template <typename XCHAR>
void CStringT<XCHAR>::Append(PCXSTR psz, int nLength) {
  if (psz != nullptr && nLength > 0) m_str.append(psz, static_cast<size_t>(nLength));
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Left(int nCount) const {
  // Counts outside the string are pulled into range: on "abc", 10 gives the whole text and -1
  // gives an empty string.
  nCount = std::clamp(nCount, 0, GetLength());
  return CStringT(m_str.c_str(), nCount);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Right(int nCount) const {
  nCount = std::clamp(nCount, 0, GetLength());
  return CStringT(m_str.c_str() + (GetLength() - nCount), nCount);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Mid(int iFirst) const {
  // A negative start counts as 0 here as well, so Mid(-2) on "hello" asks for 5 characters, not 7.
  // A start past the end makes the count negative, which the other overload clamps to 0.
  return Mid(iFirst, GetLength() - std::max(iFirst, 0));
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Mid(int iFirst, int nCount) const {
  // The start is clamped first because the limit for the count depends on it. Mid(3, 10) on
  // "hello" becomes start 3, count 2, and returns "lo".
  iFirst = std::clamp(iFirst, 0, GetLength());
  nCount = std::clamp(nCount, 0, GetLength() - iFirst);
  return CStringT(m_str.c_str() + iFirst, nCount);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::SpanIncluding(PCXSTR pszCharSet) const {
  // A null set is replaced by the string's own terminator, which reads as an empty set. No
  // character belongs to it, so the result is empty.
  const size_t n = m_str.find_first_not_of(pszCharSet != nullptr ? pszCharSet : m_str.c_str() + m_str.size());
  return Left(n == std::basic_string<XCHAR>::npos ? GetLength() : static_cast<int>(n));
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::SpanExcluding(PCXSTR pszCharSet) const {
  // With a null, and so empty, set nothing stops the span and the whole string is returned.
  const size_t n = m_str.find_first_of(pszCharSet != nullptr ? pszCharSet : m_str.c_str() + m_str.size());
  return Left(n == std::basic_string<XCHAR>::npos ? GetLength() : static_cast<int>(n));
}

template <typename XCHAR>
int CStringT<XCHAR>::Find(XCHAR ch, int iStart) const {
  if (iStart < 0 || iStart >= GetLength()) return -1;
  const size_t n = m_str.find(ch, static_cast<size_t>(iStart));
  return n == std::basic_string<XCHAR>::npos ? -1 : static_cast<int>(n);
}

template <typename XCHAR>
int CStringT<XCHAR>::Find(PCXSTR pszSub, int iStart) const {
  // A start equal to the length is allowed, unlike in the character search, because an empty
  // substring matches there: finding "" from 3 in "abc" gives 3.
  if (pszSub == nullptr || iStart < 0 || iStart > GetLength()) return -1;
  const size_t n = m_str.find(pszSub, static_cast<size_t>(iStart));
  return n == std::basic_string<XCHAR>::npos ? -1 : static_cast<int>(n);
}

template <typename XCHAR>
int CStringT<XCHAR>::ReverseFind(XCHAR ch) const {
  const size_t n = m_str.rfind(ch);
  return n == std::basic_string<XCHAR>::npos ? -1 : static_cast<int>(n);
}

template <typename XCHAR>
int CStringT<XCHAR>::FindOneOf(PCXSTR pszCharSet) const {
  if (pszCharSet == nullptr || *pszCharSet == 0) return -1;
  const size_t n = m_str.find_first_of(pszCharSet);
  return n == std::basic_string<XCHAR>::npos ? -1 : static_cast<int>(n);
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeUpper() {
  for (XCHAR& c : m_str) c = Upper(c);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeLower() {
  for (XCHAR& c : m_str) c = Lower(c);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft(XCHAR chTarget) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == chTarget) ++i;
  m_str.erase(0, i);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft(PCXSTR pszTargets) {
  if (pszTargets == nullptr || *pszTargets == 0) return *this;
  const size_t n = m_str.find_first_not_of(pszTargets);
  // No match means every character is in the set, so the whole string is erased.
  m_str.erase(0, n == std::basic_string<XCHAR>::npos ? m_str.size() : n);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsSpace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight(XCHAR chTarget) {
  size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == chTarget) --n;
  m_str.resize(n);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight(PCXSTR pszTargets) {
  if (pszTargets == nullptr || *pszTargets == 0) return *this;
  const size_t n = m_str.find_last_not_of(pszTargets);
  // n is the last character to keep, hence the + 1: trimming "-" from "ab--" finds n = 1 and keeps
  // 2 characters.
  m_str.resize(n == std::basic_string<XCHAR>::npos ? 0 : n + 1);
  return *this;
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::Trim() {
  // Cutting the right end first leaves fewer characters for the left trim to shift.
  return TrimRight().TrimLeft();
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::Trim(XCHAR chTarget) {
  return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::Trim(PCXSTR pszTargets) {
  return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template <typename XCHAR>
int CStringT<XCHAR>::Replace(XCHAR chOld, XCHAR chNew) {
  int count = 0;
  for (XCHAR& c : m_str) {
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  }
  return count;
}

template <typename XCHAR>
int CStringT<XCHAR>::Replace(PCXSTR pszOld, PCXSTR pszNew) {
  const size_t oldLength = Length(pszOld);
  // An empty search text would match at every position without advancing, so it is turned away
  // here.
  if (oldLength == 0) return 0;
  const std::basic_string<XCHAR> replacement = pszNew != nullptr ? pszNew : std::basic_string<XCHAR>();
  int count = 0;
  // The result is built apart from m_str, so pszOld may point into this string while the search
  // runs.
  std::basic_string<XCHAR> out;
  size_t from = 0;
  for (size_t at = m_str.find(pszOld, 0, oldLength); at != std::basic_string<XCHAR>::npos;
       at = m_str.find(pszOld, from, oldLength)) {
    out.append(m_str, from, at - from);
    out += replacement;
    // The search goes on after the match in the original text, so replacements are not searched
    // again. Replacing "a" with "aa" in "aba" gives "aabaa" and returns 2.
    from = at + oldLength;
    ++count;
  }
  if (count > 0) {
    out.append(m_str, from, std::basic_string<XCHAR>::npos);
    m_str = std::move(out);
  }
  return count;
}

template <typename XCHAR>
int CStringT<XCHAR>::Remove(XCHAR chRemove) {
  const size_t before = m_str.size();
  std::erase(m_str, chRemove);
  return static_cast<int>(before - m_str.size());
}

template <typename XCHAR>
int CStringT<XCHAR>::Insert(int iIndex, XCHAR ch) {
  iIndex = std::clamp(iIndex, 0, GetLength());
  m_str.insert(static_cast<size_t>(iIndex), 1, ch);
  return GetLength();
}

template <typename XCHAR>
int CStringT<XCHAR>::Insert(int iIndex, PCXSTR psz) {
  iIndex = std::clamp(iIndex, 0, GetLength());
  // The text is copied to a temporary first, so psz may point into this string.
  if (psz != nullptr) m_str.insert(static_cast<size_t>(iIndex), std::basic_string<XCHAR>(psz));
  return GetLength();
}

template <typename XCHAR>
int CStringT<XCHAR>::Delete(int iIndex, int nCount) {
  iIndex = std::max(iIndex, 0);
  // erase stops at the end of the string, so a large count is fine: Delete(3, 10) on "hello"
  // leaves "hel" and returns 3.
  if (nCount > 0 && iIndex < GetLength()) m_str.erase(static_cast<size_t>(iIndex), static_cast<size_t>(nCount));
  return GetLength();
}

template <typename XCHAR>
int CStringT<XCHAR>::Compare(PCXSTR psz) const {
  return CompareOrdinal(m_str, psz);
}

template <typename XCHAR>
int CStringT<XCHAR>::CompareNoCase(PCXSTR psz) const {
  const size_t n = Length(psz);
  for (size_t i = 0; i < m_str.size() && i < n; ++i) {
    // Characters are compared by value after lowercasing, which affects order as well as equality:
    // "_" sorts before "B" here, but after it in Compare.
    const XCHAR a = Lower(m_str[i]);
    const XCHAR b = Lower(psz[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // When one text is a prefix of the other the shorter is less, so "ab" against "ABC" gives -1.
  return m_str.size() < n ? -1 : (m_str.size() > n ? 1 : 0);
}

template <typename XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Tokenize(PCXSTR pszTokens, int& iStart) const {
  // iStart carries the position between calls, and -1 tells the caller there are no more tokens.
  // On "a,,b" with "," the calls return "a" (iStart 2), "b" (iStart 4), then an empty string with
  // -1.
  if (iStart < 0 || iStart >= GetLength()) {
    iStart = -1;
    return CStringT();
  }
  if (pszTokens == nullptr || *pszTokens == 0) {
    CStringT rest = Mid(iStart);
    iStart = GetLength();
    return rest;
  }
  // Leading delimiters are skipped as a run, so empty fields are not returned.
  const size_t begin = m_str.find_first_not_of(pszTokens, static_cast<size_t>(iStart));
  if (begin == std::basic_string<XCHAR>::npos) {
    iStart = -1;
    return CStringT();
  }
  size_t end = m_str.find_first_of(pszTokens, begin);
  if (end == std::basic_string<XCHAR>::npos) end = m_str.size();
  // Steps over the one delimiter that ended the token. At the end of the text it stays at the
  // length, which makes the next call finish.
  iStart = static_cast<int>(end) + (end < m_str.size() ? 1 : 0);
  return CStringT(m_str.c_str() + begin, static_cast<int>(end - begin));
}

template <typename XCHAR>
void CStringT<XCHAR>::FormatV(PCXSTR pszFormat, va_list args) {
  // Formatting into a separate string allows the arguments to point into this one. A null format
  // or a failure leaves the string empty.
  std::basic_string<XCHAR> out;
  if (!FormatInto(out, pszFormat, args)) out.clear();
  m_str = std::move(out);
}

template <typename XCHAR>
void CStringT<XCHAR>::AppendFormatV(PCXSTR pszFormat, va_list args) {
  std::basic_string<XCHAR> out;
  // On failure the existing text stays as it was, in contrast to FormatV.
  if (FormatInto(out, pszFormat, args)) m_str += out;
}

template <typename XCHAR>
void CStringT<XCHAR>::FormatInternal(PCXSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

template <typename XCHAR>
void CStringT<XCHAR>::AppendFormatInternal(PCXSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

template <typename XCHAR>
BOOL CStringT<XCHAR>::LoadString(UINT nID) {
  return LoadString(AfxFindStringResourceHandle(nID), nID);
}

template <typename XCHAR>
BOOL CStringT<XCHAR>::LoadString(HINSTANCE hInstance, UINT nID) {
  bool found = false;
  // An id that is not found clears the string, so earlier text does not survive a failed load.
  m_str = Load<XCHAR>(hInstance, nID, &found);
  return found ? TRUE : FALSE;
}

template class CStringT<wchar_t>;
template class CStringT<char>;

void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
  // Built apart from rString, which may therefore also supply the format or one of the inserts.
  CString out;
  for (const wchar_t* p = lpszFormat != nullptr ? lpszFormat : L""; *p != 0; ++p) {
    if (*p == L'%' && p[1] >= L'1' && p[1] <= L'9') {
      const int index = p[1] - L'1';
      // A placeholder without a string disappears: "%1 of %3" with the two strings "A" and "B"
      // gives "A of ". Any % not followed by 1 to 9 is copied as it stands, and inserted text is
      // not scanned again.
      if (index < nString && rglpsz[index] != nullptr) out += rglpsz[index];
      ++p;
    } else {
      out += *p;
    }
  }
  rString = out;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  CString format;
  format.LoadString(nIDS);
  AfxFormatStrings(rString, format, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString format;
  format.LoadString(nIDS);
  LPCTSTR strings[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, format, strings, 2);
}

UINT AFXAPI AfxHashString(LPCWSTR key) {
  // Each step multiplies by 33 and adds the character: "ab" gives 97 * 33 + 98 = 3299. Overflow
  // wraps, as unsigned arithmetic does, and null hashes to 0 like the empty string.
  UINT hash = 0;
  if (key != nullptr)
    while (*key != 0) hash = (hash << 5) + hash + static_cast<UINT>(*key++);
  return hash;
}
