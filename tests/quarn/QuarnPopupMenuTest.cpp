// The host's popup menu: items, separators and states as the person sees
// them, and the id of the item the person chose as the answer.
#include "QuarnTestSupport.h"

#include <quarn/QuarnUiControls.h>

namespace {

using headless::ScriptedUser;
using headless::ShownKind;

// Checks its last item when the menu opens and remembers the choice, as a
// product menu that marks the current entry does.
class MarkingMenu : public CQuarnUiPopupMenu {
 public:
  int selected = 0;

 protected:
  void OnInitMenu(HMENU menu) override {
    CQuarnUiPopupMenu::OnInitMenu(menu);
    if (ItemCount() > 1) ::CheckMenuItem(menu, static_cast<UINT>(ItemCount() - 1), MF_BYPOSITION | MF_CHECKED);
  }
  void OnMenuSelect(int id) override { selected = id; }
};

class QuarnPopupMenu : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    owner = ::CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    alpha = menu.AddItem(L"Alpha");
    beta = menu.AddItem(L"Beta", 1337);
    menu.AddSeporator();
    gamma = menu.AddItem(L"Gamma");
    menu.EnableItem(beta, false);
  }
  void TearDown() override {
    ::DestroyWindow(owner);
    HeadlessTest::TearDown();
  }
  int PopUp() { return menu.PopUp(owner, POINT{10, 10}, POINT{10, 10}); }

  HWND owner = nullptr;
  MarkingMenu menu;
  int alpha = 0, beta = 0, gamma = 0;
};

TEST_F(QuarnPopupMenu, ItemsGetIdsInOrder) {
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(beta, 1337);
  EXPECT_EQ(gamma, 1338);  // after the highest id so far
  EXPECT_EQ(menu.AddItem(L"Again", 1337), -1);
  EXPECT_EQ(menu.ItemCount(), 4);
  EXPECT_FALSE(menu.IsItemEnabled(beta));
  EXPECT_TRUE(menu.IsItemEnabled(gamma));
  EXPECT_FALSE(menu.EnableItem(99, true));
  EXPECT_FALSE(menu.CheckItemByPosition(2, true));  // the separator
}

TEST_F(QuarnPopupMenu, AnswersThePersonsChoiceOrMinusOne) {
  AllowScriptErrors();
  struct Case {
    const char* name;
    std::function<void()> answer;
    int expected;
  } cases[] = {
      {"by id", [] { ScriptedUser::QueueMenuChoice(1u); }, 1},
      {"by text", [] { ScriptedUser::QueueMenuChoice(std::wstring(L"Gamma")); }, 1338},
      {"cancelled", [] { ScriptedUser::QueueMenuCancel(); }, -1},
      {"unanswered", [] {}, -1},
      {"disabled item", [] { ScriptedUser::QueueMenuChoice(std::wstring(L"Beta")); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu.selected = 0;
    c.answer();
    EXPECT_EQ(PopUp(), c.expected);
    EXPECT_EQ(menu.selected, c.expected > 0 ? c.expected : 0);
  }
  EXPECT_EQ(ScriptErrors().size(), 1u);  // the grayed item a person cannot choose
}

TEST_F(QuarnPopupMenu, ShowsTextsSeparatorsAndStates) {
  ScriptedUser::QueueMenuCancel();
  PopUp();
  const auto shown = Shown(ShownKind::PopupMenu);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, owner);
  const auto& items = shown[0].menuItems;
  ASSERT_EQ(items.size(), 3u);  // a person sees no item in a separator
  EXPECT_EQ(items[0].path, L"Alpha");
  EXPECT_FALSE(items[0].grayed);
  EXPECT_EQ(items[1].path, L"Beta");
  EXPECT_TRUE(items[1].grayed);
  EXPECT_EQ(items[2].id, 1338u);
  EXPECT_TRUE(items[2].checked);  // by the derived menu's OnInitMenu
  EXPECT_FALSE(items[0].checked);
}

}  // namespace
