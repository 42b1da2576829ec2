// Registered names: window messages and clipboard formats share one table of
// ids from 0xC000 upwards, as on the home platform. Names compare without
// regard to case; registering a name twice answers the same id.
#pragma once

#include "win32/types.h"

UINT WINAPI RegisterWindowMessageW(LPCWSTR name);
UINT WINAPI RegisterClipboardFormatW(LPCWSTR name);
int WINAPI GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount);
