#include "PlantShape.h"

#include "Math.h"
#include "Sampling.h"
#include "ombrix/Ox3PlantDef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ox3 {

namespace {

constexpr int kAround = 32;  // crown segments around the axis
constexpr int kUp = 16;      // crown rings from bottom to top
constexpr int kTrunkAround = 12;

void AddVertex(PlantPart& part, const Vec3& p) {
  part.positions.insert(part.positions.end(), {p.x, p.y, p.z});
}

// Smooth normals: the area-weighted sum of the faces around each vertex.
void ComputeNormals(PlantPart& part) {
  std::vector<Vec3> sum(part.positions.size() / 3);
  auto at = [&](unsigned i) { return Vec3(part.positions[i * 3], part.positions[i * 3 + 1], part.positions[i * 3 + 2]); };
  for (std::size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
    const unsigned a = part.triangles[t], b = part.triangles[t + 1], c = part.triangles[t + 2];
    const Vec3 n = Cross(at(b) - at(a), at(c) - at(a));
    sum[a] += n;
    sum[b] += n;
    sum[c] += n;
  }
  part.normals.clear();
  for (const Vec3& n : sum) {
    Vec3 u = Normalize(n);
    if (Length(u) == 0) u = Vec3(0, 0, 1);
    part.normals.insert(part.normals.end(), {u.x, u.y, u.z});
  }
}

// A closed cylinder from z0 to z1 (the top cap is left open: it sits in
// the crown).
PlantPart MakeTrunk(float radius, float z0, float z1) {
  PlantPart part;
  part.kind = PlantPart::bark;
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < kTrunkAround; ++i) {
      const float a = 2 * kPi * float(i) / kTrunkAround;
      AddVertex(part, {radius * std::cos(a), radius * std::sin(a), ring == 0 ? z0 : z1});
    }
  for (int i = 0; i < kTrunkAround; ++i) {
    const unsigned j = unsigned((i + 1) % kTrunkAround);
    const unsigned a = unsigned(i), b = j, c = unsigned(kTrunkAround + i), d = unsigned(kTrunkAround) + j;
    part.triangles.insert(part.triangles.end(), {a, b, d, a, d, c});
  }
  // The bottom cap, facing down.
  const unsigned centre = unsigned(part.positions.size() / 3);
  AddVertex(part, {0, 0, z0});
  for (int i = 0; i < kTrunkAround; ++i)
    part.triangles.insert(part.triangles.end(), {centre, unsigned((i + 1) % kTrunkAround), unsigned(i)});
  ComputeNormals(part);
  return part;
}

// An ellipsoid of the radii about the centre, between the latitudes lo and
// hi (radians, -pi/2 .. pi/2), its radius lobed by the function; a dome
// (lo = 0) gets a flat bottom.
template <class Lobes>
PlantPart MakeCrown(const Vec3& centre, float rxy, float rz, float lo, float hi, Lobes lobes) {
  PlantPart part;
  part.kind = PlantPart::leaves;
  const bool southPole = lo <= -kPi / 2 + 1e-4f;
  // Rings from lo to hi; the top ring collapses into the north pole.
  for (int r = 0; r <= kUp; ++r) {
    const float lat = lo + (hi - lo) * float(r) / kUp;
    for (int i = 0; i < kAround; ++i) {
      const float lon = 2 * kPi * float(i) / kAround;
      const float k = lobes(lon, lat);
      AddVertex(part, centre + Vec3(rxy * k * std::cos(lat) * std::cos(lon), rxy * k * std::cos(lat) * std::sin(lon),
                                    rz * k * std::sin(lat)));
    }
  }
  for (int r = 0; r < kUp; ++r)
    for (int i = 0; i < kAround; ++i) {
      const unsigned j = unsigned((i + 1) % kAround);
      const unsigned a = unsigned(r * kAround + i), b = unsigned(r * kAround) + j;
      const unsigned c = unsigned((r + 1) * kAround + i), d = unsigned((r + 1) * kAround) + j;
      part.triangles.insert(part.triangles.end(), {a, b, d, a, d, c});
    }
  if (!southPole) {
    const unsigned centreIndex = unsigned(part.positions.size() / 3);
    AddVertex(part, centre + Vec3(0, 0, rz * std::sin(lo)));
    for (int i = 0; i < kAround; ++i)
      part.triangles.insert(part.triangles.end(), {centreIndex, unsigned((i + 1) % kAround), unsigned(i)});
  }
  // Rings at a pole are points: drop their empty triangles.
  std::vector<unsigned> kept;
  kept.reserve(part.triangles.size());
  auto at = [&](unsigned i) { return Vec3(part.positions[i * 3], part.positions[i * 3 + 1], part.positions[i * 3 + 2]); };
  for (std::size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
    const unsigned a = part.triangles[t], b = part.triangles[t + 1], c = part.triangles[t + 2];
    if (Length(Cross(at(b) - at(a), at(c) - at(a))) <= 1e-12f) continue;
    kept.insert(kept.end(), {a, b, c});
  }
  part.triangles.swap(kept);
  ComputeNormals(part);
  return part;
}

}  // namespace

PlantShape MakePlantShape(const COx3PlantDef& plant) {
  const float height = float(std::max(plant.Height(), 0.01));
  const float diameter =
      float(std::max((std::max(plant.MinimumDiameter(), 0.0) + std::max(plant.MaximumDiameter(), 0.0)) / 2, 0.01));
  const float radius = diameter / 2;

  // Lobes: a few bumps around and over the crown, phased by the seed.
  const int around = 3 + int(std::lround(std::clamp(plant.Branching(), 0.0, 1.0) * 4));
  const float depth = 0.04f + 0.16f * float(1.0 - std::clamp(plant.LeafDensity(), 0.0, 1.0));
  const uint64_t key = MixBits(uint64_t(uint32_t(plant.Seed())) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
  const float phase1 = float(key & 0xFFFF) / 65536.0f * 2 * kPi;
  const float phase2 = float((key >> 16) & 0xFFFF) / 65536.0f * 2 * kPi;
  const float phase3 = float((key >> 32) & 0xFFFF) / 65536.0f * 2 * kPi;
  auto lobes = [=](float lon, float lat) {
    const float bumps = 0.6f * std::sin(float(around) * lon + phase1) * std::cos(2 * lat + phase2) +
                        0.4f * std::sin(float(around + 2) * lon - 3 * lat + phase3);
    // Seamless around (whole multiples of lon); fades to nothing at the poles.
    return 1.0f + depth * bumps * std::cos(lat);
  };

  PlantShape shape;
  switch (plant.GetKind()) {
    case COx3PlantDef::shrub: {
      const float trunkTop = 0.15f * height;
      const float crownHalf = (height - trunkTop * 0.5f) / 2;
      shape.parts.push_back(MakeTrunk(std::max(0.01f, 0.04f * diameter), 0, trunkTop + 0.1f * crownHalf));
      shape.parts.push_back(
          MakeCrown(Vec3(0, 0, height - crownHalf), radius, crownHalf, -kPi / 2, kPi / 2, lobes));
      break;
    }
    case COx3PlantDef::groundCover:
      shape.parts.push_back(MakeCrown(Vec3(0, 0, 0), radius, height, 0, kPi / 2, lobes));
      break;
    default: {
      const float trunkTop = 0.4f * height;
      const float crownHalf = 0.3f * height;
      const float trunkRadius = std::clamp(0.02f * height, 0.01f, 0.15f * radius);
      shape.parts.push_back(MakeTrunk(trunkRadius, 0, trunkTop + crownHalf));
      shape.parts.push_back(MakeCrown(Vec3(0, 0, trunkTop + crownHalf), radius, crownHalf, -kPi / 2, kPi / 2, lobes));
      break;
    }
  }

  for (int k = 0; k < 3; ++k) {
    shape.bounds[0][k] = std::numeric_limits<float>::max();
    shape.bounds[1][k] = -std::numeric_limits<float>::max();
  }
  for (const PlantPart& part : shape.parts)
    for (std::size_t i = 0; i + 2 < part.positions.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        shape.bounds[0][k] = std::min(shape.bounds[0][k], part.positions[i + std::size_t(k)]);
        shape.bounds[1][k] = std::max(shape.bounds[1][k], part.positions[i + std::size_t(k)]);
      }
  return shape;
}

}  // namespace ox3
