#include "VantorResources.h"

#include <cmath>

#include "VantorResourceIds.h"

namespace {

// The plug-in's icon: a white "V" on a blue disc, 32 x 32 pixels with alpha.
win32::ImageResource MakeVantorIcon() {
  win32::ImageResource icon;
  icon.id = IDR_RENDERFRAME;
  icon.width = icon.height = 32;
  icon.pixels.assign(32 * 32, 0x00000000u);
  const double c = 15.5;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = x - c, dy = y - c;
      if (dx * dx + dy * dy > 15.5 * 15.5) continue;
      uint32_t pixel = 0xFF1E5AB4u;   // BGRA: opaque blue
      // The two strokes of the "V", from the top corners down to the middle.
      const double t = (y - 6) / 20.0;
      if (t >= 0.0 && t <= 1.0) {
        const double left = 7 + t * 8.5, right = 24 - t * 8.5;
        if (std::fabs(x - left) < 2.0 || std::fabs(x - right) < 2.0) pixel = 0xFFFFFFFFu;
      }
      icon.pixels[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = pixel;
    }
  }
  return icon;
}

win32::ResourceTable MakeTable() {
  win32::ResourceTable table;
  table.icons.push_back(MakeVantorIcon());
  return table;
}

}  // namespace

const win32::ResourceTable& VantorResourceTable() {
  static const win32::ResourceTable table = MakeTable();
  return table;
}
