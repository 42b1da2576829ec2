// A drag through quarn as a person makes it: the press picks for a command
// that takes the point at once, the button stays held into the next
// command, which follows the pointer and takes the release; the view saved
// mid-drag shows the getter's marker where the pointer is.
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// The Top view made 240 x 240 pixels over x, y in -12..12: ten pixels a
// unit, the world origin at pixel (120, 120).
const char* const kTopView = "_SetView View=Top Size=240,240 Lens=1 _Enter";
const char* const kBackground = "160,160,160";

class HostProgramPointDragTest : public QuarnProgramTest<HeadlessTest> {};

TEST_F(HostProgramPointDragTest, APressPicksOnePointAndTheReleaseOfTheDragTheNext) {
  const QuarnRun run = Quarn(Home(), {},
                             {"-c", kTopView, "-c",
                              "_PrintPoint -_ScriptedUser _Mouse View=Top Move 125,115 Down 130,110 "
                              "_PrintPoint OnRelease=Yes -_ScriptedUser _Mouse Move 140,100 Move 150,90 "
                              "-_SaveViewImage View=Top middle.png "
                              "-_ScriptedUser _Mouse Up 160,80 "
                              "-_SaveViewImage View=Top after.png"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Point: 1,1,0")) << run.output;
  EXPECT_TRUE(run.Has("Point: 4,4,0")) << run.output;

  // Mid-drag the marker is at the pointer only; once the point is taken it
  // is gone.
  EXPECT_EQ(PictureRgbAt(Path("middle.png"), 150, 90), "0,0,0");
  EXPECT_EQ(PictureRgbAt(Path("middle.png"), 140, 100), kBackground);
  EXPECT_EQ(PictureRgbAt(Path("middle.png"), 130, 110), kBackground);
  EXPECT_EQ(PictureRgbAt(Path("after.png"), 150, 90), kBackground);
  EXPECT_EQ(PictureRgbAt(Path("after.png"), 160, 80), kBackground);
}

TEST_F(HostProgramPointDragTest, AReleaseWithoutAPressCancelsTheCommand) {
  const QuarnRun run =
      Quarn(Home(), {}, {"-c", kTopView, "-c", "_PrintPoint OnRelease=Yes -_ScriptedUser _Mouse View=Top Up 160,80"});
  EXPECT_NE(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Mouse: Up releases the button, but it is not held (a Down comes first); the point is not picked."))
      << run.output;
  EXPECT_FALSE(run.Has("Point:")) << run.output;
}

}  // namespace
