// The views' display driven through quarn: frames in both display modes,
// the view's pixels saved as they stand, and region renders handed to the
// current render plug-in. Pictures are read with ImageMagick.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Scripts name their pictures without a folder: quarn runs in the test's folder, which is also
// where Path() looks for them.
class HostProgramViewportDisplayTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // Runs quarn in the test's folder on the example scene, then the commands.
  QuarnRun Run(const std::string& commands, const char* plugins = nullptr) const {
    // The first argument is the plug-in folder; tests that need no render plug-in leave it null
    // and get Home(). The example scene comes before the commands, so its views exist when they
    // run.
    return Quarn(plugins != nullptr ? plugins : Home(), {EXAMPLE_SCENE, "-c", commands});
  }

  // The colour comes back as decimal text such as "160,160,160", so it is compared as a string; y
  // counts from the top row.
  std::string Pixel(const std::string& file, int x, int y) const { return PictureRgbAt(Path(file), x, y); }
};

TEST_F(HostProgramViewportDisplayTest, TheSavedViewImageIsWhatTheViewShowsInEitherDisplayMode) {
  const QuarnRun run = Run(
      "_SetView View=Perspective Size=320,240 _Enter -_SaveViewImage wire.png "
      "_SetView Display=Shaded _Enter -_SaveViewImage shaded.png _Redraw -_SaveViewImage again.png "
      "-_SaveViewImage View=Top top.png");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The second _SetView gives no Size, so shaded.png also checks that changing the display mode
  // keeps 320 x 240.
  for (const char* file : {"wire.png", "shaded.png", "again.png"}) EXPECT_EQ(Size(file), "320x240") << file;
  // The sky above the floor is the viewport background in both modes.
  EXPECT_EQ(Pixel("wire.png", 2, 2), "160,160,160");
  EXPECT_EQ(Pixel("shaded.png", 2, 2), "160,160,160");
  // The background pixel is the same in both modes, so only this comparison shows that
  // Display=Shaded changed the picture.
  EXPECT_NE(Differing("wire.png", "shaded.png"), "0");
  EXPECT_EQ(Differing("shaded.png", "again.png"), "0");
  // The floor fills the middle of the shaded view, lit, in its layer colour.
  EXPECT_NE(Pixel("shaded.png", 160, 200), "160,160,160");
  // Only Perspective was set to 320 x 240, so that size here would mean View=Top was ignored.
  EXPECT_NE(Size("top.png"), "320x240");
}

TEST_F(HostProgramViewportDisplayTest, SavingAViewImageRefusesUnknownViewsAndUnwritableFiles) {
  const QuarnRun run = Run("-_SaveViewImage View=Nowhere a.png -_SaveViewImage \"no/such/folder/b.png\"");
  EXPECT_NE(run.exit_code, 0);
  // Both commands share one run, so finding both messages also shows that the first refusal does
  // not stop the second command.
  EXPECT_TRUE(run.Has("SaveViewImage: there is no view \"Nowhere\".")) << run.output;
  EXPECT_TRUE(run.Has("could not be written")) << run.output;
}

TEST_F(HostProgramViewportDisplayTest, RegionRendersGoToTheCurrentRenderPlugInWithTheirRectangle) {
  const QuarnRun run = Run(
      "_SetCurrentRenderPlugIn \"Test Render A\" _SetView View=Perspective Size=320,240 _Enter "
      "_RenderWindow 240,180 80,60 "
      "_RenderPreviewWindow View=Top Window=Yes 0,0 10,10",
      TEST_PLUGIN_FOLDER);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The corners were given as 240,180 then 80,60; the plug-in receives them ordered, smaller x and
  // y first.
  EXPECT_TRUE(run.Has("Test Render A: region 80,60,240,180 of Perspective\n")) << run.output;
  EXPECT_TRUE(run.Has("Test Render A: region 0,0,10,10 of Top, preview, in a window\n")) << run.output;
}

TEST_F(HostProgramViewportDisplayTest, RegionRendersRefuseRectanglesOutsideTheViewOrEmpty) {
  struct Case {
    const char* command;
    const char* message;
  };
  // On a 320 x 240 view, x = 321 is one past the allowed edge, while 10,10 to 10,50 lies inside
  // but has no width.
  const Case cases[] = {
      {"_RenderWindow 80,60 321,100", "the corners must be whole pixels inside the view (0,0 to 320,240)"},
      {"_RenderWindow -1,60 20,100", "the corners must be whole pixels inside the view"},
      {"_RenderWindow 10.5,60 20,100", "the corners must be whole pixels inside the view"},
      {"_RenderWindow 10,10 10,50", "the region is empty"},
      {"_RenderWindow View=Nowhere 1,1 5,5", "there is no view \"Nowhere\""},
  };
  for (const Case& c : cases) {
    const QuarnRun run = Run(std::string("_SetCurrentRenderPlugIn \"Test Render A\" "
                                         "_SetView View=Perspective Size=320,240 _Enter ") +
                                 c.command,
                             TEST_PLUGIN_FOLDER);
    EXPECT_NE(run.exit_code, 0) << c.command;
    EXPECT_TRUE(run.Has(c.message)) << c.command << "\n" << run.output;
    // The refusal has to come before the plug-in is called, not after it has started a region.
    EXPECT_FALSE(run.Has("Test Render A: region")) << c.command;
  }
}

TEST_F(HostProgramViewportDisplayTest, RenderSettingsGoBackToTheViewportSize) {
  // A fixed size is set first so that Size=Viewport has something to undo.
  const QuarnRun run = Run("-_RenderSettings Width=1000 Height=500 _Enter -_RenderSettings Size=Viewport _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_LT(run.Where("Renders are 1000 x 500 pixels"), run.Where("Renders take the viewport's size"));
}

}  // namespace
