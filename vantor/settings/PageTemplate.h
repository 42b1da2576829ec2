// Small builders for the settings pages' dialog templates: a child-window
// page template and its controls, in dialog units.
#pragma once

#include <windows.h>
#include <win32/resources.h>

namespace vantor_pages {

inline constexpr auto Control = win32::ChildControl;

inline win32::DialogControl Label(int id, const wchar_t* text, int x, int y, int cx) {
  return Control(id, L"Static", text, SS_LEFT, x, y, cx, 8);
}

inline win32::DialogControl Edit(int id, int x, int y, int cx) {
  return Control(id, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, y, cx, 12);
}

inline win32::DialogControl DropList(int id, int x, int y, int cx) {
  return Control(id, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, cx, 80);
}

inline win32::DialogControl Check(int id, const wchar_t* text, int x, int y, int cx, DWORD type = BS_AUTOCHECKBOX) {
  return Control(id, L"Button", text, type | WS_TABSTOP, x, y, cx, 10);
}

// A page: a child dialog without caption, sized for the host's page area.
inline win32::DialogTemplate Page(int id, const wchar_t* caption, int cx, int cy) {
  return win32::DialogHeader(id, caption, WS_CHILD | DS_CONTROL, cx, cy);
}

}  // namespace vantor_pages
