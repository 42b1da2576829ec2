// The content tab strip under a test parent: its pages per kind, the
// layout below its tabs, and the pages a dropped content tab adds.
#include <gtest/gtest.h>

#include "VantorTest.h"
#include "contentbrowser/ContentTabCtrl.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentPage.h"

namespace {

// The strip is 300 by 200 at the origin of a popup's client area, and the expected rectangles are
// derived from that size. The popup is owned by the host's main window, so it has to go before the
// host is torn down.
class ContentTabCtrlTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                 Host().MainWnd(), nullptr));
    ASSERT_TRUE(strip_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent_, 1));
  }
  void TearDown() override {
    // Destroying the parent also destroys the strip and its pages, as they are its child windows.
    parent_.DestroyWindow();
    VantorTest::TearDown();
  }
  static CRect RectIn(CWnd& wnd, const CWnd& parent) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
  }
  // The source window and tab index stay 0, so the cases using this record differ in nothing but
  // the kind.
  static CVantorContentTabClipData Record(int kind) { return CVantorContentTabClipData{0, 0, kind}; }

  CWnd parent_;
  CContentTabCtrl strip_;
};

TEST_F(ContentTabCtrlTest, OnePagePerKindWithItsTab) {
  EXPECT_TRUE(strip_.IsKindOf(RUNTIME_CLASS(CContentTabCtrl)));
  ASSERT_TRUE(strip_.AddPage(2));
  EXPECT_FALSE(strip_.AddPage(2));
  // A kind is a single bit: the tests add pages for 1, 2, 4 and 8. 3 combines two kinds, 16 is the
  // next bit up, and 0 names none.
  for (int kind : {16, 3, 0, 0xFFFFFF}) EXPECT_FALSE(strip_.AddPage(kind)) << kind;
  ASSERT_TRUE(strip_.AddPage(1));
  EXPECT_EQ(strip_.GetPageCount(), 2);
  EXPECT_EQ(strip_.GetItemCount(), 2);

  // Pages keep the order they were added in, not the order of their kinds, so kind 2 is at index 0
  // and has the first control id, 110.
  CWnd* plants = strip_.GetPage(0);
  ASSERT_NE(plants, nullptr);
  EXPECT_EQ(strip_.KindPage(2), plants);
  EXPECT_EQ(strip_.KindPage(1), strip_.GetPage(1));
  EXPECT_EQ(strip_.KindPage(4), nullptr);
  EXPECT_EQ(plants->GetDlgCtrlID(), 110);
  EXPECT_EQ(strip_.GetPage(1)->GetDlgCtrlID(), 111);
  EXPECT_EQ(TextOf(plants->GetSafeHwnd()), L"Plants");
  EXPECT_FALSE(plants->IsWindowVisible());

  // Tabs carry the kind's image and, with an image, no text.
  TCITEMW item{};
  // Starting from a non-empty buffer proves that the control wrote an empty string and did not
  // merely leave the text alone.
  wchar_t text[32] = L"unchanged";
  item.mask = TCIF_IMAGE | TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 32;
  ASSERT_TRUE(strip_.GetItem(0, &item));
  EXPECT_EQ(item.iImage, 2);
  EXPECT_STREQ(text, L"");
  ASSERT_TRUE(strip_.GetItem(1, &item));
  EXPECT_EQ(item.iImage, 0);
}

TEST_F(ContentTabCtrlTest, PagesLieBelowTheTabsOnceOneIsSelected) {
  ASSERT_TRUE(strip_.AddPage(4));
  CWnd* page = strip_.GetPage(0);
  const CRect before = RectIn(*page, strip_);
  strip_.Layout(300, 200);  // no tab selected
  EXPECT_TRUE(strip_.PageRect().IsRectNull());
  EXPECT_EQ(RectIn(*page, strip_), before);

  strip_.SetCurSel(0);
  CRect tab;
  ASSERT_TRUE(strip_.GetItemRect(0, &tab));
  ASSERT_EQ(tab.left, 2);
  ASSERT_EQ(tab.bottom, 20);
  strip_.Layout(300, 200);
  // The area starts at the tab's left, 2, and its bottom, 20, and runs to the strip's right and
  // lower edges. The page is inset by 3 at the left and top and by 5 at the right and bottom: 2+3,
  // 20+3, 300-5, 200-5.
  EXPECT_EQ(strip_.TabArea(), CRect(2, 20, 300, 200));
  EXPECT_EQ(strip_.PageRect(), CRect(5, 23, 295, 195));
  EXPECT_EQ(RectIn(*page, strip_), CRect(5, 23, 295, 195));

  // The size handler lays out too; an empty size is ignored.
  strip_.Layout(0, 200);
  EXPECT_EQ(strip_.PageRect(), CRect(5, 23, 295, 195));
  strip_.MoveWindow(0, 0, 200, 100);
  // The same insets on the new size: 200-5 gives 195 and 100-5 gives 95, with no call to Layout.
  EXPECT_EQ(RectIn(*page, strip_), CRect(5, 23, 195, 95));
}

TEST_F(ContentTabCtrlTest, ADroppedTabAddsAPageOfItsKindOnce) {
  ASSERT_TRUE(strip_.AddPage(2));
  strip_.SetCurSel(0);
  EXPECT_FALSE(strip_.AddDroppedPage(Record(2), &strip_));
  EXPECT_TRUE(strip_.PageRect().IsRectNull());  // not laid out
  EXPECT_FALSE(strip_.AddDroppedPage(Record(16), &strip_));
  EXPECT_FALSE(strip_.AddDroppedPage(Record(-1), &strip_));
  EXPECT_EQ(strip_.GetPageCount(), 1);

  // A new kind is added and laid out in one call. The rectangle was still null after the refused
  // duplicate, so it can only come from here; tab 0 is already selected, which layout needs.
  ASSERT_TRUE(strip_.AddDroppedPage(Record(8), &strip_));
  EXPECT_EQ(strip_.GetPageCount(), 2);
  EXPECT_EQ(strip_.PageRect(), CRect(5, 23, 295, 195));
  EXPECT_EQ(RectIn(*strip_.GetPage(1), strip_), CRect(5, 23, 295, 195));
}

TEST_F(ContentTabCtrlTest, APageGoingLeavesTheStripAndTheTabSelectsThePage) {
  ASSERT_TRUE(strip_.AddPage(1));
  ASSERT_TRUE(strip_.AddPage(4));
  CRect second;
  strip_.GetItemRect(1, &second);
  // Sent as a real click three pixels inside the second tab, because SetCurSel would not prove
  // that the mouse path swaps the visible page.
  strip_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 3, second.top + 3));
  EXPECT_EQ(strip_.GetCurSel(), 1);
  EXPECT_TRUE(strip_.GetPage(1)->IsWindowVisible());
  EXPECT_FALSE(strip_.GetPage(0)->IsWindowVisible());

  auto* materials = dynamic_cast<CVantorContentPage*>(strip_.GetPage(0));
  ASSERT_NE(materials, nullptr);
  // The strip has to forget the page before its window is destroyed, or it would keep a pointer to
  // a page that is gone. The tab goes with it, and the page that was at index 1 moves to index 0.
  strip_.ForgetPage(materials);
  materials->DestroyWindow();
  EXPECT_EQ(strip_.KindPage(1), nullptr);
  EXPECT_EQ(strip_.GetPageCount(), 1);
  EXPECT_EQ(strip_.GetItemCount(), 1);
  strip_.Layout(300, 200);
  EXPECT_EQ(RectIn(*strip_.GetPage(0), strip_), CRect(5, 23, 295, 195));
  EXPECT_TRUE(strip_.AddPage(1));  // its kind can come back
}

}  // namespace
