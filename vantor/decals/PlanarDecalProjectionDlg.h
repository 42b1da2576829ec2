// The projection-direction dialog of a planar decal (template 13050): which
// side of the decal's plane the image is projected onto.
#pragma once

#include <windows.h>

#include "core/VantorDialog.h"

namespace win32 {
struct ResourceTable;
}

#define IDD_PLANAR_DECAL_PROJECTION 13050

class CPlanarDecalProjectionDlg : public CVantorDialog {
 public:
  enum Control : int { idc_forward = 13036, idc_backward = 13038, idc_both = 13037 };

  explicit CPlanarDecalProjectionDlg(CWnd* pParentWnd);

  // 0 Forward, 1 Backward, 2 (or any other value when opening) Both.
  int Direction = 2;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

void AddPlanarDecalProjectionDlgResources(win32::ResourceTable& table);
