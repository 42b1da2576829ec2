// Image lists (common controls): a row of equally sized images, each with
// 32-bit colour and, for ILC_MASK lists, a mask.
//
// Images keep the colour depth of the list (24-bit lists drop alpha). A
// 32-bit image whose alpha is not all zero is drawn with its alpha; others
// use the mask (ILD_TRANSPARENT, or ILD_NORMAL with the background colour
// CLR_NONE) or are drawn whole. ILD_BLEND25/50 (ILD_FOCUS/ILD_SELECTED)
// blend the image with the highlight colour, ILD_MASK draws the mask.
// Overlay images (INDEXTOOVERLAYMASK) are drawn over the image.
//
// Dragging keeps its state (image, hot spot, window, position, shown) for
// ImageList_GetDragImage; there is no screen to draw it on.
#pragma once

#include "win32/types.h"
#include "win32/gdi.h"

#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L
#define CLR_HILIGHT CLR_DEFAULT

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILC_PALETTE 0x00000800
#define ILC_MIRROR 0x00002000
#define ILC_PERITEMMIRROR 0x00008000

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_ROP 0x00000040
#define ILD_OVERLAYMASK 0x00000F00
#define ILD_PRESERVEALPHA 0x00001000
#define ILD_SCALE 0x00002000
#define ILD_DPISCALE 0x00004000
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND ILD_BLEND50
#define INDEXTOOVERLAYMASK(i) ((i) << 8)

#define ILCF_MOVE 0x00000000
#define ILCF_SWAP 0x00000001

typedef struct _IMAGEINFO {
  HBITMAP hbmImage;  // the list's own strip bitmaps: not to be deleted
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
} IMAGEINFO, *LPIMAGEINFO;

// A list of cx x cy images; `initial` and `grow` only reserve room.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
int WINAPI ImageList_GetImageCount(HIMAGELIST list);
// Growing adds blank (transparent) images.
BOOL WINAPI ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Removes every image.
BOOL WINAPI ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST list);

// Adding cuts the bitmap into images of the list's width, left to right
// (a partial image at the right is dropped); the mask bitmap (1 =
// transparent) may be null. AddMasked makes the mask from the colour.
// Both answer the index of the first new image, or -1.
int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// index -1 appends; answers the index or -1.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
BOOL WINAPI ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes every image.
BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index);
BOOL WINAPI ImageList_Copy(HIMAGELIST dst, int dstIndex, HIMAGELIST src, int srcIndex, UINT flags);
HIMAGELIST WINAPI ImageList_Duplicate(HIMAGELIST list);
// A list of one image: the second drawn over the first at (dx, dy).
HIMAGELIST WINAPI ImageList_Merge(HIMAGELIST a, int indexA, HIMAGELIST b, int indexB, int dx, int dy);
BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);

BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// dx/dy 0 draw the whole image, else its top-left part; background CLR_NONE
// draws transparently, CLR_DEFAULT uses the list's; foreground CLR_DEFAULT
// (or CLR_HILIGHT) blends with the highlight colour.
BOOL WINAPI ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                             COLORREF fg, UINT style);
HICON WINAPI ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);

// A list from a bitmap resource (or a .bmp file with LR_LOADFROMFILE) cut
// into images `cx` wide; crMask CLR_NONE makes a list without mask.
HIMAGELIST WINAPI ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF mask,
                                       UINT type, UINT flags);
#define ImageList_LoadImage ImageList_LoadImageW
#define ImageList_LoadBitmap(h, name, cx, grow, mask) ImageList_LoadImageW(h, name, cx, grow, mask, IMAGE_BITMAP, 0)
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
#define ImageList_RemoveAll(list) ImageList_Remove(list, -1)
#define ImageList_ExtractIcon(h, list, i) ImageList_GetIcon(list, i, 0)

// Dragging
BOOL WINAPI ImageList_BeginDrag(HIMAGELIST list, int index, int dxHotspot, int dyHotspot);
void WINAPI ImageList_EndDrag();
BOOL WINAPI ImageList_DragEnter(HWND lock, int x, int y);
BOOL WINAPI ImageList_DragLeave(HWND lock);
BOOL WINAPI ImageList_DragMove(int x, int y);
BOOL WINAPI ImageList_DragShowNolock(BOOL show);
BOOL WINAPI ImageList_SetDragCursorImage(HIMAGELIST list, int index, int dxHotspot, int dyHotspot);
// The list being dragged (owned by the drag); the position and hot spot.
HIMAGELIST WINAPI ImageList_GetDragImage(POINT* position, POINT* hotspot);

namespace win32 {

// The window and visibility of the drag in progress (null when none).
struct DragImageState {
  HWND lock = nullptr;
  bool shown = false;
};
DragImageState CurrentDragImage();

}  // namespace win32
