// Pictures the engine reads for its maps: 8-bit images as they are stored,
// HDR images as linear floats.
#pragma once

#include <memory>
#include <string>
#include <vector>

class COx3Doc;

namespace ox3 {

class Image {
 public:
  int width = 0;
  int height = 0;
  int channels = 0;  // 1..4 as stored in the file
  bool hdr = false;
  std::vector<unsigned char> bytes;  // 8-bit images, rows top-down
  std::vector<float> floats;         // HDR images, rows top-down

  // Pixel (x, y), row 0 at the top, as RGBA fractions (HDR values as read).
  void Texel(int x, int y, float rgba[4]) const;
  // Bilinear lookup at (u, v) with v = 0 at the bottom of the picture;
  // coordinates wrap (tile) or clamp.
  void Sample(float u, float v, bool wrap, float rgba[4]) const;
  // The average colour.
  void Average(float rgb[3]) const;
};

// Largest picture the engine reads (pixels); larger files are refused
// before any memory is taken.
constexpr long long kMaxImagePixels = 1ll << 27;

// Reads a picture file through the shared picture loader; null when it is
// missing, unreadable, damaged, cut short or too large.
std::shared_ptr<const Image> LoadImageFile(const std::string& localPath);
// The picture's size from its header, checked as LoadImageFile checks it
// (so a picture too large to load is refused here too); false, with the
// loader's reason in *error, when the file is no picture the engine reads.
bool ImageFileInfo(const std::string& localPath, int* width, int* height, int* channels,
                   std::string* error = nullptr);
// A map's picture by its Windows name, resolved through the toolkit and kept
// in the document's cache (when a document is given).
std::shared_ptr<const Image> LoadMapImage(const std::wstring& fileName, COx3Doc* doc);

}  // namespace ox3
