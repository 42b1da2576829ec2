// The host's slider drawn over a colour gradient.
//
// CQuarnUiGradientSliderCtrl is a slider (window class "msctls_trackbar32";
// range and position as a CSliderCtrl) whose moves by the user reach the
// parent as WM_HSCROLL; the program's SetPos does not. It can show a short
// text of its own (the window text) beside the thumb; SetText replaces it.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CQuarnUiGradientSliderCtrl : public CSliderCtrl {
 public:
  CQuarnUiGradientSliderCtrl() = default;
  ~CQuarnUiGradientSliderCtrl() override = default;

  // The two ends of the gradient (recorded; the headless host draws no
  // gradient).
  void SetColors(COLORREF left, COLORREF right) { m_left = left, m_right = right; }
  COLORREF LeftColor() const { return m_left; }
  COLORREF RightColor() const { return m_right; }
  // The slider's own text; empty text shows none.
  void SetText(const wchar_t* text) { SetWindowText(text != nullptr ? text : L""); }
  CString Text() const {
    CString text;
    if (m_hWnd != nullptr) GetWindowText(text);
    return text;
  }

 private:
  COLORREF m_left = RGB(0, 0, 0);
  COLORREF m_right = RGB(255, 255, 255);
};
