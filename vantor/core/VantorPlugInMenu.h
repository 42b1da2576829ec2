// The plug-in's menu popup in the host's menu bar: its states before it
// opens, the status-bar prompt of each item and what each item does. Most
// items run a host command script, and only while a Vantor plug-in of the
// right type is the host's current renderer.
//
// User-interface thread only.
#pragma once

#include <windows.h>

// Runs "! _<script>" through the host when the current plug-in fits: type 0
// the raytrace plug-in, 1 the photometric plug-in, any other value either.
// Otherwise prints why on the command line and answers 0; an empty script
// does nothing and answers 0.
int RunScriptIfCurrent(int requiredType, const wchar_t* script);

// Enables every item of the menu by its command id, or disables and greys
// them.
void EnableMenuItems(HMENU menu, bool enable);

// The sub-menu whose first item is "Enable" radiosity, with its position in
// the menu; null and position 0 when there is none.
HMENU FindRadiosityMenu(HMENU menu, int& position);

// Opens the product's home page in the browser through the host's Run
// command, by way of the redirect page with the page, the host's language
// and the host's name.
void OpenHomePage();

// The status-bar prompt of a menu command id, or null for an id that has
// none.
const wchar_t* VantorMenuPrompt(UINT commandId);
