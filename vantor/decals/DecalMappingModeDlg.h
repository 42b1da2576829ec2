// "Decal Mapping Style" (template 139): how a new decal is projected
// (planar, cylindrical, spherical or the object's texture coordinates),
// whether a cylinder or sphere maps onto its inside, and which sides of its
// plane a planar decal takes.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

#define IDD_DECAL_MAPPING_STYLE 139

class CDecalMappingModeDlg : public CVantorDialog {
 public:
  enum Control : int {
    idc_planar = 1041,
    idc_cylindrical = 1042,
    idc_spherical = 1013,
    idc_uv = 1177,
    idc_map_to_inside = 1150,
    idc_direction_group = 13101,
    idc_forward = 13036,
    idc_backward = 13038,
    idc_both = 13037,
  };

  explicit CDecalMappingModeDlg(CWnd* pParentWnd = nullptr);

  // In: the style checked at first (2 cylindrical, 3 spherical, anything
  // else planar; UV is never checked at first). Out (OK): 1 planar,
  // 2 cylindrical, 3 spherical, 4 UV.
  int MappingStyle = 1;
  // In and out: 0 forward, 1 backward, 2 both.
  int Direction = 0;
  // Out: map onto the inside (only for cylindrical and spherical).
  bool MapToInside = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnStyleClicked();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

 private:
  // The map-to-inside box goes with the round styles, the projection
  // direction with planar.
  void UpdateEnabling();
  int m_nDirectionIndex = -1;  // the checked direction button in tab order

  DECLARE_MESSAGE_MAP()
};

void AddDecalMappingModeDlgResources(win32::ResourceTable& table);
