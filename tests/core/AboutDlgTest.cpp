// The about box: its size is the picture's, its text the plug-in file's
// version and date, and a click closes it with OK where Escape cancels.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/AboutDlg.h"
#include "core/VantorVersion.h"
#include "resources/VantorResources.h"

namespace {

class AboutDlgTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The plug-in file's version block says it was built on 24-Jul-2008.
    table_ = VantorResourceTable();
    table_.hasVersion = true;
    table_.version = MakeVantorVersionResource(VantorDate{2008, 7, 24});
    module_ = App().m_hInstance;
    win32::RegisterResources(module_, &table_);
    win32::ResetDrawnTextLog();
  }
  void TearDown() override {
    win32::RegisterResources(module_, &VantorResourceTable());
    VantorTest::TearDown();
  }

  win32::ResourceTable table_;
  HMODULE module_ = nullptr;
};

TEST_F(AboutDlgTest, TheWindowIsThePicturesSizeAndShowsTheVersionAndDate) {
  RECT client{};
  std::vector<std::wstring> texts;
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_ABOUTBOX)
                                .Call([&](HWND dialog) {
                                  ::GetClientRect(dialog, &client);
                                  ::UpdateWindow(dialog);
                                  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                                  for (const win32::DrawnText& t : win32::DrawnTextLog())
                                    if (t.window == dialog) texts.push_back(t.text);
                                })
                                .ClickAt(150, 60));
  EXPECT_TRUE(ShowAboutDialog());
  // The template is 100 x 40 dialog units; the picture 320 x 120 pixels.
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 120);
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"Version 2.0, 24-Jul-2008"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"Toolkit version: 157"), texts.end());
}

TEST_F(AboutDlgTest, EscapeClosesItWithCancel) {
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_ABOUTBOX).Click(IDCANCEL));
  EXPECT_FALSE(ShowAboutDialog());
}

}  // namespace
