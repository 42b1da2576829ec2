// The headless Win32 layer: one header for everything product code calls.
#pragma once

#include "win32/types.h"
#include "win32/errors.h"
#include "win32/unicode.h"
#include "win32/atoms.h"
#include "win32/resources.h"
