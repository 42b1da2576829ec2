// Filling and selecting the library tree and list in tests, and a test
// window that hands notifications back to the control that sent them, as
// the dialogs and pages that host the controls do.
#pragma once

#include <afxwin.h>

#include "WindowRecorder.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"

namespace librarytest {

inline CLibraryCtrlItem* Add(CLibraryTreeCtrl& tree, const CLibraryCtrlItem& item) {
  return tree.GetItemRecord(tree.InsertItemRecord(item));
}
inline CLibraryCtrlItem* Add(CLibraryListCtrl& list, const CLibraryCtrlItem& item) {
  return list.GetItemRecord(list.AppendRecord(item, false));
}

// Moves the caret to the item's tree item (null: none); false for a record
// that is none of the tree's.
inline bool Select(CLibraryTreeCtrl& tree, CLibraryCtrlItem* item) {
  HTREEITEM handle = tree.FindItemOfRecord(item);
  if (item != nullptr && handle == nullptr) return false;
  return tree.SelectItem(handle) != FALSE;
}
// Selects the item's row (null: no row); false for a record that is none
// of the list's.
inline bool Select(CLibraryListCtrl& list, CLibraryCtrlItem* item) {
  if (item == nullptr) {
    list.ClearSelection();
    return true;
  }
  for (int row = 0; list.IsValidRow(row); ++row)
    if (list.GetItemRecord(row) == item) return list.SelectRow(row, true);
  return false;
}

// Makes the recorder's windows reflect WM_NOTIFY to the sending control.
inline void ReflectNotifications(WindowRecorder& recorder) {
  recorder.SetHandler([](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_NOTIFY) return std::nullopt;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* control = header != nullptr ? CWnd::FromHandlePermanent(header->hwndFrom) : nullptr;
    LRESULT result = 0;
    if (control != nullptr && control->OnChildNotify(message, wParam, lParam, &result)) return result;
    return std::nullopt;
  });
}

}  // namespace librarytest
