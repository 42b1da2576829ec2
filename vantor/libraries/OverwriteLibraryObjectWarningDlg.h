// "Overwrite Warning": asked before a definition is written over one of the
// same name in a library. The user replaces the existing definition (Yes),
// keeps it (No), gives up (Cancel, the close box, Escape) or saves under
// another name or library through the library name dialog (Save As).
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

// Dialog template 13041.
#define IDD_OVERWRITE_LIBRARY_OBJECT 13041

class COverwriteLibraryObjectWarningDlg : public CVantorDialog {
 public:
  enum { IDC_PATH = 13132, IDC_MESSAGE = 13133, IDC_QUESTION = 13134, IDC_SAVE_AS = 13092, IDC_QUESTION_ICON = 13135 };

  // The path line is the library, one "\" (unless the library ends with
  // one) and the item path.
  COverwriteLibraryObjectWarningDlg(UINT nIDTemplate, CWnd* pParentWnd, int contentType, const wchar_t* library,
                                    const wchar_t* itemPath);

  CQuarnUiStatic m_pathStatic;
  CString m_pathText;
  int m_contentType = 0;
  LX_wString m_library;
  LX_wString m_itemPath;
  bool m_allowSaveAs = true;
  CString m_messageText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Asks what to do with an existing definition of a library (content type 0
// material, 1 plant, 2 light, other: object). The path line names the file
// the library reference leads to (the reference itself when it leads to
// none) and the item path. Answers
//   3  the library or the item path is empty (nothing shown), or the
//      dialog could not be shown;
//   6  replace it (Yes, or OK);
//   7  keep it (No);
//   2  Cancel, or Save As followed by Cancel in the name dialog;
//   1  Save As followed by OK on a name that was free: library and item
//      path become the name dialog's, libraryFile the file of the library
//      it selected (empty when it selected none); the save must be of a
//      new definition only, so that one another program saved under that
//      name since is not replaced;
//   6  also for Save As onto a definition whose replacement the user
//      agreed to in the name dialog, with the strings written back as for
//      answer 1.
// Only Save As writes anything back.
int ShowOverwriteLibraryObjectWarning(LX_wString& library, int contentType, LX_wString& libraryFile,
                                      LX_wString& itemPath);

// Adds dialog template 13041 to the library's resources.
void AddOverwriteLibraryObjectWarningDlgResources(win32::ResourceTable& table);
