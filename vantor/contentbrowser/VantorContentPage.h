// The page of one content kind (1 materials, 2 plants, 4 lights, 8
// environments) in a content control bar or tab strip.
//
// The library pages (materials, plants, lights) are library browsers: a
// row of toolbar buttons, the library tree of the kind's libraries and
// folders, beside it (while the list is shown) the library list of the
// selected folder's definitions, and the preview pane under the list (or
// under the tree while the list is hidden). Two splitters size the panes;
// the sizes and the list's visibility are kept in the profile per library
// type. The Environment page holds the environment tree over its whole
// client area.
//
// The page is a heap object made by its owner (button tab control or tab
// strip) with `new` and created with CWnd::Create(nullptr, caption,
// WS_CHILD, rect, parent, id); it deletes itself after its window is gone
// (PostNcDestroy), so owners hold raw pointers and never delete a page
// that has a window.
//
// The content list with its folder combo and its Back and Home buttons is
// a member of every page but is created only for kinds other than 1, 2, 4
// and 8.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "contentbrowser/VantorContentComboBox.h"
#include "contentbrowser/VantorContentListCtrl.h"
#include "core/TrueColorImageListButton.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"
#include "lighting/VantorEnvironmentTreeCtrl.h"

class CVantorContentPage : public CWnd {
  DECLARE_DYNAMIC(CVantorContentPage)
 public:
  // Control and command ids.
  enum {
    IDC_CONTENT_LIST = 100,
    IDC_ENVIRONMENT_TREE = 100,
    IDC_LIBRARY_LIST = 13011,
    IDC_BACK = 13053,
    IDC_ADD = 13054,
    IDC_DELETE = 13055,
    IDC_HOME = 13056,
    IDC_NEW_ITEM = 13057,
    IDC_DELETE_ITEM = 13058,
    IDC_FOLDER_COMBO = 13059,
    IDC_SPLIT = 13061,
    IDC_LIBRARY_TREE = 13129,
    IDC_ASSIGN = 13145,
    IDC_PREVIEW = 13170,
  };

  explicit CVantorContentPage(int kind);
  ~CVantorContentPage() override;

  // The content kind: 1 materials, 2 plants, 4 lights, 8 environment.
  int Kind() const;
  // The library type of the kind: 1 plants, 2 lights, 0 otherwise.
  int LibraryType() const;
  bool IsLibraryPage() const { return Kind() == 1 || Kind() == 2 || Kind() == 4; }

  CVantorContentListCtrl& List() { return m_List; }
  CLibraryTreeCtrl& Tree() { return m_Tree; }
  CLibraryListCtrl& LibList() { return m_LibList; }
  CStaticPreviewWnd& Preview() { return m_Preview; }
  // The Environment page's tree of named environments.
  CVantorEnvironmentTreeCtrl& EnvironmentTree() { return m_EnvironmentTree; }
  CToolTipCtrl& ToolTip() { return m_ToolTip; }
  CButton& ToolbarButton(UINT id);

  // After a document opened or a new one started: the environment tree is
  // rebuilt; with (0, 0) also the content list and the library tree.
  void Refresh(int a, int b);
  // The environment data changed: the environment tree's icons follow.
  void UpdateEnvironmentTree();
  // The engine document went: the environment tree is emptied and the
  // library tree refreshed.
  void ClearEnvironmentTree();
  // Takes over the other page's place: its content list history, and the
  // library, folder and selection of its tree and list.
  void CopyLocationFrom(CVantorContentPage& other);
  // Shows or hides the library list beside the tree (the tree lists the
  // definitions while the list is hidden); with force the state is applied
  // even when unchanged, and the selection is not carried across.
  void ShowListControl(bool show, bool force);
  bool ListShown() const { return m_bListShown; }

  // Updates the page's toolbar buttons from their command-UI handlers.
  virtual void UpdateControls(CCmdTarget* target, BOOL disableIfNoHandler);
  // Whether Assign applies: Materials page, a definition selected where the
  // definitions show, and at least one selected object.
  bool CanAssign();

  // The browser layout and its parts, public for the bar and for tests.
  void LayoutBrowser();
  void LayoutToolbar();
  int MinimumBrowserHeight() const;
  int MinimumBrowserWidth() const;
  int PreviewHeight() const { return m_nPreviewHeight; }
  int BrowserWidth() const { return m_nBrowserWidth; }
  const CRect& SplitterA() const { return m_SplitterA; }
  const CRect& SplitterB() const { return m_SplitterB; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PostNcDestroy() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnNewItem();
  afx_msg void OnDeleteItem();
  afx_msg void OnAssign();
  afx_msg void OnSplit();
  afx_msg void OnBack();
  afx_msg void OnHome();
  afx_msg void OnUpdateAdd(CCmdUI* pCmdUI);
  afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNewItem(CCmdUI* pCmdUI);
  afx_msg void OnUpdateDeleteItem(CCmdUI* pCmdUI);
  afx_msg void OnUpdateAssign(CCmdUI* pCmdUI);
  afx_msg void OnUpdateSplit(CCmdUI* pCmdUI);
  afx_msg BOOL OnToolTipShow(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  bool CreateLibraryBrowser(const CRect& rect);
  // A page of another kind than the four: Back, Home, folder combo and
  // content list; Back and Home move the list.
  void CreateContentList(const CRect& rect);
  void LayoutContentList();
  void SetSystemMenuFont();
  // The folder combo's window object, or null.
  CWnd* FolderComboWnd();
  // Leaves the tab strip or button tab control that holds the page.
  void ForgetInOwner();
  void RecordControlBar();
  bool ProfileSection(CString& section, CQuarnProfileContext*& profile) const;
  void ReadProfileValues();
  void WriteProfileValues();
  void CreateToolTips();
  // The tree's caret item and its record.
  HTREEITEM CaretItem() const;
  CLibraryCtrlItem* CaretRecord() const;
  // The caret item is an ordinary item (no built-in light kind).
  bool CaretIsOrdinary() const;
  CRect ChildRect(const CWnd& child) const;
  // Draws the splitter's drag rectangle, erasing the last one when given.
  void DrawDragRect(const CRect* rect, const CRect* last);

  CVantorContentListCtrl m_List;
  CLibraryTreeCtrl m_Tree;
  CLibraryListCtrl m_LibList;
  CStaticPreviewWnd m_Preview;
  CVantorEnvironmentTreeCtrl m_EnvironmentTree;
  CTrueColorImageListButton m_Back;
  CTrueColorImageListButton m_Home;
  CTrueColorImageListButton m_Add;
  CTrueColorImageListButton m_NewItem;
  CTrueColorImageListButton m_Delete;
  CTrueColorImageListButton m_DeleteItem;
  CTrueColorImageListButton m_Assign;
  CTrueColorImageListButton m_Split;
  CVantorContentComboBox m_FolderCombo;
  CFont m_Font;
  CToolTipCtrl m_ToolTip;
  int m_nPreviewHeight = 150;
  int m_nBrowserWidth = 150;
  // The sizes the last layout gave the panes (-1 before one): what the
  // page showed, kept within its client, is what the profile keeps.
  int m_nShownPreviewHeight = -1;
  int m_nShownBrowserWidth = -1;
  CRect m_SplitterA;
  CRect m_SplitterB;
  CRect m_DragRect;
  CPoint m_DragStart;
  bool m_bListShown = true;
  bool m_bDraggingA = false;
  bool m_bDraggingB = false;
};
