#include "uxtheme.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace {

struct Theme {
  std::wstring themeClass;  // upper case
};

// Plain statics: the library is loaded and freed at run time, and state
// allocated for the life of the process would be lost when it is freed.
std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}

// Whether the set of open themes is gone: libraries that close their
// themes while the process exits may run after this library's statics are
// destroyed. A plain bool outlives every destructor.
constinit bool g_openGone = false;

struct OpenThemes {
  std::set<Theme*> themes;
  ~OpenThemes() { g_openGone = true; }
};

// Null once the process is past this library's static destruction.
std::set<Theme*>* Open() {
  static OpenThemes open;
  return g_openGone ? nullptr : &open.themes;
}

std::atomic<DWORD> g_properties{STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT};

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

bool Known(const std::wstring& themeClass) {
  return themeClass == L"WINDOW" || themeClass == L"BUTTON" || themeClass == L"TAB";
}

// Faces and frames of the parts, as (face, frame).
struct Look {
  COLORREF face;
  COLORREF frame;
};

Look LookOf(const std::wstring& themeClass, int part, int state) {
  if (themeClass == L"BUTTON") {
    switch (state) {
      case 2: return {RGB(229, 241, 251), RGB(0, 120, 215)};   // hot
      case 3: return {RGB(204, 228, 247), RGB(0, 84, 153)};    // pressed
      case 4: return {RGB(204, 204, 204), RGB(191, 191, 191)}; // disabled
      default: return {RGB(225, 225, 225), RGB(173, 173, 173)};
    }
  }
  if (themeClass == L"TAB") {
    if (part == 9) return {RGB(255, 255, 255), RGB(217, 217, 217)};   // pane
    if (part == 10) return {RGB(252, 252, 252), RGB(252, 252, 252)};  // body
    switch (state) {
      case 2: return {RGB(216, 234, 249), RGB(126, 180, 234)};  // hot
      case 3: return {RGB(255, 255, 255), RGB(217, 217, 217)};  // selected
      case 4: return {RGB(240, 240, 240), RGB(230, 230, 230)};  // disabled
      default: return {RGB(240, 240, 240), RGB(217, 217, 217)};
    }
  }
  return {RGB(255, 255, 255), RGB(255, 255, 255)};
}

}  // namespace

extern "C" {

HTHEME WINAPI OpenThemeData(HWND, LPCWSTR classList) {
  if ((g_properties & STAP_ALLOW_CONTROLS) == 0 || classList == nullptr) return nullptr;
  std::wstring list(classList);
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(L';', start), list.size());
    const std::wstring name = Upper(list.substr(start, end - start));
    if (Known(name)) {
      std::lock_guard lock(Mutex());
      std::set<Theme*>* open = Open();
      if (open == nullptr) return nullptr;
      auto* theme = new Theme{name};
      open->insert(theme);
      return reinterpret_cast<HTHEME>(theme);
    }
    start = end + 1;
  }
  return nullptr;
}

HRESULT WINAPI CloseThemeData(HTHEME handle) {
  auto* theme = reinterpret_cast<Theme*>(handle);
  std::lock_guard lock(Mutex());
  std::set<Theme*>* open = Open();
  // Past the set's end the handle cannot be checked; the process is ending.
  if (open == nullptr) return S_OK;
  if (open->erase(theme) == 0) return E_INVALIDARG;
  delete theme;
  return S_OK;
}

HRESULT WINAPI DrawThemeBackground(HTHEME handle, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  std::wstring themeClass;
  {
    std::lock_guard lock(Mutex());
    auto* theme = reinterpret_cast<Theme*>(handle);
    const std::set<Theme*>* open = Open();
    if (open == nullptr || open->count(theme) == 0) return E_INVALIDARG;
    themeClass = theme->themeClass;
  }
  if (dc == nullptr || rect == nullptr) return E_INVALIDARG;
  RECT area = *rect;
  if (clip != nullptr && !IntersectRect(&area, rect, clip)) return S_OK;
  const Look look = LookOf(themeClass, part, state);
  HBRUSH face = CreateSolidBrush(look.face);
  FillRect(dc, &area, face);
  DeleteObject(face);
  // The frame is the part's own outline: only where it lies within the clip.
  HBRUSH frame = CreateSolidBrush(look.frame);
  const RECT sides[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                         {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                         {rect->left, rect->top, rect->left + 1, rect->bottom},
                         {rect->right - 1, rect->top, rect->right, rect->bottom}};
  for (const RECT& side : sides) {
    RECT drawn;
    if (IntersectRect(&drawn, &side, &area)) FillRect(dc, &drawn, frame);
  }
  DeleteObject(frame);
  return S_OK;
}

void WINAPI SetThemeAppProperties(DWORD flags) { g_properties = flags; }

DWORD WINAPI GetThemeAppProperties() { return g_properties; }

BOOL WINAPI IsThemeActive() { return (g_properties & STAP_ALLOW_CONTROLS) != 0; }

}  // extern "C"

COLORREF ThemeFaceColor(LPCWSTR themeClass, int part, int state) {
  const std::wstring name = Upper(themeClass != nullptr ? themeClass : L"");
  return Known(name) ? LookOf(name, part, state).face : CLR_INVALID;
}
