// The library list: the definitions of one library folder, the folder (or
// library root) selected in its partner tree, on a list view control. Every
// row carries a CLibraryCtrlItem the list owns as its item data (freed when
// the row goes); a row becoming selected, or losing its selection, tells
// the helper, so the bound preview window shows the selection.
//
// The list offers the definition operations of its folder: new, cut, copy,
// paste, rename (label editing), delete, duplicate, edit, assign a material
// and insert a plant, from its keys (Del, Ctrl+C, Ctrl+X, Ctrl+V, F2, F5),
// a double click and two context menus (a row's, the background's). The
// operations themselves, with their confirmations and messages, are the
// helper's; the list decides what it offers and where results appear. An
// empty list says "Empty folder", or how to insert the built-in light kind
// its partner tree has selected.
//
// Every operation that lets the user answer something (a confirmation, an
// editor, a menu) works on a copy of the row's record and finds its row
// again afterwards: the list may have been filled anew meanwhile, and then
// no other row is touched.
#pragma once

#include <afxcmn.h>

#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"

class CLibraryTreeCtrl;

class CLibraryListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CLibraryListCtrl)
 public:
  explicit CLibraryListCtrl(int contentType);
  ~CLibraryListCtrl() override;

  // The view bits the list always has: a single-selection list whose
  // selection shows while it has no focus (0xF).
  static constexpr DWORD kViewStyle = LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Puts kViewStyle in place of the view bits and sets the helper's images
  // as the small image list when the application's images are loaded.
  void ApplyStyle();

  CLibraryCtrlHelper& Helper() { return m_helper; }
  // The helper's content type: 0 materials, 1 plants, 2 lights.
  int GetContentType() const { return m_helper.m_contentType; }

  // ---- The folder shown
  // Fills the list with the definitions of a library's root or a folder
  // (the record of a library or folder); the row named name (without
  // regard to case) is selected when given. The number of rows, or a
  // negative value for no record or a folder that cannot be read (the list
  // is then empty and names no folder).
  int ShowFolder(const CLibraryCtrlItem* record, const wchar_t* nameToSelect);
  // Shows the same folder again, keeping the selected definition selected
  // while it exists.
  void RefreshList();
  // After a library was renamed: the list, its folder and every row take
  // the library record's name and file path. Only for a library record.
  void UpdateLibrary(const CLibraryCtrlItem& record);
  const CLibraryCtrlItem& CurrentFolder() const { return m_currentFolder; }
  const LX_wString& LibraryName() const { return m_libraryName; }
  const LX_wString& LibraryPath() const { return m_libraryPath; }
  // "" for the library root, else ending in one "\".
  const LX_wString& Folder() const { return m_folder; }

  // ---- Rows
  // A row for a definition of the folder shown, named name; -1 for an
  // empty name.
  int AddRow(const wchar_t* name);
  // A copy of the record becomes a row, labelled with its name, with the
  // helper's image for it, whatever folder it names; selected when asked.
  // The row, or -1 when the control refuses it.
  int AppendRecord(const CLibraryCtrlItem& record, bool select);
  // A record an operation returned (the list takes it): a row when it lies
  // in the folder shown, freed otherwise; other pages of its content kind
  // are told either way. With select the row is selected and its label
  // edited. The row, or -1.
  int InsertItemRecord(CLibraryCtrlItem* record, bool select);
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
  // Selects the first row naming the same definition (SameLibraryItem);
  // its row, or -1.
  int SelectItemRecord(const CLibraryCtrlItem& record);
  // The first row naming the same definition, without selecting it; -1.
  int FindRowOfRecord(const CLibraryCtrlItem& record) const;

  // ---- Definition operations (the selected row is the first selected)
  // A new definition under a free name in the folder shown, selected with
  // its label in editing; true when a row was inserted.
  bool AddNewDefinition();
  // Deletes the row's definition after the user confirmed it, then the
  // row. False for a row outside the list or without a record, when the
  // user declined or the delete failed.
  bool DeleteRow(int row);
  bool DeleteSelectedItem();
  // The selected definition on the clipboard; its row, or -1.
  int CopySelectedItem();
  // Copy, then delete with the confirmation (declining keeps the row and
  // the clipboard copy); the row, or -1.
  int CutSelectedItem();
  // The clipboard's definition copied into the folder shown, selected with
  // its label in editing.
  bool PasteItem();
  // A copy of the row's definition beside it, selected with its label in
  // editing; only while the helper shows definitions.
  bool DuplicateRow(int row);
  // Opens the editor of the row's definition; a definition saved elsewhere
  // gets a row when it lies in the folder shown.
  bool EditRow(int row);
  bool EditRowOnDoubleClick(int row);
  bool AssignSelectedMaterial();
  // Renames the row's definition (the helper validates and shows its
  // messages; a name with "\" or "/" is refused here) and relabels its row;
  // true when renamed.
  bool RenameRow(int row, const wchar_t* text);
  // Starts label editing on the row (selected and made visible).
  bool StartRename(int row);
  // The clipboard holds a "Vantor 2.0 Clip" record.
  static bool ClipboardOffersClip();

  // The row menu for a row, else (row -1) the background menu, at a client
  // point.
  void ShowContextMenu(int row, CPoint point);

  CLibraryTreeCtrl* PartnerTree() const { return m_partnerTree; }
  // Links both ways (null unlinks this list's partner).
  void SetPartnerTree(CLibraryTreeCtrl* tree);

  // A double click edits the selected definition; the hosts that choose
  // with a double click turn it off.
  bool m_doubleClickActions = true;

  // The text an empty list shows: the insert hint of the built-in light
  // kind selected in the partner tree, else "Empty folder".
  CString EmptyText() const;

 protected:
  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnItemChanged(NMHDR* notification, LRESULT* result);
  afx_msg void OnDeleteItem(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnDblClk(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginDrag(NMHDR* notification, LRESULT* result);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnLibraryCtrlMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CLibraryTreeCtrl;

  // Removes every row and frees its record.
  void DeleteAllRows();
  // Removes one row and frees its record.
  void RemoveRow(int row);
  // The client area below a visible header child, and that child's
  // rectangle (empty without one).
  CRect PaintArea(CRect* header) const;
  void PaintEmpty(CDC& dc, const CRect& area);

  CLibraryCtrlItem m_currentFolder{CLibraryCtrlItem::none, nullptr, nullptr};
  LX_wString m_libraryName;
  LX_wString m_libraryPath;
  LX_wString m_folder;
  // True only while Escape closes the label editor.
  bool m_cancelEdit = false;
  CLibraryCtrlHelper m_helper;
  CLibraryTreeCtrl* m_partnerTree = nullptr;
};
