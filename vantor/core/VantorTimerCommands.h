// The process-wide table of the timer commands: numbered slots that measure
// elapsed wall-clock time on the host's command line.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// One timer slot; all fields are 0 in a slot never used.
struct CTimer {
  int m_nId;
  bool m_bRunning;
  int m_nStartTick;
  int m_nEndTick;
};

class CVantorTimerCommands : public LX_SimpleArray<CTimer> {
 public:
  // 100 slots, all zero.
  CVantorTimerCommands();

  int m_nLastTimerId = -1;
  int m_nLastGetResult = 0;
};

// Built by the library's static set-up, destroyed at unload.
extern constinit VantorStatic<CVantorTimerCommands> TimerCommandTable;
