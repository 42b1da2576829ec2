// The preview pane window: the layout that grows and never shrinks, the
// ">" button with its menu, the mouse (click, drag past 10 pixels, double
// click, context menu), the codes that keep shortcuts in step with library
// changes, and the shortcut sets kept by pane-set id.
#include <QuarnSdk.h>
#include <quarn/QuarnUiOptionsListCtrl.h>
#include <win32/gdi_text.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VantorTest.h"
#include "WindowRecorder.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

namespace {

// A tree that keeps the codes of the registered message it gets instead of
// acting on them.
class RecordingTree : public CLibraryTreeCtrl {
 public:
  RecordingTree() : CLibraryTreeCtrl(0) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterLibraryCtrlMessage()) {
      codes.emplace_back(static_cast<int>(wParam), lParam);
      return 0;
    }
    return CLibraryTreeCtrl::WindowProc(message, wParam, lParam);
  }
  std::vector<int> Codes() const {
    std::vector<int> result;
    for (const auto& code : codes) result.push_back(code.first);
    return result;
  }
  std::vector<std::pair<int, LPARAM>> codes;
};

class StaticPreviewWndTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    ::ShowWindow(parent_, SW_SHOW);
    tree_ = std::make_unique<RecordingTree>();
    ASSERT_TRUE(tree_->Create(WS_CHILD | WS_VISIBLE, RECT{0, 100, 300, 400}, CWnd::FromHandle(parent_), 1237));
  }
  void TearDown() override {
    tree_.reset();
    VantorTest::TearDown();
  }

  // A strip of the width, 40 high unless said, linked to the recording tree.
  std::unique_ptr<CStaticPreviewWnd> Strip(int width, DWORD style = 0, int height = 40) {
    auto strip = std::make_unique<CStaticPreviewWnd>();
    EXPECT_TRUE(
        strip->Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, width, height}, CWnd::FromHandle(parent_), 1100));
    strip->SetLinkedTree(tree_.get());
    return strip;
  }
  static void LayOut(CStaticPreviewWnd& strip, int side) {
    int size[2] = {side, side};
    strip.SendMessage(RegisterLibraryCtrlMessage(), 2, reinterpret_cast<LPARAM>(size));
  }
  static CLibraryCtrlItem Definition(const wchar_t* name, const wchar_t* folder = L"Walls") {
    CLibraryCtrlItem item(CLibraryCtrlItem::definition, folder, name);
    item.m_libraryName = L"Stone";
    item.m_libraryPath = L"C:\\Libraries\\Stone.mlib";
    return item;
  }
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  static void Mouse(CStaticPreviewWnd& strip, UINT message, int x, int y) {
    strip.SendMessage(message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }

  WindowRecorder recorder_;
  HWND parent_ = nullptr;
  std::unique_ptr<RecordingTree> tree_;
};

TEST_F(StaticPreviewWndTest, LayoutGrowsWithTheWidthAndNeverShrinks) {
  struct Case {
    const char* what;
    int width;
    DWORD style;
    int panes;       // after the layout
    RECT fourth;     // pane 3's rectangle
  };
  const Case cases[] = {
      {"3.5 panes of 40 give four", 140, 0, 4, {120, 0, 160, 40}},
      {"a framed window lays out inside its frame", 142, SS_BLACKFRAME, 4, {121, 1, 161, 39}},
      {"three panes, the fourth starting at the right edge", 120, 0, 4, {120, 0, 160, 40}},
      {"two and a half", 100, 0, 3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto strip = Strip(c.width, c.style);
    LayOut(*strip, 40);
    ASSERT_EQ(strip->PaneCount(), c.panes);
    for (int i = 0; i < c.panes; ++i) EXPECT_EQ(strip->Pane(i)->m_paneIndex, i);
    if (c.panes > 3) EXPECT_EQ(CRect(strip->Pane(3)->m_paneRect), CRect(c.fourth));
  }

  // Narrower: the count stays, the panes that no longer start inside get an
  // empty rectangle; wider again: they come back.
  auto strip = Strip(140);
  LayOut(*strip, 40);
  strip->MoveWindow(0, 0, 60, 40);
  LayOut(*strip, 40);
  EXPECT_EQ(strip->PaneCount(), 4);
  EXPECT_TRUE(::IsRectEmpty(&strip->Pane(2)->m_paneRect));
  EXPECT_TRUE(::IsRectEmpty(&strip->Pane(3)->m_paneRect));
  EXPECT_EQ(strip->ArrowButton(), nullptr);   // no filled pane is hidden
  strip->MoveWindow(0, 0, 250, 40);
  LayOut(*strip, 40);
  EXPECT_EQ(strip->PaneCount(), 7);
}

TEST_F(StaticPreviewWndTest, HiddenShortcutsShowTheArrowButtonAndItsMenu) {
  auto strip = Strip(140);
  LayOut(*strip, 40);
  strip->Pane(2)->SetItem(Definition(L"Brick"));
  strip->Pane(3)->SetItem(Definition(L"Marble", L""));
  tree_->codes.clear();
  LayOut(*strip, 40);
  // The filled panes are rendered at the new size.
  EXPECT_EQ(tree_->Codes(), (std::vector<int>{13, 13}));
  CButton* arrow = strip->ArrowButton();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->IsWindowVisible());
  EXPECT_EQ(arrow->GetDlgCtrlID(), CStaticPreviewWnd::IDC_ARROW_BUTTON);
  CString text;
  arrow->GetWindowText(text);
  EXPECT_EQ(text, L">");
  CRect button;
  arrow->GetWindowRect(&button);
  strip->ScreenToClient(&button);
  EXPECT_EQ(button, CRect(140 - strip->ArrowWidth(), 0, 140, 40));
  // Its width is taken from the host's item font: a line of it high, and
  // at least two ">" of it wide.
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont* old = dc.SelectObject(QuarnUiPaintManager().GetItemControlFont(false, true, false, false));
    EXPECT_EQ(strip->ArrowWidth(), std::max<int>(dc.GetTextExtent(L"OK").cy, 2 * dc.GetTextExtent(L">").cx));
    dc.SelectObject(old);
  }
  // The button's area hits no pane.
  EXPECT_EQ(strip->HitTestPane(CPoint(135, 20)), -1);
  EXPECT_EQ(strip->HitTestPane(CPoint(100, 20)), 2);

  // The menu lists the hidden pane by library and item path; a choice sends
  // code 7 with that pane.
  headless::ScriptedUser::QueueMenuChoice(L"Stone\\Marble");
  tree_->codes.clear();
  strip->SendMessage(WM_COMMAND, CStaticPreviewWnd::IDC_ARROW_BUTTON, 0);
  const std::vector<headless::Shown> menus = Shown(headless::ShownKind::PopupMenu);
  ASSERT_EQ(menus.size(), 1u);
  std::vector<std::wstring> entries;
  for (const headless::ShownMenuItem& entry : menus.back().menuItems) entries.push_back(entry.path);
  EXPECT_EQ(entries, std::vector<std::wstring>{L"Stone\\Marble"});
  ASSERT_EQ(tree_->codes.size(), 1u);
  EXPECT_EQ(tree_->codes[0].first, 7);
  EXPECT_EQ(tree_->codes[0].second, reinterpret_cast<LPARAM>(strip->Pane(3)));

  // Emptied, the pane needs no button; without a hidden pane no menu opens.
  strip->Pane(3)->Clear();
  strip->UpdateArrowButton();
  EXPECT_FALSE(arrow->IsWindowVisible());
  strip->SendMessage(WM_COMMAND, CStaticPreviewWnd::IDC_ARROW_BUTTON, 0);
  EXPECT_EQ(Shown(headless::ShownKind::PopupMenu).size(), 1u);
}

TEST_F(StaticPreviewWndTest, PressOnAShortcutIsAClickUpToTenPixelsAndADragBeyond) {
  struct Case {
    const char* what;
    int pane;      // pressed
    bool filled;
    int dx, dy;    // moved before the release
    std::vector<int> codes;   // to the tree, after the release and the pump
  };
  const Case cases[] = {
      {"10 pixels is a click", 1, true, 10, 0, {7}},
      {"6 and 8 is 10 pixels", 1, true, 6, 8, {7}},
      {"11 pixels is a drag", 1, true, 11, 0, {14}},
      {"8 and 8 is more than 10", 1, true, 8, 8, {14}},
      {"an empty slot stores the selection", 1, false, 20, 0, {7}},
      {"pane 0 starts nothing", 0, true, 20, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto strip = Strip(160);
    LayOut(*strip, 40);
    if (c.filled) strip->Pane(c.pane)->SetItem(Definition(L"Brick"));
    tree_->codes.clear();
    const int x = c.pane * 40 + 10, y = 20;
    Mouse(*strip, WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(::GetCapture() == strip->m_hWnd, c.pane > 0);
    Mouse(*strip, WM_MOUSEMOVE, x + c.dx, y + c.dy);
    Mouse(*strip, WM_LBUTTONUP, x + c.dx, y + c.dy);
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(tree_->Codes(), c.codes);
    if (!tree_->codes.empty() && tree_->codes[0].first == 14) EXPECT_EQ(tree_->codes[0].second, 1);   // an index
  }
}

TEST_F(StaticPreviewWndTest, DoubleClickAndContextMenuOnPanes) {
  auto strip = Strip(160);
  LayOut(*strip, 40);
  strip->Pane(2)->SetItem(Definition(L"Brick"));
  struct Case {
    int x;
    std::vector<int> codes;
  };
  // Pane 0 and an empty slot are never activated; a filled one posts its index.
  for (const Case& c : {Case{10, {}}, Case{50, {}}, Case{90, {8}}}) {
    SCOPED_TRACE(c.x);
    tree_->codes.clear();
    strip->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, 20));
    Pump();
    EXPECT_EQ(tree_->Codes(), c.codes);
    if (!c.codes.empty()) EXPECT_EQ(tree_->codes[0].second, 2);
  }
  // A context menu on any pane, pane 0 included, sends code 9 with the pane
  // and its client point.
  tree_->codes.clear();
  CPoint screen(15, 25);
  strip->ClientToScreen(&screen);
  strip->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(strip->m_hWnd), MAKELPARAM(screen.x, screen.y));
  ASSERT_EQ(tree_->Codes(), std::vector<int>{9});
  EXPECT_EQ(tree_->codes[0].second, reinterpret_cast<LPARAM>(strip->Pane(0)));
  EXPECT_EQ(strip->Pane(0)->m_menuPoint.x, 15);
  EXPECT_EQ(strip->Pane(0)->m_menuPoint.y, 25);
}

TEST_F(StaticPreviewWndTest, ShortcutsFollowDeletedRenamedAndChangedDefinitions) {
  const UINT message = RegisterLibraryCtrlMessage();
  const CLibraryCtrlItem brick = Definition(L"Brick"), rust = Definition(L"Rust"), marble = Definition(L"Marble");
  CLibraryCtrlItem brickOtherCase = Definition(L"BRICK", L"walls");
  brickOtherCase.m_libraryPath = L"c:\\libraries\\stone.MLIB";
  CLibraryCtrlItem walls(CLibraryCtrlItem::folder, L"", L"Walls");
  walls.m_libraryName = L"Stone";
  walls.m_libraryPath = brick.m_libraryPath;

  struct Case {
    const char* what;
    int code;
    std::vector<const CLibraryCtrlItem*> items;
    std::vector<std::wstring> panes;   // the names of panes 1 to 3 after
    std::vector<int> codes;            // to the tree
  };
  const Case cases[] = {
      {"deleted", 10, {&brickOtherCase}, {L"", L"Marble", L""}, {}},
      {"a folder is no definition", 10, {&walls}, {L"Brick", L"Marble", L"Brick"}, {}},
      {"renamed", 11, {&brick, &rust}, {L"Rust", L"Marble", L"Rust"}, {}},
      {"changed", 12, {&brickOtherCase}, {L"BRICK", L"Marble", L"BRICK"}, {13, 13}},
      {"another definition changed", 12, {&rust}, {L"Brick", L"Marble", L"Brick"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto strip = Strip(160);
    LayOut(*strip, 40);
    strip->Pane(1)->SetItem(brick);
    strip->Pane(2)->SetItem(marble);
    strip->Pane(3)->SetItem(brick);
    tree_->codes.clear();
    if (c.code == 11) {
      const CLibraryCtrlItem* pair[2] = {c.items[0], c.items[1]};
      strip->SendMessage(message, 11, reinterpret_cast<LPARAM>(pair));
    } else if (c.code == 12) {
      CLibraryCtrlPreviewPaneItem edited(*c.items[0]);
      strip->SendMessage(message, 12, reinterpret_cast<LPARAM>(&edited));
    } else {
      strip->SendMessage(message, static_cast<WPARAM>(c.code), reinterpret_cast<LPARAM>(c.items[0]));
    }
    std::vector<std::wstring> names;
    for (int i = 1; i <= 3; ++i) names.emplace_back(strip->Pane(i)->m_name.Array());
    EXPECT_EQ(names, c.panes);
    EXPECT_EQ(tree_->Codes(), c.codes);
  }
  // A null lParam changes nothing.
  auto strip = Strip(160);
  LayOut(*strip, 40);
  const int count = strip->PaneCount();
  for (WPARAM code : {1, 2, 10, 11, 12}) strip->SendMessage(message, code, 0);
  EXPECT_EQ(strip->PaneCount(), count);
}

TEST_F(StaticPreviewWndTest, ShortcutSetsComeBackByTheirId) {
  CStaticPreviewWnd::SavedPanes->Empty();
  {
    auto strip = Strip(160);
    strip->SetPaneSetId(CStaticPreviewWnd::kBrowserMaterials);
    LayOut(*strip, 40);
    strip->Pane(1)->SetItem(Definition(L"Brick"));
    ASSERT_TRUE(strip->Pane(3)->m_dib.CreateDib(4, 4, 24));
    strip->Pane(3)->SetItem(Definition(L"Marble"));
    strip->DestroyWindow();
  }
  {
    // Without an id nothing is kept.
    auto strip = Strip(160);
    LayOut(*strip, 40);
    strip->Pane(1)->SetItem(Definition(L"Slate"));
    strip->DestroyWindow();
  }
  EXPECT_EQ(CStaticPreviewWnd::SavedPanes->Count(), 1);

  struct Case {
    const char* what;
    LX_UUID id;
    std::vector<std::wstring> names;   // of the panes after SetPaneSetId
  };
  const Case cases[] = {
      {"the same set", CStaticPreviewWnd::kBrowserMaterials, {L"", L"Brick", L"", L"Marble", L""}},
      {"another set", CStaticPreviewWnd::kBrowserPlants, {}},
      {"no set", LX_nil_uuid, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto strip = Strip(60);
    strip->SetPaneSetId(c.id);
    std::vector<std::wstring> names;
    for (int i = 0; i < strip->PaneCount(); ++i) names.emplace_back(strip->Pane(i)->m_name.Array());
    EXPECT_EQ(names, c.names);
    for (int i = 0; i < strip->PaneCount(); ++i) {
      EXPECT_FALSE(strip->Pane(i)->m_dib.HasBitmap());
      EXPECT_TRUE(::IsRectEmpty(&strip->Pane(i)->m_paneRect));
    }
    if (c.names.empty()) continue;
    // Binding renders the restored shortcuts.
    tree_->codes.clear();
    strip->RenderFilledPanes();
    EXPECT_EQ(tree_->Codes(), (std::vector<int>{13, 13}));
    // A narrow window: the restored Marble is hidden behind the button.
    LayOut(*strip, 40);
    ASSERT_NE(strip->ArrowButton(), nullptr);
    EXPECT_TRUE(strip->ArrowButton()->IsWindowVisible());
  }
}

TEST_F(StaticPreviewWndTest, DroppedRecordsFillOnlyShortcutPanes) {
  auto strip = Strip(160);
  LayOut(*strip, 40);
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipMaterial, record);
  FillClipRecordFromItem(Definition(L"Brick"), kClipMaterial, -1, nullptr, nullptr, record);
  tree_->codes.clear();
  ASSERT_EQ(strip->PaneCount(), 5);
  for (int n : {0, 5, -1}) EXPECT_FALSE(strip->SetPaneItem(record, n)) << n;
  EXPECT_TRUE(tree_->codes.empty());
  EXPECT_TRUE(strip->SetPaneItem(record, 3));
  EXPECT_STREQ(strip->Pane(3)->GetItemPath(false), L"Walls\\Brick");
  EXPECT_EQ(tree_->Codes(), std::vector<int>{13});
}

TEST_F(StaticPreviewWndTest, EmptyShortcutsSayHowToFillThem) {
  auto strip = Strip(400, SS_BLACKFRAME, 100);
  LayOut(*strip, 100);
  ASSERT_EQ(strip->PaneCount(), 4);
  strip->Pane(2)->SetItem(Definition(L"Brick"));
  ASSERT_TRUE(strip->Pane(2)->m_dib.CreateDib(100, 100, 24));
  win32::ResetDrawnTextLog();
  strip->Invalidate();
  strip->UpdateWindow();
  int hints = 0;
  for (const win32::DrawnText& line : win32::DrawnTextLog())
    if (line.text == L"Click here") ++hints;
  EXPECT_EQ(hints, 2);   // panes 1 and 3; pane 0 is the live pane, pane 2 shows a picture
}

}  // namespace
