#include "Image.h"

#include "Allocation.h"
#include "Files.h"
#include "ombrix/Ox3Doc.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ox3 {

void Image::Texel(int x, int y, float rgba[4]) const {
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
  const float fx = u * float(width) - 0.5f;
  const float fy = (1.0f - v) * float(height) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  auto at = [&](int x, int y, float out[4]) {
    if (wrap) {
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

bool ImageFileInfo(const std::string& localPath, int* width, int* height, int* channels) {
  FILE* f = std::fopen(localPath.c_str(), "rb");
  if (!f) return false;
  int w = 0, h = 0, c = 0;
  const int ok = stbi_info_from_file(f, &w, &h, &c);
  std::fclose(f);
  if (!ok || w <= 0 || h <= 0 || c <= 0 || c > 4) return false;
  if (width) *width = w;
  if (height) *height = h;
  if (channels) *channels = c;
  return true;
}

std::shared_ptr<const Image> LoadImageFile(const std::string& localPath) {
  int w = 0, h = 0, c = 0;
  if (!ImageFileInfo(localPath, &w, &h, &c)) return nullptr;
  if ((long long)w * h > kMaxImagePixels) return nullptr;
  FILE* f = std::fopen(localPath.c_str(), "rb");
  if (!f) return nullptr;
  auto image = std::make_shared<Image>();
  const bool hdr = stbi_is_hdr_from_file(f) != 0;
  std::fseek(f, 0, SEEK_SET);
  const std::size_t count = std::size_t(w) * std::size_t(h) * std::size_t(c);
  bool ok = false;
  if (TakeAllocation()) {
    int rw = 0, rh = 0, rc = 0;
    if (hdr) {
      float* data = stbi_loadf_from_file(f, &rw, &rh, &rc, c);
      if (data && rw == w && rh == h && TryResize(image->floats, count)) {
        std::memcpy(image->floats.data(), data, count * sizeof(float));
        ok = true;
      }
      stbi_image_free(data);
    } else {
      unsigned char* data = stbi_load_from_file(f, &rw, &rh, &rc, c);
      if (data && rw == w && rh == h && TryResize(image->bytes, count)) {
        std::memcpy(image->bytes.data(), data, count);
        ok = true;
      }
      stbi_image_free(data);
    }
  }
  std::fclose(f);
  if (!ok) return nullptr;
  image->width = w;
  image->height = h;
  image->channels = c;
  image->hdr = hdr;
  return image;
}

std::shared_ptr<const Image> LoadMapImage(const std::wstring& fileName, COx3Doc* doc) {
  const std::string path = ResolveFile(fileName);
  if (path.empty()) return nullptr;
  if (doc)
    if (auto cached = doc->CachedImage(path)) return cached;
  auto image = LoadImageFile(path);
  if (image && doc) doc->CacheImage(path, image);
  return image;
}

}  // namespace ox3
