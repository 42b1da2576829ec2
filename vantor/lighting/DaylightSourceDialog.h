// The daylight source dialog (template 177): the obstruction of an engine
// daylight source in whole percent, 0 to 99, through a slider and an edit
// that follow each other. The source changes only on OK.
#pragma once

#include "core/VantorDialog.h"

class COx3DaylightSource;
namespace win32 {
struct ResourceTable;
}

#define IDD_DAYLIGHT_SOURCE 177
#define IDC_DAYLIGHT_OBSTRUCTION_LABEL 1209
#define IDC_DAYLIGHT_MAX_LABEL 1212
#define IDC_DAYLIGHT_OBSTRUCTION 1190
#define IDC_DAYLIGHT_SLIDER 1191

class CDaylightSourceDialog : public CVantorDialog {
 public:
  // The source is the caller's and must outlive the dialog.
  CDaylightSourceDialog(COx3DaylightSource* source, CWnd* pParentWnd);

  COx3DaylightSource* m_pSource = nullptr;
  bool m_bInitializing = true;
  bool m_bBusy = false;                // a handler is updating the controls
  CQuarnUiEditReal m_ObstructionEdit;
  CSliderCtrl m_Slider;
  double m_dValue = 0.0;               // exchanged with the edit

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnObstructionChanged();
  afx_msg void OnObstructionKillFocus();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()

 private:
  // The handlers leave the controls alone while the dialog sets itself up
  // and while one of them is already moving the other control.
  bool Guarded() const { return m_bInitializing || m_bBusy; }
};

void AddDaylightSourceDialogResources(win32::ResourceTable& table);
