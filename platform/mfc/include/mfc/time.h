// CTime: an absolute time in seconds since 1970 (UTC). Its calendar fields
// are local time as the Win32 clock gives it (in fake time local time is
// UTC), and GetCurrentTime reads that clock.
#pragma once

#include <cstdint>

#include "mfc/string.h"

class CTime {
 public:
  CTime() noexcept = default;
  explicit CTime(int64_t time) noexcept : m_time(time) {}
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(const SYSTEMTIME& st, int nDST = -1);  // local time
  CTime(const FILETIME& ft, int nDST = -1);    // UTC

  static CTime PASCAL GetCurrentTime();

  int64_t GetTime() const noexcept { return m_time; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;                    // 1 = Sunday
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;  // local time
  // strftime-style formats (%Y, %m, %d, %H, %M, %S, ...).
  CString Format(LPCTSTR pszFormat) const;
  CString FormatGmt(LPCTSTR pszFormat) const;

  bool operator==(CTime t) const noexcept { return m_time == t.m_time; }
  bool operator!=(CTime t) const noexcept { return m_time != t.m_time; }
  bool operator<(CTime t) const noexcept { return m_time < t.m_time; }
  bool operator>(CTime t) const noexcept { return m_time > t.m_time; }
  bool operator<=(CTime t) const noexcept { return m_time <= t.m_time; }
  bool operator>=(CTime t) const noexcept { return m_time >= t.m_time; }

 private:
  SYSTEMTIME Local() const;
  int64_t m_time = 0;
};
