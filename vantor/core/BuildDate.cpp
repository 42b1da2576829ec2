// The library's build date and time, apart from the rest of its code: the
// build writes BuildDate.h once the other files have compiled, and a new
// date recompiles this file alone.
#include "core/BuildDate.h"
#include "core/VantorVersion.h"

const wchar_t* VantorBuildDateText() { return VANTOR_BUILD_DATE; }

const wchar_t* VantorBuildTimeText() { return VANTOR_BUILD_TIME; }
