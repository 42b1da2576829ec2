// The page of the host's object-properties dialog for lights and light
// fixtures (template 11022).
//
// One set of controls stands for the whole selection: the host lights and
// the block instances that carry a fixture record. A value the selection
// does not share shows as varying (an empty edit, a slider reading
// "(varies)", an indeterminate box) and is never written until the user
// sets it. Every change is written at once:
//   - host values (on, colour, shadow intensity, hot spot, watts) through
//     the host light table, with the page's busy flag set so that the
//     table's event does not refill the page in the middle of the change;
//   - engine-only values (intensity, soft shadows, samples, jitter, source
//     radius, directional settings) into each light's CVantorLightUserData,
//     through a temporary CVantorLight that loads and stores the record;
//   - the IES file into CVantorGoneometricLightUserData, the daylight
//     obstruction into CVantorDaylightUserData;
//   - a fixture's on flag and dimmer into its CVantorLightFixtureUserData.
// Records edited in place raise no host event, so the page itself marks
// each render plug-in's lighting (and, for fixtures, geometry) dirty.
//
// Value scales: shadow intensity and hot spot show as percents; the light
// intensity slider is the record intensity x 100 (0 to 500) and its edit a
// fifth of that, written back as (edit + 0.5) x 5 / 100 (so 0 stores 0.025
// and 100 stores 5.025); directional intensity shows x 33.333332; jitter
// and obstruction show as truncated percents (x 100.5) and are written
// back as (value + 0.5) / 100; the dimmer shows as a rounded percent.
//
// The scripted form edits on, colour, shadow intensity and hardness from
// the command line. Each render plug-in makes one page and keeps it. Host
// user-interface thread only.
#pragma once

#include <QuarnSdk.h>
#include <quarn/QuarnUiGradientSliderCtrl.h>

#include <optional>
#include <vector>

#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorLightUserData.h"

class CVantorPlugIn;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_LIGHT_PAGE 11022

class CVantorLightPage : public CQuarnObjectPropertiesDialogPage {
 public:
  // Controls of the template.
  enum Control : int {
    idc_shadow_softness = 1017,
    idc_jitter = 1173,
    idc_samples = 1172,
    idc_source_radius = 1016,
    idc_soft_shadows = 1150,
    idc_watts = 1141,
    idc_directional_intensity = 1146,
    idc_light_intensity = 1145,
    idc_directional_slider = 1020,
    idc_intensity_slider = 1018,
    idc_hardness_slider = 1040,
    idc_shadow_slider = 1039,
    idc_shadow_intensity = 1048,
    idc_hardness = 1045,
    idc_color = 1189,
    idc_obstruction = 1147,
    idc_obstruction_slider = 1021,
    idc_dimmer = 1148,
    idc_dimmer_slider = 1022,
    idc_on = 1178,
    idc_use_ies = 1214,
    idc_ies_file = 1208,
    idc_ies_browse = 1207,
    // Labels and group boxes.
    idc_color_label = 13009,
    idc_shadow_label = 13005,
    idc_hardness_label = 13006,
    idc_intensity_label = 13007,
    idc_directional_label = 13003,
    idc_obstruction_label = 13004,
    idc_watts_label = 1142,
    idc_soft_shadow_label = 1143,
    idc_softness_label = 13071,
    idc_radius_label = 1019,
    idc_samples_label = 1176,
    idc_jitter_label = 1175,
    idc_jitter_percent = 1177,
    idc_dimmer_label = 13254,
    idc_light_group = 13010,
  };

  // The varying fields; the apply step uses the same numbers (11 is the
  // IES check box, 12 the IES file).
  enum Field : int {
    field_on = 0,
    field_color = 1,
    field_shadow_intensity = 2,
    field_hardness = 3,
    field_intensity = 4,
    field_directional_intensity = 5,
    field_watts = 6,
    field_soft_shadows = 7,
    field_source_radius = 8,
    field_samples = 9,
    field_jitter = 10,
    field_use_ies = 11,
    field_ies_file = 12,
    field_shadow_softness = 13,
    field_obstruction = 14,
    field_dimmer = 15,
    field_count = 16,
  };

  explicit CVantorLightPage(CVantorPlugIn* plugin);
  ~CVantorLightPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  // Offered while a render plug-in is current and this page is its page:
  // for a light or a fixture block, or (null) when the selection holds one.
  bool ShowPageForSelection(const CQuarnObject* object) override;
  // Fills the controls from the selected lights and fixtures.
  void UpdatePageFromSelection(const CQuarnObject* newObject = nullptr) override;
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override;
  int PageType() const override { return 1; }
  // Refills the page, unless the page itself is changing the light.
  void LightTableEvent(CQuarnEventWatcher::table_event event, const CQuarnLightTable& table, int index,
                       const LX_Light* old) override;

  // Writes one field of the controls to the selection; then, with
  // reinitialise, fills the page again. False when the controls' values are
  // refused (nothing written) or nothing changed.
  bool ApplyField(int field, bool reinitialise = true);
  // The controls' enabled states and texts from what the page holds.
  void UpdateControls();

  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  bool IsBusy() const { return m_bBusy; }
  bool Varies(int field) const { return m_Fields.Varies(field); }
  int LightCount() const { return m_nLights; }
  int FixtureCount() const { return m_nFixtures; }
  int KindCount(int kind) const { return kind >= 0 && kind <= 7 ? m_nKinds[kind] : 0; }
  const CVantorLightUserData& WorkingRecord() const { return m_WorkingRecord; }
  const CVantorGoneometricLightUserData& WorkingIes() const { return m_WorkingIes; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;
  afx_msg void OnOnClicked();
  afx_msg void OnSoftShadowsClicked();
  afx_msg void OnUseIesClicked();
  afx_msg void OnBrowseIes();
  afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEditKillFocus(UINT id);
  afx_msg void OnEditSetFocus(UINT id);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  struct LightValues;
  // What the page shows of one light.
  LightValues ReadLight(const CQuarnLight& light) const;
  void TakeFirstLight(const CQuarnLight& light, const LightValues& values);
  void CompareLight(const CQuarnLight& light, const LightValues& values);
  // The controls after a fill: texts, checks, slider positions.
  void ShowFilledValues();
  void Enable(int id, bool enable);
  void Enable(const std::vector<int>& ids, bool enable);
  bool EditShowsValue(int id) const;
  void ShowPercentPair(int editId, int sliderId, int field, int value);
  // The engine-only settings of one light; true when its record changed.
  bool ApplyEngineSetting(int field, CQuarnLight& light);
  // The IES record of one light; true for a change of the light.
  bool ApplyIes(int field, CQuarnLight& light);
  // Whether the file is an IES file the engine reads.
  bool IesFileReadable(const wchar_t* path) const;
  void MarkLightsChanged() const;
  void MarkFixturesChanged(CQuarnDoc& doc) const;
  bool IsPhotometric() const;
  bool SoftShadowEffectOn() const;

  // ---- Controls
  CQuarnUiEditReal m_ShadowSoftnessEdit;
  CQuarnUiEditInt m_JitterEdit;
  CQuarnUiEditInt m_SamplesEdit;
  CQuarnUiEditReal m_SourceRadiusEdit;
  CButton m_SoftShadowsCheck;
  CQuarnUiEditReal m_WattsEdit;
  CQuarnUiEditInt m_DirectionalEdit;
  CQuarnUiEditInt m_IntensityEdit;
  CQuarnUiGradientSliderCtrl m_DirectionalSlider;
  CQuarnUiGradientSliderCtrl m_IntensitySlider;
  CQuarnUiGradientSliderCtrl m_HardnessSlider;
  CQuarnUiGradientSliderCtrl m_ShadowSlider;
  CQuarnUiEditInt m_ShadowEdit;
  CQuarnUiEditInt m_HardnessEdit;
  CQuarnUiColorButton m_ColorButton;
  CQuarnUiEditReal m_ObstructionEdit;
  CQuarnUiGradientSliderCtrl m_ObstructionSlider;
  CQuarnUiEditInt m_DimmerEdit;
  CQuarnUiGradientSliderCtrl m_DimmerSlider;

  // ---- Values exchanged with the controls
  int m_nHardness = 0;
  int m_nShadowIntensity = 0;
  int m_nDirectionalIntensity = -1;
  int m_nLightIntensity = 0;
  double m_dWatts = -1.0;
  double m_dSourceRadius = 0.0;
  int m_nSamples = 0;
  int m_nJitter = 0;
  int m_nSoftShadows = BST_UNCHECKED;
  double m_dShadowSoftness = 0.0;
  int m_nDimmer = 0;
  double m_dObstruction = 0.0;

  CQnDialogFields m_Fields;
  bool m_bBusy = false;
  std::vector<int> m_LightIndexes;
  std::vector<unsigned int> m_FixtureSerials;
  int m_nKinds[8] = {};
  int m_nLights = 0;
  int m_nFixtures = 0;
  int m_nSpots = 0;
  float m_fDimmer = 1.0f;
  float m_fObstruction = 0.0f;
  LX_Light m_WorkingLight;
  CVantorLightUserData m_WorkingRecord;
  CVantorGoneometricLightUserData m_WorkingIes;
  bool m_bHasIes = false;
  // The IES box as the page last showed it.
  UINT m_nIesShown = BST_UNCHECKED;
  // Each selected light's IES record (or none) as it was before the user's
  // clicks on the IES box, until another setting is applied or another
  // selection shown: a file refused after the clicks puts every light
  // back.
  struct IesBefore {
    int index = -1;
    std::optional<CVantorGoneometricLightUserData> record;
  };
  std::vector<IesBefore> m_IesBeforeClick;
  std::vector<IesBefore> ReadIes() const;
  void PutIesBack();
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
  int m_nRememberedSamples = -1;
};

void AddLightPageResources(win32::ResourceTable& table);
