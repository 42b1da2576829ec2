// Choosing an item of a window's menu as a person would: the menu is
// opened (WM_INITMENU), each popup on the way to the item is opened
// (WM_INITMENUPOPUP, so that the window's update handlers set the items'
// states), and only an item that is enabled then is chosen (WM_COMMAND to
// the window).
//
// An item is named by its path, "Popup>Item" (as many popups as it takes),
// or by its command id in decimal. Texts are compared as a person reads
// them, without '&' marks or what follows a tab, and without regard to
// case. A name without '>' names the first item of that text anywhere in
// the menu.
//
// User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

// Chooses the item; false with the reason in error (no such item, or it is
// grayed) and nothing sent but the opening messages.
bool QuarnChooseMenuItem(HWND window, HMENU menu, const std::wstring& item, std::wstring& error);

// The text of a menu item as a person reads it.
std::wstring QuarnMenuItemLabel(const std::wstring& text);
