// Content far from the origin in the engine's own scenes. Content beyond
// the scene range is left out of what the tracer sees, and no kind of ray
// the engine casts (camera, shadow, reflection and refraction, radiosity
// visibility, a surface query's light) leaves what Embree takes, which
// would abort the program. Content at the edge of the range renders in its
// place, and a scene near the origin renders the same beside it.
#include "OmbrixScene.h"

#include <ombrix/Ox3SceneRange.h>
#include <win32/messages.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ombrix_test;

namespace {

constexpr double kFar = 1e26;   // far beyond the range
constexpr unsigned short kCube = 5, kFarId = 9;

// A red cube (id 5) on a grey plane lit by a point light, as CubeScene has
// it, scaled by `scale` and moved by `shift` along x; seen from the front.
struct ShiftedCubeScene {
  ShiftedCubeScene(double shift, double scale) : shift(shift), scale(scale) {
    Quad(plane, At({-10, -10, 0}), At({10, -10, 0}), At({10, 10, 0}), At({-10, 10, 0}));
    Box(cube, At({-1, -1, 0}), At({1, 1, 2}));
    auto* light = new COx3PointLight(&doc, 0);
    const V3 l = At({5, -3, 5});
    const double at[3] = {l.x, l.y, l.z};
    light->SetLocation(at);
    EXPECT_EQ(doc.AddLight(light, 1), 1);
    const float background[3] = {0.2f, 0.4f, 0.6f};
    doc.Environment()->SetBackgroundColor(background);
    Aim(view, At({0, -12, 8}), At({0, 0, 0.5}), 0.9, 32, 24);
  }
  V3 At(V3 p) const { return {p.x * scale + shift, p.y * scale, p.z * scale}; }

  // A triangle reaching from beside the cube to far beyond the range.
  void AddFarTriangle() {
    ASSERT_EQ(far.Begin(3, 0), 1);
    const float corners[3][3] = {{3, 3, 0}, {4, 3, 0}, {float(kFar), 4, 0}};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(far.AddVertex(i, corners[i], nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(far.AddFace(0, 1, 2, 2), 1);
    ASSERT_EQ(far.End(), 1);
  }

  // Every pixel's material id, row by row.
  std::vector<unsigned short> Materials() const {
    std::vector<unsigned short> ids;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) ids.push_back(ombrix_test::At(view, x, y).material);
    return ids;
  }

  double shift, scale;
  COx3Doc doc;
  ColoredMesh plane{&doc, 0.6f, 0.6f, 0.6f, 2};
  ColoredMesh cube{&doc, 1.0f, 0.1f, 0.1f, kCube};
  ColoredMesh far{&doc, 0.1f, 1.0f, 0.1f, kFarId};
  COx3View view{&doc, L"far"};
};

// The luminance of the ground in the cube's shadow and beside it.
void ShadowAndLight(const ShiftedCubeScene& s, float& shadow, float& lit) {
  int x = 0, y = 0;
  ASSERT_TRUE(Project(s.view, s.At({-2.2, 0.3, 0}), x, y));
  shadow = At(s.view, x, y).Luminance();
  ASSERT_TRUE(Project(s.view, s.At({2.2, 0.3, 0}), x, y));
  lit = At(s.view, x, y).Luminance();
}

// Each way a render casts its rays, beside a triangle that reaches far
// beyond the range: the render ends with its picture, the triangle is not
// in it, and the cube and its shadow are.
TEST(Ox3FarContent, EveryKindOfRayOfARenderBesideFarContentIsCast) {
  struct Case {
    const char* name;
    std::function<void(ShiftedCubeScene&)> change;
    bool cubeSeen;
  };
  const Case cases[] = {
      {"camera and shadow rays", [](ShiftedCubeScene&) {}, true},
      {"reflection and refraction rays",
       [](ShiftedCubeScene& s) {
         s.cube.material.SetSpecularReflection(0.4f);
         s.cube.material.SetTransparency(0.4f);
         s.cube.SetTransparencyType(2);
         s.plane.material.SetSpecularReflection(0.3f);
       },
       true},
      {"a camera far beyond the range",
       [](ShiftedCubeScene& s) { Aim(s.view, {kFar, -12, 8}, {0, 0, 0.5}, 0.9, 32, 24); }, false},
      {"a parallel camera wider than the range",
       [](ShiftedCubeScene& s) {
         s.view.SetProjection(1);
         s.view.SetFrustumWidth(1e30);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShiftedCubeScene s(0, 1);
    s.AddFarTriangle();
    c.change(s);
    RenderStepped(s.view);
    ASSERT_TRUE(s.view.HasImage());
    const std::vector<unsigned short> ids = s.Materials();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kFarId), 0);
    if (!c.cubeSeen) continue;
    EXPECT_EQ(At(s.view, 16, 12).material, kCube);
    float shadow = 0, lit = 0;
    ShadowAndLight(s, shadow, lit);
    EXPECT_LT(shadow, 0.5f * lit);
  }
}

// The radiosity's visibility rays and a surface query's shadow rays beside
// the same triangle.
TEST(Ox3FarContent, RadiosityAndSurfaceQueriesBesideFarContentAreCast) {
  COx3Doc::SetRadiositySynchronous(true);
  {
    ShiftedCubeScene s(0, 1);
    s.AddFarTriangle();
    s.doc.SetScale(1.0);
    s.doc.SetRenderMethod(1);
    s.doc.SetRadiositySteps(5);
    s.view.SetThreadCount(1);
    auto ignore = [](_OX3_RAD_CB_INFO*, void*) { return 1; };
    ASSERT_EQ(s.doc.StartRadiosity(&s.view, ignore, nullptr, 0), 1);
    for (int guard = 0; s.doc.IsCalculatingRadiosity() && guard < 100000; ++guard) win32::PumpMessages();
    win32::PumpMessages();
    EXPECT_FALSE(s.doc.IsCalculatingRadiosity());
    float total[3], direct[3];
    ASSERT_TRUE(s.doc.IndirectLight() && s.doc.IndirectLight()->SolutionAt(&s.plane, 0, 0.2f, 0.2f, total, direct));
    EXPECT_GT(total[0], 0.0f);
  }
  COx3Doc::SetRadiositySynchronous(false);

  ShiftedCubeScene s(0, 1);
  s.AddFarTriangle();
  COx3Surface surface;
  const double lit[3] = {2.2, 0.3, 0}, shadowed[3] = {-2.2, 0.3, 0}, up[3] = {0, 0, 1};
  float inLight[3] = {}, inShadow[3] = {};
  ASSERT_EQ(s.plane.ResolveSurface(lit, up, &surface, up), 1);
  surface.DiffuseReflectionColor(inLight);
  ASSERT_EQ(s.plane.ResolveSurface(shadowed, up, &surface, up), 1);
  surface.DiffuseReflectionColor(inShadow);
  EXPECT_LT(inShadow[0], 0.5f * inLight[0]);
  // Content beyond the range is not there to look at.
  EXPECT_EQ(s.far.ResolveSurface(lit, up, &surface, up), 0);
}

// A cube at the edge of the range, a thousandth of the range across, shows
// where the same cube near the origin does, with its shadow; the cube near
// the origin renders the same with the far one beside it, out of sight.
TEST(Ox3FarContent, ContentAtTheEdgeOfTheRangeRendersInItsPlace) {
  const double scale = OX3_SCENE_RANGE * 1e-4;            // the plane is 2e-3 of the range across
  const double shift = OX3_SCENE_RANGE - 10 * scale;      // its far side at the edge
  ShiftedCubeScene near(0, 1), edge(shift, scale);
  RenderStepped(near.view);
  RenderStepped(edge.view);
  ASSERT_TRUE(near.view.HasImage() && edge.view.HasImage());
  const std::vector<unsigned short> atOrigin = near.Materials(), atEdge = edge.Materials();
  int differing = 0;
  for (std::size_t i = 0; i < atOrigin.size(); ++i) differing += atOrigin[i] != atEdge[i] ? 1 : 0;
  EXPECT_LE(differing, 8) << "of " << atOrigin.size() << " pixels";
  EXPECT_EQ(At(edge.view, 16, 12).material, kCube);
  float shadow = 0, lit = 0;
  ShadowAndLight(edge, shadow, lit);
  EXPECT_LT(shadow, 0.5f * lit);

  // The same edge cube beside the one near the origin, far out of sight.
  std::vector<Pixel> alone;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) alone.push_back(At(near.view, x, y));
  ColoredMesh beside(&near.doc, 1, 1, 1);
  Box(beside, edge.At({-1, -1, 0}), edge.At({1, 1, 2}));
  RenderStepped(near.view);
  int changed = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      const Pixel now = At(near.view, x, y), before = alone[std::size_t(y * 32 + x)];
      for (int k = 0; k < 3; ++k) changed += std::fabs(now.color[k] - before.color[k]) > 1e-4f ? 1 : 0;
    }
  EXPECT_EQ(changed, 0);
}

// A parallel camera sees the same picture from any distance inside the
// range: its rays start before the scene, not at the camera, so the
// camera's distance sets neither where they meet the scene nor how
// precisely. The depth still measures from the camera.
TEST(Ox3FarContent, AParallelCameraFarAwayRendersAsANearOne) {
  const V3 target{0, 0, 0.5}, away = Unit(V3{0, -12, 8} - target);
  auto render = [&](double distance, std::vector<Pixel>& pixels) {
    ShiftedCubeScene s(0, 1);
    // The ground plane beyond the grey plane, where the beam's upper rows
    // meet it.
    s.doc.Environment()->SetGroundPlaneOn(true);
    s.doc.Environment()->SetGroundPlaneHeight(-0.5);
    Aim(s.view, target + away * distance, target, 0.9, 32, 24);
    s.view.SetProjection(1);
    s.view.SetFrustumWidth(16);
    RenderStepped(s.view);
    ASSERT_TRUE(s.view.HasImage());
    pixels.clear();
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) pixels.push_back(At(s.view, x, y));
  };
  std::vector<Pixel> near;
  render(12, near);
  int cube = 0, ground = 0;
  for (const Pixel& p : near) cube += p.material == kCube ? 1 : 0;
  for (const Pixel& p : near) ground += p.material == 0 && p.depth > 0 ? 1 : 0;
  ASSERT_GT(cube, 20);
  ASSERT_GT(ground, 20);
  for (const double distance : {3e8, 1e9, 1e11}) {
    SCOPED_TRACE(distance);
    std::vector<Pixel> far;
    render(distance, far);
    int differing = 0;
    for (std::size_t i = 0; i < near.size(); ++i) {
      const Pixel &a = near[i], &b = far[i];
      bool same = a.material == b.material;
      for (int k = 0; k < 3; ++k) same = same && std::fabs(a.color[k] - b.color[k]) < 2e-3f;
      if (a.depth > 0) same = same && std::fabs(b.depth - (a.depth + (distance - 12))) <= 1e-6 * distance;
      differing += same ? 0 : 1;
    }
    EXPECT_LE(differing, 2) << "of " << near.size() << " pixels";
  }
}

}  // namespace
