/*
 * Checks that tick counts, the performance counter, the date and timers all run on one virtual
 * clock that moves only when the program waits. Sleep advances it by the requested time, and
 * GetMessageW advances it to the next timer when nothing else is queued. Timers come due as it
 * moves but are delivered through the message loop, so each test alternates waiting with pumping.
 */
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "WindowRecorder.h"

using ::testing::ElementsAre;

namespace {

class ClockTimers : public HeadlessTest {
 protected:
  WindowRecorder recorder;
};

TEST_F(ClockTimers, FakeSleepAdvancesEveryClockTogether) {
  const DWORD tick = GetTickCount();
  LARGE_INTEGER before, after, frequency;
  QueryPerformanceCounter(&before);
  SYSTEMTIME date{};
  date.wYear = 2020;
  date.wMonth = 2;
  date.wDay = 29;
  date.wHour = 23;
  date.wMinute = 59;
  date.wSecond = 59;
  win32::Clock::SetFakeDate(date);
  // 23:59:59 on 29 February plus 1.5 s crosses into 1 March at 00:00:00.5.
  Sleep(1500);
  QueryPerformanceCounter(&after);
  QueryPerformanceFrequency(&frequency);
  EXPECT_EQ(GetTickCount() - tick, 1500u);
  EXPECT_EQ(timeGetTime() - tick, 1500u);
  // Multiplying before dividing keeps the milliseconds in integer arithmetic.
  EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 1500);
  SYSTEMTIME now{};
  GetSystemTime(&now);  // 1.5 s after the leap-day midnight
  EXPECT_EQ(now.wYear, 2020);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wDayOfWeek, 0);  // a Sunday
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wSecond, 0);
  EXPECT_EQ(now.wMilliseconds, 500);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  // Half a second past midnight, a local zone behind UTC would still show the previous day.
  EXPECT_EQ(local.wDay, now.wDay);
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const auto units = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  EXPECT_EQ(units, 132274944005000000ull);  // 2020-03-01 00:00:00.5 in 100 ns units since 1601
}

TEST_F(ClockTimers, WindowTimersFireAtTheirVirtualTimesUntilKilled) {
  HWND window = recorder.Create();
  const DWORD start = GetTickCount();
  std::vector<DWORD> fired;
  recorder.SetHandler([&](HWND w, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_TIMER) return std::nullopt;
    fired.push_back(GetTickCount() - start);
    EXPECT_EQ(id, 7u);
    // The loop's last pump comes at 2900 ms, so a timer that survived this would also be seen at
    // 2000.
    if (fired.size() == 3) KillTimer(w, 7);
    return 0;
  });
  ASSERT_EQ(SetTimer(window, 7, 500, nullptr), 7u);
  // A 100 ms polling loop, as the product's waits run.
  for (int i = 0; i < 30; ++i) {
    win32::PumpMessages();
    Sleep(100);
  }
  EXPECT_THAT(fired, ElementsAre(500u, 1000u, 1500u));
}

TEST_F(ClockTimers, GetMessageLetsTheClockRunToTheNextTimer) {
  // Static because a callback passed as a plain function pointer cannot capture; cleared so that a
  // repeated run starts empty.
  static std::vector<DWORD> calls;
  calls.clear();
  const DWORD start = GetTickCount();
  const UINT_PTR id = SetTimer(nullptr, 0, 250, +[](HWND, UINT, UINT_PTR, DWORD time) {
    calls.push_back(time);
    if (calls.size() == 4) PostQuitMessage(3);
  });
  ASSERT_NE(id, 0u);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_EQ(calls.size(), 4u);
  // Nothing here sleeps, so the times 250, 500, 750 and 1000 come from GetMessageW moving the
  // clock.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i] - start, 250u * (i + 1));
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(ClockTimers, ATimerThatFellBehindFiresOnce) {
  HWND window = recorder.Create();
  SetTimer(window, 1, 100, nullptr);
  recorder.Clear();
  Sleep(1000);
  // Ten periods have passed, yet the first pump delivers one WM_TIMER and the second adds none.
  win32::PumpMessages();
  win32::PumpMessages();
  EXPECT_THAT(recorder.MessagesOf(window), ElementsAre(WM_TIMER));
  recorder.Clear();
  Sleep(100);
  win32::PumpMessages();
  EXPECT_THAT(recorder.MessagesOf(window), ElementsAre(WM_TIMER));
  DestroyWindow(window);
  Sleep(1000);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "a destroyed window's timer is gone";
}

}  // namespace
