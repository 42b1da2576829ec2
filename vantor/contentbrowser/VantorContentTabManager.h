// The content kinds the content browser shows and where each is shown: one
// entry per kind 1 (materials), 2 (plants), 4 (lights) and 8 (environments),
// plus a default entry of kind 16 that lookups answer for any other kind
// (callers compare the returned entry's kind with the one they asked for).
// Each entry keeps the kind's list display mode, the control bar that shows
// the kind (one bar may show several kinds) and the place its content list
// last showed.
//
// An entry names its bar by the bar's window, never by pointer: the bar is
// looked up among the application's live bars when it is needed, so an
// entry whose bar went (closed, destroyed, deleted) answers no bar.
#pragma once

#include <windows.h>

#include <QuarnSdk.h>
#include <lattix.h>

class CVantorControlBar;
class CVantorContentPage;

class CVantorContentTab {
 public:
  CVantorContentTab() = default;
  explicit CVantorContentTab(int kind) : m_nKind(kind) {}
  virtual ~CVantorContentTab() = default;

  // The live bar that shows this kind, or null.
  CVantorControlBar* ControlBar() const;
  // The page of this kind now lies in that bar (null: in none).
  void SetControlBar(CVantorControlBar* bar);

  int m_nKind = 16;
  // The content list's view mode: 0 thumbnails, 1 tiles, 2 icons, 3 list,
  // 4 details.
  int m_nListMode = 3;
  // The window of the bar holding the page of this kind.
  HWND m_hControlBar = nullptr;
  // Where the kind's content list was, kept between its re-creations: the
  // location's item type (-1 at the top level), name, folder, library path
  // and library name.
  int m_nType = -1;
  LX_wString m_sName;
  LX_wString m_sFolder;
  LX_wString m_sLibraryPath;
  LX_wString m_sLibraryName;
};

class CVantorContentTabManager {
 public:
  CVantorContentTabManager();
  virtual ~CVantorContentTabManager();
  CVantorContentTabManager(const CVantorContentTabManager&) = delete;
  CVantorContentTabManager& operator=(const CVantorContentTabManager&) = delete;

  // The entry of a kind; the default entry (kind 16, no bar) for kinds
  // other than 1, 2, 4, 8.
  CVantorContentTab& FindTab(int kind);
  CVantorContentTab& GetTab(int kind) { return FindTab(kind); }
  bool IsDefaultTab(const CVantorContentTab& tab) const { return &tab == &m_Default; }
  // Entries that name the bar forget it.
  void ForgetControlBar(const CVantorControlBar* bar);

  // Shows the bar of a kind and brings the kind's page to the front. False
  // without a host main window, for a kind that is none of the four, and
  // when the kind has no live bar.
  bool ShowControlBar(int kind);

  // Points the live page of a kind at a library folder after the library
  // changed; requester is the control that changed it (never told about
  // its own change), or null. Mode 0 refreshes the page's library tree;
  // mode 1 looks the folder up with a trailing "\", mode 2 without, other
  // modes as given, and the tree is refreshed when it holds that folder.
  // False for an empty library path, a kind without a bar or live page, and
  // a folder the tree does not hold.
  bool ShowLibraryFolder(HWND requester, int kind, int mode, const wchar_t* libraryPath, const wchar_t* folder);
  // The same for the folder part of an item path: the path itself when it
  // ends with "\", else up to and including its last "\", else empty.
  bool ShowLibraryItem(HWND requester, int kind, int mode, const wchar_t* libraryPath, const wchar_t* itemPath);

  // The environment settings changed one switch of a named environment:
  // the Environment page's tree shows its new state. False without an
  // Environment page or an environment tree on it.
  bool UpdateGroundPlaneItem(int environmentIndex, bool state);
  bool UpdateCloudsItem(int environmentIndex, bool state);
  bool UpdateBackgroundImageItem(int environmentIndex, bool state);
  bool UpdateHazeItem(int environmentIndex, bool state);
  bool UpdateAlphaChannelItem(int environmentIndex, bool state);

  // The page of a kind in the kind's bar (the first page of that kind), or
  // null; with live only when its window exists.
  CVantorContentPage* FindPage(int kind, bool live);

 private:
  bool UpdateEnvironmentItem(int environmentIndex, int nodeKind, bool state);

  CVantorContentTab m_Tabs[4];
  CVantorContentTab m_Default;
};

// The manager's ShowControlBar, for the commands and menus that hold the
// manager.
bool ShowControlBar(CVantorContentTabManager& manager, int contentKind);

// The body of the VantorControlBar command: toggles the four kinds' bars
// between hidden and visible until Enter.
CQuarnCommand::result RunControlBarCommand(const CQuarnCommandContext& context);
