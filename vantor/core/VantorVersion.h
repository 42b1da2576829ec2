// The library's version: its build date and time (BuildDate.cpp, with the
// header the build writes), the version text the plug-ins show, the version
// resource of the library file and the reading of the build date back from
// that file.
//
// Dates and times are formatted for a locale id from a small table of
// formats (US and UK English, German, French, Italian, Spanish, Dutch,
// Japanese); other locales have no format and give "".
#pragma once

#include <windows.h>

#include <lattix.h>

#include <string>

class CQuarnPlugIn;

struct VantorDate {
  int year = 0;
  int month = 0;   // 1 to 12
  int day = 0;
};

struct VantorTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The library's build date ("Jul 24 2008") and time ("16:16:23").
const wchar_t* VantorBuildDateText();
const wchar_t* VantorBuildTimeText();

// A date as the compiler writes it, "Mmm dd yyyy" in US English (the day
// may be padded with a blank); false when the text is not such a date.
bool ParseBuildDate(const wchar_t* text, VantorDate& date);
// "hh:mm:ss"; false when the text is not such a time.
bool ParseBuildTime(const wchar_t* text, VantorTime& time);

// The short date and the time of the locale; "" when the locale has no
// format here.
std::wstring FormatLocaleDate(int localeId, const VantorDate& date);
std::wstring FormatLocaleTime(int localeId, const VantorTime& time);

// The version text of a build: its date and time in the locale (each in US
// English when the locale has no format), joined by the localised "%s %s".
LX_wString MakeVersionText(int localeId, const wchar_t* buildDate, const wchar_t* buildTime);

// The FileVersion text of a date: day, three-letter month and four-digit
// year joined by "-" ("24-Jul-2008").
std::wstring FileVersionText(const VantorDate& date);
// The library's version resource for its build date.
win32::VersionResource MakeVantorVersionResource(const VantorDate& buildDate);

// Splits a FileVersion text at each "-": a first part of 1 or 2 characters
// gives the day, a second part of exactly 3 characters the month (JAN to
// DEC without regard to case; other texts give month number 0), a third part
// of exactly 4 characters the year. Parts of other lengths are skipped: the
// texts keep "dy", "mth" and "year" and the numbers 0. Every out argument
// may be null.
void SplitFileVersionDate(const wchar_t* fileVersion, int* day, int* month, int* year, LX_wString* dayText,
                          LX_wString* monthText, LX_wString* yearText);

// The build date of the plug-in's file read from its version resource
// ("\StringFileInfo\040904b0\FileVersion"), split as above. 1 when the value
// was read; 0, with the defaults, when the file has no version information
// or no such value.
int GetPlugInFileDate(const CQuarnPlugIn* plugin, int* day, int* month, int* year, LX_wString* dayText,
                      LX_wString* monthText, LX_wString* yearText);
