// The list of a content page: the items of a library folder, shown as
// thumbnails, tiles, icons, a list or details.
//
// The items, their images and their drag and drop come with the content
// browser; what exists here is the window and its view mode.
#pragma once

#include <afxwin.h>

class CVantorContentListCtrl : public CWnd {
 public:
  enum ViewMode { thumbnails = 0, tiles = 1, icons = 2, list = 3, details = 4 };

  // The list of a page of the content kind (1, 2, 4 or 8).
  explicit CVantorContentListCtrl(int contentKind = 0) : m_nContentKind(contentKind) {}
  ~CVantorContentListCtrl() override = default;

  BOOL Create(CWnd* pParent, UINT nID);

  // Sets the list's mode (0 to 4; others are ignored) and keeps it as its
  // kind's list display mode, which the profile saves.
  void SetViewMode(int mode);
  int GetViewMode() const { return m_nViewMode; }

 private:
  int m_nContentKind = 0;
  int m_nViewMode = list;
};
