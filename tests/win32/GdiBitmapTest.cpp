// Bitmaps and DIBs: both row orders and depths land the right pixel in the
// right place through every blit; raster operations, monochrome
// conversions, stretching modes, alpha, and failure injection.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Swapping red and blue turns A into C and D into E, so a channel-order mistake shows up as a
// wrong colour at a known position.
constexpr COLORREF A = RGB(200, 10, 10), B = RGB(10, 200, 10), C = RGB(10, 10, 200);
constexpr COLORREF D = RGB(250, 250, 0), E = RGB(0, 250, 250), F = RGB(250, 0, 250);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The picture: top row A B C, bottom row D E F.
const std::vector<std::vector<COLORREF>> kPattern = {{A, B, C}, {D, E, F}};

// The header and the pixel bytes travel together because every DIB call here needs both, and the
// header alone says how the bytes are laid out.
struct Dib {
  BITMAPINFO info{};
  std::vector<uint8_t> bits;
};

// Expects 24 or 32 bits per pixel and at least one row, with all rows as long as the first. The
// rows are given top first whatever the memory order.
Dib MakeDib(int bpp, bool bottomUp, const std::vector<std::vector<COLORREF>>& rows = kPattern) {
  Dib dib;
  const int w = int(rows[0].size()), h = int(rows.size());
  // The sign of the height carries the row order: positive means the bottom row comes first in
  // memory, negative means the top row does. The image size may stay 0 for BI_RGB.
  dib.info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, bottomUp ? h : -h, 1, WORD(bpp), BI_RGB, 0,
                                        0, 0, 0, 0};
  // Rows are padded to a multiple of 4 bytes. Three pixels at 24 bits are 72 bits, and (72 + 31) /
  // 32 * 4 gives 12 bytes, of which 9 hold colour; at 32 bits the row is also 12 bytes, with no
  // padding.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  dib.bits.assign(stride * size_t(h), 0xEE);  // padding bytes that must not matter
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // In a bottom-up DIB of height 2, picture row 0 goes to memory row 1, so at 24 bits the
      // pixel (2, 0) starts at byte 12 + 6 = 18.
      uint8_t* p = dib.bits.data() + size_t(bottomUp ? h - 1 - y : y) * stride + size_t(x) * (bpp / 8);
      // DIB pixels are stored blue, green, red, the reverse of the byte order inside a COLORREF.
      p[0] = GetBValue(rows[y][x]);
      p[1] = GetGValue(rows[y][x]);
      p[2] = GetRValue(rows[y][x]);
      if (bpp == 32) p[3] = 0xFF;
    }
  return dib;
}

// A memory DC over a white 32-bit DIB section.
struct Target {
  // The negative height makes the section top-down, so bits points at the top-left pixel and a
  // test can write that pixel's bytes directly.
  explicit Target(int w = 12, int h = 10, int bpp = 32) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    // A known white background lets the tests prove that a blit left the neighbouring pixels
    // alone.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  // The old bitmap goes back into the DC first, because a bitmap should not be deleted while a DC
  // still has it selected. Deleting the section also ends the life of bits.
  ~Target() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Reads from the bitmap and not through the DC, so x and y are bitmap coordinates whatever
  // origin a test sets on dc.
  COLORREF At(int x, int y) const { return win32::ReadSurfacePixel(bitmap, x, y); }
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

struct Layout {
  int bpp;
  bool bottomUp;
};
const Layout kLayouts[] = {{24, true}, {24, false}, {32, true}, {32, false}};

std::string Name(const Layout& l) {
  return std::to_string(l.bpp) + (l.bottomUp ? " bits bottom-up" : " bits top-down");
}

// Runs the same checks for every layout, with expectations written in picture coordinates, so row
// order and depth must make no difference except where a source row or scan line is picked by
// number.
TEST(GdiDibs, StretchDIBitsAndSetDIBitsToDevicePlaceEveryPixel) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    const Dib dib = MakeDib(layout.bpp, layout.bottomUp);

    Target t;
    // The return value is the number of scan lines copied. The picture covers columns 2 to 4, so
    // columns 1 and 5 checked below must stay white.
    EXPECT_EQ(StretchDIBits(t.dc, 2, 1, 3, 2, 0, 0, 3, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(t.At(2 + x, 1 + y), kPattern[y][x]) << x << "," << y;
    EXPECT_EQ(t.At(1, 1), kWhite);
    EXPECT_EQ(t.At(5, 1), kWhite);

    // Twice the size: each source pixel becomes a 2 x 2 block.
    Target big;
    StretchDIBits(big.dc, 0, 0, 6, 4, 0, 0, 3, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    // Integer division maps a block back to its source pixel: (5, 3) gives kPattern[1][2], which
    // is F.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(big.At(x, y), kPattern[y / 2][x / 2]) << x << "," << y;

    // A source rectangle: a bottom-up DIB counts its rows from the bottom.
    Target part;
    // Takes two pixels from source x = 1 in source row 0. That yields E F from a bottom-up DIB and
    // B C from a top-down one.
    StretchDIBits(part.dc, 0, 0, 2, 1, 1, 0, 2, 1, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    const std::vector<COLORREF>& row = layout.bottomUp ? kPattern[1] : kPattern[0];
    EXPECT_EQ(part.At(0, 0), row[1]);
    EXPECT_EQ(part.At(1, 0), row[2]);

    // SetDIBitsToDevice, whole and as a band of scan line 0 only.
    Target whole;
    EXPECT_EQ(SetDIBitsToDevice(whole.dc, 1, 1, 3, 2, 0, 0, 0, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(whole.At(1 + x, 1 + y), kPattern[y][x]);
    Target band;
    // The rectangle is still 3 x 2 but one scan line is supplied, so the call returns 1 and the
    // other destination row keeps its white.
    EXPECT_EQ(SetDIBitsToDevice(band.dc, 0, 0, 3, 2, 0, 0, 0, 1, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 1);
    const int bandRow = layout.bottomUp ? 1 : 0;  // scan line 0 is the bottom row of a bottom-up DIB
    EXPECT_EQ(band.At(0, bandRow), kPattern[bandRow][0]);
    EXPECT_EQ(band.At(0, 1 - bandRow), kWhite);
  }
}

TEST(GdiDibs, SectionBitsAreTheBitmapsMemoryAndGetDIBitsRoundTrips) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    const Dib dib = MakeDib(layout.bpp, layout.bottomUp);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &dib.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    // The section was created from the same header, so both buffers share stride and row order and
    // a plain copy of the bytes is enough.
    std::memcpy(bits, dib.bits.data(), dib.bits.size());
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(win32::ReadSurfacePixel(section, x, y), kPattern[y][x]);

    // Drawing through a DC writes the same memory.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    const size_t stride = ((3 * size_t(layout.bpp) + 31) / 32) * 4;
    // With two rows, the top row of a bottom-up section is the second one in memory, one stride
    // in.
    const uint8_t* top = static_cast<uint8_t*>(bits) + (layout.bottomUp ? stride : 0);
    // RGB(1, 2, 3) is stored blue first, so byte 0 holds 3 and byte 2 holds 1.
    EXPECT_EQ(top[0], 3);
    EXPECT_EQ(top[2], 1);
    SetPixel(dc, 0, 0, A);

    // Into a device-dependent bitmap and back out in every layout.
    HDC screen = GetDC(nullptr);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 3, 2);
    // SetDIBits and GetDIBits need a bitmap that is not selected into a DC; ddb never is, and
    // screen just supplies the device.
    EXPECT_EQ(SetDIBits(screen, ddb, 0, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 2);
    for (const Layout& out : kLayouts) {
      // MakeDib serves twice here: its header requests the output layout, and its bytes are the
      // expected answer. The bytes are then overwritten with 0xEE, so a pixel that GetDIBits fails
      // to write cannot pass by accident.
      Dib back = MakeDib(out.bpp, out.bottomUp);
      std::vector<uint8_t> expected = back.bits;
      std::fill(back.bits.begin(), back.bits.end(), 0xEE);
      EXPECT_EQ(GetDIBits(screen, ddb, 0, 2, back.bits.data(), &back.info, DIB_RGB_COLORS), 2);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          const size_t outStride = ((3 * size_t(out.bpp) + 31) / 32) * 4;
          // Here y counts rows in memory, not in the picture. Both buffers have the same layout,
          // so no flip is needed.
          const size_t at = size_t(y) * outStride + size_t(x) * (out.bpp / 8);
          // Compares the three colour bytes and leaves out row padding and the fourth byte of
          // 32-bit pixels.
          for (int c = 0; c < 3; ++c) EXPECT_EQ(back.bits[at + c], expected[at + c]) << Name(out);
        }
    }
    // Asking for the format fills the header.
    BITMAPINFO query{};
    query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A null buffer with a bit count of 0 asks for the bitmap's description instead of its pixels.
    // The size is 3 pixels * 4 bytes * 2 rows = 24.
    EXPECT_NE(GetDIBits(screen, ddb, 0, 2, nullptr, &query, DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biHeight, 2);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    EXPECT_EQ(query.bmiHeader.biSizeImage, 24u);

    ReleaseDC(nullptr, screen);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(ddb);
    DeleteObject(section);
  }
}

TEST(GdiBlits, BitBltAndStretchBltBetweenDcs) {
  const Dib dib = MakeDib(32, true);
  void* bits = nullptr;
  HBITMAP source = CreateDIBSection(nullptr, &dib.info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memcpy(bits, dib.bits.data(), dib.bits.size());
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, source);

  Target plain;
  EXPECT_TRUE(BitBlt(plain.dc, 4, 3, 3, 2, src, 0, 0, SRCCOPY));
  EXPECT_EQ(plain.At(4, 3), A);
  EXPECT_EQ(plain.At(6, 4), F);
  // Only the part inside the source is copied.
  EXPECT_TRUE(BitBlt(plain.dc, 0, 6, 3, 2, src, 1, 1, SRCCOPY));
  // The copy starts at source (1, 1), so E and F arrive, while the third column and the second row
  // lie beyond the source and leave the target white.
  EXPECT_EQ(plain.At(0, 6), E);
  EXPECT_EQ(plain.At(1, 6), F);
  EXPECT_EQ(plain.At(2, 6), kWhite);
  EXPECT_EQ(plain.At(0, 7), kWhite);

  Target stretched;
  // Scales by 3 across and 2 down, so (4, 1) comes from source (1, 0), which is B, and (8, 3) from
  // (2, 1), which is F.
  EXPECT_TRUE(StretchBlt(stretched.dc, 0, 0, 9, 4, src, 0, 0, 3, 2, SRCCOPY));
  EXPECT_EQ(stretched.At(0, 0), A);
  EXPECT_EQ(stretched.At(4, 1), B);
  EXPECT_EQ(stretched.At(8, 3), F);

  // A negative width mirrors; x = w - 1 with width -w fills [0, w).
  Target mirrored;
  // Starting at x = 2 with width -3 covers columns 2, 1 and 0 in that order, so source column 0
  // lands at 2 and column 3 stays untouched.
  EXPECT_TRUE(StretchBlt(mirrored.dc, 2, 0, -3, 2, src, 0, 0, 3, 2, SRCCOPY));
  EXPECT_EQ(mirrored.At(0, 0), C);
  EXPECT_EQ(mirrored.At(2, 1), D);
  EXPECT_EQ(mirrored.At(3, 0), kWhite);

  // Through viewport origins on both sides.
  Target shifted;
  SetViewportOrgEx(shifted.dc, 5, 5, nullptr);
  SetWindowOrgEx(src, 1, 0, nullptr);
  BitBlt(shifted.dc, 0, 0, 1, 1, src, 0, 0, SRCCOPY);  // logical (0,0) of src is its device (-1,0)
  // Logical x = 1 in src is device column 0, which holds A; in the target, logical 1 plus the
  // viewport origin 5 is column 6.
  BitBlt(shifted.dc, 1, 0, 1, 1, src, 1, 0, SRCCOPY);
  EXPECT_EQ(shifted.At(5, 5), kWhite);
  EXPECT_EQ(shifted.At(6, 5), A);
  // The origin must be put back, because src is the source of the next blit as well.
  SetWindowOrgEx(src, 0, 0, nullptr);

  // A DC onto itself, overlapping.
  Target self;
  BitBlt(self.dc, 0, 0, 3, 2, src, 0, 0, SRCCOPY);
  // Source columns 0 to 2 overlap destination columns 1 to 3. Copying left to right in place would
  // smear D along the second row, and the check for F at (3, 1) would catch it.
  BitBlt(self.dc, 1, 0, 3, 2, self.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(self.At(1, 0), A);
  EXPECT_EQ(self.At(3, 1), F);

  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(source);
}

TEST(GdiBlits, RasterOperationsOnAProbe) {
  // The operations are bitwise, so each channel works on its own and the expected values can be
  // computed on whole COLORREFs. For SRCAND the red channel is 0xF0 & 0x3C = 0x30.
  const COLORREF s = RGB(0xF0, 0x0F, 0x33), d = RGB(0x3C, 0xA5, 0x0F), p = RGB(0x55, 0x66, 0x77);
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  // Inverting a COLORREF also sets its unused top byte, so the inverted values are masked with
  // 0xFFFFFF.
  const Case cases[] = {
      {SRCCOPY, s},
      {SRCPAINT, s | d},
      {SRCAND, s & d},
      {SRCINVERT, s ^ d},
      {SRCERASE, s & (~d & 0xFFFFFF)},
      {NOTSRCCOPY, ~s & 0xFFFFFF},
      {NOTSRCERASE, ~(s | d) & 0xFFFFFF},
      {MERGEPAINT, (~s & 0xFFFFFF) | d},
      {MERGECOPY, s & p},
      {PATCOPY, p},
      {PATINVERT, p ^ d},
      {DSTINVERT, ~d & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  Target src(1, 1), dst(1, 1);
  SetPixel(src.dc, 0, 0, s);
  HBRUSH brush = CreateSolidBrush(p);
  // The selected brush is the pattern operand that MERGECOPY, PATCOPY and PATINVERT combine or
  // copy.
  HGDIOBJ old = SelectObject(dst.dc, brush);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rop);
    // The previous operation has changed the pixel, so d is written again before each case; many
    // of the operations read the destination.
    SetPixel(dst.dc, 0, 0, d);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.At(0, 0), c.expected);
  }
  SelectObject(dst.dc, old);
  DeleteObject(brush);
}

TEST(GdiBlits, MonochromeConversionsFollowTheDcColours) {
  // Colour to monochrome: the source's background colour becomes white.
  Target colour(2, 1);
  SetPixel(colour.dc, 0, 0, RGB(255, 0, 255));
  SetPixel(colour.dc, 1, 0, RGB(255, 255, 255));
  // The background colour is set on the source DC, since that is the one consulted in this
  // direction. It is magenta, so the magenta pixel turns white and the truly white pixel turns
  // black, which rules out a conversion by brightness.
  SetBkColor(colour.dc, RGB(255, 0, 255));
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(monoDc, 2, 1);  // a fresh memory DC makes monochrome bitmaps
  BITMAP bm{};
  GetObjectW(mono, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(monoDc, mono);
  BitBlt(monoDc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(win32::ReadSurfacePixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(win32::ReadSurfacePixel(mono, 1, 0), RGB(0, 0, 0));

  // Monochrome to colour: 0 bits take the text colour, 1 bits the background.
  Target out(2, 1);
  // In this direction the colours come from the destination DC. The first monochrome pixel is a 1
  // bit and becomes blue; the second is a 0 bit and becomes red.
  SetTextColor(out.dc, RGB(255, 0, 0));
  SetBkColor(out.dc, RGB(0, 0, 255));
  BitBlt(out.dc, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(out.At(1, 0), RGB(255, 0, 0));

  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
  // The DC's bitmap decides what is compatible.
  Target rgb(2, 2, 24);
  HBITMAP compatible = CreateCompatibleBitmap(rgb.dc, 4, 4);
  GetObjectW(compatible, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  DeleteObject(compatible);
  HDC screen = GetDC(nullptr);
  compatible = CreateCompatibleBitmap(screen, 4, 4);
  GetObjectW(compatible, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(compatible);
  ReleaseDC(nullptr, screen);
}

TEST(GdiBlits, StretchModesAlphaBlendAndTransparentBlt) {
  Target src(2, 1);
  SetPixel(src.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(255, 255, 255));
  Target dst(1, 1);
  SetStretchBltMode(dst.dc, HALFTONE);
  EXPECT_EQ(GetStretchBltMode(dst.dc), HALFTONE);
  StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  // HALFTONE averages the black and the white pixel: 255 / 2 = 127.5, expected as 128.
  EXPECT_EQ(dst.At(0, 0), RGB(128, 128, 128));
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  const COLORREF nearest = dst.At(0, 0);
  // COLORONCOLOR drops pixels instead of mixing them, so either source pixel is accepted but no
  // grey.
  EXPECT_TRUE(nearest == RGB(0, 0, 0) || nearest == RGB(255, 255, 255));

  // Premultiplied per-pixel alpha: half-transparent red over white.
  Target alpha(1, 1);
  // The bytes are written straight into the section because SetPixel takes no alpha. Red is 128
  // and not 255 since the colour is already multiplied by the alpha of 128.
  static_cast<uint8_t*>(alpha.bits)[0] = 0;
  static_cast<uint8_t*>(alpha.bits)[1] = 0;
  static_cast<uint8_t*>(alpha.bits)[2] = 128;
  static_cast<uint8_t*>(alpha.bits)[3] = 128;
  Target over(2, 1);
  EXPECT_TRUE(AlphaBlend(over.dc, 0, 0, 1, 1, alpha.dc, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  const COLORREF blended = over.At(0, 0);
  // Red is 128 + 255 * (255 - 128) / 255 = 255, while green and blue keep just the 127 from the
  // white below. The tolerance of 1 allows for rounding.
  EXPECT_EQ(GetRValue(blended), 255);
  EXPECT_NEAR(GetGValue(blended), 127, 1);
  EXPECT_NEAR(GetBValue(blended), 127, 1);
  // A constant alpha alone: half blue over white.
  SetPixel(src.dc, 0, 0, RGB(0, 0, 255));
  // Without AC_SRC_ALPHA the source's fourth byte plays no part and 128 applies to the whole
  // pixel: red is 255 * 127 / 255 = 127, and blue stays 255 because both sides have it.
  EXPECT_TRUE(AlphaBlend(over.dc, 1, 0, 1, 1, src.dc, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
  EXPECT_NEAR(GetRValue(over.At(1, 0)), 127, 1);
  EXPECT_EQ(GetBValue(over.At(1, 0)), 255);
  // A source rectangle outside the source is refused.
  EXPECT_FALSE(AlphaBlend(over.dc, 0, 0, 1, 1, src.dc, 1, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}));

  Target keyed(2, 1);
  SetPixel(keyed.dc, 0, 0, RGB(255, 0, 255));
  SetPixel(keyed.dc, 1, 0, RGB(255, 0, 0));
  Target onto(2, 1);
  // Pixels equal to the key colour are skipped, so the first one leaves the white target showing
  // and the red one is copied.
  EXPECT_TRUE(TransparentBlt(onto.dc, 0, 0, 2, 1, keyed.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(onto.At(0, 0), kWhite);
  EXPECT_EQ(onto.At(1, 0), RGB(255, 0, 0));
}

TEST(GdiBitmaps, BitmapBitsDibitmapsAndOwnMemorySections) {
  // Device-dependent bits: the bitmap's format, rows padded to 2 bytes.
  const uint8_t rows[2][10] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 0}};
  HBITMAP ddb = CreateBitmap(3, 2, 1, 24, rows);
  // A null buffer asks for the size: 9 colour bytes are padded to 10 per row, times 2 rows.
  EXPECT_EQ(GetBitmapBits(ddb, 0, nullptr), 20);
  uint8_t back[20] = {};
  EXPECT_EQ(GetBitmapBits(ddb, sizeof(back), back), 20);
  // Compares 9 of the 10 bytes in each row, leaving the padding byte out.
  EXPECT_EQ(std::memcmp(back, rows[0], 9), 0);
  EXPECT_EQ(std::memcmp(back + 10, rows[1], 9), 0);
  // Pixel (1, 1) starts at byte 3 of the second row, where 14, 15, 16 are blue, green and red.
  EXPECT_EQ(win32::ReadSurfacePixel(ddb, 1, 1), RGB(16, 15, 14));
  DeleteObject(ddb);

  // CreateDIBitmap initialises from a DIB.
  const Dib dib = MakeDib(24, true);
  HDC screen = GetDC(nullptr);
  HBITMAP made = CreateDIBitmap(screen, &dib.info.bmiHeader, CBM_INIT, dib.bits.data(), &dib.info, DIB_RGB_COLORS);
  EXPECT_EQ(win32::ReadSurfacePixel(made, 2, 0), C);
  EXPECT_EQ(win32::ReadSurfacePixel(made, 0, 1), D);
  DeleteObject(made);
  ReleaseDC(nullptr, screen);

  // A section over memory the caller keeps: both see the same pixels.
  Dib own = MakeDib(32, false);
  // The section uses own.bits directly, so that vector must not be resized or destroyed while
  // shared exists.
  HBITMAP shared = win32::CreateDIBSectionOnMemory(&own.info, own.bits.data());
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(win32::ReadSurfacePixel(shared, 1, 0), B);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shared);
  SetPixel(dc, 2, 1, RGB(7, 8, 9));
  // Row 1 starts at byte 12 and pixel 2 is 8 bytes further; blue is its first byte and red its
  // third.
  EXPECT_EQ(own.bits[12 + 8], 9);
  EXPECT_EQ(own.bits[12 + 10], 7);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(shared));
  EXPECT_EQ(own.bits[12 + 8], 9);  // the memory stays the caller's
}

TEST(GdiBitmaps, CreationFailsOnDemand) {
  // The argument counts creations from here on, and the one with that number fails. CreateBitmap
  // below is the first and CreateDIBSection the second, so both kinds share one count.
  win32::FailBitmapCreationAfter(2);
  HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
  EXPECT_NE(first, nullptr);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Starts as a non-null value so that the later check proves the failing call itself cleared the
  // pointer.
  void* bits = reinterpret_cast<void*>(1);
  SetLastError(0);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(bits, nullptr);
  HBITMAP third = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(third, nullptr);  // once only

  HDC screen = GetDC(nullptr);
  win32::FailBitmapCreationAfter(1);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 8, 8), nullptr);
  // Arms a failure for the very next creation, which the call with -1 must cancel for fine to
  // succeed.
  win32::FailBitmapCreationAfter(1);
  win32::FailBitmapCreationAfter(-1);  // off again
  HBITMAP fine = CreateCompatibleBitmap(screen, 8, 8);
  EXPECT_NE(fine, nullptr);
  // Sizes no 32-bit process could hold fail the same way.
  EXPECT_EQ(CreateCompatibleBitmap(screen, 40000, 40000), nullptr);
  // 40000 * 40000 pixels at 4 bytes are 6.4 billion bytes, beyond the 4 GiB a 32-bit address can
  // reach.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  ReleaseDC(nullptr, screen);
  for (HBITMAP b : {first, third, fine}) DeleteObject(b);
}

TEST(GdiBitmaps, MalformedDibsAreRefused) {
  const Dib good = MakeDib(24, true);
  struct Case {
    const char* name;
    void (*spoil)(BITMAPINFO&);
  };
  // Each entry spoils one header field of a valid DIB. INT32_MIN is a special height because its
  // negation does not fit in 32 bits, so it cannot simply be turned into a row count.
  const Case cases[] = {
      {"zero height", [](BITMAPINFO& i) { i.bmiHeader.biHeight = 0; }},
      {"negative width", [](BITMAPINFO& i) { i.bmiHeader.biWidth = -3; }},
      {"short header", [](BITMAPINFO& i) { i.bmiHeader.biSize = 12; }},
      {"odd depth", [](BITMAPINFO& i) { i.bmiHeader.biBitCount = 7; }},
      {"compressed", [](BITMAPINFO& i) { i.bmiHeader.biCompression = BI_RLE8; }},
      {"hostile size", [](BITMAPINFO& i) { i.bmiHeader.biHeight = INT32_MIN; }},
  };
  Target t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one spoiled field from carrying over into the next.
    BITMAPINFO info = good.info;
    c.spoil(info);
    EXPECT_EQ(StretchDIBits(t.dc, 0, 0, 3, 2, 0, 0, 3, 2, good.bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    void* bits = nullptr;
    // The same header must be refused when creating a section too, and the last check shows that
    // the refused blit drew nothing at the corner.
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(t.At(0, 0), kWhite);
  }
}

}  // namespace
