/*
 * Stores a picture as separate channels of floats, plus one of material numbers, and turns its
 * linear light into displayable colour. PixelImage::Allocate gives memory only to the channels
 * asked for; from then on a channel's size is the test of whether it is kept, and Put, Kept and
 * Bytes all go by it. Put takes no lock, so a thread that shares the image with readers takes
 * LockTile before it writes. ToneCurve is independent of the storage: its constructor works out
 * the constants and Map applies them to one pixel.
 */
#include "RenderImage.h"

#include "Allocation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace ox3 {

namespace {
// 4194304 bytes. Three floats a pixel make 11059200 bytes at 1280 x 720, which is mapped, but
// 3686400 at 640 x 480, which comes from calloc.
constexpr std::size_t kMapAtLeast = std::size_t(4) << 20;
}

template <class T>
void Channel<T>::Free::operator()(T* p) const {
  // munmap needs the length of the block, so the deleter carries it; 0 marks a block that free
  // must take.
  if (mapped)
    munmap(p, mapped);
  else
    std::free(p);
}

template <class T>
bool Channel<T>::Allocate(std::size_t n) {
  // The old block goes before the new one is asked for, so the two never take memory together and
  // each failure below leaves the channel empty.
  m_values.reset();
  m_size = 0;
  if (!TakeAllocation()) return false;
  // Past this limit n * sizeof(T) would wrap round to a small block with a large m_size.
  if (n > SIZE_MAX / sizeof(T)) {
    CountFailedAllocation();
    return false;
  }
  const std::size_t bytes = n * sizeof(T);
  if (bytes >= kMapAtLeast) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      madvise(p, bytes, MADV_HUGEPAGE);  // a hint; refused, the block keeps small pages
      m_values = std::unique_ptr<T[], Free>(static_cast<T*>(p), Free{bytes});
    }
  } else {
    // A fresh deleter: a block mapped before must not make this one unmapped.
    m_values = std::unique_ptr<T[], Free>(static_cast<T*>(std::calloc(std::max<std::size_t>(n, 1), sizeof(T))),
                                          Free{0});
  }
  // calloc is asked for at least one element, so an n of 0 still gives a pointer, and null means
  // that the mapping or calloc failed.
  if (!m_values) {
    CountFailedAllocation();
    return false;
  }
  m_size = n;
  return true;
}

// The template's bodies are in this source file, so a channel of another element type needs its
// own line here to link.
template class Channel<float>;
template class Channel<uint16_t>;

// The reset destroys the old tile mutexes as well as the channels, so no lock from LockTile or
// LockRows may still be held.
bool PixelImage::Allocate(int w, int h, unsigned keep, float factor) {
  const std::size_t n = std::size_t(w) * std::size_t(h);
  *this = PixelImage();
  // A channel not asked for counts as a success and stays empty; the first real failure ends the
  // chain.
  auto take = [&](auto& channel, unsigned bit, std::size_t size) { return !(keep & bit) || channel.Allocate(size); };
  if (!direct.Allocate(n * 3) || !take(indirect, kKeepIndirect, n * 3) || !take(alpha, kKeepAlpha, n) ||
      !take(depth, kKeepDepth, n) || !take(normal, kKeepNormal, n * 3) || !take(albedo, kKeepAlbedo, n * 3) ||
      !take(material, kKeepMaterial, n)) {
    *this = PixelImage();
    return false;
  }
  if (depth.size()) std::fill(depth.data(), depth.data() + n, -1.0f);  // nothing hit
  width = w;
  height = h;
  // Rounded up, so that a partial tile at the edge has a lock too: a width of 100 gives 131 / 32 =
  // 4 columns.
  m_tileColumns = (w + kTile - 1) / kTile;
  m_tileRows = (h + kTile - 1) / kTile;
  m_tileLocks = std::make_unique<std::mutex[]>(std::size_t(m_tileColumns) * std::size_t(m_tileRows));
  indirectFactor = factor;
  return true;
}

// Worked out from the sizes, not remembered from Allocate: an image of no pixels reports no
// channels.
unsigned PixelImage::Kept() const {
  return (indirect.size() ? kKeepIndirect : 0u) | (alpha.size() ? kKeepAlpha : 0u) |
         (depth.size() ? kKeepDepth : 0u) | (normal.size() ? kKeepNormal : 0u) |
         (albedo.size() ? kKeepAlbedo : 0u) | (material.size() ? kKeepMaterial : 0u);
}

void PixelImage::Put(std::size_t i, const float directLight[3], const float indirectLight[3], float alphaValue,
                     float depthValue, const float normalValue[3], const float albedoValue[3], uint16_t materialId) {
  // Values are replaced, not accumulated. Where the light is merged, Indirect() answers zeros, so
  // a pixel read back and put again does not gain its indirect light twice.
  if (indirect.size()) {
    std::copy_n(directLight, 3, &direct[i * 3]);
    std::copy_n(indirectLight, 3, &indirect[i * 3]);
  } else {
    // As the tone curve adds them, so that the picture is the same byte
    // for byte.
    for (int k = 0; k < 3; ++k) direct[i * 3 + std::size_t(k)] = directLight[k] + indirectFactor * indirectLight[k];
  }
  if (alpha.size()) alpha[i] = alphaValue;
  if (depth.size()) depth[i] = depthValue;
  if (normal.size()) std::copy_n(normalValue, 3, &normal[i * 3]);
  if (albedo.size()) std::copy_n(albedoValue, 3, &albedo[i * 3]);
  if (material.size()) material[i] = materialId;
}

std::unique_lock<std::mutex> PixelImage::LockTile(int x, int y) const {
  // The lock returned here owns no mutex, so a caller needs no test of its own for a pixel outside
  // the image.
  if (!m_tileLocks || x < 0 || y < 0 || x >= width || y >= height) return {};
  return std::unique_lock<std::mutex>(
      m_tileLocks[std::size_t(y / kTile) * std::size_t(m_tileColumns) + std::size_t(x / kTile)]);
}

// Tiles are locked by ascending row, then column, so two callers with overlapping bands cannot
// each wait for the other.
std::vector<std::unique_lock<std::mutex>> PixelImage::LockRows(int y0, int y1) const {
  std::vector<std::unique_lock<std::mutex>> locks;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height);
  if (!m_tileLocks || y0 >= y1) return locks;
  // y1 itself is outside the band: rows 30 to 64 lock tile rows 0 and 1, since 63 / 32 = 1.
  const int first = y0 / kTile, last = (y1 - 1) / kTile;
  locks.reserve(std::size_t(last - first + 1) * std::size_t(m_tileColumns));
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < m_tileColumns; ++column)
      locks.emplace_back(m_tileLocks[std::size_t(row) * std::size_t(m_tileColumns) + std::size_t(column)]);
  return locks;
}

std::size_t PixelImage::Bytes() const {
  return (direct.size() + indirect.size() + alpha.size() + depth.size() + normal.size() + albedo.size()) *
             sizeof(float) +
         material.size() * sizeof(uint16_t);
}

// Has to follow the sizes in Allocate. With every channel kept it is 14 floats and one uint16_t,
// 58 bytes.
std::size_t PixelImage::BytesPerPixel(unsigned keep) {
  std::size_t floats = 3;
  if (keep & kKeepIndirect) floats += 3;
  if (keep & kKeepAlpha) floats += 1;
  if (keep & kKeepDepth) floats += 1;
  if (keep & kKeepNormal) floats += 3;
  if (keep & kKeepAlbedo) floats += 3;
  return floats * sizeof(float) + ((keep & kKeepMaterial) ? sizeof(uint16_t) : 0);
}

void LinearColor(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = direct[i] + tone.indirect * indirect[i];
}

// Brightness counts in powers of two, so 1 doubles the light. A contrast of 0.5 gives slope 1,
// which changes nothing, and a gamma of 0 or less gives exponent 1.
ToneCurve::ToneCurve(const ToneSettings& tone)
    : m_op(tone.op),
      m_indirect(tone.indirect),
      m_exposure(std::exp2(tone.brightness) * (tone.op == 1 ? tone.key : 1.0f)),
      m_slope(2.0f * tone.contrast),
      m_invGamma(tone.gamma > 0 ? float(1.0 / tone.gamma) : 1.0f) {}

void ToneCurve::Map(const float direct[3], const float indirect[3], float out[3]) const {
  for (int i = 0; i < 3; ++i) {
    float v = (direct[i] + m_indirect * indirect[i]) * m_exposure;
    if (!(v > 0)) v = 0;  // also NaN
    // Compresses instead of cutting off: 1 becomes 0.5 and 3 becomes 0.75.
    if (m_op == 1) v = v / (1.0f + v);
    // Cut before the contrast is applied: with slope 0.5 a light of 5 ends at 0.75, where uncut it
    // would reach 2.75 and then show as 1.
    if (v > 1) v = 1;
    v = 0.5f + (v - 0.5f) * m_slope;
    // A slope above 1 leaves the range again (0.9 at slope 2 gives 1.3), and pow gives NaN for a
    // negative base with a fractional exponent.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (m_invGamma != 1.0f) v = std::pow(v, m_invGamma);
    out[i] = v;
  }
}

void ToneMap(const ToneSettings& tone, const float direct[3], const float indirect[3], float out[3]) {
  ToneCurve(tone).Map(direct, indirect, out);
}

}  // namespace ox3
