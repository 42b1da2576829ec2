// What the tree view and the list view share: label widths, text copied out
// to a caller's buffer, and the image size of an image list.
#pragma once

#include "control.h"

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

inline SIZE ImageSize(HIMAGELIST list) {
  int cx = 0;
  int cy = 0;
  if (list == nullptr || !ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

}  // namespace win32::detail
