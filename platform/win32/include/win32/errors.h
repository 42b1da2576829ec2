// The calling thread's last-error value.
#pragma once

#include "win32/types.h"

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
