#include "VantorTimerCommands.h"

#include <QuarnSdk.h>

#include "core/VantorCommandClasses.h"
#include "core/VantorLocalize.h"

constinit VantorStatic<CVantorTimerCommands> TimerCommandTable;

CVantorTimerCommands::CVantorTimerCommands() : LX_SimpleArray<CTimer>(100) {
  SetCount(100);
  Zero();
}

namespace {

int Now() { return static_cast<int>(::GetTickCount()); }

// The command's answer when the prompt gave no timer. The host's exit
// result has no command result of its own: the command ends as cancelled.
CQuarnCommand::result LastGetResult() {
  const int r = TimerCommandTable->m_nLastGetResult;
  return r >= CQuarnCommand::success && r <= CQuarnCommand::failure ? static_cast<CQuarnCommand::result>(r)
                                                                    : CQuarnCommand::cancel;
}

}  // namespace

void CTimer::Start() {
  m_nStartTick = m_nEndTick = Now();
  QuarnApp().Print(LocalizeString(L"Vantor timer <%d> started\n", 226), m_nId);
  m_nStartTick = m_nEndTick = Now();
  m_bRunning = true;
}

unsigned int CTimer::Elapsed() const {
  const int end = m_bRunning ? Now() : m_nEndTick;
  return static_cast<unsigned int>(end) - static_cast<unsigned int>(m_nStartTick);
}

bool CTimer::Report() const {
  const unsigned int elapsed = Elapsed();
  if (!m_bRunning && elapsed == 0) {
    QuarnApp().Print(LocalizeString(L"You must call VantorStartTimer first\n", 227));
    return false;
  }
  const double seconds = elapsed / 1000.0;
  const int hours = static_cast<int>(seconds / 3600.0);
  const int minutes = static_cast<int>((seconds - hours * 3600.0) / 60.0);
  const double rest = seconds - (hours * 60.0 + minutes) * 60.0;
  QuarnApp().Print(LocalizeString(L"Vantor elapsed time: %d:%d:%.2lf\n", 228), hours, minutes, rest);
  return true;
}

CTimer* CTimerCommands::GetTimer() {
  CVantorTimerCommands& table = *TimerCommandTable;
  CQuarnGetInteger get;
  get.SetCommandPrompt(LocalizeString(L"Timer ID", 229));
  get.SetDefaultNumber(table.m_nLastTimerId < 0 ? 0 : table.m_nLastTimerId);
  get.SetLowerLimit(0);
  get.SetUpperLimit(100);
  get.AcceptNothing(true);
  const CQuarnGet::result r = get.GetInteger();
  table.m_nLastGetResult = 0;
  if (r == CQuarnGet::number || r == CQuarnGet::nothing) {
    const int n = r == CQuarnGet::number ? get.Integer() : (table.m_nLastTimerId < 0 ? 0 : table.m_nLastTimerId);
    if (n >= table.Count()) table.SetCount(n + 1);
    table.m_nLastTimerId = n;
    table[n].m_nId = n;
    return &table[n];
  }
  table.m_nLastGetResult = r == CQuarnGet::exit_quarn ? static_cast<int>(CQuarnGet::exit_quarn) : 1;
  return nullptr;
}

CQuarnCommand::result CCommandVantorStartTimer::RunCommand(const CQuarnCommandContext&) {
  CTimer* timer = GetTimer();
  if (timer == nullptr) return LastGetResult();
  timer->Start();
  return success;
}

CQuarnCommand::result CCommandVantorEndTimer::RunCommand(const CQuarnCommandContext&) {
  CTimer* timer = GetTimer();
  if (timer == nullptr) return LastGetResult();
  if (timer->m_bRunning) {
    timer->m_nEndTick = Now();
    timer->m_bRunning = false;
  }
  return timer->Report() ? success : failure;
}

CQuarnCommand::result CCommandVantorDisplayTimer::RunCommand(const CQuarnCommandContext&) {
  CTimer* timer = GetTimer();
  if (timer == nullptr) return LastGetResult();
  return timer->Report() ? success : failure;
}
