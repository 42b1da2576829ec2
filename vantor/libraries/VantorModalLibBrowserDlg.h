// The modal library browser: the user picks one material, plant or light
// definition, and its library and item path go back to the caller.
//
// The dialog holds a library tree, a library list and a preview pane. While
// the list is shown the tree holds libraries and folders, the list the
// definitions of the selected folder, and the preview pane sits under the
// list; with the list hidden the tree holds the definitions too and the
// preview pane runs under the tree. Two splitters size the preview pane and
// the tree; the sizes and whether the list shows are kept in the profile
// per content type ("<section>\Dialogs\CVantorModalLibBrowserDlg_<type>").
#pragma once

#include <QuarnSdk.h>
#include <afxcmn.h>

#include "core/TrueColorImageListButton.h"
#include "core/VantorDialog.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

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

  // contentType: 0 materials, 1 plants, 2 lights. The library is a name or
  // a file path; an item path ending in "\" names a folder.
  CVantorModalLibBrowserDlg(const wchar_t* itemPath, int contentType, const wchar_t* library, CWnd* pParentWnd);
  ~CVantorModalLibBrowserDlg() override;

  int ContentType() const { return m_tree.GetContentType(); }

  // Shows or hides the list (the split button's command): the tree takes
  // the definitions while the list is hidden, the preview pane follows the
  // control that shows them, and the selection is kept.
  void ApplyListVisibility(bool show);
  // Places tree, list, preview pane, the list's buttons and the splitter
  // bands from the preview height and the tree width.
  void LayoutControls();

  CTrueColorImageListButton m_splitButton;
  CLibraryListCtrl m_list;
  CTrueColorImageListButton m_treeDeleteButton;
  CTrueColorImageListButton m_treeAddButton;
  CTrueColorImageListButton m_listDeleteButton;
  CTrueColorImageListButton m_listAddButton;
  CStaticPreviewWnd m_preview;
  CLibraryTreeCtrl m_tree;
  LX_wString m_initialLibrary;
  LX_wString m_initialItem;
  bool m_initialising = false;
  bool m_draggingHorizontal = false;
  bool m_draggingVertical = false;
  bool m_showList = true;
  int m_minTreeWidth = 55;
  CRect m_horizontalBand;
  CRect m_verticalBand;
  CRect m_dragRect;
  CPoint m_dragStart;
  CLibraryCtrlItem m_result{CLibraryCtrlItem::none, L"", L""};
  int m_previewHeight = 0;
  int m_browserWidth = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnTreeAdd();
  afx_msg void OnTreeDelete();
  afx_msg void OnListAdd();
  afx_msg void OnListDelete();
  afx_msg void OnSplit();
  afx_msg void OnUpdateTreeAdd(CCmdUI* pCmdUI);
  afx_msg void OnUpdateTreeDelete(CCmdUI* pCmdUI);
  afx_msg void OnUpdateListAdd(CCmdUI* pCmdUI);
  afx_msg void OnUpdateListDelete(CCmdUI* pCmdUI);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The control that shows the definitions: the list while it is shown,
  // else the tree; and its selected item (first row, or the caret item).
  CWnd* ActiveControl();
  CLibraryCtrlItem* ActiveSelection();
  // The tree's caret item.
  HTREEITEM CaretItem() const;
  // The profile section of this content type, or false without a profile.
  bool ProfileSection(CString& section, CQuarnProfileContext*& profile) const;
  void SetTip(CWnd& control, const wchar_t* text, int textId);
  // Posts code 2 with the preview pane's size to the tree and the list.
  void PostPreviewSize();
  // A child's rectangle in client coordinates.
  CRect ChildRect(const CWnd& child) const;
  CToolTipCtrl m_toolTips;
};

// Runs the browser over the parent (the host's main window for null; false
// without one), starting at the library (a name or a file path) and item
// path. activation: a double click (or a double click on a preview pane
// showing the selection) chooses the item instead of the controls' own
// double-click actions. On OK with a definition chosen, library becomes its
// library file path without extension (so that two libraries of one title
// stay apart; it loads as a name would) and itemPath its folder and name;
// true, also when the chosen item is no definition (both unchanged then).
// Cancel: false, both unchanged.
bool ShowModalLibBrowser(HWND parent, LX_wString& library, int contentType, bool activation, LX_wString& itemPath);

// Adds dialog template 13058 to the library's resources.
void AddModalLibBrowserDlgResources(win32::ResourceTable& table);
