/*
 * Defines the shared path override; constinit refuses run-time initialisation at compile time.
 */
#include "DocumentFolderOverride.h"

constinit VantorStatic<LX_wString> DocumentFolderOverride;
