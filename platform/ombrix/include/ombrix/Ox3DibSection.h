// The engine's 32- or 24-bit pixel buffer, laid out as a Windows DIB: rows
// bottom-up (row 0 is the bottom row of the picture), blue, green, red
// (and alpha) bytes, each row padded to a multiple of four bytes.
#pragma once

#include "ombrix/Ox3Base.h"

#include <vector>

class COx3DibSection : public COx3Base {
 public:
  // depth 24 or 32; -1 means 32. A size or depth the engine cannot make (or
  // memory that cannot be had) leaves the section empty (no Bits).
  COx3DibSection(int width, int height, int depth);
  ~COx3DibSection();
  COx3DibSection(const COx3DibSection&) = delete;
  COx3DibSection& operator=(const COx3DibSection&) = delete;

  int Width() const;
  int Height() const;
  int BitsPerPixel() const;
  int WidthInBytes() const;
  unsigned char* Bits();
  const unsigned char* Bits() const;
  int IsValid() const;

  // The GDI bitmap over the pixels, for drawing with device contexts: a
  // bottom-up DIB section sharing this section's memory, so what is drawn
  // through either shows in both. Made on first request and kept; the
  // section owns it and callers never delete it. Null for an empty section
  // or when the bitmap cannot be made.
  HBITMAP Bitmap() const;

 private:
  int m_width = 0;
  int m_height = 0;
  int m_depth = 0;
  int m_stride = 0;
  std::vector<unsigned char> m_bits;
  mutable HBITMAP m_bitmap = nullptr;  // made by Bitmap() on first request
};
