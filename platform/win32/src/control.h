// Shared parts of the standard controls.
#pragma once

#include "runtime.h"

#include <memory>
#include <string>
#include <vector>

namespace win32::detail {

struct ControlState {
  virtual ~ControlState() = default;
  HFONT font = nullptr;
};

DWORD StyleOf(HWND window);
int ControlId(HWND window);
HWND ParentOf(HWND window);
// WM_COMMAND with the control's id and a notification code to its parent.
void NotifyParent(HWND control, WORD code);
// WM_NOTIFY to the parent; fills hwndFrom and idFrom.
LRESULT NotifyParent(HWND control, NMHDR& header);
std::wstring TextOf(HWND window);

// The control's procedure: keeps its state in the window's first extra
// bytes from WM_NCCREATE to WM_NCDESTROY (alive for the whole of a call even
// when a notification destroys the control), and answers WM_SETFONT /
// WM_GETFONT. Everything else goes to Handle.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using Holder = std::shared_ptr<State>;
  if (message == WM_NCCREATE && GetWindowLongPtrW(window, 0) == 0) {
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new Holder(std::make_shared<State>())));
  }
  auto* holder = reinterpret_cast<Holder*>(GetWindowLongPtrW(window, 0));
  if (holder == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const Holder state = *holder;
  switch (message) {
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, 0, 0);
      delete holder;
      Handle(window, *state, message, wParam, lParam);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    default:
      return Handle(window, *state, message, wParam, lParam);
  }
}

// The items of a list box or of a combo box's list.
struct ListItem {
  std::wstring text;
  ULONG_PTR data = 0;
  bool selected = false;
};

class ItemList {
 public:
  std::vector<ListItem> items;
  bool sorted = false;
  bool hasStrings = true;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(WPARAM index) const { return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(); }
  // What LB_ADDSTRING / CB_ADDSTRING pass: a string, or item data for a list
  // without strings. Answers the new index.
  int Add(LPARAM value);
  // index -1 appends; answers -1 for an index past the end.
  int Insert(int index, LPARAM value);
  // Prefix (or exact) match without regard to case, starting after `start`
  // and wrapping; -1 starts at the top. Lists without strings compare data.
  int Find(int start, LPARAM value, bool exact) const;
  // Copies an item's text into the buffer (or its data), answering the
  // length; -1 for a bad index.
  int CopyText(int index, LPARAM buffer) const;
  int TextLength(int index) const;

 private:
  ListItem Make(LPARAM value) const;
};

// WM_DELETEITEM to the parent for an item with data, as the home platform
// does when items go.
void NotifyDeleted(HWND control, UINT type, int index, ULONG_PTR data);

}  // namespace win32::detail
