// The record by which one library item (a library, folder or definition of
// materials, plants or lights, or a built-in light kind) travels between
// windows: clipboard copies, drags and the direct drop calls all carry it,
// under the private format "Vantor 2.0 Clip". A dragged content tab travels
// as the 12-byte record under "Vantor 2.0 Content Tab Clip".
//
// Both are copied byte for byte through global memory, so their layouts are
// fixed: little-endian, UTF-16 strings with a terminating zero unit, and
// windows and tree items named by 32-bit handle ids (a handle id is only
// meaningful in the process that wrote it; readers check it names a live
// window of their own process of the expected kind before using it).
#pragma once

#include <afxole.h>

#include <cstddef>
#include <cstdint>

class CContentTabCtrl;
class CVantorContentListCtrlData;

// Item type codes, shared with the content list's item records.
enum LibraryClipItemType : std::int32_t {
  kClipMaterialLibrary = 1,
  kClipMaterialFolder = 2,
  kClipMaterial = 3,
  kClipPlantLibrary = 4,
  kClipPlantFolder = 5,
  kClipPlant = 6,
  kClipLightLibrary = 7,
  kClipLightFolder = 8,
  kClipLightFixture = 9,
  kClipDaylight = 10,
  kClipGoniometricLight = 11,
  kClipLightDome = 12,
  kClipLinearLight = 13,
  kClipPointLight = 14,
  kClipDirectionalLight = 15,
  kClipRectangularLight = 16,
  kClipSpotlight = 17,
  kClipEmpty = 18,
};

struct CLibraryClipRecord {
  static constexpr std::size_t kNameUnits = 512;
  static constexpr std::size_t kLibraryUnits = 260;

  std::int32_t itemType;
  char16_t name[kNameUnits];
  char16_t folder[kNameUnits];
  char16_t libraryPath[kLibraryUnits];
  char16_t libraryName[kLibraryUnits];
  std::int32_t listIndex;
  std::uint32_t treeItem;      // tree item handle id; 0 none
  std::int32_t listIndex2;
  std::uint32_t sourceWindow;  // window handle id of the tree or list; 0 none
  std::uint8_t fromLibraryControl;
  std::uint8_t padding[3];

  // Every user resets a record before anything else: the type, no list
  // index, no tree item, no source window, empty strings.
  static CLibraryClipRecord& Reset(int type, CLibraryClipRecord& record);
  // Stores a name truncated to 511 units; null clears it.
  static void SetName(const wchar_t* text, CLibraryClipRecord& record);
  // The string fields written the same way.
  static void SetString(char16_t* field, std::size_t units, const wchar_t* text);
  // Fills a reset record from a content list entry: the list index, the
  // type and the four strings (each cut to its field). Image index and
  // indent are not carried; the source window and flag keep their reset
  // values, which mark the record as coming from a content list.
  static void FromListItem(int listIndex, CLibraryClipRecord& record, const CVantorContentListCtrlData& item);

  // The library path, less the extension when it ends the path (compared
  // without regard to case); false when the result is empty.
  bool GetLibraryPath(const wchar_t* extension, CStringW& out) const;
  // Folder, a backslash, the name (the name alone at the root): the name
  // engine library loads expect; false when empty.
  bool GetItemPath(CStringW& out) const;

  CStringW Name() const;
  CStringW Folder() const;
  CStringW LibraryPath() const;
  CStringW LibraryName() const;

  // The window the record names, when it is a live library tree or list of
  // this process; null otherwise (a foreign, stale or other window).
  CWnd* SourceControl() const;
};

static_assert(sizeof(CLibraryClipRecord) == 3112);
static_assert(offsetof(CLibraryClipRecord, itemType) == 0);
static_assert(offsetof(CLibraryClipRecord, name) == 4);
static_assert(offsetof(CLibraryClipRecord, folder) == 1028);
static_assert(offsetof(CLibraryClipRecord, libraryPath) == 2052);
static_assert(offsetof(CLibraryClipRecord, libraryName) == 2572);
static_assert(offsetof(CLibraryClipRecord, listIndex) == 3092);
static_assert(offsetof(CLibraryClipRecord, treeItem) == 3096);
static_assert(offsetof(CLibraryClipRecord, listIndex2) == 3100);
static_assert(offsetof(CLibraryClipRecord, sourceWindow) == 3104);
static_assert(offsetof(CLibraryClipRecord, fromLibraryControl) == 3108);
static_assert(offsetof(CLibraryClipRecord, padding) == 3109);

struct CVantorContentTabClipData {
  std::uint32_t tabCtrl;  // window handle id of the tab strip; 0 none
  std::int32_t tabIndex;
  std::int32_t contentKind;  // 1, 2, 4, 8; 16 none

  static constexpr CVantorContentTabClipData Empty() { return {0, -1, 16}; }
  // The tab strip the record names, when it is a live content tab strip of
  // this process; null otherwise.
  CContentTabCtrl* TabControl() const;
};

static_assert(sizeof(CVantorContentTabClipData) == 12);
static_assert(offsetof(CVantorContentTabClipData, tabCtrl) == 0);
static_assert(offsetof(CVantorContentTabClipData, tabIndex) == 4);
static_assert(offsetof(CVantorContentTabClipData, contentKind) == 8);

// The formats, registered on first use.
CLIPFORMAT GetVantorClipFormat();
CLIPFORMAT GetVantorContentTabClipFormat();

// The 32-bit id of a window handle and back (null for 0).
std::uint32_t WindowHandleId(HWND window);
HWND WindowOfHandleId(std::uint32_t id);

// True for the types a paste accepts: a material, a plant, a light fixture
// or a built-in light kind.
bool IsPasteableClipType(int itemType);

// The record in a new global block (null when memory ran out).
HGLOBAL CopyClipRecordToGlobal(const CLibraryClipRecord& record);
// Puts the record on the clipboard; false when memory ran out.
bool CopyClipRecordToClipboard(const CLibraryClipRecord& record);
// Starts a drag of the record (copy, move and link allowed); the effect, or
// DROPEFFECT_NONE when memory ran out.
DROPEFFECT DragClipRecord(const CLibraryClipRecord& record);
// Puts the tab record on the clipboard or drags it, as above.
DROPEFFECT DragContentTabClipData(const CVantorContentTabClipData& data);

// The record a data object carries: the empty record (type 18) when it
// offers none or too small a block. Records are outside input: string
// fields end in a zero unit whatever came, a type outside 1 to 18 makes
// the empty record, and handle ids that name no live library control of this process
// (or, for a tree item, no item of that tree) are cleared.
CLibraryClipRecord ReadClipRecord(COleDataObject& data);
// The tab record, or the empty value { none, -1, 16 }.
CVantorContentTabClipData ReadContentTabClipData(COleDataObject& data);
// The same checks on a record taken straight from memory.
void SanitizeClipRecord(CLibraryClipRecord& record);
