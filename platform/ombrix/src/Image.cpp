/*
 * Loads pictures through the win32 loader and answers texel, bilinear and average lookups on them.
 * LoadMapImage turns a Windows name into a local path and asks the document's cache first; on a
 * miss LoadImageFile reads the whole file, decodes it and moves the pixels into a shared Image.
 * Sample and Average both fetch through Texel, so the difference between 8-bit and HDR storage and
 * between channel counts is settled there.
 */
#include "Image.h"

#include "Allocation.h"
#include "Files.h"
#include "ombrix/Ox3Doc.h"

#include "win32/pictures.h"

#include <algorithm>
#include <cmath>

namespace ox3 {

void Image::Texel(int x, int y, float rgba[4]) const {
  // Coordinates off the picture take the nearest edge pixel, which is what Sample relies on when
  // it does not wrap. The picture must have at least one pixel.
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels);
  float c[4];
  for (int k = 0; k < channels; ++k) c[k] = hdr ? floats[i + std::size_t(k)] : bytes[i + std::size_t(k)] * (1.0f / 255.0f);
  switch (channels) {
    case 1: rgba[0] = rgba[1] = rgba[2] = c[0]; rgba[3] = 1; break;
    case 2: rgba[0] = rgba[1] = rgba[2] = c[0]; rgba[3] = c[1]; break;
    case 3: rgba[0] = c[0]; rgba[1] = c[1]; rgba[2] = c[2]; rgba[3] = 1; break;
    default: rgba[0] = c[0]; rgba[1] = c[1]; rgba[2] = c[2]; rgba[3] = c[3]; break;
  }
}

void Image::Sample(float u, float v, bool wrap, float rgba[4]) const {
  if (width <= 0 || height <= 0 || !std::isfinite(u) || !std::isfinite(v)) {
    rgba[0] = rgba[1] = rgba[2] = 0;
    rgba[3] = 1;
    return;
  }
  if (wrap) {
    u -= std::floor(u);
    v -= std::floor(v);
  } else {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
  }
  // Texel centres lie at half steps: with width 4, u = 0.5 gives fx = 1.5, an equal blend of
  // columns 1 and 2. v is flipped because the rows are stored top-down.
  const float fx = u * float(width) - 0.5f;
  const float fy = (1.0f - v) * float(height) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  auto at = [&](int x, int y, float out[4]) {
    if (wrap) {
      // The remainder of a negative number is negative in C++, so the width is added back: x = -1
      // with width 4 gives 3, the last column.
      x = ((x % width) + width) % width;
      y = ((y % height) + height) % height;
    }
    Texel(x, y, out);
  };
  float a[4], b[4], c[4], d[4];
  at(x0, y0, a);
  at(x0 + 1, y0, b);
  at(x0, y0 + 1, c);
  at(x0 + 1, y0 + 1, d);
  for (int k = 0; k < 4; ++k)
    rgba[k] = (a[k] * (1 - tx) + b[k] * tx) * (1 - ty) + (c[k] * (1 - tx) + d[k] * tx) * ty;
}

void Image::Average(float rgb[3]) const {
  // Summed in double, since a float total over millions of pixels would stop growing by small
  // values.
  double sum[3] = {0, 0, 0};
  const long long n = (long long)width * height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float t[4];
      Texel(x, y, t);
      for (int k = 0; k < 3; ++k) sum[k] += t[k];
    }
  for (int k = 0; k < 3; ++k) rgb[k] = n > 0 ? float(sum[k] / double(n)) : 0.0f;
}

namespace {

// The engine's own limit on top of the loader's.
const win32::PictureLimits kLimits = {32768, uint64_t(kMaxImagePixels)};

}  // namespace

bool ImageFileInfo(const std::string& localPath, int* width, int* height, int* channels, std::string* error) {
  std::vector<unsigned char> file;
  win32::PictureInfo info;
  if (!win32::ReadPictureFile(localPath, file, error) ||
      !win32::ReadPictureInfo(file.data(), file.size(), info, error, kLimits))
    return false;
  if (width) *width = info.width;
  if (height) *height = info.height;
  if (channels) *channels = info.channels;
  return true;
}

std::shared_ptr<const Image> LoadImageFile(const std::string& localPath) {
  std::vector<unsigned char> file;
  if (!win32::ReadPictureFile(localPath, file)) return nullptr;
  // The decoder's memory, then the image's pixels.
  if (!TakeAllocation()) return nullptr;
  win32::PicturePixels pixels;
  if (!win32::DecodePicture(file.data(), file.size(), 0, win32::PixelType::stored, pixels, nullptr, kLimits))
    return nullptr;
  if (!TakeAllocation()) return nullptr;
  auto image = std::make_shared<Image>();
  image->width = pixels.width;
  image->height = pixels.height;
  image->channels = pixels.channels;
  // Whichever buffer the decoder filled decides which one Texel reads, so this test must come
  // before the buffers are moved out.
  image->hdr = !pixels.floats.empty();
  image->bytes = std::move(pixels.bytes);
  image->floats = std::move(pixels.floats);
  return image;
}

std::shared_ptr<const Image> LoadMapImage(const std::wstring& fileName, COx3Doc* doc) {
  const std::string path = ResolveFile(fileName);
  if (path.empty()) return nullptr;
  if (doc)
    if (auto cached = doc->CachedImage(path)) return cached;
  auto image = LoadImageFile(path);
  // A failed load is not cached, so the next call tries the file again.
  if (image && doc) doc->CacheImage(path, image);
  return image;
}

}  // namespace ox3
