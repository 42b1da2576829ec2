// The library name dialog: asks for a library and a definition name inside
// it, for one content type (0 material, 1 plant, 2 light). The place field
// (read only) shows the library and folder, the name field the name.
//
// Save mode accepts a new name and asks before an existing one is replaced;
// get mode accepts only an existing one. The library tree that chooses the
// place comes with the library controls: until then the dialog keeps the
// library it was given (a name or a path), opens it by that reference,
// refuses it when it cannot be opened, and selects no library file.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

// Dialog template 13040.
#define IDD_LIBRARY_NAME 13040

class CLibraryNameDialog : public CVantorDialog {
 public:
  enum { IDC_TREE = 13129, IDC_PLACE = 13127, IDC_NAME = 13099, IDC_PREVIEW = 13170 };

  // The proposed item path is split at its last "\" (above position 0)
  // into folder and name; the place text is the library, a "\" when both
  // library and folder are set and the library lacks one, and the folder.
  CLibraryNameDialog(UINT nIDTemplate, CWnd* pParentWnd, int contentType, const wchar_t* library,
                     const wchar_t* itemPath);

  // The file path (with extension) of the library selected in the tree;
  // null while none is selected.
  const wchar_t* GetSelectedLibraryFile() const;

  int m_contentType = 0;
  CString m_placeText;
  CString m_nameText;
  LX_wString m_library;
  LX_wString m_itemPath;
  bool m_saveMode = true;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Points the user at the name field with its text selected.
  void FocusName();

  // The library the dialog was given, which the place text begins with.
  LX_wString m_givenLibrary;
};

// The dialog for a new material in save mode over the parent (the host's
// main window for null). On OK both strings take the dialog's library and
// item path and the answer is whether both are set; Cancel leaves them and
// answers false.
bool AskMaterialSaveName(LX_wString& library, LX_wString& itemPath, HWND parent);

// Adds dialog template 13040 to the library's resources.
void AddLibraryNameDialogResources(win32::ResourceTable& table);
