// Internal state of GDI: the object table, pixel stores, device contexts and
// the drawing helpers the GDI sources share.
//
// One recursive mutex guards everything here. GDI never calls a window
// procedure or takes the clipboard while it holds it; it may take the
// window table's lock (lock order: GDI, then windows).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace win32::gdi {

using Lock = std::lock_guard<std::recursive_mutex>;
std::recursive_mutex& Mutex();

// A pixel as a 32-bit DIB holds it: 0xAARRGGBB (blue in the lowest byte).
using Pixel = uint32_t;
constexpr Pixel kRgbMask = 0x00FFFFFF;

inline Pixel FromColorRef(COLORREF c) {
  return (Pixel(GetRValue(c)) << 16) | (Pixel(GetGValue(c)) << 8) | Pixel(GetBValue(c));
}
inline COLORREF ToColorRef(Pixel p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
inline int Luminance(Pixel p) {
  return (int((p >> 16) & 0xFF) * 299 + int((p >> 8) & 0xFF) * 587 + int(p & 0xFF) * 114) / 1000;
}

// Pixel memory in one of the DIB formats: rows of `stride` bytes, the
// picture's top row first unless bottomUp. Writable formats: 1, 24, 32
// bits; 4, 8 and 16 bits (5-5-5) are read-only views of caller DIBs.
struct PixelStore {
  int width = 0;
  int height = 0;
  int bpp = 32;
  size_t stride = 0;
  bool bottomUp = false;
  uint8_t* bits = nullptr;         // the first byte of the memory
  std::vector<uint8_t> owned;      // the memory, when the store owns it
  std::vector<Pixel> palette;      // 1, 4 and 8 bits

  static size_t DibStride(int width, int bpp) { return ((size_t(width) * size_t(bpp) + 31) / 32) * 4; }
  // Allocates zeroed memory; false when it cannot be had.
  bool Allocate(int w, int h, int bitsPerPixel, bool bottom);

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t* Row(int y) const { return bits + size_t(bottomUp ? height - 1 - y : y) * stride; }
  Pixel Get(int x, int y) const;
  void Set(int x, int y, Pixel p);
  // A monochrome or palette store maps colours to its entries.
  bool IsMono() const { return bpp == 1; }
  size_t Bytes() const { return stride * size_t(height); }
};

// A view of a caller's DIB (BITMAPINFO plus bits), read-only. False for a
// format it cannot read.
bool DibView(const BITMAPINFO* info, const void* bits, UINT usage, PixelStore& view);

// Coordinates are computed in 64 bits and kept within 32.
inline LONG Clamp32(int64_t v) { return LONG(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }
// The rectangle from (x, y) of extent (w, h), either sign.
inline RECT Extent(int64_t x, int64_t y, int64_t w, int64_t h) {
  return RECT{Clamp32(x), Clamp32(y), Clamp32(x + w), Clamp32(y + h)};
}

// The source index of destination index i when n destination pixels show
// m source pixels: the nearest sample, in 128-bit arithmetic.
inline int64_t SampleIndex(int64_t i, int64_t m, int64_t n) {
  return int64_t(((__int128(2) * i + 1) * m) / (__int128(2) * n));
}

// ---- Objects
enum class Kind { Bitmap, Brush, Pen, Font, Region, Palette, Dc, Icon, ImageList };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  HGDIOBJ handle = nullptr;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  PixelStore store;
  bool dibSection = false;
  BITMAPINFOHEADER header{};  // DIB sections: as created
  HDC selectedInto = nullptr;
  SIZE dimension{};           // SetBitmapDimensionEx
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  int sysColor = -1;   // GetSysColorBrush
  bool dcBrush = false;
  int patternWidth = 0, patternHeight = 0;
  std::vector<Pixel> pattern;  // BS_PATTERN, top row first
  bool patternMono = false;    // monochrome patterns take the text/bk colours
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  UINT style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool extended = false;
  bool dcPen = false;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW log{};
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  std::vector<RECT> rects;  // disjoint, not empty
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Icon : Object {
  Icon() : Object(Kind::Icon) {}
  int width = 0, height = 0;
  std::vector<Pixel> color;   // top row first, with alpha
  std::vector<uint8_t> mask;  // 1: transparent
  bool hasAlpha = false;
  bool isIcon = true;
  POINT hotspot{};
  bool shared = false;
};

// A window's backing surface (or the screen's).
struct Surface {
  HWND window = nullptr;
  PixelStore store;
};

enum class DcKind { Memory, Window, Screen };

struct DcState {
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  std::shared_ptr<Bitmap> bitmap;  // memory DCs
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFill = ALTERNATE;
  UINT textAlign = 0;
  int charExtra = 0;
  POINT viewportOrg{};
  POINT windowOrg{};
  POINT brushOrg{};
  POINT position{};
  std::optional<std::vector<RECT>> clip;  // device coordinates
  COLORREF dcBrush = RGB(255, 255, 255);
  COLORREF dcPen = RGB(0, 0, 0);
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  DcKind dcKind = DcKind::Memory;
  HWND window = nullptr;
  std::shared_ptr<Surface> surface;  // window and screen DCs
  DcState state;
  std::vector<DcState> saved;

  PixelStore* Store() {
    if (surface) return &surface->store;
    return state.bitmap ? &state.bitmap->store : nullptr;
  }
  POINT ToDevice(int x, int y) const {
    return POINT{Clamp32(int64_t(x) - state.windowOrg.x + state.viewportOrg.x),
                 Clamp32(int64_t(y) - state.windowOrg.y + state.viewportOrg.y)};
  }
  POINT ToLogical(int x, int y) const {
    return POINT{Clamp32(int64_t(x) + state.windowOrg.x - state.viewportOrg.x),
                 Clamp32(int64_t(y) + state.windowOrg.y - state.viewportOrg.y)};
  }
  RECT ToDevice(const RECT& r) const {
    const POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
  }
};

// ---- The object table. Handles are never reused.
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindAs(HGDIOBJ handle, Kind kind) {
  auto object = Find(handle);
  if (!object || object->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<Dc> FindDc(HDC dc) { return FindAs<Dc>(dc, Kind::Dc); }
inline std::shared_ptr<Bitmap> FindBitmap(HBITMAP b) { return FindAs<Bitmap>(b, Kind::Bitmap); }
// Removes the handle (the object lives on while something holds it).
void Unregister(HGDIOBJ handle);

// Stock objects (index as GetStockObject) and the default 1x1 bitmap.
std::shared_ptr<Object> Stock(int index);
std::shared_ptr<Bitmap> DefaultBitmap();
// The brush a FillRect argument names: a brush handle or COLOR_x + 1.
std::shared_ptr<Brush> BrushArgument(HBRUSH brush);

// A new bitmap object, counted for failure injection (null and last error
// on failure). `counted` false for the layer's own scratch bitmaps.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, int bpp, bool bottomUp, bool counted = true);
HBITMAP RegisterBitmap(std::shared_ptr<Bitmap> bitmap);

// ---- Surfaces
// The backing surface of a window (made or resized to its client size), or
// of the screen for null.
std::shared_ptr<Surface> WindowSurface(HWND window);
// The surface a window has, without making one.
std::shared_ptr<Surface> ExistingSurface(HWND window);

// ---- Drawing helpers (lock held)
// Clip rectangles of a DC in device coordinates, within its surface.
std::vector<RECT> ClipRects(Dc& dc);
bool Intersect(const RECT& a, const RECT& b, RECT& out);
RECT Normalized(RECT r);

// What a brush paints at a device pixel; nothing for hollow brushes and the
// gaps of transparent hatches.
class BrushPainter {
 public:
  BrushPainter(Dc& dc, const std::shared_ptr<Brush>& brush);
  bool Hollow() const { return hollow_; }
  bool Solid() const { return solid_; }
  Pixel SolidColor() const { return color_; }
  std::optional<Pixel> At(int x, int y) const;

 private:
  bool hollow_ = false;
  bool solid_ = true;
  Pixel color_ = 0;
  Pixel bk_ = 0;
  bool opaqueBk_ = true;
  std::shared_ptr<Brush> brush_;
  Pixel text_ = 0;
  POINT org_{};
};

Pixel ApplyRop2(int rop2, Pixel pen, Pixel dst);
Pixel ApplyRop3(DWORD rop, Pixel pattern, Pixel source, Pixel dst);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);

// Fills device rectangle `r` (clipped) with the brush through a ROP2.
void FillDeviceRect(Dc& dc, const RECT& r, const BrushPainter& brush, int rop2);
// Sets one device pixel through a ROP2 when it is inside the clip.
void PlotPixel(Dc& dc, const std::vector<RECT>& clip, int x, int y, Pixel color, int rop2);
bool InClip(const std::vector<RECT>& clip, int x, int y);
// The pen colour of a DC (resolving DC_PEN), and whether it draws at all.
bool PenColor(Dc& dc, Pixel& color, int& width);

// Regions
std::vector<RECT> RegionAnd(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> RegionDiff(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> RegionOr(const std::vector<RECT>& a, const std::vector<RECT>& b);

// Blitting between stores. `dst` rectangle is in device coordinates and
// may have any sign; the source rectangle too. Pixels are sampled nearest
// (or averaged with halftone when shrinking). Source conversions follow the
// DCs' colours (see gdi.h).
struct BlitSource {
  const PixelStore* store = nullptr;
  Pixel bkForMono = 0xFFFFFF;  // the source DC's background (colour to monochrome)
};
void Blit(Dc& dst, RECT dstRect, const BlitSource& src, RECT srcRect, DWORD rop);

// Icons
std::shared_ptr<Icon> FindIcon(HICON icon);
// Draws an icon picture (colour + mask / alpha) scaled into a device rect.
void DrawIconPixels(Dc& dc, const Icon& icon, const RECT& deviceRect, UINT flags);

// Images made from stores and bitmaps (32-bit, top row first).
std::vector<Pixel> ReadPixels(const PixelStore& store);
// Alpha blends src over dst (premultiplied when perPixel).
Pixel BlendOver(Pixel src, Pixel dst, int constantAlpha, bool perPixel);

// Text helpers for controls drawn by the layer itself.
void LogText(Dc& dc, int x, int y, const std::wstring& text);

// Clipboard conversions (clipboard lock held by the caller).
HANDLE BitmapToDibBlock(HBITMAP bitmap);
HBITMAP DibBlockToBitmap(HANDLE block);

}  // namespace win32::gdi

namespace win32::detail {
// The hooks through which BeginPaint, EndPaint and WM_ERASEBKGND reach GDI.
PaintHooks GdiPaintHooks();
}  // namespace win32::detail
