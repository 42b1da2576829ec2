#include <gtest/gtest.h>

#include "VantorTest.h"
#include "contentbrowser/VantorContentListCtrl.h"

namespace {

class VantorContentListCtrlTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }
};

TEST_F(VantorContentListCtrlTest, TheEntryUnderAPointByFixedRows) {
  CVantorContentListCtrl list(4);
  EXPECT_EQ(list.GetContentKind(), 4);
  ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 100, 80), CWnd::FromHandle(Host().MainWnd()), 100));
  EXPECT_EQ(list.InsertItem(0, L"Spotlight"), 0);
  EXPECT_EQ(list.InsertItem(0, L"Point Light"), 0);
  EXPECT_EQ(list.InsertItem(99, L"Daylight"), 2);
  list.SetItemData(1, 41);
  EXPECT_EQ(std::wstring(list.GetItemText(1, 0)), L"Spotlight");
  EXPECT_EQ(list.GetItemData(1), 41u);

  const int row = CVantorContentListCtrl::kRowHeight;
  struct Row {
    CPoint point;
    int item;
  };
  for (const Row& r : {Row{{0, 0}, 0}, Row{{99, row - 1}, 0}, Row{{5, row}, 1}, Row{{5, 3 * row - 1}, 2},
                       Row{{5, 3 * row}, -1}, Row{{-1, 5}, -1}, Row{{100, 5}, -1}, Row{{5, -1}, -1}}) {
    EXPECT_EQ(list.HitTest(r.point), r.item) << r.point.x << "," << r.point.y;
  }
  list.DeleteAllItems();
  EXPECT_EQ(list.HitTest(CPoint(5, 5)), -1);
  list.DestroyWindow();
}

}  // namespace
