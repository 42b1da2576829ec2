// Radiosity as a person drives it through quarn: the radiosity command on
// the room example, renders on its solution against a render without one,
// the solution saved with the model and read back by a second run, and the
// photometric example lit physically (close to the ray trace, not white).
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "TemporaryFolderOverride.h"

namespace {

class HostProgramRadiosityTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The runs' temporary files go to a folder of the test's own.
    tmp_ = Home() + "/tmp";
    ASSERT_EQ(system(("mkdir -p '" + tmp_ + "'").c_str()), 0);
    ownTemporaryFolder_.emplace(tmp_);
  }
  void TearDown() override {
    ownTemporaryFolder_.reset();
    HeadlessTest::TearDown();
  }
  std::string HomeDir() const { return Home() + "/home"; }
  QuarnRun Run(const std::vector<std::string>& arguments) const { return Quarn(VANTOR_PLUGIN_FOLDER, arguments); }
  // Files of the temporary folder whose names start with the prefix.
  int TemporaryFiles(const char* prefix) const {
    int count = 0;
    if (DIR* dir = opendir(tmp_.c_str())) {
      while (dirent* e = readdir(dir))
        if (std::string(e->d_name).rfind(prefix, 0) == 0) ++count;
      closedir(dir);
    }
    return count;
  }
  std::string tmp_;
  std::optional<TemporaryFolderOverride> ownTemporaryFolder_;
};

const char kProfileEnd[] = "\nend ";
const char kPhotometric[] = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" ";
// What the scripted user's log shows of a processing run.
const char kProcessed[] = "Log: Dialog 173 \"Radiosity\"";

// Blocks of the room example at 320 x 240: the ceiling above the camera's
// line of sight, and the white back wall just left of its corner with the
// red wall.
constexpr int kCeiling[4] = {120, 4, 80, 14};
constexpr int kBackWallByRed[4] = {138, 90, 12, 40};

TEST_F(HostProgramRadiosityTest, RadiosityLightsTheRoomsCeilingAndBleedsTheRedWall) {
  const std::string radiosity = Path("radiosity.bmp"), direct = Path("direct.bmp");
  const QuarnRun run = Run({ROOM_SCENE, "-c",
                            std::string(kPhotometric) +
                                "_VantorSetRadiosityMode _VantorRadiosity "
                                "-_VantorRenderTo _File \"" + radiosity + "\" 320 240 "
                                "_VantorSetRadiosityMode -_VantorRenderTo _File \"" + direct + "\" 320 240"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The command computes and renders nothing: no render result, no window.
  const size_t command = run.Where("Command: _VantorRadiosity\n");
  ASSERT_NE(command, std::string::npos) << run.output;
  const size_t next = run.output.find("Command: ", command + 10);
  const std::string own = run.output.substr(command, next - command);
  // Only its progress dialog, which ends itself once the solution is done.
  EXPECT_EQ(own, "Command: _VantorRadiosity\nDialog 173 \"Radiosity\" was not scripted; it ended with Cancel.\n")
      << run.output;
  EXPECT_FALSE(run.Has("Rendering cancelled")) << run.output;

  const Bitmap lit = ReadBitmap(radiosity), plain = ReadBitmap(direct);
  ASSERT_EQ(lit.width, 320) << run.output;
  ASSERT_EQ(plain.width, 320);
  const double ceilingLit = Luma(lit.Mean(kCeiling[0], kCeiling[1], kCeiling[2], kCeiling[3]));
  const double ceilingPlain = Luma(plain.Mean(kCeiling[0], kCeiling[1], kCeiling[2], kCeiling[3]));
  EXPECT_GE(ceilingLit, 2 * ceilingPlain) << ceilingLit << " " << ceilingPlain;
  const auto wall = lit.Mean(kBackWallByRed[0], kBackWallByRed[1], kBackWallByRed[2], kBackWallByRed[3]);
  EXPECT_GT(wall[0], wall[1] + 3) << wall[0] << " " << wall[1];
}

TEST_F(HostProgramRadiosityTest, SolutionSavedWithTheModelRendersAgainWithoutProcessing) {
  const std::string model = Path("room.qmd"), first = Path("first.bmp"), second = Path("second.bmp");
  // A first run makes the home; the save prompt is then switched off there.
  ASSERT_EQ(Run({"-c", "_ListPlugIns"}).exit_code, 0);
  {
    // Before the profile's closing line, which counts the entries.
    const std::string path = HomeDir() + "/profile.txt";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(kProfileEnd);
    ASSERT_NE(end, std::string::npos) << text;
    const int entries = std::atoi(text.c_str() + end + std::string(kProfileEnd).size());
    text = text.substr(0, end + 1) + "i \"Plug-ins\\\\Vantor\\\\2.0\" \"PromptSaveRadiosity\" 0\nend " +
           std::to_string(entries + 1) + "\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  const QuarnRun save = Run({ROOM_SCENE, "-c",
                             std::string(kPhotometric) + "_VantorSetRadiosityMode -_VantorRenderTo _File \"" + first +
                                 "\" 160 120 _Enter _SaveAs \"" + model + "\" -_ScriptedUser _Log"});
  ASSERT_EQ(save.exit_code, 0) << save.output;
  EXPECT_TRUE(save.Has("Voxellizing")) << save.output;
  EXPECT_TRUE(save.Has(kProcessed)) << save.output;

  const QuarnRun open = Run({"-c", "_Open \"" + model + "\" " + std::string(kPhotometric) +
                                       "-_VantorRenderTo _File \"" + second + "\" 160 120 -_ScriptedUser _Log"});
  ASSERT_EQ(open.exit_code, 0) << open.output;
  EXPECT_TRUE(open.Has("Reading radiosity solution")) << open.output;
  // Rendered on the stored solution: nothing processed.
  EXPECT_FALSE(open.Has(kProcessed)) << open.output;
  const Bitmap a = ReadBitmap(first), b = ReadBitmap(second);
  ASSERT_EQ(a.width, 160);
  ASSERT_EQ(b.width, 160) << open.output;
  int worst = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y)[size_t(c)] - b.At(x, y)[size_t(c)]));
  EXPECT_LE(worst, 1);
  EXPECT_EQ(TemporaryFiles("vtr_"), 0);
}

// The photometric example is lit physically: over a block that shows only
// the floor and the objects its brightness is within a factor of 1.5 of the
// ray trace's, and little of it is clipped, at two image sizes; the ray
// trace itself matches the images it gave before.
TEST_F(HostProgramRadiosityTest, ThePhotometricExampleIsExposedLikeTheRayTrace) {
  for (const int scale : {2, 1}) {
    SCOPED_TRACE(scale);
    const int width = 160 * scale, height = 120 * scale;
    const std::string ray = Path("ray.bmp"), photo = Path("photo.bmp");
    const std::string size = std::to_string(width) + " " + std::to_string(height);
    const QuarnRun run = Run({EXAMPLE_SCENE, "-c",
                              "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorRenderTo _File \"" + ray +
                                  "\" " + size + " " + kPhotometric +
                                  "-_VantorRenderTo _File \"" + photo + "\" " + size});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Bitmap r = ReadBitmap(ray), p = ReadBitmap(photo);
    ASSERT_EQ(r.width, width);
    ASSERT_EQ(p.width, width);
    // 200 x 80 at (60, 110) of the 320 x 240 image, scaled.
    const int x0 = 60 * scale / 2, y0 = 110 * scale / 2, w = 200 * scale / 2, h = 80 * scale / 2;
    const double rayLuma = Luma(r.Mean(x0, y0, w, h)), photoLuma = Luma(p.Mean(x0, y0, w, h));
    EXPECT_LT(photoLuma, rayLuma * 1.5) << photoLuma << " " << rayLuma;
    EXPECT_GT(photoLuma, rayLuma / 1.5) << photoLuma << " " << rayLuma;
    int clipped = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const auto c = p.At(x, y);
        if (c[0] == 255 && c[1] == 255 && c[2] == 255) ++clipped;
      }
    EXPECT_LE(clipped, w * h * 15 / 100) << clipped;
    // The ray trace is what it was before the photometric model changed.
    const Bitmap reference =
        ReadBitmap(std::string(HOST_TEST_DATA) + "/scene_raytrace_" + std::to_string(width) + "x" +
                   std::to_string(height) + ".bmp");
    ASSERT_EQ(reference.width, width);
    ASSERT_EQ(reference.height, height);
    double difference = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) difference += std::abs(r.At(x, y)[size_t(c)] - reference.At(x, y)[size_t(c)]);
    EXPECT_LT(difference / (width * height * 3.0), 0.5);
  }
}

// A solution saved to a file by one run and restored by another renders
// the same image without processing; a damaged copy is refused, and the
// render after it processes again.
TEST_F(HostProgramRadiosityTest, SolutionFileRestoredByASecondRunRendersTheSame) {
  const std::string solution = Path("room.vtr"), damaged = Path("damaged.vtr");
  const std::string first = Path("first.bmp"), second = Path("second.bmp"), third = Path("third.bmp");
  const QuarnRun save = Run({ROOM_SCENE, "-c",
                             std::string(kPhotometric) + "_VantorSetRadiosityMode _VantorRadiosity "
                                 "-_VantorRenderTo _File \"" + first + "\" 160 120 "
                                 "-_ScriptedUser _File \"" + solution + "\" _VantorSaveRadiosity"});
  ASSERT_EQ(save.exit_code, 0) << save.output;
  std::ifstream in(solution, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 64u) << save.output;

  // The radiosity mode is switched on by the restore itself.
  const QuarnRun restore = Run({ROOM_SCENE, "-c",
                                std::string(kPhotometric) + "-_ScriptedUser _File \"" + solution +
                                    "\" _VantorRestoreRadiosity -_VantorRenderTo _File \"" + second +
                                    "\" 160 120 -_ScriptedUser _Log"});
  ASSERT_EQ(restore.exit_code, 0) << restore.output;
  // Processing shows the radiosity dialog; the restored solution needs none.
  // Reading it shows a progress dialog.
  EXPECT_FALSE(restore.Has(kProcessed)) << restore.output;
  EXPECT_TRUE(restore.Has("Modeless dialog 142 \"Restoring Radiosity Solution\" shown.\n")) << restore.output;
  const Bitmap a = ReadBitmap(first), b = ReadBitmap(second);
  ASSERT_EQ(a.width, 160) << save.output;
  ASSERT_EQ(b.width, 160) << restore.output;
  int worst = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y)[size_t(c)] - b.At(x, y)[size_t(c)]));
  EXPECT_LE(worst, 1);

  // One byte flipped in the middle of the file.
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
  std::ofstream(damaged, std::ios::binary) << bytes;
  const QuarnRun refused = Run({ROOM_SCENE, "-c",
                                std::string(kPhotometric) + "-_ScriptedUser _File \"" + damaged +
                                    "\" _VantorRestoreRadiosity -_ScriptedUser _Log -_VantorRenderTo _File \"" +
                                    third + "\" 160 120 _Enter -_ScriptedUser _Log"});
  EXPECT_NE(refused.exit_code, 0) << refused.output;
  const size_t failed = refused.Where("VantorRestoreRadiosity failed.");
  const size_t render = refused.Where("Command: -_VantorRenderTo");
  ASSERT_NE(failed, std::string::npos) << refused.output;
  ASSERT_NE(render, std::string::npos) << refused.output;
  EXPECT_EQ(refused.output.find(kProcessed), refused.output.find(kProcessed, render)) << refused.output;
  EXPECT_NE(refused.output.find(kProcessed, render), std::string::npos) << refused.output;
  const Bitmap c = ReadBitmap(third);
  ASSERT_EQ(c.width, 160) << refused.output;
  worst = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a.At(x, y)[size_t(k)] - c.At(x, y)[size_t(k)]));
  EXPECT_LE(worst, 1);
  EXPECT_EQ(TemporaryFiles("vtr_"), 0);
}

}  // namespace
