// Icons, cursors, and bitmaps loaded from resources and .bmp files.
#include "gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "win32/pictures.h"

namespace win32::gdi {
namespace {

// Side in pixels of the stock pictures. LoadIconImage, CopyImage and DrawIconEx also put it in
// place of a zero size when their default-size flag is set.
constexpr int kIconSize = 32;

// Common form between the sources (resources, .bmp files, drawn stock pictures) and the bitmap and
// icon objects. Pixels are 0xAARRGGBB and must number width * height, because the readers index by
// row without checking.
struct Picture {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;  // top row first
};

// Nearest-neighbour scaling: target (x, y) takes source (x * w / nw, y * h / nh), rounded down.
// Going from 32 to 16 wide, x = 5 reads column 10; from 16 to 32 it reads column 2. The 64-bit
// product cannot overflow, and the result stays below w because x is below nw. The new sizes must
// not be negative, as they are cast to size_t.
std::vector<Pixel> Scale(const std::vector<Pixel>& in, int w, int h, int nw, int nh) {
  std::vector<Pixel> out(size_t(nw) * size_t(nh));
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      out[size_t(y) * size_t(nw) + size_t(x)] =
          in[size_t(int64_t(y) * h / nh) * size_t(w) + size_t(int64_t(x) * w / nw)];
  return out;
}

// Samples exactly as Scale does, so a mask scaled with its picture still lines up pixel for pixel.
std::vector<uint8_t> ScaleMask(const std::vector<uint8_t>& in, int w, int h, int nw, int nh) {
  std::vector<uint8_t> out(size_t(nw) * size_t(nh));
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      out[size_t(y) * size_t(nw) + size_t(x)] =
          in[size_t(int64_t(y) * h / nh) * size_t(w) + size_t(int64_t(x) * w / nw)];
  return out;
}

// True as soon as one alpha byte is nonzero, so a fully opaque picture counts as well. A top byte
// of zero throughout is taken to mean that the picture carries no alpha.
bool MixedAlpha(const std::vector<Pixel>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [](Pixel p) { return (p >> 24) != 0; });
}

// An id from a resource name: MAKEINTRESOURCE or "#123".
bool ResourceId(LPCWSTR name, int& id) {
  if (name == nullptr) return false;
  // This must come before name[0] is read: an integer resource is a number in a pointer's place
  // and cannot be dereferenced.
  if (IS_INTRESOURCE(name)) {
    id = int(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] != L'#') return false;
  wchar_t* end = nullptr;
  const long value = std::wcstol(name + 1, &end, 10);
  // Requires at least one digit, nothing after the number and a 16-bit value: "#123" gives 123,
  // while "#", "#12x" and "#70000" are refused.
  if (end == name + 1 || *end != 0 || value < 0 || value > 0xFFFF) return false;
  id = int(value);
  return true;
}

// Accepts null, so a lookup result can be passed straight in. The size check guarantees width *
// height pixels, which Scale and the copy loops rely on.
bool FromResource(const ImageResource* resource, Picture& picture) {
  if (resource == nullptr || resource->width < 1 || resource->height < 1 ||
      resource->pixels.size() != size_t(resource->width) * size_t(resource->height))
    return false;
  picture.width = resource->width;
  picture.height = resource->height;
  picture.pixels.assign(resource->pixels.begin(), resource->pixels.end());
  return true;
}

// A .bmp file by Windows path; last error on failure.
bool FromBmpFile(LPCWSTR windowsPath, Picture& picture) {
  // An integer resource id is not a path, so it is refused before the conversion reads it as a
  // string.
  if (windowsPath == nullptr || IS_INTRESOURCE(windowsPath)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string path = ToLinuxPath(windowsPath);
  if (!std::ifstream(path, std::ios::binary)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::vector<unsigned char> bytes;
  PictureInfo info;
  PicturePixels rgba;
  // The steps run left to right and stop at the first failure. The format is checked before
  // decoding, so another picture format ends in ERROR_BAD_FORMAT even if the decoder could read
  // it.
  if (!ReadPictureFile(path, bytes) || !ReadPictureInfo(bytes.data(), bytes.size(), info) ||
      info.format != PictureFormat::bmp || !DecodePicture(bytes.data(), bytes.size(), 4, PixelType::bytes, rgba)) {
    SetLastError(ERROR_BAD_FORMAT);
    return false;
  }
  picture.width = rgba.width;
  picture.height = rgba.height;
  picture.pixels.resize(size_t(rgba.width) * size_t(rgba.height));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const unsigned char* p = rgba.bytes.data() + i * 4;
    // Reorders the bytes R, G, B, A into 0xAARRGGBB: the bytes 10 20 30 FF (hex) become
    // 0xFF102030.
    picture.pixels[i] = (Pixel(p[3]) << 24) | (Pixel(p[0]) << 16) | (Pixel(p[1]) << 8) | Pixel(p[2]);
  }
  return true;
}

// Copies the picture into a new 1-bit or 32-bit bitmap and returns null if that cannot be created.
// The bitmap is not registered yet; the caller does that.
std::shared_ptr<Bitmap> BitmapFromPicture(const Picture& picture, bool dibSection, bool mono) {
  auto bitmap = NewBitmap(picture.width, picture.height, mono ? 1 : 32, dibSection);
  if (!bitmap) return nullptr;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      bitmap->store.Set(x, y, picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)]);
  if (dibSection) {
    bitmap->dibSection = true;
    // Describes the section as one plane of uncompressed pixels, with the image size taken from
    // the store itself.
    bitmap->header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), picture.width, picture.height, 1, WORD(mono ? 1 : 32),
                                      BI_RGB, DWORD(bitmap->store.Bytes()), 0, 0, 0, 0};
    // Index 0 is black and index 1 has its colour bits set, which is white.
    if (mono) bitmap->store.palette = {0, kRgbMask};
  }
  return bitmap;
}

// Icons and cursors are both Icon objects and get their handles here, which is why one set of
// lookup, copy and destroy functions serves both.
HICON RegisterIcon(std::shared_ptr<Icon> icon) { return static_cast<HICON>(Register(std::move(icon))); }

// Builds the object without registering it. The hotspot and the shared mark are left to the
// caller.
std::shared_ptr<Icon> MakeIcon(int w, int h, std::vector<Pixel> color, std::vector<uint8_t> mask, bool isIcon) {
  auto icon = std::make_shared<Icon>();
  icon->width = w;
  icon->height = h;
  // Must run before color is moved away on the next line.
  icon->hasAlpha = MixedAlpha(color);
  icon->color = std::move(color);
  icon->mask = std::move(mask);
  icon->isIcon = isIcon;
  return icon;
}

// Makes an icon or cursor from a picture and derives the mask from its alpha. The picture itself
// is left unchanged.
std::shared_ptr<Icon> IconFromPicture(const Picture& picture, int cx, int cy, bool isIcon) {
  std::vector<Pixel> color = picture.pixels;
  int w = picture.width, h = picture.height;
  // The size counts when both values are positive; 0 by 0 keeps the picture's own size.
  if (cx > 0 && cy > 0 && (cx != w || cy != h)) {
    color = Scale(color, w, h, cx, cy);
    w = cx;
    h = cy;
  }
  const bool alpha = MixedAlpha(color);
  std::vector<uint8_t> mask(color.size());
  // 1 means transparent. Alpha bytes 0, 0, 255 give the mask 1, 1, 0, but 0, 0, 0 give 0, 0, 0,
  // since a picture without alpha would otherwise vanish entirely. Partly transparent pixels get 0
  // and rely on their alpha.
  for (size_t i = 0; i < color.size(); ++i) mask[i] = alpha && (color[i] >> 24) == 0 ? 1 : 0;
  return MakeIcon(w, h, std::move(color), std::move(mask), isIcon);
}

// ---- Stock icons and cursors: plain pictures a person can tell apart.

Picture StockIconPicture(int id) {
  // Starts fully transparent. Pixels that put() does not touch keep alpha 0, and IconFromPicture
  // turns them into mask bits.
  Picture p{kIconSize, kIconSize, std::vector<Pixel>(size_t(kIconSize * kIconSize), 0)};
  // Forces alpha to 255, so that even black counts as drawn.
  auto put = [&](int x, int y, Pixel c) { p.pixels[size_t(y * kIconSize + x)] = c | 0xFF000000u; };
  if (id == 32512 || id == 32517) {  // application, logo: a small window
    for (int y = 2; y < 30; ++y)
      for (int x = 2; x < 30; ++x) {
        const bool frame = x == 2 || x == 29 || y == 2 || y == 29;
        // Inside the black frame, rows 3 to 7 form a blue title bar and the rows from 8 on are
        // white.
        put(x, y, frame ? 0x000000 : y < 8 ? 0x0A246A : 0xFFFFFF);
      }
    return p;
  }
  // Used for ids that the switch does not list.
  Pixel color = 0x0000FF;
  switch (id) {
    case 32513: color = 0xD00000; break;  // hand / error
    case 32514: color = 0x0050C0; break;  // question
    case 32515: color = 0xF0C000; break;  // exclamation / warning
    case 32516: color = 0x0080FF; break;  // asterisk / information
    case 32518: color = 0x2050A0; break;  // shield
    default: break;
  }
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // Measures from pixel centres, so the disc is symmetric: column 15 gives -0.5 and column 16
      // gives +0.5.
      const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
      const double r = std::sqrt(dx * dx + dy * dy);
      // A disc of radius 14 whose outermost pixel is a black ring.
      if (r <= 14) put(x, y, r > 13 ? 0x000000 : color);
      // Draws a white exclamation mark over the disc: columns 14 to 17, rows 7 to 24, with rows 19
      // and 20 left out to separate the dot. Every disc colour gets the same mark.
      if (std::abs(dx) < 2 && dy > -9 && dy < 9 && (dy < 3 || dy > 5)) put(x, y, 0xFFFFFF);
    }
  return p;
}

// Draws the cursor on a transparent square and sets the hotspot to match the shape: the tip for
// arrows, the middle for the others.
std::shared_ptr<Icon> StockCursor(int id) {
  Picture p{kIconSize, kIconSize, std::vector<Pixel>(size_t(kIconSize * kIconSize), 0)};
  auto put = [&](int x, int y, Pixel c) { p.pixels[size_t(y * kIconSize + x)] = c | 0xFF000000u; };
  POINT hotspot{16, 16};
  if (id == 32512 || id == 32650 || id == 32651) {  // arrows
    hotspot = POINT{0, 0};
    // Row y spans columns 0 to y, at most 11, which makes a triangle with its tip at (0, 0). The
    // left edge, the diagonal and the last row are black, the inside white.
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x <= y && x < 12; ++x) put(x, y, x == 0 || x == y || y == 16 ? 0x000000 : 0xFFFFFF);
  } else if (id == 32513) {  // I-beam
    for (int y = 8; y < 24; ++y) put(16, y, 0x000000);
    for (int x = 13; x < 20; ++x) {
      put(x, 8, 0x000000);
      put(x, 23, 0x000000);
    }
  } else {  // crosses for the rest
    for (int i = 4; i < 28; ++i) {
      put(16, i, 0x000000);
      put(i, 16, 0x000000);
    }
  }
  // A size of 0 by 0 keeps the drawn size. The hotspot is set afterwards because IconFromPicture
  // does not take one.
  auto icon = IconFromPicture(p, 0, 0, false);
  icon->hotspot = hotspot;
  return icon;
}

// State shared by the loaders and the cursor calls. It is reached with Mutex() held.
struct Cache {
  // The bool is needed because icon and cursor ids overlap: 32512 is a valid stock id for both.
  std::map<std::pair<bool, int>, HICON> stock;  // (icon, id)
  // Keyed by module, id, image type, requested size and the flags that change the result. An entry
  // can outlive its object, so readers check the handle with Find first.
  std::map<std::tuple<HMODULE, int, UINT, int, int, UINT>, HANDLE> shared;
  HCURSOR current = nullptr;
  int showCount = 0;
};

// Created on first use and not deleted, so it stays usable while other statics are being destroyed
// at exit.
Cache& TheCache() {
  static auto* cache = new Cache();
  return *cache;
}

// Builds a stock picture on first request and returns the same handle from then on. The id must
// already have passed IsStockIconId or IsStockCursorId.
HICON StockIconHandle(bool isIcon, int id) {
  auto& stock = TheCache().stock;
  auto it = stock.find({isIcon, id});
  if (it != stock.end()) return it->second;
  auto icon = isIcon ? IconFromPicture(StockIconPicture(id), 0, 0, true) : StockCursor(id);
  // Makes DestroyIcon succeed without removing the object, so the cached handle stays valid.
  icon->shared = true;
  icon->stock = true;
  HICON handle = RegisterIcon(icon);
  stock[{isIcon, id}] = handle;
  return handle;
}

bool IsStockIconId(int id) { return id >= 32512 && id <= 32518; }
bool IsStockCursorId(int id) {
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651 && id != 32647);
}

// Puts a straight-alpha pixel over d. The channels are first multiplied by alpha, as the blend
// expects premultiplied input. Adding 127 rounds to nearest: channel 200 at alpha 200 gives 40127
// / 255 = 157, where plain division would give 156. The alpha byte is cleared from the result.
Pixel StraightOver(Pixel c, Pixel d) {
  const Pixel a = c >> 24;
  Pixel premultiplied = a << 24;
  for (int shift = 0; shift < 24; shift += 8) premultiplied |= ((((c >> shift) & 0xFF) * a + 127) / 255) << shift;
  return BlendOver(premultiplied, d, 255, true) & kRgbMask;
}

// Handles IMAGE_ICON and IMAGE_CURSOR. Without an instance the id names a stock picture; with one
// it names a resource of that module. The caller holds the lock.
HANDLE LoadIconImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  const bool isIcon = type == IMAGE_ICON;
  int id = 0;
  if (flags & LR_LOADFROMFILE) {
    SetLastError(ERROR_BAD_FORMAT);  // icon and cursor files are not read
    return nullptr;
  }
  if (!ResourceId(name, id)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Done before the cache key is built, so a default-size request and an explicit 32 by 32 one
  // share an entry.
  if (flags & LR_DEFAULTSIZE) {
    if (cx == 0) cx = kIconSize;
    if (cy == 0) cy = kIconSize;
  }
  if (instance == nullptr) {
    if (isIcon ? !IsStockIconId(id) : !IsStockCursorId(id)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    HICON stock = StockIconHandle(isIcon, id);
    // At the stock size the cached handle is returned whether or not LR_SHARED was given.
    if ((cx == 0 || cx == kIconSize) && (cy == 0 || cy == kIconSize)) return stock;
    auto icon = FindIcon(stock);
    // Another size gets a newly registered copy on each call, and that copy is not cached.
    auto copy = MakeIcon(cx, cy, Scale(icon->color, icon->width, icon->height, cx, cy),
                         ScaleMask(icon->mask, icon->width, icon->height, cx, cy), isIcon);
    copy->hotspot = icon->hotspot;
    return RegisterIcon(copy);
  }
  // The last part is zero because no flag changes the pixels of an icon; bitmaps put theirs there.
  const auto key = std::make_tuple(instance, id, type, cx, cy, UINT(0));
  auto& shared = TheCache().shared;
  if (flags & LR_SHARED) {
    auto it = shared.find(key);
    // If the cached handle no longer resolves, the resource is loaded again and the entry replaced
    // below.
    if (it != shared.end() && Find(it->second)) return it->second;
  }
  Picture picture;
  if (!FromResource(FindIconResource(instance, id), picture)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto icon = IconFromPicture(picture, cx, cy, isIcon);
  // A cursor's hotspot is its centre, worked out after scaling: 48 by 48 gives (24, 24).
  if (!isIcon) icon->hotspot = POINT{icon->width / 2, icon->height / 2};
  // Shared icons belong to the system, like stock objects.
  icon->shared = icon->stock = (flags & LR_SHARED) != 0;
  HICON handle = RegisterIcon(icon);
  if (flags & LR_SHARED) shared[key] = handle;
  return handle;
}

// Loads a bitmap from a file or resource, then applies transparency, scaling and conversion in
// that order. The caller holds the lock.
HANDLE LoadBitmapImage(HINSTANCE instance, LPCWSTR name, int cx, int cy, UINT flags) {
  Picture picture;
  // Stays -1 for a file, which keeps file bitmaps out of the shared cache at the end.
  int id = -1;
  const auto& shared = TheCache().shared;
  std::tuple<HMODULE, int, UINT, int, int, UINT> key;
  if (flags & LR_LOADFROMFILE) {
    if (!FromBmpFile(name, picture)) return nullptr;
  } else {
    if (!ResourceId(name, id) || instance == nullptr) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    // These flags change the pixels or the kind of bitmap, so the same resource loaded with other
    // flags needs its own entry.
    key = std::make_tuple(instance, id, UINT(IMAGE_BITMAP), cx, cy,
                          flags & (LR_CREATEDIBSECTION | LR_MONOCHROME | LR_LOADTRANSPARENT));
    if (flags & LR_SHARED) {
      auto it = shared.find(key);
      if (it != shared.end() && Find(it->second)) return it->second;
    }
    if (!FromResource(FindBitmapResource(instance, id), picture)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
  }
  if ((flags & LR_LOADTRANSPARENT) && !picture.pixels.empty()) {
    // The top left pixel names the colour to replace. It is copied first because the loop
    // overwrites that pixel as well.
    const Pixel key0 = picture.pixels[0] & kRgbMask;
    const Pixel window = FromColorRef(GetSysColor(COLOR_WINDOW)) | 0xFF000000u;
    for (Pixel& p : picture.pixels)
      if ((p & kRgbMask) == key0) p = window;
  }
  // Unlike for icons, one size can be given alone: a 100 by 50 picture with cx = 20 becomes 20 by
  // 50.
  if (cx > 0 || cy > 0) {
    const int w = cx > 0 ? cx : picture.width, h = cy > 0 ? cy : picture.height;
    picture.pixels = Scale(picture.pixels, picture.width, picture.height, w, h);
    picture.width = w;
    picture.height = h;
  }
  auto bitmap = BitmapFromPicture(picture, (flags & LR_CREATEDIBSECTION) != 0, (flags & LR_MONOCHROME) != 0);
  HBITMAP handle = RegisterBitmap(bitmap);
  if (handle != nullptr && (flags & LR_SHARED) && id >= 0) TheCache().shared[key] = handle;
  return handle;
}

}  // namespace

// Finds icons and cursors alike. Callers test the result for null.
std::shared_ptr<Icon> FindIcon(HICON icon) { return FindAs<Icon>(icon, Kind::Icon); }

// Stretches the icon over the device rectangle d, clipped to the DC. An empty or inverted
// rectangle draws nothing.
void DrawIconPixels(Dc& dc, const Icon& icon, const RECT& d, UINT flags) {
  PixelStore* store = dc.Store();
  const int64_t dw = int64_t(d.right) - d.left, dh = int64_t(d.bottom) - d.top;
  if (store == nullptr || dw <= 0 || dh <= 0 || icon.width < 1 || icon.height < 1) return;
  for (const RECT& clip : ClipRects(dc)) {
    RECT r;
    if (!Intersect(clip, d, r)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      // Measured from d.top rather than from the clipped r.top, so clipping does not shift the
      // picture. A 32-row icon drawn 64 high reads source row 5 for the tenth row below the top.
      const size_t sy = size_t((int64_t(y) - d.top) * icon.height / dh);
      for (int x = r.left; x < r.right; ++x) {
        const size_t i = sy * size_t(icon.width) + size_t((int64_t(x) - d.left) * icon.width / dw);
        const Pixel c = icon.color[i];
        const bool transparent = icon.mask[i] != 0;
        const Pixel D = store->Get(x, y);
        Pixel out = D;
        // DI_NORMAL is DI_IMAGE and DI_MASK together, so both bits are needed here; the branches
        // below serve one bit alone.
        if ((flags & DI_NORMAL) == DI_NORMAL) {
          // With alpha the mask is not consulted. Without it the classic AND and XOR apply: a set
          // mask bit keeps the destination, then the colour is XORed in, so black leaves it as it
          // was and white inverts it.
          if (icon.hasAlpha) out = StraightOver(c, D);
          else out = ((transparent ? D : 0) ^ c) & kRgbMask;
        } else if (flags & DI_IMAGE) {
          out = c & kRgbMask;
        } else if (flags & DI_MASK) {
          out = transparent ? D : 0;
        }
        store->Set(x, y, out);
      }
    }
  }
}

}  // namespace win32::gdi

using namespace win32::gdi;

// Passes zero sizes and no flags: the picture's own size, and a new bitmap on each call that the
// caller deletes.
HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  // The helpers rely on this lock. ImageList_LoadImageW calls in while already holding it, so the
  // mutex must be recursive.
  Lock lock(Mutex());
  // Negative sizes must stop here, because the scaling code casts them to size_t.
  if (cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP: return LoadBitmapImage(instance, name, cx, cy, flags);
    case IMAGE_ICON:
    case IMAGE_CURSOR: return LoadIconImage(instance, name, type, cx, cy, flags);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Copies a bitmap, icon or cursor, scaling if asked. Zero sizes mean those of the source, or 32
// for icons and cursors with LR_DEFAULTSIZE.
HANDLE WINAPI CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  Lock lock(Mutex());
  if (type == IMAGE_BITMAP) {
    auto source = FindBitmap(static_cast<HBITMAP>(image));
    if (!source || cx < 0 || cy < 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    const int w = cx > 0 ? cx : source->store.width, h = cy > 0 ? cy : source->store.height;
    const bool dib = (flags & LR_CREATEDIBSECTION) != 0, mono = (flags & LR_MONOCHROME) != 0;
    // The original is good enough only if size and kind both match and no monochrome conversion
    // was asked for.
    if ((flags & LR_COPYRETURNORG) && w == source->store.width && h == source->store.height && !mono &&
        dib == source->dibSection)
      return image;
    Picture picture{source->store.width, source->store.height, ReadPixels(source->store)};
    if (w != picture.width || h != picture.height) {
      picture.pixels = Scale(picture.pixels, picture.width, picture.height, w, h);
      picture.width = w;
      picture.height = h;
    }
    const int bpp = mono ? 1 : source->store.bpp;
    auto copy = NewBitmap(w, h, bpp, dib);
    if (!copy) return nullptr;
    // A 1-bit copy of a 1-bit source takes over its two colours, before the pixels are stored.
    if (bpp == 1 && !mono) copy->store.palette = source->store.palette;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) copy->store.Set(x, y, picture.pixels[size_t(y) * size_t(w) + size_t(x)]);
    if (dib) {
      copy->dibSection = true;
      copy->header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, WORD(bpp), BI_RGB, DWORD(copy->store.Bytes()),
                                      0, 0, 0, 0};
    }
    HBITMAP handle = RegisterBitmap(copy);
    // The original goes only after the copy has a handle, so a failed copy leaves the caller's
    // image in place.
    if (handle != nullptr && (flags & LR_COPYDELETEORG)) DeleteObject(image);
    return handle;
  }
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    auto source = FindIcon(static_cast<HICON>(image));
    if (!source || cx < 0 || cy < 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (flags & LR_DEFAULTSIZE) {
      if (cx == 0) cx = kIconSize;
      if (cy == 0) cy = kIconSize;
    }
    const int w = cx > 0 ? cx : source->width, h = cy > 0 ? cy : source->height;
    if ((flags & LR_COPYRETURNORG) && w == source->width && h == source->height) return image;
    auto copy = MakeIcon(w, h, Scale(source->color, source->width, source->height, w, h),
                         ScaleMask(source->mask, source->width, source->height, w, h), source->isIcon);
    copy->hotspot = source->hotspot;
    HICON handle = RegisterIcon(copy);
    // A shared original survives this, since DestroyIcon leaves such icons registered.
    if (flags & LR_COPYDELETEORG) DestroyIcon(static_cast<HICON>(image));
    return handle;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// LR_SHARED makes repeated calls return the same handle while it is alive, and LR_DEFAULTSIZE
// makes the icon 32 by 32.
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HICON WINAPI CreateIconIndirect(PICONINFO info) {
  Lock lock(Mutex());
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mask = FindBitmap(info->hbmMask);
  auto color = FindBitmap(info->hbmColor);
  // The mask is required. A null colour bitmap is valid and means a monochrome icon, but a
  // non-null handle that is not found is an error.
  if (!mask || (info->hbmColor != nullptr && !color)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const PixelStore& m = mask->store;
  int w = m.width, h = m.height;
  std::vector<Pixel> pixels;
  if (color) {
    w = color->store.width;
    h = color->store.height;
    pixels = ReadPixels(color->store);
    // Clears the top byte of shallower bitmaps, so that MakeIcon cannot mistake it for alpha.
    if (color->store.bpp != 32)
      for (Pixel& p : pixels) p &= kRgbMask;
  } else {
    // A monochrome icon: the mask's top half is the AND mask, its bottom
    // half the picture.
    h = m.height / 2;
    if (h < 1) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // With a 32 by 64 mask, h is 32: icon row 0 takes its picture from mask row 32 and its mask
    // from row 0.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(m.Get(x, y + h) & kRgbMask);
  }
  std::vector<uint8_t> bits(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bits[size_t(y) * size_t(w) + size_t(x)] = m.Contains(x, y) && (m.Get(x, y) & kRgbMask) ? 1 : 0;
  auto icon = MakeIcon(w, h, std::move(pixels), std::move(bits), info->fIcon != FALSE);
  // The given hotspot is used for cursors; icons get their centre.
  icon->hotspot = info->fIcon ? POINT{w / 2, h / 2} : POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
  // The icon holds copies of the pixels, so both bitmaps still belong to the caller.
  return RegisterIcon(icon);
}

HICON WINAPI CopyIcon(HICON icon) { return static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 0, 0, 0)); }

// Also serves cursors. An unknown handle fails, while a shared one reports success and stays
// registered.
BOOL WINAPI DestroyIcon(HICON handle) {
  Lock lock(Mutex());
  auto icon = FindIcon(handle);
  if (!icon) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  if (icon->shared) return TRUE;
  Unregister(handle);
  return TRUE;
}

// Gives the caller two new bitmaps to delete. Both are created before either is registered, so a
// failure leaves no stray handle behind.
BOOL WINAPI GetIconInfo(HICON handle, PICONINFO info) {
  Lock lock(Mutex());
  auto icon = FindIcon(handle);
  if (!icon || info == nullptr) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  auto color = NewBitmap(icon->width, icon->height, 32, false);
  if (!color) return FALSE;
  auto mask = NewBitmap(icon->width, icon->height, 1, false);
  if (!mask) return FALSE;
  for (int y = 0; y < icon->height; ++y)
    for (int x = 0; x < icon->width; ++x) {
      const size_t i = size_t(y) * size_t(icon->width) + size_t(x);
      color->store.Set(x, y, icon->color[i]);
      // White marks transparent, which is how CreateIconIndirect reads a mask.
      mask->store.Set(x, y, icon->mask[i] ? kRgbMask : 0);
    }
  info->fIcon = icon->isIcon ? TRUE : FALSE;
  info->xHotspot = DWORD(icon->hotspot.x);
  info->yHotspot = DWORD(icon->hotspot.y);
  info->hbmColor = RegisterBitmap(color);
  info->hbmMask = RegisterBitmap(mask);
  return TRUE;
}

// The two unnamed parameters, animation step and background brush, are ignored.
BOOL WINAPI DrawIconEx(HDC dcHandle, int x, int y, HICON iconHandle, int cx, int cy, UINT, HBRUSH, UINT flags) {
  Lock lock(Mutex());
  auto dc = FindDc(dcHandle);
  auto icon = FindIcon(iconHandle);
  if (!dc || !icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? kIconSize : icon->width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? kIconSize : icon->height;
  // Flags with neither drawing bit set are treated as a normal draw.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  // Only the position is converted to device units; cx and cy are used as device pixels.
  const POINT p = dc->ToDevice(x, y);
  DrawIconPixels(*dc, *icon, RECT{p.x, p.y, p.x + cx, p.y + cy}, flags);
  return TRUE;
}

// DI_DEFAULTSIZE makes the drawing 32 by 32 whatever the icon's own size.
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// Records the handle without checking it and returns the one before, so a caller can restore it
// later.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  Lock lock(Mutex());
  HCURSOR previous = TheCache().current;
  TheCache().current = cursor;
  return previous;
}

HCURSOR WINAPI GetCursor() {
  Lock lock(Mutex());
  return TheCache().current;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HCURSOR WINAPI CopyCursor(HCURSOR cursor) {
  return static_cast<HCURSOR>(CopyImage(cursor, IMAGE_CURSOR, 0, 0, 0));
}

// Returns the new count: from 0, hiding gives -1 and showing again gives 0.
int WINAPI ShowCursor(BOOL show) {
  Lock lock(Mutex());
  return show ? ++TheCache().showCount : --TheCache().showCount;
}
