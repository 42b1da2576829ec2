// Rendering into the viewport and the render area as a person drives them
// through quarn: the scripts in tests/host/viewport render a rectangle of
// the example scene's Perspective view and shade the render area's bands.
// The views' pictures are read back with ImageMagick.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) { return std::string(HOST_TEST_DATA) + "/../viewport/" + name; }

// A picture as 8-bit RGB, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  int At(int x, int y, int c) const { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; }
};

class HostProgramViewportRenderTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::vector<std::string>& steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE}, steps);
  }

  Picture Read(const std::string& name) const {
    Picture p;
    const std::string file = Path(name);
    if (FILE* pipe = popen(("identify -format '%w %h' '" + file + "' 2>/dev/null").c_str(), "r")) {
      if (fscanf(pipe, "%d %d", &p.width, &p.height) != 2) p.width = p.height = 0;
      pclose(pipe);
    }
    if (p.width <= 0 || p.height <= 0) return {};
    p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
    if (FILE* pipe = popen(("convert '" + file + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r")) {
      const size_t read = fread(p.rgb.data(), 1, p.rgb.size(), pipe);
      pclose(pipe);
      if (read != p.rgb.size()) return {};
    }
    return p;
  }

  // The largest channel difference between two pictures over the rows
  // [y0, y1) and columns [x0, x1).
  static int Largest(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int worst = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y, c) - b.At(x, y, c)));
    return worst;
  }

  // The region render of the current plug-in against its full render.
  void CheckRegion(const char* plugin) {
    const QuarnRun run =
        Run({"-c", std::string("_SetCurrentRenderPlugIn \"") + plugin + "\"", Script("region.qs")});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has("Rendering finished.")) << run.output;
    const Picture before = Read("before.png"), after = Read("after.png"), full = Read("full.png");
    ASSERT_EQ(before.width, 320) << run.output;
    ASSERT_EQ(after.width, 320);
    ASSERT_EQ(full.width, 320);
    ASSERT_EQ(full.height, 240);
    // Inside the rectangle the render, outside what the view showed.
    EXPECT_LE(Largest(after, full, 80, 60, 240, 180), 1);
    EXPECT_EQ(Largest(after, before, 0, 0, 320, 60), 0);
    EXPECT_EQ(Largest(after, before, 0, 180, 320, 240), 0);
    EXPECT_EQ(Largest(after, before, 0, 60, 80, 180), 0);
    EXPECT_EQ(Largest(after, before, 240, 60, 320, 180), 0);
    // The view showed something else there before.
    EXPECT_GT(Largest(before, full, 80, 60, 240, 180), 10);
  }
};

TEST_F(HostProgramViewportRenderTest, ARectangleOfTheViewShowsTheRaytrace) { CheckRegion("Vantor Raytrace 2.0"); }

TEST_F(HostProgramViewportRenderTest, ARectangleOfTheViewShowsThePhotometricRender) {
  CheckRegion("Vantor Photometric 2.0");
}

TEST_F(HostProgramViewportRenderTest, InAWindowTheRectangleLeavesTheViewAlone) {
  const QuarnRun run = Run({"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\"", Script("region-window.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Rendering finished.")) << run.output;
  const Picture before = Read("before.png"), after = Read("after.png"), window = Read("window.png");
  ASSERT_EQ(before.width, 320) << run.output;
  ASSERT_EQ(after.width, 320);
  EXPECT_EQ(Largest(after, before, 0, 0, 320, 240), 0);
  EXPECT_GT(window.width, 0) << run.output;
}

TEST_F(HostProgramViewportRenderTest, TheRenderAreaShadesTheBandsOutsideTheImage) {
  const QuarnRun run = Run({Script("render-area.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const Picture before = Read("before.png"), shown = Read("shown.png"), hidden = Read("hidden.png"),
                toggled = Read("toggled.png"), topBefore = Read("top-before.png"), topAfter = Read("top-after.png");
  ASSERT_EQ(before.width, 400) << run.output;
  ASSERT_EQ(before.height, 320);
  ASSERT_EQ(shown.width, 400);
  // Black at 40% transparency: 40% of what was there.
  int worst = 0;
  for (const int y : {0, 30, 59, 260, 290, 319})
    for (int x = 0; x < 400; x += 7)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(shown.At(x, y, c) - before.At(x, y, c) * 4 / 10));
  EXPECT_LE(worst, 1);
  EXPECT_GT(Largest(shown, before, 0, 0, 400, 60), 10);
  EXPECT_EQ(Largest(shown, before, 0, 60, 400, 260), 0);
  EXPECT_EQ(Largest(topAfter, topBefore, 0, 0, 400, 320), 0);
  EXPECT_EQ(Largest(hidden, before, 0, 0, 400, 320), 0);
  EXPECT_EQ(Largest(toggled, shown, 0, 0, 400, 320), 0);
}

}  // namespace
