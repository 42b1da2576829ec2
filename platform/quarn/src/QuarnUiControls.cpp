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
  if (m_hWnd != nullptr) ::SetWindowTextW(m_hWnd, text != nullptr ? text : L"");
}

void CQuarnUiRichEditCtrl::AppendText(const wchar_t* text) {
  if (m_hWnd == nullptr || text == nullptr) return;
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
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// One axis: the near and far edges for a client that grew by delta.
void Place(int nearEdge, int farEdge, bool nearAnchor, bool farAnchor, int delta, int& outNear, int& outFar) {
  outNear = !nearAnchor && farAnchor ? nearEdge + delta : nearEdge;
  outFar = farAnchor ? farEdge + delta : outNear + (farEdge - nearEdge);
  if (outFar < outNear) outFar = outNear;
}

}  // namespace

bool CQuarnUiDialogItemResizer::Add(HWND dialog, HWND item, int flags) {
  if (!::IsWindow(dialog) || !::IsWindow(item) || ::GetParent(item) != dialog) return false;
  RECT client{};
  ::GetClientRect(dialog, &client);
  Item entry;
  entry.window = item;
  entry.flags = flags;
  entry.rect = ClientRectOf(dialog, item);
  entry.client = SIZE{client.right, client.bottom};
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
    if (!::IsWindow(item.window)) continue;
    RECT r{};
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
  static const UINT message = ::RegisterWindowMessageW(L"QuarnUiButtonColorChanged");
  return message;
}

BEGIN_MESSAGE_MAP(CQuarnUiButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CQuarnUiButton::OnClicked)
END_MESSAGE_MAP()

void CQuarnUiButton::SetColor(COLORREF color, BOOL redraw) {
  m_color = color;
  if (redraw && ::IsWindow(GetSafeHwnd())) Invalidate(TRUE);
}

BOOL CQuarnUiButton::OnClicked() {
  if (m_choose) {
    LX_Color color(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
    if (QuarnColorDialog(GetSafeHwnd(), color)) {
      SetColor(RGB(color.Red(), color.Green(), color.Blue()));
      if (HWND parent = ::GetParent(GetSafeHwnd()))
        ::SendMessageW(parent, QuarnUiButtonColorChangedMessage(), WPARAM(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
  }
  return FALSE;  // the parent hears the click too
}

bool CQuarnUiEdit::Check(double& value, bool report) {
  CString text;
  GetWindowText(text);
  const wchar_t* begin = text.GetString();
  wchar_t* end = nullptr;
  const double parsed = std::wcstod(begin, &end);
  while (end != nullptr && (*end == L' ' || *end == L'\t')) ++end;
  bool ok = end != begin && end != nullptr && *end == 0 && std::isfinite(parsed);
  if (ok && m_type == Type::integer && (parsed != std::floor(parsed) || std::fabs(parsed) > 2147483647.0)) ok = false;
  CString message;
  if (!ok) {
    message = m_type == Type::integer ? L"Please enter an integer." : L"Please enter a number.";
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
  if (m_type == Type::text) m_type = Type::integer;
  const bool ok = Check(v, report) && v == std::floor(v) && std::fabs(v) <= 2147483647.0;
  m_type = saved;
  if (ok) value = int(v);
  return ok;
}

void CQuarnUiEdit::SetValue(double value) {
  CString text;
  text.Format(L"%g", value);
  SetWindowText(text);
}

void CQuarnUiEdit::SetValue(int value) {
  CString text;
  text.Format(L"%d", value);
  SetWindowText(text);
}

void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, double& value) {
  DDX_Control(pDX, nIDC, edit);
  if (pDX->m_bSaveAndValidate) {
    if (!edit.GetValue(value)) pDX->Fail();
  } else {
    edit.SetValue(value);
  }
}

void DDX_QuarnUiEdit(CDataExchange* pDX, int nIDC, CQuarnUiEdit& edit, int& value) {
  DDX_Control(pDX, nIDC, edit);
  if (pDX->m_bSaveAndValidate) {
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
  if (high != low && client.Width() > 0) {
    const double fraction = std::clamp(double(pos - low) / double(high - low), 0.0, 1.0);
    CRect bar = client;
    bar.right = bar.left + static_cast<int>(std::lround(fraction * client.Width()));
    if (bar.right > bar.left) dc.FillSolidRect(&bar, ::GetSysColor(COLOR_HIGHLIGHT));
  }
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

BOOL CQuarnUiProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
