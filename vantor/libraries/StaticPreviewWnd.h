// The preview strip of a library tree or list: equal square panes in one
// row. Pane 0, at the left, shows the live preview of the selection in the
// linked control (the tree when one is linked, else the list); panes 1 and
// onwards are shortcut slots. An empty slot says "Click here\nto save\nitem
// shortcut" and a click stores the selected definition there; a filled slot
// shows that definition: a click selects it in the controls, a double click
// is passed on as an activation and a drag carries it like a library item.
// Slots that no longer fit are reached through the ">" button (1024) at the
// right edge.
//
// The window draws, lays out and hit-tests the panes and turns mouse
// actions into codes of the controls' registered message (see
// LibraryCtrlHelper.h); the linked control's helper does the rest:
//   7  (sent)   a click on a slot, or a choice in the ">" menu; the pane
//   8  (posted) a double click on a filled pane; lParam the pane INDEX
//   9  (sent)   a pane's context menu; the pane (its m_menuPoint set)
//   13 (sent)   render a filled pane's definition into its picture
//   14 (posted) drag a filled slot's definition; lParam the pane INDEX
// The posted codes carry an index, looked up with PaneAt when they arrive:
// the pane array grows, and the window may be gone by then.
//
// A host names the window's pane set (SetPaneSetId): the panes are then
// kept in a process-wide list when the window goes and given back to the
// next window of that set, so a browser opened again shows the same
// shortcuts. The sets live as long as the process; they are not written.
#pragma once

#include <afxwin.h>
#include <lattix.h>

#include <memory>
#include <vector>

#include "core/VantorStatic.h"
#include "libraries/LibraryCtrlItem.h"

class CLibraryListCtrl;
class CLibraryTreeCtrl;
struct CLibraryClipRecord;

class CStaticPreviewWnd : public CWnd {
 public:
  // The saved pane sets, by pane-set id. Saved panes carry no picture and
  // no rectangle.
  class CSavePaneList {
   public:
    struct Entry {
      LX_UUID id{};
      LX_ClassArray<CLibraryCtrlPreviewPaneItem> panes;
    };
    // The entry of an id, or null; Add makes one when there is none.
    Entry* Find(const LX_UUID& id);
    Entry& Add(const LX_UUID& id);
    void Empty() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }

   private:
    std::vector<std::unique_ptr<Entry>> m_entries;
  };

  static constinit VantorStatic<CSavePaneList> SavedPanes;

  // The pane-set ids of the hosts that keep shortcuts.
  static const LX_UUID kContentPageMaterials;  // 4A5D183B-E258-4AC2-AA69-B6FE88AF7A8C
  static const LX_UUID kContentPagePlants;     // 45F662D2-0F05-4FE7-AEA9-2E7797BCEC85
  static const LX_UUID kBrowserMaterials;      // DE2F9CF9-634E-4535-A3CD-8E43393FF639
  static const LX_UUID kBrowserPlants;         // B2A29FAF-1315-4276-820A-EF436084883B

  enum { IDC_ARROW_BUTTON = 1024 };

  CStaticPreviewWnd();
  ~CStaticPreviewWnd() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The linked controls while their windows live, else null. The helpers
  // of the controls set them when they bind this window, then render the
  // filled panes (RenderFilledPanes).
  CLibraryTreeCtrl* LinkedTree() const;
  CLibraryListCtrl* LinkedList() const;
  void SetLinkedTree(CLibraryTreeCtrl* tree);
  void SetLinkedList(CLibraryListCtrl* list);

  // Names the saved pane set (a nil id does nothing) and takes the saved
  // shortcut panes of that set (never pane 0). Hosts call it once, right
  // after construction.
  void SetPaneSetId(const LX_UUID& id);
  const LX_UUID& PaneSetId() const { return m_paneSetId; }
  // Keeps every pane of the window, without pictures and rectangles, as
  // the window's set (nothing without an id). Runs when the window goes.
  void SavePaneItems();
  // Pane n (1 to count - 1) takes the item a clip record names, is
  // rendered (code 13) and repainted; false for any other n.
  bool SetPaneItem(const CLibraryClipRecord& record, int n);
  // Code 13 to the linked control for every filled pane, and a repaint
  // when there was one; nothing without a pane-set id or shortcut pane.
  void RenderFilledPanes();

  // The content type of the linked tree's helper; without a tree, that of
  // the linked list's partner tree; 16 when neither exists. Drops compare
  // it with the kind being dragged.
  int GetContentType() const;
  // The pane whose column (its horizontal extent over the full client
  // height) holds a client point, searched from pane 0; -1 outside the
  // client area, on or right of the visible ">" button, or outside every
  // pane.
  int HitTestPane(CPoint point) const;

  int PaneCount() const { return m_panes.Count(); }
  CLibraryCtrlPreviewPaneItem* Pane(int index) { return m_panes.At(index); }
  // The pane of an index posted with codes 8 and 14, or null when the
  // window holds no such pane.
  CLibraryCtrlPreviewPaneItem* PaneAt(int index);
  // The pane is one of this window's now.
  bool HoldsPane(const CLibraryCtrlPreviewPaneItem* pane) const;
  // The ">" button while it is a live window, else null.
  CButton* ArrowButton();
  int ArrowWidth() const { return m_arrowWidth; }

  // Code 1: pane 0 takes a copy of the picture (emptied when it holds
  // none); pane 0 is made when there is none.
  void SetLivePicture(const CQuarnUiDib* dib);
  // Code 2: panes of width by height from the left of the inner rectangle
  // (the client rectangle, less 1 on every side for a framed window),
  // centred vertically, as many as begin inside it. The pane count never
  // shrinks; panes that no longer fit get an empty rectangle. Filled panes
  // are rendered again at the new size (code 13). The ">" button shows
  // when a filled slot is hidden or cut off by more than a quarter.
  void LayOutPanes(int width, int height);
  // The test for the ">" button on the current layout, and the button
  // shown, hidden or made to match.
  void UpdateArrowButton();

  // Codes 10, 11 and 12: a definition deleted, renamed (old, new) or
  // changed; the shortcut panes naming it are cleared, follow the new name,
  // or are rendered again.
  void OnDefinitionDeleted(const CLibraryCtrlItem& item);
  void OnDefinitionRenamed(const CLibraryCtrlItem& oldItem, const CLibraryCtrlItem& newItem);
  void OnDefinitionChanged(const CLibraryCtrlItem& item);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnArrowButton();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* LinkedControl() const;
  // The client rectangle, less 1 on every side for a framed window.
  CRect InnerRect() const;
  // A filled slot (index 1 or more) that the layout hides or cuts off by
  // more than a quarter of its width.
  bool IsOverflowPane(int index, const CRect& inner) const;
  void ShowArrowButton(bool needed);
  LRESULT SendToLinkedControl(int code, CLibraryCtrlPreviewPaneItem& pane);
  void PostToControls(int code, int paneIndex);
  void Paint(CDC& dc);

  // The links by window, so that a control that is gone is never reached.
  HWND m_tree = nullptr;
  HWND m_list = nullptr;
  LX_ClassArray<CLibraryCtrlPreviewPaneItem> m_panes{10};
  int m_hotPane = -1;  // the slot pressed with the left button, captured
  CPoint m_pressPoint{0, 0};
  CButton m_arrowButton;
  int m_arrowWidth = 13;
  CRect m_arrowRect{0, 0, 0, 0};
  LX_UUID m_paneSetId{};
};
