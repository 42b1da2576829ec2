// The render settings page of the host's document-properties dialog (the
// newer generation, shown while "Use new render page" is on), on the
// host's options list: the view and projection to render, the image size
// in pixels or as a printed size with its resolution, what is drawn into
// renderings, and the match-viewport-aspect setting. Its sub-pages are the
// Advanced page and, for the photometric plug-in, the radiosity options.
// Its command-line form edits resolution, antialiasing and special effects.
#pragma once

#include <QuarnSdk.h>

#include <utility>
#include <vector>

#include "settings/VantorOptionsListPage.h"
#include "settings/VantorRenderResolution.h"
#include "settings/VtOptsItems.h"

class CVantorPlugIn;
class CVantorOxDoc;

class CVantorOptionsRenderPage : public CVantorOptionsListPage {
 public:
  CVantorOptionsRenderPage(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent);
  ~CVantorOptionsRenderPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  bool OnApply() override;
  CQuarnCommand::result RunScriptForm() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CQuarnDoc* Document() const { return m_pDoc; }

  // A real value as the page shows it: an integral value with one decimal,
  // a very small or large one with p significant digits, any other with p
  // decimals without trailing zeros (at least one digit after the point).
  static LX_wString FormatNumber(double value, int precision);
  // The name of a projection kind in the projection row.
  static LX_wString ProjectionName(int projection);
  // Whether the five group headers are expanded, for the process.
  static unsigned char s_expanded[5];

  // ---- Rows (m_List: the list)
  CQuarnUiOptionsListCtrlComboBox m_View, m_Projection;
  CQuarnUiOptionsListCtrlSeparator m_ResolutionGroup;
  CVtOptsRadioButtonColumn m_PixelsMode;
  CQuarnUiOptionsListCtrlComboBox m_Size;
  CVtOptsCheckBox m_MatchAspect;
  CQuarnUiOptionsListCtrlEditBox m_PixelWidth, m_PixelHeight;
  CVtOptsRadioButtonColumn m_PrintMode, m_Units;
  CQuarnUiOptionsListCtrlEditBox m_PrintWidth, m_PrintHeight;
  CQuarnUiOptionsListCtrlComboBox m_Preset;
  CQuarnUiOptionsListCtrlEditBox m_PrintResolution;
  CQuarnUiOptionsListCtrlSeparator m_DisplayGroup;
  CVtOptsCheckBox m_Curves, m_Dimensions, m_Isocurves, m_MeshEdges;
  CQuarnUiOptionsListCtrlSeparator m_OutputGroup;
  CVtOptsCheckBox m_Points;

  // ---- Values
  LX_ModelRenderSettings m_Settings;
  CVantorRenderResolution m_Resolution;
  std::vector<LX_UUID> m_ViewportIds;
  LX_UUID m_ViewId{};
  int m_nProjection = -1;
  int m_nSizeChoice = 0;
  std::vector<std::pair<int, int>> m_CustomSizes;
  int m_nViewportWidth = 0, m_nViewportHeight = 0;
  int m_nImageWidth = 0, m_nImageHeight = 0;
  double m_dPrintWidth = 0.0, m_dPrintHeight = 0.0;
  double m_dPrintResolution = 72.0;
  int m_nLastListedSize = -1;
  double m_dAspect = 0.0;
  bool m_bChanged = false;

  // ---- Steps, open to tests
  void ApplySizeChoice();
  void SetEnabledStates();
  void Recompute();

 protected:
  BOOL OnInitDialog() override;

 private:
  CVantorOxDoc* OxDoc() const;
  bool PrintMode() const { return m_PixelsMode.SelectedButton() < 0; }
  void ShowReal(CQuarnUiOptionsListCtrlEditBox& edit, double value);
  void UpdateSizeText();
  void UpdateProjectionEnabled();
  void FillList(COLORREF labelColor) override;
  void RegisterHandlers() override;
  void OnViewChange(int selected);
  void OnModeChange(CVtOptsRadioButtonColumn& column);
  void OnMatchAspect();
  void OnPixelEdit(bool width);
  void OnUnitChange();
  CQuarnCommand::result ResolutionPrompt();
  CQuarnCommand::result SpecialEffectsPrompt();

  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
  CQuarnDoc* m_pDoc = nullptr;          // not owned
};

// The page's template (13061: the placeholder 13184 the list replaces),
// which the Advanced page shares.
void AddOptionsRenderPageResources(win32::ResourceTable& table);
