// Pictures for people and tests (PNG files of bitmaps and windows) and the
// clipboard's conversions between CF_BITMAP and CF_DIB.
#include "gdi_internal.h"
#include "memory_internal.h"
#include "win32/file_replacement.h"

#include <algorithm>

#include <stb_image_write.h>

namespace win32::gdi {
namespace {

// Packs the pixels as RGB rows without padding, encodes them in memory and only then replaces the
// file, so a failed encoding leaves an existing file alone.
bool WritePng(const PixelStore& store, const std::string& path) {
  if (store.width < 1 || store.height < 1 || store.bits == nullptr || path.empty()) return false;
  std::vector<uint8_t> rgb(size_t(store.width) * size_t(store.height) * 3);
  size_t i = 0;
  for (int y = 0; y < store.height; ++y)
    for (int x = 0; x < store.width; ++x) {
      const Pixel p = store.Get(x, y);
      rgb[i++] = uint8_t(p >> 16);
      rgb[i++] = uint8_t(p >> 8);
      rgb[i++] = uint8_t(p);
    }
  std::string bytes;
  // The encoder may deliver its output in several pieces, so the callback appends instead of
  // assigning.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  return stbi_write_png_to_func(append, &bytes, store.width, store.height, 3, rgb.data(), store.width * 3) != 0 &&
         ReplaceLinuxFile(path, bytes);
}

// Draws the visible children of `window` (their surfaces, bottom of the
// z-order first) into a canvas where the window's client origin is at
// `origin`, inside `bounds`.
void Composite(PixelStore& canvas, HWND window, POINT origin, const RECT& bounds) {
  // GetWindow lists children from the top of the z-order down. Walking the list backwards lets
  // higher windows overwrite lower ones.
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    HWND child = *it;
    // Skipping a hidden child also skips everything below it, since the recursion is not reached.
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    // The rectangle is passed as two points and goes from screen to parent client coordinates; the
    // offset then moves it into the canvas.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
    OffsetRect(&r, origin.x, origin.y);
    RECT area;
    if (!Intersect(r, bounds, area)) continue;
    if (ExistingSurface(child)) {
      auto surface = WindowSurface(child);  // brought to the child's size
      const PixelStore& s = surface->store;
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
          const int sx = x - r.left, sy = y - r.top;
          if (s.Contains(sx, sy)) canvas.Set(x, y, s.Get(sx, sy));
        }
    }
    // Passing area instead of bounds keeps descendants inside all their ancestors. A child without
    // a surface still gets here, so its own children are drawn.
    Composite(canvas, child, POINT{r.left, r.top}, area);
  }
}

}  // namespace

HANDLE BitmapToDibBlock(HBITMAP handle) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(handle);
  if (!bitmap) return nullptr;
  const PixelStore& s = bitmap->store;
  // Shallower bitmaps are widened to 24 bits, which needs no colour table, so the rows can follow
  // the header directly.
  const int bpp = s.bpp == 32 ? 32 : 24;
  const size_t stride = PixelStore::DibStride(s.width, bpp);
  const size_t bytes = sizeof(BITMAPINFOHEADER) + stride * size_t(s.height);
  HGLOBAL block = win32::detail::AllocateGlobal(GMEM_MOVEABLE, bytes, false);
  auto* out = static_cast<uint8_t*>(GlobalLock(block));
  if (out == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return nullptr;
  }
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), s.width, s.height, 1, WORD(bpp), BI_RGB,
                                DWORD(stride * size_t(s.height)), 3780, 3780, 0, 0};
  std::memcpy(out, &header, sizeof(header));
  // This store is only a view of the block's memory. Set can then deal with the bottom-up row
  // order that the header's positive height announces.
  PixelStore dib;
  dib.width = s.width;
  dib.height = s.height;
  dib.bpp = bpp;
  dib.stride = stride;
  dib.bottomUp = true;
  dib.bits = out + sizeof(header);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) dib.Set(x, y, s.Get(x, y));
  GlobalUnlock(block);
  return block;
}

HBITMAP DibBlockToBitmap(HANDLE block) {
  const SIZE_T size = GlobalSize(block);
  const auto* in = static_cast<const uint8_t*>(GlobalLock(block));
  if (in == nullptr) return nullptr;
  HBITMAP result = nullptr;
  // The header stays zeroed if the block is too short for one, and headerOk then fails. The height
  // is compared with INT32_MIN before std::abs, which cannot represent its opposite.
  BITMAPINFOHEADER header{};
  if (size >= sizeof(header)) std::memcpy(&header, in, sizeof(header));
  // A packed DIB: header, masks or colour table, then the rows.
  const bool headerOk = size >= sizeof(header) && header.biSize >= sizeof(header) && header.biSize <= size &&
                        header.biWidth > 0 && header.biWidth <= 0x10000 && header.biHeight != 0 &&
                        header.biHeight != INT32_MIN && std::abs(header.biHeight) <= 0x10000;
  if (headerOk) {
    size_t offset = header.biSize;
    // With a plain header the three colour masks follow it as 12 extra bytes; longer headers
    // already contain them.
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(header)) offset += 12;
    if (header.biBitCount <= 8) {
      const size_t full = size_t(1) << header.biBitCount;
      // A used count of zero, or one too large, means a full table: 1024 bytes at 8 bits, but 40
      // bytes at 4 bits with 10 colours used.
      offset += 4 * (header.biClrUsed != 0 && header.biClrUsed < full ? size_t(header.biClrUsed) : full);
    }
    const size_t rows = PixelStore::DibStride(header.biWidth, header.biBitCount) * size_t(std::abs(header.biHeight));
    PixelStore view;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(in);
    // Testing offset first keeps size - offset from wrapping round, so the rows are known to fit
    // before they are read.
    if (offset <= size && rows <= size - offset && DibView(info, in + offset, DIB_RGB_COLORS, view)) {
      Lock lock(Mutex());
      auto bitmap = NewBitmap(view.width, view.height, 32, false);
      if (bitmap) {
        // The pixels are copied into a new 32-bit bitmap, so the result does not depend on the
        // block after it is unlocked.
        for (int y = 0; y < view.height; ++y)
          for (int x = 0; x < view.width; ++x) bitmap->store.Set(x, y, view.Get(x, y));
        result = RegisterBitmap(bitmap);
      }
    }
  }
  GlobalUnlock(block);
  return result;
}

}  // namespace win32::gdi

namespace win32 {

bool SaveBitmapAsPng(HBITMAP handle, const std::string& linuxPath) {
  gdi::Lock lock(gdi::Mutex());
  auto bitmap = gdi::FindBitmap(handle);
  // An unknown handle answers false without touching the file.
  return bitmap && gdi::WritePng(bitmap->store, linuxPath);
}

bool SaveWindowAsPng(HWND window, const std::string& linuxPath) {
  gdi::Lock lock(gdi::Mutex());
  if (window == nullptr || !IsWindow(window)) return false;
  auto surface = gdi::WindowSurface(window);
  if (!surface) return false;
  gdi::PixelStore canvas;
  const gdi::PixelStore& s = surface->store;
  if (!canvas.Allocate(s.width, s.height, 32, false)) return false;
  // The window's pixels are copied so that drawing the children does not alter its own surface.
  // Rows are copied one by one, four bytes per pixel, which relies on the surface being 32-bit.
  for (int y = 0; y < s.height; ++y) std::memcpy(canvas.Row(y), s.Row(y), size_t(s.width) * 4);
  gdi::Composite(canvas, window, POINT{0, 0}, RECT{0, 0, s.width, s.height});
  return gdi::WritePng(canvas, linuxPath);
}

}  // namespace win32
