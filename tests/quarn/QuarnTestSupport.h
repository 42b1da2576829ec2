// A fixture for tests of the host SDK: the headless runtime plus a host
// application back in its start state, and helpers to read the command line.
#pragma once

#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessTest.h"

class QuarnTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    QuarnApp().ResetState();
    previous_sink_ = LX_SetErrorSink([this](const char*, int, const char* message) { toolkit_errors_.push_back(message); });
  }
  void TearDown() override {
    LX_SetErrorSink(previous_sink_);
    QuarnApp().ResetState();
    HeadlessTest::TearDown();
  }

  static CQuarnApp& App() { return QuarnApp(); }
  static std::wstring History() { return QuarnApp().CommandHistoryText(); }
  static bool HistoryHas(const std::wstring& text) { return History().find(text) != std::wstring::npos; }

  // Reports the toolkit made while reading damaged data (kept quiet).
  std::vector<std::string> toolkit_errors_;

 private:
  LX_ErrorSink previous_sink_;
};
