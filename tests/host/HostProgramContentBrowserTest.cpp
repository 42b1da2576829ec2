// The content browser's dock bars driven through quarn as a person would:
// the bar the Materials command shows, listed by the host, its page's
// library tree and list used in place (a definition dragged onto a box in
// a view), its Split button, and the bar coming back in a second run where
// the first left it; the control-bar command's pages and a light dragged
// from the Lights page into a view. The installed libraries are copied
// into the test's folder, and the registry points at the copy.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <windows.h>
#include <win32/paths.h>
#include <win32/registry.h>
#include <win32/unicode.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramContentBrowserTest : public InstalledProductTest<HeadlessTest> {
 protected:
  bool PrivateLibraries() const override { return true; }

  // The lines the host prints for its dock bars.
  static std::vector<std::string> BarLines(const QuarnRun& run) {
    std::vector<std::string> lines;
    const std::regex line("Dock bar [^\\n]*");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), line); it != std::sregex_iterator(); ++it)
      lines.push_back(it->str());
    return lines;
  }

  // The section of the profile file that a page keeps its layout in.
  std::string ProfileLines(const std::string& part) const {
    std::ifstream in(Path("home/profile.txt"));
    std::string line, lines;
    while (std::getline(in, line))
      if (line.find(part) != std::string::npos) lines += line + "\n";
    return lines;
  }
};

// The Materials command shows the bar; the host lists it; Paint is chosen in
// the page's tree, its rows read in the list, Red dragged onto the crate in
// the perspective view (the render shows it red), and the Split button shows
// the definitions in the tree. The bar is docked on the right and the
// Lights page brought to the front; a second run shows the bar with the
// same id there, with the Lights page in front and the pages' layout kept.
TEST_F(HostProgramContentBrowserTest, TheMaterialsBarIsUsedInPlaceAndComesBackWhereItWasLeft) {
  const QuarnRun first = Run(
      "_Units Meters _Box Name=Crate -1,-1,0 1,1,2 "
      "_SetView View=Perspective Camera=6,-8,6 Target=0,0,1 Size=160,120 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "_VantorMaterials "
      "-_ControlBars _Enter "
      "_Bar Vantor SelectItem=13129,\"Vantor Materials\\Paint\" Read=13011 _Enter "
      "-_ScriptedUser _Drag View=Perspective 80,60 Drop "
      "_Bar Vantor DragItem=13011,\"Red\" _Enter "
      "_Bar Vantor Click=13061 Read=13129 _Enter "
      "-_VantorRenderTo _File \"red.png\" 160 120 "
      "_Bar Vantor Click=13079 _Enter "
      "-_ControlBars Vantor Right _Enter");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const std::vector<std::string> bars = BarLines(first);
  ASSERT_EQ(bars.size(), 2u) << first.output;
  EXPECT_NE(bars[0].find("\"Vantor\" visible"), std::string::npos) << bars[0];
  EXPECT_NE(bars[1].find("\"Vantor\" visible docked right"), std::string::npos) << bars[1];
  EXPECT_TRUE(first.Has("Read 13011:")) << first.output;
  EXPECT_TRUE(first.Has("  Red\n")) << first.output;
  EXPECT_TRUE(first.Has("assigned to object\n")) << first.output;
  // With the list hidden the tree shows the definitions under Paint.
  const size_t tree = first.Where("Read 13129:");
  ASSERT_NE(tree, std::string::npos) << first.output;
  EXPECT_NE(first.output.find("      Red", tree), std::string::npos) << first.output;

  EXPECT_GT(DominantChannelPixels(Path("project/red.png"), 0, 40), 200) << first.output;

  const std::string id = bars[0].substr(std::string("Dock bar ").size(), 36);
  const std::string layout = ProfileLines("CVantorContentPage");
  const QuarnRun second = Run("-_ControlBars _Enter -_ScriptedUser _Bar Vantor Read=13129 _Enter");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  const std::vector<std::string> again = BarLines(second);
  ASSERT_EQ(again.size(), 1u) << second.output;
  EXPECT_EQ(again[0], "Dock bar " + id + " \"Vantor\" visible docked right") << second.output;
  // The Lights page is in front: its tree holds the light libraries.
  EXPECT_TRUE(second.Has("Read 13129:")) << second.output;
  EXPECT_FALSE(second.Has("Vantor Materials")) << second.output;
  EXPECT_EQ(ProfileLines("CVantorContentPage"), layout);
  EXPECT_FALSE(layout.empty());
}

// The control-bar command shows and hides the bars of the kinds; the Lights
// page's tree shows the built-in light kinds, and Spotlight dragged from it
// onto the top view places a spotlight once the deferred command runs.
TEST_F(HostProgramContentBrowserTest, TheControlBarCommandAndALightDraggedFromTheLightsPage) {
  const QuarnRun run = Run(
      "_Units Meters _Box Name=Crate -5,-5,0 5,5,10 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "-_VantorControlBar _Plant=_Hidden _Enter "
      "-_ControlBars _Enter "
      "-_VantorControlBar _Light=_Visible _Enter "
      "_Bar Vantor Read=13129 _Enter "
      "-_VantorControlBar _Environment=_Visible _Enter "
      "-_VantorControlBar _Light=_Visible _Enter "
      "-_ScriptedUser _Drag View=Top 80,60 Drop "
      "_Bar Vantor DragItem=13129,\"Spotlight\" _Enter "
      "_Wait 600 Name=Dropped 4,-5,8 0,0,0 _Enter "
      "-_ControlBars _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> bars = BarLines(run);
  ASSERT_EQ(bars.size(), 2u) << run.output;
  EXPECT_NE(bars[0].find("\"Vantor\" hidden"), std::string::npos) << bars[0];
  EXPECT_NE(bars[1].find("\"Vantor\" visible"), std::string::npos) << bars[1];
  const size_t tree = run.Where("Read 13129:");
  ASSERT_NE(tree, std::string::npos) << run.output;
  for (const char* kind : {"Spotlight", "Point", "Rectangular"})
    EXPECT_NE(run.output.find(kind, tree), std::string::npos) << kind << "\n" << run.output;
  EXPECT_TRUE(run.Has("Command: _SpotLight")) << run.output;
}

// What a person cannot do is refused: a bar that is not there, a change
// that is none, and dialog-only actions on a bar.
TEST_F(HostProgramContentBrowserTest, UnknownBarsAndChangesAreRefused) {
  const struct {
    const char* commands;
    const char* message;
  } cases[] = {
      {"-_ControlBars Nowhere Show _Enter", "there is no dock bar \"Nowhere\""},
      {"-_ControlBars Vantor Sideways _Enter", "\"Sideways\" is none of Show, Hide"},
      {"-_ControlBars Vantor Float=1 _Enter", "\"Float=1\" is none of Show, Hide"},
      {"-_ScriptedUser _Bar Nowhere Click=1 _Enter", "there is no dock bar \"Nowhere\""},
      {"_Bar Nowhere Click=1 _Enter", "Bar: there is no dock bar \"Nowhere\""},
      {"_Bar Vantor End=1 _Enter", "End and Page act on dialogs"},
      {"_Bar Vantor Click=4242 _Enter", "no control 4242"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    const QuarnRun run = Run(std::string("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ") + c.commands);
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has(c.message)) << run.output;
  }
}

}  // namespace
