// A lamp model made through quarn as a person would: its lights become
// fixture-light points (the records saved with the model), the housing is
// kept from shadowing one light with the test command, and a light library
// holds a fixture made from the model.
#include <ox3objects.h>
#include <win32/paths.h>

#include <cstdio>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "LightFixtureFiles.h"

namespace {

constexpr char kFixtureLightClass[] = "class 6F3E308C-C5E2-4B0A-BA40-BEF40418C034";
constexpr char kFixtureObjectClass[] = "class 2DDDB827-EFD5-4DCB-BB67-E8522AF849CE";

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class HostProgramLightFixtureLightsTest : public InstalledProductTest<HeadlessTest> {
 protected:
  // In the test's folder, not the project's.
  QuarnRun Run(const std::string& commands) const { return RaytraceRun(commands); }
};

}  // namespace

TEST_F(HostProgramLightFixtureLightsTest, TheLampModelKeepsItsLightsAsPointsAndItsHousingTiedToALight) {
  ASSERT_TRUE(MakeLampModel(Home(), "lamp.qmd"));

  const QuarnRun listed = Run("_Open \"" + Path("lamp.qmd") + "\" _ListUserData");
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_EQ(Occurrences(listed.output, kFixtureLightClass), 2u) << listed.output;
  EXPECT_TRUE(listed.Has("Object \"Lamp 1\"")) << listed.output;   // the lights stay

  const QuarnRun tied = Run("_Open \"" + Path("lamp.qmd") +
                            "\" _VantorTestDontShadowLightSource Housing _Enter \"Lamp 1\" "
                            "_VantorTestSetLightSourceGlow Housing _Enter \"Lamp 2\" "
                            "_SaveAs \"" + Path("tied.qmd") + "\"");
  ASSERT_EQ(tied.exit_code, 0) << tied.output;
  const QuarnRun reopened = Run("_Open \"" + Path("tied.qmd") + "\" _ListUserData");
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  const size_t housing = reopened.Where("Object \"Housing\"");
  ASSERT_NE(housing, std::string::npos) << reopened.output;
  const size_t next = reopened.output.find("Object \"", housing + 1);
  EXPECT_NE(reopened.output.substr(housing, next - housing).find(kFixtureObjectClass), std::string::npos)
      << reopened.output;

  // A light that is no light is refused, and the command fails.
  const QuarnRun refused = Run("_Open \"" + Path("lamp.qmd") + "\" _VantorTestSetLightSourceGlow Housing _Enter Crossbar");
  EXPECT_NE(refused.exit_code, 0) << refused.output;
  EXPECT_TRUE(refused.Has("cannot be picked here")) << refused.output;

  // A light library with a fixture of the model.
  ASSERT_TRUE(MakeLightLibrary(Path("Fixtures.lib"), "Lamps\\Desk lamp", Path("lamp.qmd"), true, "Metals.mlib",
                               "Brass"));
  COx3LuminaireDef fixture;
  ASSERT_EQ(fixture.Load(L"Lamps\\Desk lamp", win32::ToWindowsPath(Path("Fixtures.lib")).c_str()), 1);
  wchar_t text[512];
  ASSERT_EQ(fixture.Model(text, 512), 1);
  EXPECT_EQ(std::wstring(text), win32::ToWindowsPath(Path("lamp.qmd")));
  EXPECT_EQ(fixture.LuminaireAimedOnInsertion(), 1);
  ASSERT_EQ(fixture.Material(text, 512), 1);
  EXPECT_EQ(std::wstring(text), L"Brass");
}

// The lamp lights a floor 2.5 m below; its bar shadows a band across the
// pools. Once the bar no longer shadows "Lamp 1", that light fills the
// band, and the floor outside it stays as it was; once the floor glows with
// "Lamp 2", the picture shows it. Each tie reaches the next render of the
// same run, which the saved model renders again when it is opened.
TEST_F(HostProgramLightFixtureLightsTest, TheBarStopsShadowingTheLightItIsTiedTo) {
  ASSERT_TRUE(MakeLampModel(Home(), "lamp.qmd"));
  const std::string scene = "_Open \"" + Path("lamp.qmd") +
                            "\" _Plane Name=Floor -4,-4,-2.5 4,4,-2.5 "
                            "_SetObjectMaterial Diffuse=200,200,200 Floor \"Floor\" "
                            "_SetView View=Perspective Camera=0,-0.01,-0.3 Target=0,0,-2.5 Lens=20 Size=160,120 "
                            "Projection=Perspective _Enter ";
  const auto render = [&](const std::string& file) {
    return "-_VantorRenderTo _File \"" + Path(file) + "\" 160 120 ";
  };
  const QuarnRun tied = Run(scene + render("plain.png") + "_VantorTestDontShadowLightSource Crossbar _Enter \"Lamp 1\" " +
                            render("tied.png") + "_VantorTestSetLightSourceGlow Floor _Enter \"Lamp 2\" " +
                            render("glowing.png") + "_SaveAs \"" + Path("tied.qmd") + "\"");
  ASSERT_EQ(tied.exit_code, 0) << tied.output;
  const QuarnRun reopened = Run("_Open \"" + Path("tied.qmd") + "\" " + render("reopened.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_NE(DifferingPixels(Path("tied.png"), Path("glowing.png")), "0");
  EXPECT_EQ(DifferingPixels(Path("glowing.png"), Path("reopened.png")), "0");

  auto brightness = [&](const std::string& file, int x, int y) {
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(std::sscanf(PictureRgbAt(Path(file), x, y).c_str(), "%d,%d,%d", &r, &g, &b), 3) << file;
    return r + g + b;
  };
  const int bandPlain = brightness("plain.png", 80, 60), bandTied = brightness("tied.png", 80, 60);
  const int outsidePlain = brightness("plain.png", 80, 8), outsideTied = brightness("tied.png", 80, 8);
  EXPECT_GT(outsidePlain, bandPlain + 60) << "the bar's shadow";
  EXPECT_GT(bandTied, bandPlain + 60) << "Lamp 1 fills the band";
  EXPECT_NEAR(outsideTied, outsidePlain, 15);
}
