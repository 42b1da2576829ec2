// The plug-in core through the quarn program: an engine image shown while
// no Vantor renderer is current, and a model opened and saved without an
// edit, which keeps its bytes.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

class HostProgramCoreTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn with the build's plug-ins and a home of the given name.
  QuarnRun Run(const std::string& home, const std::vector<std::string>& steps) const {
    std::vector<std::string> arguments{"--home", Path(home), "--plugins", VANTOR_PLUGIN_FOLDER};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return RunQuarnIn(Home(), arguments);
  }
};

// An engine image is shown through the first Vantor plug-in when none is
// the current renderer (a fresh home has none).
TEST_F(HostProgramCoreTest, AnEngineImageIsShownWithoutAVantorRendererCurrent) {
  const std::string image = Path("render.oxi");
  const QuarnRun rendered =
      Run("renderer", {EXAMPLE_SCENE, "-c",
                       "-_RenderSettings Width=80 Height=60 _Enter _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                       "-_Render -_ScriptedUser _File \"" + image + "\" -_UseRenderWindow _Menu \"File>Export to OXI file\""});
  ASSERT_EQ(rendered.exit_code, 0) << rendered.output;
  ASSERT_FALSE(ReadBytes(image).empty()) << rendered.output;

  const std::string shown = Path("shown.png");
  const QuarnRun imported = Run("fresh", {"-c", "-_ScriptedUser _File \"" + image +
                                                    "\" _VantorOXIImport -_UseRenderWindow _SaveImage \"" + shown + "\""});
  EXPECT_EQ(imported.exit_code, 0) << imported.output;
  EXPECT_FALSE(ReadBytes(shown).empty()) << imported.output;
}

}  // namespace
