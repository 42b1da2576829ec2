#include "RenderImage.h"

#include "Allocation.h"

#include <cmath>

namespace ox3 {

bool PixelImage::Allocate(int w, int h) {
  const std::size_t n = std::size_t(w) * std::size_t(h);
  if (!TryAssign(direct, n * 3, 0.0f) || !TryAssign(indirect, n * 3, 0.0f) || !TryAssign(alpha, n, 0.0f) ||
      !TryAssign(depth, n, -1.0f) || !TryAssign(normal, n * 3, 0.0f) || !TryAssign(albedo, n * 3, 0.0f) ||
      !TryAssign(material, n, uint16_t(0))) {
    *this = PixelImage();
    return false;
  }
  width = w;
  height = h;
  return true;
}

std::size_t PixelImage::Bytes() const {
  return (direct.size() + indirect.size() + alpha.size() + depth.size() + normal.size() + albedo.size()) *
             sizeof(float) +
         material.size() * sizeof(uint16_t);
}

void LinearColor(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = direct[i] + tone.indirect * indirect[i];
}

void ToneMap(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]) {
  const float exposure = std::exp2(tone.brightness);
  const float slope = 2.0f * tone.contrast;
  const float invGamma = tone.gamma > 0 ? float(1.0 / tone.gamma) : 1.0f;
  for (int i = 0; i < 3; ++i) {
    float v = (direct[i] + tone.indirect * indirect[i]) * exposure;
    if (!(v > 0)) v = 0;  // also NaN
    if (tone.op == 1) v = v / (1.0f + v);
    if (v > 1) v = 1;
    v = 0.5f + (v - 0.5f) * slope;
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (invGamma != 1.0f) v = std::pow(v, invGamma);
    out[i] = v;
  }
}

}  // namespace ox3
