/*
 * Lets the user choose one of three projection directions with radio buttons: Direction selects
 * the button when the dialog opens and receives the choice on OK.
 */
#include "PlanarDecalProjectionDlg.h"

#include <win32/resources.h>

CPlanarDecalProjectionDlg::CPlanarDecalProjectionDlg(CWnd* pParentWnd)
    : CVantorDialog(IDD_PLANAR_DECAL_PROJECTION, pParentWnd) {}

BOOL CPlanarDecalProjectionDlg::OnInitDialog() {
  CVantorDialog::OnInitDialog();
  const int checked = Direction == 0 ? idc_forward : Direction == 1 ? idc_backward : idc_both;
  // The first two arguments bound the ids that are cleared; idc_both, 13037, lies between 13036
  // and 13038 although the dialog lists it last.
  CheckRadioButton(idc_forward, idc_backward, checked);
  return TRUE;
}

// Cancel does not come through here, so Direction then keeps the value it opened with.
void CPlanarDecalProjectionDlg::OnOK() {
  Direction = IsDlgButtonChecked(idc_forward) == BST_CHECKED    ? 0
              : IsDlgButtonChecked(idc_backward) == BST_CHECKED ? 1
                                                                : 2;
  CVantorDialog::OnOK();
}

void AddPlanarDecalProjectionDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  using P = CPlanarDecalProjectionDlg;
  win32::DialogTemplate t = win32::DialogHeader(IDD_PLANAR_DECAL_PROJECTION, L"Projection Direction",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 64);
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  // WS_GROUP on the first radio button and again on OK bounds the arrow-key group to the three
  // directions.
  t.controls = {
      ChildControl(P::idc_forward, L"Button", L"&Forward", radio | WS_GROUP, 7, 7, 70, 10),
      ChildControl(P::idc_backward, L"Button", L"&Backward", radio, 7, 21, 70, 10),
      ChildControl(P::idc_both, L"Button", L"B&oth", radio, 7, 35, 70, 10),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 93, 7, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 93, 25, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
