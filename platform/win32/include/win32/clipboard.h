// The clipboard: one per process, shared by every thread.
//
// One thread at a time has it open (OpenClipboard fails with
// ERROR_ACCESS_DENIED while another thread holds it). EmptyClipboard makes
// the opening window the owner. SetClipboardData takes ownership of the
// block it is given; the clipboard frees it when it is replaced or emptied
// (CF_BITMAP and CF_PALETTE objects with DeleteObject; CF_ENHMETAFILE is
// left alone). Blocks hold what the caller wrote: CF_UNICODETEXT holds
// wchar_t text, four bytes a character here. CF_TEXT (UTF-8) and
// CF_UNICODETEXT are each offered in place of the other when only one was
// set, and so are CF_BITMAP and CF_DIB (a packed bottom-up DIB of 24 or 32
// bits), converted on first request, as Windows does. A CF_DIB block that
// is malformed converts to nothing (null).
#pragma once

#include "win32/types.h"
#include "win32/atoms.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_DSPENHMETAFILE 0x008E
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard();
BOOL WINAPI EmptyClipboard();
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// The block stays the clipboard's; valid until the clipboard changes.
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
// Formats in the order they were set, then the converted text formats.
UINT WINAPI EnumClipboardFormats(UINT format);
int WINAPI CountClipboardFormats();
HWND WINAPI GetClipboardOwner();
HWND WINAPI GetOpenClipboardWindow();
DWORD WINAPI GetClipboardSequenceNumber();

namespace win32 {

// Frees every block and leaves the clipboard closed, empty and unowned.
void ResetClipboard();

}  // namespace win32
