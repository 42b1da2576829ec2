/*
 * Finds the bar and page that show a content kind, and passes library and environment changes on
 * to that page. Nearly everything goes one way: FindTab gives the entry, ControlBar() turns its
 * window handle into a live bar, and the bar's tab control gives the page. A break anywhere in
 * that chain makes the request return false or null and leaves the browser as it was. The
 * VantorControlBar command at the end uses the same entries, but holds their window handles while
 * it waits for input.
 */
#include "VantorContentTabManager.h"

#include <string>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"

namespace {

// The kinds are single bits, so several fit in one content mask. RunControlBarCommand uses one
// index for this array and for kToggles, so both must keep the same order.
constexpr int kContentKinds[] = {1, 2, 4, 8};

bool IsLive(const CWnd* window) { return window != nullptr && ::IsWindow(window->GetSafeHwnd()); }

}  // namespace

// ---- Entries

CVantorControlBar* CVantorContentTab::ControlBar() const {
  // The application object is reached only once theApp reports that it is constructed.
  if (m_hControlBar == nullptr || !::IsWindow(m_hControlBar) || !theApp.IsConstructed()) return nullptr;
  // IsWindow alone is not enough, since Windows can give an old handle value to a new window; the
  // handle must also belong to a bar in the application's list.
  for (CVantorControlBar* bar : VantorApp().ControlBars())
    if (bar->GetSafeHwnd() == m_hControlBar) return bar;
  return nullptr;
}

void CVantorContentTab::SetControlBar(CVantorControlBar* bar) {
  m_hControlBar = bar != nullptr ? bar->GetSafeHwnd() : nullptr;
}

// ---- The manager

CVantorContentTabManager::CVantorContentTabManager()
    : m_Tabs{CVantorContentTab(1), CVantorContentTab(2), CVantorContentTab(4), CVantorContentTab(8)}, m_Default(16) {}

CVantorContentTabManager::~CVantorContentTabManager() = default;

CVantorContentTab& CVantorContentTabManager::FindTab(int kind) {
  // A miss is not reported as null: FindTab(3) returns the default entry, whose kind is 16. A
  // caller that skips the comparison of kinds would read or change that shared entry.
  for (CVantorContentTab& tab : m_Tabs)
    if (tab.m_nKind == kind) return tab;
  return m_Default;
}

void CVantorContentTabManager::ForgetControlBar(const CVantorControlBar* bar) {
  if (bar == nullptr) return;
  // The bar must still have its window when this is called. With a null handle nothing matches and
  // the entries stay as they are, which is why the bar's destructor calls this before
  // DestroyWindow.
  const HWND window = bar->GetSafeHwnd();
  for (CVantorContentTab& tab : m_Tabs)
    if (window != nullptr && tab.m_hControlBar == window) tab.m_hControlBar = nullptr;
  if (window != nullptr && m_Default.m_hControlBar == window) m_Default.m_hControlBar = nullptr;
}

CVantorContentPage* CVantorContentTabManager::FindPage(int kind, bool live) {
  CVantorContentTab& tab = FindTab(kind);
  // The default entry came back for an unknown kind.
  if (tab.m_nKind != kind) return nullptr;
  CVantorControlBar* bar = tab.ControlBar();
  if (bar == nullptr) return nullptr;
  CVantorContentPage* page = bar->TabCtrl().FindPage(kind);
  // Without live, a page object is returned even when its window does not exist, so such a caller
  // must not count on a window.
  if (page == nullptr || (live && !IsLive(page))) return nullptr;
  return page;
}

bool CVantorContentTabManager::ShowControlBar(int kind) {
  if (QuarnApp().MainWnd() == nullptr) return false;
  CVantorContentTab& tab = FindTab(kind);
  if (tab.m_nKind != kind) return false;
  CVantorControlBar* bar = tab.ControlBar();
  if (bar == nullptr) return false;
  QuarnApp().QuarnUiDockBarManager().ShowDockBar(bar, true, false);
  // Kind 16 passes the comparison above because the default entry carries it, so it is kept away
  // from the page lookup here.
  if (kind != 16) bar->TabCtrl().ActivatePage(kind);
  return true;
}

bool ShowControlBar(CVantorContentTabManager& manager, int contentKind) { return manager.ShowControlBar(contentKind); }

bool CVantorContentTabManager::ShowLibraryFolder(HWND requester, int kind, int mode, const wchar_t* libraryPath,
                                                 const wchar_t* folder) {
  if (libraryPath == nullptr || *libraryPath == 0) return false;
  // Asks for a live page, because the tree and list windows are used below.
  CVantorContentPage* page = FindPage(kind, true);
  if (page == nullptr) return false;
  // A control is never told about its own change.
  if (requester != nullptr &&
      (requester == page->Tree().GetSafeHwnd() || requester == page->LibList().GetSafeHwnd()))
    return false;
  CLibraryTreeCtrl& tree = page->Tree();
  if (!IsLive(&tree)) return false;
  // Mode 0 ignores the folder and refreshes whatever the tree shows.
  if (mode == 0) {
    tree.RefreshContents();
    return true;
  }
  std::wstring wanted = folder != nullptr ? folder : L"";
  // With mode 1 "Metal" is looked up as "Metal\"; with mode 2 "Metal\" is looked up as "Metal". An
  // empty folder stays empty in both, which also keeps back() and pop_back() off an empty string.
  if (!wanted.empty() && mode == 1 && wanted.back() != L'\\') wanted += L'\\';
  if (!wanted.empty() && mode == 2 && wanted.back() == L'\\') wanted.pop_back();
  // The item found serves only as a yes or no; it is not kept across the refresh that follows.
  if (tree.FindItem(libraryPath, wanted.c_str(), false) == nullptr) return false;
  tree.RefreshContents();
  return true;
}

bool CVantorContentTabManager::ShowLibraryItem(HWND requester, int kind, int mode, const wchar_t* libraryPath,
                                               const wchar_t* itemPath) {
  std::wstring folder = itemPath != nullptr ? itemPath : L"";
  // "Wood\Oak\plank" gives "Wood\Oak\", which mode 2 then shortens to "Wood\Oak". A bare "plank"
  // has no folder part and gives an empty string.
  if (folder.empty() || folder.back() != L'\\') {
    const size_t slash = folder.rfind(L'\\');
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
  }
  return ShowLibraryFolder(requester, kind, mode, libraryPath, folder.c_str());
}

// The five switches differ only in the node kind they hand to UpdateEnvironmentItem, which passes
// it unchanged to the tree as the child to update.
bool CVantorContentTabManager::UpdateGroundPlaneItem(int index, bool state) { return UpdateEnvironmentItem(index, 7, state); }
bool CVantorContentTabManager::UpdateCloudsItem(int index, bool state) { return UpdateEnvironmentItem(index, 5, state); }
bool CVantorContentTabManager::UpdateBackgroundImageItem(int index, bool state) {
  return UpdateEnvironmentItem(index, 4, state);
}
bool CVantorContentTabManager::UpdateHazeItem(int index, bool state) { return UpdateEnvironmentItem(index, 6, state); }
bool CVantorContentTabManager::UpdateAlphaChannelItem(int index, bool state) {
  return UpdateEnvironmentItem(index, 12, state);
}

bool CVantorContentTabManager::UpdateEnvironmentItem(int environmentIndex, int nodeKind, bool state) {
  // Kind 8 is the environment page. It is asked for without the live test, so its window may not
  // exist.
  CVantorContentPage* page = FindPage(8, false);
  if (page == nullptr) return false;
  return page->EnvironmentTree().UpdateChildItem(environmentIndex, nodeKind, state);
}

// ---- The VantorControlBar command

namespace {

// One option of the command: each text is paired with the id under which it is localized.
struct BarToggle {
  int kind;
  const wchar_t* name;
  int nameId;
  const wchar_t* off;
  int offId;
  const wchar_t* on;
  int onId;
};
constexpr BarToggle kToggles[] = {
    {1, L"Material", 389, L"Hidden", 390, L"Visible", 391},
    {2, L"Plant", 392, L"Hidden", 393, L"Visible", 394},
    {4, L"Light", 395, L"Hidden", 396, L"Visible", 397},
    {8, L"Environment", 398, L"Hidden", 399, L"Visible", 400},
};

}  // namespace

CQuarnCommand::result RunControlBarCommand(const CQuarnCommandContext& context) {
  CVantorApp& app = VantorApp();
  const int index = app.CurrentIndex();
  // The index is checked against the plug-in count before PlugInAt is called with it.
  if (index < 0 || index >= app.PlugInCount() || app.PlugInAt(index) == nullptr) {
    const wchar_t* text = LocalizeString(L"Unable to run command, Vantor is not the current render plug-in", 383);
    // A message box would hold up a script, so a run that is not interactive prints the text
    // instead.
    if (context.IsInteractive())
      QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor Error", 384), MB_OK | MB_ICONINFORMATION);
    else
      QuarnApp().Print(L"%s\n", text);
    return CQuarnCommand::failure;
  }
  CVantorContentTabManager* manager = app.ContentTabManager();
  if (QuarnApp().MainWnd() == nullptr || manager == nullptr) return CQuarnCommand::failure;

  // The bars are taken once; the person may close one meanwhile, so each is
  // looked up again by its window before it is used.
  HWND bars[4] = {};
  for (int i = 0; i < 4; ++i) bars[i] = manager->FindTab(kContentKinds[i]).m_hControlBar;
  auto liveBar = [&app](HWND window) -> CVantorControlBar* {
    if (window == nullptr || !::IsWindow(window)) return nullptr;
    for (CVantorControlBar* bar : app.ControlBars())
      if (bar->GetSafeHwnd() == window) return bar;
    return nullptr;
  };

  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Vantor control bars", 385));
  // Lets Enter end the prompt with the answer "nothing", which is the normal way out of the loop.
  get.AcceptNothing();
  for (;;) {
    // The options are built anew on each pass, so they show the bars' present state, including a
    // bar closed since the last pass, which reads as hidden.
    get.ClearCommandOptions();
    bool states[4] = {};
    int options[4] = {};
    for (int i = 0; i < 4; ++i) {
      const CVantorControlBar* bar = liveBar(bars[i]);
      states[i] = bar != nullptr && bar->IsVisible();
      const BarToggle& t = kToggles[i];
      // The option is given the address of states[i], and the new value is read from there after
      // GetOption. The array must therefore outlive that call.
      options[i] = get.AddCommandOptionToggle(LocalizeCommandOptionName(t.name, t.nameId),
                                              LocalizeCommandOptionValue(t.off, t.offId),
                                              LocalizeCommandOptionValue(t.on, t.onId), states[i], &states[i]);
    }
    const CQuarnGet::result answer = get.GetOption();
    // Tested before the answer, so that a cancelled prompt leaves with its own result.
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    if (answer == CQuarnGet::nothing) return CQuarnCommand::success;
    if (answer != CQuarnGet::option) continue;
    for (int i = 0; i < 4; ++i) {
      if (options[i] != get.OptionIndex()) continue;
      CVantorControlBar* bar = liveBar(bars[i]);
      if (bar == nullptr) continue;
      // A bar can hold several kinds, and it is shown or hidden as a whole: switching Plant to
      // hidden also hides a Material page in the same bar, and the next pass lists both as hidden.
      QuarnApp().QuarnUiDockBarManager().ShowDockBar(bar, states[i], false);
      if (states[i]) bar->TabCtrl().ActivatePage(kToggles[i].kind);
    }
  }
}
