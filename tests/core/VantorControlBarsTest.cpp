// The application's content control bars: creation through the host's
// dock-bar manager, the restoring of a saved layout, and their saved state.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "../contentbrowser/MaterialLibraries.h"
#include "VantorTest.h"
#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "render/VantorToolkit.h"

namespace {

// Both plug-ins load; the bars their loads made, and the content tab
// entries they set, are taken away again, so that each test starts without
// bars.
class VantorAppControlBarTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    while (App().ControlBars().Count() > 0) delete App().ControlBars()[0];
    App().m_ControlBarsToSave.Empty();
    delete App().m_pContentTabManager;
    App().m_pContentTabManager = new CVantorContentTabManager();
    Host().QuarnUiDockBarManager().ClearRequests();
  }
};

CVantorControlBarSavePos SavePos(const LX_UUID& id, int mask, int active) {
  CVantorControlBarSavePos pos;
  pos.m_BarId = id;
  pos.m_nContentMask = mask;
  pos.m_nActivePage = active;
  return pos;
}

int ListMode(int kind) {
  CVantorControlBar* bar = VantorApp().ContentTabManager()->GetTab(kind).ControlBar();
  if (bar == nullptr) return -1;
  CVantorContentPage* page = bar->TabCtrl().FindPage(kind);
  return page != nullptr ? page->List().GetViewMode() : -1;
}

}  // namespace

TEST_F(VantorAppControlBarTest, MasksWithoutAContentKindMakeNothing) {
  for (int mask : {0, 16, 32}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(App().CreateControlBar(mask), nullptr);
  }
  EXPECT_TRUE(Host().QuarnUiDockBarManager().Requests().empty());
  EXPECT_EQ(App().ControlBars().Count(), 0);
}

TEST_F(VantorAppControlBarTest, NoMainFrameNoBar) {
  Host().ResetState();   // forgets the main window
  EXPECT_EQ(App().CreateControlBar(1), nullptr);
  EXPECT_FALSE(App().RestoreControlBars());
  EXPECT_TRUE(Host().QuarnUiDockBarManager().Requests().empty());
}

TEST_F(VantorAppControlBarTest, BarIsAFloatingDockBarOfTheActivePlugIn) {
  App().SetCurrentIndex(1);
  CVantorControlBar* bar = App().CreateControlBar(6);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(CVantorApp::m_nPendingContentMask, 0);
  ASSERT_EQ(App().ControlBars().Count(), 1);
  EXPECT_EQ(App().ControlBars()[0], bar);

  const auto& requests = Host().QuarnUiDockBarManager().Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(std::wstring(request.class_name), L"CVantorControlBar");
  EXPECT_EQ(LX_UuidCompare(request.plugin_id, Photometric()->PlugInID()), 0);
  EXPECT_FALSE(request.docked);
  EXPECT_EQ(request.dock_bar_id, 0xE81Fu);
  EXPECT_EQ(request.allowed_alignment, 0xF000u);
  EXPECT_EQ(request.style, 0x1434u);
  RECT monitor{};
  ASSERT_TRUE(Host().MonitorRect(monitor));
  EXPECT_EQ(request.position.x, (monitor.left + monitor.right) / 2 - 300);
  EXPECT_EQ(request.position.y, (monitor.top + monitor.bottom) / 2 - 320);

  EXPECT_TRUE(LX_UuidIsNotNil(bar->BarId()));
  EXPECT_EQ(bar->TabCtrl().GetPageKinds(), 6);
  EXPECT_EQ(App().ContentTabManager()->GetTab(2).ControlBar(), bar);
  EXPECT_EQ(App().ContentTabManager()->GetTab(4).ControlBar(), bar);
  EXPECT_EQ(App().ContentTabManager()->GetTab(1).ControlBar(), nullptr);
}

TEST_F(VantorAppControlBarTest, SavedLayoutSkipsMaterialOnlyBarsThenAddsTheMissingKinds) {
  const LX_UUID materials = LX_CreateUuid(), plantsAndLights = LX_CreateUuid();
  App().m_ControlBarsToRestore.Append(SavePos(materials, 1, 1));
  App().m_ControlBarsToRestore.Append(SavePos(plantsAndLights, 6, 4));
  CVantorContentTabManager& tabs = *App().ContentTabManager();
  tabs.GetTab(1).m_nListMode = 0;
  tabs.GetTab(2).m_nListMode = 1;
  tabs.GetTab(4).m_nListMode = 7;   // not a mode: not applied
  tabs.GetTab(8).m_nListMode = 4;

  ASSERT_TRUE(App().RestoreControlBars());
  EXPECT_EQ(App().m_ControlBarsToRestore.Count(), 0);
  ASSERT_EQ(App().ControlBars().Count(), 2);
  CVantorControlBar* restored = App().ControlBars()[0];
  EXPECT_EQ(LX_UuidCompare(restored->BarId(), plantsAndLights), 0);
  EXPECT_EQ(restored->TabCtrl().GetPageKinds(), 6);
  CVantorControlBarSavePos pos;
  EXPECT_EQ(GetControlBarSavePos(pos, restored).m_nActivePage, 4);
  CVantorControlBar* added = App().ControlBars()[1];
  EXPECT_EQ(added->TabCtrl().GetPageKinds(), 1 | 8);
  EXPECT_NE(LX_UuidCompare(added->BarId(), materials), 0);
  EXPECT_TRUE(LX_UuidIsNil(CVantorApp::m_PendingBarId));

  // The library pages make no content list windows: no list is set, and
  // the kinds keep the modes read for the lists made later.
  EXPECT_EQ(ListMode(1), 0);
  EXPECT_EQ(ListMode(2), 1);
  EXPECT_EQ(ListMode(8), 4);
  EXPECT_EQ(tabs.FindTab(4).m_nListMode, 7);
}

TEST_F(VantorAppControlBarTest, NoLayoutAndNoBarsGivesOneBarWithEveryKindInThumbnails) {
  ASSERT_TRUE(App().RestoreControlBars());
  ASSERT_EQ(App().ControlBars().Count(), 1);
  CVantorControlBar* bar = App().ControlBars()[0];
  EXPECT_EQ(bar->TabCtrl().GetPageKinds(), 15);
  EXPECT_EQ(bar->ContentMask(), 0xFFFFFF);
  for (int kind : {1, 2, 4, 8}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(App().ContentTabManager()->GetTab(kind).ControlBar(), bar);
    EXPECT_EQ(ListMode(kind), 3);   // no list window is set to Thumbnails
  }
  // A second restore finds every kind shown and adds nothing.
  ASSERT_TRUE(App().RestoreControlBars());
  EXPECT_EQ(App().ControlBars().Count(), 1);
}

TEST_F(VantorAppControlBarTest, SavedStateOfABar) {
  CVantorControlBarSavePos pos = SavePos(LX_CreateUuid(), 3, 3);
  EXPECT_TRUE(GetControlBarSavePos(pos, nullptr).IsNil());

  CVantorControlBar* bar = App().CreateControlBar(8 | 2);
  ASSERT_NE(bar, nullptr);
  GetControlBarSavePos(pos, bar);
  EXPECT_EQ(LX_UuidCompare(pos.m_BarId, bar->BarId()), 0);
  EXPECT_EQ(pos.m_nContentMask, 10);
  EXPECT_EQ(pos.m_nActivePage, 2);   // the first page is active
  EXPECT_TRUE(bar->TabCtrl().ActivatePage(8));
  EXPECT_FALSE(bar->TabCtrl().ActivatePage(4));
  EXPECT_EQ(GetControlBarSavePos(pos, bar).m_nActivePage, 8);

  bar->DestroyWindow();
  EXPECT_TRUE(GetControlBarSavePos(pos, bar).IsNil());
}

namespace {

// The layout a save writes: id, kinds and active page of each bar, in order.
struct SavedBar {
  LX_UUID id{};
  int mask = 0;
  int active = 0;
};

std::vector<SavedBar> SaveLayout() {
  CQuarnProfileContext pc;
  const std::wstring bars = L"Plug-ins\\Vantor\\Vantor ControlBars";
  VantorApp().SaveSettings(pc, L"Plug-ins\\Vantor");
  int count = -1;
  EXPECT_TRUE(pc.LoadProfileInt(bars.c_str(), L"Vantor ControlBar count", &count));
  std::vector<SavedBar> saved(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    wchar_t key[32];
    std::swprintf(key, 32, L"\\Vantor ControlBar_%2.2d", i);
    const std::wstring section = bars + key;
    EXPECT_TRUE(pc.LoadProfileUuid(section.c_str(), L"UUID", &saved[i].id));
    EXPECT_TRUE(pc.LoadProfileInt(section.c_str(), L"IncludeTabs", &saved[i].mask));
    EXPECT_TRUE(pc.LoadProfileInt(section.c_str(), L"Active page", &saved[i].active));
  }
  return saved;
}

}  // namespace

// The close button of a floating bar hides it: it lives on, can be shown
// again, and the layout saved at exit holds it.
TEST_F(VantorAppControlBarTest, ABarSentCloseIsHiddenKeptAndSaved) {
  CVantorControlBar* stays = App().CreateControlBar(1);
  CVantorControlBar* closed = App().CreateControlBar(4);
  ASSERT_NE(stays, nullptr);
  ASSERT_NE(closed, nullptr);
  HWND window = closed->GetSafeHwnd();
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(window));
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(App().ControlBars().Count(), 2);
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), 0);
  EXPECT_EQ(App().ContentTabManager()->GetTab(4).ControlBar(), closed);
  EXPECT_TRUE(Host().QuarnUiDockBarManager().ShowDockBar(closed, true, false));
  EXPECT_TRUE(::IsWindowVisible(window));
  ::SendMessageW(window, WM_CLOSE, 0, 0);

  const std::vector<SavedBar> saved = SaveLayout();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(LX_UuidCompare(saved[0].id, stays->BarId()), 0);
  EXPECT_EQ(saved[0].mask, 1);
  EXPECT_EQ(LX_UuidCompare(saved[1].id, closed->BarId()), 0);
  EXPECT_EQ(saved[1].mask, 4);
  EXPECT_EQ(saved[1].active, 4);
}

// A bar whose window goes records itself, unless it closed itself because
// its last page went; the save writes the recorded bars, then the live
// ones, each once.
TEST_F(VantorAppControlBarTest, BarsRecordThemselvesWhenTheirWindowsGoAndAreSavedOnce) {
  CVantorControlBar* destroyed = App().CreateControlBar(2);
  CVantorControlBar* live = App().CreateControlBar(8);
  CVantorControlBar* emptied = App().CreateControlBar(1 | 4);
  ASSERT_NE(destroyed, nullptr);
  ASSERT_NE(live, nullptr);
  ASSERT_NE(emptied, nullptr);
  const LX_UUID destroyedId = destroyed->BarId();

  destroyed->DestroyWindow();
  ASSERT_EQ(App().m_ControlBarsToSave.Count(), 1);
  EXPECT_EQ(LX_UuidCompare(App().m_ControlBarsToSave[0].m_BarId, destroyedId), 0);
  EXPECT_EQ(App().m_ControlBarsToSave[0].m_nContentMask, 2);
  EXPECT_EQ(App().m_ControlBarsToSave[0].m_nActivePage, 2);

  HWND emptiedWindow = emptied->GetSafeHwnd();
  EXPECT_TRUE(emptied->CloseBar());
  EXPECT_TRUE(emptied->IsClosing());
  EXPECT_FALSE(::IsWindow(emptiedWindow));
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), 1);

  // A live bar recorded as well is written once.
  CVantorControlBarSavePos pos;
  App().m_ControlBarsToSave.Append(GetControlBarSavePos(pos, live));
  const std::vector<SavedBar> saved = SaveLayout();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(LX_UuidCompare(saved[0].id, destroyedId), 0);
  EXPECT_EQ(saved[0].mask, 2);
  EXPECT_EQ(LX_UuidCompare(saved[1].id, live->BarId()), 0);
  EXPECT_EQ(saved[1].mask, 8);
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), 0);

  // A deleted bar leaves the list and the content tab entries.
  delete live;
  EXPECT_EQ(App().ControlBars().Search(live), -1);
  EXPECT_EQ(App().ContentTabManager()->GetTab(8).ControlBar(), nullptr);
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), 1);   // its window went with it
  App().RemoveControlBar(emptied);
  const int left = App().ControlBars().Count();
  App().RemoveControlBar(emptied);   // no longer in the list: ignored
  EXPECT_EQ(App().ControlBars().Count(), left);
  delete emptied;
}

// A layout holding one id twice restores both bars: the second gets an id
// of its own, so that each is saved again, and the user is told.
TEST_F(VantorAppControlBarTest, ASavedIdAlreadyTakenGivesTheRestoredBarANewOne) {
  const LX_UUID shared = LX_CreateUuid();
  App().m_ControlBarsToRestore.Append(SavePos(shared, 2, 2));
  App().m_ControlBarsToRestore.Append(SavePos(shared, 4, 4));
  ASSERT_TRUE(App().RestoreControlBars());
  EXPECT_TRUE(HistoryHas(std::wstring(L"The saved control bar layout names the bar ") + LX_UuidToString(shared).Array() +
                         L" more than once; the bar is made again with a new id"))
      << History();
  ASSERT_EQ(App().ControlBars().Count(), 3);   // and one for the kinds 1 and 8
  CVantorControlBar* first = App().ControlBars()[0];
  CVantorControlBar* second = App().ControlBars()[1];
  EXPECT_EQ(LX_UuidCompare(first->BarId(), shared), 0);
  EXPECT_EQ(second->TabCtrl().GetPageKinds(), 4);
  EXPECT_NE(LX_UuidCompare(second->BarId(), shared), 0);
  EXPECT_FALSE(LX_UuidIsNil(second->BarId()));

  const std::vector<SavedBar> saved = SaveLayout();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].mask, 2);
  EXPECT_EQ(saved[1].mask, 4);
  EXPECT_EQ(saved[2].mask, 1 | 8);
}

// Bars that carry one id are each saved once: the one recorded when its
// window went and the live one.
TEST_F(VantorAppControlBarTest, TwoBarsOfOneIdAreBothSaved) {
  const LX_UUID shared = LX_CreateUuid();
  CVantorControlBar* bars[2] = {};
  for (int i = 0; i < 2; ++i) {
    CVantorApp::m_PendingBarId = shared;
    bars[i] = App().CreateControlBar(i == 0 ? 2 : 4);
    CVantorApp::m_PendingBarId = LX_nil_uuid;
    ASSERT_NE(bars[i], nullptr);
  }
  bars[0]->DestroyWindow();
  ASSERT_EQ(App().m_ControlBarsToSave.Count(), 1);
  const std::vector<SavedBar> saved = SaveLayout();
  ASSERT_EQ(saved.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(LX_UuidCompare(saved[i].id, shared), 0);
    EXPECT_EQ(saved[i].mask, i == 0 ? 2 : 4);
  }
}

TEST_F(VantorAppControlBarTest, TabEntriesAndTheDefaultEntry) {
  CVantorContentTabManager& tabs = *App().ContentTabManager();
  for (int kind : {1, 2, 4, 8}) {
    EXPECT_EQ(tabs.GetTab(kind).m_nKind, kind);
    EXPECT_EQ(tabs.GetTab(kind).m_nListMode, 3);
    EXPECT_FALSE(tabs.IsDefaultTab(tabs.GetTab(kind)));
  }
  for (int kind : {0, 3, 16, 32}) {
    EXPECT_TRUE(tabs.IsDefaultTab(tabs.GetTab(kind)));
    EXPECT_EQ(tabs.GetTab(kind).m_nKind, 16);
  }
}

// ---- The bar's window, caption, help and size

TEST_F(VantorAppControlBarTest, TheBarHoldsItsContainerAndTheButtonTabControl) {
  CVantorControlBar* bar = App().CreateControlBar(0xFFFFFF);
  ASSERT_NE(bar, nullptr);
  CString caption;
  bar->GetWindowText(caption);
  EXPECT_EQ(caption, CString(L"Vantor"));
  CVantorControlBarContainer& container = bar->Container();
  ASSERT_TRUE(::IsWindow(container.GetSafeHwnd()));
  EXPECT_EQ(::GetParent(container.GetSafeHwnd()), bar->GetSafeHwnd());
  EXPECT_EQ(container.GetDlgCtrlID(), 100);
  EXPECT_TRUE(container.IsWindowVisible());
  EXPECT_EQ(container.ContentMask(), 0xFFFFFF);
  ASSERT_TRUE(::IsWindow(bar->TabCtrl().GetSafeHwnd()));
  EXPECT_EQ(bar->TabCtrl().GetDlgCtrlID(), 102);
  EXPECT_EQ(::GetParent(bar->TabCtrl().GetSafeHwnd()), container.GetSafeHwnd());
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(bar->TabCtrl().GetSafeHwnd(), GWL_STYLE)) & 0xFFFF, 0x0208u);
  // Asked again, the contents are there already.
  EXPECT_TRUE(bar->CreateBarContents());
  // The host keeps the bar's state under its id, floating at first.
  EXPECT_EQ(LX_UuidCompare(bar->BarId(), Host().QuarnUiDockBarManager().DockBars().back()->BarId()), 0);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->FloatingSize().cx, 600);
  EXPECT_EQ(bar->FloatingSize().cy, 600);
  EXPECT_EQ(bar->DockedSize(true).cx, 200);
  EXPECT_EQ(bar->DockedSize(true).cy, 400);
  EXPECT_EQ(bar->DockedSize(false).cx, 400);
  EXPECT_EQ(bar->DockedSize(false).cy, 200);

  // The container covers the bar; a size of zero leaves it where it was.
  CRect client, inside;
  bar->GetClientRect(&client);
  container.GetWindowRect(&inside);
  bar->ScreenToClient(&inside);
  EXPECT_EQ(inside, client);
  bar->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
  CRect after;
  container.GetWindowRect(&after);
  bar->ScreenToClient(&after);
  EXPECT_EQ(after, client);
}

TEST_F(VantorAppControlBarTest, HelpShowsTheTopicOfTheActivePage) {
  CVantorControlBar* bar = App().CreateControlBar(0xFFFFFF);
  ASSERT_NE(bar, nullptr);
  const struct {
    int kind;
    int topic;
  } cases[] = {{1, 201}, {2, 650}, {4, 300}, {8, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    headless::ScriptedUser::ClearLog();
    ASSERT_TRUE(bar->TabCtrl().ActivatePage(c.kind));
    HELPINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(bar->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    const auto shown = headless::ScriptedUser::Log(headless::ShownKind::Help);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].result, c.topic);
  }
  // Without an active page nothing is shown, and the message is handled.
  CVantorControlBar* empty = App().CreateControlBar(2);
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(empty->TabCtrl().DeletePage(0), 1);
  headless::ScriptedUser::ClearLog();
  HELPINFO info{};
  info.cbSize = sizeof info;
  EXPECT_EQ(empty->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
  EXPECT_TRUE(headless::ScriptedUser::Log(headless::ShownKind::Help).empty());
}

// ---- The tab manager

TEST_F(VantorAppControlBarTest, ShowControlBarShowsTheBarAndBringsThePageToTheFront) {
  CVantorContentTabManager& tabs = *App().ContentTabManager();
  for (int kind : {16, 3, 1}) EXPECT_FALSE(tabs.ShowControlBar(kind)) << kind;   // no bars yet
  CVantorControlBar* bar = App().CreateControlBar(1 | 4);
  ASSERT_NE(bar, nullptr);
  Host().QuarnUiDockBarManager().ShowDockBar(bar, false, false);
  ASSERT_TRUE(tabs.ShowControlBar(4));
  EXPECT_TRUE(bar->IsVisible());
  ASSERT_NE(bar->TabCtrl().ActivePage(), nullptr);
  EXPECT_EQ(bar->TabCtrl().ActivePage()->Kind(), 4);
  EXPECT_FALSE(tabs.ShowControlBar(2));
  EXPECT_FALSE(tabs.ShowControlBar(16));
  // A bar whose window went is no bar to show; its entries name none.
  bar->DestroyWindow();
  EXPECT_EQ(tabs.FindTab(1).ControlBar(), nullptr);
  EXPECT_FALSE(tabs.ShowControlBar(1));
  EXPECT_FALSE(ShowControlBar(tabs, 1));
}

TEST_F(VantorAppControlBarTest, TheEnvironmentItemUpdatesNeedAnEnvironmentTree) {
  CVantorContentTabManager& tabs = *App().ContentTabManager();
  EXPECT_FALSE(tabs.UpdateGroundPlaneItem(0, true));
  ASSERT_NE(App().CreateControlBar(8), nullptr);
  // The Environment page holds no environment tree yet.
  EXPECT_FALSE(tabs.UpdateGroundPlaneItem(0, true));
  EXPECT_FALSE(tabs.UpdateCloudsItem(0, true));
  EXPECT_FALSE(tabs.UpdateBackgroundImageItem(0, false));
  EXPECT_FALSE(tabs.UpdateHazeItem(0, true));
  EXPECT_FALSE(tabs.UpdateAlphaChannelItem(0, false));
}

TEST_F(VantorAppControlBarTest, ShowLibraryFolderAndItem) {
  const std::string support = ProductFolder() + "/Support/";
  MakeMaterialLibrary(support + "Vantor Materials.mlib", {L"Woods\\Oak", L"Woods\\Pine", L"Slate"});
  const wchar_t* library = L"Vantor Materials.mlib";
  CVantorContentTabManager& tabs = *App().ContentTabManager();
  EXPECT_FALSE(tabs.ShowLibraryFolder(nullptr, 1, 1, library, L"Woods"));   // no bar
  CVantorControlBar* bar = App().CreateControlBar(1);
  ASSERT_NE(bar, nullptr);
  CVantorContentPage* page = bar->TabCtrl().FindPage(1);
  ASSERT_NE(page, nullptr);
  CLibraryTreeCtrl& tree = page->Tree();
  ASSERT_TRUE(::IsWindow(tree.GetSafeHwnd()));
  ASSERT_NE(tree.FindLibraryItem(library), nullptr);
  EXPECT_FALSE(tabs.ShowLibraryFolder(nullptr, 1, 1, L"", L"Woods"));
  EXPECT_FALSE(tabs.ShowLibraryFolder(nullptr, 1, 1, nullptr, L"Woods"));
  EXPECT_FALSE(tabs.ShowLibraryFolder(nullptr, 16, 1, library, L"Woods"));
  // A control is never told about its own change.
  EXPECT_FALSE(tabs.ShowLibraryFolder(page->LibList().GetSafeHwnd(), 1, 1, library, L"Woods"));
  EXPECT_FALSE(tabs.ShowLibraryFolder(tree.GetSafeHwnd(), 1, 1, library, L"Woods"));

  // Mode 1 names a folder with or without its trailing "\", other modes
  // take the path as it is (without "\" it names a definition); only what
  // the tree holds is shown. An item shows its folder.
  struct Case {
    bool item;
    int mode;
    const wchar_t* library;
    const wchar_t* path;
    bool shown;
  };
  const Case cases[] = {
      {false, 1, library, L"Woods", true},
      {false, 1, library, L"Woods\\", true},
      {false, 1, library, L"woods", true},    // folders are found without regard to case
      {false, 1, library, L"Paint", false},   // no such folder
      {false, 1, library, L"Slate", false},   // a definition, no folder
      {false, 3, library, L"Woods\\", true},
      {false, 3, library, L"Woods", false},
      {false, 1, L"Other.mlib", L"Woods", false},
      {true, 1, library, L"Woods\\Oak", true},
      {true, 3, library, L"Woods\\Oak", true},
      {true, 1, library, L"Woods\\", true},
      {true, 1, library, L"Paint\\Red", false},
      {true, 1, library, L"Oak", true},   // no folder part: the library itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.item ? "item " : "folder ") << c.mode << " "
                                    << std::string(c.path, c.path + std::wcslen(c.path)));
    const bool shown = c.item ? tabs.ShowLibraryItem(nullptr, 1, c.mode, c.library, c.path)
                              : tabs.ShowLibraryFolder(nullptr, 1, c.mode, c.library, c.path);
    EXPECT_EQ(shown, c.shown);
    ASSERT_EQ(page->Tree().GetSafeHwnd(), tree.GetSafeHwnd());
  }

  // Mode 0 refreshes the tree whatever the folder: a library made since
  // shows. The shows above left a rebuild waiting for the next look at the
  // tree: take it first, so that only mode 0 can bring the new library in.
  ASSERT_NE(tree.FindLibraryItem(library), nullptr);
  MakeMaterialLibrary(support + "Metals.mlib", {L"Copper"});
  App().Toolkit()->EmptyCachedLists();
  ASSERT_EQ(tree.FindLibraryItem(L"Metals.mlib"), nullptr);
  EXPECT_TRUE(tabs.ShowLibraryFolder(nullptr, 1, 0, library, L"Paint"));
  EXPECT_NE(tree.FindLibraryItem(L"Metals.mlib"), nullptr);
}

// ---- The VantorControlBar command

TEST_F(VantorAppControlBarTest, TheControlBarCommandTogglesTheKindsBars) {
  ASSERT_TRUE(App().RestoreControlBars());
  ASSERT_EQ(App().ControlBars().Count(), 1);
  CVantorControlBar* bar = App().ControlBars()[0];
  App().SetCurrentIndex(0);
  // Enter at once changes nothing.
  EXPECT_TRUE(Host().RunScript(L"-_VantorControlBar _Enter", 0)) << History();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_TRUE(Host().RunScript(L"-_VantorControlBar _Material=_Hidden _Enter", 0)) << History();
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_TRUE(Host().RunScript(L"-_VantorControlBar _Plant=_Visible _Enter", 0)) << History();
  EXPECT_TRUE(bar->IsVisible());
  ASSERT_NE(bar->TabCtrl().ActivePage(), nullptr);
  EXPECT_EQ(bar->TabCtrl().ActivePage()->Kind(), 2);
  // The toggle flips what the bar shows now.
  EXPECT_TRUE(Host().RunScript(L"-_VantorControlBar _Environment _Enter", 0)) << History();
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_FALSE(Host().RunScript(L"-_VantorControlBar _Light=_Visible", 0));   // the input ends: cancelled

  // Without a current Vantor plug-in the command fails with its message.
  App().SetCurrentIndex(-1);
  EXPECT_FALSE(Host().RunScript(L"-_VantorControlBar _Enter", 0));
  EXPECT_TRUE(HistoryHas(L"Unable to run command, Vantor is not the current render plug-in\n")) << History();
}

TEST_F(VantorAppControlBarTest, TheMaterialsCommandShowsTheMaterialsPage) {
  CVantorControlBar* bar = App().CreateControlBar(1 | 2);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->TabCtrl().ActivatePage(2));
  Host().QuarnUiDockBarManager().ShowDockBar(bar, false, false);
  App().SetCurrentIndex(0);
  EXPECT_TRUE(Host().RunScript(L"_VantorMaterials", 0)) << History();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->TabCtrl().ActivePage()->Kind(), 1);
}
