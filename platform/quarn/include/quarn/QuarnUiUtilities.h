// Small user-interface helpers of the host: keeping windows on the screen
// and the host's cursors.
#pragma once

#include <windows.h>

// Moves the rectangle (screen coordinates) so that it lies on the work area
// of the monitor it is nearest to, keeping its size; a rectangle larger than
// the work area keeps its top left corner in it. Answers whether it moved.
bool QnForceWindowRectOnScreen(RECT& rect);
// The same for a top-level window, which is moved (size and z-order kept).
bool QnForceWindowRectOnScreen(HWND window);

// The host's cursors; shared, never destroyed.
enum class QuarnCursor {
  arrow,
  wait,
  pick_point,      // picking a point where a point may be picked
  pick_point_off,  // picking, over a place that gives no point
};
HCURSOR QuarnLoadCursor(QuarnCursor cursor);
