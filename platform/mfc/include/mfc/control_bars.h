// Control bars of a frame: CControlBar and CStatusBar.
//
// A status bar is a row of panes along the bottom of its frame. Each pane
// has a command id (ID_SEPARATOR for the message pane) and a text; pane 0
// stretches over what the others leave, the others are as wide as their
// text. The bar's window text is pane 0's text (WM_SETTEXT / WM_GETTEXT),
// which is how CFrameWnd shows its prompts. The bar paints its panes with
// the GDI text calls, so what it shows is in the text log.
#pragma once

#include <vector>

#include "mfc/frame.h"
#include "mfc/string.h"

// Bar styles: the side of the frame the bar lies along.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_TOP CBRS_ALIGN_TOP
#define CBRS_BOTTOM CBRS_ALIGN_BOTTOM

// Pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  // The size the bar takes in its frame; bHorz for a bar along the top or
  // bottom.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

 protected:
  DWORD m_dwStyle = 0;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  ~CStatusBar() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                      UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id; each pane's text starts as the string resource of its
  // id (empty for ID_SEPARATOR). A null array makes nIDCount empty panes.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  UINT GetItemID(int nIndex) const;
  // The index of the pane with that id, or -1.
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& rString) const;
  // FALSE for an index that is not a pane's.
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    CString text;
  };
  // Pane rectangles in client coordinates.
  std::vector<RECT> PaneRects() const;

  std::vector<Pane> m_panes;
};
