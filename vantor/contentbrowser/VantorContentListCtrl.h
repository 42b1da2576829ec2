// The content list: the libraries of one content kind (1 materials, 2
// plants, 4 lights) found on the library search path and, opened, the
// folders and definitions inside one of them. It keeps a current location
// and a Back history, remembers both location and view mode in its content
// tab, fills its page's folder combo, offers five view modes (thumbnails,
// tiles, icons, list, details) and the item commands of its context menus:
// new, rename, delete, duplicate, cut, copy, paste, drag, properties and
// assign.
//
// Every entry's item data is a heap CVantorContentListCtrlData the list
// owns. Every library access builds the engine library objects for that one
// operation only. While thumbnails are built or a deletion runs the list is
// busy: the host's wait call pumps messages then, so the list shows no menu,
// answers no display-text request, keeps its entries and refuses to move.
//
// Entries lie in rows of one fixed height, so that a drag over the list
// finds the entry under the cursor with HitTest.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <lattix/arrays.h>

#include <memory>

#include "contentbrowser/VantorContentListCtrlData.h"
#include "core/VantorImageListSet.h"

class COx3Library;
class COx3Material;
class COx3PlantDef;
class COx3LuminaireDef;
class COx3Doc;
class CQuarnUiDib;
class CVantorContentComboBox;
class CVantorContentTab;

class CVantorContentListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CVantorContentListCtrl)
 public:
  enum ViewMode { thumbnails = 0, tiles = 1, icons = 2, list = 3, details = 4 };
  // Context menus and their commands.
  enum : UINT {
    kMenuList = 13016,      // no entry selected
    kMenuItem = 13017,      // entries selected
    kMenuMaterial = 13018,  // one material among them: with Assign
    kRefresh = 32778,
    kThumbnailsView = 32779,
    kTilesView = 32780,
    kIconsView = 32781,
    kListView = 32782,
    kDetailsView = 32783,
    kBack = 32784,
    kNewLibrary = 32787,
    kNewFolder = 32788,
    kNewDefinition = 32789,
    kHome = 32790,
    kProperties = 32791,
    kRename = 32792,
    kDelete = 32793,
    kCut = 32794,
    kCopy = 32795,
    kPaste = 32796,
    kDuplicate = 32797,
    kAddToFavorites = 32798,
    kAssign = 32844,
    kFirstCommand = kRefresh,
    kLastCommand = kAssign,
  };
  // Height of one entry's row, in pixels.
  static constexpr int kRowHeight = LISTVIEW_ITEM_HEIGHT;
  // The list's control id in a page, and its hidden preview child's.
  static constexpr UINT kControlId = 100;
  static constexpr UINT kPreviewId = 101;
  // Pictures of the Thumbnails view are this many pixels square.
  static constexpr int kThumbnailSize = 100;
  // The styles a page creates the list with: icon view, selection always
  // shown, shared image lists, no label wrap, auto arrange, label editing,
  // a border, children and siblings clipped.
  static constexpr DWORD kPageStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                                      LVS_ICON | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP |
                                      LVS_AUTOARRANGE | LVS_EDITLABELS;

  // The list of a page of the content kind (1, 2 or 4); its view mode comes
  // from the kind's content tab (3 without one).
  explicit CVantorContentListCtrl(int contentKind = 0);
  ~CVantorContentListCtrl() override;

  using CListCtrl::Create;
  // A visible child filling the parent's client area.
  BOOL Create(CWnd* pParent, UINT nID);
  // The page's creation: kPageStyle, id 100, the given rectangle.
  BOOL CreateList(CWnd* pParent, const RECT& rect);
  BOOL CreateList(CWnd* pParent) { return CreateList(pParent, CRect(0, 0, 0, 0)); }

  int GetContentKind() const { return m_nContentKind; }
  // The page's folder combo (null: none); set before the window is made.
  // The combo learns the list in return.
  void SetFolderCombo(CVantorContentComboBox* combo);
  CVantorContentComboBox* GetFolderCombo() const { return m_pFolderCombo; }

  // ---- Place
  // The kind's entry of the application's tab manager; null when none.
  CVantorContentTab* GetContentTab() const;
  // ".mlib", ".plib", ".llib" for kinds 1, 2, 4; null otherwise.
  const wchar_t* GetKindExtension() const;
  // Shows the libraries (and, for lights, the built-in kinds); with push
  // the current location goes on the Back history. The number of library
  // entries; -1 while busy (nothing changes then).
  int ShowLibraries(bool pushHistory);
  bool ShowLibraries() { return ShowLibraries(false) >= 0; }
  // Refills the library list; its count, -1 without a kind extension.
  int ListLibraries();
  // The clipboard library of the list's kind, created when missing; null
  // when it cannot be made.
  const wchar_t* GetClipboardLibraryPath();
  void AddBuiltInLightKinds();
  // Opens a library or folder (true when shown), edits a definition or
  // places a built-in light kind in the active view (true when done).
  bool Navigate(CVantorContentListCtrlData location, bool pushHistory);
  // The previous location; the top level with an empty history. False
  // while busy (the history keeps its entry).
  bool Back();
  // Shows the same place again, sorted and arranged.
  void Refresh();
  // The page's call after another page's list moved: takes its history.
  void CopyHistoryFrom(const CVantorContentListCtrl& other);
  const CVantorContentListCtrlData& Location() const { return m_Location; }
  const LX_ClassArray<CVantorContentListCtrlData>& History() const { return m_History; }
  const LX_ClassArray<CVantorContentListCtrlData>& Libraries() const { return m_Libraries; }

  // ---- View
  // Sets the mode (0 thumbnails .. 4 details; others show a list with the
  // icon view's extended styles) and keeps it in the content tab.
  void SetViewMode(int mode);
  int GetViewMode() const { return m_nViewMode; }
  bool IsBusy() const { return m_bBusy; }
  CImageList& ThumbnailImages() { return m_ThumbnailImages; }
  int BaseImageCount() const { return m_nBaseImageCount; }
  CWnd& PreviewWindow() { return m_PreviewWnd; }

  // ---- Entries
  // Deletes every entry with its record and drops the rendered thumbnails;
  // nothing while busy.
  void ClearItems();
  // Appends a heap record (taken over) as the last entry; its index, or -1
  // (the record is deleted then).
  int AddItem(CVantorContentListCtrlData* record);
  CVantorContentListCtrlData* GetItemRecord(int index) const;
  int GetSelectedItems(CArray<int>& indices) const;
  int GetSingleSelection() const;
  void DeselectAll();
  void BeginRename(int index);
  void SortItems();
  static int CompareItems(const CVantorContentListCtrlData& a, const CVantorContentListCtrlData& b);

  // ---- Commands
  CVantorContentListCtrlData* NewItemRecord(int level) const;
  bool LoadMaterial(const CVantorContentListCtrlData& record, COx3Material& material, LX_wString* library,
                    LX_wString* itemPath);
  bool LoadPlant(const CVantorContentListCtrlData& record, COx3PlantDef& plant, LX_wString* library,
                 LX_wString* itemPath);
  bool LoadLight(const CVantorContentListCtrlData& record, COx3LuminaireDef& light, LX_wString* library,
                 LX_wString* itemPath);
  bool LoadDefinition(const CVantorContentListCtrlData& record, COx3Material& material, COx3PlantDef& plant,
                      COx3LuminaireDef& light, LX_wString* library, LX_wString* itemPath);
  // A free name in the current folder; false when the folder cannot be
  // selected or no name is free after 10 000 tries.
  bool MakeUniqueName(COx3Library& library, bool isFolder, LX_wString& name, const wchar_t* baseName);
  bool MakeNewLibraryPath(LX_wString& path) const;
  // 1 folder, 2 definition, 3 ask (a library at the top level).
  void NewItem(int what);
  bool AddNewDefinition(const wchar_t* name);
  // True accepts the new label.
  bool Rename(CVantorContentListCtrlData& record, const wchar_t* text);
  void DeleteSelected();
  bool ConfirmDelete(int contentKind, bool libraries);
  void DuplicateSelected();
  void AssignToSelectedObjects();
  // Whether a selected, visible object that is no light can take a
  // material.
  bool CanAssignToSelectedObjects() const;
  void AddToFavorites();
  // The copied entry's index, or -1 (0 for a list without a kind).
  int CopySelected();
  void CutSelected();
  void PasteClip();
  void Properties();
  bool EditMaterial(const CVantorContentListCtrlData& record, CWnd* parent);
  bool EditPlant(const CVantorContentListCtrlData& record, CWnd* parent);
  bool EditLight(const CVantorContentListCtrlData& record, CWnd* parent);

  // ---- Thumbnails
  void BuildThumbnails();
  bool MakeThumbnail(COx3Doc* document, int index);
  bool RefreshThumbnail(const CVantorContentListCtrlData& record);
  bool RenderMaterialThumbnail(const CVantorContentListCtrlData& record, CQuarnUiDib& picture,
                               COx3Doc* document);
  bool RenderPlantThumbnail(const CVantorContentListCtrlData& record, CQuarnUiDib& picture, COx3Doc* document);
  bool DrawLightThumbnail(const CVantorContentListCtrlData& record, CQuarnUiDib& picture);
  static bool DrawThumbnailText(CQuarnUiDib& picture, HFONT font, const wchar_t* text);

  // ---- Folder combo
  void FillFolderCombo(const CVantorContentListCtrlData* location);

  // The context menu the list would show for its selection (13016, 13017,
  // 13018), or 0 for none.
  UINT ContextMenuId() const;
  // Enables, disables and checks a menu's items for the list's state.
  void UpdateMenuState(CMenu& menu);
  // A command of the context menus; false for other ids.
  afx_msg BOOL OnMenuCommand(UINT id);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnDblClk(NMHDR* notification, LRESULT* result);
  afx_msg void OnGetDispInfo(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginDrag(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginRDrag(NMHDR* notification, LRESULT* result);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnAppCommandMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Sets busy and disables the combo; answers the value before.
  bool BeginBusy();
  void EndBusy(bool wasBusy);
  // Inserts a heap record (taken over; deleted when the insert fails).
  void InsertEntry(int at, CVantorContentListCtrlData* record);
  // Deletes the combo's records and empties it.
  void FreeComboRecords();
  void SendNavigate(const CVantorContentListCtrlData* location);
  void StoreLocationInTab() const;
  void ShowInTree(int mode, const wchar_t* libraryPath, const wchar_t* folder) const;
  COx3Library* KindLibrary(COx3Library& materials, COx3Library& plants, COx3Library& lights) const;
  bool SelectCurrentFolder(COx3Library& library) const;

  CVantorTrueColorImageList m_ThumbnailImages;
  int m_nViewMode = list;
  LX_ClassArray<CVantorContentListCtrlData> m_History;
  CVantorContentListCtrlData m_Location{18};
  int m_nBaseImageCount = 0;
  CWnd m_PreviewWnd;
  int m_nContentKind = 0;
  bool m_bBusy = false;
  LX_wString m_sClipboardLibraryPath;
  CVantorContentComboBox* m_pFolderCombo = nullptr;
  LX_ClassArray<CVantorContentListCtrlData> m_Libraries;
  CImageList m_SmallImages;
  // False once the control is gone: building thumbnails lets the host pump
  // messages, which may close the page that holds it.
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

// Adds the list's menus (13016 to 13018) and the New dialog (13021) to the
// library's resources.
void AddVantorContentListCtrlResources(win32::ResourceTable& table);
