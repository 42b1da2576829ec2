/*
 * Draws themed control backgrounds through UXTHEME.DLL, loaded at run time; if the library, a
 * function or the theme is unavailable, DrawBackground returns false.
 */
#include "quarn/QuarnUiThemeDraw.h"

CQuarnUiThemeDraw::CQuarnUiThemeDraw(const wchar_t* themeClass, HWND window) {
  m_library = ::LoadLibraryW(L"UXTHEME.DLL");
  if (m_library == nullptr) return;
  auto open = reinterpret_cast<OpenThemeDataProc>(::GetProcAddress(m_library, "OpenThemeData"));
  m_close = reinterpret_cast<CloseThemeDataProc>(::GetProcAddress(m_library, "CloseThemeData"));
  m_draw = reinterpret_cast<DrawThemeBackgroundProc>(::GetProcAddress(m_library, "DrawThemeBackground"));
  // A theme is opened only with all three functions found, so a non-null m_theme implies usable
  // pointers.
  if (open != nullptr && m_close != nullptr && m_draw != nullptr) m_theme = open(window, themeClass);
}

CQuarnUiThemeDraw::~CQuarnUiThemeDraw() {
  // m_close lies inside the library, so it must run before FreeLibrary.
  if (m_theme != nullptr) m_close(m_theme);
  if (m_library != nullptr) ::FreeLibrary(m_library);
}

bool CQuarnUiThemeDraw::DrawBackground(HDC dc, int part, int state, const RECT& rect, const RECT* clip) const {
  return m_theme != nullptr && m_draw(m_theme, dc, part, state, &rect, clip) == S_OK;
}
