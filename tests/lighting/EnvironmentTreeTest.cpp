// The environment tree: its items and their order, images that follow the
// settings (also of environments that are not current, read without
// loading them), renaming by label editing, double-click actions,
// UpdateChildItem and the tool tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnvironmentTreeFixture.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"

namespace {

using headless::UserAction;
using Bytes = std::vector<unsigned char>;

constexpr wchar_t kSettings[] =
    L"Sun and Sky|Background Colors|Background Image|Clouds|Haze|Ground Plane|Reflected Environment|Ambient "
    L"Light|Alpha Channel|Light Dome Manager|High Dynamic Range Image";

Bytes Of(const COx3WriteBuffer& buffer) { return Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize()); }

Bytes EnvironmentBytes(COx3Environment& environment) {
  COx3WriteBuffer buffer;
  environment.Write(&buffer);
  return Of(buffer);
}

class EnvironmentTreeTest : public EnvironmentTreeFixture {
 protected:
  std::wstring DomeName() {
    LX_wString name;
    VantorApp().GetLightDomeTable()->GetAt(0)->GetName(name);
    return std::wstring(static_cast<const wchar_t*>(name));
  }
  // The tip that shows while the mouse rests on the item's label.
  std::wstring TipOver(const std::wstring& path) {
    HTREEITEM item = Find(path);
    RECT rect{};
    if (item == nullptr || !Tree().GetItemRect(item, &rect, TRUE)) return L"<no item>";
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    POINT screen = point;
    Tree().ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    Tree().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    HWND tip = Tree().GetToolTipWindow();
    return tip != nullptr && ::IsWindowVisible(tip) ? TextOf(tip) : L"<no tip>";
  }
};

// A tree that was never rebuilt shows the default tree; Rebuild shows the
// live environments in table order, each with its settings in order and
// the light dome under the manager; a deleted environment is left out.
TEST_F(EnvironmentTreeTest, ShowsTheLiveEnvironmentsWithTheirSettings) {
  auto* fresh = new CVantorContentPage(8);
  ASSERT_TRUE(fresh->Create(nullptr, L"Other", WS_CHILD, CRect(0, 0, 300, 600), CWnd::FromHandle(parent_), 111));
  CVantorEnvironmentTreeCtrl& tree = fresh->EnvironmentTree();
  ASSERT_NE(tree.RootItem(), nullptr);
  EXPECT_EQ(std::wstring(tree.GetItemText(tree.RootItem())), L"Render Environments");
  HTREEITEM defaultItem = tree.GetChildItem(tree.RootItem());
  ASSERT_NE(defaultItem, nullptr);
  EXPECT_EQ(std::wstring(tree.GetItemText(defaultItem)), L"Default");
  EXPECT_EQ(tree.GetNextSiblingItem(defaultItem), nullptr);
  HTREEITEM child = tree.GetChildItem(defaultItem);
  int count = 0;
  for (; child != nullptr; child = tree.GetNextSiblingItem(child)) ++count;
  EXPECT_EQ(count, 11);
  fresh->DestroyWindow();

  EXPECT_EQ(Children(Tree().RootItem()), L"Day|Dusk");
  EXPECT_EQ(Children(Find(L"Day")), kSettings);
  EXPECT_EQ(Children(Find(L"Dusk")), kSettings);
  EXPECT_EQ(Children(Find(L"Day\\Light Dome Manager")), DomeName());
  EXPECT_NE(Tree().GetItemState(Find(L"Dusk"), TVIS_EXPANDED) & TVIS_EXPANDED, 0u);

  ASSERT_TRUE(Table().Delete(dusk));
  Tree().Rebuild();
  EXPECT_EQ(Children(Tree().RootItem()), L"Day");
}

// Each item's image is its kind when on (or without state), its kind + 14
// when off; the states of the environment that is not current come from
// its stored settings, and reading them changes neither the document nor
// the environment.
TEST_F(EnvironmentTreeTest, ImagesFollowEachEnvironmentsSettings) {
  const Bytes duskBytes = Of(Table().GetAt(dusk)->m_EnvironmentBuffer);
  const Bytes documentBytes = EnvironmentBytes(*doc->Environment());
  const struct {
    const wchar_t* path;
    int image;
  } cases[] = {
      {L"", 0},
      {L"Day", 1},                                  // current
      {L"Dusk", 15},                                // not current
      {L"Day\\Sun and Sky", 2},                     // sun on
      {L"Dusk\\Sun and Sky", 16},                   // sun off
      {L"Day\\Background Image", 18},               // off
      {L"Dusk\\Background Image", 4},               // on
      {L"Day\\Background Colors", 3},               // no state
      {L"Dusk\\Ambient Light", 11},                 // no state
      {L"Day\\Light Dome Manager", 23},             // light dome off
      {L"Dusk\\Light Dome Manager", 9},             // light dome on
      {L"Day\\High Dynamic Range Image", 27},       // no image
  };
  for (const auto& c : cases) EXPECT_EQ(Image(c.path), c.image) << std::wstring(c.path);
  EXPECT_EQ(Image(L"Day\\Light Dome Manager\\" + DomeName()), 10);
  Tree().UpdateEnvironmentIcons(true);
  EXPECT_EQ(Image(L"Dusk\\Sun and Sky"), 16);
  EXPECT_EQ(Of(Table().GetAt(dusk)->m_EnvironmentBuffer), duskBytes);
  EXPECT_EQ(EnvironmentBytes(*doc->Environment()), documentBytes);
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
}

// UpdateChildItem switches the setting of the environment it names (Dusk,
// not current: its record keeps it, the document keeps Day's) and shows the
// new image; it refuses an environment or an item the tree lacks and a
// setting without state. The content tab manager's updates land here.
TEST_F(EnvironmentTreeTest, UpdateChildItemSwitchesOneEnvironmentsSetting) {
  EXPECT_TRUE(Tree().UpdateChildItem(dusk, CVantorEnvironmentTreeCtrl::kSunAndSky, true));
  EXPECT_EQ(Image(L"Dusk\\Sun and Sky"), 2);
  EXPECT_EQ(Table().GetAt(dusk)->m_nSunOn, 1);
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
  EXPECT_TRUE(doc->Sun()->IsOn());

  EXPECT_TRUE(Tree().UpdateChildItem(0, CVantorEnvironmentTreeCtrl::kHaze, true));
  EXPECT_TRUE(doc->Environment()->HazeOn());
  EXPECT_EQ(Image(L"Day\\Haze"), 6);
  // The other plug-in's document shows the change too.
  EXPECT_TRUE(Photometric()->OxDoc()->Environment()->HazeOn());

  EXPECT_FALSE(Tree().UpdateChildItem(7, CVantorEnvironmentTreeCtrl::kHaze, true));
  EXPECT_FALSE(Tree().UpdateChildItem(0, CVantorEnvironmentTreeCtrl::kBackgroundColors, true));
  EXPECT_FALSE(Tree().UpdateChildItem(0, 40, true));

  // The content tab manager passes its updates to the Environment page of
  // the bar that shows environments.
  CVantorContentTabManager* manager = App().ContentTabManager();
  ASSERT_NE(manager, nullptr);
  CVantorContentPage* shown = manager->FindPage(8, true);
  ASSERT_NE(shown, nullptr);
  shown->Refresh(1, 1);
  EXPECT_TRUE(manager->UpdateHazeItem(0, false));
  EXPECT_FALSE(doc->Environment()->HazeOn());
  EXPECT_TRUE(manager->UpdateGroundPlaneItem(dusk, true));
  EXPECT_FALSE(manager->UpdateCloudsItem(9, true));
}

// Only named environments can be renamed: the name is trimmed, its own
// name in other letter case is taken, a blank name or another's name is
// refused with its message and the label stays.
TEST_F(EnvironmentTreeTest, RenamingByLabelEditing) {
  ASSERT_TRUE(Act(UserAction::SelectItem(100, L"Dusk")));
  ASSERT_TRUE(Act(UserAction::EditLabel(100, L"  dUSK  ")));
  EXPECT_EQ(std::wstring(Table().GetAt(dusk)->m_Name), L"dUSK");
  EXPECT_EQ(Children(Tree().RootItem()), L"Day|dUSK");

  const struct {
    const wchar_t* typed;
    const wchar_t* message;
  } refused[] = {{L"   ", L"Name can not be blank"}, {L"day", L"Name already in use, choose another name"}};
  for (const auto& r : refused) {
    headless::ScriptedUser::ClearLog();
    ASSERT_TRUE(Act(UserAction::EditLabel(100, r.typed)));
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u) << r.typed;
    EXPECT_EQ(boxes[0].text, r.message);
    EXPECT_EQ(boxes[0].caption, L"Vantor Rename Error");
    EXPECT_EQ(boxes[0].flags & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(std::wstring(Table().GetAt(dusk)->m_Name), L"dUSK");
    EXPECT_EQ(Children(Tree().RootItem()), L"Day|dUSK");
  }

  for (const wchar_t* path : {L"", L"Day\\Sun and Sky", L"Day\\Light Dome Manager"}) {
    HTREEITEM item = Find(path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Tree().EditLabel(item), nullptr) << std::wstring(path);
  }
}

// Double-clicking the Alpha Channel item switches the channel, of the
// current environment in the document, of another in its record only.
TEST_F(EnvironmentTreeTest, DoubleClickingAlphaChannelSwitchesIt) {
  const bool was = doc->Environment()->AlphaChannelOn() != 0;
  ASSERT_TRUE(Act(UserAction::DoubleClickItem(100, L"Day\\Alpha Channel")));
  EXPECT_EQ(doc->Environment()->AlphaChannelOn() != 0, !was);
  EXPECT_EQ(Image(L"Day\\Alpha Channel"), was ? 26 : 12);
  ASSERT_TRUE(Act(UserAction::DoubleClickItem(100, L"Day\\Alpha Channel")));
  EXPECT_EQ(doc->Environment()->AlphaChannelOn() != 0, was);

  const int duskAlpha = Table().GetAt(dusk)->m_nAlphaChannelOn;
  ASSERT_TRUE(Act(UserAction::DoubleClickItem(100, L"Dusk\\Alpha Channel")));
  EXPECT_EQ(Table().GetAt(dusk)->m_nAlphaChannelOn != 0, duskAlpha == 0);
  EXPECT_EQ(doc->Environment()->AlphaChannelOn() != 0, was);
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
}

// Under the raytrace plug-in an HDR image item says that HDR images need
// the photometric mode, and opens nothing.
TEST_F(EnvironmentTreeTest, HDRImageUnderRaytraceOnlyTellsWhy) {
  ASSERT_EQ(doc->RenderMethod(), 2);
  headless::ScriptedUser::ClearLog();
  ASSERT_TRUE(Act(UserAction::DoubleClickItem(100, L"Dusk\\High Dynamic Range Image")));
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"High Dynamic Range Images are only supported\nin photometric mode");
  EXPECT_EQ(boxes[0].caption, L"Vantor");
  EXPECT_EQ(boxes[0].flags & MB_ICONINFORMATION, UINT(MB_ICONINFORMATION));
  EXPECT_TRUE(Shown(headless::ShownKind::Dialog).empty());
  EXPECT_EQ(Image(L"Dusk\\High Dynamic Range Image"), 27);
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
}

// Each kind's tip, asked for as the mouse rests on the item.
TEST_F(EnvironmentTreeTest, ToolTipsDescribeEachKind) {
  const std::wstring dome = DomeName();
  const struct {
    std::wstring path;
    std::wstring tip;
  } cases[] = {
      {L"Day", L"Named render environment:\nDay"},
      {L"Day\\Sun and Sky", L"Sun and Sky\nEnabled"},
      {L"Dusk\\Sun and Sky", L"Sun and Sky\nDisabled"},
      {L"Dusk\\Background Image", L"Background Image\nEnabled"},
      {L"Day\\Background Colors", L"Background Colors"},
      {L"Day\\High Dynamic Range Image", L"High Dynamic Range Image"},
      {L"Day\\Light Dome Manager", L"Light Dome Manager\nCurrent light dome\nis disabled"},
      {L"Dusk\\Light Dome Manager", L"Light Dome Manager\nCurrent light dome\nis enabled"},
      {L"Day\\Light Dome Manager\\" + dome, L"Current light dome\n\"" + dome + L"\"\nis enabled"},
  };
  for (const auto& c : cases) EXPECT_EQ(TipOver(c.path), c.tip) << c.path;

  const std::wstring ambient = TipOver(L"Day\\Ambient Light");
  EXPECT_EQ(ambient.rfind(L"Ambient Light\nColor: R(", 0), 0u) << ambient;
  EXPECT_NE(ambient.find(L"\nIntensity: "), std::wstring::npos) << ambient;

  // The 8-bit request gets the same text.
  HTREEITEM item = Find(L"Dusk\\Sun and Sky");
  RECT rect{};
  ASSERT_TRUE(Tree().GetItemRect(item, &rect, TRUE));
  POINT screen{rect.left + 2, rect.top + 2};
  Tree().ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  NMTTDISPINFOA request{};
  request.hdr.hwndFrom = Tree().GetToolTipWindow();
  request.hdr.code = TTN_NEEDTEXTA;
  Tree().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  ASSERT_NE(request.lpszText, nullptr);
  EXPECT_STREQ(request.lpszText, "Sun and Sky\nDisabled");

  // Off the items there is no tip.
  Tree().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(390, 880));
  EXPECT_FALSE(::IsWindowVisible(Tree().GetToolTipWindow()));
}

}  // namespace
