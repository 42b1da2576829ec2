// The base fixture of tests that use the headless runtime.
//
// Each test starts with fake time, a scripted user with empty queues and
// log, empty registry hives and clipboard, no keys pressed, and a fresh
// temporary home folder (made with mkdtemp under TMPDIR and removed
// afterwards). At the end the windows the test left are destroyed and its
// queue emptied. A test fails when answers it queued were never taken or
// when the scripted user could not do what a script asked (a ScriptError in
// the log), unless it allows that.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The temporary home folder: Linux path, and as a Windows path.
  const std::string& Home() const { return home_; }
  std::wstring HomeWindowsPath() const;

  // Queued answers that stay unused are not a failure for this test.
  void AllowUnusedAnswers() { checkUnusedAnswers_ = false; }
  // Script errors are expected by this test (it checks them itself).
  void AllowScriptErrors() { checkScriptErrors_ = false; }

  // Shorthands over headless::ScriptedUser.
  static void AnswerMessageBox(int answer, std::wstring caption = {});
  static void QueueDialog(const headless::DialogScript& script);
  static std::vector<headless::Shown> Shown(headless::ShownKind kind);
  static std::vector<std::wstring> ScriptErrors();

  // A window's text as GetWindowText reads it.
  static std::wstring TextOf(HWND window);

 private:
  std::string home_;
  std::string previousHome_;
  bool checkUnusedAnswers_ = true;
  bool checkScriptErrors_ = true;
};
