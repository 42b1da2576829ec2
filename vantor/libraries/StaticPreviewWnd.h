// The preview strip of a library tree or list: equal square panes in one
// row, pane 0 at the left showing the live preview of the selection in the
// linked control (the tree when one is linked, else the list).
//
// This is its least form: it takes the live picture (code 1 of the
// controls' registered message) into pane 0 at the pane size of code 2,
// lays out as many panes as fit and paints their pictures, and tells the
// linked controls when its size changes (code 2, posted). Shortcut panes,
// the mouse, the overflow button and saved pane sets come with the library
// browsing.
#pragma once

#include <afxwin.h>
#include <lattix.h>

#include "core/VantorStatic.h"
#include "libraries/LibraryCtrlItem.h"

class CLibraryListCtrl;
class CLibraryTreeCtrl;

class CStaticPreviewWnd : public CWnd {
 public:
  // Saved preview panes: the window handles of one set of panes.
  class CSavePaneList {
   public:
    void Empty() { m_Panes.Empty(); }
    int Count() const { return m_Panes.Count(); }

    LX_SimpleArray<HWND> m_Panes;
  };

  static constinit VantorStatic<CSavePaneList> SavedPanes;

  CStaticPreviewWnd();
  ~CStaticPreviewWnd() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The linked controls while their windows live, else null. The helpers
  // of the controls set them when they bind this window.
  CLibraryTreeCtrl* LinkedTree() const;
  CLibraryListCtrl* LinkedList() const;
  void SetLinkedTree(CLibraryTreeCtrl* tree);
  void SetLinkedList(CLibraryListCtrl* list);

  // The content type of the linked tree's helper; without a tree, that of
  // the linked list's partner tree; 16 when neither exists. Drops compare
  // it with the kind being dragged.
  int GetContentType() const;
  // The pane whose column (its horizontal extent over the full client
  // height) holds a client point, searched from pane 0; -1 outside the
  // client area, left of the overflow button, or outside every pane.
  int HitTestPane(CPoint point) const;

  int PaneCount() const { return m_panes.Count(); }
  CLibraryCtrlPreviewPaneItem* Pane(int index) { return m_panes.At(index); }
  // The pane is one of this window's now (posted codes carry panes that a
  // later layout may have moved).
  bool HoldsPane(const CLibraryCtrlPreviewPaneItem* pane) const;

  // Code 1: pane 0 takes a copy of the picture (emptied when it holds
  // none); pane 0 is made when there is none.
  void SetLivePicture(const CQuarnUiDib* dib);
  // Code 2: panes of width by height from the left of the inner rectangle
  // (the client rectangle, less 1 on every side for a framed window),
  // centred vertically, as many as begin inside it. The pane count never
  // shrinks; panes that no longer fit get an empty rectangle. Filled panes
  // are rendered again at the new size (code 13 to the linked control).
  void LayOutPanes(int width, int height);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* LinkedControl() const;

  // The links by window, so that a control that is gone is never reached.
  HWND m_tree = nullptr;
  HWND m_list = nullptr;
  // The ">" button of the panes that do not fit; made when first needed.
  CButton m_arrowButton;
  LX_ClassArray<CLibraryCtrlPreviewPaneItem> m_panes{10};
};
