// A mesh's texture mapping: each projection's texture coordinates, the
// mesh's own coordinates without one, and the values a mapping refuses.
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Three vertices with normals (and host texture coordinates when asked):
// (2, 0, 1) facing x, (0, 2, -1) facing y, (0, 0, 3) facing z.
void BuildTriangle(COx3Mesh& mesh, bool hostTexture) {
  const float p[3][3] = {{2, 0, 1}, {0, 2, -1}, {0, 0, 3}};
  const float n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float uv[3][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}};
  // The second argument holds flags: 1 for normals, 2 for texture coordinates. Without the 2, the
  // uv passed to AddVertex below is not announced.
  ASSERT_EQ(mesh.Begin(3, hostTexture ? 3 : 1), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(mesh.AddVertex(i, p[i], n[i], uv[i], nullptr), 1);
  ASSERT_EQ(mesh.AddFace(0, 1, 2, 2), 1);
  ASSERT_EQ(mesh.End(), 1);
}

}  // namespace

TEST(Ox3Mapping, ProjectionsMakeTheMeshTextureCoordinates) {
  struct Case {
    const char* name;
    std::function<void(COx3Mapping&)> set;
    std::vector<float> uv;   // per vertex
  };
  // Distance of the first two vertices from the origin, sqrt(2 * 2 + 1 * 1); it turns the
  // spherical angles into arc lengths.
  const double s = std::sqrt(5.0);
  const Case cases[] = {
      {"planar, scaled", [](COx3Mapping& m) {
         // Each coordinate is divided by its scale: x = 2 gives 2 / 2 = 1, and y = 2 gives 2 / 4 =
         // 0.5.
         const double scale[3] = {2, 4, 1};
         m.SetProjection(2);
         m.SetScale(scale);
       }, {1, 0, 0, 0.5f, 0, 0}},
      {"box: the face nearest the normal", [](COx3Mapping& m) { m.SetProjection(1); }, {0, 1, 0, -1, 0, 0}},
      {"cylindrical in units", [](COx3Mapping& m) { m.SetProjection(4); }, {0, 1, float(kPi), -1, 0, 3}},
      {"spherical in units", [](COx3Mapping& m) { m.SetProjection(5); },
       {0, float(std::asin(1 / s) * s), float(kPi / 2 * s), float(std::asin(-1 / s) * s),
        0, float(kPi / 2 * 3)}},
      {"cylindrical by tiles over the height", [](COx3Mapping& m) {
         // Around, u is (angle + pi) / (pi / 2), so angle 0 gives 2 and pi / 2 gives 3. Upwards,
         // the mesh's z range of -1 to 3 is spread over 2 tiles, so z = 1 gives (1 + 1) / 4 * 2 =
         // 1.
         m.SetProjection(6);
         m.SetTileAngles(kPi / 2, kPi);
         m.SetVerticalTiles(2);
       }, {2, 1, 3, 0, 2, 2}},
      {"spherical by tiles", [](COx3Mapping& m) {
         // Here u is (angle + pi) / pi and v the elevation counted from the lower pole; the vertex
         // on the axis gets (pi / 2 + pi / 2) / (pi / 2) = 2.
         m.SetProjection(7);
         m.SetTileAngles(kPi, kPi / 2);
       }, {1, float((std::asin(1 / s) + kPi / 2) / (kPi / 2)), 1.5f,
           float((std::asin(-1 / s) + kPi / 2) / (kPi / 2)), 1, 2}},
      {"planar in a frame of its own", [](COx3Mapping& m) {
         // The frame's y axis is axis x x, the world's z. Vertex (0, 2, -1) less the origin is (0,
         // 2, -2), which gives u = 2 and v = -2.
         const double origin[3] = {0, 0, 1}, axis[3] = {1, 0, 0}, x[3] = {0, 1, 0};
         m.SetProjection(2);
         m.SetOrigin(origin);
         m.SetAxis(axis);
         m.SetXAxis(x);
       }, {0, 0, 2, -2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A projection has to replace the host's coordinates and also supply them where the mesh has
    // none.
    for (bool hostTexture : {true, false}) {
      COx3Mesh mesh(nullptr);
      BuildTriangle(mesh, hostTexture);
      auto* mapping = new COx3Mapping();
      c.set(*mapping);
      mesh.SetMapping(mapping);
      const std::vector<float>& uv = mesh.Texture();
      // Stops here on a wrong size, since the loop reads six entries.
      ASSERT_EQ(uv.size(), 6u);
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(uv[i], c.uv[i], 1e-5) << "coordinate " << i;
    }
  }
}

TEST(Ox3Mapping, WithoutAProjectionTheMeshKeepsItsOwnCoordinates) {
  COx3Mesh mesh(nullptr);
  BuildTriangle(mesh, true);
  const std::vector<float> own = {0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 1};
  EXPECT_EQ(mesh.Texture(), own);
  mesh.SetMapping(new COx3Mapping());   // projection 0
  EXPECT_EQ(mesh.Texture(), own);
  // Changed in place, without another SetMapping; the next Texture call must still notice it.
  mesh.Mapping()->SetProjection(2);
  EXPECT_NE(mesh.Texture(), own);
  mesh.SetMapping(nullptr);
  EXPECT_EQ(mesh.Mapping(), nullptr);
  EXPECT_EQ(mesh.Texture(), own);
}

TEST(Ox3Mapping, RefusesValuesThatWouldSpoilTheProjection) {
  COx3Mapping m;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double zero[3] = {0, 0, 0}, bad[3] = {1, nan, 0}, flat[3] = {1, 0, 1}, good[3] = {2, 2, 2};
  EXPECT_EQ(m.SetProjection(3), 0);
  EXPECT_EQ(m.SetProjection(8), 0);
  EXPECT_EQ(m.SetOrigin(bad), 0);
  EXPECT_EQ(m.SetAxis(zero), 0);
  EXPECT_EQ(m.SetXAxis(bad), 0);
  // The projection divides by the scale, so a single zero component is enough for a refusal.
  EXPECT_EQ(m.SetScale(flat), 0);
  EXPECT_EQ(m.SetTileAngles(0, 1), 0);
  EXPECT_EQ(m.SetTileAngles(1, nan), 0);
  EXPECT_EQ(m.SetVerticalTiles(-1), 0);
  EXPECT_EQ(m.SetScale(good), 1);
  double scale[3];
  m.Scale(scale);
  EXPECT_EQ(scale[1], 2.0);
  // The refused projections 3 and 8 left the initial 0 in place.
  EXPECT_EQ(m.Projection(), 0);

  // An x axis along z still gives a frame, and a point far out a finite value.
  const double axis[3] = {0, 0, 1}, huge[3] = {1e308, 1e308, 1e308};
  m.SetProjection(5);
  m.SetXAxis(axis);
  double uv[2];
  // The square of 1e308 exceeds the largest double, about 1.8e308, so a radius taken from a plain
  // sum of squares would be infinite.
  m.Map(huge, nullptr, 0, 0, uv);
  EXPECT_TRUE(std::isfinite(uv[0]) && std::isfinite(uv[1]));
}
