// The end of the process: thread-local objects are destroyed before the
// static ones, and a library's static destructors may still own windows
// (a plug-in left loaded at exit does). The main thread's message state
// must still be there for them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Destroyed with the statics at the process's end.
struct WindowKeptByAStatic {
  HWND window = nullptr;
  ~WindowKeptByAStatic() {
    if (window == nullptr) return;
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"closing"));
    PostMessageW(window, WM_USER, 0, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (!DestroyWindow(window)) std::_Exit(3);
  }
};

void ExitWithAWindowKeptByAStatic() {
  static WindowKeptByAStatic kept;
  kept.window = CreateWindowExW(0, WC_STATICW, L"kept", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The first message call gives the thread its queue.
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  std::exit(kept.window != nullptr ? 0 : 2);
}

TEST(ProcessExitTest, StaticDestructorsStillDestroyWindowsAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithAWindowKeptByAStatic(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
