// The pointer driven through quarn as a person would: a command that asks
// for a point takes it from moves and a click in a view, the view shows the
// getter's marker while it waits, and a stream a person could not give
// cancels the command and changes nothing.
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// The Top view made 240 x 240 pixels over x, y in -12..12: ten pixels a
// unit, the world origin at pixel (120, 120).
const char* const kTopView = "_SetView View=Top Size=240,240 Lens=1 _Enter";
const char* const kBackground = "160,160,160";

class HostProgramPointGetterTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn without plug-ins: the host's own commands are enough.
  QuarnRun Run(const std::vector<std::string>& scripts) const {
    std::vector<std::string> steps;
    for (const std::string& s : scripts) {
      steps.push_back("-c");
      steps.push_back(s);
    }
    return Quarn(Home(), {}, steps);
  }
  std::string Pixel(const std::string& file, int x, int y) const { return PictureRgbAt(Path(file), x, y); }
};

TEST_F(HostProgramPointGetterTest, AClickInTheTopViewPlacesTheBoxCornerAndTheMovesShowTheMarker) {
  const QuarnRun run = Run({kTopView,
                            "_Box -_ScriptedUser _Mouse View=Top Move 130,110 Move 140,100 "
                            "-_SaveViewImage View=Top moving.png "
                            "-_ScriptedUser _Mouse Click 150,90 6,6,2 "
                            "-_SaveViewImage View=Top after.png"});
  ASSERT_EQ(run.exit_code, 0) << run.output;

  // While the corner is asked: the marker at the last move only, no box.
  EXPECT_EQ(Pixel("moving.png", 140, 100), "0,0,0");
  EXPECT_EQ(Pixel("moving.png", 130, 110), kBackground);
  EXPECT_EQ(Pixel("moving.png", 165, 90), kBackground);

  // The box runs from the clicked (3, 3, 0) to (6, 6, 2): its edges at
  // pixels x 150 and 180, y 90 and 60; the marker is gone.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{165, 90}, {165, 60}, {150, 75}, {180, 75}})
    EXPECT_NE(Pixel("after.png", x, y), kBackground) << x << "," << y;
  EXPECT_EQ(Pixel("after.png", 165, 75), kBackground);
  EXPECT_EQ(Pixel("after.png", 140, 100), kBackground);
}

TEST_F(HostProgramPointGetterTest, APointerAPersonCouldNotGiveCancelsTheCommandAndChangesNothing) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"_Box -_ScriptedUser _Mouse View=Top Move 100,100 Click 300,10 1,1,1",
       "Mouse: 300,10 is outside the view (240 x 240 pixels); the point is not picked."},
      {"_Box -_ScriptedUser _Mouse View=Nowhere Click 10,10 1,1,1",
       "Mouse: there is no view \"Nowhere\"; the point is not picked."},
      {"_Box -_ScriptedUser _Mouse View=Top Move 10 1,1,1",
       "Mouse: Move, Click, Down and Up are followed by <x>,<y> in the view's pixels; the point is not picked."},
      {"-_ScriptedUser _Mouse View=Top Click 10,10", "Mouse: no command is asking for a point; the point is not picked."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const QuarnRun run = Run({kTopView, "-_SaveViewImage View=Top before.png", c.script,
                              "-_SaveViewImage View=Top after.png"});
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has(c.message)) << run.output;
    EXPECT_TRUE(run.Has("ScriptedUser failed.")) << run.output;
    EXPECT_EQ(Differing("before.png", "after.png"), "0");
  }
}

}  // namespace
