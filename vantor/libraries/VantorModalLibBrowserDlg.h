// The modal library browser: the user picks one material, plant or light
// definition, and its library name and item path go back to the caller.
//
// The library tree and list come with the library controls. Until then the
// browser offers the library and item it starts at: OK hands that item back
// when the library holds it, and otherwise asks for a definition and stays
// open, as it does when nothing is selected.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"
#include "libraries/LibraryCtrlItem.h"

// Dialog template 13058.
#define IDD_MODAL_LIB_BROWSER 13058

class CVantorModalLibBrowserDlg : public CVantorDialog {
 public:
  enum {
    IDC_SPLIT = 13058,
    IDC_LIST = 13011,
    IDC_TREE_DELETE = 13055,
    IDC_TREE_ADD = 13054,
    IDC_LIST_DELETE = 13057,
    IDC_LIST_ADD = 13056,
    IDC_PREVIEW = 13170,
    IDC_TREE = 13129,
  };

  // contentType: 0 materials, 1 plants, 2 lights.
  CVantorModalLibBrowserDlg(const wchar_t* itemPath, int contentType, const wchar_t* library, CWnd* pParentWnd);

  int ContentType() const { return m_contentType; }

  LX_wString m_initialLibrary;
  LX_wString m_initialItem;
  bool m_showList = true;
  CLibraryCtrlItem m_result{CLibraryCtrlItem::none, L"", L""};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // The starting item as the library holds it: a definition with its
  // library file, or kind none when the library or the item is missing.
  CLibraryCtrlItem StartingItem() const;

  int m_contentType = 0;
};

// Runs the browser over the parent (the host's main window for null; false
// without one), starting at the library and item path. activation: a double
// click chooses the item. On OK with a definition chosen, library becomes
// its library name (file name without folder and extension) and itemPath
// its folder and name; true. Cancel: false, both unchanged.
bool ShowModalLibBrowser(HWND parent, LX_wString& library, int contentType, bool activation, LX_wString& itemPath);

// Adds dialog template 13058 to the library's resources.
void AddModalLibBrowserDlgResources(win32::ResourceTable& table);
