// Antialiasing that finds edges: a pixel whose first samples agree takes
// the rest of its samples when a neighbour's first look differs from its
// own by more than the threshold. An unlit quad fills exactly the right
// half of an 8 x 8 view against a white background, so every pixel's own
// samples agree and only the two columns beside the edge differ from a
// neighbour.
#include "OmbrixScene.h"

using namespace ombrix_test;

namespace {

struct HalfScene {
  COx3Doc doc;
  ColoredMesh quad{&doc, 0.5f, 0.5f, 0.5f, 1};
  COx3View view{&doc, L"edges"};

  HalfScene() {
    // The camera at the origin looks along +Y; the quad's left side lies
    // on the view's centre line.
    Quad(quad, {0, 5, -100}, {100, 5, -100}, {100, 5, 100}, {0, 5, 100});
    const float white[3] = {1, 1, 1};
    doc.Environment()->SetBackgroundColor(white);
    Aim(view, {0, 0, 0}, {0, 1, 0}, 0.8, 8, 8);
  }
};

TEST(Antialias, PixelsBesideAnEdgeTakeEverySample) {
  constexpr int kPixels = 64, kBeside = 16;  // two columns of eight
  struct Case {
    int level;
    float threshold;
    int eyeRays;
  } const cases[] = {
      {0, 0.1f, kPixels},                         // one sample
      {1, 0.1f, 2 * kPixels + 2 * kBeside},       // 2 first, 4 beside the edge
      {2, 0.1f, 4 * kPixels + 4 * kBeside},       // 4 first, 8 beside the edge
      {1, 1.0f, 2 * kPixels},                     // no neighbour differs by more
      {3, 0.1f, 4 * kPixels},                     // always 4
      {1, -1.0f, 4 * kPixels},                    // no threshold: every sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", threshold " << c.threshold);
    HalfScene s;
    ASSERT_EQ(s.view.SetAntialias(c.level), 1);
    ASSERT_EQ(s.view.SetAntialiasThreshold(c.threshold), 1);
    RenderStepped(s.view);
    for (int y = 0; y < 8; ++y) {
      EXPECT_GT(At(s.view, 3, y).Luminance(), 0.95f);  // the background
      EXPECT_LT(At(s.view, 4, y).Luminance(), 0.2f);  // the quad: only the ambient light
    }
    int stats[8] = {};
    s.view.GetRenderStatistics(stats);
    EXPECT_EQ(stats[0], kPixels);
    EXPECT_EQ(stats[1], c.eyeRays);
  }
}

}  // namespace
