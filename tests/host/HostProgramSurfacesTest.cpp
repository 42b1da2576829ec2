// Surfaces made from corner points, as a person makes them through quarn:
// a flat panel and a twisted patch are drawn in a shaded view, saved,
// reopened and rendered through Vantor into a picture file.
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramSurfacesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // Pixels of a picture in which green (1) or red (0) clearly leads, in the
  // left or right half.
  int Leading(const std::string& file, int channel, bool left) const {
    const std::string size = PictureSize(Path(file));
    const int width = std::stoi(size.substr(0, size.find('x')));
    const std::vector<unsigned char> rgb = PictureRgb(Path(file));
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
      const int x = static_cast<int>((i / 3) % static_cast<size_t>(width));
      if ((x < width / 2) != left) continue;
      const int v = rgb[i + size_t(channel)];
      const int a = rgb[i + size_t((channel + 1) % 3)], b = rgb[i + size_t((channel + 2) % 3)];
      if (v > 40 && v > 2 * a && v > 2 * b) ++count;
    }
    return count;
  }
};

TEST_F(HostProgramSurfacesTest, PlanarAndTwistedSurfacesDrawSaveReopenAndRender) {
  const QuarnRun made = Quarn(
      VANTOR_PLUGIN_FOLDER,
      {"-c",
       "_Units Meters "
       "_SrfPt Name=Panel -6,-3,0 -1,-3,0 -1,3,0 -6,3,0 "
       "_SetObjectMaterial Diffuse=30,200,40 Panel \"Green\" "
       "_SrfPt Name=Twisted 1,-3,0 6,-3,0 6,3,2 1,3,0 "
       "_SetObjectMaterial Diffuse=200,30,30 Twisted \"Red\" "
       "_PointLight Name=Bulb Watts=200 0,-2,12 "
       "_SetView View=Perspective Camera=0,-1,20 Target=0,0,0 Lens=35 Size=160,120 Projection=Perspective "
       "Display=Shaded _Enter "
       "-_SaveViewImage shaded.png _SaveAs surfaces.qmd"});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  // Shaded views draw the faces' meshes: something of both shows.
  EXPECT_EQ(Size("shaded.png"), "160x120");
  EXPECT_NE(PictureRgbAt(Path("shaded.png"), 40, 60), PictureRgbAt(Path("shaded.png"), 2, 2)) << made.output;
  EXPECT_NE(PictureRgbAt(Path("shaded.png"), 120, 60), PictureRgbAt(Path("shaded.png"), 2, 2)) << made.output;

  const QuarnRun rendered = Quarn(VANTOR_PLUGIN_FOLDER, {"-c",
                                                        "_Open \"" + Path("surfaces.qmd") +
                                                            "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                                            "-_VantorRenderTo _File \"surfaces.png\" 160 120"});
  ASSERT_EQ(rendered.exit_code, 0) << rendered.output;
  EXPECT_FALSE(rendered.Has("damaged")) << rendered.output;
  ASSERT_EQ(Size("surfaces.png"), "160x120");
  // The panel renders green on the left, the twisted patch red on the right.
  EXPECT_GT(Leading("surfaces.png", 1, true), 1000) << rendered.output;
  EXPECT_EQ(Leading("surfaces.png", 1, false), 0);
  EXPECT_GT(Leading("surfaces.png", 0, false), 1000);
  EXPECT_EQ(Leading("surfaces.png", 0, true), 0);
}

TEST_F(HostProgramSurfacesTest, CornersWithoutAreaAddNothing) {
  const QuarnRun run = Quarn(VANTOR_PLUGIN_FOLDER, {"-c", "_SrfPt Name=Flat 0,0,0 1,0,0 2,0,0 3,0,0"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(run.Has("SrfPt: the corners do not span a surface; nothing was added.")) << run.output;
}

}  // namespace
