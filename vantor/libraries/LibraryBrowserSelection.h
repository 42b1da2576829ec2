// What a library tree and its partner list share when the list is shown or
// hidden beside the tree: the tree lists the definitions exactly while the
// list is hidden, so the selection moves between the two controls.
#pragma once

class CLibraryTreeCtrl;
class CLibraryListCtrl;

// Rebuilds the tree where the selection was before the list was shown or
// hidden. List now shown: the tree's selected item gives the library and
// the folder, and a selected definition is then selected by name in the
// list. List now hidden: the list's selected definition, else the tree's
// selected item, is selected again in the tree. Without a selection the
// tree is rebuilt at its first library. The library is named by its path
// where known, so two libraries of one title stay apart.
void CarryLibrarySelection(CLibraryTreeCtrl& tree, CLibraryListCtrl& list, bool listShown);
