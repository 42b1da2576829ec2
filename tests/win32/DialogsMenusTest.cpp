/*
 * Exercises the Win32 dialog, menu and message calls the way a program uses them: reading numbers
 * from dialog items, moving the focus by keyboard, editing menus in place, loading them from
 * registered templates and draining the thread's queue. The shared fixture supplies a window
 * recorder and a helper that makes child controls. Order matters inside the tests: later steps
 * start from the focus, the recorded commands, the menu positions or the queued messages that
 * earlier steps left.
 */
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

using ::testing::ElementsAre;

namespace {

class DialogsMenus : public HeadlessTest {
 protected:
  WindowRecorder recorder;

  HWND AddControl(HWND parent, const wchar_t* cls, DWORD style, int id, const wchar_t* text = L"") {
    // For a child window the menu argument carries the control id, which the dialog calls later
    // look up. Going through INT_PTR widens the int to pointer size before it becomes a handle.
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 14, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
};

TEST_F(DialogsMenus, DialogItemNumbersAcceptOnlyWholeNumbers) {
  HWND dialog = recorder.Create(WS_POPUP);
  AddControl(dialog, WC_EDITW, 0, 10);
  // A refused text returns 0, so only the translated flag tells it from a real zero. The rows sit
  // on the 32-bit limits: 4294967295 is the largest unsigned value and one more fails; 2147483648
  // is too large when signed, while -2147483648 fits and comes back as 0x80000000.
  const struct {
    const wchar_t* text;
    BOOL isSigned;
    bool ok;
    UINT value;
  } cases[] = {
      {L"42", FALSE, true, 42},          {L"  -12 ", TRUE, true, static_cast<UINT>(-12)},
      {L"-12", FALSE, false, 0},         {L"12a", TRUE, false, 0},
      {L"", TRUE, false, 0},             {L"4294967295", FALSE, true, 4294967295u},
      {L"4294967296", FALSE, false, 0},  {L"2147483648", TRUE, false, 0},
      {L"-2147483648", TRUE, true, 0x80000000u},
  };
  for (const auto& c : cases) {
    SetDlgItemTextW(dialog, 10, c.text);
    // Starts as the opposite of the expected answer, so a call that never writes the flag fails
    // the check.
    BOOL translated = !c.ok;
    EXPECT_EQ(GetDlgItemInt(dialog, 10, &translated, c.isSigned), c.value) << win32::ToUtf8(c.text);
    EXPECT_EQ(translated != FALSE, c.ok) << win32::ToUtf8(c.text);
  }
  SetDlgItemInt(dialog, 10, static_cast<UINT>(-5), TRUE);
  wchar_t text[16];
  GetDlgItemTextW(dialog, 10, text, 16);
  EXPECT_STREQ(text, L"-5");
}

TEST_F(DialogsMenus, DialogUnitsAndKeyboardNavigation) {
  HWND dialog = CreateWindowExW(0, DIALOG_CLASS_NAME, L"Keys", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  // Horizontal units are quarters of the font's base width and vertical ones eighths of its
  // height. The expected values mean a base of 6 by 13: 40 * 6 / 4 = 60 and 16 * 13 / 8 = 26.
  RECT r{4, 8, 40, 16};
  ASSERT_TRUE(MapDialogRect(dialog, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 26);

  // The dialog procedure records the commands the keyboard produces.
  static std::vector<int> commands;
  // Being static, the list outlives one run of the test, so a repeated run would otherwise start
  // with old commands.
  commands.clear();
  // The plus turns the lambda into a plain function pointer, which works only without captures;
  // that is why the list it fills is static.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(+[](HWND, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
      commands.push_back(LOWORD(wp));
      return TRUE;
    }
    return FALSE;
  }));
  HWND first = AddControl(dialog, WC_EDITW, WS_TABSTOP, 5);
  AddControl(dialog, WC_STATICW, 0, 6, L"label");
  HWND apply = AddControl(dialog, WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, 3, L"Apply");
  AddControl(dialog, WC_BUTTONW, WS_TABSTOP | WS_DISABLED, IDCANCEL, L"Cancel");
  EXPECT_EQ(GetNextDlgTabItem(dialog, first, FALSE), apply);
  EXPECT_EQ(GetNextDlgTabItem(dialog, apply, FALSE), first) << "wraps, skipping the disabled button";
  // The low word is the default button's id, the high word the flag that there is one. No
  // DM_SETDEFID has been sent yet, so the answer comes from the BS_DEFPUSHBUTTON style.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(3, DC_HASDEFID));

  SetFocus(first);
  // Aims the key at whatever has the focus at that moment, so each press depends on where the one
  // before left it.
  auto key = [&](int vk) {
    MSG msg{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(vk), 0};
    EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
  };
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), apply);
  key(VK_RETURN);
  // Escape yields IDCANCEL although the Cancel button is disabled.
  key(VK_ESCAPE);
  EXPECT_THAT(commands, ElementsAre(3, IDCANCEL));

  // The focus is still on Apply, yet Return now follows the new default id and not the focused
  // button.
  SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
  key(VK_RETURN);  // no such button: Enter still sends IDOK
  EXPECT_THAT(commands, ElementsAre(3, IDCANCEL, IDOK));
  EXPECT_EQ(GetWindowLongW(apply, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "no longer the default";
  MessageBeep(MB_ICONWARNING);
  const auto beeps = Shown(headless::ShownKind::Beep);
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].flags, static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(DialogsMenus, MenuItemsKeepTheirStateTextAndPlace) {
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 201, L"Low");
  AppendMenuW(sub, MF_STRING, 202, L"High");
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, 100, L"&Render");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&Quality");
  // Inserting at 0 shifts the others: separator 0, Render 1, Quality 2. The positions used below
  // rely on this.
  InsertMenuW(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuItemID(menu, 0), 0u);
  EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(menu, 2), sub);
  // For a popup the flags sit in the low byte and the item count in the next one: two items give
  // 0x200 plus MF_POPUP.
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), static_cast<UINT>((2 << 8) | MF_POPUP));

  // By command, items of submenus are reached too.
  EXPECT_EQ(CheckMenuRadioItem(menu, 201, 202, 202, MF_BYCOMMAND), TRUE);
  EXPECT_EQ(GetMenuState(menu, 202, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // EnableMenuItem returns the state before the change, so each call reports what the previous one
  // set; an unknown id gives -1.
  EXPECT_EQ(EnableMenuItem(menu, 201, MF_BYCOMMAND | MF_GRAYED), static_cast<DWORD>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu, 201, MF_BYCOMMAND | MF_ENABLED), static_cast<DWORD>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu, 999, MF_BYCOMMAND), static_cast<DWORD>(-1));

  // The id changes along with the text: 100 is gone from here on, and 101 stands in its place at
  // position 1.
  ModifyMenuW(menu, 100, MF_BYCOMMAND | MF_STRING, 101, L"Render &Again");
  wchar_t text[32] = {};
  EXPECT_EQ(GetMenuStringW(menu, 101, text, 32, MF_BYCOMMAND), 13);
  EXPECT_STREQ(text, L"Render &Again");
  MENUITEMINFOW info{sizeof(info), MIIM_STRING | MIIM_ID | MIIM_STATE};
  // A null buffer asks only for the length, which comes back in cch: 13 characters, counting the
  // ampersand but no terminator.
  info.dwTypeData = nullptr;
  ASSERT_TRUE(GetMenuItemInfoW(menu, 1, TRUE, &info));
  EXPECT_EQ(info.cch, 13u);
  EXPECT_EQ(info.wID, 101u);

  // The menu shrinks to two items, so the append below puts the same submenu back at position 2.
  ASSERT_TRUE(RemoveMenu(menu, 2, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub)) << "removing keeps the submenu";
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&Quality");
  ASSERT_TRUE(DeleteMenu(menu, 2, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub)) << "deleting destroys it";

  HWND frame = recorder.Create();
  SetMenu(frame, menu);
  EXPECT_EQ(GetMenu(frame), menu);
  DestroyWindow(frame);
  EXPECT_FALSE(IsMenu(menu)) << "a window's menu goes with the window";
}

TEST_F(DialogsMenus, MenusLoadFromTheModulesTemplates) {
  // Registered by address, so the table must stay alive until it is unregistered.
  static const win32::ResourceTable table = [] {
    win32::ResourceTable t;
    win32::MenuTemplate menu;
    menu.id = 12004;
    menu.items = {{0, L"&Vantor", MF_POPUP, {{301, L"&Render", 0, {}}, {0, L"", MF_SEPARATOR, {}},
                                             {302, L"&Options...", MF_GRAYED, {}}}}};
    t.menus.push_back(menu);
    return t;
  }();
  // No module is loaded: the number merely ties the registration to the LoadMenuW calls that pass
  // the same handle.
  const auto module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x5A000));
  win32::RegisterResources(module, &table);
  HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(12004));
  ASSERT_NE(menu, nullptr);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 0), 301u);
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(popup, 302, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(LoadMenuW(module, MAKEINTRESOURCEW(1)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // This menu was never given to a window, so the test has to destroy it itself.
  DestroyMenu(menu);
  win32::UnregisterResources(module);
}

TEST_F(DialogsMenus, PumpingLeavesQuitForTheLoopAndFiltersByRange) {
  MSG msg;
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
  PostMessageW(nullptr, WM_APP, 0, 0);
  PostQuitMessage(4);
  // The range filter takes WM_APP out of the queue past the WM_USER + 2 message posted before it.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  // Must use up the remaining posted message but leave the quit, which the peek after it still
  // finds.
  win32::PumpMessages();
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // GetMessageW answers FALSE for WM_QUIT, with the exit code 4 in wParam. Taking it clears the
  // quit, so the last peek finds nothing.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
