// The "Advanced" sub-page of the render settings page: antialiasing, the
// special effects (soft shadows, blurry transparency and reflections,
// depth of field), the reflection and transparency bounces, lights on
// layers that are off and the global plant season, as rows of the host's
// options list. The values live in the view settings of the page's engine
// document; apply copies them into the other render plug-in's engine
// document too.
#pragma once

#include <QuarnSdk.h>

#include "settings/VantorOptionsListPage.h"
#include "settings/VtOptsItems.h"

class CVantorPlugIn;
class CVantorOxDoc;

class CVantorOptionsRenderPage2 : public CVantorOptionsListPage {
 public:
  CVantorOptionsRenderPage2(CVantorPlugIn* plugin, CQuarnDoc* doc, CWnd* parent);
  ~CVantorOptionsRenderPage2() override;

  const wchar_t* EnglishPageTitle() override { return L"Advanced"; }
  const wchar_t* LocalPageTitle() override;
  bool OnApply() override;
  CQuarnCommand::result RunScriptForm() override { return CQuarnCommand::success; }

  // The depth-of-field lens value for focal and depth-of-field distances
  // (millimetres), the fuzz factor (percent) and the constant e; a value
  // that is not finite or not positive gives 3.5.
  static float LensValue(double focal, double dofDistance, int fuzz, double e);
  // Whether the four group headers are expanded, for the process.
  static unsigned char s_expanded[4];

  CQuarnUiOptionsListCtrlSeparator m_EffectsGroup;
  CVtOptsRadioButtonColumn m_Antialiasing;
  CQuarnUiOptionsListCtrlComboBox m_HighQuality;
  CVtOptsCheckBox m_SoftShadows, m_NoBlurryTransparency, m_NoBlurryReflections, m_DepthOfField;
  CQuarnUiOptionsListCtrlEditBox m_DofDistance, m_FocalDistance, m_Fuzz;
  CQuarnUiOptionsListCtrlSeparator m_BouncesGroup;
  CQuarnUiOptionsListCtrlEditBox m_Reflection, m_Transparency;
  CQuarnUiOptionsListCtrlSeparator m_MiscGroup;
  CVtOptsCheckBox m_LightsOff;
  CQuarnUiOptionsListCtrlComboBox m_Season;

  int m_nHighQuality = -1;
  int m_nSeason = -1;
  double m_dLensValue = 1.0;
  bool m_bChanged = false;

 protected:
  BOOL OnInitDialog() override;

 private:
  CVantorOxDoc* OxDoc() const;
  void EnableDofRows();
  void OnAntialiasing();
  void FillList(COLORREF labelColor) override;
  void RegisterHandlers() override;
  LX_wString HighQualityName(int index) const;
  LX_wString SeasonName(int index) const;

  CVantorPlugIn* m_pPlugIn = nullptr;
  CQuarnDoc* m_pDoc = nullptr;
};
