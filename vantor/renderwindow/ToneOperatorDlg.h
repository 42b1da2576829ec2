// "Exposure Control" (Image>Exposure Control..., photometric renders only):
// the engine view's tone mapping changed live. Every change goes to the
// engine view at once and the view's image is rebuilt, so the user sees
// it while the dialog is open. OK keeps the settings and stores them in the
// engine document (they travel with the model); Cancel gives the engine
// view its former settings back.
//
// The sliders change their value when the user lets go of the thumb, pages
// or steps, not while the thumb is dragged. "&Lock settings" disables the
// radio buttons, sliders, readouts and their labels.
#pragma once

#include <afxcmn.h>

#include "core/VantorDialog.h"

class CQnOxRenderViewWnd;
class COx3View;

// Dialog template 130 and its controls.
#define IDD_TONE_OPERATOR 130
#define IDC_TONE_STANDARD 1003
#define IDC_TONE_HIGH_DYNAMIC_RANGE 1004
#define IDC_TONE_BRIGHTNESS 1050
#define IDC_TONE_CONTRAST 1051
#define IDC_TONE_INDIRECT 1052
#define IDC_TONE_BRIGHTNESS_TEXT 1000
#define IDC_TONE_CONTRAST_TEXT 1001
#define IDC_TONE_INDIRECT_TEXT 1002
#define IDC_TONE_BRIGHTNESS_LABEL 1197
#define IDC_TONE_CONTRAST_LABEL 1198
#define IDC_TONE_INDIRECT_LABEL 1199
#define IDC_TONE_LOCK 12003
#define IDC_TONE_HELP 11012

// The tone settings of an engine view, captured and given back.
class CVtToneSettings {
 public:
  // Fills the record from the view window's engine view (nothing without
  // one).
  void Capture(CQnOxRenderViewWnd* view);
  // Sends the four values to the engine view.
  void Restore() const;

  CQnOxRenderViewWnd* m_pView = nullptr;   // not owned
  COx3View* m_pOxView = nullptr;           // not owned
  int m_nToneOperator = 0;                 // 0 standard, 1 high dynamic range
  float m_fBrightness = 0.0f;              // -2..2
  float m_fContrast = 0.5f;                // 0..1
  float m_fIndirect = 1.0f;                // 0..2
};

class CToneOperatorDlg : public CVantorDialog {
 public:
  CToneOperatorDlg(CWnd* pParentWnd, const CVtToneSettings& settings, bool lock);

  CVtToneSettings m_Settings;
  bool m_bLockSettings = false;

  // Slider positions of the values, and the values of the positions.
  static int BrightnessPosition(float brightness);
  static int ContrastPosition(float contrast);
  static int IndirectPosition(float indirect);

 protected:
  BOOL OnInitDialog() override;

  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnStandard();
  afx_msg void OnHighDynamicRange();
  afx_msg void OnLock();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()

 private:
  void SetReadout(int id, float value);
  void EnableToneControls(bool enable);
  void SetUpSlider(int id, int textId, float value, int maximum, int position, int page, int ticks);
};

// Runs the dialog for the view window: 1 after OK, 0 after Cancel, -1
// without a view window or engine view. While it is open the image shows
// the tone alone; once it ends, the frame's post-process chain is applied
// again, so that what is saved, copied or printed keeps its effects.
int RunExposureControl(CQnOxRenderViewWnd* view);
// The view's image again from the engine view: the DIB is rebuilt and the
// window repainted.
void RefreshToneView(CQnOxRenderViewWnd* view);

// Adds dialog template 130 to the library's resources.
void AddToneOperatorDlgResources(win32::ResourceTable& table);
