// How a light with an extent (a rectangle, a line, a daylight opening, a
// sphere around a point light, the cone of a soft parallel light or a
// dome's light) is sampled from a shaded point.
//
// Count: the samples a shaded point takes of the light over one pixel grow
// with the light's solid angle seen from the point (its angular extent for
// a line), up to the view's light sample limit; a pixel's antialias
// samples share them out. A light's own soft-shadow sample count, when set,
// is the least it gets (within the limit). Counts are powers of two.
//
// Shadows: most shaded points see all of a light or none of it. A point
// first casts shadow rays to a few points on the light's outline (its
// probes); when they all find the same (nothing in the way, or the same
// blocker), that answer stands for every sample. Only where they differ (a
// penumbra) does every sample cast its own ray. Any straight edge that
// hides a part of a rectangle hides one of its corners, and any part of a
// line one of its ends: probing the outline, rather than four samples of
// the pattern, misses only slivers narrower than the curve of a blocker's
// outline, so the penumbra keeps the noise of casting every ray.
//
// Pattern: points of a (0,2)-sequence in base 2 (the van der Corput
// sequence against the second Sobol dimension), scrambled per pixel and
// light by a random digit scramble. Every aligned block of 2^m points is
// then a stratified grid over the light: one point in each cell of every
// 2^a x 2^b grid with a + b = m. Antialias sample k of a pixel takes block
// k, so a pixel's samples together form one finer stratified grid. The
// scramble comes from the pixel, the light and the view's seed only, so
// the pattern does not depend on tile order or thread count.
#pragma once

#include "Math.h"
#include "Sampling.h"

#include <cstdint>

namespace ox3 {

struct SceneLight;

// The solid angle (steradians) of the light's extent seen from P, and for
// a linear light the square of its angular length; 0 for a light sampled
// at one point.
float LightSolidAngle(const SceneLight& light, const Vec3& P, bool soft);

// The samples the point takes of the light over a whole pixel: 1 for a
// light without extent, else a power of two from 4 up to limit (at least 1).
int LightSampleCount(const SceneLight& light, const Vec3& P, bool soft, int limit);

// The points (unit square, as the pattern's) a shaded point probes on the
// light's outline: the corners of a rectangle, the ends of a line, four
// points around the rim of a disc or cone. Returns how many (at most 4).
int LightProbes(const SceneLight& light, float u[4], float v[4]);

// The count one of a pixel's antialias samples takes: count / samples,
// rounded to a power of two, at least 1.
int LightSamplesPerPass(int count, int passes);

// The scrambled (0,2)-sequence of one pixel and light.
class LightPattern {
 public:
  LightPattern(uint64_t pixelKey, int light)
      : m_scramble(MixBits(pixelKey ^ (uint64_t(uint32_t(light)) + 1) * 0x9E3779B97F4A7C15ull)) {}
  // Point i in the unit square; jitter (0..1) keeps it within its cell of
  // the grid of n points (0 its centre, 1 anywhere in the cell).
  void Point(uint32_t i, int n, float jitter, float& u, float& v) const;

 private:
  uint64_t m_scramble;
};

}  // namespace ox3
