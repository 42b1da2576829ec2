// Icons, cursors and image resources.
//
// Bitmap and icon resources come from the tables a module registered
// (win32/resources.h): 32-bit BGRA pixels. An icon keeps colour pixels with
// alpha and a mask; one made from a colour bitmap whose alpha is all zero
// takes its transparency from the mask alone. Cursors are icons with a
// hot spot; module cursors are looked up in the icon table. The stock icons
// (IDI_...) and cursors (IDC_...) are plain 32 x 32 pictures with distinct
// handles. There is no mouse pointer to show: SetCursor only records the
// cursor, which GetCursor answers.
#pragma once

#include "win32/types.h"
#include "win32/gdi.h"

#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define IMAGE_ENHMETAFILE 3
#endif

#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_COLOR 0x00000002
#define LR_COPYRETURNORG 0x00000004
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_COPYFROMRESOURCE 0x00004000
#define LR_SHARED 0x00008000

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
#define DI_NOMIRROR 0x0010

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_SHIELD MAKEINTRESOURCEW(32518)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZE MAKEINTRESOURCEW(32640)
#define IDC_ICON MAKEINTRESOURCEW(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif
#ifndef ERROR_INVALID_ICON_HANDLE
#define ERROR_INVALID_ICON_HANDLE 1402L
#endif
#ifndef ERROR_INVALID_CURSOR_HANDLE
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#endif
#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif

typedef struct _ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // monochrome: 1 where the icon is transparent
  HBITMAP hbmColor;  // 32 bits with alpha
} ICONINFO, *PICONINFO;

// Bitmaps: a 32-bit bitmap compatible with the screen (a 32-bit DIB section
// with LR_CREATEDIBSECTION). LR_LOADFROMFILE reads a .bmp file named by a
// Windows path; a missing or malformed file answers null (last error
// ERROR_FILE_NOT_FOUND or ERROR_BAD_FORMAT). cx/cy other than 0 scale the
// picture. LR_SHARED resources answer the same handle each time and are
// not to be deleted.
HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
// IMAGE_BITMAP and IMAGE_ICON/IMAGE_CURSOR; cx/cy 0 keep the size.
HANDLE WINAPI CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

// Icons (LoadIcon answers shared icons of 32 x 32 pixels).
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
HICON WINAPI CreateIconIndirect(PICONINFO info);
HICON WINAPI CopyIcon(HICON icon);
// Shared icons are left alone (TRUE).
BOOL WINAPI DestroyIcon(HICON icon);
// The bitmaps are new: the caller deletes them.
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
// cx/cy 0: the icon's size (DI_DEFAULTSIZE: 32 x 32). A brush draws into a
// flicker-free buffer on the home platform; here it is ignored.
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);

// Cursors
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);  // answers the previous cursor
HCURSOR WINAPI GetCursor();
BOOL WINAPI DestroyCursor(HCURSOR cursor);
HCURSOR WINAPI CopyCursor(HCURSOR cursor);
int WINAPI ShowCursor(BOOL show);  // the display count

#define LoadBitmap LoadBitmapW
#define LoadImage LoadImageW
#define LoadIcon LoadIconW
#define LoadCursor LoadCursorW
