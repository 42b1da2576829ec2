// The plant page of the host's object-properties dialog (template 147):
// the plant of the selected plant objects (library and name, trunk
// diameter, approximate height, prune, season, level of detail and, for a
// single ground cover, its tile width and height).
//
// One set of controls stands for every selected plant. A value the plants
// do not share shows empty (no combo item, no radio) and is written only
// once the user sets it; plants of different species show "(varies)" and
// cannot be edited together. Every change is written at once into each
// selected object's CVantorPlantUserData: the engine documents lose their
// geometry and plants and are marked for a rebuild, and generated
// wireframe displays are replaced by new curves drawn from the edited
// plant. Objects whose record says the display is the user's own (tagged
// objects, ground-cover boundary meshes) keep their geometry.
//
// Units: diameters and height are metres; ground-cover tiles are kept in
// metres and shown in the document's model units (millimetres when the
// document has none).
//
// Each render plug-in makes one page and keeps it. Host user-interface
// thread only.
#pragma once

#include <QuarnSdk.h>

#include <vector>

class COx3Plant;
class CVantorPlantUserData;
class CVantorPlugIn;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_PLANT_PAGE 147

class CVantorPlantPage : public CQuarnObjectPropertiesDialogPage {
 public:
  enum Control : int {
    idc_plant = 1061,
    idc_browse = 1062,
    idc_diameter_label = 1076,
    idc_diameter = 1064,
    idc_height_label = 1077,
    idc_height = 1067,
    idc_prune_label = 1078,
    idc_prune = 1069,
    idc_season_label = 1079,
    idc_season = 1048,
    idc_low = 1013,
    idc_medium = 1072,
    idc_high = 1071,
    idc_groundcover_label = 1229,
    idc_width_label = 1228,
    idc_width = 1231,
    idc_height_gc_label = 1230,
    idc_height_gc = 1232,
  };

  enum Field : int {
    field_plant = 0,
    field_diameter = 1,
    field_prune = 2,
    field_season = 3,
    field_detail = 4,
    field_width = 5,
    field_height = 6,
    field_count = 7,
  };

  explicit CVantorPlantPage(CVantorPlugIn* plugin);
  ~CVantorPlantPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

  // Offered only while this page's plug-in is the host's renderer (and
  // always while the page writes its changes): for an object that carries
  // a plant record, or (null) when a selected object does.
  bool ShowPageForSelection(const CQuarnObject* object) override;
  void UpdatePageFromSelection(const CQuarnObject* = nullptr) override { FillFromSelection(); }
  // Prints that the page is not scriptable; success.
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override;

  // Every field to "same".
  void ResetFields();
  // The controls from the selected plants.
  void FillFromSelection();
  // Writes the changed fields to every selected plant; with a plant, that
  // plant replaces theirs (keeping each one's location and seed).
  void Apply(const COx3Plant* newPlant);

  // The selected objects that carry a plant record, in the document's
  // order, and with includeTemporary the wireframe curves that carry only
  // the display-segment mark.
  std::vector<CQuarnObject*> CollectPlantObjects(bool includeTemporary) const;

  bool Varies(int field) const { return m_Fields.Varies(field); }
  bool Changed(int field) const { return m_Fields.Changed(field); }
  int GroundCoverCount() const { return m_nGroundCovers; }
  bool IsApplying() const { return m_bApplying; }
  LX::unit_system UnitSystem() const { return m_UnitSystem; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  afx_msg void OnEditSetFocus(UINT id);
  afx_msg void OnEditKillFocus(UINT id);
  afx_msg void OnSeasonChanged();
  afx_msg void OnDetailChanged();
  afx_msg void OnBrowse();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void OnDiameterChanged();
  void OnHeightChanged();
  void OnPruneChanged();
  void OnGroundCoverWidthChanged();
  void OnGroundCoverHeightChanged();

  // Minimum and maximum diameter and half the height-to-radius ratio of
  // the plant's loaded definition.
  void ReadDefinitionLimits(const COx3Plant& plant);
  void ShowPlantFields();
  void EnablePlantControls(bool enable);
  void EnableGroundCoverControls(bool enable);
  // Whether the control's text differs (case aside) from its text when it
  // got the focus.
  bool FieldTextChanged(int id) const;
  // Parses the control's text (leading blanks and tabs skipped); an empty
  // text answers false with *empty set. With messages a text that is no
  // number is refused with "Invalid value" (RefuseField).
  bool ReadNumberField(int id, double& value, bool useInputScale, bool messages, bool* empty = nullptr);
  // A ground-cover tile size typed in model units, into metres; a number
  // outside what a render can cover (UsableGroundCoverTile) is refused as
  // a text that is no number is, with a box that gives the range. An empty
  // text answers false with *empty set.
  bool ReadGroundCoverField(int id, double& metres, bool* empty);
  // Refuses a field's text: shows the box, gives the control the focus
  // with its text selected for correction (also when the refusal came
  // while the focus was moving to another control) and counts as a failure
  // of the run; a text refused before (the user went on to another field
  // without correcting it) is refused again without a second box.
  void RefuseField(CWnd* control, const wchar_t* text, const wchar_t* caption);
  void SetNumberText(int id, double value);
  int SelectedDetailRadio() const;
  // Metres per model unit of the page's unit system.
  double MetresPerModelUnit() const;
  // Replaces a generated display object by new wireframe curves of the
  // record's plant, which take over its attributes and selection; false
  // when none could be made (the old object and its record stay).
  bool ReplaceDisplay(CQuarnObject* object, const CVantorPlantUserData& record);

  CComboBox m_SeasonCombo;
  CQnDialogFields m_Fields;
  wchar_t m_szName[512] = {};
  wchar_t m_szLibrary[260] = {};
  LX::unit_system m_UnitSystem = LX::millimeters;
  double m_dDisplayScale = 1.0;
  double m_dInputScale = 1.0;
  double m_dMinDiameter = 0.0;
  double m_dMaxDiameter = 0.0;
  double m_dHalfHeightToRadius = 0.0;
  // What the page shows of the first plant.
  int m_nPlants = 0;
  double m_dDiameter = 0.0;
  double m_dPrune = 0.0;
  int m_nSeason = 0;
  bool m_bOwnSeason = false;
  int m_nDetail = 2;
  int m_nGroundCovers = 0;
  double m_dTileWidth = 0.0;   // metres
  double m_dTileHeight = 0.0;  // metres
  // Set from the start of Apply to its end, the reading of the fields
  // included: the focus moves a refusal makes cannot start another Apply.
  bool m_bApplying = false;
  bool m_bFilling = false;
  // Set while an edit's focus-loss handler runs.
  bool m_bLeavingField = false;
  int m_nDetailRadio = 0;
  // Each edit's text as it was when it last got the focus.
  CString m_FocusText[5];
  // Each edit's text as it was when it was last refused: the same text is
  // refused again without another box.
  CString m_RefusedText[5];
  CVantorPlugIn* m_pPlugIn = nullptr;  // not owned
};

void AddPlantPageResources(win32::ResourceTable& table);
