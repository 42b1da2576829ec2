#include "LightSampler.h"

#include "Scene.h"

#include <algorithm>
#include <cmath>

namespace ox3 {

namespace {

// The solid angle at which a light takes the whole limit: about a 13 degree
// square. Penumbrae of smaller lights are narrower, and so is the noise
// that too few samples would leave in them.
constexpr float kFullSolidAngle = 0.05f;

int CeilPowerOfTwo(double n) {
  int p = 1;
  while (p < n && p < (1 << 24)) p <<= 1;
  return p;
}

int FloorPowerOfTwo(int n) {
  int p = 1;
  while (p * 2 <= n) p <<= 1;
  return p;
}

uint32_t VanDerCorput(uint32_t i) {
  i = (i << 16) | (i >> 16);
  i = ((i & 0x00FF00FFu) << 8) | ((i & 0xFF00FF00u) >> 8);
  i = ((i & 0x0F0F0F0Fu) << 4) | ((i & 0xF0F0F0F0u) >> 4);
  i = ((i & 0x33333333u) << 2) | ((i & 0xCCCCCCCCu) >> 2);
  i = ((i & 0x55555555u) << 1) | ((i & 0xAAAAAAAAu) >> 1);
  return i;
}

uint32_t SobolSecond(uint32_t i) {
  uint32_t r = 0;
  for (uint32_t v = 1u << 31; i; i >>= 1, v ^= v >> 1)
    if (i & 1) r ^= v;
  return r;
}

}  // namespace

float LightSolidAngle(const SceneLight& L, const Vec3& P, bool soft) {
  const float full = 2 * kPi;
  switch (L.kind) {
    case 3:
    case 7: {  // rectangle, daylight opening: area * cos / d^2
      const Vec3 d = L.position - P;
      const float d2 = Dot(d, d);
      if (!(d2 > 0)) return full;
      const float cosL = std::fabs(Dot(d, L.axis)) / std::sqrt(d2);
      return std::min(full, L.length * L.width * std::max(cosL, 0.05f) / d2);
    }
    case 4: {  // line: its angular length across the view from P, squared
      const Vec3 d = L.position - P;
      const float dist = Length(d);
      if (!(dist > 0)) return full;
      const float sinA = Length(Cross(d / dist, L.lengthAxis));
      const float angle = std::min(kPi, L.length * std::max(sinA, 0.05f) / dist);
      return std::min(full, angle * angle);
    }
    case 5:  // a parallel light's cone
      if (!soft || !(L.softness > 0)) return 0;
      return 2 * kPi * (1 - std::cos(std::min(L.softness * 0.0524f, kPi / 2)));
    default: {  // a point light's sphere
      if (!soft || !(L.radius > 0)) return 0;
      const Vec3 d = L.position - P;
      const float d2 = Dot(d, d);
      if (!(d2 > L.radius * L.radius)) return full;
      return std::min(full, kPi * L.radius * L.radius / d2);
    }
  }
}

int LightSampleCount(const SceneLight& L, const Vec3& P, bool soft, int limit) {
  limit = FloorPowerOfTwo(std::max(1, limit));
  const float omega = LightSolidAngle(L, P, soft);
  if (!(omega > 0)) return 1;
  int n = CeilPowerOfTwo(double(limit) * std::min(1.0f, omega / kFullSolidAngle));
  n = std::max(n, 4);
  if (L.samples > 0) n = std::max(n, CeilPowerOfTwo(L.samples));
  return std::min(n, limit);
}

int LightProbes(const SceneLight& L, float u[4], float v[4]) {
  switch (L.kind) {
    case 4:  // the ends of a line
      u[0] = 0, v[0] = 0.5f;
      u[1] = 1, v[1] = 0.5f;
      return 2;
    case 5:  // a cone: around its rim (u is the angle from the axis)
      for (int k = 0; k < 4; ++k) u[k] = 1, v[k] = 0.25f * float(k);
      return 4;
    default:  // a rectangle's corners; a disc's rim at four angles
      for (int k = 0; k < 4; ++k) u[k] = float(k & 1), v[k] = float(k >> 1);
      return 4;
  }
}

int LightSamplesPerPass(int count, int passes) {
  if (passes <= 1) return count;
  return FloorPowerOfTwo(std::max(1, count / passes));
}

void LightPattern::Point(uint32_t i, int n, float jitter, float& u, float& v) const {
  const uint32_t su = uint32_t(m_scramble), sv = uint32_t(m_scramble >> 32);
  u = float((VanDerCorput(i) ^ su) >> 8) * (1.0f / 16777216.0f);
  v = float((SobolSecond(i) ^ sv) >> 8) * (1.0f / 16777216.0f);
  if (jitter >= 1 || n <= 1) return;
  // Pull the point towards the centre of its cell of the n-point grid.
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  const float nx = float(1 << ((bits + 1) / 2)), ny = float(1 << (bits / 2));
  const float cu = std::floor(u * nx), cv = std::floor(v * ny);
  const float j = std::max(0.0f, jitter);
  u = (cu + 0.5f + (u * nx - cu - 0.5f) * j) / nx;
  v = (cv + 0.5f + (v * ny - cv - 0.5f) * j) / ny;
}

}  // namespace ox3
