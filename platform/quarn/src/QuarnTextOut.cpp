/*
 * Turns a text window into an entry in the scripted user's log instead of opening a real window,
 * and reads the latest such entry back.
 */
#include "quarn/QuarnTextOut.h"

#include <win32/scripted_user.h>

CQuarnCommand::result CQuarnTextOut::DisplayText(const CQuarnTextDump& dump, bool interactive, const wchar_t* title) {
  return DisplayText(dump.Text().Array(), interactive, title);
}

CQuarnCommand::result CQuarnTextOut::DisplayText(const wchar_t* text, bool interactive, const wchar_t* title) {
  headless::Shown entry;
  entry.kind = headless::ShownKind::TextWindow;
  entry.caption = title != nullptr ? title : L"";
  entry.text = text != nullptr ? text : L"";
  entry.flags = interactive ? 1 : 0;
  headless::ScriptedUser::Notice(std::move(entry));
  return CQuarnCommand::success;
}

// With no text window logged, returns false and leaves both strings as they were.
bool CQuarnTextOut::LastShown(std::wstring& title, std::wstring& text) {
  const std::vector<headless::Shown> shown = headless::ScriptedUser::Log(headless::ShownKind::TextWindow);
  if (shown.empty()) return false;
  title = shown.back().caption;
  text = shown.back().text;
  return true;
}
