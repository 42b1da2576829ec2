/*
 * Gives the standard Windows controls a class interface, mostly by turning each method into one
 * message to the control's window. The control itself holds the state, so results and error codes
 * such as CB_ERR and LB_ERR pass through to the caller unless a method says otherwise. The check
 * list box is the exception: it keeps the check marks in a list of its own, which its window
 * procedure holds in step with the items, and it draws the boxes itself. Owner-drawn combo and
 * list boxes get their drawing and measuring messages back from the parent through OnChildNotify.
 */
#include "mfc/controls.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Packs a message argument into an LPARAM. Pointers and handles need reinterpret_cast and integers
// static_cast; if constexpr drops the branch that would not compile for the given type.
template <typename T>
LPARAM L(T value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<LPARAM>(value);
  else
    return static_cast<LPARAM>(value);
}

}  // namespace

// ---- CStatic

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_STATICW, lpszText, dwStyle, rect, pParentWnd, nID);
}
// Returns the icon that was shown before, or null. The control must have the SS_ICON style for
// this to work, as SetBitmap needs SS_BITMAP.
HICON CStatic::SetIcon(HICON hIcon) {
  return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, L(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }

// ---- CButton

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_BUTTONW, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// The result is 0 for unchecked, 1 for checked and 2 for the indeterminate state of a three-state
// button.
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
// Changes only the pushed look; the check mark and the parent are not involved.
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
// The button's own BS_ bits sit in the low word of the window style; the high word holds the
// general WS_ bits.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
HICON CButton::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, L(hIcon))); }
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
// Icon and bitmap are separate image types to the button, so the previous handle returned here is
// that of a bitmap.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, L(hBitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
// Simulates a press and release, so the parent's click handler runs before this returns.
void CButton::Click() { SendMessage(BM_CLICK); }

// ---- CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_EDITW, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Packs the start into the low word and the end into the high word, which works only up to
// position 65535; beyond that the result is -1. The overload with two references has no such
// limit.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // Both halves are unsigned 16-bit values, so this overload cannot pass -1 or a position above
  // 65535.
  SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
// Takes full integers: 0 and -1 select all the text, and a start of -1 removes the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  // EM_SETSEL does not scroll, so the caret could otherwise end up out of view.
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
// With nothing selected the text is inserted at the caret. Without bCanUndo the user cannot undo
// the change.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) { SendMessage(EM_REPLACESEL, bCanUndo, L(lpszNewText)); }
// Restricts what the user can enter, not text set by the program, and leaves longer text already
// there untouched. Zero stands for the control's maximum.
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
// The copied line gets no closing null, so the caller has to go by the returned count. The result
// is 0 for a line that does not exist as well as for an empty one.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (lpszBuffer == nullptr || nMaxLength <= 0) return 0;
  lpszBuffer[0] = static_cast<wchar_t>(nMaxLength);  // EM_GETLINE reads the size from the first character
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), L(lpszBuffer)));
}
// Gives the position of the line's first character, or -1 when there is no such line. An argument
// of -1 asks for the line with the caret.
int CEdit::LineIndex(int nLine) const {
  return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CEdit::LineLength(int nLine) const {
  return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
// The reverse of LineIndex: any position within a line gives that line's number, and -1 gives the
// line with the caret or the start of the selection.
int CEdit::LineFromChar(int nIndex) const {
  return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
// The undo is itself undoable, so a second call brings the change back, unless EmptyUndoBuffer was
// called in between.
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
// A zero character turns the masking off and shows the text as typed.
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(ch)); }
void CEdit::SetMargins(UINT nLeft, UINT nRight) {
  // Both flags are set, so both margins change together; each is a pixel width limited to 16 bits.
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}
// Deletes the selection without touching the clipboard, unlike Cut.
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }

// ---- CComboBox

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
// Does nothing, yet ReflectOwnerDraw still reports the message as handled, so the control keeps
// the item height that the structure came with.
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

namespace {

// An owner-drawn combo or list box draws and measures its items itself,
// from the WM_DRAWITEM and WM_MEASUREITEM its parent reflects to it; true
// when the message was one of them.
template <class Control>
bool ReflectOwnerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  else if (message == WM_MEASUREITEM) control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  else return false;
  // Tells the sender of the reflected message that it was processed; callers with no use for the
  // result may pass null.
  if (pResult != nullptr) *pResult = TRUE;
  return true;
}

}  // namespace

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Anything but the two owner-draw messages goes on to the base class.
  if (ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_COMBOBOXW, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
// An index of -1 clears the selection, and the CB_ERR returned in that case is not a failure.
int CComboBox::SetCurSel(int nSelect) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
// Returns the index the string ended up at, which in a sorted combo box need not be the last.
int CComboBox::AddString(LPCTSTR lpszString) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, L(lpszString))); }
// Ignores the sort order, even with CBS_SORT; an index of -1 appends.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), L(lpszString)));
}
// Returns the number of strings left. Later items move down by one, so delete from the highest
// index when removing several.
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
// Does not check the room: the buffer has to hold GetLBTextLen characters plus the closing null.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), L(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const int length = GetLBTextLen(nIndex);
  if (length == CB_ERR) {
    rString.Empty();
    return;
  }
  const int got = GetLBText(nIndex, rString.GetBuffer(length));
  // CB_ERR is -1, which ReleaseBuffer would take as a request to measure the text itself, so a
  // failure is turned into length 0.
  rString.ReleaseBuffer(got == CB_ERR ? 0 : got);
}
int CComboBox::GetLBTextLen(int nIndex) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
// A bad index gives CB_ERR, which as an unsigned value has all bits set and looks the same as a
// stored -1.
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
// For a bad index the pointer is not null but has all bits set, so a null check does not catch it.
void* CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
// The combo box stores just the pointer value; freeing what it points to before the item goes is
// up to the owner.
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
// Matches strings that begin with the text, ignoring case. The search starts after the given index
// and wraps round to the top, so -1 covers the list from its first item.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), L(lpszString)));
}
// Searches as FindString does, but the whole string has to match.
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), L(lpszFind)));
}
// Finds by prefix and selects the hit; without one the selection stays as it was.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), L(lpszString)));
}
BOOL CComboBox::LimitText(int nMaxChars) {
  return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
// Both positions are packed into 16 bits each; an end of -1 selects up to the end of the text.
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)));
}
int CComboBox::GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int nIndex) {
  return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
// An index of -1 sets the height of the selection field rather than that of the list items.
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
}
int CComboBox::GetItemHeight(int nIndex) const {
  return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }

// ---- CCheckListBox

CCheckListBox::CCheckListBox() = default;
CCheckListBox::~CCheckListBox() = default;

// Stores the value as given and does not notify the parent; only a toggle through WindowProc sends
// CLBN_CHKCHANGE. An index out of range is ignored.
void CCheckListBox::SetCheck(int nIndex, int nCheck) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_checks.size())) return;
  m_checks[static_cast<size_t>(nIndex)] = nCheck;
  if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Returns 0 for an index out of range, the same as for an unchecked item.
int CCheckListBox::GetCheck(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_checks.size())) return 0;
  return m_checks[static_cast<size_t>(nIndex)];
}

void CCheckListBox::Enable(int, BOOL) {}
BOOL CCheckListBox::IsEnabled(int nIndex) const { return nIndex >= 0 && nIndex < static_cast<int>(m_checks.size()); }

// Handles the program's own input message, where wParam names the action and lParam the item, and
// keeps m_checks the same length and order as the items. Doing this here covers items added or
// deleted by a raw message as well as through the methods.
LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == win32::UserInputMessage()) {
    const auto index = static_cast<int>(lParam);
    const bool valid = index >= 0 && index < static_cast<int>(m_checks.size());
    switch (static_cast<win32::UserInput>(wParam)) {
      case win32::UserInput::GetCheck:
        // The shift by one sets a missing item apart: 0 means no such item, 1 unchecked, 2 checked
        // and 3 indeterminate.
        return valid ? 1 + m_checks[static_cast<size_t>(index)] : 0;
      case win32::UserInput::ToggleCheck: {
        if (!valid || !::IsWindowEnabled(m_hWnd)) return FALSE;
        int& check = m_checks[static_cast<size_t>(index)];
        const bool threeState = m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE;
        // Three states run 0, 1, 2 and back to 0; otherwise 0 becomes 1 and any other value
        // becomes 0.
        check = threeState ? (check + 1) % 3 : (check == 0 ? 1 : 0);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // Sent after the state has changed, so that a parent calling GetCheck in its handler sees
        // the new value.
        if (HWND parent = ::GetParent(m_hWnd))
          ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CLBN_CHKCHANGE),
                         reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
      }
      default:
        break;
    }
  }
  // The list box has to act first, because its result holds the index at which the new item landed
  // or the error.
  const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      // In a sorted list the item may land anywhere: with marks 1, 0 and a new item at index 0 the
      // marks become 0, 1, 0. Errors are negative and add nothing.
      if (result >= 0 && result <= static_cast<LRESULT>(m_checks.size()))
        m_checks.insert(m_checks.begin() + result, 0);
      break;
    case LB_DELETESTRING:
      // Here the result is the number of items left, so the position comes from wParam.
      if (result != LB_ERR && wParam < m_checks.size()) m_checks.erase(m_checks.begin() + static_cast<long>(wParam));
      break;
    case LB_RESETCONTENT:
      m_checks.clear();
      break;
    default:
      break;
  }
  return result;
}

// Sets a fixed height of 16 pixels, from which DrawItem gets a box of 12.
void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  if (measure != nullptr) measure->itemHeight = 16;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  // An empty list box can ask for drawing with an item id of -1, which has no text or mark.
  if (draw == nullptr || draw->hDC == nullptr || static_cast<int>(draw->itemID) < 0) return;
  const int index = static_cast<int>(draw->itemID);
  RECT item = draw->rcItem;
  // FillRect accepts a system colour index plus one in place of a brush handle, hence the
  // additions below.
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  ::FillRect(draw->hDC, &item, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(selected ? COLOR_HIGHLIGHT + 1
                                                                                      : COLOR_WINDOW + 1)));
  // Leaves 2 pixels above and below: an item 16 high gets a box of 12, from 2 to 14. Very low
  // items still get 6.
  const int size = std::max(6, static_cast<int>(item.bottom - item.top) - 4);
  RECT box{item.left + 2, item.top + 2, item.left + 2 + size, item.top + 2 + size};
  ::FrameRect(draw->hDC, &box, ::GetSysColorBrush(COLOR_WINDOWTEXT));
  // Any nonzero state gets the same tick, the indeterminate one included. For a box from 2 to 14
  // it runs from (4, 8) down to (7, 11) and up to (12, 4).
  if (GetCheck(index) != 0) {
    ::MoveToEx(draw->hDC, box.left + 2, box.top + size / 2, nullptr);
    ::LineTo(draw->hDC, box.left + size / 2 - 1, box.bottom - 3);
    ::LineTo(draw->hDC, box.right - 2, box.top + 2);
  }
  CString text;
  // An owner-drawn list box returns text only if it has the LBS_HASSTRINGS style; otherwise it
  // stores no strings.
  GetText(index, text);
  RECT label{box.right + 4, item.top, item.right, item.bottom};
  ::DrawTextW(draw->hDC, text, text.GetLength(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// ---- CListBox

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTBOXW, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
// For single-selection lists; -1 clears the selection and returns LB_ERR without that being a
// failure. Multiple-selection lists use SetSel.
int CListBox::SetCurSel(int nSelect) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, L(lpszItem))); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), L(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), L(lpszBuffer)));
}
// Works as the combo box version does: ask for the length, fill the string's buffer, and turn
// LB_ERR into an empty string so that -1 never reaches ReleaseBuffer.
void CListBox::GetText(int nIndex, CString& rString) const {
  const int length = GetTextLen(nIndex);
  if (length == LB_ERR) {
    rString.Empty();
    return;
  }
  const int got = GetText(nIndex, rString.GetBuffer(length));
  rString.ReleaseBuffer(got == LB_ERR ? 0 : got);
}
int CListBox::GetTextLen(int nIndex) const {
  return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
// As with the combo box, a bad index gives a pointer with all bits set, not null.
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), L(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), L(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), L(lpszItem)));
}
// Above zero when the item is selected, 0 when it is not, and LB_ERR for a bad index, so testing
// for nonzero alone would take an error for a selection.
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  // The flag goes into wParam and the index into lParam, the reverse of most list box messages. An
  // index of -1 applies the flag to all items.
  return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
// Gives LB_ERR in a single-selection list box.
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
// Writes at most nMaxItems indexes and returns how many were written; GetSelCount tells how large
// the array should be.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), L(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  // The two indexes share one LPARAM at 16 bits each, so items past 65535 cannot be reached this
  // way.
  return static_cast<int>(SendMessage(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect), MAKELONG(nFirstItem, nLastItem)));
}
int CListBox::GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
void CListBox::SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
// With bScroll FALSE the list scrolls until the item is fully visible; with TRUE a partly visible
// item is enough.
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) {
  return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
}
// The rectangle is in the list box's client coordinates and may lie outside the visible area for
// items scrolled out of view.
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), L(lpRect)));
}
// The index matters only with LBS_OWNERDRAWVARIABLE; in other list boxes it must be 0 and the
// height applies to all items.
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
}
int CListBox::GetItemHeight(int nIndex) const {
  return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
// The list box does not work out the width from its strings, so the caller has to set it before
// horizontal scrolling can reach long items.
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }

// ---- CScrollBar

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL says that the handle is the scroll bar control itself, not a window with scroll bars at
// its edges.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
  ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  // Size and mask are filled in here, overwriting the caller's values, so the structure may arrive
  // uninitialised; the pointer must not be null.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  // Unlike in GetScrollInfo, only the size is filled in; the caller has to set fMask to say which
  // fields count.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
  // The Win32 call returns the scroll box position, where 0 is an ordinary value, so it cannot
  // serve as a success flag.
  return TRUE;
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
