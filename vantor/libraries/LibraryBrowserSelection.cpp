/*
 * Moves the selection between a library tree and its partner list by rebuilding the tree at the
 * selected item's library and folder.
 */
#include "libraries/LibraryBrowserSelection.h"

#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"

void CarryLibrarySelection(CLibraryTreeCtrl& tree, CLibraryListCtrl& list, bool listShown) {
  if (tree.m_hWnd == nullptr) return;
  const CLibraryCtrlItem* selected = nullptr;
  if (!listShown && list.m_hWnd != nullptr) selected = list.GetSelectedItem();
  // A hidden list without a selection, or without a window, leaves the decision to the tree.
  if (selected == nullptr) selected = tree.GetSelectedItem();
  if (selected == nullptr) {
    tree.Rebuild(L"", L"");
    return;
  }
  // The rebuild frees the tree's records: work on a copy.
  const CLibraryCtrlItem item = *selected;
  const LX_wString library = item.m_libraryPath.IsEmpty() ? item.m_libraryName : item.GetLibraryPath(true);
  const bool definition = item.m_kind == CLibraryCtrlItem::definition;
  if (listShown) {
    tree.Rebuild(library, item.GetFolderPath(true));
    if (definition && list.m_hWnd != nullptr) list.SelectItemByName(item.m_name);
  } else {
    // The tree now shows definitions itself, so a definition is reached by its item path, anything
    // else by its folder path.
    tree.Rebuild(library, definition ? item.GetItemPath(false) : item.GetFolderPath(true));
  }
}
