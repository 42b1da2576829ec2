// The global reflected environment set from a script: the command-line form
// of the test command sets the whole option tree (angles in degrees, the
// picture asked on the command line), the model is saved, and a second
// quarn reads every value back through the engine's own dialog.
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramReflectedEnvTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& script) const {
    return Quarn(script);
  }
};

// The dialog's fields, read by the scripted user, and what each shows.
struct FieldText {
  int id;
  const char* text;
};

TEST_F(HostProgramReflectedEnvTest, ScriptedOptionsAreSavedAndShownByTheDialog) {
  // Any existing picture will do: the command only names it.
  const std::string sky = Path("sky.bmp"), model = Path("reflected.qmd");
  std::ofstream(sky, std::ios::binary) << "BM";
  const QuarnRun set = Run(
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "-_VantorTestGlobalReflectedEnv On=Yes Color=255,0,0 Clouds=Yes "
      "Background Type=2ColorGradient Color1=0,0,255 Color2=0,255,0 UpperAngle=60 MiddleAngle=10 LowerAngle=-20 "
      "_Enter BackgroundProperties On=Yes BackgroundImage \"" + sky + "\" _Enter _Enter "
      "_SaveAs \"" + model + "\"");
  ASSERT_EQ(set.exit_code, 0) << set.output;

  const FieldText shown[] = {
      {1018, "1"},      {1019, "1 0 0"},  {1027, "1"}, {1028, "2"},         {1029, "0 0 1"},
      {1030, "0 1 0"},  {1032, "60 10 -20"}, {1033, "1"},
  };
  std::string reads;
  for (const FieldText& s : shown) reads += " Read=" + std::to_string(s.id);
  const QuarnRun look = Run("_Open \"" + model + "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                            "-_ScriptedUser _Dialog \"Reflected Environment\"" + reads + " Read=1034 Click=1 _Enter "
                            "_VantorTestGlobalReflectedEnv");
  ASSERT_EQ(look.exit_code, 0) << look.output;
  for (const FieldText& s : shown)
    EXPECT_TRUE(look.Has("Read " + std::to_string(s.id) + ":\n" + s.text + "\n")) << s.id << "\n" << look.output;
  // The picture is the file named, as a path of the host.
  EXPECT_TRUE(look.Has("Read 1034:\nZ:")) << look.output;
  EXPECT_TRUE(look.Has("sky.bmp\n")) << look.output;

  // A picture that does not exist is refused on the command line.
  const QuarnRun missing =
      Run("-_VantorTestGlobalReflectedEnv BackgroundProperties BackgroundImage \"" + Path("none.png") +
          "\" _Enter _Enter");
  EXPECT_TRUE(missing.Has("File not found: ")) << missing.output;
}

}  // namespace
