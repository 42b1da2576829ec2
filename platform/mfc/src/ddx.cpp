/*
 * Moves values between dialog controls and variables and checks them against limits. CDataExchange
 * carries the direction: with m_bSaveAndValidate set, the DDX functions read controls into
 * variables, otherwise they write variables into controls. PrepareCtrl and PrepareEditCtrl look up
 * a control and record it as the last one used. DDV_MinMaxSlider, DDV_MaxChars and Fail work on
 * that record, so a DDV call has to follow the exchange of its own control. A rejected value leads
 * through FailWith to a prompt and then to Fail, whose exception abandons the rest of the
 * exchange, while variables stored earlier keep their new values.
 */
#include "mfc/ddx.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <optional>
#include <string>

#include "mfc/app.h"
#include "mfc/exception.h"

namespace {

// The buffer has one extra place for the terminator that GetWindowTextW writes. The final size
// comes from the count really copied, since the length reported beforehand may be larger than the
// text. A control without text gives an empty string.
std::wstring TextOf(HWND hWnd) {
  const int length = ::GetWindowTextLengthW(hWnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(hWnd, text.data(), length + 1)));
  return text;
}

// Sets the text only when it changes (no needless change notifications).
void SetText(HWND hWnd, LPCTSTR text) {
  // A null pointer counts as empty text here, so null on a blank control sends nothing.
  if (TextOf(hWnd) != (text != nullptr ? text : L"")) ::SetWindowTextW(hWnd, text);
}

// The result points into the argument, so the string passed in must outlive it. Text made up of
// blanks gives an empty view.
std::wstring_view Trimmed(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  return std::wstring_view(text).substr(begin, end - begin);
}

// A whole number with blanks around it and nothing else, within the range.
std::optional<long long> ParseInteger(const std::wstring& text, long long minValue, unsigned long long maxValue) {
  std::wstring_view s = Trimmed(text);
  bool negative = false;
  if (!s.empty() && (s[0] == L'-' || s[0] == L'+')) {
    negative = s[0] == L'-';
    s.remove_prefix(1);
  }
  // Catches blank text as well as a sign with nothing after it.
  if (s.empty()) return std::nullopt;
  unsigned long long magnitude = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return std::nullopt;
    // The test comes before the multiplication and leaves room for a further digit of up to 9, so
    // the unsigned value cannot wrap around and pass as a small number.
    if (magnitude > (std::numeric_limits<unsigned long long>::max() - 9) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<unsigned>(c - L'0');
  }
  if (negative) {
    // A negative zero is still zero, so "-0" is accepted for an unsigned type while "-5" is
    // refused.
    if (minValue >= 0 && magnitude != 0) return std::nullopt;
    // The lowest long long has a magnitude one greater than the highest, hence the added 1.
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1) return std::nullopt;
    // Negating one less and then subtracting 1 keeps the lowest value from overflowing, because
    // its magnitude does not fit a positive long long. For "-5" this is -(5 - 1) - 1 = -5.
    const long long value = magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
    if (value < minValue) return std::nullopt;
    return value;
  }
  // Compared as unsigned, so the limit of an unsigned type needs no conversion. For a BYTE the
  // limit is 255 and "256" is refused.
  if (magnitude > maxValue) return std::nullopt;
  return static_cast<long long>(magnitude);
}

// A decimal number (sign, digits, point, exponent) with blanks around it;
// no hexadecimal, infinity or NaN.
std::optional<double> ParseReal(const std::wstring& text) {
  // A copy rather than a view, because wcstod needs a terminated string.
  const std::wstring s(Trimmed(text));
  size_t i = 0;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ++i;
  // Counts the digits on both sides of the point together, so "5." and ".5" pass but "." alone
  // does not.
  size_t digits = 0;
  while (i < s.size() && std::iswdigit(static_cast<wint_t>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == L'.') {
    ++i;
    while (i < s.size() && std::iswdigit(static_cast<wint_t>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    ++i;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && std::iswdigit(static_cast<wint_t>(s[i]))) ++i, ++exponent;
    // Refuses "1e" and "1e+"; wcstod alone would read the 1 and ignore the rest.
    if (exponent == 0) return std::nullopt;
  }
  // Anything left over makes the text invalid. In "0x10" the scan stops at the x, which is how
  // hexadecimal is kept out.
  if (i != s.size()) return std::nullopt;
  const double value = std::wcstod(s.c_str(), nullptr);
  // Text such as "1e999" has a valid form but overflows to infinity, so it is refused here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The prompt has to come first because Fail throws. Callers rely on this function not returning:
// they use the parsed value right after it without a second test.
[[noreturn]] void FailWith(CDataExchange* pDX, LPCTSTR prompt) {
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}

// Formats with the given number of significant digits and drops trailing zeros. With FLT_DIG,
// which is 6, the float 0.1 shows as "0.1" and not with the stray digits it gains when widened to
// double.
CString Real(double value, int digits) {
  CString text;
  text.Format(L"%.*g", digits, value);
  return text;
}

// The limits of T become the parser's limits, so the narrowing cast after a successful parse
// cannot lose anything. On a failed parse the variable keeps its old value, because FailWith
// leaves before the assignment.
template <typename T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, LPCTSTR prompt) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    const auto parsed = ParseInteger(TextOf(hWnd), static_cast<long long>(std::numeric_limits<T>::min()),
                                     static_cast<unsigned long long>(std::numeric_limits<T>::max()));
    if (!parsed) FailWith(pDX, prompt);
    value = static_cast<T>(*parsed);
  } else {
    // The temporary string lives until the whole call ends, so the pointer from c_str() stays
    // valid while SetText uses it.
    SetText(hWnd, std::is_signed_v<T> ? std::to_wstring(static_cast<long long>(value)).c_str()
                                      : std::to_wstring(static_cast<unsigned long long>(value)).c_str());
  }
}

// Both limits are inclusive. They also arrive as text, already formatted by the caller, so that
// whole and real numbers can share this function.
template <typename T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, const CString& low, const CString& high,
                LPCTSTR format) {
  if (value >= minVal && value <= maxVal) return;
  if (!pDX->m_bSaveAndValidate) return;  // values put into the dialog are not checked
  LPCTSTR args[2] = {low, high};
  CString prompt;
  AfxFormatStrings(prompt, format, args, 2);
  FailWith(pDX, prompt);
}

// CheckRange puts the lower limit in place of %1 and the upper in place of %2.
constexpr const wchar_t* kIntegerRange = L"Please enter an integer between %1 and %2.";
constexpr const wchar_t* kNumberRange = L"Please enter a number between %1 and %2.";

template <typename T>
CString Text(T value) {
  if constexpr (std::is_signed_v<T>)
    return CString(std::to_wstring(static_cast<long long>(value)).c_str());
  else
    return CString(std::to_wstring(static_cast<unsigned long long>(value)).c_str());
}

}  // namespace

// ---- CDataExchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Throws when the control is missing, so callers use the returned handle without a test. The
// record changes after the lookup succeeds, which leaves the previous control on record if it
// fails.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (hWnd == nullptr) {
    std::fprintf(stderr, "DDX: the dialog has no control %d\n", nIDC);
    AfxThrowNotSupportedException();
  }
  m_idLastControl = static_cast<UINT>(nIDC);
  m_bEditLastControl = FALSE;
  return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWnd = PrepareCtrl(nIDC);
  // Must come after PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return hWnd;
}

// Puts the user back at the control last prepared, then throws in every case, even when no control
// is on record or its window is gone.
void CDataExchange::Fail() {
  if (m_idLastControl != 0) {
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
    if (hWnd != nullptr) {
      ::SetFocus(hWnd);
      // The range 0 to -1 selects the whole text, so the next key typed replaces the rejected
      // entry.
      if (m_bEditLastControl) ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
    }
  }
  AfxThrowUserException();
}

// ---- Text

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    const std::wstring text = TextOf(hWnd);
    value = CString(text.c_str(), static_cast<int>(text.size()));
  } else {
    SetText(hWnd, value);
  }
}

// nMaxLen counts the terminator: with 10, at most 9 characters are stored and longer text is cut
// without a prompt. The caller's buffer must hold nMaxLen characters.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    ::GetWindowTextW(hWnd, value, nMaxLen);
  else
    SetText(hWnd, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  // The prompt repeats the limits that ExchangeInteger takes from BYTE, so changing the type means
  // changing the text too.
  ExchangeInteger(pDX, nIDC, value, L"Please enter an integer between 0 and 255.");
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  ExchangeInteger(pDX, nIDC, value, L"Please enter an integer.");
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeInteger(pDX, nIDC, value, L"Please enter an integer.");
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeInteger(pDX, nIDC, value, L"Please enter a positive integer.");
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeInteger(pDX, nIDC, value, L"Please enter an integer.");
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) {
  ExchangeInteger(pDX, nIDC, value, L"Please enter a positive integer.");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    const auto parsed = ParseReal(TextOf(hWnd));
    // A number can fit a double and still be too large for a float: "1e39" parses but is refused
    // here, before the cast. The first test keeps an empty result from being read.
    if (!parsed || std::fabs(*parsed) > FLT_MAX) FailWith(pDX, L"Please enter a number.");
    value = static_cast<float>(*parsed);
  } else {
    SetText(hWnd, Real(value, FLT_DIG));
  }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND hWnd = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    const auto parsed = ParseReal(TextOf(hWnd));
    if (!parsed) FailWith(pDX, L"Please enter a number.");
    value = *parsed;
  } else {
    SetText(hWnd, Real(value, DBL_DIG));
  }
}

// ---- Buttons

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The state is 0 for unchecked, 1 for checked and 2 for indeterminate.
    value = static_cast<int>(::SendMessageW(hWnd, BM_GETCHECK, 0, 0));
  } else {
    // An unknown state becomes unchecked. As value is a reference, the caller's variable is reset
    // too.
    if (value < 0 || value > 2) value = 0;
    ::SendMessageW(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// nIDC names the first button of a group, and value is the position of the checked button counted
// from 0. With the second of three buttons checked, saving gives 1. With none checked it gives -1,
// and loading -1 clears the whole group.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The end of the group is tested after stepping on, since the first button normally carries
  // WS_GROUP itself and would otherwise end the walk at once.
  do {
    // Other controls inside the group, such as labels, are passed over and do not use up an index.
    if (::SendMessageW(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageW(hWnd, BM_GETCHECK, 0, 0) != 0) value = index;
      } else {
        ::SendMessageW(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      ++index;
    }
    hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
  } while (hWnd != nullptr && !(::GetWindowLongW(hWnd, GWL_STYLE) & WS_GROUP));
}

// ---- Lists

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  // CB_ERR is -1, so "nothing selected" is saved as -1, and loading -1 clears the selection.
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(hWnd, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

CString ComboText(HWND hWnd) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
  // The two lowest style bits together hold the combo box type, so they are compared as a number
  // rather than tested bit by bit. Types with an edit field give its text; a drop-down list has
  // none and is read through its selected item below.
  if ((style & 0x3) != CBS_DROPDOWNLIST) return CString(TextOf(hWnd).c_str());
  const LRESULT index = ::SendMessageW(hWnd, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return CString();
  const LRESULT length = ::SendMessageW(hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return CString();
  CString text;
  // The reported length leaves out the terminator that CB_GETLBTEXT also writes, so this relies on
  // GetBuffer keeping a place for it beyond the length asked for.
  const LRESULT got = ::SendMessageW(hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length))));
  // Sets the string's length to what was copied, and must run before the string is used again. A
  // failed read gives an empty string.
  text.ReleaseBuffer(got == CB_ERR ? 0 : static_cast<int>(got));
  return text;
}

// The list box counterpart of ComboText. No selection or a failed query gives an empty string, so
// the caller cannot tell these from a selected item without text.
CString ListText(HWND hWnd) {
  const LRESULT index = ::SendMessageW(hWnd, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return CString();
  const LRESULT length = ::SendMessageW(hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return CString();
  CString text;
  const LRESULT got = ::SendMessageW(hWnd, LB_GETTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length))));
  text.ReleaseBuffer(got == LB_ERR ? 0 : static_cast<int>(got));
  return text;
}

}  // namespace

// Loading selects the first item that begins with the value, ignoring case. A value of "Re" can
// thus select "Red", and the next save then stores "Red".
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ComboText(hWnd);
  } else if (::SendMessageW(hWnd, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
    SetText(hWnd, value);  // no item begins so: the edit field shows it
  }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ComboText(hWnd);
    return;
  }
  // Matches whole items, ignoring case, with -1 starting the search at the top. Here "Re" does not
  // select "Red" but goes to the edit field.
  const LRESULT index =
      ::SendMessageW(hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (index == CB_ERR)
    SetText(hWnd, value);
  else
    ::SendMessageW(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(hWnd, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Loading matches by the beginning of an item, as DDX_CBString does. A list box has no edit field
// to show an unknown value, so its selection is cleared instead.
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ListText(hWnd);
  } else if (::SendMessageW(hWnd, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR) {
    ::SendMessageW(hWnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ListText(hWnd);
    return;
  }
  // The whole item must match, apart from case; without a match the selection is cleared.
  const LRESULT index =
      ::SendMessageW(hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  ::SendMessageW(hWnd, LB_SETCURSEL, static_cast<WPARAM>(index == LB_ERR ? -1 : index), 0);
}

void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  // SB_CTL addresses the scroll bar control itself, not a bar on the edge of a window. The
  // position is kept within the bar's range, so the range has to be set before loading.
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = ::GetScrollPos(hWnd, SB_CTL);
  else
    ::SetScrollPos(hWnd, SB_CTL, value, TRUE);
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(hWnd, TBM_GETPOS, 0, 0));
  else
    ::SendMessageW(hWnd, TBM_SETPOS, TRUE, value);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The control is attached on the first exchange, in whichever direction it runs. Later exchanges
  // leave here before PrepareCtrl and so do not change the last control on record.
  if (rControl.m_hWnd != nullptr) return;
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(hWnd)) AfxThrowNotSupportedException();
}

// ---- Validation

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  CheckRange<BYTE>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  CheckRange<short>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  CheckRange<int>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  CheckRange<UINT>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  CheckRange<long>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  CheckRange<DWORD>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
  // The comparison uses the exact limits; the prompt shows them rounded to FLT_DIG digits.
  CheckRange<float>(pDX, value, minVal, maxVal, Real(minVal, FLT_DIG), Real(maxVal, FLT_DIG), kNumberRange);
}
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
  CheckRange<double>(pDX, value, minVal, maxVal, Real(minVal, DBL_DIG), Real(maxVal, DBL_DIG), kNumberRange);
}

// Takes no control id, so it must directly follow the DDX_Slider call for the same slider: the
// range goes to the control on record.
void AFXAPI DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  if (!pDX->m_bSaveAndValidate) {
    // Loading: the slider takes the range.
    if (pDX->m_idLastControl != 0) {
      HWND hWnd = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<int>(pDX->m_idLastControl));
      // The first message asks for no redraw and the second does, so the slider is painted once
      // both limits are in place.
      if (hWnd != nullptr) {
        ::SendMessageW(hWnd, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(minVal));
        ::SendMessageW(hWnd, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maxVal));
      }
    }
    return;
  }
  CheckRange<DWORD>(pDX, value, minVal, maxVal, Text(minVal), Text(maxVal), kIntegerRange);
}

// Saving checks the length of the stored value, while loading sets a typing limit in the control
// on record. A value of exactly nChars characters passes.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() <= nChars) return;
    CString prompt;
    const CString limit = Text(nChars);
    LPCTSTR args[1] = {limit};
    AfxFormatStrings(prompt, L"Please enter no more than %1 characters.", args, 1);
    FailWith(pDX, prompt);
  }
  if (pDX->m_idLastControl == 0) return;
  HWND hWnd = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<int>(pDX->m_idLastControl));
  if (hWnd == nullptr) return;
  wchar_t cls[32] = {};
  ::GetClassNameW(hWnd, cls, 32);
  // Combo boxes are exchanged through PrepareCtrl, which leaves the edit flag off, so they are
  // recognised by class name. The comparison ignores case, as window class names do.
  if (_wcsicmp(cls, WC_COMBOBOXW) == 0)
    ::SendMessageW(hWnd, CB_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  else if (pDX->m_bEditLastControl)
    ::SendMessageW(hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
