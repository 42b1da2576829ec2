// The library's resources: dialog templates, menus, strings, bitmaps and
// icons, described as tables and registered for the library's module by its
// static set-up.
#pragma once

#include <windows.h>

// The table of the library's resources (it lives as long as the process).
const win32::ResourceTable& VantorResourceTable();
