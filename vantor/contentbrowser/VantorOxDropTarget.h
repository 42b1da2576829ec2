// Library items dragged from the operating-system shell onto host objects,
// layers and views.
//
// A shell namespace outside this system presents material, plant and light
// libraries as shell items. A drag of one of its items carries a "Shell
// IDList Array" block: an item count, then offsets from the start of the
// block to the parent folder's item list and to each item's list relative
// to it. The target reads a drag of exactly one item, joins the parent's
// and the item's lists into one, and recognises the namespace's items by
// the marker "*ZK*" in their data. Items of that namespace, offsets from
// the start of the item, little-endian:
//
//   0   16-bit byte count of the item
//   2   the UTF-16 text "*ZK*" with its terminating zero
//   18  int32 content kind: 0 material, 1 light, 5 plant, 7 and 8 others,
//       255 unknown
//   22  int32 sub-kind: 0, 1 and 2 cannot be dropped; 4 a definition (its
//       item path ends without a backslash); any other value a folder
//   46  int32 characters of the name to use (at most 260)
//   54  the name, 8-bit text in the ANSI code page, zero-ended
//
// A field is read only when the item's byte count covers it. A list that is
// not marked is tried as a shortcut (".lnk") and replaced by its target's
// list when that resolves.
//
// The block is outside input: the count, every offset and every item's
// length are checked against the block before anything is read, and a
// malformed block gives no list at all. Names from the items reach the
// scripts of the drop actions only through QuoteForScript; a library or
// item path with a "." or ".." component, a "/" or a ":" is refused.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows. It holds the list it read from the
// drag's start until the next drag, a leave or its end.
#pragma once

#include <lattix.h>

#include <memory>

#include "contentbrowser/VantorDropTarget.h"

// The classes of a shell item list (ClassifyShellItemList); the target
// passes only the three content kinds.
enum ShellItemClass {
  shell_material = 0,
  shell_light = 1,
  shell_rpc = 4,
  shell_plant = 5,
  shell_other7 = 7,
  shell_other8 = 8,
  shell_image = 9,
  shell_unsupported = 254,
};

// The joined list of a "Shell IDList Array" block holding exactly one item,
// allocated with the allocator; null for a block that is malformed (too
// small for its count and offsets, an offset or item past its end, an item
// count field of 1, a list without its terminator), for any other number
// of items, for two missing parts, or for no memory. A missing part (offset
// 0) is replaced by the other.
LPITEMIDLIST ReadShellIdListArray(const BYTE* block, size_t size, IMalloc& allocator);
// The number of items of a well-formed block (every list checked); -1 for
// a malformed one.
long long CheckShellIdListArray(const BYTE* block, size_t size);
// True when the item carries the namespace's marker.
bool IsMarkedShellItem(LPCSHITEMID item);
// The items' names from the item at index `from` to the end, joined with
// "\", at most 259 characters.
LX_wString ShellItemNamesPath(LPCITEMIDLIST list, int from);
// The text after the last "." of the path (searched down to its second
// character), at most 259 characters; empty when there is none.
LX_wString ShellPathExtension(const wchar_t* path);
// The class of the list (the target's classification before it keeps only
// the content kinds); a last item of kind 255 beeps.
int ClassifyShellItemList(LPCITEMIDLIST list);
// The library and item path of a marked list: the first marked item is the
// namespace's root and is dropped, the next component is the library, the
// rest the item path (with a trailing "\" unless the last item is a
// definition). False when nothing is marked, the path has no "\", or a
// component would change what a path names.
bool SplitShellItemList(LPCITEMIDLIST list, LX_wString& library, LX_wString& itemPath);

class CVantorOxDropTarget : public CVantorDropTarget {
 public:
  // Takes the shell's allocator; without one it beeps (1024 Hz, 100 ms) and
  // takes no drag.
  CVantorOxDropTarget();
  ~CVantorOxDropTarget() override;

  // ReadDropData.
  bool AcceptsDataObject(COleDataObject* pDataObject) override;
  // Frees the held list.
  void ClearDropData() override;
  // Frees the held list and reads the drag's; true when one was read.
  bool ReadDropData(COleDataObject* pDataObject) override;
  // 0, 1 or 5 for the held list (read now when none is held); 254 for
  // anything else.
  int GetDropKind(COleDataObject* pDataObject) override;
  bool DropOnLayer(int layerIndex) override;
  bool DropOnContentList(CVantorContentListCtrl* list) override;
  bool DropOnLibraryTree(CLibraryTreeCtrl* tree, HTREEITEM item) override;
  bool DropOnPreview(CStaticPreviewWnd* preview, int slot) override;
  bool DropOnObject(const CQuarnObject* object) override;
  bool DropPlantOnView(CQuarnView* view, int x, int y) override;
  bool DropLightOnView(CQuarnView* view, int x, int y) override;

  bool HasAllocator() const { return m_shellAllocator && m_shellAllocator->malloc != nullptr; }
  LPCITEMIDLIST HeldList() const { return m_itemList; }

 private:
  // The shell's task allocator, released with the holder.
  struct AllocatorHolder {
    IMalloc* malloc = nullptr;
    ~AllocatorHolder();
  };

  void FreeList();
  // The split of the held list; on failure the box for the operation
  // (message and caption text ids).
  bool SplitHeld(LX_wString& library, LX_wString& itemPath, int textId, int captionId);
  // The held list resolved as a shortcut, when it is one.
  void ResolveShortcut();

  std::unique_ptr<AllocatorHolder> m_shellAllocator;
  LPITEMIDLIST m_itemList = nullptr;
};
