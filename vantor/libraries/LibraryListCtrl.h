// The library list: the definitions of the folder selected in its partner
// tree, on a list view control. Every row carries a CLibraryCtrlItem the
// list owns as its item data (freed when the control deletes the row); a
// row becoming selected, or losing its selection, tells the helper, so the
// bound preview window shows the selection.
//
// This form holds the rows, the helper, the partner tree and the
// double-click flag; filling the list from a folder and its commands come
// with the library browsing.
#pragma once

#include <afxcmn.h>

#include "libraries/LibraryCtrlHelper.h"

class CLibraryCtrlItem;
class CLibraryTreeCtrl;

class CLibraryListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CLibraryListCtrl)
 public:
  explicit CLibraryListCtrl(int contentType);
  ~CLibraryListCtrl() override;

  // A single-selection list whose selection shows while it has no focus.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CLibraryCtrlHelper& Helper() { return m_helper; }
  // The helper's content type: 0 materials, 1 plants, 2 lights.
  int GetContentType() const { return m_helper.m_contentType; }

  // A copy of the record becomes a row at the end, labelled with its name,
  // with the helper's image for it; selected when asked. The row, or -1
  // when the control refuses it (the copy is freed).
  int InsertItemRecord(const CLibraryCtrlItem& record, bool select);
  // The record of a row; null for a row outside the list.
  CLibraryCtrlItem* GetItemRecord(int row) const;
  // The first selected row, or -1.
  int GetSelectedRow() const;
  // The record of the first selected row (its index into row when given).
  CLibraryCtrlItem* GetSelectedItem(int* row = nullptr) const;
  CLibraryCtrlItem* GetFirstSelectedItem() const { return GetSelectedItem(); }
  bool IsValidRow(int row) const;
  // Selects and focuses a row (made visible when asked); false outside the
  // list.
  bool SelectRow(int row, bool ensureVisible);
  // Takes the selection from every row.
  void ClearSelection();
  // Selects the first row whose name equals the name, without regard to
  // case; its row, or -1 for an empty name or no such row.
  int SelectItemByName(const wchar_t* name);

  CLibraryTreeCtrl* PartnerTree() const { return m_partnerTree; }
  // Links both ways (null unlinks this list's partner).
  void SetPartnerTree(CLibraryTreeCtrl* tree);

  // A double click edits the selected definition; the hosts that choose
  // with a double click turn it off.
  bool m_doubleClickActions = true;

 protected:
  afx_msg void OnItemChanged(NMHDR* notification, LRESULT* result);
  afx_msg void OnDeleteItem(NMHDR* notification, LRESULT* result);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CLibraryTreeCtrl;

  CLibraryCtrlHelper m_helper;
  CLibraryTreeCtrl* m_partnerTree = nullptr;
};
