// A parallel view renders the same picture however far its camera stands
// from its target: a crate on a floor seen from 3 units away, and from
// 3e8 and 1e9 units away along the same line, well inside the scene range
// (before, the far pictures missed the crate and the floor altogether).
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramParallelViewTest : public QuarnProgramTest<HeadlessTest> {};

// The camera `distance` from the crate's centre, looking down at it.
std::string ViewFrom(const std::string& distance) {
  const double d = std::stod(distance);
  return "_SetView Camera=0.5," + std::to_string(0.5 - d * 0.6) + "," + std::to_string(0.5 + d * 0.8) +
         " Target=0.5,0.5,0.5 Size=160,120 Projection=Parallel Lens=5 _Enter ";
}

TEST_F(HostProgramParallelViewTest, AFarParallelCameraRendersAsANearOne) {
  std::string commands =
      "_Units Meters _Box Name=Crate 0,0,0 1,1,1 _Plane Name=Floor -3,-3,0 3,3,0 "
      "_PointLight Name=Lamp Watts=100 2,-3,4 ";
  for (const std::string distance : {"3", "3e8", "1e9"})
    commands += ViewFrom(distance) + "-_VantorRenderTo _File \"" + Path(distance + ".png") + "\" 160 120 ";
  const QuarnRun run = RaytraceRun(commands);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The near picture shows the crate and the floor.
  const std::string crate = PictureRgbAt(Path("3.png"), 80, 60), background = PictureRgbAt(Path("3.png"), 2, 2);
  EXPECT_NE(crate, background);
  // The rays start a rounding apart: at most a pixel on an edge may go
  // the other way.
  for (const std::string far : {"3e8.png", "1e9.png"}) EXPECT_LE(std::stoi(Differing("3.png", far)), 2) << far;
}

}  // namespace
