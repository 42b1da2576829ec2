// Small vector math of the engine (single precision for shading).
#pragma once

#include <algorithm>
#include <cmath>

namespace ox3 {

constexpr float kPi = 3.14159265358979323846f;

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3() = default;
  constexpr Vec3(float a, float b, float c) : x(a), y(b), z(c) {}
  static Vec3 From(const double v[3]) { return {float(v[0]), float(v[1]), float(v[2])}; }
  static Vec3 From(const float v[3]) { return {v[0], v[1], v[2]}; }
  void To(double v[3]) const { v[0] = x; v[1] = y; v[2] = z; }
  void To(float v[3]) const { v[0] = x; v[1] = y; v[2] = z; }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3 operator*(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator*=(const Vec3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
  float MaxComponent() const { return std::max(x, std::max(y, z)); }
  bool IsBlack() const { return x <= 0 && y <= 0 && z <= 0; }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float MaxAbs(const Vec3& v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
// A vector too long (beyond about 1.8e19) or too short to square in single
// precision is scaled to its largest component first: the normal of a
// triangle with edges of 1e10 (their cross product squared overflows)
// is still a unit vector.
inline float Length(const Vec3& v) {
  const float squared = Dot(v, v);
  if (std::isnormal(squared)) return std::sqrt(squared);
  if (std::isnan(squared)) return squared;
  const float m = MaxAbs(v);
  if (!(m > 0) || std::isinf(m)) return m;
  const Vec3 u = v / m;
  return m * std::sqrt(Dot(u, u));
}
inline Vec3 Normalize(const Vec3& v) {
  const float squared = Dot(v, v);
  if (std::isnormal(squared)) return v / std::sqrt(squared);
  if (std::isnan(squared)) return Vec3(0, 0, 0);
  const float m = MaxAbs(v);
  if (!(m > 0) || !std::isfinite(m)) return Vec3(0, 0, 0);
  const Vec3 u = v / m;
  return u / std::sqrt(Dot(u, u));
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec3 Reflect(const Vec3& d, const Vec3& n) { return d - n * (2.0f * Dot(d, n)); }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Two unit vectors perpendicular to n and to each other.
inline void MakeFrame(const Vec3& n, Vec3& t, Vec3& b) {
  const Vec3 a = std::fabs(n.x) > 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  t = Normalize(Cross(a, n));
  b = Cross(n, t);
}

// Refraction of the unit direction d through the unit normal n (facing
// against d) with eta = n_from / n_to; false for total internal reflection.
inline bool Refract(const Vec3& d, const Vec3& n, float eta, Vec3& out) {
  const float cosi = -Dot(d, n);
  const float k = 1.0f - eta * eta * (1.0f - cosi * cosi);
  if (k < 0) return false;
  out = Normalize(d * eta + n * (eta * cosi - std::sqrt(k)));
  return true;
}

}  // namespace ox3
