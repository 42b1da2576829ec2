// The application's content control bars: creation through the host's
// dock-bar manager, the restoring of a saved layout, and their saved state.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <vector>

#include "VantorTest.h"
#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"

namespace {

// The product is not installed, so the plug-ins do not load and restore no
// bars: each test starts without bars.
class VantorAppControlBarTest : public VantorTest {
  bool InstallsProduct() const override { return false; }
};

CVantorControlBarSavePos SavePos(const LX_UUID& id, int mask, int active) {
  CVantorControlBarSavePos pos;
  pos.m_BarId = id;
  pos.m_nContentMask = mask;
  pos.m_nActivePage = active;
  return pos;
}

int ListMode(int kind) {
  CVantorControlBar* bar = VantorApp().ContentTabManager()->GetTab(kind).m_pControlBar;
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
  EXPECT_EQ(App().ContentTabManager()->GetTab(2).m_pControlBar, bar);
  EXPECT_EQ(App().ContentTabManager()->GetTab(4).m_pControlBar, bar);
  EXPECT_EQ(App().ContentTabManager()->GetTab(1).m_pControlBar, nullptr);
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

  EXPECT_EQ(ListMode(1), 0);
  EXPECT_EQ(ListMode(2), 1);
  EXPECT_EQ(ListMode(4), 3);   // the list's own mode
  EXPECT_EQ(ListMode(8), 4);
}

TEST_F(VantorAppControlBarTest, NoLayoutAndNoBarsGivesOneBarWithEveryKindInThumbnails) {
  ASSERT_TRUE(App().RestoreControlBars());
  ASSERT_EQ(App().ControlBars().Count(), 1);
  CVantorControlBar* bar = App().ControlBars()[0];
  EXPECT_EQ(bar->TabCtrl().GetPageKinds(), 15);
  EXPECT_EQ(bar->ContentMask(), 0xFFFFFF);
  for (int kind : {1, 2, 4, 8}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(App().ContentTabManager()->GetTab(kind).m_pControlBar, bar);
    EXPECT_EQ(ListMode(kind), 0);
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

TEST_F(VantorAppControlBarTest, ClosingABarKeepsItsStateAndRemovesIt) {
  CVantorControlBar* stays = App().CreateControlBar(1);
  CVantorControlBar* closes = App().CreateControlBar(4);
  ASSERT_NE(stays, nullptr);
  ASSERT_NE(closes, nullptr);
  const LX_UUID id = closes->BarId();
  HWND window = closes->GetSafeHwnd();
  ::SendMessageW(window, WM_CLOSE, 0, 0);   // deletes the bar
  EXPECT_FALSE(::IsWindow(window));
  ASSERT_EQ(App().ControlBars().Count(), 1);
  EXPECT_EQ(App().ControlBars()[0], stays);
  ASSERT_EQ(App().m_ControlBarsToSave.Count(), 1);
  EXPECT_EQ(LX_UuidCompare(App().m_ControlBarsToSave[0].m_BarId, id), 0);
  EXPECT_EQ(App().m_ControlBarsToSave[0].m_nContentMask, 4);
  EXPECT_EQ(App().m_ControlBarsToSave[0].m_nActivePage, 4);
  EXPECT_EQ(App().ContentTabManager()->GetTab(4).m_pControlBar, nullptr);

  App().RemoveControlBar(closes);   // no longer in the list: ignored
  EXPECT_EQ(App().ControlBars().Count(), 1);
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
