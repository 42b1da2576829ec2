// A new planar decal's rectangle picked through quarn as a person picks it:
// the Decals page's Add, a checker picture, the planar style, then the
// location and width typed, the pointer moved for the height while the
// view is saved (the rectangle shows in the active layer's colour, its
// height the picture's aspect, not the pointer's distance), the height
// direction typed, and Enter in the planar editor.
#include <gtest/gtest.h>

#include <string>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

class HostProgramDecalRectangleTest : public QuarnProgramTest<VantorTest> {};

// The Top view 240 x 240 pixels over x, y in -12..12: ten pixels a unit,
// the world origin at pixel (120, 120).
const char* const kTopView = "_SetView View=Top Size=240,240 Lens=1 _Enter ";

TEST_F(HostProgramDecalRectangleTest, TheHeightPickShowsTheRectangleOfThePicturesAspect) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  const QuarnRun run = Quarn(
      VANTOR_PLUGIN_FOLDER,
      {"-c", std::string("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ") + kTopView +
                 "_Box Name=Crate 0,0,0 1,1,1 _Select Crate _Enter "
                 "-_ScriptedUser _File \"" + Path("checker.png") + "\" "
                 "-_ScriptedUser _Dialog 139 Click=1041 Click=13037 Click=1 _Enter "
                 "-_ScriptedUser _Dialog \"Decal Properties\" Click=1 _Enter "
                 "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 _Enter "
                 // Location (2,2), width to (8,2); the pointer at (4,9) for
                 // the height: the square picture makes it 6, to y = 8.
                 "_PropertiesPage _Decals 2,2,0 8,2,0 "
                 "-_ScriptedUser _Mouse View=Top Move 160,30 "
                 "-_SaveViewImage View=Top \"" + Path("height.png") + "\" "
                 "4,9,0 _Enter "
                 "-_ScriptedUser _Dialog \"Object Properties\" Read=1031 Click=1 _Enter _PropertiesPage _Decals"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Command: _VantorAddDecal")) << run.output;
  EXPECT_TRUE(run.Has("Planar map: checker.png")) << run.output;

  // The rectangle from pixel (140,100) to (200,40) in the layer's black
  // (away from the red and green axis lines at its origin corner).
  const std::string layer = "0,0,0";
  const std::string picture = Path("height.png");
  for (int x : {145, 170, 195}) EXPECT_EQ(PictureRgbAt(picture, x, 40), layer) << "top side at " << x;
  for (int x : {170, 195}) EXPECT_EQ(PictureRgbAt(picture, x, 100), layer) << "width side at " << x;
  for (int y : {50, 70}) EXPECT_EQ(PictureRgbAt(picture, 140, y), layer) << "left side at " << y;
  for (int y : {50, 70, 90}) EXPECT_EQ(PictureRgbAt(picture, 200, y), layer) << "right side at " << y;
  EXPECT_EQ(PictureRgbAt(picture, 150, 100), "255,0,0") << "the width's axis line";
  // Nothing at the pointer's own height (y = 9 is row 30) along the top.
  EXPECT_NE(PictureRgbAt(picture, 175, 30), layer);
}

}  // namespace
