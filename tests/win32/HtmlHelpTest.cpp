// HTML Help requests are recorded, never shown, and answered as configured.
#include <windows.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

TEST(HtmlHelpLog, RecordsEveryRequestAndAnswersTheConfiguredWindow) {
  // Both logs outlive a test, so they are emptied first; otherwise entries from earlier tests
  // would upset the counts below.
  win32::ResetHtmlHelpLog();
  headless::ScriptedUser::Reset();
  EXPECT_EQ(HtmlHelpW(nullptr, L"C:\\Help\\Product.chm", HH_DISPLAY_TOPIC, 0), nullptr);
  // A made-up handle value. It is only compared, so no window needs to stand behind it.
  HWND viewer = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
  win32::SetHtmlHelpResult(viewer);
  HWND caller = reinterpret_cast<HWND>(static_cast<INT_PTR>(7));
  EXPECT_EQ(HtmlHelpW(caller, L"C:\\Help\\A file with spaces; & quotes\".chm", HH_HELP_CONTEXT, 79), viewer);
  EXPECT_EQ(HtmlHelpW(caller, nullptr, HH_CLOSE_ALL, 0), viewer);

  const std::vector<win32::HtmlHelpRequest> log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].caller, nullptr);
  EXPECT_EQ(log[0].file, L"C:\\Help\\Product.chm");
  EXPECT_EQ(log[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
  EXPECT_EQ(log[1].caller, caller);
  EXPECT_EQ(log[1].file, L"C:\\Help\\A file with spaces; & quotes\".chm");   // kept as one argument
  EXPECT_EQ(log[1].command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(log[1].data, 79u);
  // The null file name of HH_CLOSE_ALL is logged as an empty string.
  EXPECT_EQ(log[2].file, L"");
  // The person would see each request: the scripted user logs it.
  const std::vector<headless::Shown> seen = headless::ScriptedUser::Log(headless::ShownKind::Help);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].owner, caller);
  EXPECT_EQ(seen[1].text, log[1].file);
  EXPECT_EQ(seen[1].flags, static_cast<UINT>(HH_HELP_CONTEXT));
  // The scripted user's entry carries the request's data, here the context number 79, as its
  // result and not the window handle that HtmlHelpW answered.
  EXPECT_EQ(seen[1].result, 79);
  headless::ScriptedUser::Reset();

  // Resetting the log also drops the configured window, as the null answer below shows.
  win32::ResetHtmlHelpLog();
  EXPECT_TRUE(win32::HtmlHelpLog().empty());
  EXPECT_EQ(HtmlHelpW(nullptr, L"x.chm", HH_DISPLAY_TOPIC, 0), nullptr);   // the default answer again
  win32::ResetHtmlHelpLog();
}
