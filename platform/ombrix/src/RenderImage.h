// The float image of a view and the tone mapping that turns it into
// displayable colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ox3 {

struct ToneSettings {
  int op = 0;
  float brightness = 0.0f;
  float contrast = 0.5f;
  float indirect = 1.0f;
  double gamma = 1.0;
  float key = 1.0f;   // the image's toneKey, which operator 1 applies
};

// One channel of an image: n values in one block that starts as zeros
// without being written. A large block is mapped fresh from the system, in
// huge pages where it grants them: its pages are zero until the renderer's
// threads fill them, and a 1280 x 720 image takes a few dozen page faults
// instead of one thread writing every zero and faulting in every 4 KB page
// before rendering starts.
template <class T>
class Channel {
 public:
  // Zeros; false when memory runs out (or a failure is injected): the
  // channel is then empty.
  bool Allocate(std::size_t n);
  T* data() { return m_values.get(); }
  const T* data() const { return m_values.get(); }
  std::size_t size() const { return m_size; }
  T& operator[](std::size_t i) { return m_values[i]; }
  const T& operator[](std::size_t i) const { return m_values[i]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + m_size; }

 private:
  struct Free {
    std::size_t mapped = 0;  // bytes mapped, 0 for a block from calloc
    void operator()(T* p) const;
  };
  std::unique_ptr<T[], Free> m_values;
  std::size_t m_size = 0;
};

// The channels an image may keep beside the light (direct), which every
// image has; a render keeps those its view was asked for.
enum ImageChannels : unsigned {
  kKeepIndirect = 1,  // indirect light apart; else it is added into direct
  kKeepAlpha = 2,
  kKeepDepth = 4,
  kKeepNormal = 8,
  kKeepAlbedo = 16,
  kKeepMaterial = 32,
  kKeepAll = 63,
};

// Per pixel, row 0 at the bottom: light reaching the camera (direct: lights,
// emission, reflections, transmission and background; indirect: ambient and
// radiosity), alpha, depth (-1 for nothing hit), the shading normal mapped
// to 0..1, the surface colour and the material id. A channel the image
// does not keep is empty, and its accessor answers what a pixel where the
// camera saw nothing holds: no indirect light (direct then holds it, added
// with indirectFactor), alpha 1, depth -1, normal, surface colour and
// material 0.
struct PixelImage {
  int width = 0;
  int height = 0;
  Channel<float> direct, indirect, alpha, depth, normal, albedo;
  Channel<uint16_t> material;
  // What the light was multiplied by (photometric renders: the exposure;
  // 1 in ray tracing): light / exposure is illuminance times reflectance.
  float exposure = 1;
  // What the high dynamic range tone operator multiplies the light by
  // before it compresses it: a photometric render whose surfaces the
  // exposure shows brighter than the display's middle grey (a view lit by
  // a sunny environment image keeps the image's own brightness) brings
  // their log-average down to it; 1 otherwise, and for an image read from
  // a file.
  float toneKey = 1;
  // The factor of the indirect light added into direct when the image
  // keeps no indirect channel.
  float indirectFactor = 1;

  std::size_t Count() const { return std::size_t(width) * std::size_t(height); }
  // Sizes the channels kept (ImageChannels bits) and clears them (nothing
  // rendered); false when memory runs out.
  bool Allocate(int w, int h, unsigned keep = kKeepAll, float indirectFactor = 1);
  std::size_t Bytes() const;
  // What a pixel of an image keeping these channels takes.
  static std::size_t BytesPerPixel(unsigned keep);
  unsigned Kept() const;

  // Pixel i's values into the channels kept.
  void Put(std::size_t i, const float directLight[3], const float indirectLight[3], float alphaValue,
           float depthValue, const float normalValue[3], const float albedoValue[3], uint16_t materialId);
  const float* Indirect(std::size_t i) const { return indirect.size() ? &indirect[i * 3] : kNothing; }
  float Alpha(std::size_t i) const { return alpha.size() ? alpha[i] : 1.0f; }
  float Depth(std::size_t i) const { return depth.size() ? depth[i] : -1.0f; }
  const float* Normal(std::size_t i) const { return normal.size() ? &normal[i * 3] : kNothing; }
  const float* Albedo(std::size_t i) const { return albedo.size() ? &albedo[i * 3] : kNothing; }
  uint16_t Material(std::size_t i) const { return material.size() ? material[i] : uint16_t(0); }

  // While a render fills the image, each tile of kTile x kTile pixels (the
  // grid starts at pixel 0, 0) is written under a lock of its own: the
  // render's threads each fill their own tiles and never wait for one
  // another, and a reader waits at most for the row a thread is writing
  // into the tile it reads. Readers of an image a render may be filling
  // take the lock of the pixel's tile or those of a band of rows.
  static constexpr int kTile = 32;
  std::unique_lock<std::mutex> LockTile(int x, int y) const;
  // The locks of every tile that holds a row from y0 to y1 - 1, in one order
  // (a writer holds one tile's at a time).
  std::vector<std::unique_lock<std::mutex>> LockRows(int y0, int y1) const;

 private:
  static constexpr float kNothing[3] = {0, 0, 0};
  int m_tileColumns = 0, m_tileRows = 0;
  std::unique_ptr<std::mutex[]> m_tileLocks;
};

// The tone settings made ready for many pixels: what every pixel shares
// (the exposure, the contrast slope, the gamma's exponent) is worked out
// once, so that a copy of a whole image pays per pixel only for its own
// arithmetic. Map gives exactly what ToneMap gives.
class ToneCurve {
 public:
  explicit ToneCurve(const ToneSettings& tone);
  void Map(const float direct[3], const float indirect[3], float out[3]) const;

 private:
  int m_op;
  float m_indirect, m_exposure, m_slope, m_invGamma;
};

// The displayable colour (0..1) of a pixel's light. The gamma is applied
// here, once, as the last step before a value becomes a byte; the linear
// light (LinearColor) never sees it.
void ToneMap(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]);
// The one conversion of a displayable value to a byte of an 8-bit image:
// trunc(value x 255), worked out in double (exact for every float, so the
// byte is the same wherever it is made); below 0 and NaN give 0, 1 and
// above give 255.
inline unsigned char ToByte(float value) {
  const double scaled = double(value) * 255.0;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<unsigned char>(scaled);
}
// The light of a pixel without tone mapping (direct + indirect factor).
void LinearColor(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]);

}  // namespace ox3
