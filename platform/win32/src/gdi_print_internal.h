// The hooks through which GDI and the common dialogs reach printing.
#pragma once

#include <windows.h>

namespace win32::detail {

// GetDeviceCaps of a printer DC: true and the value when the DC is one.
bool PrinterDeviceCaps(HDC dc, int index, int& value);
// DeleteDC of a printer DC: an open job ends as aborted, the page goes.
void ReleasePrinterDc(HDC dc);
// The error CommDlgExtendedError answers on the calling thread.
void SetCommDlgError(DWORD error);

}  // namespace win32::detail
