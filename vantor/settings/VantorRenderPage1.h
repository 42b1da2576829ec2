// The first-generation render settings page of the host's
// document-properties dialog (shown while "Use new render page" is off):
// the view and projection to render, the image size in pixels or as a
// printed size with its resolution, the antialiasing level and the special
// effects. Its sub-pages are "Advanced" (CVantorRenderPage2) and, for the
// photometric plug-in, the host's radiosity options page.
//
// It writes what the newer page writes: the engine document's render view,
// projection and view settings, the render resolution record of both
// plug-ins and the host's render settings. Nothing is written before
// apply, and a refused value (outside an edit's limits) writes nothing.
// The command-line form edits resolution, antialiasing and special
// effects, writing each as it is answered.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include <utility>
#include <vector>

#include "settings/VantorRenderResolution.h"

class CVantorPlugIn;
class CVantorOxDoc;
class CVantorRenderPage2;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_RENDER_PAGE1 13055
#define IDC_VRP1_VIEW 13181
#define IDC_VRP1_PROJECTION 13183
#define IDC_VRP1_RESOLUTION_SEPARATOR 32849
#define IDC_VRP1_PIXELS 13168
#define IDC_VRP1_SIZE 12002
#define IDC_VRP1_WIDTH_LABEL 1030
#define IDC_VRP1_WIDTH 111
#define IDC_VRP1_HEIGHT_LABEL 1031
#define IDC_VRP1_HEIGHT 112
#define IDC_VRP1_MATCH_ASPECT 12003
#define IDC_VRP1_PRINT 13169
#define IDC_VRP1_PRINT_WIDTH_LABEL 13163
#define IDC_VRP1_PRINT_WIDTH 13164
#define IDC_VRP1_PRINT_HEIGHT_LABEL 13165
#define IDC_VRP1_PRINT_HEIGHT 13166
#define IDC_VRP1_INCHES 13159
#define IDC_VRP1_MILLIMETERS 13160
#define IDC_VRP1_PRESET_LABEL 13162
#define IDC_VRP1_PRESET 13158
#define IDC_VRP1_RESOLUTION 13167
#define IDC_VRP1_RESOLUTION_LABEL 13161
#define IDC_VRP1_ANTIALIAS_SEPARATOR 32850
#define IDC_VRP1_LOW 106
#define IDC_VRP1_MEDIUM 107
#define IDC_VRP1_HIGH 108
#define IDC_VRP1_HIGH_QUALITY 1087
#define IDC_VRP1_EFFECTS_SEPARATOR 32851
#define IDC_VRP1_SOFT_SHADOWS 1342
#define IDC_VRP1_NO_BLURRY_TRANSPARENCY 1186
#define IDC_VRP1_NO_BLURRY_REFLECTIONS 1187
#define IDC_VRP1_DEPTH_OF_FIELD 1081
#define IDC_VRP1_DOF_DISTANCE 1086
#define IDC_VRP1_FOCAL_LABEL 1082
#define IDC_VRP1_FOCAL 1085
#define IDC_VRP1_FUZZ_LABEL 1181
#define IDC_VRP1_FUZZ 1091

class CVantorRenderPage1 : public CQuarnOptionsDialogPage {
 public:
  CVantorRenderPage1(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent);
  ~CVantorRenderPage1() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  // False, writing nothing, when a value is refused.
  bool OnApply() override;
  CQuarnCommand::result RunScriptForm() override;
  void QuarnDeleteThisPage() override { delete this; }

  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CQuarnDoc* Document() const { return m_pDoc; }
  CVantorRenderPage2* AdvancedPage() const { return m_pAdvanced; }
  const CVantorRenderResolution& Resolution() const { return m_Resolution; }
  int SizeChoice() const { return m_nSizeChoice; }
  int ImageWidth() const { return m_nWidth; }
  int ImageHeight() const { return m_nHeight; }
  double PrintWidth() const { return m_dPrintWidth; }
  double PrintHeight() const { return m_dPrintHeight; }
  double PrintResolution() const { return m_dPrintResolution; }
  bool Changed() const { return m_bChanged; }

  // The lens value of the depth-of-field formula (lengths in millimetres):
  // e^2 / ((focal - e) (fuzz / 100) (focal / distance + 1)); a value that is
  // not finite or not positive becomes 3.5.
  static float LensValue(double e, double focalDistance, double dofDistance, int fuzz);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSizeChange();
  afx_msg void OnWidthKillFocus();
  afx_msg void OnHeightKillFocus();
  afx_msg void OnMatchAspect();
  afx_msg void OnMode();
  afx_msg void OnUnits();
  afx_msg void OnPresetChange();
  afx_msg void OnPrintSizeKillFocus();
  afx_msg void OnResolutionKillFocus();
  afx_msg void OnAntialias();
  afx_msg void OnChanged();
  afx_msg void OnViewChange();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  CVantorOxDoc* OxDoc() const;
  bool PixelsMode() const;
  void Enable(int id, bool on);
  // The size choice: the viewport, the custom size or a listed size.
  void ApplySizeChoice();
  // Pixels mode or print mode: enables the rows of the mode.
  void ModeChanged();
  // Brings pixel size, print size and resolution into agreement.
  void Recompute();
  void AntialiasEnableRule();
  void UpdateProjectionEnabled();
  // A value of an edit, silently; false when it holds no number in range.
  bool ReadEdit(CQuarnUiEdit& edit, double& value);
  bool ReadEdit(CQuarnUiEdit& edit, int& value);

  CQuarnCommand::result ResolutionPrompt();
  CQuarnCommand::result SpecialEffectsPrompt(CVantorOxDoc& oxdoc);

  CVantorPlugIn* m_pPlugIn = nullptr;       // not owned
  CQuarnDoc* m_pDoc = nullptr;              // not owned
  CVantorRenderPage2* m_pAdvanced = nullptr;   // the host's, as a sub-page
  LX_ModelRenderSettings m_Settings;
  CVantorRenderResolution m_Resolution;
  std::vector<LX_UUID> m_ViewportIds;
  std::vector<std::pair<int, int>> m_CustomSizes;
  int m_nProjection = -1;
  LX_UUID m_ViewId{};
  int m_nSizeChoice = 0;
  int m_nViewportWidth = 0, m_nViewportHeight = 0;
  int m_nWidth = 0, m_nHeight = 0;
  double m_dPrintWidth = 0.0, m_dPrintHeight = 0.0;
  double m_dPrintResolution = 72.0;
  int m_nLastListed = -1;
  double m_dAspect = 0.0;
  bool m_bChanged = false;
  double m_dDofDistance = 1.0, m_dFocalDistance = 1.0;
  int m_nFuzz = 10;
  double m_dLens = 1.0;
  double m_dUnitScale = 1.0;   // document units to millimetres

  CComboBox m_ViewList, m_ProjectionList, m_SizeList, m_PresetList, m_HighQualityList;
  CQuarnUiEditInt m_WidthEdit, m_HeightEdit, m_FuzzEdit;
  CQuarnUiEditReal m_PrintWidthEdit, m_PrintHeightEdit, m_ResolutionEdit, m_DofDistanceEdit, m_FocalEdit;
};

void AddRenderPage1Resources(win32::ResourceTable& table);
