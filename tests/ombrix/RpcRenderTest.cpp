// RPC content in a render: a billboard of the content's size standing on
// its location, turned to face the camera, its transparent pixels neither
// seen nor casting shadow.
#include "OmbrixScene.h"

#include <fstream>

using namespace ombrix_test;

namespace {

// A billboard 1 m wide and 2 m tall: its middle half is a red shirt over
// blue trousers, its outer quarters are transparent.
ox3::RpcContent Figure() {
  ox3::RpcContent c;
  c.name = L"Figure";
  c.width = 1.0;
  c.height = 2.0;
  c.vertices = {-0.25, 0, 0, 0.25, 0, 0, 0, 0, 2};
  c.faces = {0, 1, 2};
  c.imageWidth = 8;
  c.imageHeight = 16;
  c.rgba.assign(8 * 16 * 4, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 2; x < 6; ++x) {
      unsigned char *p = &c.rgba[std::size_t(y * 8 + x) * 4];
      const bool shirt = y < 8; // rows from the top
      p[0] = shirt ? 220 : 20, p[1] = 20, p[2] = shirt ? 20 : 220, p[3] = 255;
    }
  return c;
}

const float kBackground[3] = {0.2f, 0.4f, 0.6f};

bool Red(const Pixel &p) {
  return p.color[0] > 0.1f && p.color[0] > 3 * p.color[1] &&
         p.color[0] > 3 * p.color[2];
}
bool Blue(const Pixel &p) {
  return p.color[2] > 0.1f && p.color[2] > 3 * p.color[0] &&
         p.color[2] > 3 * p.color[1];
}
bool Background(const Pixel &p) {
  return std::fabs(p.color[0] - kBackground[0]) < 1e-4f &&
         std::fabs(p.color[1] - kBackground[1]) < 1e-4f &&
         std::fabs(p.color[2] - kBackground[2]) < 1e-4f;
}

class RpcRender : public ::testing::Test {
protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(ox3::WriteRpcFile(Figure(), ox3::RpcImageCoding::png, bytes));
    std::ofstream(folder.Linux("figure.rpc"), std::ios::binary) << bytes;
    doc.Environment()->SetBackgroundColor(kBackground);
  }

  void AddFigure(V3 at) {
    auto *rpc = new COx3Rpc(&doc);
    rpc->SetFileName(folder.Windows("figure.rpc").c_str());
    const double location[3] = {at.x, at.y, at.z};
    rpc->SetLocation(location);
    ASSERT_GT(rpc->Load(), 0);
    ASSERT_GE(doc.AddRpc(rpc), 0);
  }

  void AddPointLight(V3 at) {
    auto *light = new COx3PointLight(&doc, 0);
    const double v[3] = {at.x, at.y, at.z};
    light->SetLocation(v);
    ASSERT_EQ(doc.AddLight(light, 1), 1);
  }

  Pixel AtWorld(V3 p) {
    int x = 0, y = 0;
    EXPECT_TRUE(Project(view, p, x, y));
    return At(view, x, y);
  }

  // The red pixels of the image row a world point falls on.
  int RedInRowOf(V3 p) {
    int x = 0, y = 0;
    EXPECT_TRUE(Project(view, p, x, y));
    int w = 0, h = 0;
    view.GetImageSize(&w, &h);
    int red = 0;
    for (int i = 0; i < w; ++i)
      red += Red(At(view, i, y)) ? 1 : 0;
    return red;
  }

  TempFolder folder;
  COx3Doc doc;
  COx3View view{&doc, L"test"};
};

TEST_F(RpcRender, FacesTheCameraFromEverySide) {
  AddFigure({0, 0, 0});
  // Eye 6 m away at chest height, from four sides; lit from beside the eye.
  const V3 eyes[] = {{0, -6, 1}, {6, 0, 1}, {-4.2426, 4.2426, 1}, {0, 6, 1}};
  int firstWidth = -1;
  for (const V3 &eye : eyes) {
    SCOPED_TRACE(testing::Message() << "eye " << eye.x << "," << eye.y);
    doc.RemoveAllLights();
    AddPointLight(eye + V3{0, 0, 2});
    Aim(view, eye, {0, 0, 1}, 0.6, 64, 64);
    RenderStepped(view);
    ASSERT_TRUE(view.HasImage());

    EXPECT_TRUE(Red(AtWorld({0, 0, 1.5})));
    EXPECT_TRUE(Blue(AtWorld({0, 0, 0.5})));
    // The transparent quarters show the background on either side.
    const V3 side = Unit(Cross({0, 0, 1}, Unit(eye)));
    EXPECT_TRUE(Background(AtWorld(side * 0.4 + V3{0, 0, 1.5})));
    EXPECT_TRUE(Background(AtWorld(side * -0.4 + V3{0, 0, 0.5})));
    // Above the figure there is nothing.
    EXPECT_TRUE(Background(AtWorld({0, 0, 2.2})));

    // The shirt is as wide from every side: 0.5 m at 6 m, some 8.6 pixels.
    const int width = RedInRowOf({0, 0, 1.5});
    EXPECT_GE(width, 7);
    EXPECT_LE(width, 10);
    if (firstWidth < 0)
      firstWidth = width;
    EXPECT_NEAR(width, firstWidth, 1);
  }
}

TEST_F(RpcRender, ParallelViewsSeeItFaceOn) {
  AddFigure({0, 0, 0});
  AddPointLight({5, 5, 3});
  Aim(view, {5, 5, 1}, {0, 0, 1}, 0.6, 64, 64);
  view.SetProjection(1);
  view.SetFrustumWidth(4.0);
  RenderStepped(view);
  ASSERT_TRUE(view.HasImage());
  // The view's middle column passes through the location; 0.5 m of shirt
  // in 4 m of view is 8 pixels.
  const int row =
      int(64 * (0.5 + 0.5 / 4.0)); // 1.5 m: half a metre above the middle
  int red = 0;
  for (int x = 0; x < 64; ++x)
    red += Red(At(view, x, row)) ? 1 : 0;
  EXPECT_NEAR(red, 8, 1);
  EXPECT_TRUE(Red(At(view, 32, row)));
  EXPECT_TRUE(Background(
      At(view, 32 + 6, row))); // 0.375 m aside: a transparent quarter
}

TEST_F(RpcRender, CastsAShadowShapedLikeTheFigure) {
  ColoredMesh floor(&doc, 0.7f, 0.7f, 0.7f, 3);
  Quad(floor, {-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0});
  AddFigure({0, 0, 0});
  // The sun from the front above, at 45 degrees: the ground point (x, y)
  // behind the billboard lies in the shadow of its point (x, z = y).
  auto *sun = new COx3ParallelLight(&doc, 0);
  const double down[3] = {0, 1, -1};
  sun->SetDirection(down);
  ASSERT_EQ(doc.AddLight(sun, 1), 1);
  Aim(view, {0, -1, 12}, {0, 1, 0}, 0.7, 96, 96);
  RenderStepped(view);
  ASSERT_TRUE(view.HasImage());

  const Pixel lit = AtWorld({1.5, 1.0, 0}); // beside the billboard
  const Pixel body = AtWorld({0, 1.0, 0});  // behind the figure
  const Pixel legs = AtWorld({0.1, 0.5, 0});
  const Pixel clear = AtWorld({0.4, 1.0, 0}); // behind a transparent quarter
  const Pixel clearLow = AtWorld({-0.4, 0.5, 0});
  for (const Pixel *p : {&lit, &body, &legs, &clear, &clearLow})
    EXPECT_EQ(p->material, 3);
  EXPECT_LT(body.Luminance(), 0.3f * lit.Luminance());
  EXPECT_LT(legs.Luminance(), 0.3f * lit.Luminance());
  EXPECT_NEAR(clear.Luminance(), lit.Luminance(), 0.05f * lit.Luminance());
  EXPECT_NEAR(clearLow.Luminance(), lit.Luminance(), 0.05f * lit.Luminance());
  // Beyond the figure's height (2 m) the ground is lit again.
  EXPECT_NEAR(AtWorld({0, 2.3, 0}).Luminance(), lit.Luminance(),
              0.05f * lit.Luminance());
}

TEST_F(RpcRender, SizeFollowsTheDocumentsScale) {
  // Millimetres: the 2 m figure stands 2000 units tall.
  ASSERT_EQ(doc.SetScale(0.001), 1);
  AddFigure({0, 0, 0});
  AddPointLight({0, -6000, 3000});
  Aim(view, {0, -6000, 1000}, {0, 0, 1000}, 0.6, 64, 64);
  RenderStepped(view);
  ASSERT_TRUE(view.HasImage());
  EXPECT_TRUE(Red(AtWorld({0, 0, 1500})));
  EXPECT_TRUE(Blue(AtWorld({0, 0, 500})));
  EXPECT_TRUE(Background(AtWorld({0, 0, 2200})));
  const int width = RedInRowOf({0, 0, 1500});
  EXPECT_GE(width, 7);
  EXPECT_LE(width, 10);
}

TEST_F(RpcRender, RemovedContentIsGoneFromTheNextRender) {
  AddFigure({0, 0, 0});
  AddPointLight({0, -6, 3});
  Aim(view, {0, -6, 1}, {0, 0, 1}, 0.6, 32, 32);
  RenderStepped(view);
  EXPECT_TRUE(Red(AtWorld({0, 0, 1.5})));
  doc.RemoveAllGeometry();
  RenderStepped(view);
  EXPECT_TRUE(Background(AtWorld({0, 0, 1.5})));
}

} // namespace
