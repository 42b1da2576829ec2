// "Rendering Finished": asks before a render window with a finished,
// unsaved image closes whether to save the image. Yes (IDYES) and No (IDNO)
// both take the "Don't ask this question again." box first; F1 shows help
// topic 73.
#pragma once

#include "core/VantorDialog.h"

// Dialog template 135 and its check box.
#define IDD_SAVE_IMAGE 135
#define IDC_SAVE_IMAGE_DONT_ASK 1023

class CSaveImageDlg : public CVantorDialog {
 public:
  explicit CSaveImageDlg(CWnd* pParentWnd);

  // "Don't ask this question again." (bound to check box 1023).
  int m_nDontAskAgain = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Take the box and end with IDYES / IDNO.
  void OnOK() override;
  void OnCancel() override;
  // Help topic 73 of the current render plug-in, over this dialog.
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()
};

// Adds dialog template 135 to the library's resources.
void AddSaveImageDlgResources(win32::ResourceTable& table);
