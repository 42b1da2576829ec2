// Module resources. On the home platform dialogs, menus, string tables,
// bitmaps, icons and the version block are compiled into the DLL; here each
// module describes them in C++ tables and registers them for its HMODULE at
// start-up. FindResource-style lookups and LoadString/LoadMenu/LoadBitmap/
// GetFileVersionInfo read from these tables.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

// One control of a dialog template. Coordinates are dialog units.
struct DialogControl {
  int id = -1;
  std::wstring className;  // "Button", "Edit", "Static", "ComboBox", "ListBox",
                           // "msctls_progress32", "msctls_trackbar32", ...
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

// A visible child control of the style given: the row most templates are
// made of.
DialogControl ChildControl(int id, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int cx,
                           int cy);

struct DialogTemplate {
  int id = 0;
  std::wstring caption;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::wstring fontName;
  int fontSize = 8;
  std::vector<DialogControl> controls;
};

// A dialog template's header in dialog units, in the dialogs' font ("MS
// Shell Dlg", 8 points), without controls yet.
DialogTemplate DialogHeader(int id, std::wstring caption, DWORD style, int cx, int cy);

// One item of a menu; a popup has children and no command id.
struct MenuItem {
  UINT id = 0;            // command id; 0 for a separator or a popup
  std::wstring text;      // with '&' mnemonics and "\t" accelerator text
  UINT flags = 0;         // MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_POPUP ...
  std::vector<MenuItem> children;
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuItem> items;  // the menu bar (or the one popup) level
};

// A bitmap or icon: 32-bit BGRA pixels, top row first.
struct ImageResource {
  int id = 0;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The version block (VS_VERSIONINFO): the fixed part and the string table of
// the language block "040904b0".
struct VersionResource {
  DWORD fileVersionMS = 0, fileVersionLS = 0;
  DWORD productVersionMS = 0, productVersionLS = 0;
  std::vector<std::pair<std::wstring, std::wstring>> strings;  // "FileVersion", ...
};

// A raw resource of a custom type (FindResource/LoadResource/LockResource).
struct RawResource {
  std::wstring type;
  int id = 0;
  std::vector<uint8_t> bytes;
};

struct ResourceTable {
  std::vector<DialogTemplate> dialogs;
  std::vector<MenuTemplate> menus;
  std::vector<std::pair<UINT, std::wstring>> strings;
  std::vector<ImageResource> bitmaps;
  std::vector<ImageResource> icons;
  std::vector<RawResource> raw;
  bool hasVersion = false;
  VersionResource version;
};

// Registers (or replaces) the resources of a module. The table must outlive
// the registration; modules unregister when they unload.
void RegisterResources(HMODULE module, const ResourceTable* table);
void UnregisterResources(HMODULE module);

// Lookups; module null searches every registered module, first registered
// first. Each answers null when the id is unknown.
const DialogTemplate* FindDialogTemplate(HMODULE module, int id);
const MenuTemplate* FindMenuTemplate(HMODULE module, int id);
const ImageResource* FindBitmapResource(HMODULE module, int id);
const ImageResource* FindIconResource(HMODULE module, int id);
const std::wstring* FindStringResource(HMODULE module, UINT id);
const VersionResource* FindVersionResource(HMODULE module);

}  // namespace win32

#ifndef RT_BITMAP
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_HTML MAKEINTRESOURCEW(23)
#define RT_MANIFEST MAKEINTRESOURCEW(24)
#endif
#define VS_VERSION_INFO 1

// String table entries; module null searches every module. With a buffer
// size of 0 the buffer receives a read-only pointer to the string (as a
// const wchar_t*) and the answer is its length.
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

// The resource lookups of the home platform over the tables above; module
// null searches every module. Names are ids (MAKEINTRESOURCE or "#123").
// RT_VERSION id 1 is the version block as GetFileVersionInfoW gives it; a
// custom type matches RawResource::type without regard to case, an integer
// type n the type "#n". RT_DIALOG, RT_MENU, RT_BITMAP, RT_ICON and
// RT_GROUP_ICON find the table entries themselves (LockResource gives the
// DialogTemplate, MenuTemplate or ImageResource), RT_STRING a string block
// that holds at least one string (LockResource gives the first string).
HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL resource);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
BOOL WINAPI FreeResource(HGLOBAL resource);  // nothing to free: FALSE
