// Post effects through quarn as a person would use them: the scripts in
// tests/renderwindow/scripts add Glow and Depth Fog to a render in the Post
// Processing dialog, save the model with its chain, and render it again in
// a second quarn, where a cancelled edit changes nothing.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) { return std::string(RENDER_WINDOW_SCRIPTS) + "/" + name; }

class HostProgramPostEffectsTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // quarn in the test's folder on the example scene, then the steps.
  QuarnRun Run(const std::vector<std::string>& steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE}, steps);
  }
};

}  // namespace

TEST_F(HostProgramPostEffectsTest, TheChainChangesTheImageTravelsWithTheModelAndCancelKeepsIt) {
  const QuarnRun run = Run({Script("post-effects.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 13116: 2 items\n  [x] Glow\n  [x] Depth Fog\n")) << run.output;
  EXPECT_NE(Differing("plain.png", "post.png"), "0");

  const QuarnRun again = Run({Script("post-effects-reopened.qs")});
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_EQ(Differing("post.png", "reopened.png"), "0");
  // The cleared mark shows in the dialog; Cancel keeps image and chain.
  EXPECT_TRUE(again.Has("Read 13116: 2 items\n  [ ] Glow\n  [x] Depth Fog\n")) << again.output;
  EXPECT_EQ(Differing("post.png", "cancelled.png"), "0");
  const size_t last = again.output.rfind("Read 13116:");
  ASSERT_NE(last, std::string::npos);
  const std::string unchanged = "Read 13116: 2 items\n  [x] Glow\n  [x] Depth Fog\n";
  EXPECT_EQ(again.output.compare(last, unchanged.size(), unchanged), 0) << again.output;
}
