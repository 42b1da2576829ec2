// Tooltips (their tools' texts, shown over a tool as the owner relays the
// mouse), the drag rectangle of a splitter drawn and erased by inversion,
// and the cursor a window chooses as the mouse comes over it.
#include <afxcmn.h>

#include "HeadlessTest.h"

namespace {

class MfcToolTip : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, L"Owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(add_.Create(L"Button", L"+", WS_CHILD | WS_VISIBLE, CRect(10, 10, 34, 34), &owner_, 13054));
    ASSERT_TRUE(del_.Create(L"Button", L"-", WS_CHILD | WS_VISIBLE, CRect(40, 10, 64, 34), &owner_, 13055));
    ASSERT_TRUE(tip_.Create(&owner_));
  }
  void TearDown() override {
    owner_.DestroyWindow();
    HeadlessTest::TearDown();
  }
  std::wstring Text(CWnd& tool, UINT_PTR id = 0) const {
    CString text;
    tip_.GetText(text, &tool, id);
    return std::wstring(text);
  }
  void MoveOver(CWnd& window, int x, int y) {
    MSG msg{};
    msg.hwnd = window.GetSafeHwnd();
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    tip_.RelayEvent(&msg);
  }

  CWnd owner_;
  CWnd add_;
  CWnd del_;
  CToolTipCtrl tip_;
};

TEST_F(MfcToolTip, ToolsKeepTheirTextsAndTheLastTextGiven) {
  EXPECT_EQ(::GetWindow(tip_.GetSafeHwnd(), GW_OWNER), owner_.GetSafeHwnd());
  ASSERT_TRUE(tip_.AddTool(&add_, L"New library, folder, or item"));
  ASSERT_TRUE(tip_.AddTool(&del_, L"Delete folder"));
  EXPECT_EQ(tip_.GetToolCount(), 2);
  EXPECT_EQ(Text(add_), L"New library, folder, or item");
  // Naming a tool again changes its text, as UpdateTipText does.
  ASSERT_TRUE(tip_.AddTool(&del_, L"Delete folder or item"));
  EXPECT_EQ(tip_.GetToolCount(), 2);
  EXPECT_EQ(Text(del_), L"Delete folder or item");
  tip_.UpdateTipText(L"Delete item", &del_);
  EXPECT_EQ(Text(del_), L"Delete item");
  // A rectangle of the owner is a tool of its own.
  const CRect band(0, 150, 300, 156);
  ASSERT_TRUE(tip_.AddTool(&owner_, L"Drag to size", &band, 7));
  EXPECT_EQ(Text(owner_, 7), L"Drag to size");
  tip_.DelTool(&add_);
  EXPECT_EQ(tip_.GetToolCount(), 2);
  EXPECT_EQ(Text(add_), L"");
}

TEST_F(MfcToolTip, TheTipShowsOverAToolWhileActive) {
  tip_.AddTool(&add_, L"New item");
  const CRect band(0, 150, 300, 156);
  tip_.AddTool(&owner_, L"Drag to size", &band, 7);
  MoveOver(add_, 5, 5);
  EXPECT_TRUE(tip_.IsWindowVisible());
  EXPECT_EQ(TextOf(tip_.GetSafeHwnd()), L"New item");
  MoveOver(owner_, 100, 152);
  EXPECT_EQ(TextOf(tip_.GetSafeHwnd()), L"Drag to size");
  MoveOver(owner_, 100, 100);  // on no tool
  EXPECT_FALSE(tip_.IsWindowVisible());
  tip_.Activate(FALSE);
  MoveOver(add_, 5, 5);
  EXPECT_FALSE(tip_.IsWindowVisible());
  tip_.Activate(TRUE);
  MoveOver(add_, 5, 5);
  EXPECT_TRUE(tip_.IsWindowVisible());
  MSG press{};
  press.hwnd = add_.GetSafeHwnd();
  press.message = WM_LBUTTONDOWN;
  tip_.RelayEvent(&press);
  EXPECT_FALSE(tip_.IsWindowVisible());
}

TEST(MfcDragRect, TheFrameIsInvertedAndASecondDrawingErasesIt) {
  CDC screen;
  ASSERT_TRUE(screen.Attach(::GetDC(nullptr)));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 30));
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
  const CRect band(5, 10, 35, 20);
  const CSize edges(2, 2);
  dc.DrawDragRect(&band, edges, nullptr, edges);
  // The halftone brush inverts every other pixel of the 2-pixel frame.
  int inverted = 0;
  for (int x = 5; x < 35; ++x)
    for (int y = 10; y < 12; ++y) inverted += dc.GetPixel(x, y) == RGB(0, 0, 0);
  EXPECT_EQ(inverted, 30);
  EXPECT_EQ(dc.GetPixel(20, 15), RGB(255, 255, 255)) << "inside the frame";
  EXPECT_EQ(dc.GetPixel(20, 5), RGB(255, 255, 255)) << "outside the frame";
  int frameDark = 0;
  for (int y = 10; y < 20; ++y) frameDark += dc.GetPixel(5, y) == RGB(0, 0, 0) || dc.GetPixel(6, y) == RGB(0, 0, 0);
  EXPECT_EQ(frameDark, 10) << "the left edge";

  // Moving the rectangle erases the old frame and draws the new one; a last
  // drawing with no new rectangle leaves the bitmap as it was.
  const CRect moved(5, 14, 35, 24);
  dc.DrawDragRect(&moved, edges, &band, edges);
  EXPECT_EQ(dc.GetPixel(20, 10) == RGB(0, 0, 0) || dc.GetPixel(21, 10) == RGB(0, 0, 0), false);
  dc.DrawDragRect(nullptr, edges, &moved, edges);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 30; ++y) ASSERT_EQ(dc.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
  dc.SelectObject(old);
  ::ReleaseDC(nullptr, screen.Detach());
}

// A window that shows the west-east sizing cursor over a band of its client
// area and leaves the rest to the default (its class cursor).
class CSplitterWnd : public CWnd {
 public:
  CRect m_band{100, 0, 106, 200};

 protected:
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (nHitTest == HTCLIENT && m_band.PtInRect(cursor)) {
      ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
      return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

class MfcCursor : public HeadlessTest {};

TEST_F(MfcCursor, TheWindowUnderAScriptedClickChoosesTheCursor) {
  CSplitterWnd window;
  const CString cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
  ASSERT_TRUE(window.CreateEx(0, cls, L"Split", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ASSERT_TRUE(headless::ScriptedUser::Perform(window.GetSafeHwnd(), headless::UserAction::ClickAt(103, 50)));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_SIZEWE));
  ASSERT_TRUE(headless::ScriptedUser::Perform(window.GetSafeHwnd(), headless::UserAction::ClickAt(20, 50)));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_NE(::LoadCursorW(nullptr, IDC_SIZENS), ::LoadCursorW(nullptr, IDC_SIZEWE));
  window.DestroyWindow();
}

}  // namespace
