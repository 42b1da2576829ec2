// Plants in a render: each plant of the document becomes meshes of its
// definition's shape (PlantShape.h; the definition's leaf density thinned
// by the plant's foliage density) with the bark and leaf materials, the
// leaves in the plant's season, at the plant's location, turned by its axes
// and sized by its diameter. They are ordinary scene meshes: they cast and
// receive shadows like any other.
//
// A render must not depend on a plant's seed (the application gives plants
// new seeds whenever it reads a model), so what varies between plants of
// one definition comes from where they stand: each single plant is turned
// about its z axis by an angle hashed from its location.
//
// A ground cover covers its area with small copies of its definition's
// coarse shape: the tile rectangle along its axes (type 0) or its triangle
// (type 3), on a grid about one plant diameter apart, each copy jittered
// and turned by a hash of its position. A copy never reaches past the
// area's edge: near an edge it shrinks to fit, and where it would become
// tiny it is left out. Copies are bounded: one ground cover scatters at
// most kCopiesPerPlant of them, and the ground covers of a scene share
// kCopiesPerScene in proportion to what each would scatter (each keeps at
// least one); an area that would need more gets fewer, larger copies at a
// wider spacing, so it stays covered.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "PlantShape.h"
#include "Sampling.h"
#include "Scene.h"
#include "SceneContent.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Plant.h"
#include "ombrix/Ox3PlantDef.h"

namespace ox3 {

namespace {

constexpr double kCopiesPerPlant = 4096;
constexpr double kCopiesPerScene = 20000;
// A copy that would be smaller than this part of its full size is left out.
constexpr float kSmallestCopy = 0.2f;

uint64_t HashPoint(const Vec3& p, uint64_t salt) {
  // Millimetre steps in model units: the same place gives the same hash
  // whatever arithmetic brought it there.
  auto q = [](float v) { return uint64_t(int64_t(std::llround(double(v) * 1000.0))); };
  return MixBits(MixBits(MixBits(q(p.x) ^ salt) ^ q(p.y)) ^ q(p.z));
}

float Unit(uint64_t bits) { return float(bits & 0xFFFFFF) / float(0x1000000); }

// The plant's frame: where local metres go in model coordinates.
struct Frame {
  Vec3 origin, x, y, z;
  float unitsPerMetre = 1;
};

Frame PlantFrame(const COx3Plant& plant, double metresPerUnit) {
  Frame f;
  double location[3], ax[3], ay[3];
  plant.Location(location);
  plant.Axes(ax, ay);
  f.origin = Vec3::From(location);
  PlantAxes(ax, ay, f.x, f.y, f.z);
  f.unitsPerMetre = float(1.0 / metresPerUnit);
  return f;
}

// Appends a part placed at (u, v) of the frame's plane (metres), scaled and
// turned about the frame's z.
void AppendPart(SceneMesh& mesh, const PlantPart& part, const Frame& f, float u, float v, float scale, float turn) {
  const float c = std::cos(turn), s = std::sin(turn);
  const unsigned base = unsigned(mesh.positions.size() / 3);
  for (std::size_t i = 0; i + 2 < part.positions.size(); i += 3) {
    const float px = part.positions[i], py = part.positions[i + 1], pz = part.positions[i + 2];
    const float lx = u + scale * (c * px - s * py), ly = v + scale * (s * px + c * py), lz = scale * pz;
    const Vec3 p = f.origin + (f.x * lx + f.y * ly + f.z * lz) * f.unitsPerMetre;
    mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
    const float nx = part.normals[i], ny = part.normals[i + 1], nz = part.normals[i + 2];
    const Vec3 n = f.x * (c * nx - s * ny) + f.y * (s * nx + c * ny) + f.z * nz;
    mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
  }
  for (unsigned t : part.triangles) mesh.triangles.push_back(base + t);
}

SceneMesh& NewMesh(Scene& s, const SceneMaterial& material) {
  SceneMesh& m = s.meshes.emplace_back();
  m.material = material;
  m.transparent = material.transparency > 0;
  return m;
}

// A ground cover's area in its plane (metres), counter-clockwise.
struct Area {
  std::vector<float> u, v;

  float Size() const {
    float twice = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
      const std::size_t j = (i + 1) % u.size();
      twice += u[i] * v[j] - u[j] * v[i];
    }
    return twice / 2;
  }
  // The distance from (a, b) to the nearest edge, negative outside.
  float Inside(float a, float b) const {
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < u.size(); ++i) {
      const std::size_t j = (i + 1) % u.size();
      const float eu = u[j] - u[i], ev = v[j] - v[i];
      const float length = std::sqrt(eu * eu + ev * ev);
      if (length <= 0) continue;
      nearest = std::min(nearest, (eu * (b - v[i]) - ev * (a - u[i])) / length);
    }
    return nearest;
  }
};

// The area a ground cover covers; false when it covers none (the plant then
// stands alone, as one copy at its location).
bool GroundCoverArea(const COx3Plant& plant, Area& area) {
  if (plant.GroundcoverTileType() == 3) {
    area.u = {0, float(plant.GroundcoverTriangleCoord(0, 0)), float(plant.GroundcoverTriangleCoord(1, 0))};
    area.v = {0, float(plant.GroundcoverTriangleCoord(0, 1)), float(plant.GroundcoverTriangleCoord(1, 1))};
  } else {
    const float sx = float(plant.GroundcoverTileSizeX()), sy = float(plant.GroundcoverTileSizeY());
    if (!(sx > 0 && sy > 0)) return false;
    area.u = {0, sx, sx, 0};
    area.v = {0, 0, sy, sy};
  }
  if (area.Size() < 0) {
    std::reverse(area.u.begin(), area.u.end());
    std::reverse(area.v.begin(), area.v.end());
  }
  return true;
}

// The farthest any vertex of the shape reaches from its axis.
float Reach(const PlantShape& shape) {
  float reach = 0;
  for (const PlantPart& part : shape.parts)
    for (std::size_t i = 0; i + 2 < part.positions.size(); i += 3)
      reach = std::max(reach, std::hypot(part.positions[i], part.positions[i + 1]));
  return reach;
}

struct Definition {
  bool loaded = false;
  COx3PlantDef plant;
};

// Definitions and looks shared by the plants of one scene.
class PlantCache {
 public:
  explicit PlantCache(COx3Doc& doc) : m_doc(doc) {}

  // The definition as a plant of that foliage density grows it: its leaf
  // density thinned by the plant's share.
  const COx3PlantDef* Find(const std::wstring& name, const std::wstring& library, float foliage) {
    std::unique_ptr<Definition>& d = m_definitions[{name, library, foliage}];
    if (!d) {
      d = std::make_unique<Definition>();
      d->loaded = !name.empty() && !library.empty() && d->plant.Load(name.c_str(), library.c_str()) > 0;
      if (d->loaded && foliage != 1.0f) d->plant.SetLeafDensity(d->plant.LeafDensity() * double(foliage));
    }
    return d->loaded ? &d->plant : nullptr;
  }

  const PlantLook& Look(const COx3PlantDef& plant, int season, int detail, double prune) {
    wchar_t name[512] = {}, library[260] = {};
    plant.Name(name, 512);
    plant.Library(library, 260);
    std::unique_ptr<PlantLook>& look = m_looks[{name, library, plant.LeafDensity(), season, detail, prune}];
    if (!look) look = std::make_unique<PlantLook>(MakePlantLook(plant, &m_doc, season, detail, prune));
    return *look;
  }

 private:
  COx3Doc& m_doc;
  std::map<std::tuple<std::wstring, std::wstring, float>, std::unique_ptr<Definition>> m_definitions;
  std::map<std::tuple<std::wstring, std::wstring, double, int, int, double>, std::unique_ptr<PlantLook>> m_looks;
};

int PlantSeason(const COx3Plant& plant, COx3Doc& doc) {
  if ((plant.Flags() & COx3Plant::OX3_PLANT_OWN_SEASON) != 0 && plant.Season() >= 0 && plant.Season() <= 6)
    return plant.Season();
  return std::clamp(doc.Season(), 0, 6);
}

void AddSinglePlant(Scene& s, const PlantLook& look, const PlantProfile& profile, const COx3Plant& plant,
                    const Frame& f) {
  const float scale = float(plant.Diameter()) / profile.diameter;
  const float turn = 2 * kPi * Unit(HashPoint(f.origin, 0x51A7));
  for (const PlantPart& part : look.shape.parts) {
    SceneMesh& m = NewMesh(s, part.kind == PlantPart::bark ? look.bark : look.leaves);
    AppendPart(m, part, f, 0, 0, scale, turn);
  }
}

struct Cover {
  const COx3Plant* plant;
  const COx3PlantDef* definition;
  Frame frame;
  Area area;
  float spacing;  // metres
};

// Scatters copies over the cover's area on a grid of the spacing (metres),
// no more than the budget: the spacing widens until the copies fit it.
void ScatterCover(Scene& s, const PlantLook& look, const Cover& cover, double budget) {
  const PlantPart& crown = look.shape.parts.back();
  const float reach = std::max(Reach(look.shape), 1e-4f);
  const Area& a = cover.area;
  const Frame& f = cover.frame;
  const float u0 = *std::min_element(a.u.begin(), a.u.end()), u1 = *std::max_element(a.u.begin(), a.u.end());
  const float v0 = *std::min_element(a.v.begin(), a.v.end()), v1 = *std::max_element(a.v.begin(), a.v.end());
  float spacing = std::max(cover.spacing, float(std::sqrt(double(a.Size()) / budget)));
  // A thin sliver has a small area in a large box: the grid over the box
  // stays bounded too.
  const double box = double(u1 - u0) * double(v1 - v0);
  if (box / (double(spacing) * spacing) > 16 * kCopiesPerPlant)
    spacing = float(std::sqrt(box / (16 * kCopiesPerPlant)));

  struct Copy {
    float u, v, radius, turn;
  };
  std::vector<Copy> copies;
  for (int attempt = 0; attempt < 64; ++attempt) {
    // A full copy reaches half the plant's diameter, or half the spacing
    // where the budget widened it.
    const float fullRadius = std::max(float(cover.plant->Diameter()), spacing) / 2;
    const int nu = int(std::ceil((u1 - u0) / spacing)), nv = int(std::ceil((v1 - v0) / spacing));
    copies.clear();
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        const float gu = u0 + (float(i) + 0.5f) * spacing, gv = v0 + (float(j) + 0.5f) * spacing;
        const uint64_t h = HashPoint(f.origin + (f.x * gu + f.y * gv) * f.unitsPerMetre, 0x6C0E);
        const float u = gu + (Unit(h) - 0.5f) * 0.7f * spacing;
        const float v = gv + (Unit(h >> 24) - 0.5f) * 0.7f * spacing;
        const float radius = std::min(fullRadius * (0.8f + 0.3f * Unit(MixBits(h + 1))), a.Inside(u, v));
        if (radius >= kSmallestCopy * fullRadius) copies.push_back({u, v, radius, 2 * kPi * Unit(MixBits(h + 2))});
      }
    if (double(copies.size()) <= budget) break;
    spacing *= 1.05f;
  }
  if (copies.empty()) return;
  SceneMesh& mesh = NewMesh(s, look.leaves);
  for (const Copy& c : copies) AppendPart(mesh, crown, f, c.u, c.v, c.radius / reach, c.turn);
}

}  // namespace

void AddPlantMeshes(Scene& s, COx3Doc& doc) {
  const double metresPerUnit = doc.Scale() > 0 ? doc.Scale() : 1.0;
  const std::size_t first = s.meshes.size();
  PlantCache cache(doc);
  std::vector<Cover> covers;
  for (const COx3Plant* plant : doc.PlantList()) {
    if (plant == nullptr) continue;
    wchar_t name[512] = {}, library[260] = {};
    plant->Name(name, 512);
    plant->Library(library, 260);
    const COx3PlantDef* definition = cache.Find(name, library, plant->FoliageDensity());
    if (definition == nullptr) continue;
    const Frame frame = PlantFrame(*plant, metresPerUnit);
    Cover cover{plant, definition, frame, {}, float(plant->Diameter())};
    if (definition->GetKind() == COx3PlantDef::groundCover && GroundCoverArea(*plant, cover.area)) {
      if (cover.area.Size() > 1e-8f) covers.push_back(std::move(cover));
      continue;
    }
    const int season = PlantSeason(*plant, doc);
    const PlantLook& look = cache.Look(*definition, season, plant->LevelOfDetail(), plant->Prune());
    AddSinglePlant(s, look, MakePlantProfile(*definition, plant->Prune()), *plant, frame);
  }

  // The caps: each cover at most its own, and all of them together at most
  // the scene's, shared in proportion to what each would scatter.
  std::vector<double> wanted;
  double total = 0;
  for (const Cover& c : covers) {
    wanted.push_back(std::min(double(c.area.Size()) / (double(c.spacing) * c.spacing), kCopiesPerPlant));
    total += wanted.back();
  }
  const double share = total > kCopiesPerScene ? kCopiesPerScene / total : 1.0;
  for (std::size_t i = 0; i < covers.size(); ++i) {
    const Cover& c = covers[i];
    const PlantLook& look = cache.Look(*c.definition, PlantSeason(*c.plant, doc), 0, c.plant->Prune());
    ScatterCover(s, look, c, std::max(1.0, std::floor(wanted[i] * share)));
  }

  for (std::size_t i = first; i < s.meshes.size(); ++i) {
    SceneMesh& m = s.meshes[i];
    m.glow.assign(s.lights.size(), 0.0f);
    m.positions.reserve(m.positions.size() + 1);  // Embree's padding
  }
}

}  // namespace ox3
