// The bitmap strips of the plug-in's image lists (CVantorImageListSet).
#pragma once

#include <windows.h>

void AddImageStripResources(win32::ResourceTable& table);
