// The library list: the definitions of the folder selected in its partner
// tree. This is its least form: a window that owns its rows and its
// CLibraryCtrlHelper, knows its partner tree and keeps one selected row;
// selecting a row notifies the helper as the list's item-change
// notification does.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

#include "libraries/LibraryCtrlHelper.h"

class CLibraryCtrlItem;
class CLibraryTreeCtrl;

class CLibraryListCtrl : public CWnd {
 public:
  explicit CLibraryListCtrl(int contentType);
  ~CLibraryListCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CLibraryCtrlHelper& Helper() { return m_helper; }
  // The helper's content type: 0 materials, 1 plants, 2 lights.
  int GetContentType() const { return m_helper.m_contentType; }
  // A copy of the item becomes a row (its item data); answers it.
  CLibraryCtrlItem* InsertItem(const CLibraryCtrlItem& item);
  CLibraryCtrlItem* GetFirstSelectedItem() const { return m_selected; }
  // Selects one of the list's rows (null clears the selection) and sends
  // the change to the helper. False for an item that is not the list's.
  bool SelectItem(CLibraryCtrlItem* item);

  CLibraryTreeCtrl* PartnerTree() const { return m_partnerTree; }
  // Links both ways (null unlinks this list's partner).
  void SetPartnerTree(CLibraryTreeCtrl* tree);

  // A double click edits the selected definition; the hosts that choose
  // with a double click turn it off.
  bool m_doubleClickActions = true;

 protected:
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CLibraryTreeCtrl;

  int IndexOf(const CLibraryCtrlItem* item) const;

  CLibraryCtrlHelper m_helper;
  std::vector<std::unique_ptr<CLibraryCtrlItem>> m_items;
  CLibraryCtrlItem* m_selected = nullptr;
  CLibraryTreeCtrl* m_partnerTree = nullptr;
};
