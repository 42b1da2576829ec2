// The plug-in's page in the host's object-properties dialog: the render
// properties (transparency style, cast shadows, mapping kind and frame,
// tiling) of the selected renderable objects.
//
// The page has no apply step: every control change is written at once to
// every selected renderable (meshable) object, a record being attached to
// an object that has none. Values the selected objects do not share show
// as varying (a list without selection, an indeterminate box, an empty
// edit, neither tile radio), and a varying control is never written until
// the user sets it. The scripted form edits the same values from the
// command line. Each render plug-in makes its page once and keeps it.
//
// The page's own record is a copy of the first selected object's record:
// it carries the mapping frame being edited and the tile values being
// applied.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include <vector>

#include "settings/VantorObjectUserData.h"

class CVantorPlugIn;
namespace win32 { struct ResourceTable; }

// Template 136 and its controls.
#define IDD_VT_OBJECT_PROPERTIES 136
#define IDC_VTOP_TRANSPARENCY 1024
#define IDC_VTOP_CAST_SHADOWS 1025
#define IDC_VTOP_MAPPING 1028
#define IDC_VTOP_ORIENTATION 1030
#define IDC_VTOP_MATERIAL_UNITS 1205
#define IDC_VTOP_NUMBER_OF_TILES 1206
#define IDC_VTOP_AROUND_LABEL 1195
#define IDC_VTOP_AROUND 1193
#define IDC_VTOP_SECOND_LABEL 1196
#define IDC_VTOP_SECOND 1194

class CVtObjectPropPage : public CQuarnObjectPropertiesDialogPage {
 public:
  // The varies fields the page keeps, and what a change applies.
  enum Field {
    field_transparency = 0,
    field_cast_shadows = 1,
    field_mapping = 6,
    field_frame = 7,
    field_tile_mode = 11,
    field_tiles_around = 12,
    field_second_tile = 13,
    field_count = 15,
  };

  explicit CVtObjectPropPage(CVantorPlugIn* plugin);
  ~CVtObjectPropPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  // Only for the host's default render plug-in, and only over renderable
  // objects (the given one, or the selection when none is given).
  bool ShowPageForSelection(const CQuarnObject* object) override;
  void UpdatePageFromSelection(const CQuarnObject* newObject = nullptr) override;
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override;

  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  // Writes one field of the controls to the selected renderable objects;
  // true when an object changed. Refused (nothing written) while the page
  // fills or when the control shows no value. An object whose record this
  // build cannot read keeps it as stored, is named on the command line and
  // makes the answer false.
  bool ApplyField(int field);
  // The orientation editor of the mapping kind in the views: the planar
  // editor for planar and box mappings, the cylinder or sphere editor for
  // the round ones. True when it ended with an edited frame, which is then
  // the page record's (the caller applies it to the objects).
  bool EditOrientation();
  // The sphere the editors start from: on the first object's mapping
  // frame, radius 1 (0 while no frame is known).
  const LX_Sphere& FrameSphere() const { return m_FrameSphere; }
  // The page's copy of the first object's record.
  const CVantorObjectUserData& PageRecord() const { return m_Record; }
  bool Varies(int field) const { return m_Fields.Varies(field); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnTransparencyChange();
  afx_msg void OnCastShadows();
  afx_msg void OnMappingChange();
  afx_msg void OnOrientation();
  afx_msg void OnTileMode();
  afx_msg void OnAroundKillFocus();
  afx_msg void OnSecondKillFocus();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  // The selected objects that the host can mesh, in selection order.
  static std::vector<CQuarnObject*> RenderableSelection();
  // Enables the orientation button, the tile radios, edits and labels for
  // the mapping kind; swaps the second edit between the tile height and
  // the tiles vertical value as the tile mode asks; with mappingChanged,
  // applies the mapping field.
  void UpdateMappingControls(bool mappingChanged);
  // The union of the objects' boxes, and the frame of the first object's
  // record as a unit sphere (no comparisons).
  void TakeSelectionFrame(const std::vector<CQuarnObject*>& objects);
  // The largest edge of the selection box (its diagonal when the box is
  // flat in every direction); 0 for an empty box.
  double SelectionSize() const;
  // The editors of EditOrientation, by mapping kind.
  bool EditPlanarOrientation(bool box);
  bool PickOrientation();
  bool EditRoundOrientation(bool cylinder);
  bool TextOf(int id, CString& text) const;

  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
  CQnDialogFields m_Fields;
  CVantorObjectUserData m_Record;
  LX_BoundingBox m_SelectionBox;
  LX_Sphere m_FrameSphere;
  CComboBox m_Transparency;
  CComboBox m_Mapping;
  CQuarnUiEditReal m_AroundEdit;
  CQuarnUiEditReal m_SecondEdit;
  double m_dTilesAround = 1.0;
  double m_dSecondValue = 1.0;
  double m_dFilledTilesVertical = 1.0;
  double m_dRememberedSecond = 1.0;
  bool m_bFilling = true;
};

void AddObjectPropPageResources(win32::ResourceTable& table);
