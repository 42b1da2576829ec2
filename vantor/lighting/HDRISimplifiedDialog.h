// The HDR image dialog (template 13065, "High Dynamic Range Image") over one
// entry of the HDR image table and a copy of the entry's own dome.
//
// It shows one value for both halves of the dome: it loads the down half's
// settings and OK stores every value into both halves. OK applies the
// values only when a control differs from what the dialog opened with
// (IsModified); the caller then gives the entry the dome copy.
//
// An image chosen with "..." that exists but cannot be read as a picture is
// refused with a message and changes nothing. A stored image that cannot
// be found or read only leaves the preview empty.
#pragma once

#include <afxcmn.h>
#include <windows.h>

#include "core/VantorDialog.h"
#include "lighting/HdriPreviewBtn.h"

class CVantorHDRI;
class CVantorLightDome;
namespace win32 {
struct ResourceTable;
}

#define IDD_HDRI_SIMPLIFIED 13065
#define IDC_HDRI_FILE 13045
#define IDC_HDRI_BROWSE 13046
#define IDC_HDRI_ON 13041
#define IDC_HDRI_PROJECTION 13182
#define IDC_HDRI_ROTATION 13196
#define IDC_HDRI_LIGHT_INTENSITY 13199
#define IDC_HDRI_SHADOW_INTENSITY 13206
#define IDC_HDRI_MULTIPLIER 13201
#define IDC_HDRI_REFLECTIONS 13202
#define IDC_HDRI_TRANSPARENCY 1006
#define IDC_HDRI_SOFT_SHADOWS 13208
#define IDC_HDRI_SOFT_SEPARATOR 1143
#define IDC_HDRI_SOFTNESS 13203
#define IDC_HDRI_SOFTNESS_LABEL 13071
#define IDC_HDRI_SAMPLES 13204
#define IDC_HDRI_SAMPLES_LABEL 1176
#define IDC_HDRI_JITTER 13205
#define IDC_HDRI_JITTER_LABEL 1175
#define IDC_HDRI_BLUR_SEPARATOR 13207
#define IDC_HDRI_BLUR_AMOUNT 13197
#define IDC_HDRI_BLUR_SAMPLES 13198
#define IDC_HDRI_PREVIEW 13125

// Degrees per radian, as the dialog converts the rotation both ways.
constexpr double kHdriDegreesPerRadian = 57.29577951308232;

// Every value the dialog's controls show.
struct CHDRIDialogValues {
  CString file;
  int on = 0;
  int projection = 7;   // 5 equirectangular, 6 light probe, 7 none chosen
  double rotation = 0;  // degrees
  double lightIntensity = 0;
  double shadowIntensity = 0;
  double multiplier = 1;
  int reflections = 0;
  int transparency = 0;  // percent
  int softShadows = 0;
  double softness = 0;
  int samples = 0;
  int jitter = 0;  // percent
  double blurAmount = 0;
  int blurSamples = 0;

  bool operator==(const CHDRIDialogValues& other) const;
};

class CHDRISimplifiedDialog : public CVantorDialog {
 public:
  CHDRISimplifiedDialog(CVantorHDRI& record, CVantorLightDome& dome, CWnd* parent);
  ~CHDRISimplifiedDialog() override;

  // Whether the values OK took differ from those the dialog opened with
  // (false before OK and after Cancel).
  bool IsModified() const { return !(m_Values == m_Snapshot); }
  bool SoftShadowsAllowed() const { return m_bSoftShadowsAllowed; }
  const CHdriPreviewBtn& Preview() const { return m_Preview; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  afx_msg void OnBrowse();
  afx_msg void OnSoftShadows();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  // The record's and the dome's values as the controls show them.
  void LoadValues();
  // The edits' values as they stand, read without messages (a text that is
  // no number keeps the value given).
  void ReadEdits(CHDRIDialogValues& values);
  // Selects the projection item for a projection (none for another value).
  void SelectProjection(int projection);
  int SelectedProjection() const;
  // Applies the values to the record and both halves of the dome copy.
  void Apply();

  CVantorHDRI& m_Record;
  CVantorLightDome& m_Dome;  // not owned
  CHDRIDialogValues m_Values;
  CHDRIDialogValues m_Snapshot;
  bool m_bSoftShadowsAllowed = true;

  CComboBox m_Projection;
  CQuarnUiEditReal m_Rotation;
  CQuarnUiEditReal m_LightIntensity;
  CQuarnUiEditReal m_ShadowIntensity;
  CQuarnUiEditReal m_Multiplier;
  CQuarnUiEditReal m_Softness;
  CQuarnUiEditInt m_Samples;
  CQuarnUiEditInt m_Jitter;
  CQuarnUiEditReal m_BlurAmount;
  CQuarnUiEditInt m_BlurSamples;
  CSliderCtrl m_Transparency;
  CQuarnUiSeparator m_SoftSeparator;
  CQuarnUiSeparator m_BlurSeparator;
  CHdriPreviewBtn m_Preview;
};

// The open-file dialog for an HDR image, starting at the current file's
// folder (else the current render plug-in's HDR image folder), over the
// parent (the host's main window when null). True with the full path of
// the file chosen.
bool ChooseHDRIFile(CString& path, const wchar_t* currentFile, CWnd* parent);

void AddHDRISimplifiedDialogResources(win32::ResourceTable& table);
