/*
 * Implements dialog controls on top of MFC and Win32: rich text, an item resizer, a colour button,
 * a checked edit, a progress bar and a popup menu. Setters store state, and the paint handlers or
 * the menu code read it later, so several can be called before a window exists. The edit passes
 * its text through one check that the value getters and the dialog data exchange share. The
 * resizer must be given its items while the dialog has its starting layout, since each later
 * resize is worked out from that.
 */
#include "quarn/QuarnUiControls.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDialog.h"

#include <afxdlgs.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

// ---- CQuarnUiRichEditCtrl

void CQuarnUiRichEditCtrl::SetText(const wchar_t* text) {
  // Null text clears the control.
  if (m_hWnd != nullptr) ::SetWindowTextW(m_hWnd, text != nullptr ? text : L"");
}

void CQuarnUiRichEditCtrl::AppendText(const wchar_t* text) {
  if (m_hWnd == nullptr || text == nullptr) return;
  // An empty selection at the end makes the replace message insert there, so the existing text
  // stays. The FALSE in that message keeps the insertion out of the undo history.
  const int end = ::GetWindowTextLengthW(m_hWnd);
  ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  ::SendMessageW(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

CString CQuarnUiRichEditCtrl::GetText() const {
  CString text;
  if (m_hWnd != nullptr) GetWindowText(text);
  return text;
}

// ---- CQuarnUiDialogItemResizer

namespace {

RECT ClientRectOf(HWND dialog, HWND item) {
  RECT r{};
  ::GetWindowRect(item, &r);
  // GetWindowRect reports screen coordinates, but a child window is placed in its parent's client
  // coordinates, so both corners are converted.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// One axis: the near and far edges for a client that grew by delta.
void Place(int nearEdge, int farEdge, bool nearAnchor, bool farAnchor, int delta, int& outNear, int& outFar) {
  // Take edges 10 and 60 and a delta of 20. Anchored on both sides the item stretches to 10..80,
  // on the far side alone it moves to 30..80, and otherwise it stays at 10..60.
  outNear = !nearAnchor && farAnchor ? nearEdge + delta : nearEdge;
  outFar = farAnchor ? farEdge + delta : outNear + (farEdge - nearEdge);
  // A shrinking client could pull the far edge past the near one: 10..60 anchored on both sides
  // with a delta of -70 would end at -10. It becomes 10..10, with no width.
  if (outFar < outNear) outFar = outNear;
}

}  // namespace

bool CQuarnUiDialogItemResizer::Add(HWND dialog, HWND item, int flags) {
  // The item must be a child of this dialog, because its rectangle is kept in the dialog's client
  // coordinates.
  if (!::IsWindow(dialog) || !::IsWindow(item) || ::GetParent(item) != dialog) return false;
  RECT client{};
  ::GetClientRect(dialog, &client);
  Item entry;
  entry.window = item;
  entry.flags = flags;
  entry.rect = ClientRectOf(dialog, item);
  // The client size is stored per item, so items added at different dialog sizes each keep their
  // own starting point.
  entry.client = SIZE{client.right, client.bottom};
  // Adding a window again replaces its entry, so Resize does not place it twice by conflicting
  // rules.
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [item](const Item& i) { return i.window == item; }),
                m_items.end());
  m_items.push_back(entry);
  return true;
}

bool CQuarnUiDialogItemResizer::Add(CWnd* dialog, UINT itemId, int flags) {
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) return false;
  return Add(dialog->GetSafeHwnd(), ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(itemId)), flags);
}

void CQuarnUiDialogItemResizer::Resize(HWND dialog) const {
  if (!::IsWindow(dialog)) return;
  RECT client{};
  ::GetClientRect(dialog, &client);
  for (const Item& item : m_items) {
    // An item may have been destroyed since it was added; the others are still placed.
    if (!::IsWindow(item.window)) continue;
    RECT r{};
    // The delta is measured from the size at Add, not from the last resize. Repeated resizing
    // therefore adds up no error, and going back to the first size restores the first layout.
    Place(item.rect.left, item.rect.right, item.flags & anchor_left, item.flags & anchor_right,
          client.right - item.client.cx, r.left, r.right);
    Place(item.rect.top, item.rect.bottom, item.flags & anchor_top, item.flags & anchor_bottom,
          client.bottom - item.client.cy, r.top, r.bottom);
    ::SetWindowPos(item.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- CQuarnUiButton, CQuarnUiEdit

UINT QuarnUiButtonColorChangedMessage() {
  // Windows gives the same number for the same string throughout a session, so sender and receiver
  // agree without a fixed constant. The static saves asking again.
  static const UINT message = ::RegisterWindowMessageW(L"QuarnUiButtonColorChanged");
  return message;
}

BEGIN_MESSAGE_MAP(CQuarnUiButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CQuarnUiButton::OnClicked)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CQuarnUiButton::SetColor(COLORREF color, BOOL redraw) {
  m_color = color;
  // The colour is kept even without a window and shows at the first paint.
  if (redraw && ::IsWindow(GetSafeHwnd())) Invalidate(TRUE);
}

void CQuarnUiButton::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The whole client area is filled here because OnEraseBkgnd leaves it untouched.
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&client, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  CRect swatch = client;
  swatch.DeflateRect(4, 4);
  if (swatch.IsRectEmpty()) return;
  dc.Draw3dRect(&swatch, ::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_BTNTEXT));
  swatch.DeflateRect(1, 1);
  // The mask keeps the three colour bytes and drops the top byte, which GDI would read as a flag
  // for the kind of colour.
  if (!swatch.IsRectEmpty()) dc.FillSolidRect(&swatch, m_color & 0xFFFFFFu);
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  // Weighted brightness from 0 to 255 picks a readable text colour. Pure red gives 255 * 299 /
  // 1000 = 76 and gets white text; yellow gives 225 and gets black.
  const int luma = (GetRValue(m_color) * 299 + GetGValue(m_color) * 587 + GetBValue(m_color) * 114) / 1000;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  // The former font is remembered and selected again after drawing, so the control's font is not
  // left in a device context that is about to be released.
  HGDIOBJ old = ::SelectObject(dc.m_hDC, font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc.m_hDC, TRANSPARENT);
  ::SetTextColor(dc.m_hDC, luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  RECT r = swatch;
  ::DrawTextW(dc.m_hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc.m_hDC, old);
}

// TRUE tells Windows the background is dealt with. Erasing it first and then painting over it
// would flicker.
BOOL CQuarnUiButton::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CQuarnUiButton::OnClicked() {
  if (m_choose) {
    LX_Color color(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
    if (QuarnColorDialog(GetSafeHwnd(), color)) {
      // The colour is stored before the parent is told, and the message is sent synchronously,
      // before the click goes on. A parent handling either one can read the new colour.
      SetColor(RGB(color.Red(), color.Green(), color.Blue()));
      if (HWND parent = ::GetParent(GetSafeHwnd()))
        ::SendMessageW(parent, QuarnUiButtonColorChangedMessage(), WPARAM(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
  }
  return FALSE;  // the parent hears the click too
}

void CQuarnUiEdit::SetEditType(int type) {
  // 1 means integer and 2 means real; any other number selects plain text.
  m_type = type == 1 ? Type::integer : type == 2 ? Type::real : Type::text;
}

// Text made of spaces and tabs counts as empty, and so does an edit without a window.
bool CQuarnUiEdit::IsEmpty() const {
  if (!::IsWindow(GetSafeHwnd())) return true;
  CString text;
  GetWindowText(text);
  for (const wchar_t* p = text.GetString(); *p != 0; ++p)
    if (*p != L' ' && *p != L'\t') return false;
  return true;
}

// Leaves out the type, zero and range rules that Check applies, shows no message, and writes value
// only on success.
bool CQuarnUiEdit::GetNumericValue(double& value) const {
  if (!::IsWindow(GetSafeHwnd())) return false;
  CString text;
  GetWindowText(text);
  const wchar_t* begin = text.GetString();
  wchar_t* end = nullptr;
  const double parsed = std::wcstod(begin, &end);
  while (end != nullptr && (*end == L' ' || *end == L'\t')) ++end;
  if (end == begin || end == nullptr || *end != 0 || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// Tests for a number first, then for zero, then for the range, so the user sees one message about
// the first rule broken. value is written only when every test passes.
bool CQuarnUiEdit::Check(double& value, bool report) {
  // Empty text in an edit that allows it means "not given": no number, no
  // message.
  if (m_allow_empty && IsEmpty()) return false;
  CString text;
  GetWindowText(text);
  const wchar_t* begin = text.GetString();
  wchar_t* end = nullptr;
  const double parsed = std::wcstod(begin, &end);
  while (end != nullptr && (*end == L' ' || *end == L'\t')) ++end;
  bool ok = end != begin && end != nullptr && *end == 0 && std::isfinite(parsed);
  // The limit is the same on both sides: 2147483647 and -2147483647 pass, while -2147483648 and
  // 2.5 do not.
  if (ok && m_type == Type::integer && (parsed != std::floor(parsed) || std::fabs(parsed) > 2147483647.0)) ok = false;
  CString message;
  if (!ok) {
    message = m_type == Type::integer ? L"Please enter an integer." : L"Please enter a number.";
  } else if (m_non_zero && parsed == 0.0) {
    ok = false;
    message = L"Please enter a number other than 0.";
  } else if ((m_min && parsed < *m_min) || (m_max && parsed > *m_max)) {
    ok = false;
    if (m_min && m_max)
      message.Format(L"Please enter a number between %g and %g.", *m_min, *m_max);
    else if (m_min)
      message.Format(L"Please enter a number of at least %g.", *m_min);
    else
      message.Format(L"Please enter a number of at most %g.", *m_max);
  }
  if (!ok) {
    if (report) {
      QuarnMessageBox(GetSafeHwnd(), message, L"Quarn", MB_OK | MB_ICONEXCLAMATION);
      // Focus returns to the edit after the message box, so the user can correct the entry at
      // once.
      SetFocus();
    }
    return false;
  }
  value = parsed;
  return true;
}

bool CQuarnUiEdit::GetValue(double& value, bool report) { return Check(value, report); }

bool CQuarnUiEdit::GetValue(int& value, bool report) {
  double v = 0;
  const Type saved = m_type;
  // A plain text edit is checked as an integer for this one call, so that 2.5 is refused with the
  // integer message. The real type is put back below.
  if (m_type == Type::text) m_type = Type::integer;
  // An edit of type real gets through Check with 2.5, so whole number and range are tested again
  // before the conversion to int.
  const bool ok = Check(v, report) && v == std::floor(v) && std::fabs(v) <= 2147483647.0;
  m_type = saved;
  if (ok) value = int(v);
  return ok;
}

void CQuarnUiEdit::SetValue(double value) {
  CString text;
  // A precision of 2 shows 3.14159 as 3.14, with at most 15 decimals. A negative precision means
  // %g, which keeps six significant digits and shows 1234567 as 1.23457e+06.
  if (m_precision >= 0) text.Format(L"%.*f", std::min(m_precision, 15), value);
  else text.Format(L"%g", value);
  SetWindowText(text);
}

void CQuarnUiEdit::SetValue(int value) {
  CString text;
  text.Format(L"%d", value);
  SetWindowText(text);
}

void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, double& value) {
  // Has to come first: it ties the edit object to its window on the first exchange, and the calls
  // below need that window.
  DDX_Control(pDX, nIDC, edit);
  if (pDX->m_bSaveAndValidate) {
    if (edit.AllowEmpty() && edit.IsEmpty()) return;  // not given: the value stays
    // Fail throws, which ends the whole exchange, so later fields are not read.
    if (!edit.GetValue(value)) pDX->Fail();
  } else {
    edit.SetValue(value);
  }
}

void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, int& value) {
  DDX_Control(pDX, nIDC, edit);
  if (pDX->m_bSaveAndValidate) {
    if (edit.AllowEmpty() && edit.IsEmpty()) return;  // not given: the value stays
    // As in the overload for double, Fail leaves by an exception and value keeps its former
    // content.
    if (!edit.GetValue(value)) pDX->Fail();
  } else {
    edit.SetValue(value);
  }
}

// ---- CQuarnUiProgressCtrl ----

BEGIN_MESSAGE_MAP(CQuarnUiProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CQuarnUiProgressCtrl::SetShowStyle(int style) {
  m_show_style = style;
  // No erase is requested, since OnPaint covers the whole client area.
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CQuarnUiProgressCtrl::SetText(const wchar_t* text) {
  m_text = text != nullptr ? text : L"";
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CQuarnUiProgressCtrl::ShowText(bool show) {
  m_show_text = show;
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CQuarnUiProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  int low = 0, high = 100;
  GetRange(low, high);
  const int pos = GetPos();
  // Guards the division below against an empty range.
  if (high != low && client.Width() > 0) {
    // Clamping keeps the bar inside the control. For a range of 0 to 200, position 50 and a width
    // of 300 the fraction is 0.25 and the bar is 75 pixels wide.
    const double fraction = std::clamp(double(pos - low) / double(high - low), 0.0, 1.0);
    CRect bar = client;
    bar.right = bar.left + static_cast<int>(std::lround(fraction * client.Width()));
    if (bar.right > bar.left) dc.FillSolidRect(&bar, ::GetSysColor(COLOR_HIGHLIGHT));
  }
  // Text needs all three: style 1, ShowText switched on and a text that is not empty. DT_NOPREFIX
  // below draws an ampersand as it is instead of underlining the next letter.
  if (m_show_style == 1 && m_show_text && !m_text.IsEmpty()) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    HGDIOBJ old = ::SelectObject(dc.m_hDC, font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    ::SetTextColor(dc.m_hDC, ::GetSysColor(COLOR_BTNTEXT));
    RECT r = client;
    ::DrawTextW(dc.m_hDC, m_text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc.m_hDC, old);
  }
}

// OnPaint fills the background itself, so erasing is skipped to avoid flicker.
BOOL CQuarnUiProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- CQuarnUiPopupMenu

CQuarnUiPopupMenu::Item* CQuarnUiPopupMenu::Find(int id) {
  // Separators carry id 0, so they can never be found, enabled or checked by id.
  if (id <= 0) return nullptr;
  for (Item& item : m_items)
    if (item.id == id) return &item;
  return nullptr;
}

const CQuarnUiPopupMenu::Item* CQuarnUiPopupMenu::Find(int id) const {
  // Casting const away is harmless here because the other overload only searches.
  return const_cast<CQuarnUiPopupMenu*>(this)->Find(id);
}

// Returns the id in use, or -1 if the requested one is taken. Zero or a negative id asks for a
// free one, one above the highest so far: after 3 and 7 comes 8, and an empty menu starts at 1.
int CQuarnUiPopupMenu::AddItem(const wchar_t* text, int id) {
  if (id <= 0) {
    id = 1;
    for (const Item& item : m_items) id = std::max(id, item.id + 1);
  } else if (Find(id) != nullptr) {
    return -1;
  }
  Item item;
  item.text = text != nullptr ? text : L"";
  item.id = id;
  m_items.push_back(item);
  return id;
}

void CQuarnUiPopupMenu::AddSeporator() { m_items.push_back(Item{}); }

bool CQuarnUiPopupMenu::EnableItem(int id, bool enabled) {
  Item* item = Find(id);
  if (item == nullptr) return false;
  item->enabled = enabled;
  return true;
}

bool CQuarnUiPopupMenu::CheckItem(int id, bool checked) {
  Item* item = Find(id);
  if (item == nullptr) return false;
  item->checked = checked;
  return true;
}

// Positions start at 0 and count separators too, although a separator itself is refused.
bool CQuarnUiPopupMenu::CheckItemByPosition(int position, bool checked) {
  if (position < 0 || position >= ItemCount() || m_items[static_cast<size_t>(position)].id == 0) return false;
  m_items[static_cast<size_t>(position)].checked = checked;
  return true;
}

bool CQuarnUiPopupMenu::IsItemEnabled(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->enabled;
}

bool CQuarnUiPopupMenu::IsItemChecked(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->checked;
}

// Addresses entries by position, so the menu must hold the items in the same order as m_items,
// separators included. PopUp builds it that way.
void CQuarnUiPopupMenu::OnInitMenu(HMENU menu) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& item = m_items[i];
    if (item.id == 0) continue;
    ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (item.enabled ? MF_ENABLED : MF_GRAYED));
    ::CheckMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (item.checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

// Does nothing by itself; PopUp calls it with the chosen id before returning that id.
void CQuarnUiPopupMenu::OnMenuSelect(int) {}

int CQuarnUiPopupMenu::PopUp(HWND owner, POINT point, POINT) {
  if (!::IsWindow(owner) || m_items.empty()) return -1;
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return -1;
  for (const Item& item : m_items) {
    if (item.id == 0)
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.id), item.text);
  }
  // Enabled and checked marks can be set only once the entries exist, so this follows the loop and
  // precedes the display.
  OnInitMenu(menu);
  // The point arrives in the owner's client coordinates, but TrackPopupMenu expects screen
  // coordinates.
  POINT screen = point;
  ::ClientToScreen(owner, &screen);
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command to the owner.
  // Dismissing the menu gives 0, which is why item ids must be positive; the caller then gets -1.
  const int chosen = static_cast<int>(
      ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                       owner, nullptr));
  ::DestroyMenu(menu);
  if (chosen <= 0) return -1;
  OnMenuSelect(chosen);
  return chosen;
}
