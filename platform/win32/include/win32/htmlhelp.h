// HTML Help: the viewer of compiled help files.
//
// HtmlHelpW opens no viewer here: it records each request in a log that
// tests read, shows it to the scripted user as what the person would see
// (headless::ShownKind::Help), and answers a settable window handle (by
// default null, as the real viewer answers when it cannot show the file).
// The file is passed as given; nothing is run.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
#define HtmlHelp HtmlHelpW

namespace win32 {

struct HtmlHelpRequest {
  HWND caller = nullptr;
  std::wstring file;
  UINT command = 0;
  DWORD_PTR data = 0;
};

std::vector<HtmlHelpRequest> HtmlHelpLog();
void ResetHtmlHelpLog();  // also restores the default answer
void SetHtmlHelpResult(HWND result);

}  // namespace win32
