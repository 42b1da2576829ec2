// The content kinds the content browser shows and where each is shown: one
// entry per kind 1 (materials), 2 (plants), 4 (lights) and 8 (environments),
// plus a default entry of kind 16 that lookups answer for any other kind.
// Each entry keeps the kind's list display mode and the control bar that
// shows the kind (one bar may show several kinds).
#pragma once

#include <lattix/wstring.h>
#include <windows.h>

class CVantorControlBar;

class CVantorContentTab {
 public:
  explicit CVantorContentTab(int kind) : m_nKind(kind) {}

  int m_nKind = 0;
  int m_nListMode = 3;                       // the list's view mode (3: list)
  // Where the kind's content list was: the location's item type (-1 at
  // the top level), name, folder, library path and library name.
  int m_nType = -1;
  LX_wString m_sName;
  LX_wString m_sFolder;
  LX_wString m_sLibraryPath;
  LX_wString m_sLibraryName;
  CVantorControlBar* m_pControlBar = nullptr;  // not owned
};

class CVantorContentTabManager {
 public:
  CVantorContentTabManager();
  ~CVantorContentTabManager();
  CVantorContentTabManager(const CVantorContentTabManager&) = delete;
  CVantorContentTabManager& operator=(const CVantorContentTabManager&) = delete;

  // The entry of a kind; the default entry for kinds other than 1, 2, 4, 8.
  CVantorContentTab& GetTab(int kind);
  bool IsDefaultTab(const CVantorContentTab& tab) const { return &tab == &m_Default; }
  // Entries that name the bar forget it.
  void ForgetControlBar(const CVantorControlBar* bar);

  // Points the live page of a kind at a library folder after the library
  // changed; requester is the control that changed it (never told about
  // its own change), or null. Mode 0 refreshes the page's library tree;
  // mode 1 looks the folder up with a trailing "\", mode 2 without, other
  // modes as given. False for an empty library path, a kind without a bar
  // or live page, and while the page holds no library tree.
  bool ShowLibraryFolder(HWND requester, int kind, int mode, const wchar_t* libraryPath, const wchar_t* folder);
  // The same for the folder part of an item path: the path itself when it
  // ends with "\", else up to and including its last "\", else empty.
  bool ShowLibraryItem(HWND requester, int kind, int mode, const wchar_t* libraryPath, const wchar_t* itemPath);

 private:
  CVantorContentTab m_Tabs[4];
  CVantorContentTab m_Default;
};
