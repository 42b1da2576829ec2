/*
 * Clears the runtime's shared state around each test and reports what the scripted user has left
 * over. Tear-down reads the queues and the log before it resets them, and cuts the handlers before
 * it destroys windows. The static helpers only pass on to the scripted user or read from its log.
 */
#include "HeadlessTest.h"

#include "WindowRecorder.h"

#include <stdlib.h>

#include <filesystem>

namespace {

std::string Narrow(const std::wstring& text) { return win32::ToUtf8(text); }

}  // namespace

void HeadlessTest::SetUp() {
  win32::Clock::UseFakeTime(true);
  headless::ScriptedUser::Reset();
  win32::ResetThreadQueue();
  win32::ResetInput();
  win32::ResetRegistry();
  win32::ResetClipboard();
  win32::ResetShellLog();

  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-home-XXXXXX";
  // mkdtemp fills in the X's in place, so pattern then holds the real path. On failure the
  // assertion leaves SetUp with home_ still empty.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary home folder";
  home_ = pattern;
  previousHome_ = win32::HomeFolder();
  win32::SetHomeFolder(home_);
}

void HeadlessTest::TearDown() {
  WindowRecorder::DropAllHandlers();
  win32::DestroyThreadWindows();
  win32::ResetThreadQueue();
  if (checkUnusedAnswers_) {
    for (const std::wstring& answer : headless::ScriptedUser::PendingAnswers())
      ADD_FAILURE() << "queued answer never taken: " << Narrow(answer);
  }
  if (checkScriptErrors_) {
    for (const std::wstring& error : ScriptErrors()) ADD_FAILURE() << "scripted user: " << Narrow(error);
  }
  headless::ScriptedUser::Reset();
  win32::ResetRegistry();
  win32::ResetClipboard();
  win32::ResetShellLog();
  win32::ResetInput();
  // An empty home_ means SetUp stopped before it changed the home folder, so previousHome_ holds
  // nothing to put back.
  if (!home_.empty()) {
    win32::SetHomeFolder(previousHome_);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  win32::Clock::UseFakeTime(false);
}

std::wstring HeadlessTest::HomeWindowsPath() const { return win32::ToWindowsPath(home_); }

void HeadlessTest::AnswerMessageBox(int answer, std::wstring caption) {
  headless::ScriptedUser::QueueMessageBoxAnswer(answer, std::move(caption));
}

void HeadlessTest::QueueDialog(const headless::DialogScript& script) { headless::ScriptedUser::QueueDialog(script); }

std::vector<headless::Shown> HeadlessTest::Shown(headless::ShownKind kind) {
  return headless::ScriptedUser::Log(kind);
}

std::vector<std::wstring> HeadlessTest::ScriptErrors() {
  std::vector<std::wstring> errors;
  for (const auto& entry : headless::ScriptedUser::Log(headless::ShownKind::ScriptError)) errors.push_back(entry.text);
  return errors;
}

std::wstring HeadlessTest::TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One place more for the terminator, which the returned count leaves out: "abc" needs a buffer
  // of 4 and is cut back to 3.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}
