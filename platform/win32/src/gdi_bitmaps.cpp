// Pixel stores, bitmaps, DIBs and blits.
#include "gdi_internal.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace win32::gdi {
namespace {

// Counts down to the bitmap creation that is to fail; 0 is off.
std::atomic<int> g_bitmapFailCountdown{0};

// Takes one step off the countdown and answers true for the step from 1 to 0. With a count of 3
// two calls pass, the third fails and later ones pass again. A failed exchange reloads n, so
// threads that race here each take a step of their own.
bool TakeInjectedFailure() {
  int n = g_bitmapFailCountdown.load();
  while (n > 0) {
    if (g_bitmapFailCountdown.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}

// Bytes of a row padded to 2 bytes (device-dependent bitmaps).
size_t WordStride(int width, int bpp) { return ((size_t(width) * size_t(bpp) + 15) / 16) * 2; }

// The depths PixelStore::Set can write. New bitmaps are held to these; 4, 8 and 16 bits occur only
// in views that are read.
bool WritableDepth(int bpp) { return bpp == 1 || bpp == 24 || bpp == 32; }

// Number of colours behind the header. For 8 bits, a biClrUsed of 16 gives 16, while 0 or 300
// gives the full 256. Deeper formats have no table.
int PaletteSize(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  const int full = 1 << h.biBitCount;
  return h.biClrUsed != 0 && int(h.biClrUsed) < full ? int(h.biClrUsed) : full;
}

// The scan-line band [start, start + lines) of a DIB of `height` rows,
// mapped to picture rows (top row 0): first picture row of the band.
int BandTop(int height, bool bottomUp, int start, int lines) {
  return bottomUp ? height - start - lines : start;
}

std::shared_ptr<Dc> SourceDc(HDC src, DWORD rop) {
  if (!RopUsesSource(rop)) return nullptr;
  return FindDc(src);
}

// A snapshot of a store, when source and destination are the same memory.
PixelStore CopyOf(const PixelStore& store) {
  // The fields are copied one by one so that bits can point at the copy's own buffer, not at the
  // original's. Handing the result to the caller must move that buffer, not reallocate it, or bits
  // would dangle.
  PixelStore copy;
  copy.width = store.width;
  copy.height = store.height;
  copy.bpp = store.bpp;
  copy.stride = store.stride;
  copy.bottomUp = store.bottomUp;
  copy.palette = store.palette;
  copy.owned.assign(store.bits, store.bits + store.Bytes());
  copy.bits = copy.owned.data();
  return copy;
}

}  // namespace

// Makes a zeroed, hence black, store that owns its memory. The geometry is set only after the
// allocation has worked. The empty palette matters: Blit treats a 1-bit store without one as
// monochrome.
bool PixelStore::Allocate(int w, int h, int bitsPerPixel, bool bottom) {
  if (w < 1 || h < 1 || !WritableDepth(bitsPerPixel)) return false;
  const size_t rowBytes = DibStride(w, bitsPerPixel);
  // The product was made for a 32-bit process: no bitmap beyond 2 GiB.
  if (rowBytes * size_t(h) > size_t(0x7FFFFFFF)) return false;
  try {
    owned.assign(rowBytes * size_t(h), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width = w;
  height = h;
  bpp = bitsPerPixel;
  stride = rowBytes;
  bottomUp = bottom;
  bits = owned.data();
  palette.clear();
  return true;
}

// Answers blue in the low byte, then green, red and, for 32 bits only, the stored top byte; the
// other depths leave it 0. Neither this nor Set checks x and y, so callers clip or ask Contains
// first.
Pixel PixelStore::Get(int x, int y) const {
  const uint8_t* row = Row(y);
  switch (bpp) {
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + size_t(x) * 4, 4);
      return v;
    }
    case 24: {
      const uint8_t* p = row + size_t(x) * 3;
      // The bytes lie in the order blue, green, red: 10 20 30 in hex reads as 0x302010.
      return Pixel(p[0]) | (Pixel(p[1]) << 8) | (Pixel(p[2]) << 16);
    }
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + size_t(x) * 2, 2);
      // Five bits a channel with the top bit ignored, scaled so that 31 becomes 255; 16 becomes
      // 131.
      const Pixel r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
    }
    case 8: {
      const uint8_t i = row[x];
      // An index beyond a short palette reads as black.
      return i < palette.size() ? palette[i] : 0;
    }
    case 4: {
      // The left pixel of a pair sits in the high half of the byte: x = 5 is the low half of byte
      // 2.
      const uint8_t i = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15;
      return i < palette.size() ? palette[i] : 0;
    }
    case 1: {
      // The leftmost pixel is the top bit: x = 10 is byte 1, shifted right by 5.
      const int bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
      if (palette.size() >= 2) return palette[size_t(bit)];
      return bit ? kRgbMask : 0;
    }
    default:
      return 0;
  }
}

// Writes 32, 24 and 1 bit; on other depths it does nothing. The top byte of p survives only at 32
// bits.
void PixelStore::Set(int x, int y, Pixel p) {
  uint8_t* row = Row(y);
  switch (bpp) {
    case 32:
      std::memcpy(row + size_t(x) * 4, &p, 4);
      break;
    case 24: {
      uint8_t* q = row + size_t(x) * 3;
      q[0] = uint8_t(p);
      q[1] = uint8_t(p >> 8);
      q[2] = uint8_t(p >> 16);
      break;
    }
    case 1: {
      int bit;
      if (palette.size() >= 2) {
        // Picks the nearer of the two palette colours by squared distance, and a tie goes to index
        // 0. For 0x808080 between black and white the distances are 49152 and 48387, so the white
        // entry wins.
        auto distance = [&](Pixel c) {
          const int dr = int((c >> 16) & 0xFF) - int((p >> 16) & 0xFF);
          const int dg = int((c >> 8) & 0xFF) - int((p >> 8) & 0xFF);
          const int db = int(c & 0xFF) - int(p & 0xFF);
          return dr * dr + dg * dg + db * db;
        };
        bit = distance(palette[1]) < distance(palette[0]) ? 1 : 0;
      } else {
        bit = Luminance(p) >= 128 ? 1 : 0;
      }
      // Changes one bit and keeps the seven neighbours that share its byte.
      const uint8_t mask = uint8_t(0x80 >> (x & 7));
      uint8_t& byte = row[x >> 3];
      byte = bit ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
      break;
    }
    default:
      break;  // read-only views
  }
}

// Checks a caller's DIB and describes it as a store without copying pixels. The view points into
// bits, so that memory must outlive it and hold a full stride for each row read. The const is cast
// away only to fit the field. A refused DIB leaves view as it was.
bool DibView(const BITMAPINFO* info, const void* bits, UINT usage, PixelStore& view) {
  if (info == nullptr || bits == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth < 1 || h.biHeight == 0 || h.biPlanes > 1) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 32 || bpp == 16))) return false;
  // INT32_MIN is tested first because std::abs has no valid result for it. The limit of 65536 on
  // both sides keeps the later int arithmetic in range.
  if (h.biHeight == INT32_MIN || h.biWidth > 0x10000 || std::abs(h.biHeight) > 0x10000) return false;
  view = PixelStore{};
  view.width = h.biWidth;
  view.height = std::abs(h.biHeight);
  view.bpp = bpp;
  view.stride = PixelStore::DibStride(h.biWidth, bpp);
  view.bottomUp = h.biHeight > 0;
  view.bits = static_cast<uint8_t*>(const_cast<void*>(bits));
  if (bpp <= 8) {
    const int n = PaletteSize(h);
    // The colour table follows the header by its stated size, so headers longer than
    // BITMAPINFOHEADER work too.
    const auto* colors = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    for (int i = 0; i < n; ++i) {
      if (usage == DIB_PAL_COLORS) {
        // With 16 entries the levels run 0, 17, 34 up to 255, and the product copies the level
        // into all three channels. The max avoids dividing by zero for a single entry.
        const int level = i * 255 / std::max(n - 1, 1);  // no logical palette: a grey ramp
        view.palette.push_back(Pixel(level) * 0x010101);
      } else {
        RGBQUAD q;
        // memcpy, because biSize may leave the table at an unaligned address.
        std::memcpy(&q, colors + size_t(i) * 4, 4);
        view.palette.push_back((Pixel(q.rgbRed) << 16) | (Pixel(q.rgbGreen) << 8) | Pixel(q.rgbBlue));
      }
    }
  }
  return true;
}

// Makes a bitmap that has no handle yet, so a caller can still fill it before RegisterBitmap. Both
// kinds of failure set the same last error. With counted false the call takes no step off the
// failure countdown.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, int bpp, bool bottomUp, bool counted) {
  if (counted && TakeInjectedFailure()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>();
  if (!bitmap->store.Allocate(width, height, bpp, bottomUp)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return bitmap;
}

// A null bitmap passes through as a null handle, and the last error set by the failed creation
// stays.
HBITMAP RegisterBitmap(std::shared_ptr<Bitmap> bitmap) {
  if (!bitmap) return nullptr;
  return static_cast<HBITMAP>(Register(std::move(bitmap)));
}

// Row after row, so pixel (x, y) is at y * width + x, whatever the depth or row order of the
// store.
std::vector<Pixel> ReadPixels(const PixelStore& store) {
  std::vector<Pixel> pixels;
  pixels.reserve(size_t(store.width) * size_t(store.height));
  for (int y = 0; y < store.height; ++y)
    for (int x = 0; x < store.width; ++x) pixels.push_back(store.Get(x, y));
  return pixels;
}

// Per pixel, the source colour is taken as already multiplied by its alpha: each channel is the
// source plus the destination times (255 - a). Source alpha and red 128 over red 255 give 128 +
// 127 = 255. The min catches colours larger than their alpha allows. Otherwise the constant alone
// mixes the two: 200 over 100 at 128 gives 150. Alpha is treated like the other channels, and 127
// is added for rounding.
Pixel BlendOver(Pixel src, Pixel dst, int constantAlpha, bool perPixel) {
  auto channel = [](Pixel p, int shift) { return int((p >> shift) & 0xFF); };
  Pixel out = 0;
  if (perPixel) {
    const int a = (channel(src, 24) * constantAlpha + 127) / 255;
    for (int shift = 0; shift < 32; shift += 8) {
      const int s = (channel(src, shift) * constantAlpha + 127) / 255;
      const int v = std::min(255, s + (channel(dst, shift) * (255 - a) + 127) / 255);
      out |= Pixel(v) << shift;
    }
  } else {
    for (int shift = 0; shift < 32; shift += 8) {
      const int v = (channel(src, shift) * constantAlpha + channel(dst, shift) * (255 - constantAlpha) + 127) / 255;
      out |= Pixel(v) << shift;
    }
  }
  return out;
}

// Combines source, brush and destination for each pixel of d inside the clip, in device
// coordinates. Reversed rectangles mirror, unequal sizes stretch. Pixels are written while others
// are still to be read, so the source must not share the destination's memory; StretchBlt passes a
// snapshot in that case.
void Blit(Dc& dst, RECT d, const BlitSource& src, RECT s, DWORD rop) {
  PixelStore* out = dst.Store();
  if (out == nullptr) return;
  // Mirrors only if exactly one of the two rectangles is reversed, as two reversals cancel out.
  // This must come before order() puts the edges right.
  const bool flipX = (d.right < d.left) != (s.right < s.left);
  const bool flipY = (d.bottom < d.top) != (s.bottom < s.top);
  // A negative extent covers the pixels up to and including its start, as
  // on the home platform: x = w - 1 with width -w mirrors into [0, w).
  auto order = [](LONG& lo, LONG& hi) {
    // For x = 9 and width -10 the edges 9 and -1 become 0 and 10.
    if (hi < lo) {
      const LONG start = lo;
      lo = hi + 1;
      hi = start + 1;
    }
  };
  order(d.left, d.right);
  order(d.top, d.bottom);
  order(s.left, s.right);
  order(s.top, s.bottom);
  // In 64 bits, since the difference of two LONGs may not fit into one.
  const int64_t dw = int64_t(d.right) - d.left, dh = int64_t(d.bottom) - d.top;
  const int64_t sw = int64_t(s.right) - s.left, sh = int64_t(s.bottom) - s.top;
  if (dw <= 0 || dh <= 0) return;
  const bool useSource = RopUsesSource(rop);
  // A missing or empty source stops the blit only when the raster operation reads it, so pattern
  // fills can pass an empty one.
  if (useSource && (src.store == nullptr || sw <= 0 || sh <= 0)) return;
  const bool usePattern = RopUsesPattern(rop);
  const BrushPainter brush(dst, dst.state.brush);

  // Only a 1-bit store without a palette counts as monochrome and gets the text and background
  // colour rules; with a palette it is an ordinary colour store.
  const bool dstMono = out->bpp == 1 && out->palette.empty();
  const bool srcMono = useSource && src.store->bpp == 1 && src.store->palette.empty();
  const Pixel monoFg = FromColorRef(dst.state.text), monoBg = FromColorRef(dst.state.bk);
  // Averaging needs HALFTONE and a source larger than the target in at least one direction;
  // otherwise the nearest sample is taken.
  const bool average = useSource && dst.state.stretchMode == HALFTONE && (sw > dw || sh > dh);
  // SRCCOPY between 32-bit stores of equal extent without mirroring needs no work per pixel, so
  // whole row pieces are copied.
  const bool plainCopy = useSource && ((rop >> 16) & 0xFF) == 0xCC && !flipX && !flipY && sw == dw && sh == dh &&
                         out->bpp == 32 && src.store->bpp == 32;

  // Source coordinate of a destination pixel (nearest sample).
  auto mapX = [&](int x) {
    // Mirrored, the sample is counted from the far edge: with sw = 10, k = 0 reads s.left + 9.
    const int64_t k = SampleIndex(int64_t(x) - d.left, sw, dw);
    return Clamp32(s.left + (flipX ? sw - 1 - k : k));
  };
  auto mapY = [&](int y) {
    const int64_t k = SampleIndex(int64_t(y) - d.top, sh, dh);
    return Clamp32(s.top + (flipY ? sh - 1 - k : k));
  };
  // The source span [lo, hi) a destination pixel covers when shrinking.
  auto span = [](int64_t i, int64_t dn, int64_t sn, int64_t origin, bool flip) {
    // Shrinking 10 source pixels to 4 gives the spans 0-2, 2-5, 5-7 and 7-10, each without its
    // end, so none is missed or used twice. In a direction that grows a span can be empty and is
    // widened to one pixel. The 128-bit product cannot overflow.
    int64_t lo = int64_t((__int128(i) * sn) / dn), hi = int64_t((__int128(i + 1) * sn) / dn);
    if (hi <= lo) hi = lo + 1;
    // Counts the span from the other end: [0, 2) of 10 becomes [8, 10).
    if (flip) {
      const int64_t a = sn - hi, b = sn - lo;
      lo = a;
      hi = b;
    }
    return std::pair<int64_t, int64_t>{origin + lo, origin + hi};
  };
  auto averaged = [&](int x, int y) -> std::optional<Pixel> {
    const auto [x0, x1] = span(x - d.left, dw, sw, s.left, flipX);
    const auto [y0, y1] = span(y - d.top, dh, sh, s.top, flipY);
    uint64_t sum[4] = {0, 0, 0, 0};
    uint64_t n = 0;
    for (int64_t sy = y0; sy < y1; ++sy)
      for (int64_t sx = x0; sx < x1; ++sx) {
        // Samples outside the source are left out of both sum and count, so they do not darken the
        // edges.
        if (!src.store->Contains(int(sx), int(sy))) continue;
        const Pixel p = src.store->Get(int(sx), int(sy));
        for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
        ++n;
      }
    // With no sample inside the source the destination pixel stays as it is.
    if (n == 0) return std::nullopt;
    Pixel p = 0;
    for (int c = 0; c < 4; ++c) p |= Pixel((sum[c] + n / 2) / n) << (8 * c);
    return p;
  };

  // Below, destination coordinates are not compared with the store's size, so the clip rectangles
  // have to lie within it.
  for (const RECT& clip : ClipRects(dst)) {
    RECT r;
    if (!Intersect(clip, d, r)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const int sy = useSource ? mapY(y) : 0;
      if (plainCopy) {
        const int sx0 = mapX(r.left);
        int x0 = r.left, x1 = r.right;
        // Only the part that lies inside the source is copied.
        if (sy < 0 || sy >= src.store->height) continue;
        // Cuts the row at both source edges and shifts the target by what was lost on the left.
        // From sx0 = -3 and 10 pixels, columns 0 to 6 remain and land 3 pixels further right.
        const int lo = std::max(0, sx0), hi = std::min(src.store->width, sx0 + (x1 - x0));
        if (hi <= lo) continue;
        x0 += lo - sx0;
        std::memmove(out->Row(y) + size_t(x0) * 4, src.store->Row(sy) + size_t(lo) * 4, size_t(hi - lo) * 4);
        continue;
      }
      for (int x = r.left; x < r.right; ++x) {
        Pixel S = 0;
        if (useSource) {
          if (average) {
            const auto p = averaged(x, y);
            if (!p) continue;
            S = *p;
          } else {
            const int sx = mapX(x);
            if (!src.store->Contains(sx, sy)) continue;
            S = src.store->Get(sx, sy);
          }
          // From monochrome to colour, set bits take the destination's background colour and clear
          // bits its text colour. The other way round, pixels that match the source's background
          // colour become set and all others clear.
          if (srcMono && !dstMono) S = (S & kRgbMask) ? monoBg : monoFg;
          else if (!srcMono && dstMono) S = (S & kRgbMask) == (src.bkForMono & kRgbMask) ? kRgbMask : 0;
        }
        Pixel P = 0;
        if (usePattern) {
          // Where the brush gives no colour the pattern counts as 0. On a monochrome target it is
          // first reduced to black or white by brightness.
          const auto p = brush.At(x, y);
          P = p ? *p : 0;
          if (dstMono) P = Luminance(P) >= 128 ? kRgbMask : 0;
        }
        const Pixel D = out->Get(x, y);
        out->Set(x, y, ApplyRop3(rop, P, S, D));
      }
    }
  }
}

}  // namespace win32::gdi

using namespace win32::gdi;

namespace {

// The format of bitmaps compatible with a DC: that of its bitmap for a
// memory DC, 32 bits for the screen and windows.
int CompatibleDepth(HDC dcHandle, bool& ok) {
  // No DC at all counts as the screen, with ok true; callers that need a DC must check for null
  // themselves. ok is false only for a handle that is not found.
  ok = true;
  if (dcHandle == nullptr) return 32;
  auto dc = FindDc(dcHandle);
  if (!dc) {
    ok = false;
    return 0;
  }
  if (dc->dcKind == DcKind::Memory && dc->state.bitmap) return dc->state.bitmap->store.bpp;
  return 32;
}

// Builds a top-down bitmap from the caller's rows. Their padding may differ from the store's, so
// each row copies only the smaller stride. With null bits it stays black. The bitmap gets its
// handle only after the pixels are in.
HBITMAP MakeBitmap(int width, int height, int bpp, const void* bits, size_t srcStride) {
  auto bitmap = NewBitmap(width, height, bpp, false);
  if (!bitmap) return nullptr;
  if (bits != nullptr) {
    const auto* in = static_cast<const uint8_t*>(bits);
    const size_t rowBytes = std::min(srcStride, bitmap->store.stride);
    for (int y = 0; y < height; ++y)
      std::memcpy(bitmap->store.Row(y), in + size_t(y) * srcStride, rowBytes);
  }
  return RegisterBitmap(bitmap);
}

// Writes scan lines of a DIB into a store (both orientations, any depth the
// view reads). Answers the lines written.
int WriteDibLines(PixelStore& target, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (info == nullptr || bits == nullptr) return 0;
  // A view of only the band the caller gave.
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The header is tested here before DibView runs, because fullHeight needs a height that std::abs
  // can take.
  if (h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
  const int fullHeight = std::abs(h.biHeight);
  if (start >= UINT(fullHeight)) return 0;
  // Cuts the count to what follows start, so CreateDIBitmap can pass 0xFFFFFFFF for all lines.
  lines = std::min<UINT>(lines, UINT(fullHeight) - start);
  if (lines == 0) return 0;
  PixelStore view;
  if (!DibView(info, bits, usage, view)) return 0;
  // bits holds only the band, so the view must be as high as the band before a row is read;
  // bottom-up rows are found from that height.
  view.height = int(lines);
  const int top = BandTop(fullHeight, h.biHeight > 0, int(start), int(lines));
  // Picture rows of the full DIB map onto the target's rows; a DIB of another
  // height than the target lines up at its top row for top-down DIBs and at
  // its bottom row for bottom-up ones, as on the home platform.
  const int offset = h.biHeight > 0 ? target.height - fullHeight : 0;
  const int width = std::min(view.width, target.width);
  // A bottom-up DIB of 100 rows on a target of 80 has offset -20, so its top 20 rows fall outside
  // and are skipped. The answer still counts them.
  for (int yb = 0; yb < int(lines); ++yb) {
    const int y = top + yb + offset;
    if (y < 0 || y >= target.height) continue;
    for (int x = 0; x < width; ++x) target.Set(x, y, view.Get(x, yb));
  }
  return int(lines);
}

}  // namespace

namespace win32 {

// Sets which of the coming creations fails: 0 and 1 both mean the next one, 3 the third, a
// negative number turns it off.
void FailBitmapCreationAfter(int n) { g_bitmapFailCountdown.store(n < 0 ? 0 : std::max(n, 1)); }

// Wraps the caller's memory as a DIB section without copying it. The bitmap does not own the
// pixels, so the caller must keep them alive, a full stride for each row, as long as the bitmap is
// in use.
HBITMAP CreateDIBSectionOnMemory(const BITMAPINFO* info, void* bits) {
  if (info == nullptr || bits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      (h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Mutex());
  // This path does not go through NewBitmap, so it takes its own step off the failure countdown.
  if (TakeInjectedFailure()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>();
  PixelStore& s = bitmap->store;
  s.width = h.biWidth;
  s.height = std::abs(h.biHeight);
  s.bpp = h.biBitCount;
  s.stride = PixelStore::DibStride(s.width, s.bpp);
  s.bottomUp = h.biHeight > 0;
  s.bits = static_cast<uint8_t*>(bits);
  bitmap->dibSection = true;
  bitmap->header = h;
  // Only the basic header is kept, so the size must say so even if the caller's header was a
  // longer one.
  bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
  return RegisterBitmap(bitmap);
}

}  // namespace win32

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1 || !WritableDepth(int(bitsPerPixel))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Mutex());
  // A zero extent is no error: it gives a 1 by 1 monochrome bitmap, here and in the two functions
  // below.
  if (width == 0 || height == 0) return MakeBitmap(1, 1, 1, nullptr, 0);
  // The caller's rows are padded to 2 bytes: 9 pixels of 1 bit take 2 bytes a row.
  return MakeBitmap(width, height, int(bitsPerPixel), bits, WordStride(width, int(bitsPerPixel)));
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm) {
  if (bm == nullptr || bm->bmWidth < 0 || bm->bmHeight < 0 || bm->bmPlanes != 1 ||
      !WritableDepth(bm->bmBitsPixel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Mutex());
  if (bm->bmWidth == 0 || bm->bmHeight == 0) return MakeBitmap(1, 1, 1, nullptr, 0);
  // A positive bmWidthBytes is taken as the distance between rows; otherwise it is worked out with
  // 2-byte padding.
  const size_t stride = bm->bmWidthBytes > 0 ? size_t(bm->bmWidthBytes) : WordStride(bm->bmWidth, bm->bmBitsPixel);
  return MakeBitmap(bm->bmWidth, bm->bmHeight, bm->bmBitsPixel, bm->bmBits, stride);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  Lock lock(Mutex());
  bool ok = false;
  const int bpp = CompatibleDepth(dc, ok);
  if (!ok || dc == nullptr || width < 0 || height < 0) {
    // A bad DC is reported ahead of a bad size when both are wrong.
    SetLastError(dc == nullptr || !ok ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return MakeBitmap(1, 1, 1, nullptr, 0);
  return MakeBitmap(width, height, bpp, nullptr, 0);
}

HBITMAP WINAPI CreateDiscardableBitmap(HDC dc, int width, int height) {
  return CreateCompatibleBitmap(dc, width, height);
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared first, so every failure below leaves the caller a null pointer.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || section != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const bool standardFields = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && h.biBitCount == 32);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      h.biPlanes > 1 || !WritableDepth(h.biBitCount) || !standardFields) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Mutex());
  // The DC matters only for palette indices; with plain colours an unknown handle is let through.
  if (dc != nullptr && !FindDc(dc) && usage == DIB_PAL_COLORS) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto bitmap = NewBitmap(h.biWidth, std::abs(h.biHeight), h.biBitCount, h.biHeight > 0);
  if (!bitmap) return nullptr;
  if (h.biBitCount == 1) {
    // DibView is used only to read the two colours. It refuses null bits, so it gets a dummy that
    // no pixel is read from. The palette also makes Blit treat this bitmap as colour rather than
    // monochrome.
    PixelStore view;
    static const uint8_t zero[4] = {0, 0, 0, 0};
    if (DibView(info, zero, usage, view)) bitmap->store.palette = view.palette;
  }
  bitmap->dibSection = true;
  bitmap->header = h;
  bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
  // The caller draws straight into the store through this pointer, so the buffer must not be
  // reallocated while the bitmap lives.
  if (bits != nullptr) *bits = bitmap->store.bits;
  return RegisterBitmap(bitmap);
}

HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  if (header == nullptr || header->biWidth < 1 || header->biHeight == 0 || header->biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Mutex());
  bool ok = false;
  const int bpp = CompatibleDepth(dc, ok);
  if (!ok) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The size comes from header, the depth from the DC and the pixels from info. The sign of the
  // height is dropped because the store is top-down here; WriteDibLines sorts out the row order of
  // the DIB.
  auto bitmap = NewBitmap(header->biWidth, std::abs(header->biHeight), bpp, false);
  if (!bitmap) return nullptr;
  if ((init & CBM_INIT) && bits != nullptr && info != nullptr)
    WriteDibLines(bitmap->store, 0, 0xFFFFFFFFu, bits, info, usage);
  return RegisterBitmap(bitmap);
}

int WINAPI GetDIBits(HDC, HBITMAP bitmapHandle, UINT start, UINT lines, void* bits, LPBITMAPINFO info, UINT) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(bitmap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  const PixelStore& store = bitmap->store;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // There are three ways to call this. Null bits with biBitCount 0 asks for the bitmap's own
  // format. Null bits with a format asks for the image size in that format. With bits the lines
  // are converted to the format and written.
  if (bits == nullptr && h.biBitCount == 0) {
    h.biWidth = store.width;
    h.biHeight = store.height;
    h.biPlanes = 1;
    h.biBitCount = WORD(store.bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(PixelStore::DibStride(store.width, store.bpp) * size_t(store.height));
    h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
    h.biClrUsed = h.biClrImportant = 0;
    return store.height;
  }
  const int bpp = h.biBitCount;
  if (!WritableDepth(bpp) || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      (h.biCompression != BI_RGB && !(bpp == 32 && h.biCompression == BI_BITFIELDS))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int height = std::abs(h.biHeight);
  const bool bottomUp = h.biHeight > 0;
  const size_t stride = PixelStore::DibStride(h.biWidth, bpp);
  h.biSizeImage = DWORD(stride * size_t(height));
  // The table is black then white, which fits how Set picks bits for a view without a palette:
  // bright pixels become 1. info must have room for both colours.
  if (bpp == 1) {
    RGBQUAD* colors = info->bmiColors;
    colors[0] = RGBQUAD{0, 0, 0, 0};
    std::memcpy(reinterpret_cast<uint8_t*>(colors) + 4, "\xFF\xFF\xFF\x00", 4);
  }
  if (bits == nullptr) return height;
  if (start >= UINT(height)) return 0;
  lines = std::min<UINT>(lines, UINT(height) - start);
  // A view over the caller's buffer, as high as the band only, so that Set does the depth
  // conversion and the row order.
  PixelStore out;
  out.width = h.biWidth;
  out.height = int(lines);
  out.bpp = bpp;
  out.stride = stride;
  out.bottomUp = bottomUp;
  out.bits = static_cast<uint8_t*>(bits);
  const int top = BandTop(height, bottomUp, int(start), int(lines));
  // A DIB of another height than the bitmap lines up as in SetDIBits.
  const int offset = bottomUp ? store.height - height : 0;
  const int width = std::min(out.width, store.width);
  for (int yb = 0; yb < int(lines); ++yb) {
    const int y = top + yb + offset;
    // Pixels the bitmap does not have are written as 0, so each requested row is filled to the
    // width of the DIB.
    for (int x = 0; x < out.width; ++x)
      out.Set(x, yb, x < width && y >= 0 && y < store.height ? store.Get(x, y) : 0);
  }
  return int(lines);
}

int WINAPI SetDIBits(HDC, HBITMAP bitmapHandle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const int written = WriteDibLines(bitmap->store, start, lines, bits, info, usage);
  // An unreadable DIB and an empty band both give 0 lines and are reported alike.
  if (written == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return written;
}

LONG WINAPI GetBitmapBits(HBITMAP bitmapHandle, LONG bytes, void* bits) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || bytes < 0) return 0;
  const PixelStore& s = bitmap->store;
  const size_t stride = WordStride(s.width, s.bpp);
  const size_t total = stride * size_t(s.height);
  // Null bits asks for the size of the whole image with rows padded to 2 bytes.
  if (bits == nullptr) return LONG(total);
  const size_t want = std::min(total, size_t(bytes));
  auto* out = static_cast<uint8_t*>(bits);
  // Goes row by row because the store's stride can differ from the 2-byte one. Only the last piece
  // can be partial: 10 bytes at a stride of 4 go as 4, 4 and 2, so done / stride is the right row
  // each time.
  for (size_t done = 0; done < want;) {
    const int y = int(done / stride);
    const size_t n = std::min(want - done, stride);
    std::memcpy(out + done, s.Row(y), std::min(n, s.stride));
    done += n;
  }
  return LONG(want);
}

LONG WINAPI SetBitmapBits(HBITMAP bitmapHandle, DWORD bytes, const void* bits) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || bits == nullptr) return 0;
  PixelStore& s = bitmap->store;
  const size_t stride = WordStride(s.width, s.bpp);
  // Bytes beyond the image are ignored, and fewer bytes fill only the first rows. The answer is
  // the number taken.
  const size_t want = std::min(stride * size_t(s.height), size_t(bytes));
  const auto* in = static_cast<const uint8_t*>(bits);
  for (size_t done = 0; done < want;) {
    const int y = int(done / stride);
    const size_t n = std::min(want - done, stride);
    std::memcpy(s.Row(y), in + done, std::min(n, s.stride));
    done += n;
  }
  return LONG(want);
}

BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmapHandle, LPSIZE size) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || size == nullptr) return FALSE;
  *size = bitmap->dimension;
  return TRUE;
}

BOOL WINAPI SetBitmapDimensionEx(HBITMAP bitmapHandle, int width, int height, LPSIZE previous) {
  Lock lock(Mutex());
  auto bitmap = FindBitmap(bitmapHandle);
  if (!bitmap) return FALSE;
  // The old value goes out before it is replaced. The dimension is a note for the caller and does
  // not touch the pixels.
  if (previous != nullptr) *previous = bitmap->dimension;
  bitmap->dimension = SIZE{width, height};
  return TRUE;
}

// ---- Blits

BOOL WINAPI StretchBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop) {
  Lock lock(Mutex());
  auto dst = FindDc(dstHandle);
  if (!dst) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // These two flags are not part of the raster operation and are removed before it is examined.
  rop &= ~DWORD(NOMIRRORBITMAP | CAPTUREBLT);
  BlitSource source;
  PixelStore snapshot;
  if (RopUsesSource(rop)) {
    auto src = SourceDc(srcHandle, rop);
    if (!src || src->Store() == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    source.store = src->Store();
    source.bkForMono = FromColorRef(src->state.bk);
    // Scrolling within one bitmap would overwrite pixels that are still to be read, so a copy
    // becomes the source. It is declared outside this block and outlives the Blit call.
    if (source.store == dst->Store()) {
      snapshot = CopyOf(*source.store);
      source.store = &snapshot;
    }
    // Only the origins are mapped to device coordinates; the extents are used as given, with their
    // signs, which is how mirroring reaches Blit.
    const POINT a = src->ToDevice(srcX, srcY);
    const POINT b = dst->ToDevice(x, y);
    Blit(*dst, Extent(b.x, b.y, width, height), source, Extent(a.x, a.y, srcWidth, srcHeight), rop);
    return TRUE;
  }
  const POINT b = dst->ToDevice(x, y);
  // Without a source the second rectangle is only a placeholder of the same size.
  Blit(*dst, Extent(b.x, b.y, width, height), source, Extent(0, 0, width, height), rop);
  return TRUE;
}

BOOL WINAPI BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // There is no source DC to offer, so operations that read one are refused here.
  if (RopUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StretchBlt(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

int WINAPI StretchDIBits(HDC dcHandle, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                         int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  PixelStore view;
  if (!dc || !DibView(info, bits, usage, view)) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  // The source origin of a bottom-up DIB is its lower-left corner.
  const RECT s = view.bottomUp ? Extent(srcX, int64_t(view.height) - srcY - srcHeight, srcWidth, srcHeight)
                               : Extent(srcX, srcY, srcWidth, srcHeight);
  const POINT b = dc->ToDevice(x, y);
  // White is the background colour for a monochrome target: white DIB pixels become set bits and
  // all others clear.
  Blit(*dc, Extent(b.x, b.y, width, height), BlitSource{&view, 0xFFFFFF}, s, rop);
  // Answers the requested source height without its sign, not the rows drawn. The 64-bit form lets
  // INT_MIN through, cut to INT32_MAX.
  return int(std::min<int64_t>(std::llabs(int64_t(srcHeight)), INT32_MAX));
}

int WINAPI SetDIBitsToDevice(HDC dcHandle, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT start,
                             UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  PixelStore view;
  // The limit on width and height keeps their conversion to int below in range.
  if (!dc || !DibView(info, bits, usage, view) || width > 0x10000 || height > 0x10000) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  const int fullHeight = view.height;
  if (start >= UINT(fullHeight) || lines == 0) return 0;
  lines = std::min<UINT>(lines, UINT(fullHeight) - start);
  // `bits` holds only the band of scan lines [start, start + lines).
  view.height = int(lines);
  // The source rectangle is given for the full DIB, the view begins at the band. For 100 bottom-up
  // rows with start 10, 20 lines, srcY 10 and height 20, top and bandTop are both 70, so reading
  // begins at view row 0. Rows asked for outside the band are skipped by Blit.
  const int bandTop = BandTop(fullHeight, view.bottomUp, int(start), int(lines));
  const int w = int(width), h = int(height);
  const int64_t top = view.bottomUp ? int64_t(fullHeight) - srcY - h : srcY;
  const POINT b = dc->ToDevice(x, y);
  Blit(*dc, Extent(b.x, b.y, w, h), BlitSource{&view, 0xFFFFFF}, Extent(srcX, top - bandTop, w, h), SRCCOPY);
  return int(lines);
}

BOOL WINAPI AlphaBlend(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
                       int srcWidth, int srcHeight, BLENDFUNCTION blend) {
  Lock lock(Mutex());
  auto dst = FindDc(dstHandle);
  auto src = FindDc(srcHandle);
  if (!dst || !src || !dst->Store() || !src->Store()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  PixelStore* in = src->Store();
  PixelStore* out = dst->Store();
  const POINT sp = src->ToDevice(srcX, srcY);
  // The source rectangle must lie wholly inside the source bitmap. The loop below relies on this
  // and reads without asking Contains. The sums are made in 64 bits so that they cannot wrap.
  if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || sp.x < 0 ||
      sp.y < 0 || int64_t(sp.x) + srcWidth > in->width || int64_t(sp.y) + srcHeight > in->height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
  PixelStore snapshot;
  if (in == out) {
    snapshot = CopyOf(*in);
    in = &snapshot;
  }
  // Source alpha counts only at 32 bits, as other depths store none; they blend by the constant
  // alone.
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0 && in->bpp == 32;
  const POINT dp = dst->ToDevice(x, y);
  const RECT d = Extent(dp.x, dp.y, width, height);
  for (const RECT& clip : ClipRects(*dst)) {
    RECT r;
    if (!Intersect(clip, d, r)) continue;
    for (int py = r.top; py < r.bottom; ++py) {
      const int sy = Clamp32(sp.y + SampleIndex(int64_t(py) - d.top, srcHeight, height));
      for (int px = r.left; px < r.right; ++px) {
        const int sx = Clamp32(sp.x + SampleIndex(int64_t(px) - d.left, srcWidth, width));
        Pixel s = in->Get(sx, sy);
        // Get leaves the top byte 0 for these depths, so it is set to opaque, or the blend would
        // pull the target's alpha down.
        if (in->bpp != 32) s |= 0xFF000000u;
        out->Set(px, py, BlendOver(s, out->Get(px, py), blend.SourceConstantAlpha, perPixel));
      }
    }
  }
  return TRUE;
}

BOOL WINAPI TransparentBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
                           int srcWidth, int srcHeight, UINT transparent) {
  Lock lock(Mutex());
  auto dst = FindDc(dstHandle);
  auto src = FindDc(srcHandle);
  if (!dst || !src || !dst->Store() || !src->Store()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Mirroring is not offered here: zero and negative extents are errors.
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PixelStore* in = src->Store();
  PixelStore* out = dst->Store();
  PixelStore snapshot;
  if (in == out) {
    snapshot = CopyOf(*in);
    in = &snapshot;
  }
  const Pixel key = FromColorRef(transparent);
  const POINT sp = src->ToDevice(srcX, srcY);
  const POINT dp = dst->ToDevice(x, y);
  const RECT d = Extent(dp.x, dp.y, width, height);
  for (const RECT& clip : ClipRects(*dst)) {
    RECT r;
    if (!Intersect(clip, d, r)) continue;
    for (int py = r.top; py < r.bottom; ++py) {
      const int sy = Clamp32(sp.y + SampleIndex(int64_t(py) - d.top, srcHeight, height));
      for (int px = r.left; px < r.right; ++px) {
        const int sx = Clamp32(sp.x + SampleIndex(int64_t(px) - d.left, srcWidth, width));
        // Unlike in AlphaBlend the source rectangle may reach beyond the bitmap; those pixels
        // leave the target alone.
        if (!in->Contains(sx, sy)) continue;
        const Pixel s = in->Get(sx, sy);
        // Only the colour is compared, whatever the alpha byte holds. Taking the nearest sample
        // matters here, since averaged edge pixels would no longer equal the key.
        if ((s & kRgbMask) == key) continue;
        out->Set(px, py, s);
      }
    }
  }
  return TRUE;
}
