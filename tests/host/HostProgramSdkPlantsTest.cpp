// Plants made and changed by another plug-in through the SDK, in quarn: the
// client plug-in attaches an oak of the shipped plant library to the box
// "Marker", gives it its own season (autumn) and a diameter past the
// definition's maximum, reads both back, asks for the oak's wireframe, and
// covers an outline with clover taken from a ground-cover template. The
// render shows the autumn oak on the left and the clover on the right; the
// scene's plant buffers list the plants as the engine reads them; the
// model saved and reopened keeps the season and renders the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlantSceneTest.h"

namespace {

bool Autumnal(const unsigned char* p) { return p[0] > 40 && p[0] > p[1] + 15 && p[0] > p[2] + 25; }

class HostProgramSdkPlantsTest : public PlantSceneTest {
 protected:
  QuarnRun RunWithClient(const std::string& commands) const {
    return InProject({"--plugins", TEST_SDK_CLIENT_FOLDER, "-c", commands});
  }

  static std::string Sdk(const std::string& operation) { return "SdkClient " + operation + " "; }
  static std::string Library() { return "\"" + std::string(kLibrary) + "\" "; }
};

TEST_F(HostProgramSdkPlantsTest, AClientsPlantsRenderAndAreKeptInTheModel) {
  const std::string model = Path("project/plants.qmd");
  const QuarnRun made = RunWithClient(
      Scene() + "_Box Name=Marker -5.5,-0.5,0 -4.5,0.5,1 _Box Name=Template -0.5,-40.5,0 0.5,-39.5,1 " +
      Render("bare.png") + Sdk("AddPlantToObject Marker") + Library() +
      "\"Trees\\Oak\" -5,0,0 0 0 Null Null " + Sdk("SetPlantFlag16 Marker True") + Sdk("SetPlantSeason Marker 5") +
      Sdk("GetPlantSeason Marker") + Sdk("SetPlantDiameter Marker 100") + Sdk("GetPlantDiameter Marker") +
      Sdk("GetPlantMaxDiameter") + Library() + "\"Trees\\Oak\" " + Sdk("GetPlantWireframe") + Library() +
      "\"Trees\\Oak\" " + Sdk("AddPlantToObject Template") + Library() +
      "\"Ground Cover\\Clover\" 0,-40,0 0 0 Null Null " + Sdk("IsObjectPlantGroundcover Template") +
      Sdk("CreatePlantFromPoints Template 2,-3,0 8,-3,0 8,3,0 2,3,0 End") + Sdk("GetSceneBuffers Active Plants") +
      Render("plants.png") + "_SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_TRUE(made.Has("AddPlantToObject: true\n")) << made.output;
  EXPECT_TRUE(made.Has("GetPlantSeason: true\n  value = 5\n")) << made.output;
  // The oak's definition is 4 to 8 m across: 100 is stored as 8.
  EXPECT_TRUE(made.Has("SetPlantDiameter: true\n")) << made.output;
  EXPECT_TRUE(made.Has("GetPlantDiameter: true\n  value = 8\n")) << made.output;
  EXPECT_TRUE(made.Has("GetPlantMaxDiameter: true\n  value = 8\n")) << made.output;
  EXPECT_TRUE(made.Has("GetPlantWireframe: true\n")) << made.output;
  EXPECT_TRUE(made.Has(" polyline 0: ")) << made.output;
  EXPECT_TRUE(made.Has(" polyline 1: ")) << made.output;
  EXPECT_TRUE(made.Has("IsObjectPlantGroundcover: true\n  value = true\n")) << made.output;
  EXPECT_TRUE(made.Has("CreatePlantFromPoints: true\n")) << made.output;
  // The scene's plants as the engine reads them back: the oak with its
  // season, the template's clover and the new ground cover.
  EXPECT_TRUE(made.Has("GetSceneBuffers: 3\n")) << made.output;
  EXPECT_TRUE(made.Has("bytes, plant \"Trees\\Oak\" in \"Internal\\Ombrix Plants\", season 5\n")) << made.output;
  EXPECT_TRUE(made.Has("bytes, plant \"Ground Cover\\Clover\" in \"Internal\\Ombrix Plants\"")) << made.output;

  // Nothing of either plant before; the autumn oak on the left, the green
  // clover on the right after.
  EXPECT_EQ(CountInHalf("bare.png", true, Autumnal), 0);
  EXPECT_EQ(CountInHalf("bare.png", false, Leafy), 0);
  EXPECT_GT(CountInHalf("plants.png", true, Autumnal), 1000);
  EXPECT_GT(CountInHalf("plants.png", false, Leafy), 200);
  EXPECT_EQ(CountInHalf("plants.png", true, Leafy), 0);

  const QuarnRun reopened = RunWithClient("_Open \"" + model + "\" " + View() + Sdk("GetPlantSeason Marker") +
                                          Sdk("GetPlantFlag16 Marker") + Render("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has("GetPlantSeason: true\n  value = 5\n")) << reopened.output;
  EXPECT_TRUE(reopened.Has("GetPlantFlag16: true\n  value = true\n")) << reopened.output;
  EXPECT_EQ(DifferingPixels(Path("project/plants.png"), Path("project/reopened.png")), "0");
}

TEST_F(HostProgramSdkPlantsTest, RefusedPlantOperationsFailTheCommandAndChangeNothing) {
  const QuarnRun run = RunWithClient(
      Scene() + "_Box Name=Marker -5.5,-0.5,0 -4.5,0.5,1 " + Sdk("AddPlantToObject Marker") + Library() +
      "\"Trees\\Oak\" -5,0,0 0 0 Null Null " + Sdk("SetPlantSeason Marker 3") + Sdk("SetPlantSeason Marker 7") + Sdk("SetPlantLOD Marker 3") + Sdk("SetPlant Marker \"Trees\\Elm\"") +
      Library() + Sdk("AddPlantToObject Marker") + Library() + "Null 0,0,0 0 0 Null Null " +
      Sdk("SetPlantSeason Null 5") + Sdk("GetPlantSeason Marker") + Sdk("GetPlantName Marker"));
  // Each refusal is printed and fails its command; quarn goes on and ends
  // with the failure.
  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(run.Has("SetPlantSeason: false\n")) << run.output;
  EXPECT_TRUE(run.Has("SetPlantLOD: false\n")) << run.output;
  EXPECT_TRUE(run.Has("SetPlant: false\n")) << run.output;
  EXPECT_TRUE(run.Has("AddPlantToObject: false\n")) << run.output;
  EXPECT_TRUE(run.Has("GetPlantSeason: true\n  value = 3\n")) << run.output;
  EXPECT_TRUE(run.Has("GetPlantName: true\n  value = \"Trees\\Oak\"\n")) << run.output;
}

}  // namespace
