// CTextProgressCtrl: a progress bar that paints its own bar and a centred
// text: the prefix, then the window text or, without one, the position
// ("42" with a prefix or with show percent off) or the percentage ("25%"),
// then the suffix. The text shows in inverted colours where the bar has
// passed. Painting goes through an off-screen bitmap, and SetPos redraws
// only when the filled width in pixels changes.
#pragma once

#include <afxcmn.h>

class CTextProgressCtrl : public CProgressCtrl {
 public:
  CTextProgressCtrl();
  ~CTextProgressCtrl() override;

  // The previous position; -1 without a window (nothing changes then).
  int SetPos(int nPos);
  int GetPos() const { return m_nPos; }
  void SetRange(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const {
    nLower = m_nMin;
    nUpper = m_nMax;
  }
  // Null or empty clears it.
  void SetTextSuffix(const wchar_t* text);
  void SetTextPrefix(const wchar_t* text);
  const CString& TextSuffix() const { return m_strSuffix; }
  void SetShowText(bool show) { m_bShowText = show; }
  void SetShowPercent(bool show) { m_bShowPercent = show; }
  bool Cancelled() const { return m_bCancel; }
  // The text the control shows now.
  CString DisplayText() const;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bCancel = false;
  int m_nPos = 0;
  int m_nMax = 100;
  int m_nMin = 0;
  CString m_strWindowText;
  CString m_strPrefix;
  CString m_strSuffix;
  bool m_bShowText = true;
  int m_nBarWidth = -1;
  COLORREF m_colFore;
  COLORREF m_colBk;
  COLORREF m_colTextFore;
  COLORREF m_colTextBk;
  bool m_bShowPercent = true;
};
