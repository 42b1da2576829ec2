// The process-wide table of the timer commands: numbered slots that measure
// elapsed wall-clock time on the host's command line.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// One timer slot; all fields are 0 in a slot never used. Ticks are the
// system's millisecond count (GetTickCount).
struct CTimer {
  int m_nId;
  bool m_bRunning;
  int m_nStartTick;
  int m_nEndTick;

  // Starts the timer and prints "Vantor timer <id> started"; the time the
  // printing takes is not counted.
  void Start();
  // Prints "Vantor elapsed time: h:m:s.ss", up to now while the timer runs,
  // else the interval it measured last. False, after "You must call
  // VantorStartTimer first", when it has not measured anything.
  bool Report() const;
  // The milliseconds measured: the unsigned difference of the tick counts,
  // right across the counter's wrap.
  unsigned int Elapsed() const;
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
