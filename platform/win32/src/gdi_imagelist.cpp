// Image lists of the common controls.
#include "gdi_internal.h"

#include <algorithm>

namespace win32::gdi {
namespace {

// One picture of a list. Its vectors have no size of their own and are laid out by the list's cx
// and cy, so an image fits only lists of the same size.
struct Image {
  std::vector<Pixel> color;   // cx * cy, top row first
  std::vector<uint8_t> mask;  // 1: transparent
  // Set by Settle. When true, DrawImage blends by alpha and does not use the mask to decide what
  // shows.
  bool hasAlpha = false;
};

// The object behind an HIMAGELIST. Each entry of images holds cx * cy pixels and mask bytes, so
// the size must not change while images remain.
struct ImageList : Object {
  ImageList() : Object(Kind::ImageList) {}
  int cx = 0, cy = 0;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  // Overlay n keeps its image index in slot n - 1. The zeros set here would mean image 0, so code
  // that makes an empty list fills in -1 for unset.
  std::array<int, 15> overlays{};
  // The strip bitmaps ImageList_GetImageInfo hands out, owned by the list.
  HBITMAP infoImage = nullptr;
  HBITMAP infoMask = nullptr;

  bool Masked() const { return (flags & ILC_MASK) != 0; }
  // 0xFE leaves out the lowest bit, ILC_MASK, and keeps the colour depth bits.
  bool Color32() const { return (flags & 0xFE) == ILC_COLOR32; }
  // Also refuses -1, so an unset overlay simply fails this test.
  bool Valid(int i) const { return i >= 0 && size_t(i) < images.size(); }
  // A fully transparent black image, used to grow a list and as the canvas for a merge.
  Image Blank() const {
    Image image;
    image.color.assign(size_t(cx) * size_t(cy), 0);
    image.mask.assign(size_t(cx) * size_t(cy), 1);
    return image;
  }
  // Destroying the list drops them (never from a destructor: the table
  // may be in the middle of an erase then).
  void DropInfo() {
    // Takes both strips out of the handle table and clears the fields, so a second call does
    // nothing.
    for (HBITMAP* b : {&infoImage, &infoMask}) {
      if (*b != nullptr) {
        // Cleared before the handle goes, since a caller may have selected the strip into a DC.
        if (auto bitmap = FindBitmap(*b)) bitmap->selectedInto = nullptr;
        Unregister(*b);
        *b = nullptr;
      }
    }
  }
};

// State of the one drag that can run at a time. It is reached with Mutex() held, and the list
// field owns its handle.
struct Drag {
  HIMAGELIST list = nullptr;  // a one-image copy owned by the drag
  POINT hotspot{};
  POINT position{};
  HWND lock = nullptr;
  bool shown = false;
};

// Created on first use and not deleted, so it outlives other statics at exit.
Drag& TheDrag() {
  static auto* drag = new Drag();
  return *drag;
}

std::shared_ptr<ImageList> FindList(HIMAGELIST list) {
  return FindAs<ImageList>(list, Kind::ImageList);
}

// True only if some pixel is not fully transparent and some pixel is not fully opaque. Alpha bytes
// 0, 0, 255 pass; a picture with 255 throughout, or 0 throughout, does not and is drawn by its
// mask. This is stricter than the test of the same name for icons.
bool MixedAlpha(const std::vector<Pixel>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [](Pixel p) { return (p >> 24) != 0; }) &&
         std::any_of(pixels.begin(), pixels.end(), [](Pixel p) { return (p >> 24) != 0xFF; });
}

// Keeps what the list's depth keeps: 24-bit and smaller lists drop alpha.
void Settle(const ImageList& list, Image& image) {
  if (!list.Color32()) {
    for (Pixel& p : image.color) p &= kRgbMask;
    image.hasAlpha = false;
  } else {
    // Worked out from the final pixels, so callers must finish their changes to the colours before
    // calling Settle.
    image.hasAlpha = MixedAlpha(image.color);
  }
  // A list without ILC_MASK has no transparent pixels. The mask is cleared before the loop below,
  // which would otherwise blacken pixels that should show.
  if (!list.Masked()) std::fill(image.mask.begin(), image.mask.end(), uint8_t(0));
  // Masked pixels are black in the picture, so that drawing with the mask
  // shows what is beneath.
  if (!image.hasAlpha)
    for (size_t i = 0; i < image.color.size(); ++i)
      if (image.mask[i]) image.color[i] = 0;
}

// Cuts images of the list's size from a bitmap, left to right.
bool Cut(const ImageList& list, HBITMAP imageHandle, HBITMAP maskHandle, const std::optional<COLORREF>& maskColor,
         std::vector<Image>& out) {
  // Returns false for bad handles. A bitmap narrower than one image returns true with nothing in
  // out, so callers check for that as well.
  auto bitmap = FindBitmap(imageHandle);
  if (!bitmap || list.cx < 1 || list.cy < 1) return false;
  auto mask = maskHandle != nullptr ? FindBitmap(maskHandle) : nullptr;
  if (maskHandle != nullptr && !mask) return false;
  const PixelStore& s = bitmap->store;
  // Rounds down: a strip 70 wide cut into images 16 wide gives 4, and the last 6 columns are
  // ignored.
  const int count = s.width / list.cx;
  const Pixel key = maskColor ? FromColorRef(*maskColor) : 0;
  for (int k = 0; k < count; ++k) {
    Image image;
    image.color.resize(size_t(list.cx) * size_t(list.cy));
    image.mask.resize(image.color.size());
    for (int y = 0; y < list.cy; ++y)
      for (int x = 0; x < list.cx; ++x) {
        const size_t i = size_t(y) * size_t(list.cx) + size_t(x);
        const int sx = k * list.cx + x;
        // Rows below a bitmap that is shorter than the list's images become transparent.
        if (!s.Contains(sx, y)) {
          image.mask[i] = 1;
          continue;
        }
        Pixel p = s.Get(sx, y);
        // Clears the top byte of shallower bitmaps, so that it is not taken for alpha in a 32-bit
        // list.
        if (s.bpp != 32) p &= kRgbMask;
        image.color[i] = p;
        // A key colour takes precedence over a mask bitmap. The alpha byte is left out of the
        // comparison.
        if (maskColor) image.mask[i] = (p & kRgbMask) == key ? 1 : 0;
        else if (mask) image.mask[i] = mask->store.Contains(sx, y) && (mask->store.Get(sx, y) & kRgbMask) ? 1 : 0;
      }
    // A colour-keyed 32-bit picture loses its key colour from the alpha too.
    if (maskColor)
      for (size_t i = 0; i < image.color.size(); ++i)
        if (image.mask[i]) image.color[i] &= kRgbMask;
    Settle(list, image);
    out.push_back(std::move(image));
  }
  return true;
}

// Scales an icon to the list's size by nearest neighbour: for a 32-wide icon in a 16-wide list, x
// = 5 reads column 10. Colour and mask use the same index and stay aligned. The icon must not be
// empty.
Image FromIcon(const ImageList& list, const Icon& icon) {
  Image image;
  image.color.resize(size_t(list.cx) * size_t(list.cy));
  image.mask.resize(image.color.size());
  for (int y = 0; y < list.cy; ++y)
    for (int x = 0; x < list.cx; ++x) {
      const size_t i = size_t(y) * size_t(list.cx) + size_t(x);
      const size_t j = size_t(int64_t(y) * icon.height / list.cy) * size_t(icon.width) +
                       size_t(int64_t(x) * icon.width / list.cx);
      image.color[i] = icon.color[j];
      image.mask[i] = icon.mask[j];
    }
  Settle(list, image);
  return image;
}

HIMAGELIST RegisterList(std::shared_ptr<ImageList> list) {
  return static_cast<HIMAGELIST>(Register(std::move(list)));
}

// Copies everything but the two strip bitmaps. Those stay null in the copy, because two lists
// owning the same handles would both drop them.
std::shared_ptr<ImageList> CopyList(const ImageList& source) {
  auto copy = std::make_shared<ImageList>();
  copy->cx = source.cx;
  copy->cy = source.cy;
  copy->flags = source.flags;
  copy->bk = source.bk;
  copy->images = source.images;
  copy->overlays = source.overlays;
  return copy;
}

// Weighted average per channel: 200 and 100 with percentB = 25 give (200 * 75 + 100 * 25) / 100 =
// 175. The alpha byte of the result is zero.
Pixel Mix(Pixel a, Pixel b, int percentB) {
  Pixel out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int v = (int((a >> shift) & 0xFF) * (100 - percentB) + int((b >> shift) & 0xFF) * percentB) / 100;
    out |= Pixel(v) << shift;
  }
  return out;
}

// Multiplies the channels by alpha, rounding to nearest, before the blend: channel 255 at alpha 51
// becomes 51. The result has its alpha byte cleared.
Pixel StraightOver(Pixel c, Pixel d) {
  const Pixel a = c >> 24;
  Pixel premultiplied = a << 24;
  for (int shift = 0; shift < 24; shift += 8) premultiplied |= ((((c >> shift) & 0xFF) * a + 127) / 255) << shift;
  return BlendOver(premultiplied, d, 255, true) & kRgbMask;
}

// Draws one image unscaled at a device position. dx and dy must not exceed the list's cx and cy,
// because the pixel index is not checked; ImageList_DrawEx clamps them.
void DrawImage(Dc& dc, const ImageList& list, const Image& image, POINT at, int dx, int dy, COLORREF bk, COLORREF fg,
               UINT style) {
  PixelStore* store = dc.Store();
  if (store == nullptr) return;
  // Decides whether masked pixels are skipped or filled with bk. With CLR_NONE there is no colour
  // to fill with, so they are skipped.
  const bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE || !list.Masked();
  // ILD_BLEND50 wins if both blend bits are set.
  const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  // Without a colour of its own, the blend goes towards the system highlight colour.
  const Pixel highlight = FromColorRef(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
  const Pixel background = FromColorRef(bk);
  const RECT d = Extent(at.x, at.y, dx, dy);
  for (const RECT& clip : ClipRects(dc)) {
    RECT r;
    if (!Intersect(clip, d, r)) continue;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        // Counted from the image's origin, not from the clipped rectangle, so a partly hidden
        // image keeps its place.
        const size_t i = size_t(y - at.y) * size_t(list.cx) + size_t(x - at.x);
        const bool masked = image.mask[i] != 0;
        const Pixel D = store->Get(x, y);
        Pixel out;
        // The order matters: a mask draw ignores the colours, alpha comes before the mask, and the
        // mask decides for what remains.
        if (style & ILD_MASK) {
          out = masked ? kRgbMask : 0;
        } else if (image.hasAlpha) {
          out = StraightOver(image.color[i], D);
        } else if (masked) {
          if (transparent) continue;
          out = background;
        } else {
          out = image.color[i] & kRgbMask;
        }
        // Masked pixels are left out, so that the highlight tints the picture and not the
        // background around it.
        if (blend && !masked && !(style & ILD_MASK)) out = Mix(out, highlight, blend);
        store->Set(x, y, out);
      }
  }
}

// Fills the strip bitmaps of ImageList_GetImageInfo: every image in a row.
void MakeInfo(ImageList& list) {
  // An empty list still gets a strip one image wide, as a bitmap needs some width.
  const int count = std::max<int>(1, int(list.images.size()));
  auto image = FindBitmap(list.infoImage);
  auto mask = FindBitmap(list.infoMask);
  // While the size fits, the same two bitmaps are refilled and their handles stay valid. Five 16
  // by 16 images need 80 by 16; adding a sixth makes new ones.
  if (!image || !mask || image->store.width != list.cx * count || image->store.height != list.cy) {
    list.DropInfo();
    image = NewBitmap(list.cx * count, list.cy, 32, false, false);
    mask = NewBitmap(list.cx * count, list.cy, 1, false, false);
    // DropInfo has already cleared the handles, so the caller sees null after a failure.
    if (!image || !mask) return;
    list.infoImage = RegisterBitmap(image);
    list.infoMask = RegisterBitmap(mask);
  }
  // Copied on every call, so the strips show the images as they are now.
  for (size_t k = 0; k < list.images.size(); ++k)
    for (int y = 0; y < list.cy; ++y)
      for (int x = 0; x < list.cx; ++x) {
        const size_t i = size_t(y) * size_t(list.cx) + size_t(x);
        const int sx = int(k) * list.cx + x;
        image->store.Set(sx, y, list.images[k].color[i]);
        mask->store.Set(sx, y, list.images[k].mask[i] ? kRgbMask : 0);
      }
}

}  // namespace
}  // namespace win32::gdi

using namespace win32::gdi;

// The initial count is checked but creates no images, and the unnamed growth step is ignored.
// Sizes run from 1 to 16384.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  if (cx < 1 || cy < 1 || cx > 0x4000 || cy > 0x4000 || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_shared<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->overlays.fill(-1);
  return RegisterList(list);
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST handle) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list) return FALSE;
  // The strips belong to the list and go first, while it is still registered.
  list->DropInfo();
  Unregister(handle);
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST handle) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  return list ? int(list->images.size()) : 0;
}

// New entries are blank and transparent; a smaller count drops images from the end.
BOOL WINAPI ImageList_SetImageCount(HIMAGELIST handle, UINT count) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  // The limit of 1048576 images stops an absurd count before it is allocated.
  if (!list || count > 0x100000) return FALSE;
  list->images.resize(count, list->Blank());
  return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list || cx == nullptr || cy == nullptr) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

// Changes the size of later images and empties the list.
BOOL WINAPI ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list || cx < 1 || cy < 1 || cx > 0x4000 || cy > 0x4000) return FALSE;
  list->cx = cx;
  list->cy = cy;
  // The old images were laid out for the old size and would be indexed wrongly with the new one.
  list->images.clear();
  return TRUE;
}

// Returns the colour before. CLR_NONE can mean a bad handle or that no colour was set.
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list) return CLR_NONE;
  const COLORREF previous = list->bk;
  list->bk = color;
  return previous;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST handle) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  return list ? list->bk : CLR_NONE;
}

// Appends the images of a strip and returns the index of the first one, or -1. Adding a strip of
// three to a list of four returns 4.
int WINAPI ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  std::vector<Image> images;
  // The images are cut into a local vector first, so a failure leaves the list as it was.
  if (!list || !Cut(*list, image, mask, std::nullopt, images) || images.empty()) return -1;
  const int first = int(list->images.size());
  for (Image& i : images) list->images.push_back(std::move(i));
  return first;
}

// Like ImageList_Add, but pixels of the given colour become transparent.
int WINAPI ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  std::vector<Image> images;
  if (!list || !Cut(*list, image, nullptr, mask, images) || images.empty()) return -1;
  const int first = int(list->images.size());
  for (Image& i : images) list->images.push_back(std::move(i));
  return first;
}

// Index -1 appends the icon; otherwise it replaces that image. The list keeps scaled copies of the
// pixels, so the icon stays with the caller.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON iconHandle) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  auto icon = FindIcon(iconHandle);
  if (!list || !icon || icon->width < 1 || icon->height < 1 || (index != -1 && !list->Valid(index))) return -1;
  Image image = FromIcon(*list, *icon);
  if (index == -1) {
    list->images.push_back(std::move(image));
    return int(list->images.size()) - 1;
  }
  list->images[size_t(index)] = std::move(image);
  return index;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  std::vector<Image> images;
  if (!list || !list->Valid(index) || !Cut(*list, image, mask, std::nullopt, images) || images.empty()) return FALSE;
  // Even if the bitmap holds several images, only the first is used.
  list->images[size_t(index)] = std::move(images.front());
  return TRUE;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST handle, int index) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list) return FALSE;
  // -1 empties the list.
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (!list->Valid(index)) return FALSE;
  // The images behind it move down by one index.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

BOOL WINAPI ImageList_Copy(HIMAGELIST dstHandle, int dstIndex, HIMAGELIST srcHandle, int srcIndex, UINT flags) {
  Lock lock(Mutex());
  auto dst = FindList(dstHandle);
  auto src = FindList(srcHandle);
  // As on the home platform, only within one list.
  if (!dst || dst != src || !dst->Valid(dstIndex) || !dst->Valid(srcIndex)) return FALSE;
  // With ILCF_SWAP the two images trade places; without it the source overwrites the destination
  // and stays where it is.
  if (flags & ILCF_SWAP) std::swap(dst->images[size_t(dstIndex)], dst->images[size_t(srcIndex)]);
  else dst->images[size_t(dstIndex)] = dst->images[size_t(srcIndex)];
  return TRUE;
}

// The copy has its own pixels, so later changes to either list do not reach the other.
HIMAGELIST WINAPI ImageList_Duplicate(HIMAGELIST handle) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list) return nullptr;
  return RegisterList(CopyList(*list));
}

// Makes a new one-image list with image b laid over image a at offset (dx, dy). The source lists
// are not changed, and the result belongs to the caller.
HIMAGELIST WINAPI ImageList_Merge(HIMAGELIST aHandle, int indexA, HIMAGELIST bHandle, int indexB, int dx, int dy) {
  Lock lock(Mutex());
  auto a = FindList(aHandle);
  auto b = FindList(bHandle);
  if (!a || !b || !a->Valid(indexA) || !b->Valid(indexB)) return nullptr;
  // The box covers both images, even with negative offsets. Two 16 by 16 images with dx = -4 and
  // dy = 8 give left -4, right 16, top 0 and bottom 24, so 20 by 24, and image a starts at column
  // 4.
  const int left = std::min(0, dx), top = std::min(0, dy);
  const int right = std::max(a->cx, dx + b->cx), bottom = std::max(a->cy, dy + b->cy);
  auto merged = std::make_shared<ImageList>();
  merged->cx = right - left;
  merged->cy = bottom - top;
  merged->flags = ILC_MASK | ILC_COLOR32;
  merged->overlays.fill(-1);
  Image image = merged->Blank();
  auto paint = [&](const ImageList& list, const Image& source, int ox, int oy) {
    for (int y = 0; y < list.cy; ++y)
      for (int x = 0; x < list.cx; ++x) {
        const size_t i = size_t(y) * size_t(list.cx) + size_t(x);
        // Masked pixels leave the canvas alone. In an image with alpha, the alpha decides instead.
        if (source.mask[i] && !source.hasAlpha) continue;
        const size_t j = size_t(y + oy - top) * size_t(merged->cx) + size_t(x + ox - left);
        image.color[j] = source.hasAlpha ? StraightOver(source.color[i], image.color[j]) | 0xFF000000u
                                         : source.color[i] | 0xFF000000u;
        // Marks the canvas pixel as visible, except where the source is fully transparent.
        if (!source.hasAlpha || (source.color[i] >> 24) != 0) image.mask[j] = 0;
      }
  };
  // The first image goes down before the second, so the second ends up on top.
  paint(*a, a->images[size_t(indexA)], 0, 0);
  paint(*b, b->images[size_t(indexB)], dx, dy);
  for (size_t i = 0; i < image.color.size(); ++i)
    if (image.mask[i]) image.color[i] = 0;
  // Visible pixels were made opaque above, so the mask alone describes the result.
  image.hasAlpha = false;
  merged->images.push_back(std::move(image));
  return RegisterList(merged);
}

// Overlays are numbered 1 to 15, and image -1 clears one. The image index must exist at the time
// of the call.
BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list || overlay < 1 || overlay > 15 || (image != -1 && !list->Valid(image))) return FALSE;
  list->overlays[size_t(overlay - 1)] = image;
  return TRUE;
}

// Draws an image and then, if the style names one, its overlay at the same position.
BOOL WINAPI ImageList_DrawEx(HIMAGELIST handle, int index, HDC dcHandle, int x, int y, int dx, int dy, COLORREF bk,
                             COLORREF fg, UINT style) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  auto dc = FindDc(dcHandle);
  if (!list || !dc || !list->Valid(index)) return FALSE;
  // Zero or too large a size means the full image. DrawImage needs this limit, as it does not
  // scale or check its index.
  if (dx <= 0 || dx > list->cx) dx = list->cx;
  if (dy <= 0 || dy > list->cy) dy = list->cy;
  // Replaced by the list's own colour, which may be CLR_NONE and then leaves masked pixels
  // undrawn.
  if (bk == CLR_DEFAULT) bk = list->bk;
  const POINT at = dc->ToDevice(x, y);
  DrawImage(*dc, *list, list->images[size_t(index)], at, dx, dy, bk, fg, style);
  // The overlay number sits in bits 8 to 11: a style of 0x0300 means overlay 3, kept in
  // overlays[2].
  const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
  if (overlay >= 1 && overlay <= 15) {
    const int image = list->overlays[overlay - 1];
    // Skips unset overlays and indexes that no longer exist. The overlay is drawn transparent and
    // without its own overlay bits, so the image beneath stays visible.
    if (list->Valid(image))
      DrawImage(*dc, *list, list->images[size_t(image)], at, dx, dy, CLR_NONE, fg,
                (style & ~UINT(ILD_OVERLAYMASK)) | ILD_TRANSPARENT);
  }
  return TRUE;
}

// Zero sizes draw the full image, and the default colours stand for the list's background and the
// system highlight.
BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// Makes an icon with its own copy of the pixels, which the caller destroys. The unnamed style is
// ignored.
HICON WINAPI ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list || !list->Valid(index)) return nullptr;
  const Image& image = list->images[size_t(index)];
  auto icon = std::make_shared<Icon>();
  icon->width = list->cx;
  icon->height = list->cy;
  icon->color = image.color;
  icon->mask = image.mask;
  icon->hasAlpha = image.hasAlpha;
  // Without real alpha the top byte is cleared, so it cannot pass for alpha later on.
  if (!image.hasAlpha)
    for (Pixel& p : icon->color) p &= kRgbMask;
  icon->hotspot = POINT{list->cx / 2, list->cy / 2};
  return static_cast<HICON>(Register(icon));
}

// The bitmaps in info belong to the list and must not be deleted by the caller. They last until
// the list is destroyed or the strip needs another size.
BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  if (!list || !list->Valid(index) || info == nullptr) return FALSE;
  MakeInfo(*list);
  *info = IMAGEINFO{};
  info->hbmImage = list->infoImage;
  info->hbmMask = list->Masked() ? list->infoMask : nullptr;
  // The image's place in the strip: index 2 in a 16-wide list covers columns 32 to 48, the right
  // edge excluded.
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  // False if the strip bitmaps could not be created.
  return info->hbmImage != nullptr;
}

// Loads a bitmap and cuts it into a new list as high as the bitmap. CLR_NONE as mask makes a list
// without a mask.
HIMAGELIST WINAPI ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int, COLORREF mask, UINT type,
                                       UINT flags) {
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(Mutex());
  // The list takes the pixels; the bitmap itself is not kept.
  auto bitmap = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, flags & ~UINT(LR_SHARED)));
  auto source = FindBitmap(bitmap);
  if (!source) return nullptr;
  // Without a width the images are square: a 64 by 16 bitmap gives four.
  if (cx <= 0) cx = source->store.height;
  const bool masked = mask != CLR_NONE;
  HIMAGELIST list = ImageList_Create(cx, source->store.height, ILC_COLOR32 | (masked ? ILC_MASK : 0), 0, 0);
  // If the list could not be created, this returns -1 for the null handle, and the check below
  // covers both failures.
  const int added = masked ? ImageList_AddMasked(list, bitmap, mask) : ImageList_Add(list, bitmap, nullptr);
  // Done on success and failure alike, as the list has its own pixels by now.
  DeleteObject(bitmap);
  if (added < 0) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

// ---- Dragging

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST handle, int index, int dxHotspot, int dyHotspot) {
  Lock lock(Mutex());
  auto list = FindList(handle);
  // Checked before ImageList_EndDrag, so a bad call does not stop a drag already running.
  if (!list || !list->Valid(index)) return FALSE;
  // Drops the list of an earlier drag, which would otherwise lose its owner when drag.list is set.
  // The local pointer keeps the source alive even if it is that same list.
  ImageList_EndDrag();
  auto copy = CopyList(*list);
  // The dragged picture is now image 0 of the copy, and later changes to the source list do not
  // affect it.
  copy->images = {list->images[size_t(index)]};
  Drag& drag = TheDrag();
  drag.list = RegisterList(copy);
  drag.hotspot = POINT{dxHotspot, dyHotspot};
  drag.position = POINT{};
  drag.lock = nullptr;
  drag.shown = false;
  return TRUE;
}

// Can be called with no drag running; it then just resets the state.
void WINAPI ImageList_EndDrag() {
  Lock lock(Mutex());
  Drag& drag = TheDrag();
  if (drag.list != nullptr) ImageList_Destroy(drag.list);
  drag = Drag{};
}

// Records the window and position and marks the image as shown. Nothing is drawn here;
// CurrentDragImage reports the state.
BOOL WINAPI ImageList_DragEnter(HWND window, int x, int y) {
  Lock lock(Mutex());
  Drag& drag = TheDrag();
  if (drag.list == nullptr) return FALSE;
  drag.lock = window;
  drag.position = POINT{x, y};
  drag.shown = true;
  return TRUE;
}

// Hides the image but keeps the list, so ImageList_DragEnter can show it again. The window
// argument is ignored.
BOOL WINAPI ImageList_DragLeave(HWND) {
  Lock lock(Mutex());
  Drag& drag = TheDrag();
  drag.shown = false;
  drag.lock = nullptr;
  return TRUE;
}

// Updates the position whether or not the image is shown.
BOOL WINAPI ImageList_DragMove(int x, int y) {
  Lock lock(Mutex());
  Drag& drag = TheDrag();
  if (drag.list == nullptr) return FALSE;
  drag.position = POINT{x, y};
  return TRUE;
}

// Changes visibility alone; the lock window and position stay.
BOOL WINAPI ImageList_DragShowNolock(BOOL show) {
  Lock lock(Mutex());
  Drag& drag = TheDrag();
  if (drag.list == nullptr) return FALSE;
  drag.shown = show != FALSE;
  return TRUE;
}

BOOL WINAPI ImageList_SetDragCursorImage(HIMAGELIST handle, int index, int dxHotspot, int dyHotspot) {
  Lock lock(Mutex());
  Drag& drag = TheDrag();
  auto cursor = FindList(handle);
  if (drag.list == nullptr || !cursor || !cursor->Valid(index)) return FALSE;
  // The drag image becomes the cursor's image over the dragged one.
  HIMAGELIST merged = ImageList_Merge(drag.list, 0, handle, index, dxHotspot, dyHotspot);
  // On failure the drag goes on with its old image.
  if (merged == nullptr) return FALSE;
  // The old list is destroyed only now, because the merge read from it. The merged list has its
  // picture at index 0, so this function can be called again.
  ImageList_Destroy(drag.list);
  drag.list = merged;
  return TRUE;
}

// Either pointer may be null. The returned list still belongs to the drag, which destroys it when
// it ends or when the cursor image is set.
HIMAGELIST WINAPI ImageList_GetDragImage(POINT* position, POINT* hotspot) {
  Lock lock(Mutex());
  const Drag& drag = TheDrag();
  if (position != nullptr) *position = drag.position;
  if (hotspot != nullptr) *hotspot = drag.hotspot;
  return drag.list;
}

namespace win32 {

// Gives other code the lock window and visibility as a copy taken under the lock, so both values
// belong together.
DragImageState CurrentDragImage() {
  Lock lock(Mutex());
  return DragImageState{TheDrag().lock, TheDrag().shown};
}

}  // namespace win32
