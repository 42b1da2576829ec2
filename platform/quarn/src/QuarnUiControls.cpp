#include "quarn/QuarnUiControls.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDialog.h"

#include <afxdlgs.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>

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
