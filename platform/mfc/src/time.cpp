/*
 * Converts between seconds since 1970 in UTC, which CTime stores, and the Windows FILETIME and
 * SYSTEMTIME forms. Calendar fields passed in are read as local time, and the getters turn the
 * stored value back into local time on each call. Formatting copies the fields into a std::tm for
 * wcsftime, with FormatGmt leaving out the local step.
 */
#include "mfc/time.h"

#include <ctime>
#include <cwchar>

namespace {

constexpr int64_t kEpochDifference = 11644473600LL;  // seconds from 1601 to 1970
constexpr int64_t kTicksPerSecond = 10000000LL;

FILETIME FileTimeOf(int64_t seconds) {
  // FILETIME counts 100 ns ticks from 1601, so second 0 becomes 116444736000000000 ticks, split
  // into two 32-bit halves.
  const uint64_t ticks = static_cast<uint64_t>((seconds + kEpochDifference) * kTicksPerSecond);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

int64_t SecondsOf(const FILETIME& ft) {
  const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // The integer division drops fractions of a second: 19999999 ticks count as 1 second.
  return static_cast<int64_t>(ticks / kTicksPerSecond) - kEpochDifference;
}

int64_t FromLocal(const SYSTEMTIME& st) {
  FILETIME local{}, utc{};
  // Fields that form no valid date give 0, the same value as the start of 1970 in UTC.
  if (!SystemTimeToFileTime(&st, &local) || !LocalFileTimeToFileTime(&local, &utc)) return 0;
  return SecondsOf(utc);
}

CString FormatFields(const SYSTEMTIME& st, LPCTSTR pszFormat) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  tm.tm_wday = st.wDayOfWeek;
  wchar_t buffer[256] = {};
  // wcsftime returns 0 when the text and its terminator do not fit in 256 characters; the caller
  // then gets an empty string.
  if (pszFormat == nullptr || std::wcsftime(buffer, 256, pszFormat, &tm) == 0) return CString();
  return CString(buffer);
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(nYear);
  st.wMonth = static_cast<WORD>(nMonth);
  st.wDay = static_cast<WORD>(nDay);
  st.wHour = static_cast<WORD>(nHour);
  st.wMinute = static_cast<WORD>(nMin);
  st.wSecond = static_cast<WORD>(nSec);
  m_time = FromLocal(st);
}

CTime::CTime(const SYSTEMTIME& st, int) : m_time(FromLocal(st)) {}

// A FILETIME is taken as UTC, unlike the SYSTEMTIME constructor, which converts from local time.
CTime::CTime(const FILETIME& ft, int) : m_time(SecondsOf(ft)) {}

CTime PASCAL CTime::GetCurrentTime() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return CTime(SecondsOf(now));
}

SYSTEMTIME CTime::Local() const {
  const FILETIME utc = FileTimeOf(m_time);
  FILETIME local{};
  SYSTEMTIME st{};
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, &st);
  return st;
}

int CTime::GetYear() const { return Local().wYear; }
int CTime::GetMonth() const { return Local().wMonth; }
int CTime::GetDay() const { return Local().wDay; }
int CTime::GetHour() const { return Local().wHour; }
int CTime::GetMinute() const { return Local().wMinute; }
int CTime::GetSecond() const { return Local().wSecond; }
// SYSTEMTIME numbers Sunday as 0; the result runs from 1 for Sunday to 7 for Saturday.
int CTime::GetDayOfWeek() const { return Local().wDayOfWeek + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  st = Local();
  return TRUE;
}

CString CTime::Format(LPCTSTR pszFormat) const { return FormatFields(Local(), pszFormat); }

CString CTime::FormatGmt(LPCTSTR pszFormat) const {
  const FILETIME utc = FileTimeOf(m_time);
  SYSTEMTIME st{};
  FileTimeToSystemTime(&utc, &st);
  return FormatFields(st, pszFormat);
}
