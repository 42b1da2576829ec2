// What the tree view and the list view share: label widths, text copied out
// to a caller's buffer, and the image size of an image list.
#pragma once

#include "control.h"

#include <cstdlib>
#include <string>

namespace win32::detail {

// The width of a label drawn in the control's font, with the two pixels of
// margin either side that the home platform's views leave.
inline int LabelWidth(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return static_cast<int>(text.size()) * 8 + 4;
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return static_cast<int>(size.cx) + 4;
}

// Copies as much of the text as fits, always terminated; answers the
// characters copied.
inline int CopyOut(const std::wstring& text, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const int count = std::min(static_cast<int>(text.size()), size - 1);
  text.copy(buffer, static_cast<size_t>(count));
  buffer[count] = L'\0';
  return count;
}

// A press on an item that becomes a drag once the mouse moves far enough
// with the button down.
struct PendingDrag {
  bool armed = false;
  bool right = false;
  POINT from{};

  void Press(POINT at, bool rightButton) {
    armed = true;
    right = rightButton;
    from = at;
  }
  // Whether this move starts the drag (once per press).
  bool Moved(POINT at, WPARAM keys) {
    if (!armed) return false;
    if (!(keys & (right ? MK_RBUTTON : MK_LBUTTON))) {
      armed = false;
      return false;
    }
    if (std::abs(at.x - from.x) < GetSystemMetrics(SM_CXDRAG) && std::abs(at.y - from.y) < GetSystemMetrics(SM_CYDRAG))
      return false;
    armed = false;
    return true;
  }
};

// The label editor of a tree or list view: a child "Edit" window of the
// view over the item's label. Enter, Escape, the loss of the focus and its
// destruction end the edit: the editor sends the view LabelEditEndMessage()
// with wParam TRUE for a cancel (Escape), FALSE otherwise; the view tells
// its parent and destroys the editor (a view that is no longer editing
// ignores the message).
UINT LabelEditEndMessage();
// Makes the editor (hidden; ShowLabelEditor shows it and gives it the
// focus), holding the text all selected; null when no window could be made.
HWND CreateLabelEditor(HWND view, RECT label, const std::wstring& text, HFONT font);
void ShowLabelEditor(HWND editor);
// Destroys an editor whose edit has ended; with refocus (an edit ended by a
// key) the keyboard goes back to the view.
void CloseLabelEditor(HWND view, HWND editor, bool refocus);

inline SIZE ImageSize(HIMAGELIST list) {
  int cx = 0;
  int cy = 0;
  if (list == nullptr || !ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

}  // namespace win32::detail
