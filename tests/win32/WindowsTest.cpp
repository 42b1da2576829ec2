/*
 * Drives windows through the Win32 calls and compares the messages, commands and states that
 * follow. Windows made through the recorder report to it, and a test clears it just before the
 * step it wants to see alone. A handler set on the recorder can watch a message or answer it in
 * the test's stead. The hook test uses a second path: CbtHook puts Subclassed in front of a new
 * window's procedure, and that notes each message in g_hooked before passing it on.
 */
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

using ::testing::ElementsAre;

namespace {

class Windows : public HeadlessTest {
 protected:
  WindowRecorder recorder;
};

// Order and repeats survive the filter, so a comparison with ElementsAre fixes both the sequence
// and the number of the chosen messages, while others may come in between.
std::vector<UINT> Only(const std::vector<UINT>& messages, std::initializer_list<UINT> keep) {
  std::vector<UINT> out;
  for (UINT m : messages)
    if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(m);
  return out;
}

TEST_F(Windows, CreationAndDestructionSendTheHomePlatformSequence) {
  HWND top = recorder.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Top");
  HWND child = recorder.Create(WS_CHILD | WS_VISIBLE, top, 42, L"Child", RECT{5, 6, 105, 56});
  HWND popup = recorder.Create(WS_POPUP, top, 0, L"Owned");
  ASSERT_TRUE(child && popup);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(popup), top);  // a popup's parent is its owner
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetDlgItem(top, 42), child);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_EQ(TextOf(child), L"Child");

  EXPECT_THAT(Only(recorder.MessagesOf(child), {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              ElementsAre(WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW));
  // One notification for two windows made under top: it is the child that sends it, not the owned
  // popup.
  EXPECT_THAT(Only(recorder.MessagesOf(top), {WM_PARENTNOTIFY}), ElementsAre(WM_PARENTNOTIFY));

  // During the parent's WM_DESTROY its child still exists.
  bool childAliveInParentDestroy = false;
  // The handler only watches; it returns nullopt for each message and so answers none.
  recorder.SetHandler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (w == top && m == WM_DESTROY) childAliveInParentDestroy = IsWindow(child) != FALSE;
    return std::nullopt;
  });
  recorder.Clear();
  // Nothing pumps messages before the window is destroyed, so this one is still queued then.
  PostMessageW(child, WM_USER, 0, 0);
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_TRUE(childAliveInParentDestroy);
  EXPECT_FALSE(IsWindow(top) || IsWindow(child) || IsWindow(popup));

  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& m : recorder.Messages())
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) order.emplace_back(m.window, m.message);
  // The owned popup is gone completely before its owner hears of its own end. The child goes
  // between its parent's two messages: top gets WM_DESTROY first and WM_NCDESTROY last.
  EXPECT_THAT(order, ElementsAre(std::pair{popup, WM_DESTROY}, std::pair{popup, WM_NCDESTROY},
                                 std::pair{top, WM_DESTROY}, std::pair{child, WM_DESTROY},
                                 std::pair{child, WM_NCDESTROY}, std::pair{top, WM_NCDESTROY}));
  // The message posted to the child went with it.
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST_F(Windows, FailedCreationLeavesNoWindow) {
  recorder.SetHandler([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Returning -1 from WM_CREATE refuses the window. It has already had WM_NCCREATE by then, so
    // it is torn down again and WM_NCDESTROY comes last.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  });
  EXPECT_EQ(recorder.Create(), nullptr);
  const auto messages = recorder.Messages();
  ASSERT_FALSE(messages.empty());
  // Create returned null, so the handle of the short-lived window has to come from a recorded
  // message.
  EXPECT_FALSE(IsWindow(messages.front().window));
  EXPECT_EQ(messages.back().message, WM_NCDESTROY);
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(recorder.Create(WS_CHILD, nullptr), nullptr);  // a child needs a parent
}

TEST_F(Windows, GeometryMapsBetweenClientAndScreen) {
  // The rectangles are given by their corners, so the child is 110 - 10 = 100 wide and 70 - 20 =
  // 50 high. Neither window has a frame, so client and window corners coincide.
  HWND top = recorder.Create(WS_POPUP, nullptr, 0, L"", RECT{100, 200, 500, 600});
  HWND child = recorder.Create(WS_CHILD, top, 1, L"", RECT{10, 20, 110, 70});
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 220);
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);
  POINT p{1, 2};
  ClientToScreen(child, &p);
  // Parent's corner, child's corner and point add up: 100 + 10 + 1 = 111 and 200 + 20 + 2 = 222.
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 222);
  POINT q{0, 0};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 10);
  EXPECT_EQ(q.y, 20);

  recorder.Clear();
  ASSERT_TRUE(MoveWindow(child, 0, 0, 30, 40, TRUE));
  bool sized = false;
  for (const auto& m : recorder.Messages())
    if (m.window == child && m.message == WM_SIZE) sized = LOWORD(m.lParam) == 30 && HIWORD(m.lParam) == 40;
  EXPECT_TRUE(sized);
}

TEST_F(Windows, PaintComesForVisibleInvalidWindowsOnly) {
  HWND top = recorder.Create(WS_POPUP);
  HWND child = recorder.Create(WS_CHILD | WS_VISIBLE, top, 1);
  // Pumping and clearing first keeps messages left from the creation out of the check below.
  win32::PumpMessages();
  recorder.Clear();
  InvalidateRect(child, nullptr, TRUE);
  win32::PumpMessages();
  EXPECT_TRUE(recorder.MessagesOf(child).empty()) << "the parent is hidden";
  // The child has WS_VISIBLE itself, but a window counts as visible only if its parents are too.
  EXPECT_FALSE(IsWindowVisible(child));

  ShowWindow(top, SW_SHOW);
  win32::PumpMessages();
  // Showing the parent brings one paint to each window, the child's included, without a new
  // InvalidateRect.
  EXPECT_THAT(Only(recorder.MessagesOf(child), {WM_PAINT}), ElementsAre(WM_PAINT));
  EXPECT_THAT(Only(recorder.MessagesOf(top), {WM_PAINT}), ElementsAre(WM_PAINT));
  RECT update;
  // The paint has used up the child's update region, so no further WM_PAINT is due.
  EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
}

TEST_F(Windows, DataSubclassingAndProperties) {
  HWND w = recorder.Create();
  SetWindowLongPtrW(w, GWLP_USERDATA, 7);  // the recorder keeps its pointer there: restore below
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 7);
  // The pointer must be back before a message reaches the recorder's procedure, as the calls below
  // cause.
  SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&recorder));
  // Zero is also a valid value to read, so only the last error tells a failure, and it has to be
  // cleared first.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(w, 0), 0);  // the class has no extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

  // A window procedure is a plain function pointer, so the lambda may capture nothing and reaches
  // the old procedure through a static.
  static WNDPROC original = nullptr;
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return 99;
        return CallWindowProcW(original, h, m, wp, lp);
      })));
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 99);
  SetWindowTextW(w, L"through the original");
  EXPECT_EQ(TextOf(w), L"through the original");

  SetPropW(w, L"Key", reinterpret_cast<HANDLE>(5));
  // Property names ignore case: set as Key, found as KEY, removed as key.
  EXPECT_EQ(GetPropW(w, L"KEY"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropW(w, L"key"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropW(w, L"Key"), nullptr);
}

TEST_F(Windows, FocusAndActivationMessages) {
  HWND a = recorder.Create(WS_OVERLAPPED | WS_VISIBLE);
  // For a child window the menu argument carries the control's id, so the edit's commands arrive
  // at its parent with 5.
  HWND edit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, a,
                              reinterpret_cast<HMENU>(5), nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  recorder.Clear();
  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_THAT(recorder.Commands(), ElementsAre(std::pair{5, EN_SETFOCUS}));
  EXPECT_THAT(Only(recorder.MessagesOf(a), {WM_KILLFOCUS}), ElementsAre(WM_KILLFOCUS));

  HWND b = recorder.Create(WS_OVERLAPPED | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  // The recorder was not cleared in between, so the first command is still listed before the new
  // one.
  EXPECT_THAT(recorder.Commands(), ElementsAre(std::pair{5, EN_SETFOCUS}, std::pair{5, EN_KILLFOCUS}));
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);  // the next window in z-order takes over
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(Windows, MinimisingHidesOwnedPopupsAndRestoringShowsThem) {
  HWND owner = recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND popup = recorder.Create(WS_POPUP | WS_VISIBLE, owner);
  recorder.Clear();
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(owner));
  EXPECT_FALSE(IsWindowVisible(popup));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(popup));
  std::vector<LPARAM> statuses;
  for (const auto& m : recorder.Messages())
    if (m.window == popup && m.message == WM_SHOWWINDOW) statuses.push_back(m.lParam);
  // The lParam gives the reason: the popup was hidden and shown because of its owner, not by a
  // ShowWindow of its own, for which it would be 0.
  EXPECT_THAT(statuses, ElementsAre(SW_PARENTCLOSING, SW_PARENTOPENING));
  RECT r;
  GetWindowRect(owner, &r);
  EXPECT_EQ(r.right - r.left, 400);  // the restored size
}

}  // namespace

namespace {

// Hook and window procedures get no pointer to the test, so they share their state through
// globals. The list outlives a test and is cleared at the start of the one that uses it.
std::vector<UINT> g_hooked;
WNDPROC g_buttonProc = nullptr;
HHOOK g_hook = nullptr;

LRESULT CALLBACK Subclassed(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_hooked.push_back(m);
  return CallWindowProcW(g_buttonProc, w, m, wp, lp);
}

// What a class library does to attach its objects to windows as they are made.
LRESULT CALLBACK CbtHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    const auto* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(lp);
    // A nonzero result refuses the window, and CreateWindowExW then returns null. Returning before
    // the subclassing keeps the button's procedure in g_buttonProc. The name may be null, which a
    // std::wstring must not be made from.
    if (cbt->lpcs->lpszName != nullptr && std::wstring(cbt->lpcs->lpszName) == L"refused") return 1;
    g_buttonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(reinterpret_cast<HWND>(wp), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclassed)));
  }
  return CallNextHookEx(g_hook, code, wp, lp);
}

TEST_F(Windows, CbtHooksSeeWindowsBeforeTheirFirstMessage) {
  g_hooked.clear();
  // No module and this thread's id: the hook sees only windows made on this thread.
  g_hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook, nullptr);
  HWND parent = recorder.Create(WS_POPUP);
  HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  EXPECT_EQ(CreateWindowExW(0, WC_STATICW, L"refused", WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr),
            nullptr);
  // The hook goes before the ASSERTs, so a failure there cannot leave it installed for later
  // tests.
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  ASSERT_NE(button, nullptr);
  ASSERT_GE(g_hooked.size(), 2u);
  // The hook catches the parent too, and it is made first, so the list opens with the parent's
  // creation messages.
  EXPECT_EQ(g_hooked[0], static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(g_hooked[1], static_cast<UINT>(WM_CREATE));
  // Removing the hook does not undo the subclassing, so the button's messages still pass through
  // Subclassed.
  SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(g_hooked.back(), static_cast<UINT>(BM_SETCHECK));
  EXPECT_EQ(TextOf(button), L"OK");
}

}  // namespace
