// The library tree: libraries, their folders and (when the helper's
// showDefinitions is set) their definitions. This is its least form: a
// window that owns its items and its CLibraryCtrlHelper, knows its partner
// list and keeps a caret item; moving the caret notifies the helper as the
// tree's selection-change notification does, so the bound preview window
// shows the selection.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

#include "libraries/LibraryCtrlHelper.h"

class CLibraryCtrlItem;
class CLibraryListCtrl;

class CLibraryTreeCtrl : public CWnd {
 public:
  explicit CLibraryTreeCtrl(int contentType);
  ~CLibraryTreeCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CLibraryCtrlHelper& Helper() { return m_helper; }
  // The helper's content type: 0 materials, 1 plants, 2 lights.
  int GetContentType() const { return m_helper.m_contentType; }
  // The item at a client point, or null; flags (when given) say where the
  // point lies.
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  // A copy of the item becomes the tree's (its item data); answers it.
  CLibraryCtrlItem* InsertItem(const CLibraryCtrlItem& item);
  CLibraryCtrlItem* GetCaretItem() const { return m_caret; }
  // Moves the caret to one of the tree's items (null: none) and sends the
  // selection change to the helper. False for an item that is not the
  // tree's.
  bool SelectItem(CLibraryCtrlItem* item);

  // The list that shows the definitions of the tree's selected folder.
  CLibraryListCtrl* PartnerList() const { return m_partnerList; }
  // Links both ways (null unlinks this tree's partner).
  void SetPartnerList(CLibraryListCtrl* list);

  // A double click edits a definition or inserts a built-in light; the
  // hosts that choose with a double click turn it off.
  bool m_doubleClickActions = true;

 protected:
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CLibraryListCtrl;

  CLibraryCtrlHelper m_helper;
  std::vector<std::unique_ptr<CLibraryCtrlItem>> m_items;
  CLibraryCtrlItem* m_caret = nullptr;
  CLibraryListCtrl* m_partnerList = nullptr;
};
