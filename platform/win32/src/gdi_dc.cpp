// Device contexts: memory, window and screen DCs, window surfaces and the
// paint hooks, DC attributes, coordinates, clipping and device caps.
#include "gdi_internal.h"
#include "gdi_print_internal.h"

#include <algorithm>
#include <unordered_map>

namespace win32::gdi {
namespace {

// The screen surface and the HORZRES, VERTRES and size caps share these two values, so changing
// them here keeps both in step.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Surfaces by window; null is the screen.
std::unordered_map<HWND, std::shared_ptr<Surface>>& Surfaces() {
  // Allocated once and never deleted, so the map stays usable even while other static objects are
  // being destroyed at exit.
  static auto* surfaces = new std::unordered_map<HWND, std::shared_ptr<Surface>>();
  return *surfaces;
}

// Window handles are never reused, so a surface whose window is gone is
// only dropped.
void DropDeadSurfaces() {
  // The null key is kept because it stands for the screen, which IsWindow would reject. Erasing
  // drops only the map's reference; a DC still holding the surface keeps it alive.
  std::erase_if(Surfaces(), [](const auto& entry) { return entry.first != nullptr && !IsWindow(entry.first); });
}

// Resizes a surface, keeping the pixels that still fit; new ones are white.
void Resize(Surface& surface, int width, int height) {
  PixelStore& old = surface.store;
  // Matching dimensions are enough only when pixels exist or the size is legitimately empty;
  // otherwise allocation is tried again.
  if (old.width == width && old.height == height && (old.bits != nullptr || width == 0 || height == 0)) return;
  PixelStore fresh;
  // A zero-sized window or a failed allocation leaves an empty store with no pixels, so callers
  // must check bounds before they read.
  if (width < 1 || height < 1 || !fresh.Allocate(width, height, 32, false)) {
    surface.store = PixelStore{};
    return;
  }
  // The fill treats the store as one unbroken run of width * height pixels, which relies on 32-bit
  // rows having no padding.
  std::fill(reinterpret_cast<Pixel*>(fresh.bits), reinterpret_cast<Pixel*>(fresh.bits) + size_t(width) * size_t(height),
            kRgbMask);
  // Only the top-left overlap survives. Going from 100x50 to 80x60 copies 50 rows of 80 pixels,
  // and rows 50 to 59 stay white. Rows are copied one by one because the two stores can differ in
  // width.
  const int w = std::min(width, old.width), h = std::min(height, old.height);
  for (int y = 0; y < h && old.bits != nullptr; ++y) std::memcpy(fresh.Row(y), old.Row(y), size_t(w) * 4);
  surface.store = std::move(fresh);
}

// Builds a DC with the stock objects selected, but does not register it: the caller fills in
// window and surface first, then calls Register to get a handle. Only memory DCs start with a
// bitmap; window and screen DCs draw on a surface instead.
std::shared_ptr<Dc> NewDc(DcKind kind) {
  auto dc = std::make_shared<Dc>();
  dc->dcKind = kind;
  dc->state.brush = std::static_pointer_cast<Brush>(Stock(WHITE_BRUSH));
  dc->state.pen = std::static_pointer_cast<Pen>(Stock(BLACK_PEN));
  dc->state.font = std::static_pointer_cast<Font>(Stock(SYSTEM_FONT));
  dc->state.palette = std::static_pointer_cast<Palette>(Stock(DEFAULT_PALETTE));
  if (kind == DcKind::Memory) dc->state.bitmap = DefaultBitmap();
  return dc;
}

// The clip region a DC starts from when one is combined with it.
std::vector<RECT> CurrentClip(Dc& dc) {
  // An unset clip and an empty one differ: unset means the whole drawing surface, while an empty
  // list means nothing can be drawn.
  if (dc.state.clip) return *dc.state.clip;
  PixelStore* store = dc.Store();
  if (store == nullptr || store->width < 1 || store->height < 1) return {};
  return {RECT{0, 0, store->width, store->height}};
}

int Complexity(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::shared_ptr<Dc> DcOrFail(HDC handle) {
  auto dc = FindDc(handle);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Clears the bitmap's back reference only if it names this DC. Stock bitmaps are skipped because
// they are shared and carry no selection owner. This reads the current state, so call it before
// that state is replaced.
void Deselect(Dc& dc) {
  if (dc.state.bitmap && !dc.state.bitmap->stock && dc.state.bitmap->selectedInto == dc.handle)
    dc.state.bitmap->selectedInto = nullptr;
}

HDC AcquirePaintDc(HWND window) { return GetDC(window); }
void ReleasePaintDc(HWND window, HDC dc) { ReleaseDC(window, dc); }
BOOL ErasePaintDc(HWND window, HDC dc, HBRUSH brush) {
  RECT client{};
  if (!GetClientRect(window, &client)) return FALSE;
  return FillRect(dc, &client, brush) ? TRUE : FALSE;
}

// A setter of one DC attribute that answers the previous value.
template <class T, class F>
T Swap(HDC handle, T failure, F member, T value) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return failure;
  T& slot = member(dc->state);
  const T previous = slot;
  slot = value;
  return previous;
}

template <class T, class F>
T Read(HDC handle, T failure, F member) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return failure;
  return member(dc->state);
}

// The member pointer selects which origin to change, and the offset flag chooses between moving
// and replacing it. With origin (10, 20), an offset of (5, -5) stores (15, 15) and reports (10,
// 20) through previous, which may be null.
BOOL SetOrigin(HDC handle, POINT DcState::*member, int x, int y, bool offset, LPPOINT previous) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  POINT& origin = dc->state.*member;
  if (previous != nullptr) *previous = origin;
  origin = offset ? POINT{origin.x + x, origin.y + y} : POINT{x, y};
  return TRUE;
}

}  // namespace

// Finds or creates the surface and fits it to the current client area on each call, so a window
// resize takes effect at the next lookup. The store is swapped inside the same Surface object, so
// DCs handed out earlier still share it, but pixel pointers taken before the call must not be
// kept.
std::shared_ptr<Surface> WindowSurface(HWND window) {
  Lock lock(Mutex());
  DropDeadSurfaces();
  int width = kScreenWidth, height = kScreenHeight;
  if (window != nullptr) {
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client)) return nullptr;
    width = client.right - client.left;
    height = client.bottom - client.top;
  }
  // Indexing inserts a null entry for a window seen for the first time, which the next check turns
  // into a real surface.
  auto& surface = Surfaces()[window];
  if (!surface) {
    surface = std::make_shared<Surface>();
    surface->window = window;
  }
  Resize(*surface, width, height);
  return surface;
}

// A pure lookup: unlike WindowSurface it neither creates nor resizes, and it does not check that
// the window still exists.
std::shared_ptr<Surface> ExistingSurface(HWND window) {
  Lock lock(Mutex());
  auto it = Surfaces().find(window);
  return it == Surfaces().end() ? nullptr : it->second;
}

}  // namespace win32::gdi

namespace win32::detail {

PaintHooks GdiPaintHooks() {
  PaintHooks hooks;
  hooks.acquire = &gdi::AcquirePaintDc;
  hooks.release = &gdi::ReleasePaintDc;
  hooks.erase = &gdi::ErasePaintDc;
  return hooks;
}

}  // namespace win32::detail

using namespace win32::gdi;

// The argument is only validated. Nothing is copied from it, and null is accepted; the new DC
// starts with the default bitmap selected.
HDC WINAPI CreateCompatibleDC(HDC dc) {
  Lock lock(Mutex());
  if (dc != nullptr && !FindDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<HDC>(Register(NewDc(DcKind::Memory)));
}

BOOL WINAPI DeleteDC(HDC handle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  // The bitmap is released first, so that it does not go on naming a handle that is about to
  // disappear and can be selected elsewhere. The local shared pointer keeps the DC alive through
  // the remaining steps.
  Deselect(*dc);
  Unregister(handle);
  win32::detail::ReleasePrinterDc(handle);
  return TRUE;
}

HDC WINAPI GetDC(HWND window) {
  // WindowSurface takes the same mutex again while it is held here, so the mutex has to allow
  // nested locking by one thread.
  Lock lock(Mutex());
  auto surface = WindowSurface(window);
  if (!surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Each call makes a separate DC with default attributes, even for the same window; only the
  // pixels are shared. Callers pair it with ReleaseDC.
  auto dc = NewDc(window != nullptr ? DcKind::Window : DcKind::Screen);
  dc->window = window;
  dc->surface = surface;
  return static_cast<HDC>(Register(dc));
}

HDC WINAPI GetWindowDC(HWND window) { return GetDC(window); }

HDC WINAPI GetDCEx(HWND window, HRGN clip, DWORD flags) {
  HDC dc = GetDC(window);
  // With no clip set yet, both combinations start from the whole surface. The region is taken in
  // device coordinates.
  if (dc != nullptr && clip != nullptr && (flags & DCX_INTERSECTRGN)) ExtSelectClipRgn(dc, clip, RGN_AND);
  if (dc != nullptr && clip != nullptr && (flags & DCX_EXCLUDERGN)) ExtSelectClipRgn(dc, clip, RGN_DIFF);
  return dc;
}

int WINAPI ReleaseDC(HWND, HDC handle) {
  Lock lock(Mutex());
  auto dc = FindDc(handle);
  // Memory DCs are refused, as they belong to DeleteDC. The window argument is ignored; the handle
  // alone decides.
  if (!dc || dc->dcKind == DcKind::Memory) return 0;
  Unregister(handle);
  return 1;
}

HWND WINAPI WindowFromDC(HDC handle) {
  Lock lock(Mutex());
  auto dc = FindDc(handle);
  return dc ? dc->window : nullptr;
}

int WINAPI SaveDC(HDC handle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return 0;
  // The whole state is copied, including shared pointers to the selected objects, so those objects
  // live at least as long as the saved entry. The returned level is the new depth, counted from 1.
  dc->saved.push_back(dc->state);
  return int(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC handle, int level) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  const int count = int(dc->saved.size());
  // Negative levels count back from the newest: with three saved states, -1 gives 3 and -3 gives
  // 1. Level 0 falls below 1 and is refused.
  const int target = level < 0 ? count + level + 1 : level;
  if (target < 1 || target > count) return FALSE;
  DcState state = dc->saved[size_t(target - 1)];
  // Restoring discards the chosen level and all those above it, which is why the state was copied
  // out first. Restoring level 2 of 3 leaves one saved state.
  dc->saved.resize(size_t(target - 1));
  // The bitmap selection comes back too.
  if (state.bitmap != dc->state.bitmap) {
    // Must run before the state is overwritten below, since it looks at the bitmap selected now.
    // The restored bitmap is then marked as selected into this DC again.
    Deselect(*dc);
    if (state.bitmap && !state.bitmap->stock) state.bitmap->selectedInto = handle;
  }
  dc->state = std::move(state);
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index) {
  // A null handle is allowed and gets the display values.
  if (handle != nullptr && !FindDc(handle)) return 0;
  // A printer DC may answer first; any index it does not handle falls through to the display
  // table.
  if (int value = 0; handle != nullptr && win32::detail::PrinterDeviceCaps(handle, index, value)) return value;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // An inch is 25.4 mm, so pixels * 254 / 960 gives millimetres: 1920 becomes 508, and 1080
    // gives 285.75, which MulDiv rounds to 286.
    case HORZSIZE: return MulDiv(kScreenWidth, 254, 960);   // millimetres at 96 dpi
    case VERTSIZE: return MulDiv(kScreenHeight, 254, 960);
    case HORZRES:
    case DESKTOPHORZRES: return kScreenWidth;
    case VERTRES:
    case DESKTOPVERTRES: return kScreenHeight;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    // The device has more than 8 bits per pixel, so there is no meaningful colour count and -1 is
    // reported.
    case NUMCOLORS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect values: the square root of 2592 is about 50.9, rounded
    // to 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;  // a display, not a printer
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    case COLORMGMTCAPS: return 0;
    default: return 0;
  }
}

// ---- Attributes

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
  // Masking drops the top byte, so 0x02FF0000 is stored as 0x00FF0000. It also means a stored
  // colour set here can never equal CLR_INVALID, which keeps the failure result unambiguous. The
  // other colour setters do the same.
  return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.text; }, color & 0x00FFFFFF);
}
COLORREF WINAPI GetTextColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.text; });
}
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bk; }, color & 0x00FFFFFF);
}
COLORREF WINAPI GetBkColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.bk; });
}
int WINAPI SetBkMode(HDC dc, int mode) {
  // A bad mode is refused before the DC is looked up, leaving the old mode in place and the last
  // error untouched. Zero is not a valid mode, so it can signal failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.bkMode; }, mode);
}
int WINAPI GetBkMode(HDC dc) {
  return Read<int>(dc, 0, [](DcState& s) { return s.bkMode; });
}
int WINAPI SetROP2(HDC dc, int rop2) {
  // The raster operations are consecutive numbers from R2_BLACK (1) to R2_WHITE (16), so a range
  // check covers them all.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.rop2; }, rop2);
}
int WINAPI GetROP2(HDC dc) {
  return Read<int>(dc, 0, [](DcState& s) { return s.rop2; });
}
int WINAPI SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.stretchMode; }, mode);
}
int WINAPI GetStretchBltMode(HDC dc) {
  return Read<int>(dc, 0, [](DcState& s) { return s.stretchMode; });
}
int WINAPI SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.polyFill; }, mode);
}
int WINAPI GetPolyFillMode(HDC dc) {
  return Read<int>(dc, 0, [](DcState& s) { return s.polyFill; });
}
COLORREF WINAPI SetDCBrushColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.dcBrush; }, color & 0x00FFFFFF);
}
COLORREF WINAPI GetDCBrushColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.dcBrush; });
}
COLORREF WINAPI SetDCPenColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.dcPen; }, color & 0x00FFFFFF);
}
COLORREF WINAPI GetDCPenColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.dcPen; });
}
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetOrigin(dc, &DcState::brushOrg, x, y, false, previous);
}
BOOL WINAPI GetBrushOrgEx(HDC handle, LPPOINT origin) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || origin == nullptr) return FALSE;
  *origin = dc->state.brushOrg;
  return TRUE;
}
int WINAPI SetGraphicsMode(HDC dc, int mode) {
  // Only the compatible mode is accepted, so there is nothing to store and the previous mode is
  // always the same one.
  if (!FindDc(dc) || mode != GM_COMPATIBLE) return 0;
  return GM_COMPATIBLE;
}
int WINAPI GetGraphicsMode(HDC dc) { return FindDc(dc) ? GM_COMPATIBLE : 0; }

// ---- Coordinates

int WINAPI SetMapMode(HDC dc, int mode) {
  // With MM_TEXT as the only mode, one logical unit is one pixel. A bad handle and an unsupported
  // mode report the same error.
  if (!FindDc(dc) || mode != MM_TEXT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return MM_TEXT;
}
int WINAPI GetMapMode(HDC dc) { return FindDc(dc) ? MM_TEXT : 0; }

BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetOrigin(dc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return SetOrigin(dc, &DcState::viewportOrg, dx, dy, true, previous);
}
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetOrigin(dc, &DcState::windowOrg, x, y, false, previous);
}
BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return SetOrigin(dc, &DcState::windowOrg, dx, dy, true, previous);
}
BOOL WINAPI GetViewportOrgEx(HDC handle, LPPOINT origin) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || origin == nullptr) return FALSE;
  *origin = dc->state.viewportOrg;
  return TRUE;
}
BOOL WINAPI GetWindowOrgEx(HDC handle, LPPOINT origin) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || origin == nullptr) return FALSE;
  *origin = dc->state.windowOrg;
  return TRUE;
}
BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent) {
  if (!FindDc(dc) || extent == nullptr) return FALSE;
  *extent = SIZE{1, 1};
  return TRUE;
}
BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent) { return GetViewportExtEx(dc, extent); }

BOOL WINAPI DPtoLP(HDC handle, LPPOINT points, int count) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  // A null array is accepted when count is zero or less; the loop then does nothing and the call
  // succeeds. Points are converted in place.
  if (!dc || (points == nullptr && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToLogical(points[i].x, points[i].y);
  return TRUE;
}

BOOL WINAPI LPtoDP(HDC handle, LPPOINT points, int count) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || (points == nullptr && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i].x, points[i].y);
  return TRUE;
}

// ---- Clipping

int WINAPI SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int WINAPI ExtSelectClipRgn(HDC handle, HRGN regionHandle, int mode) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return ERROR;
  // A null region is meaningful only with RGN_COPY, where it removes the clip altogether instead
  // of making it empty.
  if (regionHandle == nullptr) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->state.clip.reset();
    return SIMPLEREGION;
  }
  auto region = FindAs<Region>(regionHandle, Kind::Region);
  if (!region) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  // Taken before the clip is replaced. With no clip set this is the whole surface, so RGN_DIFF
  // cuts a hole out of the surface and does not work on an empty region.
  const std::vector<RECT> current = CurrentClip(*dc);
  std::vector<RECT> result;
  switch (mode) {
    // The rectangles are copied as they stand, with no logical conversion, so the caller can
    // change or delete the region afterwards without affecting the DC.
    case RGN_COPY: result = region->rects; break;
    case RGN_AND: result = RegionAnd(current, region->rects); break;
    case RGN_OR: result = RegionOr(current, region->rects); break;
    case RGN_DIFF: result = RegionDiff(current, region->rects); break;
    // What lies in exactly one of the two: spans 0 to 10 and 5 to 15 leave 0 to 5 and 10 to 15.
    case RGN_XOR: result = RegionOr(RegionDiff(current, region->rects), RegionDiff(region->rects, current)); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  dc->state.clip = std::move(result);
  return Complexity(*dc->state.clip);
}

int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return ERROR;
  // The corners arrive in logical units, while the stored clip is in device units, so they are
  // converted before being combined.
  const RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
  dc->state.clip = RegionAnd(CurrentClip(*dc), {r});
  return Complexity(*dc->state.clip);
}

int WINAPI ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return ERROR;
  const RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
  dc->state.clip = RegionDiff(CurrentClip(*dc), {r});
  return Complexity(*dc->state.clip);
}

int WINAPI OffsetClipRgn(HDC handle, int dx, int dy) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return ERROR;
  // With no explicit clip there is nothing to move, and the DC stays unclipped.
  if (!dc->state.clip) return SIMPLEREGION;
  // The offsets apply directly to device rectangles, which is right because logical and device
  // units have the same size here.
  for (RECT& r : *dc->state.clip) OffsetRect(&r, dx, dy);
  return Complexity(*dc->state.clip);
}

int WINAPI GetClipBox(HDC handle, LPRECT rect) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr) return ERROR;
  const std::vector<RECT> clip = ClipRects(*dc);
  RECT box{};
  // UnionRect ignores empty rectangles, so starting from a zero box does not pull the result
  // towards the origin.
  for (const RECT& r : clip) UnionRect(&box, &box, &r);
  // The caller gets logical coordinates. An empty clip converts the same point twice, so the
  // result is still an empty rectangle.
  const POINT a = dc->ToLogical(box.left, box.top), b = dc->ToLogical(box.right, box.bottom);
  *rect = RECT{a.x, a.y, b.x, b.y};
  return Complexity(clip);
}

int WINAPI GetClipRgn(HDC handle, HRGN regionHandle) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  auto region = FindAs<Region>(regionHandle, Kind::Region);
  if (!dc || !region) return -1;
  // 0 means the DC has no clip, and the caller's region is left unchanged; -1 means a bad handle.
  // On 1 the region receives a copy in device coordinates.
  if (!dc->state.clip) return 0;
  region->rects = *dc->state.clip;
  return 1;
}

BOOL WINAPI PtVisible(HDC handle, int x, int y) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc) return FALSE;
  const POINT p = dc->ToDevice(x, y);
  return InClip(ClipRects(*dc), p.x, p.y) ? TRUE : FALSE;
}

BOOL WINAPI RectVisible(HDC handle, const RECT* rect) {
  Lock lock(Mutex());
  auto dc = DcOrFail(handle);
  if (!dc || rect == nullptr) return FALSE;
  // One overlapping piece is enough; the rectangle need not be fully inside the clip.
  return RegionAnd(ClipRects(*dc), {Normalized(dc->ToDevice(*rect))}).empty() ? FALSE : TRUE;
}

namespace win32 {

// Coordinates are raw store positions: origins and clip are not applied. A bad handle, a missing
// store or a point outside it all give CLR_INVALID.
COLORREF ReadSurfacePixel(HDC handle, int x, int y) {
  Lock lock(Mutex());
  auto dc = FindDc(handle);
  PixelStore* store = dc ? dc->Store() : nullptr;
  if (store == nullptr || !store->Contains(x, y)) return CLR_INVALID;
  return ToColorRef(store->Get(x, y));
}

COLORREF ReadSurfacePixel(HBITMAP handle, int x, int y) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(handle);
  if (!bitmap || !bitmap->store.Contains(x, y)) return CLR_INVALID;
  return ToColorRef(bitmap->store.Get(x, y));
}

COLORREF ReadSurfacePixel(HWND window, int x, int y) {
  Lock lock(Mutex());
  // This goes through WindowSurface, so reading can itself create or resize the surface. A live
  // window not drawn on yet yields the initial fill, and a null window reads the screen.
  auto surface = WindowSurface(window);
  if (!surface || !surface->store.Contains(x, y)) return CLR_INVALID;
  return ToColorRef(surface->store.Get(x, y));
}

}  // namespace win32
