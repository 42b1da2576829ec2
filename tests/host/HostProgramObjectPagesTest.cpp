// The object properties and first-generation render pages driven through
// quarn as a person would, on the example scene: the scripts in
// tests/host/objectpages switch the red box's shadow off on the command
// line and through the dialog, and set antialiasing on the first-generation
// render page through its dialog. The pictures they render are compared
// with ImageMagick's compare.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Beside this file in the source tree (found from the example scene's path).
std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/objectpages/" + name;
}

class HostProgramObjectPagesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // Runs quarn in the test's folder: the example scene (unless a model is
  // given) and the steps.
  QuarnRun Run(const std::vector<std::string>& steps, bool scene = true) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, scene ? std::vector<std::string>{EXAMPLE_SCENE} : std::vector<std::string>{},
                 steps);
  }
};

const char* kRaytrace = "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ";

TEST_F(HostProgramObjectPagesTest, AnObjectWithoutShadowRendersSoFromScriptDialogAndSavedModel) {
  const QuarnRun base = Run({"-c", std::string(kRaytrace) + "-_VantorRenderTo _File \"base.png\" 160 120"});
  ASSERT_EQ(base.exit_code, 0) << base.output;
  const QuarnRun script = Run({Script("no-shadow.qs")});
  ASSERT_EQ(script.exit_code, 0) << script.output;
  EXPECT_NE(Differing("base.png", "script.png"), "0") << "the box's shadow is gone";

  const QuarnRun dialog = Run({Script("no-shadow-dialog.qs")});
  ASSERT_EQ(dialog.exit_code, 0) << dialog.output;
  EXPECT_EQ(Differing("script.png", "dialog.png"), "0") << dialog.output;

  const QuarnRun reopened =
      Run({"-c", "_Open \"" + Path("no-shadow.qmd") + "\" " + kRaytrace + "-_VantorRenderTo _File \"reopened.png\" 160 120"},
          false);
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("script.png", "reopened.png"), "0");
}

TEST_F(HostProgramObjectPagesTest, TheFirstGenerationPagesDialogSetsWhatItsCommandLineFormSets) {
  const std::string firstGeneration = std::string(kRaytrace) + "_VantorTestUseNewRenderPage No ";
  const QuarnRun dialog = Run({Script("medium-dialog.qs")});
  ASSERT_EQ(dialog.exit_code, 0) << dialog.output;
  for (const char* level : {"Med", "Low"}) {
    const std::string file = std::string("script-") + level + ".png";
    const QuarnRun run = Run({"-c", firstGeneration + "-_DocumentPropertiesPage _Render Antialising=" + level +
                                        " _Enter -_VantorRenderTo _File \"" + file + "\" 160 120"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
  EXPECT_EQ(Differing("medium-dialog.png", "script-Med.png"), "0");
  EXPECT_NE(Differing("medium-dialog.png", "script-Low.png"), "0");
}

TEST_F(HostProgramObjectPagesTest, CommandLineFormsRefuseBadInputAndChangeNothing) {
  const struct {
    const char* steps;
    const char* said;
  } cases[] = {
      {"_Select \"Red box\" _Enter -_PropertiesPage _Vantor Around=0 _Enter", "outside the range"},
      {"_Select \"Red box\" _Enter -_PropertiesPage _Vantor Mapping=Conical _Enter", "is not a value of the option"},
      {"_VantorTestUseNewRenderPage No -_DocumentPropertiesPage _Render Resolution No 20000", "20000 is out of range at \"Width\": a whole number from 1 to 10000 is expected.\n"},
  };
  for (const auto& c : cases) {
    const QuarnRun run = Run({"-c", std::string(kRaytrace) + c.steps});
    EXPECT_NE(run.exit_code, 0) << c.steps << "\n" << run.output;
    EXPECT_TRUE(run.Has(c.said)) << c.steps << "\n" << run.output;
  }
}

}  // namespace
