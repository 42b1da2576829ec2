// One control of a dialog template of the render window's dialogs: visible
// and a child, with the style given.
#pragma once

#include <windows.h>

inline constexpr auto DialogControl = win32::ChildControl;
