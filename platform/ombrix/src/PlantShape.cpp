#include "PlantShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Math.h"
#include "Sampling.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3PlantDef.h"

namespace ox3 {

namespace {

// Tessellation by level of detail: crown segments around the axis, crown
// rings from bottom to top, trunk segments.
struct Detail {
  int around, up, trunkAround;
};
constexpr Detail kDetail[4] = {{8, 3, 5}, {12, 6, 6}, {20, 10, 8}, {32, 16, 12}};

void AddVertex(PlantPart& part, const Vec3& p) { part.positions.insert(part.positions.end(), {p.x, p.y, p.z}); }

Vec3 VertexAt(const PlantPart& part, unsigned i) {
  return {part.positions[i * 3], part.positions[i * 3 + 1], part.positions[i * 3 + 2]};
}

// Smooth normals: the area-weighted sum of the faces around each vertex.
void ComputeNormals(PlantPart& part) {
  std::vector<Vec3> sum(part.positions.size() / 3);
  for (std::size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
    const unsigned a = part.triangles[t], b = part.triangles[t + 1], c = part.triangles[t + 2];
    const Vec3 n = Cross(VertexAt(part, b) - VertexAt(part, a), VertexAt(part, c) - VertexAt(part, a));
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
PlantPart MakeTrunk(float radius, float z0, float z1, int around) {
  PlantPart part;
  part.kind = PlantPart::bark;
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < around; ++i) {
      const float a = 2 * kPi * float(i) / float(around);
      AddVertex(part, {radius * std::cos(a), radius * std::sin(a), ring == 0 ? z0 : z1});
    }
  for (int i = 0; i < around; ++i) {
    const unsigned j = unsigned((i + 1) % around);
    const unsigned a = unsigned(i), b = j, c = unsigned(around + i), d = unsigned(around) + j;
    part.triangles.insert(part.triangles.end(), {a, b, d, a, d, c});
  }
  // The bottom cap, facing down.
  const unsigned centre = unsigned(part.positions.size() / 3);
  AddVertex(part, {0, 0, z0});
  for (int i = 0; i < around; ++i)
    part.triangles.insert(part.triangles.end(), {centre, unsigned((i + 1) % around), unsigned(i)});
  ComputeNormals(part);
  return part;
}

// An ellipsoid of the radii about the centre, between the latitudes lo and
// hi (radians, -pi/2 .. pi/2), its radius lobed by the function; a dome
// (lo above the south pole) gets a flat bottom, a cut crown (hi below the
// north pole) a flat top.
template <class Lobes>
PlantPart MakeCrown(const Vec3& centre, float rxy, float rz, float lo, float hi, const Detail& detail, Lobes lobes) {
  PlantPart part;
  part.kind = PlantPart::leaves;
  const int around = detail.around, up = detail.up;
  const bool southPole = lo <= -kPi / 2 + 1e-4f;
  const bool northPole = hi >= kPi / 2 - 1e-4f;
  // Rings from lo to hi; a ring at a pole collapses into a point.
  for (int r = 0; r <= up; ++r) {
    const float lat = lo + (hi - lo) * float(r) / float(up);
    for (int i = 0; i < around; ++i) {
      const float lon = 2 * kPi * float(i) / float(around);
      const float k = lobes(lon, lat);
      AddVertex(part, centre + Vec3(rxy * k * std::cos(lat) * std::cos(lon), rxy * k * std::cos(lat) * std::sin(lon),
                                    rz * k * std::sin(lat)));
    }
  }
  for (int r = 0; r < up; ++r)
    for (int i = 0; i < around; ++i) {
      const unsigned j = unsigned((i + 1) % around);
      const unsigned a = unsigned(r * around + i), b = unsigned(r * around) + j;
      const unsigned c = unsigned((r + 1) * around + i), d = unsigned((r + 1) * around) + j;
      part.triangles.insert(part.triangles.end(), {a, b, d, a, d, c});
    }
  if (!southPole) {
    const unsigned centreIndex = unsigned(part.positions.size() / 3);
    AddVertex(part, centre + Vec3(0, 0, rz * std::sin(lo)));
    for (int i = 0; i < around; ++i)
      part.triangles.insert(part.triangles.end(), {centreIndex, unsigned((i + 1) % around), unsigned(i)});
  }
  if (!northPole) {
    // The cut: a fan over the top ring at the ring's lowest height, so that
    // the cap stays inside the crown.
    const unsigned top = unsigned(up * around);
    float z = std::numeric_limits<float>::max();
    for (int i = 0; i < around; ++i) z = std::min(z, VertexAt(part, top + unsigned(i)).z);
    const unsigned centreIndex = unsigned(part.positions.size() / 3);
    AddVertex(part, Vec3(centre.x, centre.y, z));
    for (int i = 0; i < around; ++i)
      part.triangles.insert(part.triangles.end(), {centreIndex, top + unsigned(i), top + unsigned((i + 1) % around)});
  }
  // Rings at a pole are points: drop their empty triangles.
  std::vector<unsigned> kept;
  kept.reserve(part.triangles.size());
  for (std::size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
    const unsigned a = part.triangles[t], b = part.triangles[t + 1], c = part.triangles[t + 2];
    if (Length(Cross(VertexAt(part, b) - VertexAt(part, a), VertexAt(part, c) - VertexAt(part, a))) <= 1e-12f) continue;
    kept.insert(kept.end(), {a, b, c});
  }
  part.triangles.swap(kept);
  ComputeNormals(part);
  return part;
}

SceneMaterial LibraryMaterial(const std::wstring& library, const std::wstring& item, const Vec3& fallback,
                              COx3Doc* doc) {
  if (!library.empty() && !item.empty()) {
    COx3Material material;
    if (material.Load(item.c_str(), library.c_str()) > 0) return MaterialSnapshot(&material, doc);
  }
  SceneMaterial m;
  m.diffuse = fallback;
  return m;
}

}  // namespace

PlantProfile MakePlantProfile(const COx3PlantDef& plant, double prune) {
  PlantProfile p;
  const float height = float(std::max(plant.Height(), 0.01));
  p.diameter =
      float(std::max((std::max(plant.MinimumDiameter(), 0.0) + std::max(plant.MaximumDiameter(), 0.0)) / 2, 0.01));
  p.crownRadius = p.diameter / 2;
  switch (plant.GetKind()) {
    case COx3PlantDef::shrub: {
      const float trunkTop = 0.15f * height;
      p.crownHalfHeight = (height - trunkTop * 0.5f) / 2;
      p.trunk = true;
      p.trunkRadius = std::max(0.01f, 0.04f * p.diameter);
      p.trunkTop = trunkTop + 0.1f * p.crownHalfHeight;
      p.crownCentre = Vec3(0, 0, height - p.crownHalfHeight);
      p.lo = -kPi / 2;
      break;
    }
    case COx3PlantDef::groundCover:
      p.crownHalfHeight = height;
      p.crownCentre = Vec3(0, 0, 0);
      p.lo = 0;
      break;
    default: {
      const float trunkTop = 0.4f * height;
      p.crownHalfHeight = 0.3f * height;
      p.trunk = true;
      p.trunkRadius = std::clamp(0.02f * height, 0.01f, 0.15f * p.crownRadius);
      p.trunkTop = trunkTop + p.crownHalfHeight;
      p.crownCentre = Vec3(0, 0, trunkTop + p.crownHalfHeight);
      p.lo = -kPi / 2;
      break;
    }
  }
  // Pruning keeps the lower (1 - prune) of the crown's height.
  const float cut = float(std::clamp(std::isfinite(prune) ? prune : 0.0, 0.0, 0.9));
  const float bottom = std::sin(p.lo);
  const float top = bottom + (1.0f - cut) * (1.0f - bottom);
  p.hi = cut > 0 ? std::asin(std::clamp(top, -1.0f, 1.0f)) : kPi / 2;
  // The trunk ends inside what is left of the crown.
  if (p.trunk) p.trunkTop = std::min(p.trunkTop, p.crownCentre.z + p.crownHalfHeight * 0.9f * top);
  return p;
}

PlantShape MakePlantShape(const COx3PlantDef& plant, int levelOfDetail, double prune) {
  const PlantProfile profile = MakePlantProfile(plant, prune);
  const Detail& detail = kDetail[std::clamp(levelOfDetail, 0, 3)];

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
  if (profile.trunk) shape.parts.push_back(MakeTrunk(profile.trunkRadius, 0, profile.trunkTop, detail.trunkAround));
  shape.parts.push_back(MakeCrown(profile.crownCentre, profile.crownRadius, profile.crownHalfHeight, profile.lo,
                                  profile.hi, detail, lobes));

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

Vec3 SeasonLeafColor(const Vec3& summer, int season) {
  // Each season's own colour and how far the leaves go toward it.
  struct Tint {
    Vec3 color;
    float weight;
  };
  static const Tint kTints[7] = {
      {Vec3(0.62f, 0.78f, 0.30f), 0.75f},  // early spring: pale yellow-green
      {Vec3(0.42f, 0.74f, 0.22f), 0.70f},  // spring: light green
      {Vec3(0.42f, 0.74f, 0.22f), 0.35f},  // late spring
      {Vec3(0, 0, 0), 0.0f},               // summer: the material's own
      {Vec3(0.55f, 0.52f, 0.16f), 0.45f},  // late summer: olive, yellowing
      {Vec3(0.85f, 0.32f, 0.06f), 0.90f},  // autumn: orange and red
      {Vec3(0.36f, 0.25f, 0.15f), 0.95f},  // winter: dry brown
  };
  if (season < 0 || season > 6) return summer;
  const Tint& t = kTints[season];
  return Lerp(summer, t.color, t.weight);
}

void PlantAxes(const double xIn[3], const double yIn[3], Vec3& x, Vec3& y, Vec3& z) {
  x = Normalize(Vec3::From(xIn));
  if (Length(x) == 0) x = Vec3(1, 0, 0);
  y = Vec3::From(yIn);
  y = Normalize(y - x * Dot(y, x));
  if (Length(y) == 0) {
    Vec3 b;
    MakeFrame(x, y, b);
  }
  z = Cross(x, y);
}

PlantLook MakePlantLook(const COx3PlantDef& plant, COx3Doc* doc, int season, int levelOfDetail, double prune) {
  PlantLook look;
  look.shape = MakePlantShape(plant, levelOfDetail, prune);
  look.bark = LibraryMaterial(plant.BarkLibrary(), plant.BarkMaterial(), Vec3(0.36f, 0.25f, 0.16f), doc);
  look.leaves = LibraryMaterial(plant.LeafLibrary(), plant.LeafMaterial(), Vec3(0.22f, 0.48f, 0.16f), doc);
  look.leaves.diffuse = SeasonLeafColor(look.leaves.diffuse, season);
  return look;
}

}  // namespace ox3
