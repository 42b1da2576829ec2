// The material transport file named last, empty at first. Built by the
// library's static set-up, destroyed at unload.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

extern constinit VantorStatic<LX_wString> LastMaterialTransferFileName;
