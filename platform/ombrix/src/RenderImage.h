// The float image of a view and the tone mapping that turns it into
// displayable colour.
#pragma once

#include <cstdint>
#include <vector>

namespace ox3 {

struct ToneSettings {
  int op = 0;
  float brightness = 0.0f;
  float contrast = 0.5f;
  float indirect = 1.0f;
  double gamma = 1.0;
};

// Per pixel, row 0 at the bottom: light reaching the camera (direct: lights,
// emission, reflections, transmission and background; indirect: ambient and
// radiosity), alpha, depth (-1 for nothing hit), the shading normal mapped
// to 0..1, the surface colour and the material id.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<float> direct, indirect, alpha, depth, normal, albedo;
  std::vector<uint16_t> material;
  // What the light was multiplied by (photometric renders: the exposure;
  // 1 in ray tracing): light / exposure is illuminance times reflectance.
  float exposure = 1;

  std::size_t Count() const { return std::size_t(width) * std::size_t(height); }
  // Sizes every channel and clears it (nothing rendered); false when memory
  // runs out.
  bool Allocate(int w, int h);
  std::size_t Bytes() const;
};

// The displayable colour (0..1) of a pixel's light.
void ToneMap(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]);
// The light of a pixel without tone mapping (direct + indirect factor).
void LinearColor(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]);

}  // namespace ox3
