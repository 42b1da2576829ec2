// The library tree: libraries, their folders and (when the helper's
// showDefinitions is set) their definitions, on a tree view control. Every
// tree item carries a CLibraryCtrlItem the tree owns as its item data
// (freed when the control deletes the item); moving the caret tells the
// helper, so the bound preview window shows the selection.
//
// This form holds the items, the helper, the partner list and the
// double-click flag; building the tree from the library search path and
// its commands come with the library browsing.
#pragma once

#include <afxcmn.h>

#include "libraries/LibraryCtrlHelper.h"

class CLibraryCtrlItem;
class CLibraryListCtrl;

class CLibraryTreeCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(CLibraryTreeCtrl)
 public:
  explicit CLibraryTreeCtrl(int contentType);
  ~CLibraryTreeCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CLibraryCtrlHelper& Helper() { return m_helper; }
  // The helper's content type: 0 materials, 1 plants, 2 lights.
  int GetContentType() const { return m_helper.m_contentType; }
  // The item at a client point, or null; flags (when given) say where the
  // point lies.
  using CTreeCtrl::HitTest;

  // A copy of the record becomes a new item under the parent, labelled with
  // its name, sorted among its siblings, with the helper's image for it.
  // Null when the control refuses the item (the copy is freed).
  HTREEITEM InsertItemRecord(const CLibraryCtrlItem& record, HTREEITEM parent = TVI_ROOT);
  // The record of one of the tree's items; null for none or a stale item.
  CLibraryCtrlItem* GetItemRecord(HTREEITEM item) const;
  // The record of the caret item, or null.
  CLibraryCtrlItem* GetSelectedItem() const;
  CLibraryCtrlItem* GetCaretItem() const { return GetSelectedItem(); }
  // The tree item whose record this is; null when it is none of the tree's.
  HTREEITEM FindItemOfRecord(const CLibraryCtrlItem* record) const;
  // Sets mode & 3 as the plant preview mode of this tree's helper and of
  // the partner list's; false, and nothing changed, when that is 0.
  bool SetPlantPreviewMode(int mode);

  // The list that shows the definitions of the tree's selected folder.
  CLibraryListCtrl* PartnerList() const { return m_partnerList; }
  // Links both ways (null unlinks this tree's partner).
  void SetPartnerList(CLibraryListCtrl* list);

  // A double click edits a definition or inserts a built-in light; the
  // hosts that choose with a double click turn it off.
  bool m_doubleClickActions = true;

 protected:
  afx_msg void OnSelChanged(NMHDR* notification, LRESULT* result);
  afx_msg void OnDeleteItem(NMHDR* notification, LRESULT* result);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CLibraryListCtrl;

  CLibraryCtrlHelper m_helper;
  CLibraryListCtrl* m_partnerList = nullptr;
};
