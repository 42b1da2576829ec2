// The page of one content kind (1 materials, 2 plants, 4 lights, 8
// environments) in a content control bar: its library folders and the list
// of their items.
#pragma once

#include <afxwin.h>

#include "contentbrowser/VantorContentListCtrl.h"

class CVantorContentPage : public CWnd {
 public:
  explicit CVantorContentPage(int kind) : m_nKind(kind), m_List(kind) {}
  ~CVantorContentPage() override = default;

  // The page window and its list.
  BOOL Create(CWnd* pParent, UINT nID);

  int Kind() const { return m_nKind; }
  CVantorContentListCtrl& List() { return m_List; }

 private:
  int m_nKind = 0;
  CVantorContentListCtrl m_List;
};
