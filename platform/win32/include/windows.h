// The headless Win32 layer: one header for everything product code calls.
#pragma once

#include "win32/types.h"
#include "win32/unicode.h"
