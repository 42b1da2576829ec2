// A model path that the engine toolkit's file searches use in place of the
// open model's path while it is not empty: its folder (and that folder's
// transport folder) is searched first.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"

// Built (empty) by the library's static set-up, destroyed at unload.
extern constinit VantorStatic<LX_wString> DocumentFolderOverride;
