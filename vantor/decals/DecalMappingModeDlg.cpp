/*
 * Runs the modal choice of projection style, direction and inside mapping. The caller fills the
 * public fields, OnInitDialog turns style and direction into checked buttons, and OnOK reads the
 * controls back into the fields before closing. The style buttons are read straight from the
 * window, while the direction and the check box travel through DoDataExchange. The template at the
 * end has to agree with this, since the direction is found by the order of its controls.
 */
#include "DecalMappingModeDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorPlugIn.h"

namespace {

constexpr int kHelpTopic = 48;

}  // namespace

BEGIN_MESSAGE_MAP(CDecalMappingModeDlg, CVantorDialog)
  ON_BN_CLICKED(CDecalMappingModeDlg::idc_planar, &CDecalMappingModeDlg::OnStyleClicked)
  ON_BN_CLICKED(CDecalMappingModeDlg::idc_cylindrical, &CDecalMappingModeDlg::OnStyleClicked)
  ON_BN_CLICKED(CDecalMappingModeDlg::idc_spherical, &CDecalMappingModeDlg::OnStyleClicked)
  ON_BN_CLICKED(CDecalMappingModeDlg::idc_uv, &CDecalMappingModeDlg::OnStyleClicked)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDecalMappingModeDlg::CDecalMappingModeDlg(CWnd* pParentWnd) : CVantorDialog(IDD_DECAL_MAPPING_STYLE, pParentWnd) {}

void CDecalMappingModeDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  int inside = MapToInside ? 1 : 0;
  DDX_Check(pDX, idc_map_to_inside, inside);
  MapToInside = inside != 0;
  // Yields the position in the group, not the control id: forward 0, backward 1, both 2, as the
  // template lists them, although the id of both lies between the other two.
  DDX_Radio(pDX, idc_forward, m_nDirectionIndex);
}

BOOL CDecalMappingModeDlg::OnInitDialog() {
  // Cleared before the base class loads the controls, so the box starts unchecked whatever the
  // caller left in the field.
  MapToInside = false;
  {
    CVantorDialogLocalizer localizer(this);
    CVantorDialog::OnInitDialog();
  }
  const int style = MappingStyle == 2 ? idc_cylindrical : MappingStyle == 3 ? idc_spherical : idc_planar;
  // The call works on a range of ids. Spherical (1013) is the lowest and UV (1177) the highest, so
  // these ends cover all four styles, which planar to UV would not.
  CheckRadioButton(idc_spherical, idc_uv, style);
  const int direction = Direction == 0 ? idc_forward : Direction == 1 ? idc_backward : idc_both;
  // Backward (13038) is the highest direction id, so both (13037) falls inside the range.
  CheckRadioButton(idc_forward, idc_backward, direction);
  UpdateEnabling();
  return TRUE;
}

void CDecalMappingModeDlg::UpdateEnabling() {
  // UV is neither round nor planar, so it greys out the box and the direction group alike.
  const bool round = IsDlgButtonChecked(idc_cylindrical) == BST_CHECKED || IsDlgButtonChecked(idc_spherical) == BST_CHECKED;
  const bool planar = IsDlgButtonChecked(idc_planar) == BST_CHECKED;
  if (CWnd* inside = GetDlgItem(idc_map_to_inside)) inside->EnableWindow(round ? TRUE : FALSE);
  for (int id : {int(idc_direction_group), int(idc_forward), int(idc_backward), int(idc_both)})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(planar ? TRUE : FALSE);
}

void CDecalMappingModeDlg::OnStyleClicked() { UpdateEnabling(); }

void CDecalMappingModeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (IsDlgButtonChecked(idc_spherical) == BST_CHECKED) {
    MappingStyle = 3;
  } else if (IsDlgButtonChecked(idc_cylindrical) == BST_CHECKED) {
    MappingStyle = 2;
  } else {
    // The box may still be ticked, though disabled, from an earlier round style; clearing the
    // field keeps that tick from reaching the caller.
    MapToInside = false;
    MappingStyle = IsDlgButtonChecked(idc_uv) == BST_CHECKED ? 4 : 1;
  }
  // Taken whatever the style: only planar mapping looks at it.
  Direction = m_nDirectionIndex == 0 ? 0 : m_nDirectionIndex == 1 ? 1 : 2;
  EndDialog(IDOK);
}

BOOL CDecalMappingModeDlg::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) plugin->DisplayHelp(m_hWnd, kHelpTopic);
  return TRUE;
}

// ---------------------------------------------------------------- template

void AddDecalMappingModeDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  using D = CDecalMappingModeDlg;
  win32::DialogTemplate t = win32::DialogHeader(IDD_DECAL_MAPPING_STYLE, L"Decal Mapping Style",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 214, 130);
  // The order here is also the tab order, and WS_GROUP starts a new group. Moving backward or both
  // would change the index DDX_Radio yields, and the WS_GROUP on OK is what ends the direction
  // group.
  t.controls = {
      ChildControl(D::idc_planar, L"Button", L"&Planar", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 90, 10),
      ChildControl(D::idc_cylindrical, L"Button", L"&Cylindrical", BS_AUTORADIOBUTTON, 10, 24, 90, 10),
      ChildControl(D::idc_spherical, L"Button", L"&Spherical", BS_AUTORADIOBUTTON, 10, 38, 90, 10),
      ChildControl(D::idc_uv, L"Button", L"&UV", BS_AUTORADIOBUTTON, 10, 52, 90, 10),
      ChildControl(D::idc_map_to_inside, L"Button", L"&Map to inside of sphere or cylinder",
                   BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 10, 68, 140, 10),
      ChildControl(D::idc_direction_group, L"Button", L"Projection Direction", BS_GROUPBOX, 104, 6, 46, 56),
      ChildControl(D::idc_forward, L"Button", L"&Forward", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 108, 18, 40,
                   10),
      ChildControl(D::idc_backward, L"Button", L"&Backward", BS_AUTORADIOBUTTON, 108, 32, 40, 10),
      ChildControl(D::idc_both, L"Button", L"B&oth", BS_AUTORADIOBUTTON, 108, 46, 40, 10),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 157, 7, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 157, 24, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
