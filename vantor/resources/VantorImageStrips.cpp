#include "VantorImageStrips.h"

#include <algorithm>
#include <cmath>

#include "core/VantorImageListSet.h"

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FFu;

// A saturated colour of a hue in [0, 1), never magenta itself.
uint32_t HueColor(double hue, double value) {
  const double h = hue * 6.0;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = 1, g = f, b = 0; break;
    case 1: r = 1 - f, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = f; break;
    case 3: r = 0, g = 1 - f, b = 1; break;
    case 4: r = f * 0.6, g = 0, b = 1; break;
    default: r = 1, g = 0.2, b = 1 - f; break;
  }
  const auto c = [value](double v) { return static_cast<uint32_t>(std::clamp(v * value * 255.0, 0.0, 255.0)); };
  uint32_t color = 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
  if (color == kMagenta) color = 0xFFE000E0u;
  return color;
}

// Whether (x, y), relative to the image's centre and in units of its
// half-size, lies inside shape `kind`.
bool Inside(int kind, double x, double y) {
  switch (kind) {
    case 0: return x * x + y * y <= 1.0;                                     // disc
    case 1: return std::fabs(x) <= 0.85 && std::fabs(y) <= 0.85;             // square
    case 2: return std::fabs(x) + std::fabs(y) <= 1.0;                       // diamond
    case 3: return y >= -0.9 && y <= 0.9 && std::fabs(x) <= (y + 0.9) / 1.8;  // triangle
    case 4: {                                                               // ring
      const double r = x * x + y * y;
      return r <= 1.0 && r >= 0.3;
    }
    default: return std::fabs(x) <= 0.3 || std::fabs(y) <= 0.3;              // cross
  }
}

// A strip of `images` square images of `size` pixels on magenta: each a
// shape in a colour of its own, outlined in a darker shade of it, so that
// a person can tell every image of a strip from the others.
win32::ImageResource MakeStrip(UINT id, int size, int images) {
  win32::ImageResource strip;
  strip.id = static_cast<int>(id);
  strip.width = size * images;
  strip.height = size;
  strip.pixels.assign(static_cast<size_t>(strip.width) * strip.height, kMagenta);
  const double half = size / 2.0;
  const double scale = half - std::max(1.0, size / 10.0);
  for (int i = 0; i < images; ++i) {
    const double hue = std::fmod(i * 0.618034, 1.0);
    const uint32_t fill = HueColor(hue, 1.0);
    const uint32_t edge = HueColor(hue, 0.45);
    const int kind = i % 6;
    const double outline = 1.5 / scale;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double u = (x + 0.5 - half) / scale, v = (y + 0.5 - half) / scale;
        if (!Inside(kind, u, v)) continue;
        const bool border = !Inside(kind, u - outline, v) || !Inside(kind, u + outline, v) ||
                            !Inside(kind, u, v - outline) || !Inside(kind, u, v + outline);
        strip.pixels[static_cast<size_t>(y) * strip.width + static_cast<size_t>(i * size + x)] = border ? edge : fill;
      }
    }
  }
  return strip;
}

}  // namespace

void AddImageStripResources(win32::ResourceTable& table) {
  for (const CVantorImageListSet::Strip& s : CVantorImageListSet::kStrips)
    table.bitmaps.push_back(MakeStrip(s.bitmapId, s.imageSize, s.images));
}
