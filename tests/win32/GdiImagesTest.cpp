// Pictures beyond drawing: the clipboard's bitmap formats, image lists,
// bitmap and icon resources, .bmp files, icons and cursors.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "HeadlessTest.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
// The channels are uneven on purpose of the checks: A read with red and blue swapped gives C, and
// D gives E, so a wrong byte order shows up as a wrong colour.
constexpr COLORREF A = RGB(200, 10, 10), B = RGB(10, 200, 10), C = RGB(10, 10, 200);
constexpr COLORREF D = RGB(250, 250, 0), E = RGB(0, 250, 250), F = RGB(250, 0, 250);

class GdiImages : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Counted after the base class has set up, and compared before it tears down, so only what the
    // test body made is measured.
    objects = win32::LiveGdiObjects();
  }
  void TearDown() override {
    // The clipboard owns the bitmaps placed on it or converted by it. It is emptied first, or they
    // would count as left behind.
    win32::ResetClipboard();
    EXPECT_EQ(win32::LiveGdiObjects(), objects) << "GDI objects left behind";
    HeadlessTest::TearDown();
  }
  int objects = 0;
};

// A memory DC over a bitmap of its own, cleared to a colour.
struct Surface {
  Surface(int w, int h, COLORREF color) {
    // The bitmap is made to match the screen, because a fresh memory DC holds a monochrome bitmap
    // and would yield a monochrome one.
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    Fill(RECT{0, 0, w, h}, color);
  }
  // Covers three states: untouched, released (no DC, but the bitmap is still owned) and taken
  // (both null, nothing to free).
  ~Surface() {
    if (dc != nullptr) Release();
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  void Fill(RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  // Takes the bitmap out of the DC and hands it over.
  HBITMAP Take() {
    // The bitmap leaves the DC before it is handed over, since one that is still selected cannot
    // be deleted or used elsewhere. The caller owns it from here, and the null stops the
    // destructor from freeing it.
    Release();
    HBITMAP b = bitmap;
    bitmap = nullptr;
    return b;
  }
  // Ends drawing but keeps the bitmap. Fill needs the DC and no longer works afterwards, while At
  // reads the bitmap and still does.
  void Release() {
    SelectObject(dc, old);
    DeleteDC(dc);
    dc = nullptr;
  }
  COLORREF At(int x, int y) const { return win32::ReadSurfacePixel(bitmap, x, y); }
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

// A packed 24-bit bottom-up DIB of the 3 x 2 pattern (top row A B C).
std::vector<uint8_t> PackedDib() {
  // Three pixels take 9 bytes, padded to a row of 12, so the block is 40 + 2 * 12 = 64 bytes. The
  // zero fill supplies the padding.
  std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 2 * 12, 0);
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 24, 0, 0, 0, 0};
  std::memcpy(block.data(), &header, sizeof(header));
  const COLORREF rows[2][3] = {{D, E, F}, {A, B, C}};  // bottom row first
  for (int r = 0; r < 2; ++r)
    for (int x = 0; x < 3; ++x) {
      // For r = 1 and x = 2 the offset is 40 + 12 + 6 = 58, the last pixel of the top row. DIB
      // pixels are stored blue first, the reverse of the order in RGB().
      uint8_t* p = block.data() + sizeof(header) + size_t(r) * 12 + size_t(x) * 3;
      p[0] = GetBValue(rows[r][x]);
      p[1] = GetGValue(rows[r][x]);
      p[2] = GetRValue(rows[r][x]);
    }
  return block;
}

// Views the start of the block as its header, so that a test can alter fields in place. The
// pointer holds until the vector is resized.
BITMAPINFOHEADER* h(std::vector<uint8_t>& block) { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }

HGLOBAL Global(const std::vector<uint8_t>& bytes) {
  // Movable memory is what the clipboard takes. Its address exists only between GlobalLock and
  // GlobalUnlock. SetClipboardData takes over the block, so the tests do not free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

TEST_F(GdiImages, ClipboardOffersBitmapsAsDibsAndBack) {
  Surface picture(3, 2, A);
  picture.Fill(RECT{1, 0, 2, 1}, B);
  picture.Fill(RECT{0, 1, 3, 2}, E);
  // The clipboard needs a bitmap that is in no DC. After the SetClipboardData below it belongs to
  // the clipboard and the test must not delete it.
  HBITMAP bitmap = picture.Take();

  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(GetClipboardData(CF_DIB), dib);  // converted once
  {
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bytes, sizeof(header));
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);  // bottom-up
    EXPECT_EQ(header.biBitCount, 32);
    // At 32 bits a row is 3 * 4 = 12 bytes with no padding, and no palette follows the header. The
    // top row comes second, and its bytes 4 to 6 are the pixel at x = 1.
    const uint8_t* bottom = bytes + sizeof(header);
    const uint8_t* top = bottom + 12;
    EXPECT_EQ(RGB(bottom[2], bottom[1], bottom[0]), E);
    EXPECT_EQ(RGB(top[6], top[5], top[4]), B);
    GlobalUnlock(dib);
  }
  // The clipboard owns the bitmap: emptying it frees it.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetObjectType(bitmap), 0u);

  // A DIB offers a bitmap, made on request and freed with the clipboard.
  SetClipboardData(CF_DIB, Global(PackedDib()));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  auto made = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(made, nullptr);
  // A is the top left pixel although its row is stored last; (2, 1) is the end of the bottom row,
  // stored first.
  EXPECT_EQ(win32::ReadSurfacePixel(made, 0, 0), A);
  EXPECT_EQ(win32::ReadSurfacePixel(made, 2, 1), F);
  // New data replaces what was converted from the old.
  SetClipboardData(CF_DIB, Global(PackedDib()));
  EXPECT_EQ(GetObjectType(made), 0u);
  EXPECT_NE(GetClipboardData(CF_BITMAP), nullptr);
  // The DIB and the converted bitmap stay on the clipboard; ResetClipboard in TearDown clears
  // them.
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(GdiImages, MalformedDibsOnTheClipboardConvertToNothing) {
  // Each case damages a good block in one way. A plain function pointer is enough because the
  // lambdas capture nothing.
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
  };
  // Some numbers against the 64-byte block: dropping 5 bytes leaves 59, a width of 0x7FFFFFFF
  // times 3 bytes overflows 32 bits, INT32_MIN has no positive counterpart, and a full 8-bit
  // palette alone would take 256 * 4 = 1024 bytes.
  const Case cases[] = {
      {"truncated header", [](std::vector<uint8_t>& b) { b.resize(20); }},
      {"truncated rows", [](std::vector<uint8_t>& b) { b.erase(b.end() - 5, b.end()); }},
      {"hostile width", [](std::vector<uint8_t>& b) { h(b)->biWidth = 0x7FFFFFFF; }},
      {"hostile height", [](std::vector<uint8_t>& b) { h(b)->biHeight = INT32_MIN; }},
      {"header size beyond the block", [](std::vector<uint8_t>& b) { h(b)->biSize = 100000; }},
      {"wrong depth", [](std::vector<uint8_t>& b) { h(b)->biBitCount = 7; }},
      {"palette beyond the block", [](std::vector<uint8_t>& b) { h(b)->biBitCount = 8; }},
      {"compressed", [](std::vector<uint8_t>& b) { h(b)->biCompression = BI_RLE8; }},
  };
  ASSERT_TRUE(OpenClipboard(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a fresh block each time, so the damage does not add up.
    std::vector<uint8_t> bytes = PackedDib();
    c.spoil(bytes);
    EmptyClipboard();
    HGLOBAL block = Global(bytes);
    SetClipboardData(CF_DIB, block);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_EQ(GetClipboardData(CF_DIB), block);  // nothing lost
  }
  CloseClipboard();
}

// A strip of `count` 16 x 16 images on magenta, image k with a 4 x 4
// square of colours[k] at (6, 6).
HBITMAP Strip(const std::vector<COLORREF>& colors) {
  Surface s(16 * int(colors.size()), 16, kMagenta);
  // Image 1 has its square in columns 22 to 25 of the strip, which is 6 to 9 within the image.
  for (size_t k = 0; k < colors.size(); ++k) s.Fill(RECT{LONG(k) * 16 + 6, 6, LONG(k) * 16 + 10, 10}, colors[k]);
  return s.Take();
}

TEST_F(GdiImages, ImageListsCutMaskAndDraw) {
  HBITMAP strip = Strip({A, B, C});
  // The list starts with no room and grows by 4. The six images added below need more than one
  // such step.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_AddMasked(list, strip, kMagenta), 0);
  // The result is the index of the first image added. A 48-pixel strip holds three, so the second
  // call starts at 3.
  EXPECT_EQ(ImageList_AddMasked(list, strip, kMagenta), 3);
  EXPECT_EQ(ImageList_GetImageCount(list), 6);
  DeleteObject(strip);  // the list keeps its own copy

  Surface target(40, 20, kGreen);
  EXPECT_TRUE(ImageList_Draw(list, 1, target.dc, 2, 2, ILD_TRANSPARENT));
  // Drawn at (2, 2), the square at 6 to 9 lands on 8 to 11. The pixel (17, 17) is the last one of
  // the image and is masked.
  EXPECT_EQ(target.At(8, 8), B);
  EXPECT_EQ(target.At(2, 2), kGreen);  // the mask kept the background
  EXPECT_EQ(target.At(17, 17), kGreen);
  // Without a background colour, ILD_NORMAL is transparent too; with one it
  // fills the masked pixels.
  ImageList_Draw(list, 2, target.dc, 20, 2, ILD_NORMAL);
  EXPECT_EQ(target.At(20, 2), kGreen);
  ImageList_SetBkColor(list, RGB(0, 0, 0));
  ImageList_Draw(list, 2, target.dc, 20, 2, ILD_NORMAL);
  EXPECT_EQ(target.At(20, 2), RGB(0, 0, 0));
  EXPECT_EQ(target.At(27, 9), C);
  // Without this the later ILD_NORMAL draws would paint black where the mask is set.
  ImageList_SetBkColor(list, CLR_NONE);
  // Part of an image, and blended with the highlight.
  target.Fill(RECT{0, 0, 40, 20}, kGreen);
  ImageList_DrawEx(list, 0, target.dc, 0, 0, 8, 8, CLR_DEFAULT, CLR_DEFAULT, ILD_TRANSPARENT);
  EXPECT_EQ(target.At(7, 7), A);
  // The square reaches to 9, so this pixel would be A if the 8 x 8 limit were ignored.
  EXPECT_EQ(target.At(8, 8), kGreen);
  ImageList_DrawEx(list, 0, target.dc, 20, 0, 0, 0, CLR_NONE, RGB(0, 0, 0), ILD_BLEND50);
  // Half of A and half of black: 200 / 2 = 100 and 10 / 2 = 5. The zero sizes in the call mean the
  // whole image.
  EXPECT_EQ(target.At(26, 6), RGB(100, 5, 5));
  // The mask itself.
  ImageList_Draw(list, 0, target.dc, 0, 0, ILD_MASK);
  // In a mask white stands for transparent and black for opaque.
  EXPECT_EQ(target.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(target.At(7, 7), RGB(0, 0, 0));

  // Icons out and in again.
  HICON icon = ImageList_GetIcon(list, 2, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  target.Fill(RECT{0, 0, 40, 20}, kGreen);
  EXPECT_TRUE(DrawIconEx(target.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(target.At(7, 7), C);
  EXPECT_EQ(target.At(1, 1), kGreen);
  // Index -1 appends. The list takes a copy, so the icon can be destroyed straight away.
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 6);
  EXPECT_TRUE(DestroyIcon(icon));

  // Removing, replacing, resizing and duplicating.
  EXPECT_TRUE(ImageList_Remove(list, 0));
  // Seven images less one. The others move down, so index 0 now shows B, as the draw below checks.
  EXPECT_EQ(ImageList_GetImageCount(list), 6);
  target.Fill(RECT{0, 0, 40, 20}, kGreen);
  ImageList_Draw(list, 0, target.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(target.At(7, 7), B);
  HBITMAP other = Strip({D});
  EXPECT_TRUE(ImageList_Replace(list, 0, other, nullptr));
  DeleteObject(other);
  ImageList_Draw(list, 0, target.dc, 20, 0, ILD_TRANSPARENT);
  EXPECT_EQ(target.At(27, 7), D);
  EXPECT_EQ(target.At(21, 1), kMagenta);  // replaced without a mask: all opaque
  // Growing the count from 6 to 8 adds blank images at 6 and 7.
  EXPECT_TRUE(ImageList_SetImageCount(list, 8));
  target.Fill(RECT{0, 0, 40, 20}, kGreen);
  ImageList_Draw(list, 7, target.dc, 0, 0, ILD_NORMAL);  // a blank image draws nothing
  EXPECT_EQ(target.At(7, 7), kGreen);
  HIMAGELIST copy = ImageList_Duplicate(list);
  // Index -1 removes every image. The count of the first list must not change, which shows that
  // the duplicate has its own storage.
  ImageList_Remove(copy, -1);
  EXPECT_EQ(ImageList_GetImageCount(copy), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 8);

  IMAGEINFO info{};
  // The bitmaps returned here belong to the list and are not deleted by the test. Images lie side
  // by side, so image 1 starts at x = 16 and its pixel (7, 7) is at (23, 7).
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.left, 16);
  EXPECT_EQ(win32::ReadSurfacePixel(info.hbmImage, 16 + 7, 7), C);
  EXPECT_EQ(win32::ReadSurfacePixel(info.hbmMask, 16, 0), RGB(255, 255, 255));

  // Dragging keeps a copy of the image and follows the moves.
  EXPECT_TRUE(ImageList_BeginDrag(list, 1, 3, 4));
  EXPECT_TRUE(ImageList_DragEnter(nullptr, 10, 20));
  EXPECT_TRUE(ImageList_DragMove(30, 40));
  POINT at{}, hot{};
  HIMAGELIST dragged = ImageList_GetDragImage(&at, &hot);
  // Only the dragged image is in this list. It belongs to the drag, so the test does not destroy
  // it.
  EXPECT_EQ(ImageList_GetImageCount(dragged), 1);
  // The position comes from the last DragMove, the hot spot from BeginDrag.
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(hot.y, 4);
  EXPECT_TRUE(win32::CurrentDragImage().shown);
  ImageList_DragLeave(nullptr);
  ImageList_EndDrag();
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);

  EXPECT_TRUE(ImageList_Destroy(copy));
  EXPECT_TRUE(ImageList_Destroy(list));
  // The handle is dead by now, and a second Destroy has to report that.
  EXPECT_FALSE(ImageList_Destroy(list));
}

// Resources of a module: two 16 x 16 images on magenta and an icon whose
// alpha leaves a transparent border.
const win32::ResourceTable& Table() {
  // Static, because RegisterResources is given a pointer to the table; it is built on first use
  // and outlives the test.
  static const win32::ResourceTable table = [] {
    win32::ResourceTable t;
    // These pixels are 0xAARRGGBB, with red above blue, whereas a COLORREF keeps red in the lowest
    // byte. 0xFFC80A0A is therefore opaque (200, 10, 10).
    win32::ImageResource strip{300, 32, 16, std::vector<uint32_t>(32 * 16, 0xFFFF00FFu)};
    for (int y = 6; y < 10; ++y)
      for (int x = 6; x < 10; ++x) {
        strip.pixels[size_t(y) * 32 + size_t(x)] = 0xFFC80A0Au;       // A
        strip.pixels[size_t(y) * 32 + size_t(x) + 16] = 0xFF0AC80Au;  // B
      }
    t.bitmaps.push_back(strip);
    // Starts fully transparent; only the 8 x 8 square from 4 to 11 becomes opaque red.
    win32::ImageResource icon{400, 16, 16, std::vector<uint32_t>(16 * 16, 0x00000000u)};
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) icon.pixels[size_t(y) * 16 + size_t(x)] = 0xFFFF0000u;
    t.icons.push_back(icon);
    return t;
  }();
  return table;
}

TEST_F(GdiImages, ResourcesLoadAsBitmapsImageListsAndIcons) {
  // The handle is just a constant, not a module that was loaded. Registering the table under it
  // lets the loads below find their resources, and the same value unregisters it at the end.
  const auto module = reinterpret_cast<HMODULE>(0x7A000000);
  win32::RegisterResources(module, &Table());

  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(300));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 0, 0), kMagenta);
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 7, 7), A);
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 23, 7), B);
  DeleteObject(bitmap);
  // The text "#300" names the same resource as the integer 300.
  auto section = static_cast<HBITMAP>(LoadImageW(module, L"#300", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectW(section, sizeof(ds), &ds), int(sizeof(ds)));
  EXPECT_NE(ds.dsBm.bmBits, nullptr);
  DeleteObject(section);
  HANDLE shared = LoadImageW(module, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, LR_SHARED);
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, LR_SHARED), shared);
  DeleteObject(shared);
  // Clears the error first, so that the code read afterwards comes from the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(301)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));

  HIMAGELIST list = ImageList_LoadImageW(module, MAKEINTRESOURCEW(300), 16, 0, kMagenta, IMAGE_BITMAP,
                                         LR_CREATEDIBSECTION);
  ASSERT_NE(list, nullptr);
  // The 32-pixel strip is cut at the given width of 16 into two images, with magenta turned into
  // the mask.
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  Surface target(16, 16, kGreen);
  ImageList_Draw(list, 1, target.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(target.At(7, 7), B);
  EXPECT_EQ(target.At(0, 0), kGreen);
  ImageList_Destroy(list);
  win32::FailBitmapCreationAfter(1);
  // With bitmap creation set to fail, the load must answer null. TearDown's count then shows
  // whether it left objects behind.
  EXPECT_EQ(ImageList_LoadImageW(module, MAKEINTRESOURCEW(300), 16, 0, kMagenta, IMAGE_BITMAP, 0), nullptr);

  // Icons with alpha: transparent where the alpha is zero.
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(400));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(400)), icon);  // shared
  target.Fill(RECT{0, 0, 16, 16}, kGreen);
  EXPECT_TRUE(DrawIconEx(target.dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(target.At(8, 8), RGB(255, 0, 0));
  EXPECT_EQ(target.At(1, 1), kGreen);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 32);  // LoadIcon gives the default icon size
  // GetIconInfo hands out copies of both bitmaps, and the caller has to delete them.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyIcon(icon));  // shared: left alone
  // Drawing still succeeds, which shows that DestroyIcon did not free the shared icon.
  EXPECT_TRUE(DrawIcon(target.dc, 0, 0, icon));

  // An icon from bitmaps: the mask decides.
  Surface colour(2, 1, RGB(0, 0, 255));
  Surface maskDc(2, 1, RGB(0, 0, 0));
  maskDc.Fill(RECT{1, 0, 2, 1}, RGB(255, 255, 255));
  // Where the mask is white the colour is combined with the background by XOR, so it must be black
  // to leave the background unchanged.
  colour.Fill(RECT{1, 0, 2, 1}, RGB(0, 0, 0));
  HBITMAP maskBits = CreateBitmap(2, 1, 1, 1, nullptr);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, maskBits);
  BitBlt(monoDc, 0, 0, 2, 1, maskDc.dc, 0, 0, SRCCOPY);  // white (the background colour) becomes 1
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  // Takes the bitmap out of its DC so the icon can be built from it. The Surface still owns it and
  // deletes it when the test body ends, before TearDown counts.
  colour.Release();
  ICONINFO made{TRUE, 0, 0, maskBits, colour.bitmap};
  HICON built = CreateIconIndirect(&made);
  ASSERT_NE(built, nullptr);
  target.Fill(RECT{0, 0, 16, 16}, kGreen);
  DrawIconEx(target.dc, 0, 0, built, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(target.At(1, 0), kGreen);
  EXPECT_TRUE(DestroyIcon(built));
  // The icon was built from copies, so the mask bitmap is still the test's to delete.
  DeleteObject(maskBits);

  win32::UnregisterResources(module);
}

TEST_F(GdiImages, StockIconsAndCursors) {
  HICON app = LoadIconW(nullptr, IDI_APPLICATION);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(LoadIconW(nullptr, IDI_APPLICATION), app);
  EXPECT_NE(LoadIconW(nullptr, IDI_ERROR), app);
  // A number that names no stock icon gives null rather than a default.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_TRUE(arrow && wait);
  EXPECT_NE(arrow, wait);
  EXPECT_NE(static_cast<HICON>(arrow), app);  // same number, another kind
  const HCURSOR before = SetCursor(wait);
  EXPECT_EQ(GetCursor(), wait);
  // SetCursor returns the cursor it replaces, so this also confirms the one set before.
  EXPECT_EQ(SetCursor(arrow), wait);
  SetCursor(before);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 0u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyCursor(arrow));  // shared
  EXPECT_EQ(GetObjectType(arrow), 0u);  // icons are not GDI objects
}

void WriteBmp(const std::string& path, const std::vector<uint8_t>& packed, size_t keep = SIZE_MAX) {
  // The magic is "BM" in little-endian order. The pixels start at 14 + 40 = 54, which holds only
  // for a packed DIB without a palette.
  BITMAPFILEHEADER file{0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + packed.size()), 0, 0,
                        DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
  std::vector<uint8_t> bytes(sizeof(file));
  std::memcpy(bytes.data(), &file, sizeof(file));
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  // Cuts the file to at most keep bytes; the default keeps all of it.
  bytes.resize(std::min(bytes.size(), keep));
  // The temporary stream is closed at the end of the statement, so the file is complete when the
  // caller loads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(GdiImages, BmpFilesLoadByWindowsPath) {
  WriteBmp(Home() + "/Picture.bmp", PackedDib());
  const std::wstring path = HomeWindowsPath() + L"\\picture.BMP";  // found without regard to case
  auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 0, 0), A);
  EXPECT_EQ(win32::ReadSurfacePixel(bitmap, 2, 1), F);
  auto scaled = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 6, 4, LR_LOADFROMFILE));
  // Scaling 3 x 2 to 6 x 4 turns each pixel into a 2 x 2 block: (5, 3) comes from (2, 1), which is
  // F, and (2, 0) from (1, 0), which is B.
  EXPECT_EQ(win32::ReadSurfacePixel(scaled, 5, 3), F);
  EXPECT_EQ(win32::ReadSurfacePixel(scaled, 2, 0), B);
  DeleteObject(scaled);

  // A copy as a DIB section; the original goes with LR_COPYDELETEORG.
  auto copy = static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_COPYDELETEORG));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectW(copy, sizeof(ds), &ds), int(sizeof(ds)));
  EXPECT_EQ(win32::ReadSurfacePixel(copy, 1, 0), B);
  DeleteObject(copy);

  // An empty file name means that nothing is written and the load looks for a file that does not
  // exist.
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> content;
    DWORD error;
  };
  // Right magic, but 11 bytes are fewer than the 14 of a file header.
  std::vector<uint8_t> garbage = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
  const Case cases[] = {
      {"missing", "", {}, DWORD(ERROR_FILE_NOT_FOUND)},
      {"garbage after the magic", "garbage.bmp", garbage, DWORD(ERROR_BAD_FORMAT)},
      {"not a bitmap", "png.bmp", png, DWORD(ERROR_BAD_FORMAT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.file.empty() ? "absent.bmp" : c.file;
    if (!c.file.empty())
      std::ofstream(Home() + "/" + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(c.content.data()), std::streamsize(c.content.size()));
    // Widening character by character is enough because the names are plain ASCII.
    const std::wstring windows = HomeWindowsPath() + L"\\" + std::wstring(name.begin(), name.end());
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, windows.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // 40 bytes hold the 14-byte file header and only 26 of the 40 bytes of the bitmap header.
  WriteBmp(Home() + "/cut.bmp", PackedDib(), 40);
  const std::wstring cut = HomeWindowsPath() + L"\\cut.bmp";
  EXPECT_EQ(LoadImageW(nullptr, cut.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
