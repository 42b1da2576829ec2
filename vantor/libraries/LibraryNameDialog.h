// The library name dialog: asks for a library and a definition name inside
// it, for one content type (0 material, 1 plant, 2 light). A library tree
// (with definitions) chooses the place, the read-only place field shows the
// chosen library and folder, the name field takes the name, and a preview
// pane under the tree shows the selected definition; a splitter between
// tree and preview sets the preview's height, kept in the profile
// ("<section>\Dialogs\CLibraryNameDialog").
//
// Save mode accepts a new name and asks before an existing one is replaced;
// get mode accepts only an existing one. Names are matched without regard
// to case and keep the case typed.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

// Dialog template 13040.
#define IDD_LIBRARY_NAME 13040

class CLibraryNameDialog : public CVantorDialog {
 public:
  enum { IDC_TREE = 13129, IDC_PLACE = 13127, IDC_NAME = 13099, IDC_PREVIEW = 13170 };

  // The proposed item path is split at its last "\" (above position 0)
  // into folder and name; the place text is the library, a "\" when both
  // library and folder are set and the library lacks one, and the folder.
  // The library is a name or a file path.
  CLibraryNameDialog(UINT nIDTemplate, CWnd* pParentWnd, int contentType, const wchar_t* library,
                     const wchar_t* itemPath);
  ~CLibraryNameDialog() override;

  // The file path (with extension) of the library selected in the tree;
  // null while nothing is selected.
  const wchar_t* GetSelectedLibraryFile() const;

  int m_contentType = 0;
  CStaticPreviewWnd m_preview;
  CLibraryTreeCtrl m_tree;
  CString m_placeText;
  CString m_nameText;
  // Results (and the proposal): the library chosen in the tree and the
  // item path. The library goes back as the reference it was given when
  // that still names the chosen file, else as its name when that names it,
  // else as its file path without extension: never a reference that would
  // load another library of the same name.
  LX_wString m_library;
  LX_wString m_itemPath;
  bool m_saveMode = true;
  // Save mode: the item path named a definition that was there, and the
  // user agreed to replace it. Otherwise the name was free when OK was
  // pressed, and a save must not replace what another program may have
  // saved under it since.
  bool m_replaceAgreed = false;
  CLibraryCtrlItem m_selectedItem{CLibraryCtrlItem::none, L"", L""};
  int m_previewHeight = 0;
  CRect m_splitBand;
  CRect m_dragRect;
  CPoint m_dragStart;
  bool m_dragging = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnTreeSelChanged(NMHDR* notification, LRESULT* result);
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The place and name follow a newly selected tree item.
  void SelectionChanged(const NMTREEVIEW* notification);
  // Points the user at the name field with its text selected.
  void FocusName();
  // Tree above, preview pane below, the splitter band between them.
  void LayoutControls();
  void PostPreviewSize();
  CRect ChildRect(const CWnd& child) const;
  bool ProfileSection(CString& section, CQuarnProfileContext*& profile) const;

  // The reference to the selected library that goes back (see m_library).
  LX_wString LibraryReference() const;

  LX_wString m_givenLibrary;  // the library proposed by the caller
  LX_wString m_selectedFile;  // GetSelectedLibraryFile's text
};

// The dialog for a new material in save mode over the parent (the host's
// main window for null). On OK both strings take the dialog's library and
// item path and the answer is whether both are set; replace, when given,
// whether the user agreed to replace a material of that name (else the
// save is of a new material only). Cancel leaves them and answers false.
bool AskMaterialSaveName(LX_wString& library, LX_wString& itemPath, HWND parent, bool* replace = nullptr);

// Adds dialog template 13040 to the library's resources.
void AddLibraryNameDialogResources(win32::ResourceTable& table);
