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
  // What the light was multiplied by (photometric renders: the exposure;
  // 1 in ray tracing): light / exposure is illuminance times reflectance.
  float exposure = 1;

  std::size_t Count() const { return std::size_t(width) * std::size_t(height); }
  // Sizes every channel and clears it (nothing rendered); false when memory
  // runs out.
  bool Allocate(int w, int h);
  std::size_t Bytes() const;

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
  int m_tileColumns = 0, m_tileRows = 0;
  std::unique_ptr<std::mutex[]> m_tileLocks;
};

// The displayable colour (0..1) of a pixel's light.
void ToneMap(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]);
// The light of a pixel without tone mapping (direct + indirect factor).
void LinearColor(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]);

}  // namespace ox3
