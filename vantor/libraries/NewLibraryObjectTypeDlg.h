// "New": asks what to add to a library tree when the user did not say: a
// library, a folder or a definition. The owner sets the proposed choice and
// the choices allowed before DoModal; on OK m_choice holds the user's.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

// Dialog template 13059.
#define IDD_NEW_LIBRARY_OBJECT_TYPE 13059

class CNewLibraryObjectTypeDlg : public CVantorDialog {
 public:
  enum { IDC_LIBRARY = 13173, IDC_FOLDER = 13057, IDC_DEFINITION = 1095 };
  enum Choice { library = 0, folder = 1, definition = 2 };

  CNewLibraryObjectTypeDlg(UINT nIDTemplate, CWnd* pParentWnd) : CVantorDialog(nIDTemplate, pParentWnd) {}

  // In: the proposed choice; out: the user's. A proposal out of range or
  // not allowed gives way to the first allowed choice (library, folder,
  // definition).
  int m_choice = definition;
  // Which choices are enabled: library, folder, definition.
  bool m_allowed[3] = {true, true, true};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// Adds dialog template 13059 to the library's resources.
void AddNewLibraryObjectTypeDlgResources(win32::ResourceTable& table);
