// "Caching Render Information": the modeless dialog of the image hand-over
// (CCreateQuarnDibAndFreeOxView), which makes, shows, destroys and deletes
// it. It shows the hand-over's progress and offers two cancels: "Cancel
// Spooling..." (button 2, or Esc; asks first) stops the hand-over and
// deletes its files, "Cancel Post Process Data..." drops the per-pixel
// records. Once the final phase (building the DIB from the file) has begun
// neither can be used.
//
// The hand-over posts g_uWritingDibMsg to it: wParam 0 steps the bar,
// wParam 1 resets it; lParam 1 starts the final phase; only (1, 1) also
// disables both buttons and shows "Creating final bitmap, this should not
// take long.".
#pragma once

#include <afxcmn.h>

#include "core/VantorDialog.h"

// Dialog template 13038 and its controls.
#define IDD_WRITING_DIB 13038
#define IDC_WRITING_DIB_PROGRESS 13117
#define IDC_WRITING_DIB_TEXT 13118
#define IDC_CANCEL_POST_PROCESS_DATA 13124

class CCreateQuarnDibAndFreeOxView;

class CWritingDibDlg : public CVantorDialog {
 public:
  CWritingDibDlg(CCreateQuarnDibAndFreeOxView* handOver, CWnd* pParentWnd);
  ~CWritingDibDlg() override;

  bool IsFinalPhase() const { return m_bFinalPhase; }
  CProgressCtrl& Progress() { return m_Progress; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Localised; the bar runs from 0 to 100 in steps of 1.
  BOOL OnInitDialog() override;
  // Nothing in the final phase; otherwise, after the user confirms, both
  // buttons are disabled, the hand-over is told to cancel everything and
  // the dialog ends with IDCANCEL.
  void OnCancel() override;

  // The wait cursor.
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnCancelPostProcessData();

  DECLARE_MESSAGE_MAP()

 private:
  CProgressCtrl m_Progress;
  bool m_bFinalPhase = false;
  CCreateQuarnDibAndFreeOxView* m_pHandOver = nullptr;
};

// Adds dialog template 13038 to the library's resources.
void AddWritingDibDlgResources(win32::ResourceTable& table);
