// The file names the engine image dialog offered last: the engine image
// (.oxi) and the HDR image saved, and the image opened. Each starts as its
// file filter.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// Built by the library's static set-up, destroyed at unload.
extern constinit VantorStatic<LX_wString> LastOxiExportFileName;
extern constinit VantorStatic<LX_wString> LastHdrExportFileName;
extern constinit VantorStatic<LX_wString> LastOxiOpenFileName;
