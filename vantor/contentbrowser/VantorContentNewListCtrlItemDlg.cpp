/*
 * Asks whether a new entry is a folder or a definition: m_bFolder picks the radio button that
 * starts checked and takes the answer back on OK, so after Cancel it still holds the caller's
 * value. The dialog template is built in code by the function at the end.
 */
#include "contentbrowser/VantorContentNewListCtrlItemDlg.h"

#include "core/VantorDialogLocalizer.h"

BOOL CVantorContentNewListCtrlItemDlg::OnInitDialog() {
  {
    // The inner block ends the localizer's life right after the base initialisation, before the
    // buttons are set.
    CVantorDialogLocalizer localizer(this);
    CVantorDialog::OnInitDialog();
  }
  // CheckDlgButton does not clear the other radio button, so both states are set.
  CheckDlgButton(m_bFolder ? IDC_FOLDER : IDC_DEFINITION, BST_CHECKED);
  CheckDlgButton(m_bFolder ? IDC_DEFINITION : IDC_FOLDER, BST_UNCHECKED);
  return TRUE;
}

void CVantorContentNewListCtrlItemDlg::OnOK() {
  m_bFolder = IsDlgButtonChecked(IDC_FOLDER) == BST_CHECKED;
  CVantorDialog::OnOK();
}

// ---------------------------------------------------------------- template

void AddVantorContentNewListCtrlItemDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t = win32::DialogHeader(IDD_CONTENT_NEW_LIST_ITEM, L"New",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 60);
  t.controls = {
      ChildControl(CVantorContentNewListCtrlItemDlg::IDC_FOLDER, L"Button", L"&Folder",
                   BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 70, 10),
      ChildControl(CVantorContentNewListCtrlItemDlg::IDC_DEFINITION, L"Button", L"&Definiton", BS_AUTORADIOBUTTON, 10,
                   26, 70, 10),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 93, 7, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 93, 24, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
