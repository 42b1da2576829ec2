/*
 * Draws a progress bar and its text from the control's own position, range and colours. SetPos
 * turns the position into a pixel width and repaints when that width differs from the last one;
 * SetRange and OnSize reset the remembered width to -1 to force the next comparison to differ.
 * Window text is caught on its way in and kept in a member, from which DisplayText builds what
 * OnPaint draws.
 */
#include "TextProgressCtrl.h"

#include "core/MemDC.h"

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CProgressCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_SETTEXT, &CTextProgressCtrl::OnSetText)
  ON_MESSAGE(WM_GETTEXT, &CTextProgressCtrl::OnGetText)
END_MESSAGE_MAP()

CTextProgressCtrl::CTextProgressCtrl()
    : m_colFore(::GetSysColor(COLOR_HIGHLIGHT)),
      m_colBk(::GetSysColor(COLOR_WINDOW)),
      m_colTextFore(::GetSysColor(COLOR_HIGHLIGHT)),
      m_colTextBk(::GetSysColor(COLOR_WINDOW)) {}

CTextProgressCtrl::~CTextProgressCtrl() = default;

int CTextProgressCtrl::SetPos(int nPos) {
  if (!::IsWindow(GetSafeHwnd())) return -1;
  const int old = m_nPos;
  m_nPos = nPos;
  CRect client;
  GetClientRect(&client);
  // Computed in double so that a wide range cannot overflow an int. In a client 50 pixels wide
  // with range 0 to 100, positions 40 and 41 both give width 20, so moving between them repaints
  // nothing.
  const double span = double(m_nMax) - double(m_nMin);
  const int width = span != 0 ? int((double(m_nPos) - double(m_nMin)) / span * double(client.Width())) : 0;
  if (width != m_nBarWidth) {
    m_nBarWidth = width;
    Invalidate(TRUE);
    UpdateWindow();
  }
  return old;
}

void CTextProgressCtrl::SetRange(int nLower, int nUpper) {
  m_nMin = nLower;
  m_nMax = nUpper;
  m_nBarWidth = -1;
  if (::IsWindow(GetSafeHwnd())) CProgressCtrl::SetRange32(nLower, nUpper);
}

void CTextProgressCtrl::SetTextSuffix(const wchar_t* text) { m_strSuffix = text != nullptr ? text : L""; }

void CTextProgressCtrl::SetTextPrefix(const wchar_t* text) { m_strPrefix = text != nullptr ? text : L""; }

CString CTextProgressCtrl::DisplayText() const {
  CString text;
  if (!m_strPrefix.IsEmpty()) text += m_strPrefix;
  if (!m_strWindowText.IsEmpty()) {
    text += m_strWindowText;
  } else if (!m_strPrefix.IsEmpty() || !m_bShowPercent) {
    CString number;
    number.Format(L"%d", m_nPos);
    text += number;
  } else {
    const double span = double(m_nMax) - double(m_nMin);
    const double fraction = span != 0 ? (double(m_nPos) - double(m_nMin)) / span : 0.0;
    CString percent;
    // The fraction is cut, not rounded: position 2 in a range of 0 to 3 shows "66%".
    percent.Format(L"%d%%", int(fraction * 100.0));
    text += percent;
  }
  text += m_strSuffix;
  return text;
}

// Claims the background as erased, because OnPaint fills the bar and the rest itself and an erase
// in between would flicker.
BOOL CTextProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CTextProgressCtrl::OnPaint() {
  // Made before the range test, so the update region is validated even when nothing is drawn;
  // otherwise Windows would keep sending paint messages.
  CPaintDC paint(this);
  if (m_nMin >= m_nMax) return;
  const double fraction = (double(m_nPos) - double(m_nMin)) / (double(m_nMax) - double(m_nMin));
  // Destroyed before the paint context, since locals go in reverse order, and that is when the
  // bitmap reaches the screen, also on the early return below.
  CMemDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  CRect filled = client, rest = client;
  filled.right = client.left + int(double(client.Width()) * fraction);
  rest.left = filled.right;
  dc.FillSolidRect(&filled, m_colFore);
  dc.FillSolidRect(&rest, m_colBk);
  if (!m_bShowText) return;
  const CString text = DisplayText();
  dc.SetBkMode(TRANSPARENT);
  const int saved = dc.SaveDC();
  // The same text is drawn twice in the same place, each time clipped to one part. At 25% of 200
  // pixels the first pass covers 0 to 50 and the second 50 to 200, so a letter on the border
  // changes colour within itself.
  dc.IntersectClipRect(&filled);
  dc.SetTextColor(m_colTextBk);
  CRect area = client;
  dc.DrawText(text, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Lifts the first clip; intersecting it with the second part would leave nothing to draw on.
  dc.RestoreDC(saved);
  const int again = dc.SaveDC();
  dc.IntersectClipRect(&rest);
  dc.SetTextColor(m_colTextFore);
  area = client;
  dc.DrawText(text, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.RestoreDC(again);
}

void CTextProgressCtrl::OnSize(UINT nType, int cx, int cy) {
  CProgressCtrl::OnSize(nType, cx, cy);
  m_nBarWidth = -1;
}

void CTextProgressCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The flag is never reset, so Cancelled stays true for the rest of the control's life.
  if (nChar == VK_ESCAPE) m_bCancel = true;
  CProgressCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CTextProgressCtrl::OnSetText(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
  const bool differs = text == nullptr ? !m_strWindowText.IsEmpty() : m_strWindowText != text;
  if (differs) {
    m_strWindowText = text != nullptr ? text : L"";
    Invalidate(TRUE);
  }
  return result;
}

LRESULT CTextProgressCtrl::OnGetText(WPARAM, LPARAM) { return 0; }
