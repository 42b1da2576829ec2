// The timer commands on the fake clock: the prompt's default and limits,
// the table growing for a new id, the printed intervals, a timer never
// started, cancel and the host's exit, and an interval across the tick
// counter's wrap.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorTimerCommands.h"

namespace {

class VantorTimerCommandsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The table lives for the process: each test starts from a fresh one.
    *TimerCommandTable = CVantorTimerCommands();
    Host().ClearCommandHistory();
  }
  static bool Run(const wchar_t* script) { return Host().RunScript(script, 0); }
  static std::wstring LastLine() {
    std::wstring history = History();
    while (!history.empty() && history.back() == L'\n') history.pop_back();
    return history.substr(history.rfind(L'\n') + 1);
  }
};

TEST_F(VantorTimerCommandsTest, ElapsedTimeIsPrintedAsHoursMinutesAndSeconds) {
  struct Case {
    DWORD ms;
    const wchar_t* text;
  };
  const Case cases[] = {
      {3725500, L"Vantor elapsed time: 1:2:5.50"},
      {1, L"Vantor elapsed time: 0:0:0.00"},
      {59990, L"Vantor elapsed time: 0:0:59.99"},
      {7200000, L"Vantor elapsed time: 2:0:0.00"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Run(L"_VantorStartTimer 7"));
    win32::Clock::Advance(c.ms);
    ASSERT_TRUE(Run(L"_VantorEndTimer 7"));
    EXPECT_EQ(LastLine(), c.text) << c.ms;
  }
  // Ending it again reports the same interval.
  ASSERT_TRUE(Run(L"_VantorEndTimer 7"));
  EXPECT_EQ(LastLine(), L"Vantor elapsed time: 2:0:0.00");
}

TEST_F(VantorTimerCommandsTest, TheDefaultIdIsTheLastOneAndANewIdGrowsTheTable) {
  CVantorTimerCommands& table = *TimerCommandTable;
  ASSERT_EQ(table.Count(), 100);
  ASSERT_TRUE(Run(L"_VantorStartTimer _Enter"));
  EXPECT_TRUE(HistoryHas(L"Vantor timer <0> started"));
  ASSERT_TRUE(Run(L"_VantorStartTimer 100"));
  EXPECT_TRUE(HistoryHas(L"Vantor timer <100> started"));
  EXPECT_EQ(table.Count(), 101);
  EXPECT_EQ(table.m_nLastTimerId, 100);
  EXPECT_TRUE(table[100].m_bRunning);
  win32::Clock::Advance(1500);
  // The display leaves the timer running; Enter takes the id used last.
  ASSERT_TRUE(Run(L"_VantorDisplayTimer _Enter"));
  EXPECT_EQ(LastLine(), L"Vantor elapsed time: 0:0:1.50");
  EXPECT_TRUE(table[100].m_bRunning);
  win32::Clock::Advance(500);
  ASSERT_TRUE(Run(L"_VantorEndTimer _Enter"));
  EXPECT_EQ(LastLine(), L"Vantor elapsed time: 0:0:2.00");
  EXPECT_FALSE(table[100].m_bRunning);
  // Above the limit the prompt refuses the id.
  EXPECT_FALSE(Run(L"_VantorStartTimer 101"));
  EXPECT_EQ(table.Count(), 101);
}

TEST_F(VantorTimerCommandsTest, ATimerNeverStartedFailsWithTheReason) {
  for (const wchar_t* script : {L"_VantorEndTimer 4", L"_VantorDisplayTimer 4"}) {
    Host().ClearCommandHistory();
    EXPECT_FALSE(Run(script)) << script;
    EXPECT_TRUE(HistoryHas(L"You must call VantorStartTimer first\n")) << script;
  }
}

TEST_F(VantorTimerCommandsTest, CancelAndTheHostsExitEndTheCommands) {
  CQuarnCommand* start = Host().FindCommand(L"VantorStartTimer");
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(Run(L"_VantorStartTimer !"));
  EXPECT_EQ(TimerCommandTable->m_nLastGetResult, 1);
  EXPECT_FALSE((*TimerCommandTable)[0].m_bRunning);

  Host().RequestExit(0);
  const CQuarnCommandContext context(nullptr, CQuarnCommandContext::script_ui);
  EXPECT_EQ(start->RunCommand(context), CQuarnCommand::cancel);
  EXPECT_EQ(TimerCommandTable->m_nLastGetResult, 0x0FFFFFFF);
}

TEST_F(VantorTimerCommandsTest, AnIntervalAcrossTheTickCountersWrapIsRight) {
  const DWORD now = ::GetTickCount();
  win32::Clock::Advance(0xFFFFFFFFu - now - 499);  // 500 ms before the wrap
  ASSERT_TRUE(Run(L"_VantorStartTimer 2"));
  win32::Clock::Advance(1250);
  ASSERT_LT(::GetTickCount(), now);
  ASSERT_TRUE(Run(L"_VantorEndTimer 2"));
  EXPECT_EQ(LastLine(), L"Vantor elapsed time: 0:0:1.25");
}

}  // namespace
