// A fixture for tests of the host SDK: the headless runtime plus a host
// application back in its start state, and helpers to read the command line.
#pragma once

#include <QuarnSdk.h>
#include <win32/gdi.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessTest.h"
#include "TopViewport.h"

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

// A conduit that runs a function in one channel.
class LambdaConduit : public CQuarnDisplayConduit {
 public:
  using Body = std::function<void(CQuarnDisplayPipeline&)>;
  LambdaConduit(UINT channel, Body body) : CQuarnDisplayConduit(channel), m_channel(channel), m_body(std::move(body)) {}
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) override {
    if (channel == m_channel) m_body(pipeline);
    return true;
  }

 private:
  UINT m_channel;
  Body m_body;
};

constexpr COLORREF kQuarnTestBackground = RGB(100, 110, 120);

// A new document whose 100 x 100 "Top" view looks straight down on x, y in
// -5..5: a pixel is a tenth of a unit, (0, 0) lands at pixel (50, 50), +y
// up the screen; views have the background kQuarnTestBackground.
class QuarnTopViewTest : public QuarnTest, protected TenPixelTopDocument {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    CQuarnAppearanceSettings appearance = App().AppSettings().AppearanceSettings();
    appearance.m_viewport_background_color = LX_Color::FromCOLORREF(kQuarnTestBackground);
    App().AppSettings().SetAppearanceSettings(appearance);
    MakeTopViewDocument(App());
  }

  // The pixel as the view's window shows it.
  COLORREF Shown(int x, int y) const { return win32::ReadSurfacePixel(view_->Window(), x, y); }
};
