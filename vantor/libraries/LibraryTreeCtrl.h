// The library tree: the library files of one content type found on the
// library search path (and, in a light tree, the six built-in light kinds),
// their folders and, when the helper's showDefinitions is set, their
// definitions, on a tree view control. Every tree item carries a
// CLibraryCtrlItem the tree owns as its item data (freed when the item
// goes); moving the caret tells the helper, so the bound preview window
// shows the selection, and the partner list shows the selected folder.
//
// Nothing is read before it is needed: the roots are file names only; a
// library is opened once to list its first level when its root is
// inserted, and deeper levels are read when their parent is expanded, one
// level ahead of what the user sees, so that folders with content show an
// expand button. Each item's children are read at most once per rebuild. A
// library or folder that cannot be read stays without children and is
// tried again at the next expansion of its parent or the next refresh.
//
// The commands (context menus, new, delete, cut, copy, paste, duplicate,
// edit, rename by label editing, keys, double clicks, drag start and drops
// of clip records) are in LibraryTreeCommands.cpp. The operations on the
// library files and their messages are the helper's; the tree decides what
// it offers and where results appear, and shows no message of its own
// beyond refusing a name the libraries cannot take.
#pragma once

#include <afxcmn.h>

#include "libraries/LibraryCtrlHelper.h"

class CLibraryCtrlItem;
class CLibraryListCtrl;
struct CLibraryClipRecord;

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

  // ---- Building
  // Binds the preview window (every call); the first call also sets the
  // image list and builds the tree, selecting the library (a name, or a
  // file path with or without extension) and the target path in it.
  void Initialize(CWnd* previewWnd, const wchar_t* library, const wchar_t* targetPath);
  // Deletes every item and builds the roots again. Roots the library
  // names are selected and expanded, and the target path below them
  // ("Marble\Polished\" a folder, "Marble\Polished" a definition) is
  // loaded, expanded and selected; with several such roots the last one
  // keeps the selection. Without a selection the first root is selected.
  void Rebuild(const wchar_t* library, const wchar_t* targetPath);
  // Rebuilds, keeping the selected item and the partner list's row, when
  // the tree is next painted or asked about its items: a tree nobody looks
  // at (a hidden page's, or any while no screen is painted) is not read
  // again from the library files for every new or opened document.
  void RefreshContents();
  // Fills m_roots from the search path (sorted; the built-in light kinds
  // appended in a light tree that shows them); the number of roots.
  int LoadLibraryList();
  // Reads the folders (and definitions, when shown) below an item once;
  // items on the way to the target path are loaded, expanded and the
  // target selected.
  void LoadChildren(HTREEITEM item, CLibraryCtrlItem* record, const wchar_t* targetPath);
  // Libraries and folders before definitions; otherwise by name without
  // regard to case.
  static int CompareLibraryCtrlItems(const CLibraryCtrlItem& a, const CLibraryCtrlItem& b);
  const LX_ClassArray<CLibraryCtrlItem>& Roots() const { return m_roots; }

  // A copy of the record becomes a new item under the parent, labelled with
  // its name, sorted among its siblings, with the helper's image for it.
  // Null when the control refuses the item (the copy is freed).
  HTREEITEM InsertItemRecord(const CLibraryCtrlItem& record, HTREEITEM parent = TVI_ROOT);
  // A record an operation returned (owned from here on) under the parent:
  // freed, with null answered, when it is a definition in a tree that
  // shows none or the control refuses it. Select (or edit) selects it and
  // makes it visible, edit starts renaming it, notify tells the content
  // browser's page of the same kind.
  HTREEITEM InsertItemRecord(HTREEITEM parent, bool select, bool edit, bool notify, CLibraryCtrlItem* record);
  // The record of one of the tree's items; null for none or a stale item.
  CLibraryCtrlItem* GetItemRecord(HTREEITEM item) const;
  // The record of the caret item, or null.
  CLibraryCtrlItem* GetSelectedItem() const;
  CLibraryCtrlItem* GetCaretItem() const { return GetSelectedItem(); }
  // The tree item whose record this is; null when it is none of the tree's.
  HTREEITEM FindItemOfRecord(const CLibraryCtrlItem* record) const;
  // The handle names a live item of this tree (a record reader's check of
  // a tree item id: another tree's or a deleted item is none).
  bool HoldsItem(HTREEITEM item) const;

  // ---- Finding
  // The first library root a reference names: its file path with
  // extension or without (without regard to case), its name (exactly), or
  // its name as a file name with the content type's extension (without
  // regard to case). Null for an empty reference or none.
  HTREEITEM FindLibraryItem(const wchar_t* library);
  // The child folder of an item by name (without regard to case), its
  // children loaded; null for an empty name, no item, TVI_ROOT or none.
  HTREEITEM FindChildFolder(const wchar_t* name, HTREEITEM item);
  // The folder a path ("A\B\", empty parts skipped) names below a library
  // item; null when a part is missing or the path is empty.
  HTREEITEM FindFolderItem(HTREEITEM libraryItem, const wchar_t* folderPath);
  // The library or folder item that holds a record's definition or folder.
  HTREEITEM FindFolderOfRecord(const CLibraryCtrlItem& record);
  // The item an item path names in a library (a path ending in "\" names a
  // folder, an empty one the library); with addExtension the content
  // type's extension is added to the library first.
  HTREEITEM FindItem(const wchar_t* library, const wchar_t* itemPath, bool addExtension);

  // Sets mode & 3 as the plant preview mode of this tree's helper and of
  // the partner list's; false, and nothing changed, when that is 0.
  bool SetPlantPreviewMode(int mode);

  // The list that shows the definitions of the tree's selected folder.
  CLibraryListCtrl* PartnerList() const { return m_partnerList; }
  // Links both ways (null unlinks this tree's partner).
  void SetPartnerList(CLibraryListCtrl* list);

  // ---- Commands (LibraryTreeCommands.cpp)
  // Adds below or beside an item: kind 0 a library, 1 a folder, 2 a
  // definition, 3 asks which. True when something was added and shown.
  bool AddNewItem(HTREEITEM item, int kind);
  // A new library file in the support folder, shown selected and renaming.
  bool AddNewLibrary();
  // Deletes a library, folder or definition after the helper's
  // confirmation, and its item; false for built-in light kinds or when
  // nothing was deleted. (CTreeCtrl::DeleteItem removes an item only.)
  bool DeleteItem(HTREEITEM item);
  // The caret definition onto the clipboard; the caret item, or null.
  HTREEITEM CopySelectedItem();
  // Copy, then delete after the helper's confirmation.
  HTREEITEM CutSelectedItem();
  // The clipboard's definition into the item's folder, shown renaming.
  HTREEITEM PasteItem(HTREEITEM item);
  // A copy of a definition beside it, shown renaming.
  HTREEITEM DuplicateItem(HTREEITEM item);
  // Edits a definition; one saved elsewhere is shown selected there.
  bool EditItem(HTREEITEM item);
  // The caret material onto the selected objects.
  bool AssignSelectedMaterial();
  // Renames the record of an item (trimmed); false keeps the old label.
  bool RenameItem(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* text);
  // A clip record dropped on an item: copied into its folder, or moved (the
  // source deleted through its own control after its confirmation) when
  // the user chose "Move Here". The new item (or, in a tree that hides
  // definitions, the target) or null when nothing was copied. A record
  // that is not a definition of this tree's content type, or names no
  // definition, changes nothing.
  HTREEITEM DropItem(const CLibraryClipRecord& record, HTREEITEM target);

  BOOL PreTranslateMessage(MSG* message) override;

  // A double click edits a definition or inserts a built-in light; the
  // hosts that choose with a double click turn it off.
  bool m_doubleClickActions = true;
  // A light tree lists the six built-in light kinds among its roots.
  bool m_showBuiltInLights = true;

 protected:
  afx_msg void OnSelChanged(NMHDR* notification, LRESULT* result);
  afx_msg void OnItemExpanding(NMHDR* notification, LRESULT* result);
  afx_msg void OnItemExpanded(NMHDR* notification, LRESULT* result);
  afx_msg void OnDeleteItem(NMHDR* notification, LRESULT* result);
  afx_msg void OnRClick(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnDblClk(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginDrag(NMHDR* notification, LRESULT* result);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnRegisteredMessage(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  // Runs a waiting refresh before the tree paints or answers about its
  // items.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CLibraryListCtrl;

  // The rebuild RefreshContents asks for, at once.
  void RefreshNow();

  // The first item, depth first, that the match takes; null for none.
  template <class Match>
  HTREEITEM FindFirst(Match match) const;
  // Frees the records of an item and everything below it (TVI_ROOT: all).
  void FreeRecords(HTREEITEM item);
  // Removes an item and everything below it, records included.
  void RemoveItem(HTREEITEM item);
  // Loads every child that is neither a definition nor loaded.
  void LoadChildrenOfChildren(HTREEITEM item);
  // Tells the content browser's page of this kind about a record.
  void NotifyContentTabs(const CLibraryCtrlItem& record);

  void ShowBackgroundMenu(CPoint point);
  void ShowItemMenu(HTREEITEM item, CPoint point);
  bool ClipboardOffersRecord() const;
  bool RenameLibrary(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* name);
  bool RenameFolder(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* name);
  bool RenameDefinition(CLibraryCtrlItem* record, HTREEITEM item, const wchar_t* name);
  void SetLibraryOfChildren(HTREEITEM item, const LX_wString& libraryPath, const LX_wString& libraryName);
  void SetFolderOfChildren(HTREEITEM item, const LX_wString& folder);
  HTREEITEM CopyDroppedItem(const CLibraryClipRecord& record, HTREEITEM target, CLibraryCtrlItem*& handedBack);
  // Deletes the dragged definition from the control it came from, after
  // making sure the row or item still holds it; nothing else is deleted.
  void DeleteDragSource(const CLibraryClipRecord& record, CWnd* source);

  LX_ClassArray<CLibraryCtrlItem> m_roots;
  bool m_initialised = false;
  bool m_cancelEdit = false;
  bool m_bRefreshPending = false;
  CLibraryCtrlHelper m_helper;
  CLibraryListCtrl* m_partnerList = nullptr;
};
