// The host's theme drawer: draws the parts of one visual-style class
// through the visual-styles library ("UXTHEME.DLL"), for plug-ins whose
// owner-drawn controls look like the host's.
#pragma once

#include <windows.h>

class CQuarnUiThemeDraw {
 public:
  // Opens the theme data of the class for the window (which may be null).
  // Not initialised when the library is missing or styles are off.
  explicit CQuarnUiThemeDraw(const wchar_t* themeClass, HWND window = nullptr);
  ~CQuarnUiThemeDraw();
  CQuarnUiThemeDraw(const CQuarnUiThemeDraw&) = delete;
  CQuarnUiThemeDraw& operator=(const CQuarnUiThemeDraw&) = delete;

  bool IsInitialized() const { return m_theme != nullptr; }
  // Draws the part in the state over the rectangle, within the clip
  // rectangle when one is given; false when not initialised or drawing
  // failed.
  bool DrawBackground(HDC dc, int part, int state, const RECT& rect, const RECT* clip = nullptr) const;

 private:
  typedef HTHEME(WINAPI* OpenThemeDataProc)(HWND, LPCWSTR);
  typedef HRESULT(WINAPI* CloseThemeDataProc)(HTHEME);
  typedef HRESULT(WINAPI* DrawThemeBackgroundProc)(HTHEME, HDC, int, int, const RECT*, const RECT*);

  HMODULE m_library = nullptr;
  CloseThemeDataProc m_close = nullptr;
  DrawThemeBackgroundProc m_draw = nullptr;
  HTHEME m_theme = nullptr;
};
