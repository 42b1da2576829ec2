// Plants in the scene a render takes: where their meshes stand, how season,
// detail and pruning change them, that a ground cover stays inside its area
// and its copies stay bounded, that the seed does not matter; and a render
// of a lit tree.
#include <gtest/gtest.h>
#include <ox3objects.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "OmbrixScene.h"
#include "PlantFixture.h"
#include "PlantShape.h"
#include "Scene.h"
#include "SceneContent.h"

using ombrix_test::EnginePlant;

namespace {

struct Extent {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  std::size_t triangles = 0;
};

Extent Measure(const ox3::Scene& s) {
  Extent e;
  for (const ox3::SceneMesh& m : s.meshes) {
    for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        e.lo[k] = std::min(e.lo[k], m.positions[i + std::size_t(k)]);
        e.hi[k] = std::max(e.hi[k], m.positions[i + std::size_t(k)]);
      }
    e.triangles += m.triangles.size() / 3;
  }
  return e;
}

class ScenePlants : public EnginePlant {
 protected:
  // A plant of the document, kept by the test.
  COx3Plant& Add(const wchar_t* name, const double location[3]) {
    plants.push_back(std::make_unique<COx3Plant>(&doc));
    COx3Plant& p = *plants.back();
    p.SetName(name);
    p.SetLibrary(name == std::wstring(L"Boxwood") ? hedges.c_str() : garden.c_str());
    p.SetLocation(location);
    p.GetInfo();
    EXPECT_EQ(doc.AddPlant(&p), 1);
    return p;
  }

  std::unique_ptr<ox3::Scene> Build() {
    auto s = std::make_unique<ox3::Scene>();
    ox3::AddPlantMeshes(*s, doc);
    return s;
  }

  COx3Doc doc;
  std::vector<std::unique_ptr<COx3Plant>> plants;
};

TEST_F(ScenePlants, ATreeStandsAtItsLocationAtItsSize) {
  doc.SetScale(0.001);  // millimetres
  const double at[3] = {5000, -3000, 200};
  COx3Plant& oak = Add(L"Trees\\Oak", at);
  oak.SetDiameter(4);
  const auto s = Build();
  ASSERT_EQ(s->meshes.size(), 2u);  // bark and leaves
  for (const ox3::SceneMesh& m : s->meshes) {
    EXPECT_EQ(m.positions.size(), m.normals.size());
    EXPECT_TRUE(m.castsShadows);
    EXPECT_EQ(m.glow.size(), s->lights.size());
    EXPECT_GE(m.positions.capacity(), m.positions.size() + 1);
  }
  const Extent e = Measure(*s);
  EXPECT_NEAR(e.lo[2], 200, 1e-3);
  EXPECT_NEAR(e.hi[2], 200 + 10000 * 4 / 7.0,
              10000 * 4 / 7.0 * 0.05);  // about the height, lobes aside
  for (int k = 0; k < 2; ++k) {         // the crown's reach: half the diameter, lobes aside
    EXPECT_GT(e.hi[k] - float(at[k]), 2000 * 0.75f) << k;
    EXPECT_LT(e.hi[k] - float(at[k]), 2000 * 1.25f) << k;
    EXPECT_LT(float(at[k]) - e.lo[k], 2000 * 1.25f) << k;
  }

  // Tipped over by its axes, it grows along x cross y.
  const double x[3] = {1, 0, 0}, y[3] = {0, 0, 1};
  oak.SetAxes(x, y);
  const Extent tipped = Measure(*Build());
  EXPECT_NEAR(tipped.lo[1], -3000 - 10000 * 4 / 7.0, 10000 * 4 / 7.0 * 0.05);
  EXPECT_NEAR(tipped.hi[1], -3000, 1e-3);

  // Without its definition there is nothing to show.
  oak.SetName(L"Trees\\Elm");
  EXPECT_TRUE(Build()->meshes.empty());
}

TEST_F(ScenePlants, DetailPruneAndSeasonChangeThePlantButTheSeedDoesNot) {
  const double at[3] = {0, 0, 0};
  COx3Plant& oak = Add(L"Trees\\Oak", at);
  oak.SetDiameter(7);  // the definition's own size
  std::size_t triangles[4] = {};
  for (int level = 1; level <= 3; ++level) {
    oak.SetLevelOfDetail(level);
    triangles[level] = Measure(*Build()).triangles;
  }
  EXPECT_LT(triangles[1], triangles[2]);
  EXPECT_LT(triangles[2], triangles[3]);

  const float fullTop = Measure(*Build()).hi[2];
  oak.SetPrune(0.5);
  EXPECT_LT(Measure(*Build()).hi[2],
            fullTop - 1.0f);  // the crown is 6 m tall at full size
  oak.SetPrune(0);

  // The seed is new after every model read: the shape must not follow it.
  const auto first = Build();
  oak.SetSeed(987654);
  const auto second = Build();
  ASSERT_EQ(first->meshes.size(), second->meshes.size());
  for (std::size_t i = 0; i < first->meshes.size(); ++i) {
    EXPECT_EQ(first->meshes[i].positions, second->meshes[i].positions);
    EXPECT_EQ(first->meshes[i].normals, second->meshes[i].normals);
    EXPECT_EQ(first->meshes[i].triangles, second->meshes[i].triangles);
  }

  // Leaves: the plant's own season with the flag, else the document's.
  auto leaves = [&] { return Build()->meshes.back().material.diffuse; };
  doc.SetSeason(3);
  const ox3::Vec3 summer = leaves();
  doc.SetSeason(5);
  const ox3::Vec3 autumn = leaves();
  EXPECT_GT(autumn.x, 1.5f * autumn.y);
  EXPECT_GT(autumn.x, summer.x + 0.3f);
  EXPECT_LT(summer.x, summer.y);
  oak.SetSeason(3);
  oak.SetFlags(COx3Plant::OX3_PLANT_OWN_SEASON);
  const ox3::Vec3 own = leaves();
  EXPECT_FLOAT_EQ(own.x, summer.x);
  EXPECT_FLOAT_EQ(own.y, summer.y);
  oak.SetSeason(6);
  const ox3::Vec3 winter = leaves();
  EXPECT_GT(winter.x, winter.y);  // brown
  // Bark keeps its colour whatever the season.
  EXPECT_EQ(Build()->meshes.front().material.diffuse.x, ox3::Vec3(0.36f, 0.25f, 0.16f).x);
}

TEST_F(ScenePlants, ThinnerFoliageMakesTheCrownMoreRagged) {
  const double at[3] = {0, 0, 0};
  COx3Plant& oak = Add(L"Trees\\Oak", at);
  oak.SetDiameter(7);
  // How far the crown's lobes reach out from the trunk.
  auto reach = [](const ox3::SceneMesh& crown) {
    float r = 0;
    for (std::size_t i = 0; i + 2 < crown.positions.size(); i += 3)
      r = std::max(r, std::hypot(crown.positions[i], crown.positions[i + 1]));
    return r;
  };
  const auto full = Build();
  ASSERT_EQ(oak.SetFoliageDensity(0.1f), 1);
  const auto thin = Build();
  ASSERT_EQ(full->meshes.size(), 2u);
  ASSERT_EQ(thin->meshes.size(), 2u);
  EXPECT_EQ(full->meshes.front().positions, thin->meshes.front().positions);  // the trunk
  EXPECT_GT(reach(thin->meshes.back()), reach(full->meshes.back()) * 1.02f);
}

// The plane coordinates (metres) of a model point of a plant's frame.
struct Plane {
  ox3::Vec3 origin, x, y, z;
  float metres;
  void At(const float* p, float& u, float& v, float& w) const {
    const ox3::Vec3 d = (ox3::Vec3(p[0], p[1], p[2]) - origin) * metres;
    u = ox3::Dot(d, x);
    v = ox3::Dot(d, y);
    w = ox3::Dot(d, z);
  }
};

bool InTriangle(float u, float v, const float (*t)[2]) {
  auto side = [&](int a, int b) { return (t[b][0] - t[a][0]) * (v - t[a][1]) - (t[b][1] - t[a][1]) * (u - t[a][0]); };
  constexpr float kSlack = 1e-4f;
  return side(0, 1) >= -kSlack && side(1, 2) >= -kSlack && side(2, 0) >= -kSlack;
}

TEST_F(ScenePlants, GroundCoverStaysInsideItsTriangles) {
  doc.SetScale(0.01);  // centimetres
  // An L of three triangles in a tilted plane; the square notch (2..4,
  // 2..4 m) between its arms is covered by none of them.
  const ox3::Vec3 origin(100, 200, 300);
  const ox3::Vec3 x = ox3::Normalize(ox3::Vec3(1, 1, 0)), y = ox3::Normalize(ox3::Vec3(-1, 1, 1));
  const ox3::Vec3 y2 = ox3::Normalize(y - x * ox3::Dot(y, x));
  const float corners[3][3][2] = {{{0, 0}, {4, 0}, {4, 2}}, {{0, 0}, {4, 2}, {0, 2}}, {{0, 2}, {2, 2}, {0, 4}}};
  for (const auto& t : corners) {
    const ox3::Vec3 p0 = origin + (x * t[0][0] + y2 * t[0][1]) * 100.0f;
    const double at[3] = {p0.x, p0.y, p0.z}, ax[3] = {x.x, x.y, x.z}, ay[3] = {y2.x, y2.y, y2.z};
    COx3Plant& clover = Add(L"Clover", at);
    clover.SetAxes(ax, ay);
    clover.SetDiameter(0.3);
    clover.SetGroundcoverTileType(3);
    clover.SetGroundcoverTriangleCoord(0, 0, t[1][0] - t[0][0]);
    clover.SetGroundcoverTriangleCoord(0, 1, t[1][1] - t[0][1]);
    clover.SetGroundcoverTriangleCoord(1, 0, t[2][0] - t[0][0]);
    clover.SetGroundcoverTriangleCoord(1, 1, t[2][1] - t[0][1]);
  }
  const auto s = Build();
  const Plane plane{origin, x, y2, ox3::Cross(x, y2), 0.01f};
  std::size_t vertices = 0, nearCentre[3] = {};
  for (const ox3::SceneMesh& m : s->meshes)
    for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3) {
      float u, v, w;
      plane.At(&m.positions[i], u, v, w);
      ++vertices;
      EXPECT_GE(w, -1e-3f);  // on the plane, growing up from it
      EXPECT_LT(w, 0.2f);
      bool inside = false;
      for (int t = 0; t < 3; ++t) {
        if (InTriangle(u, v, corners[t])) inside = true;
        const float cu = (corners[t][0][0] + corners[t][1][0] + corners[t][2][0]) / 3;
        const float cv = (corners[t][0][1] + corners[t][1][1] + corners[t][2][1]) / 3;
        if (std::hypot(u - cu, v - cv) < 0.4f) ++nearCentre[t];
      }
      ASSERT_TRUE(inside) << "a vertex at " << u << ", " << v << " lies outside the cover";
      ASSERT_FALSE(u > 2.001f && v > 2.001f) << "a vertex in the notch at " << u << ", " << v;
    }
  EXPECT_GT(vertices, 0u);
  for (std::size_t n : nearCentre) EXPECT_GT(n, 0u);  // each triangle is covered
  // One leaf mesh per covered triangle.
  EXPECT_EQ(s->meshes.size(), 3u);
}

TEST_F(ScenePlants, GroundCoverRectangleAndTheCapsOnItsCopies) {
  const double at[3] = {0, 0, 0};
  COx3Plant& small = Add(L"Clover", at);
  small.SetDiameter(0.3);
  small.SetGroundcoverTileSizeX(3);
  small.SetGroundcoverTileSizeY(1.5);
  const auto one = Build();
  ASSERT_EQ(one->meshes.size(), 1u);
  const Extent e = Measure(*one);
  EXPECT_GE(e.lo[0], -1e-5f);
  EXPECT_GE(e.lo[1], -1e-5f);
  EXPECT_LE(e.hi[0], 3 + 1e-5f);
  EXPECT_LE(e.hi[1], 1.5f + 1e-5f);
  EXPECT_GT(e.hi[0], 2.5f);
  EXPECT_GT(e.hi[1], 1.0f);
  // A field of 1 km2 of 0.3 m plants: at most 4096 copies, grown to cover it.
  small.SetGroundcoverTileSizeX(1000);
  small.SetGroundcoverTileSizeY(1000);
  const auto field = Build();
  const Extent f = Measure(*field);
  EXPECT_GT(f.hi[0], 900);
  EXPECT_GT(f.hi[1], 900);
  // Ten fields share the scene's 20000.
  for (int i = 1; i < 10; ++i) {
    const double next[3] = {2000.0 * i, 0, 0};
    COx3Plant& p = Add(L"Clover", next);
    p.SetDiameter(0.3);
    p.SetGroundcoverTileSizeX(1000);
    p.SetGroundcoverTileSizeY(1000);
  }
  const Extent all = Measure(*Build());
  // Triangles per copy: those of the definition's coarse shape.
  COx3PlantDef clover;
  ASSERT_EQ(clover.Load(L"Clover", garden.c_str()), 1);
  const std::size_t copyTriangles = ox3::MakePlantShape(clover, 0).parts.back().triangles.size() / 3;
  ASSERT_GT(copyTriangles, 0u);
  EXPECT_LE(f.triangles / copyTriangles, 4096u);
  EXPECT_GT(f.triangles / copyTriangles, 3000u);
  EXPECT_LE(all.triangles / copyTriangles, 20000u);
  EXPECT_GT(all.triangles / copyTriangles, 15000u);
}

// A tree lit by a point light, rendered through the engine: its crown
// shows green in summer and turns orange in autumn; the ground under it
// lies in its shadow.
TEST_F(ScenePlants, ARenderedTreeShowsItsSeasonAndCastsAShadow) {
  using namespace ombrix_test;
  ColoredMesh ground{&doc, 0.7f, 0.7f, 0.7f, 2};
  Quad(ground, {-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0});
  auto* light = new COx3PointLight(&doc, 0);
  const double lightAt[3] = {0, -2, 40};
  light->SetLocation(lightAt);
  ASSERT_EQ(doc.AddLight(light, 1), 1);
  const double at[3] = {0, 0, 0};
  COx3Plant& oak = Add(L"Trees\\Oak", at);
  oak.SetDiameter(7);
  COx3View view{&doc, L"plants"};
  Aim(view, {0, -30, 6}, {0, 0, 5}, 0.8, 48, 40);

  doc.SetSeason(3);
  RenderStepped(view);
  int cx = 0, cy = 0;
  ASSERT_TRUE(Project(view, {0, -3.6, 7}, cx, cy));  // the crown's front
  const Pixel summer = At(view, cx, cy);
  EXPECT_GT(summer.color[1], summer.color[0]);
  EXPECT_GT(summer.color[1], summer.color[2]);
  EXPECT_FLOAT_EQ(summer.alpha, 1.0f);
  EXPECT_LT(summer.depth, 30.0f);
  int sx = 0, sy = 0, lx = 0, ly = 0;
  ASSERT_TRUE(Project(view, {1, 0.5, 0}, sx, sy));  // under the crown, beside the trunk
  ASSERT_TRUE(Project(view, {9, -4, 0}, lx, ly));   // open ground
  const Pixel shade = At(view, sx, sy), open = At(view, lx, ly);
  EXPECT_EQ(open.material, 2);
  EXPECT_LT(shade.Luminance(), 0.5f * open.Luminance());

  doc.SetSeason(5);
  RenderStepped(view);
  const Pixel autumn = At(view, cx, cy);
  EXPECT_GT(autumn.color[0], autumn.color[1]);
  EXPECT_GT(autumn.color[0], summer.color[0] + 0.05f);
}

}  // namespace
