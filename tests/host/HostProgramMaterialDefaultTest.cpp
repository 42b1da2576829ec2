// Taking render materials off objects and layers through quarn, as a user
// would: the scripts in tests/host/materialdefault build a wall and a floor
// on layers with render materials (given with _Layer's Material option)
// and two objects with their own; the command then sets the objects to the
// default material and the layers' materials off, and the render matches
// the same scene rendered without any materials (ImageMagick's compare).
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/materialdefault/" + name;
}

class HostProgramMaterialDefaultTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // Runs quarn in the test's folder with the arguments (scripts and -c).
  QuarnRun Run(std::vector<std::string> steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {}, steps);
  }
  static std::string RenderTo(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 160 120"; }
};

TEST_F(HostProgramMaterialDefaultTest, ObjectsAndLayersSetToDefaultRenderWithTheDefaultMaterial) {
  const QuarnRun plain = Run({Script("geometry.qs"), "-c", RenderTo("plain.png")});
  ASSERT_EQ(plain.exit_code, 0) << plain.output;
  const QuarnRun colored = Run({Script("geometry.qs"), Script("materials.qs"), "-c", RenderTo("colored.png")});
  ASSERT_EQ(colored.exit_code, 0) << colored.output;
  ASSERT_NE(Differing("plain.png", "colored.png"), "0") << "the materials show";

  const QuarnRun run = Run({Script("geometry.qs"), Script("materials.qs"), Script("set-to-default.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("2 Objects material set to default\n")) << run.output;
  EXPECT_TRUE(run.Has("2 Layers material set to default\n")) << run.output;
  EXPECT_EQ(Differing("plain.png", "default.png"), "0") << run.output;
}

TEST_F(HostProgramMaterialDefaultTest, TheFirstRunTakesObjectsToTheirLayerAndTheSourceIsKept) {
  const QuarnRun run = Run({Script("geometry.qs"), Script("materials.qs"), "-c",
                            "-_VantorSetRenderMaterialToDefault _Enter Crate _Enter "
                            "-_VantorSetRenderMaterialToDefault Source=Object Ball _Enter "
                            "-_VantorSetRenderMaterialToDefault _Enter Crate _Enter "
                            "-_VantorSetRenderMaterialToDefault _Enter Crate _Enter"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const size_t byLayer = run.Where("1 Objects material set to \"by layer\"\n");
  const size_t ball = run.Where("1 Objects material set to default\n");
  const size_t crate = ball == std::string::npos ? ball : run.output.find("1 Objects material set to default\n", ball + 1);
  const size_t nothing = run.Where("Nothing to do, selected objects already using default material\n");
  ASSERT_NE(byLayer, std::string::npos) << run.output;
  ASSERT_NE(crate, std::string::npos) << run.output;
  EXPECT_LT(byLayer, ball);
  EXPECT_LT(crate, nothing) << run.output;
  EXPECT_NE(nothing, std::string::npos) << run.output;
}

TEST_F(HostProgramMaterialDefaultTest, LayerNamesThatMatchNoLayerAskAgain) {
  const QuarnRun run = Run({Script("geometry.qs"), Script("materials.qs"), "-c",
                            "-_VantorSetRenderMaterialToDefault _Layers \"Nope;Gone\" Walls "
                            "-_VantorSetRenderMaterialToDefault _Layers Walls"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("You must enter at least one valid layer name\n")) << run.output;
  EXPECT_TRUE(run.Has("1 Layers material set to default\n")) << run.output;
  EXPECT_TRUE(run.Has("All of the specified layers were already using the default material\n")) << run.output;
  // Cancelling the names ends the command as cancelled, quarn then fails.
  EXPECT_NE(Run({Script("geometry.qs"), "-c", "-_VantorSetRenderMaterialToDefault _Layers !"}).exit_code, 0);
}

}  // namespace
