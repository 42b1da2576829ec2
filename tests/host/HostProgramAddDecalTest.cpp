// Adding a decal as a person does: a box selected, the Decals page's Add
// button, a checker picture, the planar style, the rectangle typed on the
// box's front face (location, width, height direction) and Enter in the
// planar editor; the render shows the checker there, and so does the
// shaded view while the decal display is on. The page lists it, the model
// keeps it through saving and opening, and Delete takes it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

class HostProgramAddDecalTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) {
    return RaytraceRun(commands);
  }
  // The front face of the box fills the middle of the picture.
  static std::string Render(const std::string& file) {
    return "_SetView Camera=0.5,-3,0.5 Target=0.5,0,0.5 Size=120,120 _Enter "
           "-_VantorRenderTo _File \"" + file + "\" 120 120 ";
  }
  // The checker on the face that differs between the two pictures: light at
  // its top left and bottom right, dark at the other two corners.
  void ExpectChecker(const std::string& without, const std::string& with) {
    const std::array<int, 4> face = Differing(without, with);
    ASSERT_GT(face[2] - face[0], 20) << with;
    ASSERT_GT(face[3] - face[1], 20) << with;
    const int w = (face[2] - face[0]) / 4, h = (face[3] - face[1]) / 4;
    const auto at = [&](int qx, int qy) {
      return Brightness(with, face[0] + (2 * qx) * w + w / 2, face[1] + (2 * qy) * h + h / 2, w, h);
    };
    EXPECT_GT(at(0, 0), 120) << with;
    EXPECT_GT(at(1, 1), 120) << with;
    EXPECT_LT(at(1, 0), 60) << with;
    EXPECT_LT(at(0, 1), 60) << with;
  }
  // The mean brightness (0..255) of a block of a picture.
  double Brightness(const std::string& file, int x0, int y0, int w, int h) {
    const std::vector<unsigned char> rgb = PictureRgb(Path(file));
    const int width = 120;
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        for (int c = 0; c < 3; ++c) sum += rgb.at(size_t(y * width + x) * 3 + size_t(c));
    return sum / (3.0 * w * h);
  }
  // The box whose pixels differ between two renders.
  std::array<int, 4> Differing(const std::string& a, const std::string& b) {
    const std::vector<unsigned char> p = PictureRgb(Path(a)), q = PictureRgb(Path(b));
    std::array<int, 4> box{120, 120, -1, -1};
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        const size_t at = size_t(y * 120 + x) * 3;
        if (std::abs(int(p.at(at)) - int(q.at(at))) + std::abs(int(p.at(at + 1)) - int(q.at(at + 1))) +
                std::abs(int(p.at(at + 2)) - int(q.at(at + 2))) < 24)
          continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    return box;
  }
};

TEST_F(HostProgramAddDecalTest, ADecalAddedOnThePageShowsInTheRenderAndGoesWithDelete) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  const std::string model = Path("decal.qmd");
  // The decal lies on the box's front face and projects both ways.
  const QuarnRun add = Run(
      "_Box Name=Crate 0,0,0 1,1,1 " + Render("plain.png") +
      "_Select Crate _Enter "
      "-_ScriptedUser _File \"" + Path("checker.png") + "\" "
      "-_ScriptedUser _Dialog 139 Click=1041 Click=13037 Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Decal Properties\" Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 _Enter "
      "_PropertiesPage _Decals 0,0,0 1,0,0 0,0,1 _Enter " + Render("decal.png") +
      "-_ScriptedUser _Dialog \"Object Properties\" Read=1031 Click=1 _Enter _PropertiesPage _Decals "
      // The decal display shows it in the shaded view; switched off, the
      // view shows the plain box and the render still has the decal.
      "_SetView Display=Shaded _Enter _VantorTestDisplayDecals _Yes -_SaveViewImage \"" + Path("shown.png") + "\" "
      "_VantorTestDisplayDecals _No -_SaveViewImage \"" + Path("hidden.png") + "\" " + Render("still.png") +
      "_SaveAs \"" + model + "\"");
  ASSERT_EQ(add.exit_code, 0) << add.output;
  EXPECT_TRUE(add.Has("Command: _VantorAddDecal")) << add.output;
  EXPECT_TRUE(add.Has("Planar map: checker.png")) << add.output;
  ExpectChecker("plain.png", "decal.png");
  ASSERT_EQ(Size("shown.png"), "120x120");
  ExpectChecker("hidden.png", "shown.png");
  EXPECT_EQ(Differing("decal.png", "still.png")[2], -1);

  // Opened again the model renders the same; Delete on the page takes the
  // decal off (the render is the plain box again).
  const QuarnRun reopened = Run(
      "_Open \"" + model + "\" " + Render("reopened.png") +
      "_Select Crate _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Select=1031,0 Click=1033 Click=1 _Enter _PropertiesPage _Decals " +
      Render("deleted.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("decal.png", "reopened.png")[2], -1);
  EXPECT_EQ(Differing("plain.png", "deleted.png")[2], -1);
}

}  // namespace
