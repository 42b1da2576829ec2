// Bitmap 1006: the pictures of the four buttons beside the options page's
// folder lists (New, Delete, Up, Down), 16 x 16 each, side by side, dark
// glyphs on magenta (the background colour a loader makes transparent).
#pragma once

#include <windows.h>

#define IDB_LIST_BUTTONS 1006

void AddListButtonsBitmapResources(win32::ResourceTable& table);
