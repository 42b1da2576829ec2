// The folder combo above a content list: a root entry, the libraries of the
// list's kind and, under the library that is open, the chain of folders
// down to the list's place, each indented and drawn with its type image.
// The list fills it (CVantorContentListCtrl::FillFolderCombo); the combo
// draws its entries and moves the list to the entry the user chooses.
//
// Each entry's item data is a heap CVantorContentListCtrlData; the records
// are freed when the list refills the combo and when either window goes.
#pragma once

#include <afxwin.h>

#include "contentbrowser/VantorContentListCtrlData.h"

class CVantorContentListCtrl;

class CVantorContentComboBox : public CComboBox {
  DECLARE_DYNAMIC(CVantorContentComboBox)
 public:
  // The page's control id and styles: a drop-down list, owner-drawn with a
  // fixed item height, with strings, unsorted, with both scroll bars.
  static constexpr UINT kControlId = 13059;
  static constexpr DWORD kPageStyle =
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  // Each indent level moves an entry this many pixels to the right.
  static constexpr int kIndentWidth = 16;

  CVantorContentComboBox() = default;
  ~CVantorContentComboBox() override;

  // The list the combo serves (not owned; null: none).
  void SetContentList(CVantorContentListCtrl* list) { m_pContentList = list; }
  CVantorContentListCtrl* GetContentList() const { return m_pContentList; }

  // The record of an entry; null for none.
  CVantorContentListCtrlData* GetItemRecord(int index) const;
  // An entry with a heap record (taken over); its index, or -1 (the record
  // is deleted then).
  int AddEntry(const wchar_t* text, CVantorContentListCtrlData* record);
  // Deletes every entry's record, then every entry.
  void FreeRecords();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  CVantorContentListCtrl* m_pContentList = nullptr;
};
