// "New": asks whether the content list's New makes a folder or a
// definition. The caller sets the folder choice before DoModal and reads it
// after OK.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

// Dialog template 13021.
#define IDD_CONTENT_NEW_LIST_ITEM 13021

class CVantorContentNewListCtrlItemDlg : public CVantorDialog {
 public:
  enum { IDD = IDD_CONTENT_NEW_LIST_ITEM, IDC_FOLDER = 13057, IDC_DEFINITION = 1095 };

  explicit CVantorContentNewListCtrlItemDlg(CWnd* pParentWnd) : CVantorDialog(IDD, pParentWnd) {}

  // In: which radio button starts checked; out: whether "&Folder" was.
  bool m_bFolder = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// Adds dialog template 13021 to the library's resources.
void AddVantorContentNewListCtrlItemDlgResources(win32::ResourceTable& table);
