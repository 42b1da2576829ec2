// The state and shared actions of one library control: its content type,
// the tree or list that owns it, the preview window bound to it and the
// live preview picture it renders for that window.
//
// Content types: 0 materials (".mlib", kind 1), 1 plants (".plib", kind 2),
// 2 lights (".llib", kind 4); any other type maps to ".mlib" and kind 16.
// The clipboard library of a type is "VantorClipboard" in the support
// folder, with ".mlib", ".plib" or, for lights, ".lib".
//
// Previews. When a definition is selected in the owning control, the
// engine renders it into a hidden child window of the control
// ("VantorContentPreview") and the result is copied into the live picture:
// 24 bits, square, as large as the smaller side of the preview window's
// client area (less 2 for a framed window, one whose style has any of its
// three lowest bits set). Materials show the engine's material preview,
// plants its plant preview (rendered or wireframe), light fixtures the
// picture file the fixture names, found on the search path (also with
// ".jpg" added). A light fixture that cannot be shown says why inside the
// picture; a material or plant that cannot be rendered leaves the picture
// in the window colour. Previews run synchronously on the user-interface
// thread; the picture is made again only when its size changes.
//
// The message protocol. Every window involved talks through one registered
// message (RegisterLibraryCtrlMessage): wParam a code, lParam as below.
//   1  helper -> preview window (sent): the live picture (CQuarnUiDib*)
//   2  helper -> preview window (sent): int[2], the picture's width, height
//   2  preview window -> tree and list (posted): its new client size
//      (width low word, height high word); the helpers re-fit and render
//      the last definition again
//   3  helper -> tree's parent (sent): the tree's NMTREEVIEW
//   4  helper -> list's parent (sent): the list's NMLISTVIEW
//   5  helper -> control's parent (sent): the selected CLibraryCtrlItem
//   7  preview window -> control (sent): a pane: show its definition in
//      the controls, or store the selection in an empty pane
//   8  preview window -> controls (posted): a pane was double-clicked;
//      lParam the pane's index in the preview window (looked up on
//      receipt: CStaticPreviewWnd::PaneAt); passed on, with the same
//      index, to the control's parent when the pane shows the selection
//   9  preview window -> control (sent): a pane's context menu
//   13 preview window -> control (sent): render a pane's definition
//   14 preview window -> controls (posted): drag a pane's definition;
//      lParam the pane's index, as with 8
//   10 helper -> preview window (sent): a definition was deleted (item)
//   11 helper -> preview window (sent): renamed (two items: old, new)
//   12 helper -> preview window (sent): edited (a pane item holding it)
//   15 helper -> the plug-in dialog hosting the control (sent): "Insert
//      Plant" was chosen there; the dialog takes the CLibraryCtrlItem
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include <afxcmn.h>
#include <lattix.h>

class CLibraryCtrlItem;
struct CLibraryClipRecord;
class CLibraryCtrlPreviewPaneItem;
class CLibraryListCtrl;
class CLibraryTreeCtrl;
class CQnOxDoc;

// The id of the controls' registered message (registered on first use).
UINT RegisterLibraryCtrlMessage();

class CLibraryCtrlHelper {
 public:
  explicit CLibraryCtrlHelper(int contentType) : m_contentType(contentType) {}
  ~CLibraryCtrlHelper();
  CLibraryCtrlHelper(const CLibraryCtrlHelper&) = delete;
  CLibraryCtrlHelper& operator=(const CLibraryCtrlHelper&) = delete;

  int ContentType() const { return m_contentType; }
  const wchar_t* GetLibraryExtension() const;
  int GetContentKind() const;
  // True when a name was produced.
  bool GetClipboardLibraryPath(LX_wString& path) const;
  // The item's image in the helper's image list: materials 0 for a library
  // or folder, 1 for a definition; plants 2; lights by light kind; -1 for
  // an item of kind none (lights: an unknown light kind).
  int GetItemImage(const CLibraryCtrlItem& item) const;
  // The clip record type of an item: materials 1 library, 2 folder, 3
  // otherwise; plants 4, 5, 6; lights the item's light kind.
  int GetClipItemType(const CLibraryCtrlItem& item) const;
  // The 16-pixel library images, copied from the application's set when it
  // is loaded (empty otherwise).
  CImageList& ImageList();

  // A library and a free name for a new definition of the helper's type:
  // the "User" library found on the search path (made in the support
  // folder when there is none; an existing one is never emptied) and "New
  // Material", "New Material(1)", ... free in its root. False, with no
  // message, when the library can be neither found nor made, or does not
  // open.
  // Escape and Enter belong to a control's open label editor: Escape closes
  // it without renaming (cancel is set while it closes), Enter closes it
  // and renames. True when the key was taken.
  static bool EndLabelEditOnKey(const MSG& message, CEdit* editor, bool& cancel);

  static bool ProposeNewUserDefinition(LX_wString& libraryPath, LX_wString& libraryName,
                                       const CLibraryCtrlHelper& helper, LX_wString& definitionName);

  // ---- The owning control
  // The tree's window, else the list's, else null.
  HWND GetOwnerWindow() const;
  // The tree's caret item, else the list's first selected row, else null.
  CLibraryCtrlItem* GetSelectedItem() const;
  // 2 rendered, 1 wireframe: the mode of the list's partner tree when the
  // owner is a list with one (followed along the chain), else this
  // helper's; 2 when the mode's low two bits are 0.
  int GetPlantPreviewMode() const;
  int TogglePlantPreviewMode();

  // ---- Binding and the picture
  // Binds the preview window (null, or one that is not a live window, or a
  // helper whose control is not live, unbinds). The first binding makes the
  // hidden render window; binding re-fits the live picture. A
  // CStaticPreviewWnd is linked to the owning tree and list.
  void AttachPreviewWnd(CWnd* previewWnd);
  // The bound preview window while it is a live window, else null.
  CWnd* PreviewWnd() const;
  // Fits a picture to the preview window (see the header comment), filled
  // with the window colour when it is made; with resize the render window
  // takes the picture's size. False without a live preview or render
  // window, or when the picture cannot be made.
  bool PrepareDib(CQuarnUiDib& dib, bool resizeRenderWnd);
  // Sends code 2 (with size, for a picture of at least 1 x 1) and code 1
  // (when the picture exists) to a live preview window.
  void NotifyPreview(bool withSize);
  // The registered message to a live preview window; 0 without one.
  LRESULT SendToPreview(int code, LPARAM lParam);

  // ---- Rendering
  // Renders a definition (library reference, item path) into the live
  // picture; on success it becomes the definition shown (PreviewLibrary,
  // PreviewItemPath). False without an engine document or preview window,
  // with an empty argument, or when the definition cannot be rendered.
  bool RenderPreview(const wchar_t* library, const wchar_t* itemPath);
  // Renders a pane's definition into the pane's picture.
  bool RenderIntoPane(CQuarnUiDib& dib, CLibraryCtrlPreviewPaneItem& pane);
  // A light fixture's picture file drawn into the picture, or the reason
  // it cannot be: "Error Loading light def", "Preview image not
  // specified", "Error loading <picture name>". False only for an empty
  // argument or a picture that cannot be drawn into.
  bool RenderLightFixturePicture(const wchar_t* library, const wchar_t* itemPath, CQuarnUiDib& dib);

  // ---- Selection and panes
  void OnTreeSelChanged(const NMTREEVIEW& notification);
  void OnListItemChanged(const NMLISTVIEW& notification);
  // Tells the control's parent (code 5) and renders the live preview of a
  // definition, or clears it; the preview window gets code 1 either way.
  void OnSelectionChanged(CLibraryCtrlItem* item);
  // The item into the pane, rendered, and the preview window repainted.
  bool ShowItemInPane(CLibraryCtrlPreviewPaneItem& pane, const CLibraryCtrlItem& item);
  // Brings the tree and list to a pane's definition.
  bool ShowItemInControls(const CLibraryCtrlItem& item);
  // The context menu of a pane at its menu point.
  void ShowPreviewMenu(CLibraryCtrlItem* selected, CLibraryCtrlPreviewPaneItem* pane);
  // Asks for the plant preview background and renders the selection again.
  void ChoosePlantPreviewSkyColor();
  // The handler of the registered message for the tree and the list: their
  // current selection, the message's lParam and code. Answers 0.
  LRESULT OnRegisteredMessage(CLibraryCtrlItem* selected, LPARAM lParam, int code);

  // ---- Actions on the selected objects and the views
  // Materials, assigning offered, a definition selected and some normal or
  // locked active object selected in the host document.
  bool CanAssignToSelection() const;
  // Assigns a material definition to every selected, visible, renderable
  // object and reports the count once ("Vantor material assigned to %d
  // selected objects"). False without the viewport drop target or for an
  // item that is not a definition; true otherwise, also when nothing was
  // selected (then silently).
  bool AssignMaterialToSelectedObjects(const CLibraryCtrlItem& item);
  // Inside a plug-in dialog the dialog gets the item (code 15); otherwise a
  // plant definition starts the plant command ("! _-VantorPlant <library>
  // <item path>", both quoted as script tokens). Always false.
  bool InsertPlant(const CLibraryCtrlItem& item);

  const CQuarnUiDib& Dib() const { return m_dib; }
  CWnd* RenderWnd() { return &m_renderWnd; }
  const LX_wString& PreviewLibrary() const { return m_previewLibrary; }
  const LX_wString& PreviewItemPath() const { return m_previewItemPath; }

  int m_contentType;
  CLibraryTreeCtrl* m_tree = nullptr;  // the owning tree, not owned
  CLibraryListCtrl* m_list = nullptr;  // the owning list, not owned
  // The owning tree lists definitions under its folders.
  bool m_showDefinitions = true;
  // The owning control offers "Assign to selected objects".
  bool m_offerAssign = false;
  int m_plantPreviewMode = 2;  // 2 rendered, 1 wireframe

 private:
  CWnd* OwnerCtrl() const;
  // The pane of the bound preview window at an index posted with codes 8
  // and 14; null when it holds none there.
  CLibraryCtrlPreviewPaneItem* PostedPane(LPARAM index) const;
  // Renders by content type into a picture.
  bool RenderByType(CQnOxDoc* doc, CQuarnUiDib& dib, const wchar_t* library, const wchar_t* itemPath);
  bool RenderMaterialPreview(CQnOxDoc* doc, CQuarnUiDib& dib, const wchar_t* library, const wchar_t* itemPath);
  bool RenderPlantPreview(CQnOxDoc* doc, CQuarnUiDib& dib, const wchar_t* library, const wchar_t* itemPath);

  HWND m_previewWnd = nullptr;   // the bound preview window (not owned)
  CWnd m_renderWnd;              // hidden child of the owning control
  CQuarnUiDib m_dib;
  CImageList m_imageList;
  LX_wString m_previewLibrary;
  LX_wString m_previewItemPath;

  // Library edits (LibraryEditOperations.cpp). Each answers false (or
  // null) when nothing was changed; the calling control then keeps its
  // rows. Messages are owned by the parent window (may be null). A change
  // the user asked for that does not happen is told and fails the run
  // (TellLibraryChangeFailed); a No to a confirmation is the user's own.
 public:
  // Deletes a library file, a folder or a definition after the user
  // confirmed it (ConfirmLibraryDelete). A deleted definition goes to the
  // preview window as code 10. False when the user said No or the file or
  // library refused the delete.
  bool DeleteItem(CWnd* parent, CLibraryCtrlItem& item);
  // An empty library file "New Library<ext>", "New Library(1)<ext>", ... in
  // the support folder, as a new library item (the caller owns it); a name
  // another program takes meanwhile gives way to the next. Null when none
  // can be made (a read-only folder says so).
  CLibraryCtrlItem* CreateLibrary();
  // Gives a folder item a new name, with everything in it, in one change of
  // the library (COx3Library::RenameFolder): nothing another program puts
  // into the folder meanwhile is left behind, and a name another program
  // takes meanwhile is refused as a taken name. False, with the library as
  // before, when the rename is refused or fails.
  bool RenameFolder(CLibraryCtrlItem& item, CWnd* parent, const wchar_t* newName);
  // Copies a folder tree (source, with its definitions and subfolders) to
  // destination in one library (a path with or without the type's
  // extension). Copies what it can; false when anything did not arrive, and
  // for a destination inside the source.
  bool CopyFolder(const wchar_t* libraryPath, const wchar_t* destination, const wchar_t* source);
  // ---- Copy, paste and edit of definitions (LibraryItemTransfer.cpp).
  // Every new item returned is allocated with new and owned by the caller.
  //
  // Puts a definition on the clipboard as a clip record that names a copy
  // of it saved in the content type's clipboard library, so that a paste
  // still works after the source has changed or gone. The clipboard library
  // is built in a temporary file of this copy's own and takes the place of
  // the earlier one as a whole only when the copy succeeded: a failed copy
  // leaves the earlier clipboard content usable, and says so. The tree item
  // must be set for a tree; a list index must be a row of the list.
  bool CopyToClipboard(HTREEITEM treeItem, int listIndex, const CLibraryCtrlItem& item);
  // The clip record on the clipboard pasted beside or under the target;
  // null when the clipboard holds none this control takes, which is told
  // ("Nothing to paste").
  CLibraryCtrlItem* PasteFromClipboard(const CLibraryCtrlItem& target);
  // A clip record's definition saved into the target's library and folder
  // under a free name ("Copy of %s", "Copy (%d) of %s"); null, with the
  // target library unchanged, when the record is refused (silently: a
  // record this control does not take) or anything fails (told).
  CLibraryCtrlItem* PasteClipRecord(const CLibraryClipRecord& record, const CLibraryCtrlItem& target);
  // Edits a definition in the engine's editor and saves it where the user
  // chose (overwrite, or Save As to another library or item path); with a
  // material, every library material of the active document is refreshed
  // from its library. When saved elsewhere, newItem receives a new item of
  // the saved place (owned by the caller); otherwise it is left unchanged.
  bool EditDefinition(const CLibraryCtrlItem& item, CLibraryCtrlItem*& newItem);

  // Gives a definition item a new name (trimmed): saved under the new name
  // first, the old one deleted after. A change of letter case only is one
  // save in place. The preview window gets code 11 with {old item, item}.
  bool RenameDefinition(CLibraryCtrlItem& item, CWnd* parent, const wchar_t* newName);
};
