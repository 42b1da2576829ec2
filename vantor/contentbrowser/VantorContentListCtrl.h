// The list of a content page: the items of a library folder, shown as
// thumbnails, tiles, icons, a list or details.
//
// What exists here is the window, its content kind, its view mode and its
// entries with their item data, laid out top to bottom in rows of one fixed
// height, so that a drag over the list finds the entry under the cursor.
// Filling the entries from libraries, their images and the list's own drag
// and drop come with the content browser.
#pragma once

#include <afxwin.h>

#include <vector>

class CVantorContentListCtrl : public CWnd {
 public:
  enum ViewMode { thumbnails = 0, tiles = 1, icons = 2, list = 3, details = 4 };
  // Height of one entry's row, in pixels.
  static constexpr int kRowHeight = 18;

  // The list of a page of the content kind (1, 2, 4 or 8).
  explicit CVantorContentListCtrl(int contentKind = 0) : m_nContentKind(contentKind) {}
  ~CVantorContentListCtrl() override = default;

  BOOL Create(CWnd* pParent, UINT nID);

  // The content kind bit the list shows: 1 materials, 2 plants, 4 lights,
  // 8 environment.
  int GetContentKind() const { return m_nContentKind; }

  // Sets the list's mode (0 to 4; others are ignored) and keeps it as its
  // kind's list display mode, which the profile saves.
  void SetViewMode(int mode);
  int GetViewMode() const { return m_nViewMode; }

  // Entries. An entry is inserted at an index from 0 to the count (others
  // append) with its text; the index it got, or -1.
  int InsertItem(int index, const wchar_t* text);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  CStringW GetItemText(int index) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  BOOL DeleteAllItems();

  // The index of the entry at a point in client coordinates, or -1 when the
  // point lies outside the client area or below the last entry.
  int HitTest(CPoint point) const;

 private:
  struct Entry {
    CStringW text;
    DWORD_PTR data = 0;
  };

  int m_nContentKind = 0;
  int m_nViewMode = list;
  std::vector<Entry> m_items;
};
