// The host program ends cleanly after a render. The engine's thread pool
// must be gone before the host unloads the plug-ins and with them the
// engine's libraries; a worker left behind crashed some exits, and only
// some, so the run is repeated.
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramExitTest : public HeadlessTest {};

TEST_F(HostProgramExitTest, ARenderThenExitEndsCleanlyEveryTime) {
  const std::string image = Home() + "/small.bmp";
  const std::string script = "_Box 0,0,0 1,1,1 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                             "-_VantorRenderTo _File \"" + image + "\" 80 60 _Exit";
  for (int run = 1; run <= 32; ++run) {
    const QuarnRun quarn =
        RunQuarn({"--home", Home() + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", script});
    ASSERT_EQ(quarn.exit_code, 0) << "run " << run << ":\n" << quarn.output;
    ASSERT_TRUE(quarn.Has("Rendered image saved to file")) << "run " << run << ":\n" << quarn.output;
  }
}

}  // namespace
