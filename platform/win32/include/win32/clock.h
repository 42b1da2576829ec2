// Time. Every tick count, sleep, timer and date of the process reads one
// clock, which runs in one of two modes:
//
// - Real time (the default): tick counts follow std::chrono::steady_clock and
//   dates the system clock.
// - Fake time (tests): a virtual clock that only moves when a thread sleeps,
//   when a pump idles until its next timer, or when Clock::Advance is called.
//   Sleep advances it at once by the time asked for, so a loop of 100 ms
//   sleeps finishes 600 rounds without waiting. While a thread sleeps or idles
//   in fake time it still services the messages other threads send it, and it
//   lets them run for a short real-time slice (1/100 of the virtual time,
//   10 ms at most), so work on other threads advances in step with the
//   virtual clock. Dates in fake time are a fixed, settable UTC date plus the
//   virtual time elapsed since; local time equals UTC there.
//
// Waits on kernel objects (WaitForSingleObject ...) always take real time.
#pragma once

#include "win32/types.h"

DWORD WINAPI GetTickCount();
ULONGLONG WINAPI GetTickCount64();
DWORD WINAPI timeGetTime();
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);

#define TIMERR_NOERROR 0
UINT WINAPI timeBeginPeriod(UINT period);
UINT WINAPI timeEndPeriod(UINT period);

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

// Sleeps for ms milliseconds, servicing messages other threads send to the
// calling thread meanwhile (posted messages wait for the next pump).
void WINAPI Sleep(DWORD ms);
DWORD WINAPI SleepEx(DWORD ms, BOOL alertable);

void WINAPI GetLocalTime(LPSYSTEMTIME time);
void WINAPI GetSystemTime(LPSYSTEMTIME time);
void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);

namespace win32 {

class Clock {
 public:
  // Switches between real and fake time. Switching to fake time (again)
  // restarts the virtual clock at a fixed tick count and the default fake
  // date (2011-06-15 12:00:00 UTC); pending timers are rescheduled from now.
  static void UseFakeTime(bool fake);
  static bool IsFake();

  // Fake time only: moves the virtual clock forward and wakes every pump so
  // that due timers fire. Ignored in real time.
  static void Advance(DWORD ms);

  // Fake time only: the UTC date the virtual clock shows now.
  static void SetFakeDate(const SYSTEMTIME& utc);

  // The tick count in milliseconds, and a finer reading in nanoseconds.
  static ULONGLONG Milliseconds();
  static long long Nanoseconds();
};

}  // namespace win32
