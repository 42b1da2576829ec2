/*
 * Stands in for the HTML Help call: it records each request, notifies the scripted user and
 * returns a window handle set beforehand, which is null until one is set.
 */
#include "win32/htmlhelp.h"

#include "win32/scripted_user.h"

#include <mutex>

namespace win32 {
namespace {

struct HtmlHelpState {
  std::mutex mutex;
  std::vector<HtmlHelpRequest> log;
  HWND result = nullptr;
};

HtmlHelpState& State() {
  static HtmlHelpState state;
  return state;
}

}  // namespace

std::vector<HtmlHelpRequest> HtmlHelpLog() {
  HtmlHelpState& state = State();
  std::lock_guard lock(state.mutex);
  return state.log;
}

void ResetHtmlHelpLog() {
  HtmlHelpState& state = State();
  std::lock_guard lock(state.mutex);
  state.log.clear();
  // Clears the prepared result as well, so it does not carry over into later calls.
  state.result = nullptr;
}

void SetHtmlHelpResult(HWND result) {
  HtmlHelpState& state = State();
  std::lock_guard lock(state.mutex);
  state.result = result;
}

}  // namespace win32

HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  win32::HtmlHelpState& state = win32::State();
  HWND result = nullptr;
  {
    // The result is read under the same lock as the log entry. The lock ends before Notice is
    // called, so code reached from there can use the log functions.
    std::lock_guard lock(state.mutex);
    state.log.push_back({caller, file != nullptr ? file : L"", command, data});
    result = state.result;
  }
  headless::Shown entry;
  entry.kind = headless::ShownKind::Help;
  entry.owner = caller;
  entry.text = file != nullptr ? file : L"";
  entry.flags = command;
  entry.result = static_cast<INT_PTR>(data);
  headless::ScriptedUser::Notice(std::move(entry));
  return result;
}
