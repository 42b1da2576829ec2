// Photometric light: illuminance in lux from the lights' flux, the spot
// beam, the exposure that makes the same scene in millimetres and in
// metres render alike, a region render that matches the full one, and a
// view lit by its environment image exposed as that image.
#include "OmbrixScene.h"

#include <stb_image_write.h>

#include <memory>
#include <vector>

using namespace ombrix_test;

namespace {

constexpr double kPiD = 3.14159265358979323846;

// A white floor seen from straight above, lit photometrically with no
// ambient; metresPerUnit is the document's scale.
struct FloorScene {
  explicit FloorScene(double metresPerUnit) : unit(1.0 / metresPerUnit) {
    doc.SetScale(metresPerUnit);
    doc.SetRenderMethod(0);
    doc.SetRaytraceAmbient(0);
    floor = std::make_unique<ColoredMesh>(&doc, 1.0f, 1.0f, 1.0f);
    const double e = 40 * unit;
    Quad(*floor, {-e, -e, 0}, {e, -e, 0}, {e, e, 0}, {-e, e, 0});
    view = std::make_unique<COx3View>(&doc, L"photometric");
    Aim(*view, {0, 0.001 * unit, 12 * unit}, {0, 0, 0}, 1.6, 96, 96);
    // x / (1 + x) keeps bright pixels apart; Lux undoes it.
    view->SetToneOperator(1);
    view->SetToneBrightness(-2);
    view->SetThreadCount(1);
  }
  // Illuminance (lux) on the floor at the centre of the pixel nearest the
  // point (metres), and that point.
  double Lux(double x, double y, V3& at) {
    int px = 0, py = 0;
    EXPECT_TRUE(Project(*view, {x * unit, y * unit, 0}, px, py));
    at = FloorPointOfPixel(px, py);
    const double v = At(*view, px, py).color[1];
    return v / (1 - v) / 0.25 / view->Exposure();
  }
  V3 FloorPointOfPixel(int px, int py) {
    double l[3], d[3], u[3];
    view->GetCameraLocation(l);
    view->GetCameraDirection(d);
    view->GetCameraUp(u);
    const V3 dir = Unit({d[0], d[1], d[2]});
    const V3 right = Unit(Cross(dir, {u[0], u[1], u[2]}));
    const V3 up = Cross(right, dir);
    const double t = std::tan(view->GetViewAngle() / 2);
    const V3 ray = dir + right * ((2 * (px + 0.5) / 96 - 1) * t) + up * ((2 * (py + 0.5) / 96 - 1) * t);
    const double s = -l[2] / ray.z;
    return V3{(l[0] + ray.x * s) / unit, (l[1] + ray.y * s) / unit, 0};
  }
  double unit;
  COx3Doc doc;
  std::unique_ptr<ColoredMesh> floor;
  std::unique_ptr<COx3View> view;
};

TEST(PhotometricTest, PointLightIlluminanceFollowsFluxDistanceAndAngle) {
  struct Case {
    const char* name;
    double metresPerUnit, height, x, y;
  };
  const Case cases[] = {
      {"metres, below", 1.0, 3, 0.2, 0.2},     {"metres, 45 degrees", 1.0, 3, 3, 0.1},
      {"metres, steep", 1.0, 3, 5, 4},         {"metres, high", 1.0, 6, 2, -3},
      {"millimetres, below", 0.001, 3, 0.2, 0.2}, {"millimetres, 45 degrees", 0.001, 3, 3, 0.1},
      {"inches, steep", 0.0254, 3, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FloorScene scene(c.metresPerUnit);
    COx3PointLight light(&scene.doc, 0);
    const double at[3] = {0, 0, c.height * scene.unit};
    light.SetLocation(at);
    light.SetPower(100, 1);
    ASSERT_EQ(scene.doc.AddLight(&light, 0), 1);
    RenderStepped(*scene.view);
    V3 p{};
    const double lux = scene.Lux(c.x, c.y, p);
    const double flux = 100 * COx3Light::kLumensPerWatt;
    const double d2 = p.x * p.x + p.y * p.y + c.height * c.height;
    const double expected = flux / (4 * kPiD) * (c.height / std::sqrt(d2)) / d2;
    EXPECT_NEAR(lux, expected, expected * 0.02);
    scene.doc.RemoveAllLights();
  }
}

TEST(PhotometricTest, SpotBeamIsHalfAtItsInnerConeNormalisedAndDarkBehind) {
  const double h = 4, inner = 0.35;
  FloorScene scene(1.0);
  COx3SpotLight spot(&scene.doc, 0);
  const double at[3] = {0, 0, h}, target[3] = {0, 0, 0};
  spot.SetLocation(at);
  spot.SetTarget(target);
  spot.SetPower(0, 1);
  spot.SetOutput(2000);
  spot.SetOuterConeAngle(float(kPiD));
  spot.SetInnerConeAngle(float(inner));
  ASSERT_EQ(scene.doc.AddLight(&spot, 0), 1);
  RenderStepped(*scene.view);
  V3 p0{}, p1{};
  const double axis = scene.Lux(0.05, 0.05, p0);
  const double n = std::log(0.5) / std::log(std::cos(inner));
  const double intensity = 2000 * (n + 1) / (2 * kPiD);
  const double d0 = std::sqrt(p0.x * p0.x + p0.y * p0.y + h * h);
  EXPECT_NEAR(axis, intensity * std::pow(h / d0, n + 1) / (d0 * d0), axis * 0.02);
  const double edge = scene.Lux(h * std::tan(inner), 0, p1);
  const double d1 = std::sqrt(p1.x * p1.x + p1.y * p1.y + h * h), c1 = h / d1;
  EXPECT_NEAR(edge, intensity * std::pow(c1, n) * c1 / (d1 * d1), edge * 0.02);
  EXPECT_NEAR(std::pow(std::cos(inner), n), 0.5, 1e-6);

  // Turned away from the floor: nothing goes behind the light.
  const double up[3] = {0, 0, 2 * h};
  spot.SetTarget(up);
  RenderStepped(*scene.view);
  EXPECT_EQ(At(*scene.view, 48, 48).color[1], 0.0f);
  EXPECT_EQ(At(*scene.view, 5, 90).color[1], 0.0f);
}

// A room-sized scene with a box, a spot and a rectangular light, built at
// a scale.
struct SmallScene {
  explicit SmallScene(double metresPerUnit) {
    const double u = 1.0 / metresPerUnit;
    doc.SetScale(metresPerUnit);
    doc.SetRenderMethod(0);
    floor = std::make_unique<ColoredMesh>(&doc, 0.7f, 0.7f, 0.6f);
    Quad(*floor, V3{-5, -5, 0} * u, V3{5, -5, 0} * u, V3{5, 5, 0} * u, V3{-5, 5, 0} * u);
    box = std::make_unique<ColoredMesh>(&doc, 0.8f, 0.2f, 0.2f);
    Box(*box, V3{-1, -1, 0} * u, V3{0.5, 0.5, 1.2} * u);
    spot = std::make_unique<COx3SpotLight>(&doc, 0);
    const double at[3] = {-3 * u, -3 * u, 4 * u}, target[3] = {0, 0, 0};
    spot->SetLocation(at);
    spot->SetTarget(target);
    spot->SetPower(150, 1);
    spot->SetOuterConeAngle(float(kPiD));
    spot->SetInnerConeAngle(0.6f);
    doc.AddLight(spot.get(), 0);
    rect = std::make_unique<COx3RectangularLight>(&doc, 0);
    const double rl[3] = {2 * u, 2 * u, 3 * u}, down[3] = {0, 0, -1};
    rect->SetLocation(rl);
    rect->SetDirection(down);
    rect->SetLength(1 * u);
    rect->SetWidth(0.5 * u);
    rect->SetPower(60, 1);
    doc.AddLight(rect.get(), 0);
    view = std::make_unique<COx3View>(&doc, L"small");
    Aim(*view, V3{6, -7, 4} * u, V3{0, 0, 0.5} * u, 0.9, 64, 48);
    view->SetThreadCount(1);
  }
  ~SmallScene() { doc.RemoveAllLights(); }
  COx3Doc doc;
  std::unique_ptr<ColoredMesh> floor, box;
  std::unique_ptr<COx3SpotLight> spot;
  std::unique_ptr<COx3RectangularLight> rect;
  std::unique_ptr<COx3View> view;
};

TEST(PhotometricTest, MillimetresAndMetresRenderAlike) {
  SmallScene metres(1.0), millimetres(0.001);
  RenderStepped(*metres.view);
  RenderStepped(*millimetres.view);
  EXPECT_NEAR(metres.view->Exposure(), millimetres.view->Exposure(), metres.view->Exposure() * 1e-3);
  double worst = 0, sum = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const Pixel a = At(*metres.view, x, y), b = At(*millimetres.view, x, y);
      for (int k = 0; k < 3; ++k) {
        worst = std::max(worst, double(std::fabs(a.color[k] - b.color[k])));
        sum += a.color[k];
      }
    }
  EXPECT_LT(worst, 0.02);
  EXPECT_GT(sum / (64 * 48 * 3), 0.05);  // not black
}

TEST(PhotometricTest, RegionRenderMatchesTheFullRender) {
  SmallScene full(1.0), region(1.0);
  RenderStepped(*full.view);
  region.view->SetSteppedMode(1);
  ASSERT_EQ(region.view->StartRaytrace(nullptr, nullptr, 1, 0.25, 0.25, 0.75, 0.75), 1);
  while (region.view->StepRaytrace()) {
  }
  EXPECT_EQ(full.view->Exposure(), region.view->Exposure());
  for (int y = 12; y < 36; ++y)
    for (int x = 16; x < 48; ++x) {
      const Pixel a = At(*full.view, x, y), b = At(*region.view, x, y);
      for (int k = 0; k < 3; ++k) ASSERT_EQ(a.color[k], b.color[k]) << x << "," << y;
    }
}

TEST(PhotometricTest, AmbientFollowsTheMeanDirectIlluminance) {
  // The same scene with the ambient off and at 1: a surface the lights do
  // not reach gets (ambient / 10) x the mean direct illuminance.
  SmallScene dark(1.0), lit(1.0);
  dark.doc.SetRaytraceAmbient(0);
  lit.doc.SetRaytraceAmbient(1);
  RenderStepped(*dark.view);
  RenderStepped(*lit.view);
  double darkSum = 0, litSum = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      darkSum += At(*dark.view, x, y).Luminance() / dark.view->Exposure();
      litSum += At(*lit.view, x, y).Luminance() / lit.view->Exposure();
    }
  EXPECT_GT(litSum, darkSum * 1.05);
  EXPECT_LT(litSum, darkSum * 3);
}

// A floor of reflectance 0.6 under an even environment image of value 0.5
// and a parallel light straight down (the kind of light a dome gathers
// from the image), seen looking along the floor toward the image.
struct ImageLitYard {
  ImageLitYard(const TempFolder& folder, int method, double metresPerUnit, float strength)
      : floor(&doc, 0.6f, 0.6f, 0.6f), light(&doc, 0), view(&doc, L"yard") {
    const double u = 1.0 / metresPerUnit;
    doc.SetScale(metresPerUnit);
    doc.SetRenderMethod(method);
    doc.SetRaytraceAmbient(0);
    doc.SetAmbientForSimpleRaytracing(0);
    Quad(floor, V3{-50, -50, 0} * u, V3{50, -50, 0} * u, V3{50, 50, 0} * u, V3{-50, 50, 0} * u);
    const double down[3] = {0, 0, -1};
    light.SetDirection(down);
    light.SetDirectionalIntensity(strength);
    light.SetPower(0, 1);
    EXPECT_EQ(doc.AddLight(&light, 0), 1);
    const std::vector<float> even(8 * 4 * 3, 0.5f);
    EXPECT_NE(stbi_write_hdr(folder.Linux("even.hdr").c_str(), 8, 4, 3, even.data()), 0);
    auto* holder = new COx3View(&doc, L"ReadLumFile");
    EXPECT_EQ(holder->ReadImageFile(folder.Windows("even.hdr").c_str(), 2), 1);
    holder->SetProjection(5);
    EXPECT_EQ(doc.Environment()->SetBackgroundLuminanceOn(1, holder, 1.0f), 1);
    Aim(view, V3{0, -5, 2} * u, V3{0, 5, 1.5} * u, 1.2, 32, 24);
    view.SetThreadCount(1);
    RenderStepped(view);
  }
  ~ImageLitYard() { doc.RemoveAllLights(); }
  float Floor() const { return At(view, 16, 2).color[1]; }
  float Image() const { return At(view, 16, 22).color[1]; }
  COx3Doc doc;
  ColoredMesh floor;
  COx3ParallelLight light;
  COx3View view;
};

// The photometric methods show the floor and the background as ray
// tracing does, at any scale, however bright the light.
TEST(PhotometricTest, AViewLitByItsEnvironmentImageShowsAsTheRayTrace) {
  TempFolder folder;
  struct Case {
    const char* name;
    int method;
    double metresPerUnit;
    float light;
  };
  const Case cases[] = {
      {"ray trace", 2, 1.0, 0.8f},        {"photometric, metres", 0, 1.0, 0.8f},
      {"photometric, mm", 0, 0.001, 0.8f}, {"photometric, dim light", 0, 1.0, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageLitYard yard(folder, c.method, c.metresPerUnit, c.light);
    EXPECT_NEAR(yard.Floor(), 0.6f * c.light, 0.02f);
    EXPECT_NEAR(yard.Image(), 0.5f, 0.02f);
  }
}

// The same yard under a sun-like light that shows its floor far beyond
// white at the image's own brightness: the high dynamic range operator
// brings the floor, the log-average of what the camera sees, down to where
// its curve shows the display's middle grey; the standard operator still
// shows the image's own brightness (white).
TEST(PhotometricTest, HighDynamicRangeBringsASunnyImageLitViewIntoTheRange) {
  TempFolder folder;
  ImageLitYard yard(folder, 0, 1.0, 40.0f);
  EXPECT_EQ(yard.Floor(), 1.0f);
  yard.view.SetToneOperator(1);
  // The floor is most of the picture: its 24 (0.6 x 40) shows as 0.32.
  EXPECT_NEAR(yard.Floor(), 0.32f, 0.03f);
  // The image behind, 0.5 against the floor's 24, stays far darker.
  EXPECT_LT(yard.Image(), 0.05f);
}

}  // namespace
