// The engine's light dome: lights placed over the two halves of a sphere
// shine through its centre, take their colours from a bitmap and their
// strength from an HDR image; a light aimed by its target shines that way.
#include "OmbrixScene.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

using namespace ombrix_test;

namespace {

// A grey plane facing up, seen from straight above. No ambient light.
struct TopView {
  COx3Doc doc;
  ColoredMesh plane{&doc, 0.8f, 0.8f, 0.8f};
  COx3View view{&doc, L"top"};
  TopView() {
    doc.SetAmbientForSimpleRaytracing(0);
    Quad(plane, {-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0});
    Aim(view, {0, 0.01, 10}, {0, 0, 0}, 0.5, 16, 16);
  }
};

struct Dome {
  COx3LightDome dome;
  std::vector<COx3Light*> lights;
  Dome(COx3Doc* doc, int horz, int vert, int upHorz, int upVert) {
    EXPECT_EQ(dome.SetHorz(horz), 1);
    EXPECT_EQ(dome.SetVert(vert), 1);
    EXPECT_EQ(dome.SetUpHorz(upHorz), 1);
    EXPECT_EQ(dome.SetUpVert(upVert), 1);
    for (int i = 0; i < horz * vert + upHorz * upVert; ++i) lights.push_back(new COx3ParallelLight(doc, 0));
    dome.SetLightArray(lights.data(), int(lights.size()));
  }
  ~Dome() {
    for (COx3Light* light : lights) delete light;
  }
  // Each light looks where its light comes from, as the luminance step
  // reads the lights.
  void LookAtTheSky() {
    for (COx3Light* light : lights) {
      double d[3];
      light->GetDirection(d);
      const double reversed[3] = {-d[0], -d[1], -d[2]};
      light->SetDirection(reversed);
    }
  }
  double DirectionZ(int i) const {
    double d[3];
    lights[std::size_t(i)]->GetDirection(d);
    return d[2];
  }
};

}  // namespace

TEST(Ox3LightDome, LightsShineThroughTheCentreFromTheirHalf) {
  struct Case {
    const char* name;
    int horz, vert, upHorz, upVert;
    bool lit;
  };
  const Case cases[] = {{"down lights", 4, 2, 0, 0, true}, {"up lights", 0, 0, 4, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopView scene;
    Dome dome(&scene.doc, c.horz, c.vert, c.upHorz, c.upVert);
    ASSERT_EQ(dome.dome.PositionLights(), 8);
    // Down lights shine down, or level from the ring on the horizon.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dome.DirectionZ(i) <= 0, c.lit) << i;
    for (COx3Light* light : dome.lights) {
      light->SetDirectionalIntensity(0.2f);
      scene.doc.AddLight(light, 0);
    }
    RenderStepped(scene.view);
    if (c.lit)
      EXPECT_GT(At(scene.view, 8, 8).Luminance(), 0.3f);
    else
      EXPECT_LT(At(scene.view, 8, 8).Luminance(), 0.01f);
    scene.doc.RemoveAllLights();
  }
}

TEST(Ox3LightDome, TargetAndDirectionAreOneAxis) {
  COx3Doc doc;
  COx3ParallelLight light(&doc, 0);
  const double location[3] = {1, 2, 3}, target[3] = {1, 2, 0}, direction[3] = {0, 4, 0};
  double d[3];
  light.SetLocation(location);
  light.SetTarget(target);
  ASSERT_GT(light.GetDirection(d), 0);
  EXPECT_EQ(d[2], -3);
  light.SetDirection(direction);
  ASSERT_GT(light.GetTarget(d), 0);
  EXPECT_EQ(d[1], 6);
  EXPECT_EQ(d[2], 3);
}

TEST(Ox3LightDome, ColoursAndStrengthComeFromTheImages) {
  TempFolder folder;
  // Latitude-longitude images: the upper half red and bright, the lower
  // half blue and dark.
  const int w = 32, h = 16;
  std::vector<unsigned char> png(w * h * 3);
  std::vector<float> hdr(w * h * 3, 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &png[(y * w + x) * 3];
      p[0] = y < h / 2 ? 255 : 0;
      p[2] = y < h / 2 ? 0 : 255;
      if (y < h / 2) hdr[(y * w + x) * 3] = hdr[(y * w + x) * 3 + 1] = hdr[(y * w + x) * 3 + 2] = 1.0f;
    }
  ASSERT_NE(stbi_write_png(folder.Linux("sky.png").c_str(), w, h, 3, png.data(), w * 3), 0);
  ASSERT_NE(stbi_write_hdr(folder.Linux("sky.hdr").c_str(), w, h, 3, hdr.data()), 0);

  COx3Doc doc;
  Dome dome(&doc, 10, 6, 5, 1);
  ASSERT_EQ(dome.dome.PositionLights(), 65);

  COx3ImageMap map;
  map.SetFileName(folder.Windows("sky.png").c_str());
  ASSERT_EQ(dome.dome.SetColorFromImageMap(&map, 1.0), 65);
  float rgb[3];
  dome.lights[59]->Color(rgb);   // the top ring
  EXPECT_GT(rgb[0], 0.9f);
  EXPECT_LT(rgb[2], 0.1f);
  dome.lights[64]->Color(rgb);
  EXPECT_LT(rgb[0], 0.1f);
  EXPECT_GT(rgb[2], 0.9f);

  // The luminance step reads each light's direction as where it looks.
  COx3View view(&doc, L"ReadLumFile");
  ASSERT_EQ(view.ReadImageFile(folder.Windows("sky.hdr").c_str(), 2), 1);
  view.SetProjection(5);
  dome.LookAtTheSky();
  EXPECT_FLOAT_EQ(dome.dome.SetLuminanceFromView(&view, 683, 341.5, 0.002, 0.002, 100, 100), 0.5f);
  double downTotal = 0;
  for (int i = 0; i < 60; ++i) {
    EXPECT_TRUE(dome.lights[std::size_t(i)]->IsOn()) << i;
    downTotal += dome.lights[std::size_t(i)]->DirectionalIntensity();
  }
  // A sky of radiance 1 over the upper half gives an upward surface the
  // light of one white parallel light from straight above: pi / pi.
  EXPECT_NEAR(downTotal, 2.0, 0.05);
  for (int i = 60; i < 65; ++i) EXPECT_FALSE(dome.lights[std::size_t(i)]->IsOn()) << i;
  // The step's mean over all 65 lights, and the strongest light's light
  // comes from the upper half.
  EXPECT_NEAR(dome.dome.GetLuminanceMapAverageIntensity(), downTotal / 65, 1e-4);
  double strongest[3] = {};
  ASSERT_EQ(dome.dome.GetLuminanceMapMaxIntensityDirection(strongest), 1);
  EXPECT_GT(strongest[2], 0.0);
  EXPECT_NEAR(strongest[0] * strongest[0] + strongest[1] * strongest[1] + strongest[2] * strongest[2], 1.0, 1e-5);
  EXPECT_EQ(dome.dome.PositionLightsI(), 65);
  EXPECT_EQ(dome.dome.NameLightsI(), 65);

  EXPECT_EQ(dome.dome.SetLuminanceFromView(nullptr, 683, 683, 0.002, 0.002, 100, 100), 0.0f);
}

// A sky of radiance 1 over the upper half and a one-pixel sun (both exact
// in Radiance HDR), so bright that it gives most of the light. The dome's
// lights together must give a horizontal surface the light the image
// itself gives it, within 5 %, wherever the sun sits: moved across ten
// columns and two rows of a
// latitude-longitude map, turned a full turn at heights between the
// dome's rings of lights, and over a light probe. Near the horizon the sun
// alone, in a black sky, turned a full turn 0.7 to 10.5 degrees high (and
// at 30 for comparison): its light reaches the ground in proportion to the
// sine of its height. The image's own light is summed over every pixel,
// each split into sub-pixels for its solid angle.
TEST(Ox3LightDome, EveryPixelOfTheImageReachesTheLights) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    bool probe;
    int width, height;
    int column, row;   // the sun's first pixel; row 0 at the top of the file
    float sun;         // its radiance
    int columns = 10, stride = 1, rows = 2;   // the sun's places from there
    float sky = 1.0f;   // the radiance of every other direction above the horizon
  };
  const Case cases[] = {
      {"latitude-longitude, the sun 52 degrees high", false, 256, 128, 40, 26, 32768},
      {"latitude-longitude, the sun one row lower", false, 256, 128, 40, 27, 32768},
      {"a full turn 60 degrees high", false, 256, 128, 3, 21, 32768, 32, 8, 1},
      {"a full turn 44 degrees high", false, 256, 128, 0, 32, 32768, 32, 8, 1},
      {"a full turn 30 degrees high", false, 256, 128, 5, 42, 32768, 32, 8, 1},
      {"light probe, the sun 38 degrees high", true, 128, 128, 60, 50, 4096, 10, 1, 1},
      {"the sun alone, a full turn 0.7 degrees high", false, 256, 128, 1, 63, 32768, 8, 32, 1, 0.0f},
      {"the sun alone, a full turn 2.1 degrees high", false, 256, 128, 2, 62, 32768, 8, 32, 1, 0.0f},
      {"the sun alone, a full turn 4.9 degrees high", false, 256, 128, 3, 60, 32768, 8, 32, 1, 0.0f},
      {"the sun alone, a full turn 10.5 degrees high", false, 256, 128, 4, 56, 32768, 8, 32, 1, 0.0f},
      {"the sun alone, a full turn 30 degrees high", false, 256, 128, 5, 42, 32768, 8, 32, 1, 0.0f},
  };
  for (const Case& c : cases) {
    // Where a pixel looks (file rows top-down) and the solid angle of a
    // sub-pixel around (u, v), v counted from the bottom.
    const auto direction = [&](double u, double v, double& z, double& solidAngle, double du, double dv) {
      if (!c.probe) {
        const double lat = kPi * v - kPi / 2;
        z = std::sin(lat);
        solidAngle = 2 * kPi * du * kPi * dv * std::cos(lat);
        return true;
      }
      const double x = 2 * u - 1, y = 2 * v - 1, r = std::sqrt(x * x + y * y);
      if (r > 1) return false;
      const double s = r > 1e-12 ? std::sin(kPi * r) / r : kPi;
      z = y * s;   // +Z up, looking along +Y
      solidAngle = kPi * s * (2 * du) * (2 * dv);
      return true;
    };
    for (int step = 0; step < c.columns; ++step) {
      for (int down = 0; down < c.rows; ++down) {
        const int sunX = c.column + step * c.stride, sunRow = c.row + down;
        SCOPED_TRACE(testing::Message() << c.name << ", sun at " << sunX << "," << sunRow);
        TempFolder folder;
        const int w = c.width, h = c.height;
        std::vector<float> hdr(size_t(w) * size_t(h) * 3, 0.0f);
        double imageLight = 0;   // the irradiance of an upward surface, over pi
        for (int row = 0; row < h; ++row)
          for (int x = 0; x < w; ++x) {
            // The even sky: every direction above the horizon.
            double z = 0, solid = 0;
            if (!direction((x + 0.5) / w, (h - row - 0.5) / h, z, solid, 1.0 / w, 1.0 / h)) continue;
            float value = z > 0 ? c.sky : 0.0f;
            if (x == sunX && row == sunRow) value = c.sun;
            for (int k = 0; k < 3; ++k) hdr[(size_t(row) * size_t(w) + size_t(x)) * 3 + size_t(k)] = value;
            if (value == 0) continue;
            constexpr int kSplit = 4;
            for (int i = 0; i < kSplit; ++i)
              for (int j = 0; j < kSplit; ++j) {
                const double u = (x + (i + 0.5) / kSplit) / w, v = (h - 1 - row + (j + 0.5) / kSplit) / h;
                if (direction(u, v, z, solid, 1.0 / (w * kSplit), 1.0 / (h * kSplit)) && z > 0)
                  imageLight += value * solid * z / kPi;
              }
          }
        ASSERT_NE(stbi_write_hdr(folder.Linux("sun.hdr").c_str(), w, h, 3, hdr.data()), 0);

        COx3Doc doc;
        Dome dome(&doc, 10, 6, 5, 1);
        ASSERT_EQ(dome.dome.PositionLights(), 65);
        dome.LookAtTheSky();
        COx3View view(&doc, L"ReadLumFile");
        ASSERT_EQ(view.ReadImageFile(folder.Windows("sun.hdr").c_str(), 2), 1);
        view.SetProjection(c.probe ? 6 : 5);
        ASSERT_GT(dome.dome.SetLuminanceFromView(&view, 683, 683, 0.002, 0.002, 100, 100), 0.0f);
        double lightsLight = 0;
        for (COx3Light* light : dome.lights) {
          if (!light->IsOn()) continue;
          double d[3];
          light->GetDirection(d);
          const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
          if (d[2] > 0) lightsLight += light->DirectionalIntensity() * d[2] / length;
        }
        EXPECT_NEAR(lightsLight, imageLight, 0.05 * imageLight);
      }
    }
  }
}

// An image whose every texel is near the largest value the format holds
// would give lights beyond what a render can carry: the step refuses it (0)
// and leaves the lights as they were.
TEST(Ox3LightDome, AnImageBeyondWhatLightsCarryLightsNothing) {
  TempFolder folder;
  const int w = 64, h = 32;
  const std::vector<float> hdr(size_t(w * h * 3), 1.6e38f);
  ASSERT_NE(stbi_write_hdr(folder.Linux("max.hdr").c_str(), w, h, 3, hdr.data()), 0);
  COx3Doc doc;
  Dome dome(&doc, 10, 6, 5, 1);
  ASSERT_EQ(dome.dome.PositionLights(), 65);
  for (COx3Light* light : dome.lights) light->SetDirectionalIntensity(0.5f);
  COx3View view(&doc, L"ReadLumFile");
  ASSERT_EQ(view.ReadImageFile(folder.Windows("max.hdr").c_str(), 2), 1);
  view.SetProjection(5);
  EXPECT_EQ(dome.dome.SetLuminanceFromView(&view, 683, 683, 0.002, 0.002, 100, 100), 0.0f);
  for (COx3Light* light : dome.lights) EXPECT_EQ(light->DirectionalIntensity(), 0.5f);
}

// Counts from 0 to 10 000 are taken, others refused (the dome keeps the
// count it had); a half of more than 10 000 lights is not laid out.
TEST(Ox3LightDome, CountsUpToTenThousandAreTaken) {
  struct Case {
    int count;
    int answer;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{64, 1}, Case{500, 1}, Case{10000, 1}, Case{10001, 0}}) {
    SCOPED_TRACE(c.count);
    COx3LightDome dome;
    EXPECT_EQ(dome.SetHorz(c.count), c.answer);
    EXPECT_EQ(dome.SetVert(c.count), c.answer);
    EXPECT_EQ(dome.SetUpHorz(c.count), c.answer);
    EXPECT_EQ(dome.SetUpVert(c.count), c.answer);
    EXPECT_EQ(dome.Horz(), c.answer ? c.count : COx3LightDome().Horz());
  }

  COx3Doc doc;
  Dome wide(&doc, 500, 1, 500, 1);
  EXPECT_EQ(wide.dome.PositionLights(), 1000);
  for (const bool down : {true, false}) {
    SCOPED_TRACE(down ? "down" : "up");
    COx3LightDome dome;
    COx3ParallelLight light(&doc, 0);
    COx3Light* lights[] = {&light};
    ASSERT_EQ(down ? dome.SetHorz(10000) : dome.SetUpHorz(10000), 1);
    ASSERT_EQ(down ? dome.SetVert(2) : dome.SetUpVert(2), 1);
    dome.SetLightArray(lights, 1);
    EXPECT_EQ(dome.PositionLights(), 0);
  }
}

namespace {

// What the lights of a default dome (60 down, 5 up) give surfaces of a few
// facings once the dome has gathered the light of a 256 x 128
// latitude-longitude image (rows from the top) with the given floor, and
// which lights are on. Facings: up, level toward +Y, +X, -Y and -X, and
// halfway between up and each of those.
struct Gathered {
  std::vector<double> given;
  std::vector<bool> on;
  int Off() const { return int(std::count(on.begin(), on.end(), false)); }
};

Gathered Gather(const std::vector<float>& hdr, double floor = 0.002) {
  TempFolder folder;
  EXPECT_NE(stbi_write_hdr(folder.Linux("image.hdr").c_str(), 256, 128, 3, hdr.data()), 0);
  COx3Doc doc;
  Dome dome(&doc, 10, 6, 5, 1);
  EXPECT_EQ(dome.dome.PositionLights(), 65);
  dome.LookAtTheSky();
  COx3View view(&doc, L"ReadLumFile");
  EXPECT_EQ(view.ReadImageFile(folder.Windows("image.hdr").c_str(), 2), 1);
  view.SetProjection(5);
  EXPECT_GT(dome.dome.SetLuminanceFromView(&view, 683, 683, floor, 0.002, 100, 100), 0.0f);
  const double h = std::sqrt(0.5);
  const double facings[][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0},  {0, -1, 0}, {-1, 0, 0},
                               {0, h, h}, {h, 0, h}, {0, -h, h}, {-h, 0, h}};
  Gathered gathered;
  gathered.given.assign(std::size(facings), 0.0);
  for (COx3Light* light : dome.lights) {
    gathered.on.push_back(light->IsOn());
    if (!light->IsOn()) continue;
    double d[3];
    light->GetDirection(d);
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (size_t f = 0; f < gathered.given.size(); ++f)
      gathered.given[f] += light->DirectionalIntensity() *
                           std::max(0.0, (d[0] * facings[f][0] + d[1] * facings[f][1] + d[2] * facings[f][2]) / length);
  }
  return gathered;
}

// An even sky of the given radiance over a ground of a twentieth of it,
// and a one-pixel sun of the given radiance at the given column and row.
std::vector<float> SkyAndSun(float sky, int column, int row, float sun) {
  std::vector<float> hdr(256 * 128 * 3, 0.0f);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      const float value = x == column && y == row ? sun : y < 64 ? sky : sky / 20;
      for (int c = 0; c < 3; ++c) hdr[size_t((y * 256 + x) * 3 + c)] = value;
    }
  return hdr;
}

}  // namespace

// A sun low over an even sky, the strongest light of the dome by far and
// one that gives level ground almost nothing, takes none of the sky's light
// away: what the dome's lights give each surface with sky and sun is what
// they give it with the sky alone plus what they give it with the sun
// alone, 0.7 and 2.1 degrees high, at azimuths a full turn round (on and
// between the dome's lights), for a bright and a very bright sun.
TEST(Ox3LightDome, ASunAddedToASkyAddsItsOwnLight) {
  const std::vector<double> sky = Gather(SkyAndSun(1.0f, -1, -1, 0.0f)).given;
  for (const float sun : {32768.0f, 200000.0f})
    for (const int row : {63, 62})
      for (int column = 3; column < 256; column += 37) {
        SCOPED_TRACE(testing::Message() << "sun " << sun << " at column " << column << ", row " << row);
        const Gathered both = Gather(SkyAndSun(1.0f, column, row, sun));
        const std::vector<double> alone = Gather(SkyAndSun(0.0f, column, row, sun)).given;
        EXPECT_EQ(both.Off(), 0);   // a lit ground under an even sky: every light lights something
        for (size_t f = 0; f < sky.size(); ++f)
          EXPECT_NEAR(both.given[f] - sky[f], alone[f], 1e-3 * both.given[f] + 1e-9) << "facing " << f;
      }
}

// A light whose light is lost among brighter lights around it goes out:
// an image bright all round but dim within 30 degrees of one light's
// direction (the ring 49 degrees high, its fourth light). The lights left
// out give no surface more than the floor of 0.2 % of its light.
TEST(Ox3LightDome, ALightLostAmongBrighterOnesGoesOut) {
  constexpr double kPi = 3.14159265358979323846;
  const double latitude = 3 / 5.5 * kPi / 2, longitude = 3.5 / 10 * 2 * kPi;
  const double light[3] = {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
                           std::sin(latitude)};
  std::vector<float> hdr(256 * 128 * 3, 1.0f);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      // Where the texel looks: longitude clockwise from +Y.
      const double u = (x + 0.5) / 256 * 2 * kPi, v = ((127 - y) + 0.5) / 128 * kPi - kPi / 2;
      const double d[3] = {std::cos(v) * std::sin(u), std::cos(v) * std::cos(u), std::sin(v)};
      if (d[0] * light[0] + d[1] * light[1] + d[2] * light[2] > std::cos(kPi / 6))
        for (int c = 0; c < 3; ++c) hdr[size_t((y * 256 + x) * 3 + c)] = 1e-4f;
    }
  const Gathered judged = Gather(hdr), all = Gather(hdr, 0.0);
  EXPECT_FALSE(judged.on[33]);
  EXPECT_EQ(all.Off(), 0);
  for (size_t f = 0; f < all.given.size(); ++f) {
    EXPECT_LE(judged.given[f], all.given[f]) << f;
    EXPECT_GE(judged.given[f], 0.998 * all.given[f]) << f;
  }
}
