// Visual styles: theme data of a window class ("WINDOW", "BUTTON", "TAB")
// and the drawing of a part of it in a state. The library is loaded by name
// ("UXTHEME.DLL") and its entry points looked up, so they have C linkage.
#pragma once

#include <windows.h>

#define STAP_ALLOW_NONCLIENT 0x00000001
#define STAP_ALLOW_CONTROLS 0x00000002
#define STAP_ALLOW_WEBCONTENT 0x00000004

extern "C" {

// Null when styles are off for controls or the class has no theme here;
// the class list may name several classes separated by ";", the first
// known one is taken.
HTHEME WINAPI OpenThemeData(HWND window, LPCWSTR classList);
HRESULT WINAPI CloseThemeData(HTHEME theme);
// Fills the rectangle (within the clip rectangle, when given) with the
// face of the part in the state and frames it with a darker line.
HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
void WINAPI SetThemeAppProperties(DWORD flags);
DWORD WINAPI GetThemeAppProperties();
BOOL WINAPI IsThemeActive();

}  // extern "C"

// The face colour DrawThemeBackground gives a part of a class in a state
// (CLR_INVALID for a class it does not know).
COLORREF ThemeFaceColor(LPCWSTR themeClass, int part, int state);
