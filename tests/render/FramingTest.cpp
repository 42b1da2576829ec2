// The render frames what the host's viewport frames: a small sphere placed
// where the viewport's own world-to-screen transform puts a chosen pixel is
// rendered, through the product's engine view, on that pixel.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "VantorTest.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"

namespace {

// Builds the sphere as a grid of 13 rows by 25 columns, 325 vertices and 288 quads. The last
// column repeats the first one's positions to close the seam, and each pole is a row of 25
// coincident vertices.
LX_Mesh SphereMesh(const LX_3dPoint& c, double r) {
  const int rings = 12, segments = 24;
  LX_Mesh mesh;
  for (int k = 0; k <= rings; ++k)
    for (int s = 0; s <= segments; ++s) {
      const double th = M_PI * k / rings, ph = 2 * M_PI * s / segments;
      mesh.AppendVertex(LX_3dPoint(c.x + r * std::sin(th) * std::cos(ph), c.y + r * std::sin(th) * std::sin(ph),
                                   c.z + r * std::cos(th)));
    }
  for (int k = 0; k < rings; ++k)
    for (int s = 0; s < segments; ++s) {
      // A row is 25 vertices long, so b lies straight below a on the next ring: k = 1, s = 2 gives
      // a = 27, b = 52. The loops stop one short of the grid, and the largest index used is 324,
      // the last vertex.
      const int a = k * (segments + 1) + s, b = a + segments + 1;
      // Down the ring first and then around makes the corners run counter-clockwise seen from
      // outside, so the faces point outwards.
      mesh.AppendQuad(a, b, b + 1, a + 1);
    }
  return mesh;
}

class FramingJob : public CVantorOxRender {
 public:
  using CVantorOxRender::CVantorOxRender;
  // The job serves to hand the scene over; the image that is measured comes from the view the test
  // creates and steps itself.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override { return new CQuarnSdkRenderFrame(doc); }
};

class FramingTest : public VantorTest {};

}  // namespace

TEST_F(FramingTest, ASphereAtAViewportPixelLandsOnThatPixel) {
  struct Case {
    int width, height;
    bool perspective;
    double lens;       // 35 mm lens length of the viewport
    double px, py;     // the chosen pixel's centre, as fractions of the image (y down)
  };
  const Case cases[] = {
      {1280, 720, true, 35, 0.85, 0.2},  {1280, 720, true, 85, 0.1, 0.8},  {1280, 720, false, 50, 0.9, 0.9},
      {480, 640, true, 35, 0.15, 0.1},   {480, 640, true, 85, 0.8, 0.75},  {480, 640, false, 50, 0.2, 0.85},
      {512, 512, true, 35, 0.9, 0.15},   {512, 512, true, 85, 0.2, 0.7},   {512, 512, false, 50, 0.75, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.perspective ? " perspective " : " parallel ")
                                    << c.lens << " mm");
    CQuarnDoc* doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    CQuarnViewport& viewport = doc->ActiveView()->ActiveViewport();
    // A copy: the camera set up below reaches the document's viewport only through SetVP.
    LX_Viewport vp = viewport.VP();
    const LX_3dPoint camera(7, -9, 5), target(0, 0, 1);
    ASSERT_TRUE(vp.SetProjection(c.perspective ? LX::perspective_view : LX::parallel_view));
    ASSERT_TRUE(vp.SetCameraLocation(camera));
    ASSERT_TRUE(vp.SetCameraDirection(target - camera));
    ASSERT_TRUE(vp.SetCameraUp(LX_3dVector::ZAxis));
    ASSERT_TRUE(vp.SetScreenPort(0, c.width, c.height, 0));
    ASSERT_TRUE(vp.SetCamera35mmLenseLength(c.lens));
    ASSERT_TRUE(viewport.SetVP(vp));
    viewport.SetTarget(target);

    // The world point under the chosen pixel, at the target's depth.
    LX_Xform toScreen, toWorld;
    ASSERT_TRUE(vp.GetXform(LX::world_cs, LX::screen_cs, toScreen));
    ASSERT_TRUE(vp.GetXform(LX::screen_cs, LX::world_cs, toWorld));
    // Row one gives (0.85 * 1280, 0.2 * 720) = (1088, 144), counted from the top left corner.
    const double sx = c.px * c.width, sy = c.py * c.height;
    // A pixel alone fixes a line and not a point, so the target's screen depth is added to pick
    // one point on it.
    const LX_3dPoint centre = toWorld * LX_3dPoint(sx, sy, (toScreen * target).z);
    double pixelsPerUnit = 0;
    ASSERT_TRUE(vp.GetWorldToScreenScale(centre, &pixelsPerUnit));
    CQuarnObjectAttributes attributes;
    attributes.m_name = L"Marker";
    // A radius of 3 pixels turned into world units keeps the spot about equally large for every
    // lens, roughly 28 pixels in area.
    ASSERT_NE(doc->AddMeshObject(SphereMesh(centre, 3.0 / pixelsPerUnit), &attributes), nullptr);

    CVantorPlugIn* plugin = Raytrace();
    plugin->EventWatcher().SetAllDirty();
    FramingJob job(doc, plugin);
    // The 64 x 48 size belongs to the job's own frame; the view below gets the size of the case.
    ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{64, 48}, L"Framing",
                           12006),
              CQuarnSdkRender::render_ok);
    std::unique_ptr<COx3View> view(
        CQnOxDoc::CreateOxView(plugin->OxDoc(), viewport.VP(), c.width, c.height, false, doc->ActiveView(), -1));
    ASSERT_NE(view, nullptr);
    view->SetAntialias(0);
    view->SetSteppedMode(1);
    ASSERT_EQ(view->StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1), 1);
    while (view->StepRaytrace()) {
    }

    // Where the sphere was seen: the centre of the pixels that hit something
    // (row 0 of the engine's image is the bottom row).
    double sumX = 0, sumY = 0;
    int hits = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Starts out negative, the same value range that counts as a miss below.
        float depth = -1;
        ASSERT_EQ(view->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &depth, nullptr), 1);
        if (depth < 0) continue;
        sumX += x + 0.5;
        // Turns the row round to match sy and takes the pixel's centre: in a 720 high image, row 0
        // lies at 719.5.
        sumY += c.height - (y + 0.5);
        ++hits;
      }
    // Guards the divisions below and asks for enough pixels to make an average meaningful.
    ASSERT_GT(hits, 4);
    EXPECT_NEAR(sumX / hits, sx, 1.0);
    EXPECT_NEAR(sumY / hits, sy, 1.0);
  }
}
