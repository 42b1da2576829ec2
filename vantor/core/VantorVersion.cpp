/*
 * Turns the compiler's date and time texts into checked numbers, and those into locale text, a
 * FileVersion string and the numbers of a version resource. The parsers come first; the formatters
 * then fill a pattern from a fixed table, with locale 1033 as the fallback in MakeVersionText. In
 * the other direction, GetPlugInFileDate takes the FileVersion string out of a file on disk and
 * has it split back into day, month and year. Parsing, writing and splitting share one month
 * table, so a text written here can be split again.
 */
#include "VantorVersion.h"

#include <QuarnSdk.h>

#include <cwchar>
#include <cwctype>
#include <vector>

#include "core/VantorLocalize.h"

namespace {

// The index plus one is the month number, so the order matters. Entries must keep three letters:
// ParseBuildDate compares three, and SplitFileVersionDate takes a month part of that length only.
const wchar_t* const kMonths[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                    L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

// Short date and time patterns: d, dd, M, MM, yyyy; h, hh (12 hours), H, HH,
// mm, ss, tt (AM or PM).
struct LocaleFormat {
  int locale;
  const wchar_t* date;
  const wchar_t* time;
};

// MakeVersionText relies on the 1033 entry as its fallback.
constexpr LocaleFormat kLocaleFormats[] = {
    {1033, L"M/d/yyyy", L"h:mm:ss tt"},   // English (United States)
    {2057, L"dd/MM/yyyy", L"HH:mm:ss"},   // English (United Kingdom)
    {1031, L"dd.MM.yyyy", L"HH:mm:ss"},   // German
    {1036, L"dd/MM/yyyy", L"HH:mm:ss"},   // French
    {1040, L"dd/MM/yyyy", L"HH:mm:ss"},   // Italian
    {1034, L"dd/MM/yyyy", L"H:mm:ss"},    // Spanish (traditional sort)
    {3082, L"dd/MM/yyyy", L"H:mm:ss"},    // Spanish
    {1043, L"d-M-yyyy", L"H:mm:ss"},      // Dutch
    {1041, L"yyyy/MM/dd", L"H:mm:ss"},    // Japanese
};

const LocaleFormat* FindLocale(int localeId) {
  for (const LocaleFormat& format : kLocaleFormats)
    if (format.locale == localeId) return &format;
  return nullptr;
}

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", 2008 at width 1 stays
// "2008".
std::wstring Number(int value, int width) {
  std::wstring text = std::to_wstring(value);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), L'0');
  return text;
}

// Replaces each run of a pattern letter by its field.
std::wstring ApplyPattern(const wchar_t* pattern, const VantorDate* date, const VantorTime* time) {
  std::wstring out;
  for (const wchar_t* p = pattern; *p != 0;) {
    const wchar_t c = *p;
    // The whole run is taken at once, and its length picks the padding: for day 4, "d" gives "4"
    // and "dd" gives "04".
    int run = 0;
    while (p[run] == c) ++run;
    // A letter is a field only when its value was passed; case tells month (M) from minute (m).
    if (date != nullptr && c == L'd') {
      out += Number(date->day, run >= 2 ? 2 : 1);
    } else if (date != nullptr && c == L'M') {
      out += Number(date->month, run >= 2 ? 2 : 1);
    } else if (date != nullptr && c == L'y') {
      out += Number(date->year, 4);
    } else if (time != nullptr && c == L'h') {
      // Midnight and noon both leave remainder 0 and show as 12; 16 shows as 4.
      const int hour = time->hour % 12 == 0 ? 12 : time->hour % 12;
      out += Number(hour, run >= 2 ? 2 : 1);
    } else if (time != nullptr && c == L'H') {
      out += Number(time->hour, run >= 2 ? 2 : 1);
    } else if (time != nullptr && c == L'm') {
      out += Number(time->minute, 2);
    } else if (time != nullptr && c == L's') {
      out += Number(time->second, 2);
    } else if (time != nullptr && c == L't') {
      out += time->hour < 12 ? L"AM" : L"PM";
    } else {
      // Separators, and letters whose date or time is null, are copied at full run length.
      out.append(static_cast<size_t>(run), c);
    }
    p += run;
  }
  return out;
}

// Takes at most the given number of digits and leaves p on the first character not taken, so that
// the caller can check the separator. Fewer digits are accepted, none at all fails.
bool ReadNumber(const wchar_t*& p, int digits, int& value) {
  value = 0;
  int read = 0;
  while (read < digits && std::iswdigit(static_cast<wint_t>(*p))) {
    value = value * 10 + (*p - L'0');
    ++p;
    ++read;
  }
  return read > 0;
}

bool ValidDate(const VantorDate& date) {
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays; keep that order.
  return date.year >= 1601 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= kDays[date.month - 1];
}

}  // namespace

bool ParseBuildDate(const wchar_t* text, VantorDate& date) {
  // Three characters make text + 3 readable, at worst as the terminator.
  if (text == nullptr || std::wcslen(text) < 3) return false;
  VantorDate parsed;
  // Without a match the month stays 0, which is refused below.
  for (int m = 0; m < 12; ++m)
    if (std::wcsncmp(text, kMonths[m], 3) == 0) parsed.month = m + 1;
  const wchar_t* p = text + 3;
  if (parsed.month == 0 || *p != L' ') return false;
  while (*p == L' ') ++p;
  if (!ReadNumber(p, 2, parsed.day) || *p != L' ') return false;
  ++p;
  // The text must end after the year, so a fifth digit fails.
  if (!ReadNumber(p, 4, parsed.year) || *p != 0 || !ValidDate(parsed)) return false;
  // Written only after every check, so a failed parse leaves the caller's date as it was.
  date = parsed;
  return true;
}

bool ParseBuildTime(const wchar_t* text, VantorTime& time) {
  if (text == nullptr) return false;
  VantorTime parsed;
  const wchar_t* p = text;
  // A mismatch ends the chain at once, so nothing after the terminator is read.
  if (!ReadNumber(p, 2, parsed.hour) || *p++ != L':' || !ReadNumber(p, 2, parsed.minute) || *p++ != L':' ||
      !ReadNumber(p, 2, parsed.second) || *p != 0)
    return false;
  if (parsed.hour > 23 || parsed.minute > 59 || parsed.second > 59) return false;
  time = parsed;
  return true;
}

std::wstring FormatLocaleDate(int localeId, const VantorDate& date) {
  const LocaleFormat* format = FindLocale(localeId);
  return format != nullptr && ValidDate(date) ? ApplyPattern(format->date, &date, nullptr) : std::wstring();
}

std::wstring FormatLocaleTime(int localeId, const VantorTime& time) {
  const LocaleFormat* format = FindLocale(localeId);
  return format != nullptr ? ApplyPattern(format->time, nullptr, &time) : std::wstring();
}

LX_wString MakeVersionText(int localeId, const wchar_t* buildDate, const wchar_t* buildTime) {
  VantorDate date;
  VantorTime time;
  const bool haveDate = ParseBuildDate(buildDate, date);
  const bool haveTime = ParseBuildTime(buildTime, time);
  std::wstring dateText = haveDate ? FormatLocaleDate(localeId, date) : std::wstring();
  std::wstring timeText = haveTime ? FormatLocaleTime(localeId, time) : std::wstring();
  // An empty text beside a parsed value means that the locale has no table entry. Date and time
  // fall back separately, and a half that did not parse stays empty.
  if (dateText.empty() && haveDate) dateText = FormatLocaleDate(1033, date);
  if (timeText.empty() && haveTime) timeText = FormatLocaleTime(1033, time);
  LX_wString text;
  text.Format(LocalizeString(L"%s %s", 925), dateText.c_str(), timeText.c_str());
  return text;
}

std::wstring FileVersionText(const VantorDate& date) {
  if (!ValidDate(date)) return {};
  // The day is not padded; the splitter accepts one or two characters for it.
  return std::to_wstring(date.day) + L"-" + kMonths[date.month - 1] + L"-" + std::to_wstring(date.year);
}

win32::VersionResource MakeVantorVersionResource(const VantorDate& buildDate) {
  win32::VersionResource version;
  version.fileVersionMS = version.productVersionMS = (2u << 16) | 0u;
  // The year fills the high word and month * 100 + day the low one: 24 July 2008 gives 2008 and
  // 724, so later dates compare higher.
  version.fileVersionLS = version.productVersionLS =
      (static_cast<DWORD>(buildDate.year) << 16) | static_cast<DWORD>(buildDate.month * 100 + buildDate.day);
  version.strings = {
      {L"FileVersion", FileVersionText(buildDate)},
      {L"ProductName", L"Vantor"},
      {L"InternalName", L"Vantor"},
      {L"FileDescription", L"Vantor 2.0 Rendering Plug-in for Quarnel 4.0"},
      {L"QuarnSDKVersion", L"200612060"},
  };
  return version;
}

void SplitFileVersionDate(const wchar_t* fileVersion, int* day, int* month, int* year, LX_wString* dayText,
                          LX_wString* monthText, LX_wString* yearText) {
  // The defaults go in first, so a null text or a part of the wrong length leaves them standing.
  if (dayText != nullptr) *dayText = L"dy";
  if (monthText != nullptr) *monthText = L"mth";
  if (yearText != nullptr) *yearText = L"year";
  if (day != nullptr) *day = 0;
  if (month != nullptr) *month = 0;
  if (year != nullptr) *year = 0;
  if (fileVersion == nullptr) return;
  // Starts with one empty part so that back() is valid from the first character on.
  std::vector<std::wstring> parts(1);
  for (const wchar_t* p = fileVersion; *p != 0; ++p) {
    if (*p == L'-')
      parts.emplace_back();
    else
      parts.back().push_back(*p);
  }
  if (parts.size() > 0 && (parts[0].size() == 1 || parts[0].size() == 2)) {
    if (dayText != nullptr) *dayText = parts[0].c_str();
    // wcstol gives 0 for a part without leading digits, while the text is still handed out.
    if (day != nullptr) *day = static_cast<int>(std::wcstol(parts[0].c_str(), nullptr, 10));
  }
  if (parts.size() > 1 && parts[1].size() == 3) {
    if (monthText != nullptr) *monthText = parts[1].c_str();
    for (int m = 0; m < 12; ++m)
      if (win32::EqualNoCase(parts[1], kMonths[m]) && month != nullptr) *month = m + 1;
  }
  if (parts.size() > 2 && parts[2].size() == 4) {
    if (yearText != nullptr) *yearText = parts[2].c_str();
    if (year != nullptr) *year = static_cast<int>(std::wcstol(parts[2].c_str(), nullptr, 10));
  }
}

int GetPlugInFileDate(const CQuarnPlugIn* plugin, int* day, int* month, int* year, LX_wString* dayText,
                      LX_wString* monthText, LX_wString* yearText) {
  // Splitting null only sets the defaults, which covers each return of 0 below.
  SplitFileVersionDate(nullptr, day, month, year, dayText, monthText, yearText);
  LX_wString fileName;
  if (plugin == nullptr || !plugin->GetPlugInFileName(fileName)) return 0;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(fileName, &handle);
  if (size == 0) return 0;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(fileName, handle, size, block.data())) return 0;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length) || value == nullptr)
    return 0;
  // value points into block, so the parts must be copied out while block is alive.
  SplitFileVersionDate(static_cast<const wchar_t*>(value), day, month, year, dayText, monthText, yearText);
  return 1;
}
