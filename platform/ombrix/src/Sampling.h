// Random numbers and sample patterns. Every pixel seeds its own generator
// from its position and the view's seed, so a render does not depend on the
// order in which tiles are rendered or on the number of threads.
#pragma once

#include "Math.h"

#include <cstdint>

namespace ox3 {

inline uint64_t MixBits(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Rng {
 public:
  explicit Rng(uint64_t seed) : m_state(MixBits(seed)) {}
  static Rng ForPixel(int x, int y, uint32_t seed) {
    return Rng((uint64_t(uint32_t(x)) << 32) ^ uint64_t(uint32_t(y)) ^ (uint64_t(seed) * 0xD1B54A32D192ED03ull));
  }
  uint32_t NextU32() {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t z = m_state;
    z ^= z >> 33;
    z *= 0xFF51AFD7ED558CCDull;
    z ^= z >> 33;
    return uint32_t(z >> 32);
  }
  // Uniform in [0, 1).
  float Next() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint64_t m_state;
};

// Sample i of n on a stratified pattern over the unit square, jittered
// within its stratum by jitter (0 centre of the stratum, 1 anywhere in it).
inline void StratifiedSample(int i, int n, float jitter, Rng& rng, float& u, float& v) {
  int nx = 1;
  while (nx * nx < n) ++nx;
  const int ny = (n + nx - 1) / nx;
  const int sx = i % nx;
  const int sy = i / nx;
  const float ju = 0.5f + (rng.Next() - 0.5f) * jitter;
  const float jv = 0.5f + (rng.Next() - 0.5f) * jitter;
  u = (sx + ju) / float(nx);
  v = (sy + jv) / float(ny);
}

// Uniform point on the unit disk from a point of the unit square.
inline void ConcentricDisk(float u, float v, float& x, float& y) {
  const float a = 2 * u - 1, b = 2 * v - 1;
  if (a == 0 && b == 0) {
    x = y = 0;
    return;
  }
  float r, phi;
  if (std::fabs(a) > std::fabs(b)) {
    r = a;
    phi = (kPi / 4) * (b / a);
  } else {
    r = b;
    phi = (kPi / 2) - (kPi / 4) * (a / b);
  }
  x = r * std::cos(phi);
  y = r * std::sin(phi);
}

// A direction within the cone of half angle around the unit axis.
inline Vec3 SampleCone(const Vec3& axis, float halfAngle, float u, float v) {
  const float cosMax = std::cos(halfAngle);
  const float cosT = 1.0f - u * (1.0f - cosMax);
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = 2 * kPi * v;
  Vec3 t, b;
  MakeFrame(axis, t, b);
  return Normalize(axis * cosT + t * (sinT * std::cos(phi)) + b * (sinT * std::sin(phi)));
}

}  // namespace ox3
