// One control of a dialog template of the render window's dialogs: visible
// and a child, with the style given.
#pragma once

#include <windows.h>

inline win32::DialogControl DialogControl(int id, const wchar_t* className, const wchar_t* text, DWORD style, int x,
                                          int y, int cx, int cy) {
  win32::DialogControl c;
  c.id = id;
  c.className = className;
  c.text = text;
  c.style = style | WS_CHILD | WS_VISIBLE;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  return c;
}
