// The content page under a test parent: the browser layout and its edge
// cases, the splitters' limits, Split carrying the selection across, the
// per-kind differences (Lights without Assign and with its built-in kinds,
// Environment without toolbar or profile values), the profile values a
// closing page keeps, and one page taking another's place.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>

#include "../libraries/LibraryControlsTestSupport.h"
#include "MaterialLibraries.h"
#include "VantorTest.h"
#include "WindowRecorder.h"
#include "contentbrowser/VantorContentPage.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryCtrlItem.h"

namespace {

}  // namespace

// Rectangles print as their corners.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

class VantorContentPageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    MakeMaterialLibrary(ProductFolder() + "/Support/Stone.mlib", {L"Walls\\Brick", L"Walls\\Tile", L"Slab"});
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Pages", RECT{0, 0, 900, 700});
    librarytest::ReflectNotifications(recorder_);
  }
  void TearDown() override {
    if (::IsWindow(parent_)) ::DestroyWindow(parent_);
    VantorTest::TearDown();
  }

  // A page as its owners make it: on the heap, deleting itself with its
  // window.
  CVantorContentPage* MakePage(int kind, int width = 400, int height = 300) {
    auto* page = new CVantorContentPage(kind);
    if (!page->Create(nullptr, L"Page", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), CWnd::FromHandle(parent_),
                      110)) {
      ADD_FAILURE() << "page window for kind " << kind;
      return nullptr;
    }
    return page;
  }

  static CRect ChildRect(CWnd& page, CWnd& child) {
    CRect rect;
    if (child.m_hWnd == nullptr) return rect;
    child.GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    return rect;
  }

  // The window's own visibility (the test parent is never shown).
  static bool Shown(CWnd& window) { return (window.GetStyle() & WS_VISIBLE) != 0; }

  static CQuarnProfileContext& Profile() { return *Raytrace()->ProfileContext(); }
  static CString Section(int type) {
    CString base, section;
    VantorApp().GetProfileSection(base);
    section.Format(L"%s\\Dialogs\\CVantorContentPage%d", static_cast<const wchar_t*>(base), type);
    return section;
  }

  static void Drag(CVantorContentPage& page, CPoint from, CPoint to) {
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  }

  // The tree's root whose record satisfies the test.
  template <class Match>
  static HTREEITEM FindRoot(CLibraryTreeCtrl& tree, Match match) {
    for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
      if (const CLibraryCtrlItem* record = tree.GetItemRecord(item); record != nullptr && match(*record)) return item;
    return nullptr;
  }

  WindowRecorder recorder_;
  HWND parent_ = nullptr;
};

// The layouts of a 400 x 300 Materials page with default sizes, list shown
// and hidden, and of a client too short for the preview pane: the preview
// is as tall as the page holds below the list's least height.
TEST_F(VantorContentPageTest, BrowserLayouts) {
  struct Case {
    const char* name;
    int height;
    bool listShown;
    CRect tree, list, preview, a, b;
  };
  CVantorContentPage* probe = MakePage(1);
  ASSERT_NE(probe, nullptr);
  const int m = probe->MinimumBrowserHeight();
  probe->DestroyWindow();
  ASSERT_GT(m, 0);
  const int s = std::min(28 + m, 100);  // the split line of the short client
  const int h = std::max(0, 100 - 28 - m - 4);   // and the preview's height there
  const Case cases[] = {
      {"shown", 300, true, {0, 28, 150, 300}, {154, 28, 400, 146}, {154, 150, 400, 300}, {154, 145, 400, 149},
       {151, 28, 153, 300}},
      {"hidden", 300, false, {0, 28, 400, 146}, {154, 28, 400, 146}, {0, 150, 400, 300}, {0, 145, 400, 149}, {}},
      {"short", 100, true, {0, 28, 150, 100}, {154, 28, 400, s}, {154, s + 4, 400, s + 4 + h}, {154, s - 1, 400, s + 3},
       {151, 28, 153, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorContentPage* page = MakePage(1, 400, c.height);
    ASSERT_NE(page, nullptr);
    // The profile keeps the last page's state: each case sets its own.
    page->ShowListControl(c.listShown, true);
    EXPECT_EQ(page->ListShown(), c.listShown);
    EXPECT_EQ(ChildRect(*page, page->Tree()), c.tree);
    EXPECT_EQ(ChildRect(*page, page->LibList()), c.list);
    EXPECT_EQ(ChildRect(*page, page->Preview()), c.preview);
    EXPECT_EQ(page->SplitterA(), c.a);
    EXPECT_EQ(page->SplitterB(), c.b);
    EXPECT_EQ(Shown(page->LibList()), c.listShown);
    const CRect split = ChildRect(*page, page->ToolbarButton(CVantorContentPage::IDC_SPLIT));
    EXPECT_EQ(split.right, c.tree.right);
    EXPECT_EQ(split.Size(), CSize(24, 24));
    if (c.listShown) {
      // New item and Delete item start at the list's left edge.
      EXPECT_EQ(ChildRect(*page, page->ToolbarButton(CVantorContentPage::IDC_NEW_ITEM)).TopLeft(), CPoint(154, 2));
      EXPECT_EQ(ChildRect(*page, page->ToolbarButton(CVantorContentPage::IDC_DELETE_ITEM)).left, 180);
    }
    EXPECT_EQ(ChildRect(*page, page->ToolbarButton(CVantorContentPage::IDC_ADD)), CRect(2, 2, 26, 26));
    EXPECT_EQ(ChildRect(*page, page->ToolbarButton(CVantorContentPage::IDC_DELETE)), CRect(28, 2, 52, 26));
    page->DestroyWindow();
  }
}

// Splitter B dragged far left stops N = 3 x (24 + 2) pixels right of the
// tree's left edge, far right N left of the list's right edge; splitter A
// dragged up makes the preview taller by as much.
TEST_F(VantorContentPageTest, SplittersStayInTheirLimits) {
  CVantorContentPage* page = MakePage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->MinimumBrowserWidth(), 78);

  Drag(*page, page->SplitterB().CenterPoint(), CPoint(0, 100));
  EXPECT_EQ(page->SplitterB().left, 78);
  EXPECT_EQ(ChildRect(*page, page->Tree()).right, 77);
  EXPECT_EQ(page->BrowserWidth(), 77);
  EXPECT_EQ(ChildRect(*page, page->LibList()).left, 81);
  EXPECT_EQ(ChildRect(*page, page->Preview()).left, 81);
  EXPECT_EQ(page->SplitterA().left, 81);
  // Split stays in its cell after Delete: the tree ends left of it.
  EXPECT_EQ(ChildRect(*page, page->ToolbarButton(CVantorContentPage::IDC_SPLIT)).left, 54);

  Drag(*page, page->SplitterB().CenterPoint(), CPoint(399, 100));
  EXPECT_EQ(page->SplitterB().right, 400 - 78);

  const int before = page->PreviewHeight();
  const CPoint a = page->SplitterA().CenterPoint();
  Drag(*page, a, CPoint(a.x, a.y - 20));
  EXPECT_EQ(page->PreviewHeight(), before + 20);
  Drag(*page, page->SplitterA().CenterPoint(), CPoint(a.x, 0));
  EXPECT_EQ(page->SplitterA().top, 28 + page->MinimumBrowserHeight());
  page->DestroyWindow();
}

// Split with a definition selected in the list: the tree takes the
// definitions and selects that definition; Split again puts it back in the
// list.
TEST_F(VantorContentPageTest, SplitCarriesTheSelectedDefinitionAcross) {
  CVantorContentPage* page = MakePage(1);
  ASSERT_NE(page, nullptr);
  // The list shows the library the tree starts at.
  const CLibraryCtrlItem* start = page->Tree().GetSelectedItem();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::wstring(page->LibList().LibraryName().Array()), std::wstring(start->m_libraryName.Array()));
  page->Tree().Rebuild(L"Stone", L"Walls\\");
  ASSERT_GE(page->LibList().SelectItemByName(L"Tile"), 0);

  page->SendMessage(WM_COMMAND, CVantorContentPage::IDC_SPLIT);
  EXPECT_FALSE(page->ListShown());
  EXPECT_TRUE(page->Tree().Helper().m_showDefinitions);
  EXPECT_FALSE(Shown(page->LibList()));
  EXPECT_FALSE(Shown(page->ToolbarButton(CVantorContentPage::IDC_NEW_ITEM)));
  const CLibraryCtrlItem* selected = page->Tree().GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->m_kind, CLibraryCtrlItem::definition);
  EXPECT_EQ(std::wstring(selected->GetItemPath(false).Array()), L"Walls\\Tile");

  page->SendMessage(WM_COMMAND, CVantorContentPage::IDC_SPLIT);
  EXPECT_TRUE(page->ListShown());
  EXPECT_FALSE(page->Tree().Helper().m_showDefinitions);
  selected = page->Tree().GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->m_kind, CLibraryCtrlItem::folder);
  const CLibraryCtrlItem* row = page->LibList().GetSelectedItem();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::wstring(row->m_name.Array()), L"Tile");
  page->DestroyWindow();
}

// Which buttons each kind makes, and the Lights page's enabling while a
// built-in light kind or a library is the caret item.
TEST_F(VantorContentPageTest, ToolbarsPerKindAndTheirEnabling) {
  const struct {
    int kind;
    bool assign;
  } kinds[] = {{1, true}, {2, false}, {4, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    CVantorContentPage* page = MakePage(k.kind);
    ASSERT_NE(page, nullptr);
    for (UINT id : {CVantorContentPage::IDC_ADD, CVantorContentPage::IDC_DELETE, CVantorContentPage::IDC_NEW_ITEM,
                    CVantorContentPage::IDC_DELETE_ITEM, CVantorContentPage::IDC_SPLIT})
      EXPECT_NE(page->ToolbarButton(id).m_hWnd, nullptr) << id;
    EXPECT_EQ(page->ToolbarButton(CVantorContentPage::IDC_ASSIGN).m_hWnd != nullptr, k.assign);
    // Back, Home and the content list belong to pages of other kinds.
    EXPECT_EQ(page->ToolbarButton(CVantorContentPage::IDC_BACK).m_hWnd, nullptr);
    EXPECT_EQ(page->ToolbarButton(CVantorContentPage::IDC_HOME).m_hWnd, nullptr);
    EXPECT_EQ(page->List().m_hWnd, nullptr);
    ASSERT_NE(page->ToolTip().m_hWnd, nullptr);
    EXPECT_EQ(page->ToolTip().GetToolCount(), 9);
    CString tip;
    page->ToolTip().GetText(tip, &page->ToolbarButton(CVantorContentPage::IDC_SPLIT));
    EXPECT_EQ(std::wstring(tip), L"Expand or contract browser pane");
    page->DestroyWindow();
  }

  // A page of another kind is a content list with Back and Home.
  CVantorContentPage* other = MakePage(16);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other->List().m_hWnd, nullptr);
  EXPECT_EQ(other->List().GetDlgCtrlID(), 100);
  EXPECT_EQ(ChildRect(*other, other->List()), CRect(0, 28, 400, 300));
  EXPECT_EQ(ChildRect(*other, other->ToolbarButton(CVantorContentPage::IDC_HOME)), CRect(28, 2, 52, 26));
  EXPECT_EQ(other->Tree().m_hWnd, nullptr);
  CWnd* combo = other->GetDlgItem(CVantorContentPage::IDC_FOLDER_COMBO);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(other->List().GetFolderCombo(), combo);
  EXPECT_EQ(ChildRect(*other, *combo).left, 54);
  // Home and Back move a list that has nothing to show, and nothing breaks.
  other->SendMessage(WM_COMMAND, CVantorContentPage::IDC_HOME);
  other->SendMessage(WM_COMMAND, CVantorContentPage::IDC_BACK);
  EXPECT_EQ(other->List().GetItemCount(), 0);
  EXPECT_EQ(other->ToolbarButton(CVantorContentPage::IDC_ADD).m_hWnd, nullptr);
  other->DestroyWindow();

  CVantorContentPage* lights = MakePage(4);
  ASSERT_NE(lights, nullptr);
  CLibraryTreeCtrl& tree = lights->Tree();
  HTREEITEM builtIn = FindRoot(tree, [](const CLibraryCtrlItem& r) { return r.m_lightType >= 10 && r.m_lightType <= 17; });
  ASSERT_NE(builtIn, nullptr);
  auto enabled = [&](UINT id) { return lights->ToolbarButton(id).IsWindowEnabled() != FALSE; };
  tree.SelectItem(builtIn);
  lights->UpdateControls(lights, TRUE);
  EXPECT_TRUE(enabled(CVantorContentPage::IDC_ADD));
  EXPECT_FALSE(enabled(CVantorContentPage::IDC_DELETE));
  EXPECT_FALSE(enabled(CVantorContentPage::IDC_NEW_ITEM));
  EXPECT_FALSE(enabled(CVantorContentPage::IDC_DELETE_ITEM));
  EXPECT_TRUE(enabled(CVantorContentPage::IDC_SPLIT));
  lights->DestroyWindow();

  // On the Materials page a library is an ordinary item; Assign wants a
  // definition and a selected object.
  CVantorContentPage* materials = MakePage(1);
  ASSERT_NE(materials, nullptr);
  materials->Tree().Rebuild(L"Stone", L"");
  materials->UpdateControls(materials, TRUE);
  EXPECT_TRUE(materials->ToolbarButton(CVantorContentPage::IDC_DELETE).IsWindowEnabled());
  EXPECT_TRUE(materials->ToolbarButton(CVantorContentPage::IDC_NEW_ITEM).IsWindowEnabled());
  EXPECT_FALSE(materials->CanAssign());
  EXPECT_FALSE(materials->ToolbarButton(CVantorContentPage::IDC_ASSIGN).IsWindowEnabled());
  materials->DestroyWindow();
}

// The Environment page holds only its environment tree (id 100, over the
// whole page): no toolbar, no tooltips, no library controls, and nothing
// in the profile.
TEST_F(VantorContentPageTest, EnvironmentPageHasOnlyItsTreeAndWritesNoValues) {
  CVantorContentPage* page = MakePage(8);
  ASSERT_NE(page, nullptr);
  CWnd* child = page->GetWindow(GW_CHILD);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->m_hWnd, page->EnvironmentTree().m_hWnd);
  EXPECT_EQ(child->GetDlgCtrlID(), CVantorContentPage::IDC_ENVIRONMENT_TREE);
  EXPECT_EQ(child->GetWindow(GW_HWNDNEXT), nullptr);
  EXPECT_EQ(ChildRect(*page, *child), CRect(0, 0, 400, 300));
  EXPECT_EQ(page->ToolTip().m_hWnd, nullptr);
  page->Refresh(0, 0);
  page->UpdateEnvironmentTree();
  page->ClearEnvironmentTree();
  page->SendMessage(WM_COMMAND, CVantorContentPage::IDC_SPLIT);
  page->DestroyWindow();
  int value = 0;
  for (int type : {0, 1, 2, 3})
    EXPECT_FALSE(Profile().LoadProfileInt(Section(type), L"Preview height", &value)) << type;
}

// Closing the Plants page keeps its four values under
// "...CVantorContentPage1"; a new Plants page starts from them.
TEST_F(VantorContentPageTest, PlantsPageKeepsItsValuesInTheProfile) {
  CVantorContentPage* page = MakePage(2);
  ASSERT_NE(page, nullptr);
  Drag(*page, page->SplitterB().CenterPoint(), CPoint(120, 100));
  const int width = page->BrowserWidth();
  ASSERT_NE(width, 150);
  page->Tree().SetPlantPreviewMode(1);
  page->ShowListControl(false, false);
  page->DestroyWindow();

  const CString section = Section(1);
  int height = 0, savedWidth = 0, mode = 0;
  bool shown = true;
  EXPECT_TRUE(Profile().LoadProfileInt(section, L"Preview height", &height));
  EXPECT_EQ(height, 150);
  EXPECT_TRUE(Profile().LoadProfileInt(section, L"Browser width", &savedWidth));
  EXPECT_EQ(savedWidth, width);
  EXPECT_TRUE(Profile().LoadProfileBool(section, L"Show list control", &shown));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(Profile().LoadProfileInt(section, L"Plant preview display mode", &mode));
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(Profile().LoadProfileInt(Section(0), L"Preview height", &height));

  CVantorContentPage* again = MakePage(2);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->ListShown());
  EXPECT_TRUE(again->Tree().Helper().m_showDefinitions);
  EXPECT_EQ(again->BrowserWidth(), width);
  EXPECT_EQ(again->Tree().Helper().GetPlantPreviewMode(), 1);
  again->DestroyWindow();
}

// Pane sizes the profile holds are outside input: a size no window could
// have is taken as the nearest one a page uses. A size wider or taller
// than the page leaves the other pane its least size, as a splitter drag
// does, so that list and preview stay on the page; the profile then keeps
// what the page showed.
TEST_F(VantorContentPageTest, PaneSizesFromTheProfileAreKeptWithinBounds) {
  CVantorContentPage* probe = MakePage(1);
  ASSERT_NE(probe, nullptr);
  const int m = probe->MinimumBrowserHeight(), n = probe->MinimumBrowserWidth();
  probe->DestroyWindow();
  const int widest = 400 - 4 - n, tallest = 300 - 28 - m - 4;
  const struct {
    int stored;
    int taken;
    int width, height;   // as shown and kept
  } cases[] = {{INT_MAX, 16384, widest, tallest},
               {INT_MIN, 0, 0, 0},
               {-5, 0, 0, 0},
               {16385, 16384, widest, tallest},
               {1000, 1000, widest, tallest},
               {100, 100, 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Profile().SaveProfileInt(Section(0), L"Preview height", c.stored);
    Profile().SaveProfileInt(Section(0), L"Browser width", c.stored);
    CVantorContentPage* page = MakePage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PreviewHeight(), c.taken);
    EXPECT_EQ(page->BrowserWidth(), c.taken);
    const CRect tree = ChildRect(*page, page->Tree()), list = ChildRect(*page, page->LibList()),
                preview = ChildRect(*page, page->Preview());
    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.right, c.width);
    EXPECT_EQ(preview.Height(), c.height);
    EXPECT_LE(list.right, 400);
    EXPECT_LE(preview.bottom, 300);
    if (c.width == widest) EXPECT_EQ(list.Width(), n);
    if (c.height == tallest) EXPECT_EQ(list.Height(), m);
    page->DestroyWindow();
    int height = -1, width = -1;
    EXPECT_TRUE(Profile().LoadProfileInt(Section(0), L"Preview height", &height));
    EXPECT_TRUE(Profile().LoadProfileInt(Section(0), L"Browser width", &width));
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(width, c.width);
  }
}

// A page made again elsewhere takes the other page's library, folder and
// list row; a definition selected in a tree without list is found too.
TEST_F(VantorContentPageTest, CopyLocationFromAnotherPage) {
  CVantorContentPage* first = MakePage(1);
  CVantorContentPage* second = MakePage(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->Tree().Rebuild(L"Stone", L"Walls\\");
  ASSERT_GE(first->LibList().SelectItemByName(L"Brick"), 0);

  second->CopyLocationFrom(*first);
  const CLibraryCtrlItem* selected = second->Tree().GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->m_kind, CLibraryCtrlItem::folder);
  EXPECT_EQ(std::wstring(selected->GetFolderPath(true).Array()), L"Walls\\");
  const CLibraryCtrlItem* row = second->LibList().GetSelectedItem();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::wstring(row->m_name.Array()), L"Brick");

  // The other page shows definitions in its tree.
  first->ShowListControl(false, false);
  ASSERT_NE(first->Tree().GetSelectedItem(), nullptr);
  ASSERT_EQ(first->Tree().GetSelectedItem()->m_kind, CLibraryCtrlItem::definition);
  CVantorContentPage* third = MakePage(1);
  ASSERT_NE(third, nullptr);
  third->ShowListControl(false, true);
  third->CopyLocationFrom(*first);
  selected = third->Tree().GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(std::wstring(selected->GetItemPath(false).Array()), L"Walls\\Brick");
  first->DestroyWindow();
  second->DestroyWindow();
  third->DestroyWindow();
}

}  // namespace
