// A folder that the engine's file search uses in place of the model's
// folder while it is not empty.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// Built (empty) by the library's static set-up, destroyed at unload.
extern constinit VantorStatic<LX_wString> DocumentFolderOverride;
