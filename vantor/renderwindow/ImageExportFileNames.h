// The file names the image exports offered last: the engine image (.oxi)
// and the HDR image. Empty until an export names a file.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// Built (empty) by the library's static set-up, destroyed at unload.
extern constinit VantorStatic<LX_wString> LastOxiExportFileName;
extern constinit VantorStatic<LX_wString> LastHdrExportFileName;
