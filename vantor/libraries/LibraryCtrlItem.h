// The item of every row of the library tree and list: one library file, one
// folder inside a library, one definition or one built-in light kind, with
// the paths the engine library needs derived from it.
//
// Paths inside a library: a folder path is its names each followed by "\"
// ("" is the root); an item path is a folder path followed by a name.
#pragma once

#include <windows.h>
#include <afxole.h>

#include <lattix.h>
#include <quarn/QuarnDib.h>

class CLibraryCtrlHelper;
struct CLibraryClipRecord;

class CLibraryCtrlItem {
 public:
  enum Kind { library = 0, folder = 1, definition = 2, none = 3 };
  // Light kind codes: 9 a light fixture definition, 10 to 17 the built-in
  // light kinds, 18 not a light kind.
  enum { lightFixture = 9, noLightKind = 18 };

  // The strings from the arguments (null gives ""); library path and name
  // empty, not loaded, light kind 18.
  CLibraryCtrlItem(int kind, const wchar_t* folder, const wchar_t* name);
  // The item a clip record names (FromClipRecord on an item of kind none).
  explicit CLibraryCtrlItem(const CLibraryClipRecord& record);
  CLibraryCtrlItem(const CLibraryCtrlItem& other) = default;
  CLibraryCtrlItem& operator=(const CLibraryCtrlItem& other);
  virtual ~CLibraryCtrlItem() = default;

  // The definition's path in its library: the folder, a "\" when the folder
  // lacks one, the name. With trailing the result ends with one "\" (unless
  // empty); without, one final "\" is removed.
  LX_wString GetItemPath(bool trailing) const;
  // A folder item's own path (folder joined with name); the folder of any
  // other item. The same trailing rule.
  LX_wString GetFolderPath(bool trailing) const;
  // The library file path; without extension the text before its last "."
  // (unchanged without one).
  LX_wString GetLibraryPath(bool withExtension) const;
  // The file name of the library path without folder and extension.
  LX_wString GetLibraryTitle() const;
  // 0 library, 1 folder, 2 any other kind.
  int GetNotifyMode() const;
  // The library name and the item path (without "\") are both set.
  bool HasDefinitionPath() const;
  bool IsBuiltInLightKind() const { return m_lightType != lightFixture && m_lightType != noLightKind; }
  // What a built-in light kind does when it is used ("Double click or drag
  // and drop to insert point light", ...); null for a fixture or no light.
  const wchar_t* GetLightKindHint() const;
  bool AddDefinition(class CLibraryCtrlHelper& helper, const wchar_t* name) const;  // LibraryEditOperations.h

  // Takes the kind and strings from a clip record: types 1, 4, 7 a
  // library, 2, 5, 8 a folder, 3 and 6 a definition, 9 to 17 a definition
  // of that light kind; any other type (18 included) none. The light kind
  // stays as it was for every type outside 9 to 17.
  void FromClipRecord(const CLibraryClipRecord& record);

  // A copy of this definition beside it in its folder under a free name
  // ("Copy of %s", ...), as a new item owned by the caller; null when the
  // helper does not show definitions, for any other kind, or on failure.
  CLibraryCtrlItem* Duplicate(CLibraryCtrlHelper& helper) const;

  // Starts dragging this item (a definition or a built-in light kind) as a
  // clip record written by the helper's control (tree item 0 and list index
  // -1 for a preview pane), with copy, move and link allowed; the effect
  // the drop answered. While the host runs a command nothing is dragged and
  // the command line says so ("Drag and drop not allowed while in a
  // command").
  DROPEFFECT StartDrag(CLibraryCtrlHelper& helper, HTREEITEM treeItem, int listIndex) const;

  LX_wString m_name;
  LX_wString m_folder;
  LX_wString m_libraryPath;
  LX_wString m_libraryName;
  bool m_loaded = false;
  int m_kind = none;
  int m_lightType = noLightKind;
};

// Drops a built-in light kind at the centre of the active view, as a drop
// there would. False for a light fixture or an item that is no light kind,
// without an active view, or when the drop refused it (a goniometric light
// or a light dome is not placed this way).
bool InsertLightAtViewCenter(const CLibraryCtrlItem& item, CLibraryCtrlHelper& helper);

// Both name the same definition: library paths with extension and item
// paths without trailing "\" equal without regard to case.
bool SameLibraryItem(const CLibraryCtrlItem& a, const CLibraryCtrlItem& b);

// Fills a record the caller has reset with type 18: the type, the list
// index (also as the second index), the tree item and source window (as
// their handle ids), the four strings (the library path with extension) cut
// to their capacity, and the mark of a library control.
void FillClipRecordFromItem(const CLibraryCtrlItem& item, int itemType, int listIndex, HWND sourceWindow,
                            HTREEITEM treeItem, CLibraryClipRecord& record);

// One pane of a preview window: the definition it shows, its place in the
// window and its picture.
class CLibraryCtrlPreviewPaneItem : public CLibraryCtrlItem {
 public:
  // An empty item of kind "none", not yet placed.
  CLibraryCtrlPreviewPaneItem();
  // The item's fields, not yet placed.
  explicit CLibraryCtrlPreviewPaneItem(const CLibraryCtrlItem& item);
  // Copies the item fields, the place, the picture and the menu point.
  CLibraryCtrlPreviewPaneItem(const CLibraryCtrlPreviewPaneItem& other) = default;
  CLibraryCtrlPreviewPaneItem& operator=(const CLibraryCtrlPreviewPaneItem& other);

  // Copies only the item fields.
  void SetItem(const CLibraryCtrlItem& item);
  // An empty definition without a picture; the place stays.
  void Clear();

  int m_paneIndex = -1;  // 0 is the live pane; -1 until placed
  CQuarnUiDib m_dib;
  RECT m_paneRect{};
  POINT m_menuPoint{};  // client point of the last context menu on the pane
};
