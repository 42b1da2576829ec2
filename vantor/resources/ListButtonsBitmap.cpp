#include "ListButtonsBitmap.h"

#include <cstdlib>

namespace {

constexpr int kSize = 16;
constexpr uint32_t kBackground = 0xFFFF00FFu;
constexpr uint32_t kGlyph = 0xFF202020u;

// Whether pixel (x, y) of image `kind` (0 New, 1 Delete, 2 Up, 3 Down)
// belongs to its glyph: a plus, a cross, and arrows up and down.
bool Glyph(int kind, int x, int y) {
  switch (kind) {
    case 0: return (x >= 7 && x <= 8 && y >= 3 && y <= 12) || (y >= 7 && y <= 8 && x >= 3 && x <= 12);
    case 1: return x >= 3 && x <= 12 && y >= 3 && y <= 12 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1);
    case 2:
    case 3: {
      const int row = kind == 2 ? y : 15 - y;  // rows from the arrow's point
      if (row >= 3 && row <= 8) return std::abs(2 * x - 15) <= 2 * (row - 3) + 1;  // head
      return row > 8 && row <= 12 && x >= 6 && x <= 9;                              // shaft
    }
    default: return false;
  }
}

}  // namespace

void AddListButtonsBitmapResources(win32::ResourceTable& table) {
  win32::ImageResource strip;
  strip.id = IDB_LIST_BUTTONS;
  strip.width = kSize * 4;
  strip.height = kSize;
  strip.pixels.assign(static_cast<size_t>(strip.width) * strip.height, kBackground);
  for (int kind = 0; kind < 4; ++kind)
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (Glyph(kind, x, y)) strip.pixels[static_cast<size_t>(y) * strip.width + kind * kSize + x] = kGlyph;
  table.bitmaps.push_back(std::move(strip));
}
