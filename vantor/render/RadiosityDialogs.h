// The user-facing settings of the radiosity solution and the dialogs
// around it: the "Radiosity is Slow" warning with its registry value, the
// "Radiosity Settings" dialog (opened from the progress dialog), the
// "Photometric" page of the host's Options dialog and the "Radiosity
// Statistics" dialog. Every setting but the warning switch lives in the
// engine document.
//
// Colour bleeding: a slider 0..100 shows trunc(ColorBleed x 100) and
// stores (slider + 0.5) / 100 for 1 or more and 0 for 0 (so 100 gives
// 1.005, which the engine clamps to 1).
#pragma once

#include <QuarnSdk.h>
#include <afxcmn.h>

#include "core/VantorDialog.h"

class CQnOxDoc;
class CVantorOxDoc;
class CVantorPlugIn;

#define IDD_RADIOSITY_WARNING 169
#define IDD_RADIOSITY_SETTINGS 164
#define IDD_RADIOSITY_OPTIONS 168
#define IDD_RADIOSITY_STATISTICS 176

// Dialog controls.
#define IDC_RAD_WARNING_ICON 1152
#define IDC_RAD_WARNING_TEXT 1153
#define IDC_RAD_DONT_SHOW 1150
#define IDC_RAD_WARNING_HELP 1049
#define IDC_RAD_ENABLE 1150
#define IDC_RAD_INTERIOR 1013
#define IDC_RAD_EXTERIOR 1219
#define IDC_RAD_SKYLIGHT_GROUP 1220
#define IDC_RAD_BACKGROUND 1170
#define IDC_RAD_RAYTRACE_SHADOWS 1204
#define IDC_RAD_STEPS 1115
#define IDC_RAD_STEPS_SPIN 1117
#define IDC_RAD_BLEED_SLIDER 1118
#define IDC_RAD_BLEED_EDIT 1148
#define IDC_RAD_SETTINGS_HELP 1114
#define IDC_RAD_SHOOTER_MAX 1135
#define IDC_RAD_RECEIVER_MAX 1136
#define IDC_RAD_RECEIVER_MIN 1137
#define IDC_RAD_THRESHOLD 1139
#define IDC_RAD_STAT_INPUT 1189
#define IDC_RAD_STAT_SHOOTERS 1188
#define IDC_RAD_STAT_INITIAL 1185
#define IDC_RAD_STAT_ADDED 1187
#define IDC_RAD_STAT_TOTAL 1186

// "1,234,567"; "-1,234".
CString FormatWithThousands(int value);
// The "Display radiosity polygon warning" value under the plug-in's key
// and "Options" (HKEY_LOCAL_MACHINE, else HKEY_CURRENT_USER): on unless it
// is a DWORD 0, and on when the key cannot be opened. Writing answers
// whether the value was written.
bool ReadRadiosityWarningSetting();
bool WriteRadiosityWarningSetting(bool on);
// The slider rule both ways.
float ColorBleedFromSlider(int slider);
int SliderFromColorBleed(float bleed);

// The colour bleed's edit (IDC_RAD_BLEED_EDIT) and slider in a dialog: each
// follows the other, and the guard keeps one from answering the change the
// other just made. A typed value outside 0 to 100 beeps and is put back in
// range.
class CColorBleedControls {
 public:
  CSliderCtrl m_Slider;

  // The slider from 0 to 100 at the position, and the edit showing it.
  void Show(CWnd& dialog, int position);
  // The dialog's handlers for a change of the edit and a scroll.
  void OnEditChange(CWnd& dialog);
  void OnScroll(CWnd& dialog, CScrollBar* bar);

 private:
  bool m_bGuard = false;
};

class CRadiosityWarningdlg : public CVantorDialog {
 public:
  CRadiosityWarningdlg(int polygonCount, CWnd* parent);
  int m_nPolygons = 0;
  BOOL m_bDontShow = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void TurnOffWhenAsked();
};

class CRadiositySettingsDlg : public CVantorDialog {
 public:
  CRadiositySettingsDlg(CVantorOxDoc* doc, CWnd* parent);

  CQuarnUiButton m_Background;
  CQuarnUiEdit m_StepsEdit;
  CSpinButtonCtrl m_Spin;
  CColorBleedControls m_Bleed;
  int m_nSteps = 100;
  int m_nBleed = 100;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBleedEditChange();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  CVantorOxDoc* m_pOxDoc = nullptr;
};

class CRadiosityOptionsDlgPage : public CQuarnOptionsDialogPage {
 public:
  CRadiosityOptionsDlgPage(CVantorPlugIn* plugin, CWnd* parent);
  const wchar_t* EnglishPageTitle() override { return L"Photometric"; }
  const wchar_t* LocalPageTitle() override;
  bool OnApply() override;

  CColorBleedControls m_Bleed;
  CSpinButtonCtrl m_Spin;
  CQuarnUiEditReal m_ReceiverMaxEdit, m_ReceiverMinEdit, m_ShooterMaxEdit, m_ThresholdEdit;
  CQuarnUiButton m_Background;
  CQuarnUiEdit m_StepsEdit;
  // The values shown, and their copies from when the page opened.
  double m_dReceiverMax = 0, m_dReceiverMin = 0, m_dShooterMax = 0, m_dThreshold = 0;
  int m_nSteps = 100, m_nBleed = 100;
  BOOL m_bEnable = FALSE;
  double m_dReceiverMax0 = 0, m_dReceiverMin0 = 0, m_dShooterMax0 = 0, m_dThreshold0 = 0;
  int m_nSteps0 = 100, m_nBleed0 = 100;
  BOOL m_bEnable0 = FALSE;
  COLORREF m_Color = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnEnable();
  afx_msg void OnBackground();
  afx_msg void OnBleedEditChange();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableGroup(bool on);
  void TakeCopies();
  CVantorPlugIn* m_pPlugIn = nullptr;
};

class CRadiosityStatsDialog : public CVantorDialog {
 public:
  CRadiosityStatsDialog(CQnOxDoc* doc, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;

 private:
  CQnOxDoc* m_pOxDoc = nullptr;
};

// True when processing of a model of that many polygons may go on.
bool ShowPolygonWarning(HWND parent, int polygonCount);
// OK on the settings dialog; false without a document or while the engine
// calculates (the dialog is not opened then).
bool RunRadiositySettingsDialog(CVantorOxDoc* doc, HWND parent);

void AddRadiosityDialogsResources(win32::ResourceTable& table);
