// A surface sends back no more light than reaches it: a ball of each kind of
// material (mirror, glass that bends light, reflective and transparent
// surfaces with a diffuse rest) is rendered in a world of white light and in
// front of and behind a luminous wall. The colours are read back with the
// tone's brightness two stops down, so that values above 1 are seen rather
// than clipped.
#include "OmbrixScene.h"

#include <algorithm>
#include <memory>

using namespace ombrix_test;

namespace {

constexpr int kSize = 64;

struct Material {
  const char* name;
  float diffuse, reflection, transparency, ior;
  bool bends;  // a closed mesh whose transparency refracts
};

// What the ball shows, as linear colour.
struct Seen {
  float brightest = 0;  // the largest channel of any pixel
  float centre = 0;     // face-on, the middle of the ball
  float rim = 0;        // close to the outline, at a grazing angle
};

class MaterialEnergyTest : public ::testing::Test {
 protected:
  enum World { kWhite, kWallBehind, kWallInFront, kWallBeside };

  // The ball alone in the world: white light from every direction (a white
  // background, seen through and off the ball, and a white ambient light
  // for its diffuse part), or darkness with a luminous white wall behind
  // the ball (seen through it), behind the camera (seen off it face-on) or
  // beside the ball (seen off it at a grazing angle).
  Seen Render(const Material& m, World world, bool internalReflections = true) {
    COx3Doc doc;
    const float white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
    doc.Environment()->SetBackgroundColorMode(1);
    doc.Environment()->SetBackgroundColor(world == kWhite ? white : black);
    doc.SetAmbientColorForSimpleRaytracing(white);
    doc.SetAmbientForSimpleRaytracing(world == kWhite ? 1.0f : 0.0f);

    ColoredMesh ball(&doc, m.diffuse, m.diffuse, m.diffuse);
    Sphere(ball, {0, 0, 0}, 1.0, 48, 96);
    ball.material.SetSpecularColor(1, 1, 1);
    ball.material.SetSpecularReflection(m.reflection);
    ball.material.SetTransparency(m.transparency);
    ball.material.SetIOR(m.ior);
    ball.SetTransparencyType(m.bends ? 2 : 0);
    ball.SetAllowInternalReflections(internalReflections ? 1 : 0);

    std::unique_ptr<ColoredMesh> wall;
    if (world != kWhite) {
      wall = std::make_unique<ColoredMesh>(&doc, 1.0f, 1.0f, 1.0f);
      wall->material.SetSelfLuminance(1);
      if (world == kWallBehind)
        Quad(*wall, {-30, 4, -30}, {-30, 4, 30}, {30, 4, 30}, {30, 4, -30});
      else if (world == kWallInFront)
        Quad(*wall, {-30, -12, -30}, {30, -12, -30}, {30, -12, 30}, {-30, -12, 30});
      else
        Quad(*wall, {8, -30, -30}, {8, 30, -30}, {8, 30, 30}, {8, -30, 30});
    }

    COx3View view(&doc, L"energy");
    Aim(view, {0, -6, 0}, {0, 0, 0}, 0.45, kSize, kSize);
    view.SetReflectionBounces(6);
    view.SetTransparencyBounces(6);
    RenderStepped(view);
    EXPECT_EQ(view.SetToneBrightness(-2.0f), 1);

    auto linear = [&](int x, int y) {
      const Pixel p = At(view, x, y);
      return std::max({p.color[0], p.color[1], p.color[2]}) * 4.0f;
    };
    Seen seen;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) seen.brightest = std::max(seen.brightest, linear(x, y));
    int x = 0, y = 0;
    EXPECT_TRUE(Project(view, {0, 0, 0}, x, y));
    seen.centre = linear(x, y);
    // The camera's ray towards (0.97, 0, 0) meets the ball about 73
    // degrees off its normal.
    EXPECT_TRUE(Project(view, {0.97, 0, 0}, x, y));
    seen.rim = linear(x, y);
    return seen;
  }
};

const Material kMaterials[] = {
    {"white diffuse", 1.0f, 0.0f, 0.0f, 1.5f, false},
    {"mirror", 0.0f, 1.0f, 0.0f, 1.5f, false},
    {"glass", 0.0f, 0.0f, 1.0f, 1.5f, true},
    {"dense glass", 0.0f, 0.0f, 1.0f, 2.4f, true},
    {"reflective glass", 0.0f, 0.5f, 1.0f, 1.5f, true},
    {"reflective, transparent and diffuse", 1.0f, 0.6f, 0.8f, 1.5f, true},
    {"reflective and transparent sheet", 1.0f, 0.5f, 0.9f, 1.5f, false},
    {"half of everything", 1.0f, 0.5f, 0.5f, 1.3f, true},
};

TEST_F(MaterialEnergyTest, NoSurfaceSendsBackMoreThanTheWhiteLightAroundIt) {
  for (const Material& m : kMaterials) {
    SCOPED_TRACE(m.name);
    const Seen seen = Render(m, kWhite);
    EXPECT_LE(seen.brightest, 1.0f + 1e-4f);
    EXPECT_LE(seen.centre, 1.0f + 1e-4f);
  }
}

// Lossless surfaces keep (nearly) all of it: the glass loses only what its
// bounces leave inside.
TEST_F(MaterialEnergyTest, LosslessSurfacesSendBackAllTheWhiteLight) {
  struct Case {
    Material material;
    float least;
  };
  const Case cases[] = {
      {kMaterials[0], 0.999f},
      {kMaterials[1], 0.999f},
      {kMaterials[2], 0.97f},
      {kMaterials[4], 0.97f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material.name);
    const Seen seen = Render(c.material, kWhite);
    EXPECT_GE(seen.centre, c.least);
    EXPECT_LE(seen.centre, 1.0f + 1e-4f);
  }
}

// Light through the ball and off it: face-on, glass reflects the part F
// of Fresnel's law at each of its two surfaces and passes the rest, light
// going back and forth between them included: (1 - F) / (1 + F) passes
// and 2F / (1 + F) comes back. A mirror passes nothing. At a grazing angle
// the glass reflects far more than face-on.
TEST_F(MaterialEnergyTest, GlassSplitsLightByFresnelsLaw) {
  struct Case {
    Material material;
    float faceOn;  // F at normal incidence
  };
  const Case cases[] = {
      {kMaterials[1], 1.0f},
      {kMaterials[2], 0.04f},                  // ((1.5 - 1) / (1.5 + 1))^2
      {kMaterials[3], 0.1696f},                // index 2.4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material.name);
    const float f = c.faceOn;
    const Seen through = Render(c.material, kWallBehind);
    const Seen off = Render(c.material, kWallInFront);
    EXPECT_GE(through.centre, (1 - f) * (1 - f) - 0.005f);
    EXPECT_LE(through.centre, (1 - f) / (1 + f) + 0.002f);
    EXPECT_GE(off.centre, f - 0.002f);
    EXPECT_LE(off.centre, 2 * f / (1 + f) + 0.002f);
    EXPECT_LE(through.centre + off.centre, 1.0f + 1e-4f);
  }
  // Near the outline the camera's ray meets the ball 73 degrees off its
  // normal and is reflected onto the wall beside it: about 20% there
  // against 4% face-on; an index of 1 makes no interface at all.
  Material same = kMaterials[2];
  same.ior = 1.0f;
  EXPECT_GT(Render(kMaterials[2], kWallBeside).rim, 0.15f);
  EXPECT_LT(Render(same, kWallBeside).rim, 0.001f);
}

// Without internal reflections the light the inner surface would send back
// is lost, never added to what passes.
TEST_F(MaterialEnergyTest, GlassWithoutInternalReflectionsLosesTheirLight) {
  const Seen with = Render(kMaterials[2], kWallInFront, true);
  const Seen without = Render(kMaterials[2], kWallInFront, false);
  EXPECT_NEAR(without.centre, 0.04f, 0.002f);
  EXPECT_GT(with.centre, without.centre + 0.02f);
  const Seen white = Render(kMaterials[2], kWhite, false);
  EXPECT_LE(white.brightest, 1.0f + 1e-4f);
}

}  // namespace
