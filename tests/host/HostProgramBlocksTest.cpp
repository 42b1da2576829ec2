// Blocks driven through quarn as a person would: the script in
// tests/host/blocks makes a block of a green box, inserts it scaled and
// turned, nests it in a second block and inserts that; the render shows
// each instance where it belongs, and the saved model reopens to the same
// picture and saves to the same bytes.
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/tests/host/blocks/" + name;
}

class HostProgramBlocksTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::vector<std::string>& steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {}, steps);
  }
  // "green" (the block's box), "grey" (the floor) or the pixel's values.
  std::string Looks(const std::string& file, int x, int y) const {
    const std::string rgb = PictureRgbAt(Path(file), x, y);
    int r = 0, g = 0, b = 0;
    if (std::sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b) != 3) return rgb;
    if (g > r + 100 && g > b + 100) return "green";
    if (std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 90 && r < 180) return "grey";
    return rgb;
  }
  // The model file's bytes without its plug-in data table (the top-level
  // chunk 0x10000006): the host's own part of the file.
  std::string HostBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    const std::string all(std::istreambuf_iterator<char>(in), {});
    std::string kept;
    for (size_t at = 0; at + 20 <= all.size();) {
      uint32_t typecode = 0;
      uint64_t length = 0;
      std::memcpy(&typecode, all.data() + at, 4);
      std::memcpy(&length, all.data() + at + 12, 8);
      if (length > all.size() - at - 20) return {};
      if (typecode != 0x10000006u) kept += all.substr(at, 20 + length);
      at += 20 + length;
    }
    return kept;
  }
};

TEST_F(HostProgramBlocksTest, InstancesRenderInPlaceAndTheModelReopensTheSame) {
  const QuarnRun made = Run({Script("blocks.qs")});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_TRUE(made.Has("Block \"Stack\" defined with 1 object(s).")) << made.output;

  // Probes in the 320 x 240 picture, seen from above.
  const struct {
    int x, y;
    const char* looks;
    const char* what;
  } probes[] = {
      {100, 120, "green", "the box where it was blocked"},
      {112, 132, "grey", "beside the box at its own size"},
      {141, 120, "green", "the scaled instance"},
      {150, 129, "green", "the scaled instance, beyond the box's own size"},
      {190, 120, "green", "the turned instance"},
      {197, 120, "green", "the turned instance's corner, outside an unturned box"},
      {195, 125, "grey", "inside an unturned box, outside the turned one"},
      {232, 72, "green", "the nested block where it was made"},
      {232, 168, "green", "the inserted nested block"},
      {239, 168, "green", "the inserted nested block's corner"},
      {237, 173, "grey", "beside the inserted nested block"},
      {160, 160, "grey", "the floor"},
  };
  for (const auto& p : probes) EXPECT_EQ(Looks("blocks.png", p.x, p.y), p.looks) << p.what;

  const QuarnRun reopened = Run({"-c", "_Open \"" + Path("blocks.qmd") +
                                           "\" _SaveAs \"again.qmd\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                           "-_VantorRenderTo _File \"reopened.png\" 320 240"});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_FALSE(reopened.Has("damaged")) << reopened.output;
  EXPECT_EQ(Differing("blocks.png", "reopened.png"), "0");
  // The renderer's document data does not come back the same after a
  // reopen (its depth-of-field aperture); the host's part of the file does.
  const std::string first = HostBytes("blocks.qmd");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == HostBytes("again.qmd")) << "a reopened model saves to other bytes";
}

TEST_F(HostProgramBlocksTest, BlockCommandsRefuseWhatCannotBe) {
  const std::string box = "_Box Name=A 0,0,0 1,1,1 _Box Name=B 2,0,0 3,1,1 ";
  const struct {
    const char* steps;
    const char* said;
  } cases[] = {
      {"_Insert Nope 0,0,0", "There is no block named \"Nope\"."},
      {"_Block Cube A _Enter 0,0,0 _Insert Cube Name=R 5,0,0 _Block Cube R _Enter 0,0,0",
       "The block \"Cube\" cannot contain itself; nothing was changed."},
      {"_Block \"\" A _Enter 0,0,0", "A block needs a name."},
      {"_PointLight Name=L 0,0,5 _Block Lamp L _Enter 0,0,0", "There is nothing to make a block of."},
  };
  for (const auto& c : cases) {
    const QuarnRun run = Run({"-c", box + c.steps});
    EXPECT_NE(run.exit_code, 0) << c.steps << "\n" << run.output;
    EXPECT_TRUE(run.Has(c.said)) << c.steps << "\n" << run.output;
  }
  // A redefinition keeps the block and its references; the new objects
  // replace the old ones. The name may be given as Name=, as every adding
  // command takes it.
  const QuarnRun redefined =
      Run({"-c", box + "_Block Name=Cube A _Enter 0,0,0 _Block Cube B _Enter 2,0,0 _Insert Cube 5,0,0"});
  ASSERT_EQ(redefined.exit_code, 0) << redefined.output;
  EXPECT_TRUE(redefined.Has("Block \"Cube\" defined with 1 object(s).")) << redefined.output;
  EXPECT_TRUE(redefined.Has("Block \"Cube\" redefined with 1 object(s).")) << redefined.output;
  EXPECT_TRUE(redefined.Has("Block \"Cube\" inserted.")) << redefined.output;
}

}  // namespace
