// The background colour a model renders with after it is saved and opened
// by a quarn of another home is the one its environment had in the
// session, whichever way it was set: in the Background Colors dialog, by
// the scripting object after the dialog, or in the dialog of an
// environment that is not the current one (which the session rightly does
// not render, nor a later command that takes the host's settings again).
// Under both plug-ins.
#include <filesystem>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramReopenedBackgroundTest : public InstalledProductTest<HeadlessTest> {
 protected:
  std::string Rgb(const std::string& picture, int x, int y) const { return PictureRgbAt(Project(picture), x, y); }
  // The model opened by quarn on a home of another installation, with the
  // plug-in made current, and rendered.
  QuarnRun Reopen(const std::string& model, const std::string& plugin, const std::string& picture) const {
    const std::string home = Path("elsewhere " + picture);
    std::filesystem::create_directories(home);
    EXPECT_TRUE(InstallProductInto(home, Product()));
    return RunQuarnIn(Path("project"), {"--home", home + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
                                        "_Open \"" + model + "\" _SetCurrentRenderPlugIn \"" + plugin + "\" " +
                                            "-_VantorRenderTo _File \"" + picture + "\" 64 48"});
  }
};

// The Background Colors dialog of an environment of the tree, its first
// colour set.
std::string BackgroundDialog(const std::string& environment, const std::string& colour) {
  return "-_ScriptedUser _Dialog \"Background Color\" SetText=1002,\"" + colour +
         "\" Click=1 _Enter _Bar Vantor DoubleClickItem=100,\"Render Environments\\" + environment +
         "\\Background Colors\" _Enter ";
}

std::string Render(const std::string& picture) { return "-_VantorRenderTo _File \"" + picture + "\" 64 48 "; }

TEST_F(HostProgramReopenedBackgroundTest, TheReopenedModelRendersTheColourOfItsEnvironment) {
  for (const std::string plugin : {"Vantor Raytrace 2.0", "Vantor Photometric 2.0"}) {
    SCOPED_TRACE(plugin);
    const std::string p = plugin.substr(7, 3) + " ";
    const QuarnRun session = Run(
        "_Units Meters _Box -1,-1,0 1,1,2 _SetCurrentRenderPlugIn \"" + plugin +
        "\" _SetView Camera=0,-8,3 Target=0,0,1 Size=64,48 _Enter -_VantorControlBar _Environment=_Visible _Enter " +
        BackgroundDialog("Unnamed", "1 0 0") + Render(p + "dialog.png") +
        // The scripting object changes the colour the dialog set.
        "_PlugInObject \"" + plugin + "\" VantorGetEnvironment 0 Keep=env _Enter "
        "_PlugInObject env SetBackgroundColor 65280 _Enter " + Render(p + "scripted.png") + "_SaveAs \"" + p +
        "scripted.qmd\" "
        // Another environment's dialog sets its own colour, not the one
        // rendered, nor the one saved as the current environment's.
        "-_ScriptedUser _Menu \"New environment\" _Bar Vantor RightClick=100,\"Render Environments\" _Enter "
        "_Bar Vantor EditLabel=100,\"Night\" _Enter " +
        BackgroundDialog("Night", "0 0 1") + Render(p + "other.png") + "_SaveAs \"" + p + "other.qmd\" " +
        // A plant command takes the host's settings again: the colour stays.
        "-_VantorPlant \"Internal\\Ombrix Plants\" \"Shrubs\\Boxwood\" 0,-40,0 " + Render(p + "planted.png"));
    ASSERT_EQ(session.exit_code, 0) << session.output;
    EXPECT_EQ(Rgb(p + "dialog.png", 2, 2), "255,0,0");
    for (const char* picture : {"scripted.png", "other.png", "planted.png"})
      EXPECT_EQ(Rgb(p + picture, 2, 2), "0,255,0") << picture;

    for (const char* model : {"scripted", "other"}) {
      SCOPED_TRACE(model);
      const std::string reopened = p + model + " reopened.png";
      const QuarnRun run = Reopen(p + model + ".qmd", plugin, reopened);
      ASSERT_EQ(run.exit_code, 0) << run.output;
      EXPECT_EQ(Differing("project/" + p + model + ".png", "project/" + reopened), "0") << run.output;
    }
  }
}

}  // namespace
