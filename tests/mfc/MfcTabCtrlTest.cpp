// The tab control (tabs of one size from left to right, a click selecting
// a tab with the parent's say) and the tooltip's tools of windows not yet
// created, its initial delay and its TTN_SHOW to the tool's window.
#include <afxcmn.h>

#include <vector>

#include "HeadlessTest.h"

namespace {

// A parent that records the notifications it gets and may refuse a change
// of tab.
class NotifiedWnd : public CWnd {
 public:
  // Both vectors grow together, so the same index in each belongs to the same notification.
  std::vector<UINT> codes;
  std::vector<HWND> senders;
  bool refuseChange = false;

 protected:
  // Returning TRUE marks the notification as handled, so the control gets the answer in pResult;
  // there TRUE to TCN_SELCHANGING forbids the change.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    codes.push_back(header->code);
    senders.push_back(header->hwndFrom);
    *pResult = header->code == TCN_SELCHANGING && refuseChange ? TRUE : FALSE;
    return TRUE;
  }
};

class MfcTabCtrl : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, L"Owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(tabs_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &owner_, 7));
  }
  // The tab control is a child of the owner, so destroying the owner's window takes it along.
  void TearDown() override {
    owner_.DestroyWindow();
    HeadlessTest::TearDown();
  }
  // The message goes straight to the control in its client coordinates and is handled before the
  // call returns, so results can be checked at once.
  void Click(int x, int y) { tabs_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }

  NotifiedWnd owner_;
  CTabCtrl tabs_;
};

TEST_F(MfcTabCtrl, TabsLieLeftToRightAndKeepTheirItems) {
  EXPECT_EQ(CWnd::FromHandle(tabs_.GetSafeHwnd()), &tabs_);
  EXPECT_EQ(tabs_.GetItemCount(), 0);
  EXPECT_EQ(tabs_.GetCurSel(), -1);
  EXPECT_EQ(tabs_.InsertItem(0, L"Plants"), 0);
  // Inserting at 0 pushes Plants to 1. An index past the end appends, so 99 becomes 2, while a
  // negative one is refused.
  EXPECT_EQ(tabs_.InsertItem(0, L"Materials", 3), 0);
  EXPECT_EQ(tabs_.InsertItem(99, L"Lights"), 2);
  EXPECT_EQ(tabs_.InsertItem(-1, L"None"), -1);
  EXPECT_EQ(tabs_.GetItemCount(), 3);

  struct Case {
    int index;
    CRect rect;
  };
  // Tabs start at 2 and are 80 wide and 18 high by default, so tab i begins at 2 + 80 * i: tab 1
  // covers 82 to 162.
  for (const Case& c : {Case{0, CRect(2, 2, 82, 20)}, Case{1, CRect(82, 2, 162, 20)}, Case{2, CRect(162, 2, 242, 20)}}) {
    CRect rect;
    ASSERT_TRUE(tabs_.GetItemRect(c.index, &rect));
    EXPECT_EQ(rect, c.rect) << c.index;
  }
  CRect none;
  EXPECT_FALSE(tabs_.GetItemRect(3, &none));
  tabs_.SetItemSize(CSize(40, 30));
  CRect resized;
  tabs_.GetItemRect(1, &resized);
  // With the new size tab 1 begins at 2 + 40 = 42 and ends at 82; its bottom is 2 + 30 = 32.
  EXPECT_EQ(resized, CRect(42, 2, 82, 32));

  wchar_t text[16] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = text;
  // The count includes the terminator, which leaves room for four letters.
  item.cchTextMax = 5;
  ASSERT_TRUE(tabs_.GetItem(0, &item));
  EXPECT_STREQ(text, L"Mate");  // cut to the buffer
  EXPECT_EQ(item.iImage, 3);

  // The result is the previous selection, here none. The -1 for index 5 means failure instead, and
  // tab 2 stays selected.
  EXPECT_EQ(tabs_.SetCurSel(2), -1);
  EXPECT_EQ(tabs_.SetCurSel(5), -1);
  EXPECT_EQ(tabs_.GetCurSel(), 2);
  EXPECT_TRUE(owner_.codes.empty());  // the program's selection notifies nothing
  ASSERT_TRUE(tabs_.DeleteItem(0));
  EXPECT_EQ(tabs_.GetCurSel(), 1);  // follows its tab
  // Removing the selected tab itself leaves nothing selected; no neighbour takes over.
  ASSERT_TRUE(tabs_.DeleteItem(1));
  EXPECT_EQ(tabs_.GetCurSel(), -1);
  EXPECT_FALSE(tabs_.DeleteItem(4));
  EXPECT_EQ(tabs_.GetItemCount(), 1);

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 0, 1));
  EXPECT_EQ(tabs_.SetImageList(&images), nullptr);
  EXPECT_EQ(tabs_.GetImageList(), &images);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(tabs_.SendMessage(TCM_GETIMAGELIST)), images.GetSafeHandle());
  // The image list is a local that dies before tabs_, so the control must let go of it first.
  tabs_.SetImageList(nullptr);
}

TEST_F(MfcTabCtrl, AClickSelectsATabWithTheParentsSay) {
  tabs_.InsertItem(0, L"Materials");
  tabs_.InsertItem(1, L"Plants");
  // With the default size x = 90 falls in tab 1 (82 to 162) and y = 10 in its height (2 to 20).
  Click(90, 10);
  EXPECT_EQ(tabs_.GetCurSel(), 1);
  EXPECT_EQ(owner_.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(owner_.senders.front(), tabs_.GetSafeHwnd());

  owner_.codes.clear();
  Click(90, 10);  // the selected tab again
  Click(250, 10);  // beside the tabs
  Click(10, 40);  // below them
  EXPECT_TRUE(owner_.codes.empty());

  owner_.refuseChange = true;
  Click(10, 10);
  EXPECT_EQ(tabs_.GetCurSel(), 1);
  // The refused click still asks, but no TCN_SELCHANGE follows and tab 1 stays selected.
  EXPECT_EQ(owner_.codes, (std::vector<UINT>{TCN_SELCHANGING}));

  TCHITTESTINFO hit{};
  hit.pt = POINT{10, 10};
  EXPECT_EQ(tabs_.HitTest(&hit), 0);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEM));
  hit.pt = POINT{10, 30};
  EXPECT_EQ(tabs_.HitTest(&hit), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));
}

class MfcToolTipExtension : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, L"Owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(button_.Create(L"Button", L"+", WS_CHILD | WS_VISIBLE, CRect(10, 10, 34, 34), &owner_, 13054));
    ASSERT_TRUE(tip_.Create(&owner_, TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON));
  }
  void TearDown() override {
    owner_.DestroyWindow();
    HeadlessTest::TearDown();
  }
  // The tip learns of the mouse from relayed messages, so a hand-made WM_MOUSEMOVE in the window's
  // client coordinates stands for a real move.
  void MoveOver(CWnd& window, int x, int y) {
    MSG msg{};
    msg.hwnd = window.GetSafeHwnd();
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    tip_.RelayEvent(&msg);
  }
  // Lets the clock run and the tip's timer fire.
  static void Wait(DWORD ms) {
    ::Sleep(ms);
    // A timer message is delivered only when messages are pumped; sleeping alone would never bring
    // up the tip.
    win32::PumpMessages();
  }
  // The owner records other notifications too, so only TTN_SHOW is counted.
  int Shows() const {
    int shows = 0;
    for (UINT code : owner_.codes) shows += code == TTN_SHOW;
    return shows;
  }

  NotifiedWnd owner_;
  CWnd button_;
  CToolTipCtrl tip_;
};

TEST_F(MfcToolTipExtension, ToolsOfWindowsNotYetCreatedAreKeptAndNeverShow) {
  EXPECT_EQ(tip_.GetStyle() & TTS_BALLOON, static_cast<DWORD>(TTS_BALLOON));
  CWnd later1, later2;
  // Neither window has a handle yet, but the two must not be taken for the same tool: the count
  // below expects four.
  EXPECT_TRUE(tip_.AddTool(&later1, L"Back"));
  EXPECT_TRUE(tip_.AddTool(&later2, L"Home"));
  const CRect band(0, 0, 50, 50);
  EXPECT_TRUE(tip_.AddTool(nullptr, L"Somewhere", &band, 9));
  EXPECT_TRUE(tip_.AddTool(&button_, L"New item"));
  EXPECT_EQ(tip_.GetToolCount(), 4);

  // The window made later is no tool by that; the real one still is.
  ASSERT_TRUE(later1.Create(L"Button", L"<", WS_CHILD | WS_VISIBLE, CRect(40, 10, 64, 34), &owner_, 13053));
  MoveOver(later1, 5, 5);
  EXPECT_FALSE(tip_.IsWindowVisible());
  // The point (5, 5) lies inside band, but that tool was added without a window, so it does not
  // match the owner.
  MoveOver(owner_, 5, 5);
  EXPECT_FALSE(tip_.IsWindowVisible());
  MoveOver(button_, 5, 5);
  EXPECT_TRUE(tip_.IsWindowVisible());
  EXPECT_EQ(TextOf(tip_.GetSafeHwnd()), L"New item");
  // The window goes before its local CWnd object does.
  later1.DestroyWindow();
}

TEST_F(MfcToolTipExtension, ATipShowsAfterItsDelayAndTellsTheToolsWindow) {
  tip_.AddTool(&button_, L"New item");
  tip_.SetDelayTime(TTDT_INITIAL, 500);
  MoveOver(button_, 5, 5);
  EXPECT_FALSE(tip_.IsWindowVisible());
  Wait(200);
  // The delay ends 500 ms after the first move. Had this move restarted it, only 400 ms would have
  // passed at the last check, and the tip would still be hidden.
  MoveOver(button_, 6, 6);  // still over the same tool: the wait goes on
  Wait(200);
  EXPECT_FALSE(tip_.IsWindowVisible());
  Wait(200);
  EXPECT_TRUE(tip_.IsWindowVisible());
  EXPECT_EQ(Shows(), 1);
  ASSERT_FALSE(owner_.senders.empty());
  EXPECT_EQ(owner_.senders.back(), tip_.GetSafeHwnd());

  // Leaving the tool before the delay passed shows nothing.
  MoveOver(owner_, 150, 150);
  EXPECT_FALSE(tip_.IsWindowVisible());
  MoveOver(button_, 5, 5);
  MoveOver(owner_, 150, 150);
  // Twice the delay passes, so a timer left running after the mouse went away would have shown the
  // tip and raised the count.
  Wait(1000);
  EXPECT_FALSE(tip_.IsWindowVisible());
  EXPECT_EQ(Shows(), 1);

  // Without a delay it shows at once.
  tip_.SetDelayTime(0);
  MoveOver(button_, 5, 5);
  EXPECT_TRUE(tip_.IsWindowVisible());
  EXPECT_EQ(Shows(), 2);
}

}  // namespace
