// The host's toolbars and their layout files.
//
// There are no toolbars here. Reading a layout file checks that the file
// can be read (a regular file of at most 16 MB) and makes it the current
// layout; every request is recorded with its arguments for tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CQuarnUiToolBarManager {
 public:
  struct Request {
    std::wstring file;
    bool make_default = false;
    bool merge = false;
    bool show = false;
    bool read = false;   // the file could be read
  };

  // Reads a layout file (a Windows path): makeDefault keeps it as the
  // layout the host starts with, merge adds its toolbars to the open ones
  // instead of replacing them, show shows the toolbars it holds. False for
  // a missing, unreadable or oversized file; the current layout stays then.
  bool ReadFile(const wchar_t* fileName, bool makeDefault, bool merge, bool show);
  // The layout file last read ("" before any).
  const std::wstring& CurrentLayoutFile() const { return m_current; }

  const std::vector<Request>& Requests() const { return m_requests; }
  void ClearRequests();

 private:
  std::wstring m_current;
  std::vector<Request> m_requests;
};
