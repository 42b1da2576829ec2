// CMenu over the menu resources and popup menus answered by the scripted
// user, whose commands reach the owner's message map.
#include <afxwin.h>

#include "HeadlessTest.h"

namespace {

constexpr int kMenu = 5200;
constexpr UINT ID_OPEN = 0x8101;
constexpr UINT ID_SAVE = 0x8102;

// Builds one "File" popup holding Open, a separator and Save, which makes three items with Save at
// position 2.
win32::ResourceTable MakeResources() {
  win32::MenuItem file;
  file.text = L"&File";
  file.flags = MF_POPUP;
  file.children = {{ID_OPEN, L"&Open", 0, {}}, {0, L"", MF_SEPARATOR, {}}, {ID_SAVE, L"&Save\tCtrl+S", 0, {}}};
  win32::MenuTemplate menu;
  menu.id = kMenu;
  menu.items = {file};
  win32::ResourceTable table;
  table.menus = {menu};
  return table;
}

// Registered by address, so it lives at namespace scope and outlasts each test's registration.
const win32::ResourceTable kResources = MakeResources();

class CMenuOwner : public CWnd {
 public:
  // Counts the commands that arrived, which tells a sent command from one that was merely
  // returned.
  int m_opened = 0;

 protected:
  afx_msg void OnOpen() { ++m_opened; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
  ON_COMMAND(ID_OPEN, &CMenuOwner::OnOpen)
END_MESSAGE_MAP()

class MfcMenu : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    // GetSubMenu hands out temporary CMenu objects; they are dropped before the resources go.
    CMenu::DeleteTempMap();
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    HeadlessTest::TearDown();
  }
};

TEST_F(MfcMenu, LoadedMenuIsReadAndChangedThroughItsObjects) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMenu));
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 3u);
  EXPECT_EQ(file->GetMenuItemID(2), ID_SAVE);
  CString text;
  // The returned length has to match the string, including the tab and the shortcut text after it.
  const int length = file->GetMenuString(ID_SAVE, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"&Save\tCtrl+S");
  EXPECT_EQ(length, text.GetLength());
  file->EnableMenuItem(ID_SAVE, MF_BYCOMMAND | MF_GRAYED);
  file->CheckMenuItem(ID_OPEN, MF_BYCOMMAND | MF_CHECKED);
  EXPECT_TRUE(file->GetMenuState(ID_SAVE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(file->GetMenuState(ID_OPEN, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(file->AppendMenu(MF_STRING, 0x8103, L"E&xit"));
  EXPECT_EQ(file->GetMenuItemCount(), 4u);
  // An id without a menu template fails to load.
  EXPECT_FALSE(CMenu().LoadMenu(4321));
}

TEST_F(MfcMenu, PopupCommandReachesTheOwnersMessageMap) {
  CMenuOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMenu));
  CMenu* file = menu.GetSubMenu(0);

  // Queued beforehand, because TrackPopupMenu returns only after the menu has been answered.
  headless::ScriptedUser::QueueMenuChoice(ID_OPEN);
  EXPECT_TRUE(file->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 20, 20, &owner));
  // The command may still be waiting in the queue, so it is pumped before counting.
  win32::PumpMessages();
  EXPECT_EQ(owner.m_opened, 1);

  headless::ScriptedUser::QueueMenuChoice(ID_OPEN);
  // With TPM_RETURNCMD the result is the chosen id itself. Pumping afterwards shows that no
  // command was queued as well.
  EXPECT_EQ(static_cast<UINT>(file->TrackPopupMenu(TPM_RETURNCMD, 20, 20, &owner)), ID_OPEN);
  win32::PumpMessages();
  EXPECT_EQ(owner.m_opened, 1);  // answered, not sent
  const auto shown = Shown(headless::ShownKind::PopupMenu);
  ASSERT_EQ(shown.size(), 2u);
  // The answer is recorded without the ampersand of "&Open".
  EXPECT_EQ(shown[0].answer, L"Open");
}

}  // namespace
