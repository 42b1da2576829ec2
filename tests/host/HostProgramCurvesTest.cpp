// Curves through quarn as a person draws them: a closed polyline and a
// rectangle on a red layer, saved, reopened (the same objects come back)
// and shown in a wireframe view; input that makes no polyline fails.
#include <regex>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramCurvesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& commands) const { return Quarn(TEST_PLUGIN_FOLDER, {"-c", commands}); }

  // The ids the commands printed for what they added, in order.
  static std::vector<std::string> AddedIds(const std::string& output) {
    static const std::regex added(R"((Polyline|Rectangle) added: (a closed|an open) polyline of (\d+) points, ([0-9A-Fa-f-]{36}))");
    std::vector<std::string> ids;
    for (std::sregex_iterator it(output.begin(), output.end(), added), end; it != end; ++it) ids.push_back((*it)[4]);
    return ids;
  }
};

TEST_F(HostProgramCurvesTest, PolylinesAndRectanglesAreDrawnSavedReopenedAndShown) {
  const std::string model = Path("curves.qmd");
  const std::string view = " _SetView View=Top Camera=4.5,3,20 Target=4.5,3,0 Projection=Perspective Lens=35 Size=200,150 Display=Wireframe _Enter ";
  const QuarnRun made = Run("_Layer Color=255,0,0 Curves" + view + "-_SaveViewImage \"" + Path("empty.png") +
                            "\" _Polyline Name=Loop 0,0,0 4,0,0 4,4,0 0,4,0 _Close "
                            "_Rectangle 6,0,0 9,3,0 "
                            "_Polyline Name=Open 0,6,0 0,6,0 3,6,0 _Enter "
                            "_SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_TRUE(made.Has("Polyline added: a closed polyline of 5 points")) << made.output;
  EXPECT_TRUE(made.Has("Rectangle added: a closed polyline of 5 points")) << made.output;
  // The repeated point is left out.
  EXPECT_TRUE(made.Has("Polyline: the point is the one before it again; it was left out.")) << made.output;
  EXPECT_TRUE(made.Has("Polyline added: an open polyline of 2 points")) << made.output;
  const std::vector<std::string> ids = AddedIds(made.output);
  ASSERT_EQ(ids.size(), 3u) << made.output;

  const QuarnRun reopened = Run("_Open \"" + model + "\" _ListUserData" + view + "-_SaveViewImage \"" +
                                Path("curves.png") + "\"");
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has("Object \"Loop\" " + ids[0])) << reopened.output;
  EXPECT_TRUE(reopened.Has("Object \"\" " + ids[1])) << reopened.output;
  EXPECT_TRUE(reopened.Has("Object \"Open\" " + ids[2])) << reopened.output;

  EXPECT_EQ(DominantChannelPixels(Path("empty.png"), 0, 150), 0);
  // Three curves' worth of red lines, and only lines: nothing like a filled face.
  const int red = DominantChannelPixels(Path("curves.png"), 0, 150);
  EXPECT_GT(red, 150);
  EXPECT_LT(red, 2000);
}

TEST_F(HostProgramCurvesTest, InputThatMakesNoPolylineFails) {
  struct Case {
    const char* commands;
    const char* message;
  };
  const Case cases[] = {
      {"_Polyline 0,0,0 _Enter", nullptr},
      {"_Polyline 0,0,0 1,0,0 _Close", nullptr},   // Close needs a third point
      {"_Rectangle 1,1,0 1,1,0", "The rectangle has no area."},
  };
  for (const Case& c : cases) {
    const QuarnRun run = Run(std::string(c.commands) + " _ListUserData");
    EXPECT_NE(run.exit_code, 0) << c.commands << "\n" << run.output;
    EXPECT_FALSE(run.Has("added:")) << c.commands << "\n" << run.output;
    if (c.message != nullptr) EXPECT_TRUE(run.Has(c.message)) << c.commands << "\n" << run.output;
  }
}

}  // namespace
