// The render frame's menu items whose work is not in this build yet. Such an
// item says so in the frame's box, "<menu text> is not available in this
// build.", rather than doing nothing or reporting a failed write. An item
// leaves the table in UnbuiltMenuItems.cpp when its work is built.
//
// User-interface thread only.
#pragma once

#include <windows.h>

class CQnOxRenderFrame;

// True after showing the box for an item of the table (the frame's own
// message box: caption "Quarn Render", exclamation icon); false, showing
// nothing, for any other command id.
bool ShowIfNotAvailable(CQnOxRenderFrame& frame, UINT commandId);
