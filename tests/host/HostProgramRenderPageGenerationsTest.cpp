// Both generations of the render settings page set the same antialiasing:
// Medium chosen on the newer page's Advanced sub-page (with a print
// resolution, which leaves the pixels alone) and Medium checked on the
// first-generation page, each through the document properties dialog in
// a quarn of its own, render the same PNG file.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramRenderPageGenerationsTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& home, const std::string& script) const {
    return RunQuarnIn(Home(), {"--home", Path(home), "--plugins", VANTOR_PLUGIN_FOLDER, EXAMPLE_SCENE, "-c",
                             "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + script});
  }
  std::string Read(const std::string& file) const { return ReadText(Path(file)); }
};

TEST_F(HostProgramRenderPageGenerationsTest, MediumOnEitherPageThroughTheDialogRendersTheSameImage) {
  const QuarnRun newer = Run("a",
                             "-_ScriptedUser _Dialog \"Document Properties\" Page=Vantor "
                             "SelectString=\"[Printed image size>Resolution],Printer, high quality\" "
                             "Page=\"Vantor>Advanced\" Check=\"[Antialiasing>Medium]\" Click=1 _Enter "
                             "_Menu \"Vantor>Properties...\" -_VantorRenderTo _File \"newer.png\" 80 60");
  ASSERT_EQ(newer.exit_code, 0) << newer.output;
  const QuarnRun first = Run("b",
                             "_VantorTestUseNewRenderPage No "
                             "-_ScriptedUser _Dialog \"Document Properties\" Check=107 Click=1 _Enter "
                             "_DocumentPropertiesPage _Render -_VantorRenderTo _File \"first.png\" 80 60");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  ASSERT_FALSE(Read("newer.png").empty());
  EXPECT_EQ(Read("first.png"), Read("newer.png"));
  // Low on the first-generation page is another picture: the check above
  // is not met by any two renders of the scene.
  const QuarnRun low = Run("c",
                           "_VantorTestUseNewRenderPage No "
                           "-_ScriptedUser _Dialog \"Document Properties\" Check=106 Click=1 _Enter "
                           "_DocumentPropertiesPage _Render -_VantorRenderTo _File \"low.png\" 80 60");
  ASSERT_EQ(low.exit_code, 0) << low.output;
  EXPECT_NE(Read("low.png"), Read("newer.png"));
}

}  // namespace
