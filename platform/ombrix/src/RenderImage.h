// The float image of a view and the tone mapping that turns it into
// displayable colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ox3 {

struct ToneSettings {
  int op = 0;
  float brightness = 0.0f;
  float contrast = 0.5f;
  float indirect = 1.0f;
  double gamma = 1.0;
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

// Per pixel, row 0 at the bottom: light reaching the camera (direct: lights,
// emission, reflections, transmission and background; indirect: ambient and
// radiosity), alpha, depth (-1 for nothing hit), the shading normal mapped
// to 0..1, the surface colour and the material id.
struct PixelImage {
  int width = 0;
  int height = 0;
  Channel<float> direct, indirect, alpha, depth, normal, albedo;
  Channel<uint16_t> material;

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
