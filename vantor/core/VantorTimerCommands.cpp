#include "VantorTimerCommands.h"

constinit VantorStatic<CVantorTimerCommands> TimerCommandTable;

CVantorTimerCommands::CVantorTimerCommands() : LX_SimpleArray<CTimer>(100) {
  SetCount(100);
  Zero();
}
