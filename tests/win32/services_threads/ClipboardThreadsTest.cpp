/*
 * Holds the clipboard to its rule of ownership by thread: whoever opened it keeps it until closing
 * it, and other threads are refused until then. The clipboard is reset before and after the test,
 * so nothing left open carries over.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetClipboard(); }
  void TearDown() override { win32::ResetClipboard(); }
  // A made-up value will do, as the test only compares it with what comes back.
  const HWND window_ = reinterpret_cast<HWND>(0x4242);
};

TEST_F(ClipboardTest, OnlyTheThreadThatOpenedItMayUseIt) {
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_TRUE(OpenClipboard(window_));  // again on the same thread
  EXPECT_EQ(GetOpenClipboardWindow(), window_);
  BOOL opened = TRUE, emptied = TRUE, closed = TRUE;
  DWORD error = 0;
  std::thread([&] {
    opened = OpenClipboard(nullptr);
    // The last error is kept per thread, so the worker itself must read it, before its next call.
    error = GetLastError();
    emptied = EmptyClipboard();
    closed = CloseClipboard();
  }).join();
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(emptied);
  EXPECT_FALSE(closed);
  EXPECT_EQ(GetOpenClipboardWindow(), window_);
  // The second open on this thread was not counted: one close is enough for the next thread to get
  // in.
  ASSERT_TRUE(CloseClipboard());

  std::thread([&] {
    opened = OpenClipboard(nullptr);
    closed = CloseClipboard();
  }).join();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(closed);
}

}  // namespace
