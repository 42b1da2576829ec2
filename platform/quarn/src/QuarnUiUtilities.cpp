/*
 * Pulls a window or rectangle back into the work area of its nearest monitor, moving the window
 * only when its rectangle really changed, and maps cursor kinds to stock system cursors.
 */
#include "quarn/QuarnUiUtilities.h"

#include <algorithm>

bool QnForceWindowRectOnScreen(RECT& rect) {
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return false;
  const RECT& work = info.rcWork;
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Right and bottom edges first, then the top left corner wins.
  LONG left = std::min(rect.left, work.right - width);
  LONG top = std::min(rect.top, work.bottom - height);
  // Applied last, so an oversized rectangle keeps its left edge visible: with a work area from 0
  // to 1000 and a width of 1200, the step above gives -200 and this one 0.
  left = std::max(left, work.left);
  top = std::max(top, work.top);
  if (left == rect.left && top == rect.top) return false;
  rect = RECT{left, top, left + width, top + height};
  return true;
}

bool QnForceWindowRectOnScreen(HWND window) {
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect) || !QnForceWindowRectOnScreen(rect)) return false;
  return SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

HCURSOR QuarnLoadCursor(QuarnCursor cursor) {
  switch (cursor) {
    case QuarnCursor::wait: return LoadCursorW(nullptr, IDC_WAIT);
    case QuarnCursor::pick_point: return LoadCursorW(nullptr, IDC_CROSS);
    case QuarnCursor::pick_point_off: return LoadCursorW(nullptr, IDC_NO);
    case QuarnCursor::arrow:
    default: return LoadCursorW(nullptr, IDC_ARROW);
  }
}
