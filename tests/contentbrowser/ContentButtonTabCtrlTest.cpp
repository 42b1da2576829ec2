// The button tab control of a content bar: its pages and buttons in kind
// order, its layout, selection, tooltips, and pages moved by dragging their
// buttons onto another bar or out of every bar.
#include <QuarnSdk.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <vector>

#include "VantorTest.h"
#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"

namespace {

// Every test starts with no control bars and one visible popup to host loose controls. The helpers
// read state back from the windows, so the checks cover what is on screen as well as what the
// control reports.
class ContentButtonTabCtrlTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The bars the loads made go, so that each test sees only its own.
    while (App().ControlBars().Count() > 0) delete App().ControlBars()[0];
    // Emptied after the deletes, so that nothing they may add to the list is carried into the
    // test.
    App().m_ControlBarsToSave.Empty();
    // The parent must be visible, because IsWindowVisible on a page is true only when its
    // ancestors are visible too.
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                 Host().MainWnd(), nullptr));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    while (App().ControlBars().Count() > 0) delete App().ControlBars()[0];
    // The base goes last, since the loop above still needs App().
    VantorTest::TearDown();
  }

  // Kinds in page index order. A page that is not a CVantorContentPage gives 0, a kind AddPage
  // refuses, so it shows up as a mismatch instead of being skipped.
  static std::vector<int> Kinds(const CContentButtonTabCtrl& ctrl) {
    std::vector<int> kinds;
    for (int i = 0; i < ctrl.PageCount(); ++i) {
      auto* page = dynamic_cast<CVantorContentPage*>(ctrl.GetPage(i));
      kinds.push_back(page != nullptr ? page->Kind() : 0);
    }
    return kinds;
  }
  // Ids in button index order. The help button counts here, so this list is one longer than the
  // one from Kinds.
  static std::vector<int> ButtonIds(const CContentButtonTabCtrl& ctrl) {
    std::vector<int> ids;
    for (int i = 0; i < ctrl.ButtonCount(); ++i) ids.push_back(ctrl.GetButton(i)->GetDlgCtrlID());
    return ids;
  }
  // Reads the state of the button window itself, so the tests can check that it agrees with
  // ActiveIndex.
  static bool Pressed(CContentButtonTabCtrlButton* button) { return (button->GetState() & BST_PUSHED) != 0; }
  static CRect RectIn(CWnd& wnd, const CWnd& parent) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
  }
  // A null bar gives null, so a test can assert on the result without checking the bar first.
  static CContentButtonTabCtrl* TabsOf(CVantorControlBar* bar) {
    return bar != nullptr ? FindButtonTabCtrlAt(bar->GetSafeHwnd()) : nullptr;
  }

  // Presses the button, moves the mouse to the screen point and lets go
  // there.
  static void DragButton(CContentButtonTabCtrlButton* button, CPoint screen) {
    // SendMessage returns only after the button has handled the message, so the whole drag runs
    // inside this call and the result can be checked right after it. The point (5, 5) lies inside
    // the 26 x 22 button.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    CPoint client = screen;
    // Mouse messages carry coordinates relative to the button, even for a point outside it. These
    // can be negative: -40 is packed as 0xFFD8 and reads back as -40 when taken as a signed 16-bit
    // value.
    button->ScreenToClient(&client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    ::SetCursorPos(screen.x, screen.y);
    button->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at);
    // The move is repeated at the same point, so a drag that begins on the first move still gets
    // another one before the release.
    button->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at);
    // The last message sent, so the button is not touched again here even if the drop destroys it
    // with its bar.
    button->SendMessage(WM_LBUTTONUP, 0, at);
  }
  static CPoint CentreOf(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect.CenterPoint();
  }
  // The drag tests set their bars apart with this, for example at (0, 0) and (1000, 100), so that
  // one bar is not meant to cover the drop point on the other.
  static void Float(CVantorControlBar* bar, int x, int y) {
    QuarnApp().QuarnUiDockBarManager().FloatDockBar(bar, POINT{x, y});
  }

  CWnd parent_;
};

TEST_F(ContentButtonTabCtrlTest, AMaskMakesItsPagesWithButtonsAndTheHelpButtonLast) {
  CContentButtonTabCtrl ctrl;
  // The last argument is a mask of page kinds: 5 is 1 + 4, so two pages are made. The help button,
  // 13221, has no page, which gives three buttons.
  ASSERT_TRUE(ctrl.Create(&parent_, 102, 5));
  EXPECT_EQ(Kinds(ctrl), (std::vector<int>{1, 4}));
  // The order follows the page kinds, not the ids: 13080 belongs to kind 1 and 13079 to kind 4.
  EXPECT_EQ(ButtonIds(ctrl), (std::vector<int>{13080, 13079, 13221}));
  EXPECT_EQ(ctrl.GetPageKinds(), 5);
  EXPECT_EQ(ctrl.ActiveIndex(), 0);
  EXPECT_EQ(ctrl.ActivePage(), ctrl.GetPage(0));
  EXPECT_TRUE(ctrl.GetPage(0)->IsWindowVisible());
  EXPECT_FALSE(ctrl.GetPage(1)->IsWindowVisible());
  EXPECT_TRUE(Pressed(ctrl.GetButton(0)));
  EXPECT_FALSE(Pressed(ctrl.GetButton(1)));
  // Index 2 is a button but not a page, so page and button indices match only below PageCount.
  EXPECT_EQ(ctrl.GetPage(2), nullptr);

  // Page ids count from 110 in the order made; captions come from the kind.
  EXPECT_EQ(ctrl.GetPage(0)->GetDlgCtrlID(), 110);
  EXPECT_EQ(ctrl.GetPage(1)->GetDlgCtrlID(), 111);
  EXPECT_EQ(TextOf(ctrl.GetPage(0)->GetSafeHwnd()), L"Materials");
  EXPECT_EQ(TextOf(ctrl.GetPage(1)->GetSafeHwnd()), L"Lights");
  // 0x43 is the three flags together: 0x01 always tip, 0x02 no prefix and 0x40 balloon.
  EXPECT_EQ(ctrl.ToolTip().GetStyle() & (TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON), 0x43u);
  // One tool for each button, the help button included.
  EXPECT_EQ(ctrl.ToolTip().GetToolCount(), 3);

  // Buttons: 26 x 22, the help button is no page's.
  EXPECT_EQ(RectIn(*ctrl.GetButton(0), ctrl).Size(), CSize(26, 22));
  EXPECT_EQ(ctrl.FindButtonIndex(13079), 1);
  // The search covers page buttons only: 13221 gives -1 although that button exists at index 2,
  // and 13078 gives -1 because kind 2 has no page here.
  EXPECT_EQ(ctrl.FindButtonIndex(13221), -1);
  EXPECT_EQ(ctrl.FindButtonIndex(13078), -1);
  EXPECT_EQ(ctrl.FindPage(4), ctrl.GetPage(1));
  EXPECT_EQ(ctrl.FindPage(2), nullptr);
}

TEST_F(ContentButtonTabCtrlTest, AddedPagesSortInByKindWithTheirButtons) {
  CContentButtonTabCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&parent_, 102, 5));
  ASSERT_TRUE(ctrl.AddPage(2));
  EXPECT_EQ(Kinds(ctrl), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(ButtonIds(ctrl), (std::vector<int>{13080, 13078, 13079, 13221}));
  // The id follows the order of making, not the position, so a page sorted in at index 1 leaves
  // the ids 110, 112, 111.
  EXPECT_EQ(ctrl.GetPage(1)->GetDlgCtrlID(), 112);  // the third page made
  EXPECT_EQ(TextOf(ctrl.GetPage(1)->GetSafeHwnd()), L"Plants");
  // Each of these is refused: 2 and 4 have pages already, 16 is no known kind, 3 combines two
  // kinds and 0 names none.
  for (int kind : {2, 4, 16, 3, 0})
    EXPECT_FALSE(ctrl.AddPage(kind)) << kind;
  EXPECT_EQ(ctrl.PageCount(), 3);
  EXPECT_EQ(ctrl.ButtonCount(), 4);
  ASSERT_TRUE(ctrl.AddPage(8));
  EXPECT_EQ(ButtonIds(ctrl), (std::vector<int>{13080, 13078, 13079, 13076, 13221}));
  EXPECT_EQ(ctrl.GetPageKinds(), 15);
}

// Buttons fill rows of 26 x 22 cells, 2 pixels apart; the pane starts at
// the last row's bottom and the pages 2 + 2 pixels below it.
TEST_F(ContentButtonTabCtrlTest, TheLayoutWrapsButtonsIntoRows) {
  // One control width, with the expected top left corner of each button, the top of the pane and
  // the rectangle of the pages.
  struct Case {
    int width;
    std::vector<CPoint> buttons;
    int strip;
    CRect page;
  };
  // Width 52 holds exactly two cells. The second row starts at 22 + 2 = 24 and ends at 46, so the
  // page starts at 46 + 4 = 50 and ends at 200 - 4 = 196. Width 20 is narrower than a button, yet
  // each row still takes one, and the last ends at 72 + 22 = 94.
  const Case cases[] = {
      {52, {{0, 0}, {26, 0}, {0, 24}, {26, 24}}, 46, CRect(4, 50, 48, 196)},
      {200, {{0, 0}, {26, 0}, {52, 0}, {78, 0}}, 22, CRect(4, 26, 196, 196)},
      {20, {{0, 0}, {0, 24}, {0, 48}, {0, 72}}, 94, CRect(4, 98, 16, 196)},
  };
  CContentButtonTabCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&parent_, 102, 7));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ctrl.MoveWindow(0, 0, c.width, 200);
    ASSERT_EQ(ctrl.ButtonCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RectIn(*ctrl.GetButton(i), ctrl).TopLeft(), c.buttons[i]) << i;
    EXPECT_EQ(ctrl.StripRect(), CRect(0, c.strip, c.width, 200));
    EXPECT_EQ(ctrl.PageRect(), c.page);
    // Hidden pages are checked as well: they get the same rectangle as the one shown.
    for (int i = 0; i < ctrl.PageCount(); ++i) EXPECT_EQ(RectIn(*ctrl.GetPage(i), ctrl), c.page);
  }
  // Too short for the buttons: the bottom is raised to the top before the
  // rectangle shrinks on every side.
  ctrl.MoveWindow(0, 0, 52, 30);
  // The numbers fit two shrinks of 2 with the raise between them: 46 to 30 becomes 48 to 28, the
  // bottom is raised to 48, and the second shrink gives 50 to 46. The height is -4, so the
  // rectangle is empty.
  EXPECT_EQ(ctrl.PageRect(), CRect(4, 50, 48, 46));
}

TEST_F(ContentButtonTabCtrlTest, SelectingAndDeletingKeepTheActiveIndexOnAPage) {
  CContentButtonTabCtrl ctrl;
  // Bits beyond the known kinds are ignored, so a full mask gives the four pages 1, 2, 4 and 8.
  ASSERT_TRUE(ctrl.Create(&parent_, 102, 0xFFFFFF));
  ASSERT_EQ(ctrl.PageCount(), 4);
  // SelectPage gives 0 on success and -1 on failure, while DeletePage below gives 1 and 0.
  EXPECT_EQ(ctrl.SelectPage(2), 0);
  EXPECT_EQ(ctrl.ActiveIndex(), 2);
  EXPECT_TRUE(Pressed(ctrl.GetButton(2)));
  EXPECT_FALSE(Pressed(ctrl.GetButton(0)));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ctrl.GetPage(i)->IsWindowVisible() != FALSE, i == 2) << i;
  // Index 4 is the help button here, which cannot be selected. A refused index leaves the
  // selection as it was.
  EXPECT_EQ(ctrl.SelectPage(4), -1);
  EXPECT_EQ(ctrl.SelectPage(-1), -1);
  EXPECT_EQ(ctrl.ActiveIndex(), 2);

  // The active page deleted: the same index (now Environment) is selected.
  CWnd* lights = ctrl.GetPage(2);
  // The pointer is fetched before this call, because the control no longer lists the page
  // afterwards.
  EXPECT_EQ(ctrl.DeletePage(2), 1);
  EXPECT_EQ(Kinds(ctrl), (std::vector<int>{1, 2, 8}));
  EXPECT_EQ(ButtonIds(ctrl), (std::vector<int>{13080, 13078, 13076, 13221}));
  EXPECT_EQ(ctrl.ActiveIndex(), 2);
  EXPECT_TRUE(ctrl.GetPage(2)->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(lights->GetSafeHwnd()));  // the window is the caller's to destroy
  lights->DestroyWindow();
  EXPECT_EQ(ctrl.PageCount(), 3);
  EXPECT_EQ(ctrl.DeletePage(3), 0);
  EXPECT_EQ(ctrl.DeletePage(-1), 0);

  // Activation by kind and by the buttons' commands.
  EXPECT_TRUE(ctrl.ActivatePage(1));
  EXPECT_EQ(ctrl.ActiveIndex(), 0);
  // Kind 4 was deleted above, so there is nothing to activate and the active page stays.
  EXPECT_FALSE(ctrl.ActivatePage(4));
  ctrl.GetButton(1)->SendMessage(BM_CLICK);
  EXPECT_EQ(ctrl.ActiveIndex(), 1);
  EXPECT_TRUE(Pressed(ctrl.GetButton(1)));
  EXPECT_FALSE(Pressed(ctrl.GetButton(0)));
  EXPECT_FALSE(Pressed(ctrl.GetButton(3)));
}

TEST_F(ContentButtonTabCtrlTest, MouseMovesRelayedShowTheButtonsCaptions) {
  CContentButtonTabCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&parent_, 102, 5));
  CToolTipCtrl& tip = ctrl.ToolTip();
  MSG move{};
  move.message = WM_MOUSEMOVE;
  move.hwnd = ctrl.GetButton(1)->GetSafeHwnd();
  move.lParam = MAKELPARAM(3, 3);
  // The message goes straight to the filter. False means it was passed on to the tip but not
  // consumed, so the button would still receive it.
  EXPECT_FALSE(ctrl.PreTranslateMessage(&move));
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(TextOf(tip.GetSafeHwnd()), L"Lights");
  move.hwnd = ctrl.GetButton(2)->GetSafeHwnd();
  ctrl.PreTranslateMessage(&move);
  EXPECT_EQ(TextOf(tip.GetSafeHwnd()), L"Vantor Help");

  // A window inside a page stands for its page, which is no tool.
  CWnd inner;
  ASSERT_TRUE(inner.Create(L"Static", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), ctrl.GetPage(0), 1));
  move.hwnd = inner.GetSafeHwnd();
  ctrl.PreTranslateMessage(&move);
  EXPECT_FALSE(tip.IsWindowVisible());

  // Keyboard messages are not the tip's.
  MSG key{};
  key.message = WM_KEYDOWN;
  key.hwnd = ctrl.GetButton(1)->GetSafeHwnd();
  ctrl.PreTranslateMessage(&key);
  EXPECT_FALSE(tip.IsWindowVisible());
}

// The pane under the buttons: the tab theme's white pane with visual
// styles, raised edges on the button face without them.
TEST_F(ContentButtonTabCtrlTest, ThePaneIsPaintedThemedOrPlain) {
  // The theme library's application properties: non-client, controls and
  // web content allowed.
  constexpr DWORD kNonClient = 0x1, kControls = 0x2, kWebContent = 0x4;
  using SetProperties = void(WINAPI*)(DWORD);
  // Taken from the library the application itself has loaded, so the switch acts on the same theme
  // code that the control paints with.
  auto setProperties =
      reinterpret_cast<SetProperties>(::GetProcAddress(App().ThemeLibrary(), "SetThemeAppProperties"));
  ASSERT_NE(setProperties, nullptr);
  CContentButtonTabCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&parent_, 102, 5));
  ctrl.MoveWindow(0, 0, 200, 200);
  const int top = ctrl.StripRect().top;
  auto paint = [&](bool styles) {
    setProperties(styles ? kNonClient | kControls : 0);
    ctrl.Invalidate();
    // Paints at once, so the pixels read below come from the new setting.
    ctrl.UpdateWindow();
    CClientDC dc(&ctrl);
    // The points avoid the child windows: three buttons end at x = 78, and the page starts at top
    // + 4, just under the lowest point read.
    return std::vector<COLORREF>{dc.GetPixel(100, top + 3), dc.GetPixel(100, 5), dc.GetPixel(100, top + 1)};
  };
  const std::vector<COLORREF> themed = paint(true);
  const std::vector<COLORREF> plain = paint(false);
  // The setting applies to the whole process, so it is put back before the checks and does not
  // reach later tests.
  setProperties(kNonClient | kControls | kWebContent);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(themed[0], RGB(255, 255, 255));
  EXPECT_EQ(themed[1], face);  // beside the buttons
  EXPECT_EQ(plain[0], face);
  EXPECT_EQ(plain[1], face);
  EXPECT_NE(plain[2], face);  // the raised top edge beside the active button
}

TEST_F(ContentButtonTabCtrlTest, ABarsControlIsFoundFromItsPages) {
  CContentButtonTabCtrl loose;
  ASSERT_TRUE(loose.Create(&parent_, 102, 1));
  // This control sits in the plain parent window, so the search up from its page meets no bar.
  EXPECT_EQ(FindParentControlBar(loose.GetPage(0)), nullptr);
  EXPECT_EQ(FindParentControlBar(nullptr), nullptr);

  CVantorControlBar* bar = App().CreateControlBar(6);
  ASSERT_NE(bar, nullptr);
  CContentButtonTabCtrl* tabs = TabsOf(bar);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(FindParentControlBar(tabs->GetPage(0)), bar);
  EXPECT_EQ(FindParentControlBar(tabs), bar);
  EXPECT_EQ(FindButtonTabCtrlAt(tabs->GetPage(1)->GetSafeHwnd()), tabs);
  EXPECT_EQ(FloatingFrameOf(bar), bar);
}

// The help button asks the bar for the help of the page shown.
TEST_F(ContentButtonTabCtrlTest, TheHelpButtonShowsTheActivePagesHelp) {
  CVantorControlBar* bar = App().CreateControlBar(5);
  ASSERT_NE(bar, nullptr);
  CContentButtonTabCtrl* tabs = TabsOf(bar);
  ASSERT_TRUE(tabs->ActivatePage(4));
  // Cleared just before the click, so the log holds this click's request alone.
  win32::ResetHtmlHelpLog();
  tabs->GetButton(2)->SendMessage(BM_CLICK);
  // A copy, so that clearing the log on the next line does not empty what is checked.
  const std::vector<win32::HtmlHelpRequest> log = win32::HtmlHelpLog();
  win32::ResetHtmlHelpLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(log[0].data, 300u);
  EXPECT_EQ(tabs->ActiveIndex(), 1);  // the help button selects no page
  EXPECT_FALSE(Pressed(tabs->GetButton(2)));
}

// ---- Button drags

TEST_F(ContentButtonTabCtrlTest, ADropOnItsOwnControlMovesNothing) {
  CVantorControlBar* bar = App().CreateControlBar(5);
  ASSERT_NE(bar, nullptr);
  CContentButtonTabCtrl* tabs = TabsOf(bar);
  ASSERT_NE(tabs, nullptr);
  const int bars = App().ControlBars().Count();
  // The centre of the page shown lies in the same control, so this is a full drag whose target is
  // its own source.
  DragButton(tabs->GetButton(1), CentreOf(*tabs->GetPage(0)));
  EXPECT_EQ(Kinds(*tabs), (std::vector<int>{1, 4}));
  EXPECT_EQ(tabs->ActiveIndex(), 0);  // re-selected, no click
  EXPECT_TRUE(Pressed(tabs->GetButton(0)));
  EXPECT_FALSE(tabs->GetButton(1)->IsDragging());
  // The capture must be released after the drop, or later mouse input would still go to the
  // button.
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(App().ControlBars().Count(), bars);
}

TEST_F(ContentButtonTabCtrlTest, ADropOnAnotherControlMovesThePageThere) {
  CVantorControlBar* source = App().CreateControlBar(7);
  CVantorControlBar* target = App().CreateControlBar(8);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  Float(source, 0, 0);
  Float(target, 1000, 100);
  CContentButtonTabCtrl* from = TabsOf(source);
  CContentButtonTabCtrl* to = TabsOf(target);
  from->SelectPage(2);

  // Plants, before the active Lights, moves: Lights stays active.
  DragButton(from->GetButton(1), CentreOf(*to));
  // Lights was at index 2 and moves down to 1 when Plants leaves, so the active index has to drop
  // by one to stay on the same page.
  EXPECT_EQ(Kinds(*from), (std::vector<int>{1, 4}));
  EXPECT_EQ(ButtonIds(*from), (std::vector<int>{13080, 13079, 13221}));
  EXPECT_EQ(from->ActiveIndex(), 1);
  EXPECT_TRUE(from->GetPage(1)->IsWindowVisible());
  EXPECT_EQ(Kinds(*to), (std::vector<int>{2, 8}));
  EXPECT_EQ(ButtonIds(*to), (std::vector<int>{13078, 13076, 13221}));

  // A kind the target has already: both stay as they are.
  ASSERT_TRUE(to->AddPage(1));
  DragButton(from->GetButton(0), CentreOf(*to));
  EXPECT_EQ(Kinds(*from), (std::vector<int>{1, 4}));
  EXPECT_EQ(Kinds(*to), (std::vector<int>{1, 2, 8}));
}

TEST_F(ContentButtonTabCtrlTest, ADropOutsideFloatsThePageInANewBar) {
  CVantorControlBar* source = App().CreateControlBar(7);
  ASSERT_NE(source, nullptr);
  Float(source, 0, 0);
  CContentButtonTabCtrl* from = TabsOf(source);
  from->SelectPage(2);
  const int bars = App().ControlBars().Count();
  const CPoint outside(1500, 900);
  // Makes sure the drop point is over no button tab control, as the drop would otherwise count as
  // a move to that control.
  ASSERT_EQ(FindButtonTabCtrlAt(::WindowFromPoint(outside)), nullptr);

  DragButton(from->GetButton(1), outside);
  ASSERT_EQ(App().ControlBars().Count(), bars + 1);
  // The new bar is appended, so the old count is its index.
  CVantorControlBar* made = App().ControlBars()[bars];
  EXPECT_EQ(TabsOf(made)->GetPageKinds(), 2);
  EXPECT_TRUE(made->IsFloating());
  EXPECT_TRUE(made->IsWindowVisible());
  CRect rect;
  made->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), outside);
  EXPECT_EQ(Kinds(*from), (std::vector<int>{1, 4}));
  EXPECT_EQ(from->ActiveIndex(), 1);
}

TEST_F(ContentButtonTabCtrlTest, TheOnlyPageDraggedOutFloatsItsOwnBar) {
  CVantorControlBar* bar = App().CreateControlBar(4);
  ASSERT_NE(bar, nullptr);
  Float(bar, 0, 0);
  CContentButtonTabCtrl* tabs = TabsOf(bar);
  const int bars = App().ControlBars().Count();
  const CPoint outside(1500, 900);
  DragButton(tabs->GetButton(0), outside);
  // No new bar is made when the page is the only one: its own bar moves to the drop point and
  // keeps the page.
  EXPECT_EQ(App().ControlBars().Count(), bars);
  EXPECT_EQ(Kinds(*tabs), (std::vector<int>{4}));
  CRect rect;
  bar->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), outside);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(tabs->ActiveIndex(), 0);
}

TEST_F(ContentButtonTabCtrlTest, TheLastPageMovedAwayClosesItsBarUnsaved) {
  CVantorControlBar* source = App().CreateControlBar(2);
  CVantorControlBar* target = App().CreateControlBar(1);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  Float(source, 0, 0);
  Float(target, 1000, 100);
  // Counted after both bars are made and floated, so a difference can come only from the drag.
  const int saved = App().m_ControlBarsToSave.Count();
  DragButton(TabsOf(source)->GetButton(0), CentreOf(*TabsOf(target)));
  EXPECT_EQ(Kinds(*TabsOf(target)), (std::vector<int>{1, 2}));
  EXPECT_FALSE(::IsWindow(source->GetSafeHwnd()));
  // Read after the window is gone, so the bar object must outlive its window at least until here.
  EXPECT_TRUE(source->IsClosing());
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), saved);
}

}  // namespace
