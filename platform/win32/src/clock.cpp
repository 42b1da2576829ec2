/*
 * Supplies tick counts, the performance counter and the date from either the system clocks or a
 * virtual clock that moves only when told to. The virtual clock is one nanosecond counter; its
 * date is the date at the counter's start plus the time elapsed, so ticks and date advance
 * together. Dates pass through FILETIME values, which the helpers convert to and from calendar
 * fields. The clock values are atomics and can be read without the runtime lock, which is taken
 * only to adjust timers and wake waiting threads.
 */
#include "runtime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

namespace {

using namespace std::chrono;

// Tick count of the virtual clock when fake time starts, and its date.
constexpr long long kFakeStartNs = 1'000'000'000'000LL;  // 1000 s after "boot"
constexpr long long kUnixToFileTime = 116444736000000000LL;  // 100 ns units 1601..1970

std::atomic<bool> g_fake{false};
std::atomic<long long> g_fakeNs{kFakeStartNs};
// FILETIME value (100 ns units since 1601) that the date shows at g_fakeNs ==
// kFakeStartNs.
std::atomic<long long> g_fakeEpoch{0};

// Years are counted from March, which puts the leap day last, and grouped in eras of 400 years or
// 146097 days. 1970-01-01 becomes year 1969, day 306: era 4, day 135080 of it, 4 * 146097 + 135080
// = 719468, less 719468 is day 0.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// wDayOfWeek is ignored, and the fields are not checked for range.
long long FileTimeOf(const SYSTEMTIME& t) {
  const long long days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
  const long long seconds = days * 86400LL + t.wHour * 3600LL + t.wMinute * 60LL + t.wSecond;
  return seconds * 10'000'000LL + t.wMilliseconds * 10'000LL + kUnixToFileTime;
}

SYSTEMTIME SystemTimeOf(long long fileTime) {
  long long units = fileTime - kUnixToFileTime;
  long long seconds = units / 10'000'000LL;
  long long rest = units % 10'000'000LL;
  // Division rounds toward zero, so times before 1970 leave negative remainders, which are
  // borrowed from the next larger unit. One unit before 1970 becomes second -1 with 9999999 units,
  // then day -1 with 86399 seconds: 1969-12-31 23:59:59.999.
  if (rest < 0) {
    rest += 10'000'000LL;
    --seconds;
  }
  long long days = seconds / 86400;
  long long secs = seconds % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March: 0 to 9 are March to December, 10 and 11 are January and February,
  // which belong to the next calendar year. The year is raised below for that reason.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  // days % 7 lies between -6 and 6, so adding 11 keeps the sum positive. Day 0 gives 4, Thursday,
  // and day -1 gives 3.
  t.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.wHour = static_cast<WORD>(secs / 3600);
  t.wMinute = static_cast<WORD>((secs / 60) % 60);
  t.wSecond = static_cast<WORD>(secs % 60);
  t.wMilliseconds = static_cast<WORD>(rest / 10'000);
  return t;
}

SYSTEMTIME DefaultFakeDate() {
  SYSTEMTIME t{};
  t.wYear = 2011;
  t.wMonth = 6;
  t.wDay = 15;
  t.wHour = 12;
  return t;
}

long long NowFileTimeUtc() {
  if (g_fake.load()) {
    return g_fakeEpoch.load() + (g_fakeNs.load() - kFakeStartNs) / 100;
  }
  const auto since = system_clock::now().time_since_epoch();
  return duration_cast<nanoseconds>(since).count() / 100 + kUnixToFileTime;
}

}  // namespace

namespace win32 {

// Turning fake time on restarts the counter and the date, so SetFakeDate must come after it or its
// date is lost. Both are stored before the flag, so that a thread which sees fake time on does not
// read old values.
void Clock::UseFakeTime(bool fake) {
  if (fake) {
    g_fakeNs.store(kFakeStartNs);
    g_fakeEpoch.store(FileTimeOf(DefaultFakeDate()));
  }
  g_fake.store(fake);
  // Timers were scheduled on the other clock: start their periods afresh.
  auto& rt = detail::Runtime::Get();
  detail::Lock lock(rt.mutex);
  const ULONGLONG now = Milliseconds();
  // Due times are absolute readings of a clock and mean nothing on the other one. A timer of 250
  // ms is due at 1000250 when fake time has just begun.
  for (auto& timer : rt.timers) timer.due = now + timer.elapse;
  rt.WakeAll();
}

bool Clock::IsFake() { return g_fake.load(); }

// Does nothing on the real clock. Waiting threads are woken because their timers may now be due.
void Clock::Advance(DWORD ms) {
  if (!g_fake.load()) return;
  detail::AdvanceFakeClockBy(ms);
  auto& rt = detail::Runtime::Get();
  detail::Lock lock(rt.mutex);
  rt.WakeAll();
}

void Clock::SetFakeDate(const SYSTEMTIME& utc) {
  // The time already elapsed is taken off, so that the date reads utc at this moment and not at
  // the counter's start.
  g_fakeEpoch.store(FileTimeOf(utc) - (g_fakeNs.load() - kFakeStartNs) / 100);
}

ULONGLONG Clock::Milliseconds() { return static_cast<ULONGLONG>(Nanoseconds() / 1'000'000); }

long long Clock::Nanoseconds() {
  if (g_fake.load()) return g_fakeNs.load();
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace detail {

void AdvanceFakeClockBy(ULONGLONG ms) { g_fakeNs.fetch_add(static_cast<long long>(ms) * 1'000'000); }

void AdvanceFakeClockTo(ULONGLONG ms) {
  const long long target = static_cast<long long>(ms) * 1'000'000;
  long long current = g_fakeNs.load();
  // Moves the clock forward only. A failed exchange reloads current, so if another thread has
  // already gone past the target the loop ends without setting it back.
  while (current < target && !g_fakeNs.compare_exchange_weak(current, target)) {
  }
}

std::chrono::microseconds FakeSlice(ULONGLONG virtualMs) {
  // 1/100 of the virtual time: 10 us per virtual millisecond, 10 ms at most.
  return std::chrono::microseconds(std::min<ULONGLONG>(virtualMs * 10, 10'000));
}

}  // namespace detail
}  // namespace win32

// Cut to 32 bits, so it wraps to zero after about 49.7 days; GetTickCount64 does not.
DWORD WINAPI GetTickCount() { return static_cast<DWORD>(win32::Clock::Milliseconds()); }
ULONGLONG WINAPI GetTickCount64() { return win32::Clock::Milliseconds(); }
DWORD WINAPI timeGetTime() { return static_cast<DWORD>(win32::Clock::Milliseconds()); }

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  // Counts of 100 ns, which must match the frequency below: 1 ms is 10000 counts at 10000000 a
  // second.
  count->QuadPart = win32::Clock::Nanoseconds() / 100;
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = 10'000'000;
  return TRUE;
}

UINT WINAPI timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT WINAPI timeEndPeriod(UINT) { return TIMERR_NOERROR; }

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  if (time != nullptr) *time = SystemTimeOf(NowFileTimeUtc());
}

void WINAPI GetLocalTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  // The fake date is given as it is, without a time zone, so results do not depend on where the
  // program runs.
  if (win32::Clock::IsFake()) {
    *time = SystemTimeOf(NowFileTimeUtc());
    return;
  }
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const long long ms =
      duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(ms);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time == nullptr) return;
  const auto value = static_cast<unsigned long long>(NowFileTimeUtc());
  time->dwLowDateTime = static_cast<DWORD>(value);
  time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}
