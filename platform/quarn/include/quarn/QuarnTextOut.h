// The host's text window: a text a command collected (a report, a list)
// shown under a title for the person to read.
//
// A command collects its text in a text dump (CQuarnTextDump) through the
// dump's text log, then hands the dump to CQuarnTextOut::DisplayText. This
// host has no screen: the window is logged with the scripted user
// (headless::ShownKind::TextWindow, caption the title, text the text), so
// that the host program prints it and a test reads it (LastShown).
#pragma once

#include <lattix.h>

#include <string>

#include "quarn/QuarnCommand.h"

class CQuarnTextDump {
 public:
  CQuarnTextDump() : m_log(m_text) {}
  CQuarnTextDump(const CQuarnTextDump&) = delete;
  CQuarnTextDump& operator=(const CQuarnTextDump&) = delete;

  // Everything printed here lands in the dump's text.
  LX_TextLog& TextLog() { return m_log; }
  const LX_wString& Text() const { return m_text; }

 private:
  LX_wString m_text;
  LX_TextLog m_log;  // appends to m_text
};

class CQuarnTextOut {
 public:
  // Shows the text under the title (interactive: the command runs for the
  // person at the screen). The window only shows: success.
  static CQuarnCommand::result DisplayText(const CQuarnTextDump& dump, bool interactive, const wchar_t* title);
  static CQuarnCommand::result DisplayText(const wchar_t* text, bool interactive, const wchar_t* title);
  // The title and text of the text window shown last since the scripted
  // user's log was last emptied; false when none was.
  static bool LastShown(std::wstring& title, std::wstring& text);
};
