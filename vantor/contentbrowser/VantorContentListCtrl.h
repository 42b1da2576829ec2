// The list of a content page: the items of a library folder, shown as
// thumbnails, tiles, icons, a list or details.
//
// What exists here is the list view with its content kind and view mode; its
// entries (each holding its item data) lie in rows of one fixed height, so
// that a drag over the list finds the entry under the cursor with HitTest.
// Filling the entries from libraries, their images and the list's own drag
// and drop come with the content browser.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CVantorContentListCtrl : public CListCtrl {
 public:
  enum ViewMode { thumbnails = 0, tiles = 1, icons = 2, list = 3, details = 4 };
  // Height of one entry's row, in pixels.
  static constexpr int kRowHeight = LISTVIEW_ITEM_HEIGHT;

  // The list of a page of the content kind (1, 2, 4 or 8).
  explicit CVantorContentListCtrl(int contentKind = 0) : m_nContentKind(contentKind) {}
  ~CVantorContentListCtrl() override = default;

  using CListCtrl::Create;
  // A visible child filling the parent's client area.
  BOOL Create(CWnd* pParent, UINT nID);

  // The content kind bit the list shows: 1 materials, 2 plants, 4 lights,
  // 8 environment.
  int GetContentKind() const { return m_nContentKind; }

  // Sets the list's mode (0 to 4; others are ignored) and keeps it as its
  // kind's list display mode, which the profile saves.
  void SetViewMode(int mode);
  int GetViewMode() const { return m_nViewMode; }

 private:
  int m_nContentKind = 0;
  int m_nViewMode = list;
};
