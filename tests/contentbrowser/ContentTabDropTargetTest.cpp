// A content tab dragged onto a content tab strip or out of every strip:
// the tab record's checks, a page added to the strip under the drop, and
// bars floated for tabs dropped elsewhere.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <ox3objects.h>
#include <quarn/QuarnDockBar.h>
#include <win32/paths.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "MaterialLibraries.h"
#include "VantorTest.h"
#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/ContentTabCtrl.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabCOleDropTarget.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "libraries/LibraryCtrlItem.h"

namespace {

// Holds two strips in separate popups, at x 2000 and 2500, so that a screen point picks exactly
// one of them. Tabs are described as coming from source_ and dropped on target_; since a drop is
// resolved by screen position, moving these windows changes what the tests hit.
class ContentTabDropTargetTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // One library with a folder of two materials and one material at the top, so that a tree can
    // have a folder selected that differs from its root.
    MakeMaterialLibrary(ProductFolder() + "/Support/Stone.mlib", {L"Walls\\Brick", L"Walls\\Tile", L"Slab"});
    // The source strip in a window of its own, and a second strip to drop
    // on, both away from the main window's views.
    ASSERT_TRUE(sourceParent_.CreateEx(0, nullptr, L"Source", WS_POPUP | WS_VISIBLE, 2000, 100, 400, 300,
                                       Host().MainWnd(), nullptr));
    ASSERT_TRUE(source_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &sourceParent_, 1));
    ASSERT_TRUE(targetParent_.CreateEx(0, nullptr, L"Target", WS_POPUP | WS_VISIBLE, 2500, 100, 400, 300,
                                       Host().MainWnd(), nullptr));
    ASSERT_TRUE(target_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &targetParent_, 1));
  }
  void TearDown() override {
    // Both popups take their strips and pages with them, and must go while the host that owns them
    // is still running.
    sourceParent_.DestroyWindow();
    targetParent_.DestroyWindow();
    VantorTest::TearDown();
  }

  // The record offered by a drag.
  struct Drag {
    COleDataSource source;
    COleDataObject data;
    // The data source takes over the block, so nothing frees it here. The data object is attached
    // without auto release and borrows the source's interface; being declared second, it is
    // destroyed first, before the source it points into.
    explicit Drag(const CVantorContentTabClipData& record) {
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof record);
      std::memcpy(::GlobalLock(block), &record, sizeof record);
      ::GlobalUnlock(block);
      source.CacheGlobalData(GetVantorContentTabClipFormat(), block);
      data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
    }
  };

  // Index and kind are passed separately and are not matched against the strip, so a test can
  // describe a tab that the source does not have.
  CVantorContentTabClipData Tab(int index, int kind) const {
    return CVantorContentTabClipData{WindowHandleId(source_.GetSafeHwnd()), index, kind};
  }

  // The record dragged into the main window and dropped at a screen point.
  bool DropAt(CVantorContentTabCOleDropTarget& target, const CVantorContentTabClipData& record, POINT screen,
              DWORD keys = MK_LBUTTON) {
    // Runs enter, over and drop in the order of an OLE drag, and stops with false if entry is
    // refused. Points are given in the main window's client coordinates, even when they lie far
    // outside it, so the target has to turn them back into screen coordinates to find the strip
    // underneath.
    Drag drag(record);
    CWnd* main = CWnd::FromHandle(Host().MainWnd());
    POINT client = screen;
    ::ScreenToClient(main->GetSafeHwnd(), &client);
    if (target.OnDragEnter(main, &drag.data, keys, CPoint(client.x, client.y)) != DROPEFFECT_MOVE) return false;
    EXPECT_EQ(target.OnDragOver(main, &drag.data, keys, CPoint(client.x, client.y)), DROPEFFECT_MOVE);
    return target.OnDrop(main, &drag.data, DROPEFFECT_MOVE, CPoint(client.x, client.y));
  }

  static POINT ScreenPointIn(CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    // The middle of a 400 by 300 popup: for the one at 2500, 100 this is 2700, 250, well inside
    // its strip and below the tabs.
    return POINT{rect.left + 200, rect.top + 150};
  }

  CWnd sourceParent_, targetParent_;
  CContentTabCtrl source_, target_;
};

TEST_F(ContentTabDropTargetTest, OnlyARecordOfALiveStripsTabIsTaken) {
  ASSERT_TRUE(source_.AddPage(1));
  ASSERT_TRUE(source_.AddPage(2));
  CContentButtonTabCtrl buttons;
  // A live control that also deals with content kinds but is not a content tab strip, so the
  // target has to check the window's class and not just that the id is valid.
  ASSERT_TRUE(buttons.Create(&sourceParent_, 7, 0xF));
  CContentTabCtrl gone;
  ASSERT_TRUE(gone.Create(WS_CHILD, CRect(0, 0, 50, 50), &sourceParent_, 8));
  ASSERT_TRUE(gone.AddPage(1));
  // The id is taken while the strip is alive and has a page. Record, index and kind are therefore
  // good, and only the destroyed window can cause the refusal.
  const uint32_t goneId = WindowHandleId(gone.GetSafeHwnd());
  gone.DestroyWindow();

  CVantorContentTabCOleDropTarget target;
  const int bars = VantorApp().ControlBars().Count();
  struct Row {
    const char* what;
    CVantorContentTabClipData record;
  };
  // The source has two tabs, so index 2 is the first one past the end. Kind 4 is valid in the two
  // index rows, and index 0 is valid in the kind row, which leaves one wrong field in each.
  const Row refused[] = {
      {"a stale strip", {goneId, 0, 1}},
      {"a foreign id", {0x7ffffff0u, 0, 1}},
      {"the main window", {WindowHandleId(Host().MainWnd()), 0, 1}},
      {"a button tab control", {WindowHandleId(buttons.GetSafeHwnd()), 0, 1}},
      {"an index past the tabs", Tab(2, 4)},
      {"index -1", Tab(-1, 4)},
      {"no kind", Tab(0, 16)},
      {"the empty record", CVantorContentTabClipData::Empty()},
  };
  const POINT onTarget = ScreenPointIn(targetParent_);
  for (const Row& row : refused) {
    SCOPED_TRACE(row.what);
    Drag drag(row.record);
    EXPECT_EQ(target.OnDragEnter(CWnd::FromHandle(Host().MainWnd()), &drag.data, MK_LBUTTON, CPoint()), DROPEFFECT_NONE);
    // The drop is sent although entry was refused, at a point over the target strip where a good
    // record would add a page. OnDrop must not rely on the caller having respected the refusal.
    EXPECT_FALSE(target.OnDrop(nullptr, &drag.data, DROPEFFECT_MOVE, CPoint(onTarget.x, onTarget.y)));
    target.OnDragLeave(nullptr);
  }
  EXPECT_EQ(target_.GetPageCount(), 0);
  EXPECT_EQ(VantorApp().ControlBars().Count(), bars);

  // A drag with the right button drops nothing.
  EXPECT_FALSE(DropAt(target, Tab(0, 4), onTarget, MK_RBUTTON));
  EXPECT_EQ(target_.GetPageCount(), 0);
  // Without the format nothing is read.
  COleDataSource empty;
  COleDataObject none;
  none.Attach(static_cast<LPDATAOBJECT>(empty.GetInterface(&IID_IDataObject)), FALSE);
  EXPECT_FALSE(target.AcceptsDataObject(&none));
}

// The strip under the point decides by kind: a kind it already has is refused and leaves the count
// at 1, a new one raises it to 2. Either way the drop lands on a strip, so no bar may be created.
TEST_F(ContentTabDropTargetTest, ATabDroppedOnAStripAddsItsKindOnce) {
  ASSERT_TRUE(source_.AddPage(1));
  ASSERT_TRUE(source_.AddPage(4));
  ASSERT_TRUE(target_.AddPage(1));
  CVantorContentTabCOleDropTarget target;
  const int bars = VantorApp().ControlBars().Count();
  const POINT onTarget = ScreenPointIn(targetParent_);
  // Materials are there already.
  EXPECT_FALSE(DropAt(target, Tab(0, 1), onTarget));
  EXPECT_EQ(target_.GetPageCount(), 1);
  EXPECT_TRUE(DropAt(target, Tab(1, 4), onTarget));
  EXPECT_EQ(target_.GetPageCount(), 2);
  EXPECT_NE(target_.KindPage(4), nullptr);
  // The source keeps its tab; the drag cursor was shown.
  EXPECT_EQ(source_.GetPageCount(), 2);
  EXPECT_NE(target.DragCursor(), nullptr);
  EXPECT_EQ(::GetCursor(), target.DragCursor());
  EXPECT_EQ(VantorApp().ControlBars().Count(), bars);
}

TEST_F(ContentTabDropTargetTest, OneOfSeveralTabsDroppedOutsideEveryStripFloatsANewBarAtTheSamePlace) {
  ASSERT_TRUE(source_.AddPage(1));
  ASSERT_TRUE(source_.AddPage(2));
  ASSERT_TRUE(source_.AddPage(4));
  auto* materials = dynamic_cast<CVantorContentPage*>(source_.KindPage(1));
  ASSERT_NE(materials, nullptr);
  // Selects the Walls folder of the Stone library in the source page. The page in the new bar must
  // open with the same selection, and a freshly built tree would not show that by chance.
  materials->Tree().Rebuild(L"Stone", L"Walls\\");

  CVantorContentTabCOleDropTarget target;
  const int bars = VantorApp().ControlBars().Count();
  CRect main;
  ::GetWindowRect(Host().MainWnd(), &main);
  // A point of the main window outside its views and every strip.
  const POINT outside{main.left + 2, main.top + 2};
  // Guards the test's own premise: if a strip lay at this point the drop would add a page instead
  // of floating a bar. A window with no permanent wrapper gives null, which passes as well.
  ASSERT_EQ(dynamic_cast<CContentTabCtrl*>(CWnd::FromHandlePermanent(::WindowFromPoint(outside))), nullptr);
  EXPECT_TRUE(DropAt(target, Tab(0, 1), outside));

  ASSERT_EQ(VantorApp().ControlBars().Count(), bars + 1);
  // A new bar is appended, so its index equals the count taken before the drop. The assertion on
  // the count comes first to keep this index in range.
  CVantorControlBar* bar = VantorApp().ControlBars()[bars];
  // The mask holds the dropped tab's kind alone, although the source strip has three.
  EXPECT_EQ(bar->ContentMask(), 1);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->FloatingPosition().x, outside.x);
  EXPECT_EQ(bar->FloatingPosition().y, outside.y);
  auto* page = dynamic_cast<CVantorContentPage*>(bar->TabCtrl().GetPage(0));
  ASSERT_NE(page, nullptr);
  const CLibraryCtrlItem* selected = page->Tree().GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(std::wstring(selected->m_libraryName.Array()), L"Stone");
  EXPECT_EQ(std::wstring(selected->GetFolderPath(true).Array()), L"Walls\\");
  // The source strip keeps its tabs.
  EXPECT_EQ(source_.GetPageCount(), 3);
}

TEST_F(ContentTabDropTargetTest, TheOnlyTabOfAStripInABarFloatsThatBar) {
  // The added one is the bar this test creates itself. The count must be the same after the drop,
  // which shows that the existing bar was moved and no second one made.
  const int bars = VantorApp().ControlBars().Count() + 1;
  CVantorControlBar* bar = VantorApp().CreateControlBar(2);
  ASSERT_NE(bar, nullptr);
  // The bar is docked first; otherwise the floating check after the drop would prove nothing.
  ASSERT_TRUE(QuarnApp().QuarnUiDockBarManager().DockDockBar(bar, CBRS_ALIGN_LEFT));
  ASSERT_FALSE(bar->IsFloating());
  CContentTabCtrl inBar;
  // Being a child of the bar's container is what ties this strip to the bar. With a single page,
  // floating its tab means floating the whole bar.
  ASSERT_TRUE(inBar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &bar->Container(), 9));
  ASSERT_TRUE(inBar.AddPage(2));

  CVantorContentTabCOleDropTarget target;
  CRect main;
  ::GetWindowRect(Host().MainWnd(), &main);
  const POINT outside{main.left + 3, main.top + 4};
  const CVantorContentTabClipData only{WindowHandleId(inBar.GetSafeHwnd()), 0, 2};
  // No drop is reported; the bar floats where the tab was dropped.
  EXPECT_FALSE(DropAt(target, only, outside));
  // DropAt also returns false when entry is refused, so the result alone does not show that the
  // drop ran. The bar's state and position do.
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->FloatingPosition().x, outside.x);
  EXPECT_EQ(bar->FloatingPosition().y, outside.y);
  EXPECT_EQ(VantorApp().ControlBars().Count(), bars);
  // The strip is a local object inside a bar that outlives the test body, so its window is
  // destroyed before the object goes.
  inBar.DestroyWindow();
}

}  // namespace
