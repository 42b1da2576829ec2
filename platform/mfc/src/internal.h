// Shared between the MFC stand-in's own files.
#pragma once

#include <windows.h>

namespace afx::detail {

// Deletes the calling thread's temporary menu objects whose menus are gone.
void SweepTempMenus();
// The same for temporary DC objects and GDI objects.
void SweepTempDcs();
void SweepTempGdiObjects();

// Notifications to this window are ignored while its data is exchanged
// (UpdateData), so programmatic changes do not reach its handlers.
HWND LockoutNotifyWindow();

}  // namespace afx::detail
