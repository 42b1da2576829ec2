// "Radiosity" (template 173): the progress dialog of a radiosity run. It
// runs modally with the host's display commands left enabled, shows the
// steps and the residual in two text progress bars, and offers Stop,
// Refine, Recalculate, Settings..., Statistics..., "Show mesh" and Close.
// While the engine calculates only Stop is enabled (with the statistics);
// Refine and Settings... need a solution. A newly opened dialog shows the
// progress the last run of the process reached.
#pragma once

#include "core/TextProgressCtrl.h"
#include "core/VantorDialog.h"

#define IDD_RADIOSITY 173
#define IDC_RADIOSITY_STOP 32798
#define IDC_RADIOSITY_REFINE 32800
#define IDC_RADIOSITY_RECALCULATE 32801
#define IDC_RADIOSITY_SETTINGS 32803
#define IDC_RADIOSITY_STATISTICS 1183
#define IDC_RADIOSITY_SHOW_MESH 1150
#define IDC_RADIOSITY_STEPS_LABEL 1169
#define IDC_RADIOSITY_STEPS 1113
#define IDC_RADIOSITY_RESIDUAL 1114

class CVantorRadiosity;

class CRadiosityModlessDlg : public CVantorDialog {
 public:
  CRadiosityModlessDlg(CVantorRadiosity* radiosity, CWnd* pParentWnd);
  ~CRadiosityModlessDlg() override;

  CTextProgressCtrl m_ResidualBar;
  CTextProgressCtrl m_StepsBar;
  BOOL m_bShowMesh = FALSE;

  // Enables the buttons for the running state.
  void EnableButtons(bool running);
  bool IsAlive() const { return ::IsWindow(GetSafeHwnd()) != 0; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // "Close" and Esc: stops a calculation and ends with IDCANCEL.
  void OnCancel() override;

  afx_msg void OnStop();
  afx_msg void OnRefine();
  afx_msg void OnRecalculate();
  afx_msg void OnSettings();
  afx_msg void OnShowMesh();
  afx_msg void OnStatistics();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg LRESULT OnEndWhenIdle(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CVantorRadiosity* m_pRadiosity = nullptr;
  int m_nSavedProgress[4] = {0, 0, 0, 0};
};

// Posted by a scripted run's dialog to itself: it ends with IDOK when the
// engine is not calculating.
constexpr UINT WM_RADIOSITY_END_WHEN_IDLE = WM_APP + 0x173;

void AddRadiosityDialogResources(win32::ResourceTable& table);
