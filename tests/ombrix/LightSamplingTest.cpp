// How many shadow rays a point takes of a rectangular light: its four
// corners where the whole light is seen or none of it, the corners and
// every sample of the pattern in a penumbra. One camera ray sees one floor point under a square light whose
// left half of the sky is covered by a plate, so the floor is lit on the
// right, in shadow on the left and in a penumbra in between.
#include "OmbrixScene.h"

#include <memory>

using namespace ombrix_test;

namespace {

struct PlateScene {
  COx3Doc doc;
  ColoredMesh floor{&doc, 0.8f, 0.8f, 0.8f, 1};
  std::unique_ptr<ColoredMesh> plate;
  COx3RectangularLight* light = nullptr;
  COx3View view{&doc, L"samples"};

  explicit PlateScene(bool withPlate) {
    Quad(floor, {-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0});
    if (withPlate) {
      // Over x < 0 at height 2: halfway to the light, so the floor point
      // (X, 0, 0) sees the light's part x < -X covered.
      plate = std::make_unique<ColoredMesh>(&doc, 0.5f, 0.5f, 0.5f, 2);
      Box(*plate, {-10, -10, 1.9}, {0, 10, 2});
    }
    light = new COx3RectangularLight(&doc, 0);
    const double at[3] = {0, 0, 4}, along[3] = {1, 0, 0}, across[3] = {0, 1, 0}, down[3] = {0, 0, -1};
    light->SetLocation(at);
    light->SetLengthVector(along);
    light->SetWidthVector(across);
    light->SetLength(1.0);
    light->SetWidth(1.0);
    light->SetDirection(down);
    doc.AddLight(light, 1);
  }

  // The floor point (x, 0, 0) seen from under the plate, as one pixel.
  struct Seen {
    int shadowRays;
    Pixel pixel;
  };
  Seen Look(double x, int limit) {
    Aim(view, {x, -2, 1}, {x, 0, 0}, 0.2, 1, 1);
    view.SetLightSamples(limit);
    RenderStepped(view);
    int stats[8] = {};
    view.GetRenderStatistics(stats);
    return {stats[6], At(view, 0, 0)};
  }
};

TEST(LightSampling, FourRaysWhereTheLightIsWhollySeenOrHiddenEverySampleInThePenumbra) {
  // The light's solid angle from the floor (1 square unit at 4 units) is
  // large enough for the whole limit.
  // In a penumbra the corners ask until two of them differ, then every
  // sample casts its ray.
  struct Case {
    const char* where;
    double x;
    int limit;
    bool penumbra;
  } const cases[] = {
      {"lit", 1.5, 64, false},
      {"in full shadow", -1.5, 64, false},
      {"half shadowed", 0.0, 64, true},
      {"a tenth shadowed", 0.4, 64, true},
      {"a fiftieth shadowed", 0.49, 64, true},
      {"nine tenths shadowed", -0.4, 64, true},
      {"half shadowed, lower limit", 0.0, 16, true},
      {"lit, lower limit", 1.5, 16, false},
  };
  for (const Case& c : cases) {
    PlateScene s(true);
    const int rays = s.Look(c.x, c.limit).shadowRays;
    if (c.penumbra) {
      EXPECT_GE(rays, c.limit + 2) << c.where;
      EXPECT_LE(rays, c.limit + 4) << c.where;
    } else {
      EXPECT_EQ(rays, 4) << c.where;
    }
  }
  // With no more samples than probes, the samples cast their rays at once.
  PlateScene few(true);
  EXPECT_EQ(few.Look(0.0, 4).shadowRays, 4);
}

TEST(LightSampling, AgreeingCornersGiveWhatEverySampleWouldHave) {
  // Lit: the same light as without the plate; in full shadow: the same as
  // without the light; in the penumbra, a part of the unshadowed light.
  PlateScene open(false), covered(true);
  const Pixel lit = covered.Look(1.5, 64).pixel, unblocked = open.Look(1.5, 64).pixel;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(lit.color[k], unblocked.color[k]);

  PlateScene dark(true);
  const Pixel shadowed = dark.Look(-1.5, 64).pixel;
  PlateScene unlit(true);
  unlit.light->SetOn(false);
  const Pixel nothing = unlit.Look(-1.5, 64).pixel;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(shadowed.color[k], nothing.color[k]);

  PlateScene half(true), whole(false);
  const float part = half.Look(0.0, 64).pixel.Luminance(), full = whole.Look(0.0, 64).pixel.Luminance();
  EXPECT_GT(part, 0.35f * full);
  EXPECT_LT(part, 0.65f * full);
}

}  // namespace
