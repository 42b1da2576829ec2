// The host's dock bars: what the host asks of a plug-in's bar when it makes
// it, docking along the main window's sides, and the docking state kept by
// the bar's id and taken back when a bar with that id is made again (onto
// the screen, wherever the kept state put it).
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "QuarnTestSupport.h"

namespace {

// What the next bar made answers.
struct NextBar {
  LX_UUID id{};
  bool contents = true;
  int asked = 0;
} g_next;

class IdBar : public CQuarnUiDockBar {
  DECLARE_DYNCREATE(IdBar)
 public:
  IdBar() : m_id(g_next.id), m_contents(g_next.contents) {
    SetInitialSizes(SIZE{300, 250}, SIZE{120, 400}, SIZE{500, 90});
  }
  LX_UUID BarId() const override { return m_id; }
  const wchar_t* BarCaption() const override { return L"Tools"; }
  bool CreateBarContents() override {
    ++g_next.asked;
    // The window exists when the host asks.
    EXPECT_TRUE(::IsWindow(GetSafeHwnd()));
    return m_contents;
  }

 private:
  LX_UUID m_id{};
  bool m_contents = true;
};
IMPLEMENT_DYNCREATE(IdBar, CQuarnUiDockBar)

class QuarnDockBarTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    App().CreateMainWindow();
    g_next = NextBar();
  }
  static CQuarnUiDockBarManager& Bars() { return App().QuarnUiDockBarManager(); }
  static IdBar* Make(const LX_UUID& id, POINT at = POINT{40, 50}) {
    g_next.id = id;
    return static_cast<IdBar*>(
        Bars().CreateQuarnDockBar(RUNTIME_CLASS(IdBar), LX_nil_uuid, false, 0xE81F, 0xF000, at, 0x1434));
  }
  static RECT Rect(const CWnd* bar) {
    RECT r{};
    ::GetWindowRect(bar->GetSafeHwnd(), &r);
    return r;
  }
};

}  // namespace

TEST_F(QuarnDockBarTest, TheHostAsksTheBarForItsCaptionAndContents) {
  IdBar* bar = Make(LX_CreateUuid());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(g_next.asked, 1);
  CString caption;
  bar->GetWindowText(caption);
  EXPECT_EQ(caption, CString(L"Tools"));
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->DockedSide(), 0u);
  const RECT r = Rect(bar);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right - r.left, 300);   // the floating size the bar set
  ASSERT_EQ(Bars().DockBars().size(), 1u);
  EXPECT_EQ(Bars().DockBars()[0], bar);

  // A bar whose contents cannot be made is not made.
  g_next.contents = false;
  EXPECT_EQ(Make(LX_CreateUuid()), nullptr);
  EXPECT_EQ(Bars().DockBars().size(), 1u);
  EXPECT_FALSE(Bars().Requests().back().created);

  delete bar;
  EXPECT_TRUE(Bars().DockBars().empty());
}

TEST_F(QuarnDockBarTest, DockingPutsTheBarAlongASideWithItsDockedSize) {
  IdBar* bar = Make(LX_CreateUuid());
  ASSERT_NE(bar, nullptr);
  RECT client{};
  ::GetClientRect(App().MainWnd(), &client);
  ::MapWindowPoints(App().MainWnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  struct Case {
    DWORD side;
    LONG left, top, width, height;
  };
  const Case cases[] = {
      {CBRS_ALIGN_LEFT, client.left, client.top, 120, 400},
      {CBRS_ALIGN_RIGHT, client.right - 120, client.top, 120, 400},
      {CBRS_ALIGN_TOP, client.left, client.top, 500, 90},
      {CBRS_ALIGN_BOTTOM, client.left, client.bottom - 90, 500, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    ASSERT_TRUE(Bars().DockDockBar(bar, c.side));
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(bar->DockedSide(), c.side);
    const RECT r = Rect(bar);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
  }
  EXPECT_FALSE(Bars().DockDockBar(bar, 0));
  EXPECT_FALSE(Bars().DockDockBar(bar, CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP));
  // Floating again takes its floating place and size back.
  ASSERT_TRUE(Bars().FloatDockBar(bar, bar->FloatingPosition()));
  const RECT r = Rect(bar);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right - r.left, 300);
  delete bar;
}

TEST_F(QuarnDockBarTest, ABarMadeAgainWithItsIdTakesItsDockingStateBack) {
  const LX_UUID id = LX_CreateUuid();
  IdBar* bar = Make(id);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(Bars().FloatDockBar(bar, POINT{70, 80}));
  ASSERT_TRUE(Bars().DockDockBar(bar, CBRS_ALIGN_RIGHT));
  ::SendMessageW(bar->GetSafeHwnd(), WM_CLOSE, 0, 0);   // hides it
  EXPECT_FALSE(bar->IsVisible());
  delete bar;

  IdBar* again = Make(id, POINT{5, 5});
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsVisible());
  EXPECT_EQ(again->DockedSide(), static_cast<DWORD>(CBRS_ALIGN_RIGHT));
  EXPECT_EQ(again->FloatingPosition().x, 70);
  ASSERT_TRUE(Bars().ShowDockBar(again, true, false));
  ASSERT_TRUE(Bars().FloatDockBar(again, again->FloatingPosition()));
  EXPECT_EQ(Rect(again).left, 70);
  EXPECT_EQ(Rect(again).top, 80);
  delete again;

  // Another id, and the nil id, start where they are asked to.
  IdBar* other = Make(LX_CreateUuid(), POINT{5, 6});
  IdBar* nil = Make(LX_nil_uuid, POINT{7, 8});
  ASSERT_NE(other, nullptr);
  ASSERT_NE(nil, nullptr);
  EXPECT_TRUE(other->IsVisible() && other->IsFloating());
  EXPECT_EQ(Rect(other).left, 5);
  ASSERT_TRUE(Bars().DockDockBar(nil, CBRS_ALIGN_TOP));
  EXPECT_FALSE(App().ProfileContext().SectionExists(L"DockBars\\00000000-0000-0000-0000-000000000000"));
  delete other;
  delete nil;
}

// A kept state that is damaged (a side that is none) leaves the bar
// floating; missing values leave what it was made with.
TEST_F(QuarnDockBarTest, ADamagedKeptStateFloatsTheBar) {
  const LX_UUID id = LX_CreateUuid();
  const std::wstring section = std::wstring(L"DockBars\\") + LX_UuidToString(id).Array();
  App().ProfileContext().SaveProfileInt(section.c_str(), L"Side", 0x1234);
  IdBar* bar = Make(id, POINT{11, 12});
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(Rect(bar).left, 11);
  delete bar;
}

// A kept position that puts a floating bar off the screen (a damaged
// profile, or a screen that is not there any more) brings it back inside
// the work area; one from which the bar can still be taken stays.
TEST_F(QuarnDockBarTest, AKeptPositionOffTheScreenBringsTheBarBack) {
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const struct {
    int left, top;
    bool kept;
  } cases[] = {{INT_MAX, INT_MAX, false}, {INT_MIN, INT_MIN, false}, {INT_MAX, 40, false},
               {40, INT_MIN, false},      {40, -20, false},          {70, 80, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    const LX_UUID id = LX_CreateUuid();
    const std::wstring section = std::wstring(L"DockBars\\") + LX_UuidToString(id).Array();
    App().ProfileContext().SaveProfileInt(section.c_str(), L"Left", c.left);
    App().ProfileContext().SaveProfileInt(section.c_str(), L"Top", c.top);
    IdBar* bar = Make(id, POINT{11, 12});
    ASSERT_NE(bar, nullptr);
    const RECT r = Rect(bar);
    if (c.kept) {
      EXPECT_EQ(r.left, c.left);
      EXPECT_EQ(r.top, c.top);
    } else {
      EXPECT_GE(r.left, work.left);
      EXPECT_GE(r.top, work.top);
      EXPECT_LE(r.right, work.right);
      EXPECT_LE(r.bottom, work.bottom);
    }
    EXPECT_EQ(bar->FloatingPosition().x, r.left);
    delete bar;
  }
}

TEST_F(QuarnDockBarTest, ClosingTheHostDestroysTheBarsWindowsAndKeepsTheirObjects) {
  IdBar* first = Make(LX_CreateUuid());
  IdBar* second = Make(LX_CreateUuid());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const HWND windows[] = {first->GetSafeHwnd(), second->GetSafeHwnd()};
  Bars().DestroyDockBars();
  EXPECT_TRUE(Bars().DockBars().empty());
  for (HWND window : windows) EXPECT_FALSE(::IsWindow(window));
  delete first;
  delete second;
}
