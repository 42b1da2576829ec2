// A radiosity solution restored as a person restores one, through quarn:
// the room of the example with a textured material, a decal and a wave,
// processed and saved with the model and in a solution file, renders as
// processed when the model is opened in a fresh home and when the file is
// restored in another; a model saved before solutions carried decals and
// waves still opens and renders on its solution.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "TemporaryFolderOverride.h"

namespace {

class HostProgramRestoredRadiosityTest : public QuarnProgramTest<HeadlessTest> {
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
  QuarnRun Run(const std::vector<std::string>& arguments) const { return Quarn(VANTOR_PLUGIN_FOLDER, arguments); }
  // quarn on a home folder of its own, so that nothing the runs before
  // left there takes part.
  QuarnRun RunInFreshHome(const std::string& home, const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--home", Path(home), "--plugins", VANTOR_PLUGIN_FOLDER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunQuarnIn(Home(), all);
  }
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

const char kPhotometric[] = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" ";
// What the scripted user's log shows of a processing run.
const char kProcessed[] = "Log: Dialog 173 \"Radiosity\"";

// The room of the example with a picture on each of three kinds: the
// floor's material has a texture, the box a decal on its face towards the
// camera (mapping forward only) and the floor a wave. The picture is
// copied into the test's folder, where quarn runs; the pages are the
// photometric plug-in's.
const char kDecorations[] =
    "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\"\n"
    "_SetObjectMaterial Diffuse=190,185,175 Texture=checker.png Floor \"Floor\"\n"
    "_Select Box _Enter\n"
    "-_ScriptedUser _File \"checker.png\"\n"
    "-_ScriptedUser _Dialog \"Decal Mapping Style\" Check=[Planar] Check=[Forward] Click=[OK] _Enter\n"
    "-_ScriptedUser _Dialog \"Decal Properties\" Click=[OK] _Enter\n"
    "-_ScriptedUser _Dialog \"Object Properties\" Click=[Add...] Click=[OK] _Enter\n"
    "_PropertiesPage _Decals 1500,1100,100 2100,1100,100 1500,1100,600 _Enter\n"
    "_SelNone _Select Floor _Enter\n"
    "-_ScriptedUser _Dialog 165 SetText=1122,\"300\" SetText=1123,\"30\" Click=1 _Enter\n"
    "-_ScriptedUser _Dialog \"Object Properties\" Click=1038 Click=1 _Enter\n"
    "_PropertiesPage _Waves 1000,800,0\n"
    "_SelNone\n";
// The decal's squares on the box at 160 x 120.
constexpr int kDecal[4] = {82, 92, 12, 20};

int WorstDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y)[size_t(c)] - b.At(x, y)[size_t(c)]));
  return worst;
}

// The spread of brightness over a block.
double Spread(const Bitmap& b, const int block[4]) {
  double sum = 0, squares = 0;
  const int n = block[2] * block[3];
  for (int y = block[1]; y < block[1] + block[3]; ++y)
    for (int x = block[0]; x < block[0] + block[2]; ++x) {
      const double v = Luma({double(b.At(x, y)[0]), double(b.At(x, y)[1]), double(b.At(x, y)[2])});
      sum += v, squares += v * v;
    }
  return squares / n - (sum / n) * (sum / n);
}

// The room with a textured material, a decal and a wave, processed, saved
// with its solution in the model and in a solution file: the model opened
// in a fresh home, and the scene with the file restored in another,
// render what the processed scene rendered, without processing.
TEST_F(HostProgramRestoredRadiosityTest, ADecoratedRoomRendersAsProcessedFromItsModelAndFromItsSolutionFile) {
  {
    std::ifstream in(std::string(ROOM_SCENE).substr(0, std::string(ROOM_SCENE).rfind('/')) + "/checker.png",
                     std::ios::binary);
    std::ofstream(Path("checker.png"), std::ios::binary) << in.rdbuf();
  }
  std::ofstream(Path("decorations.qs")) << kDecorations;
  const std::string processed = Path("processed.bmp"), model = Path("room.qmd"), solution = Path("room.vtr");
  const QuarnRun save = Run({ROOM_SCENE, "decorations.qs", "-c",
                             "_VantorSetRadiosityMode _VantorRadiosity -_VantorRenderTo _File \"" + processed + "\" 160 120 "
                                 "-_ScriptedUser _File \"" + solution + "\" _VantorSaveRadiosity "
                                 "-_ScriptedUser _Dialog \"Save Radiosity Solution\" Click=[Yes] _Enter "
                                 "_SaveAs \"" + model + "\""});
  ASSERT_EQ(save.exit_code, 0) << save.output;
  EXPECT_FALSE(save.Has("was not used")) << save.output;
  const Bitmap a = ReadBitmap(processed);
  ASSERT_EQ(a.width, 160) << save.output;
  // The decal's squares show on the box.
  EXPECT_GT(Spread(a, kDecal), 400) << save.output;

  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"the model opened", {"-c", "_Open \"" + model + "\" " + kPhotometric}},
      {"the solution file restored",
       {ROOM_SCENE, "decorations.qs", "-c", "-_ScriptedUser _File \"" + solution + "\" _VantorRestoreRadiosity"}},
  };
  int home = 0;
  for (const auto& [name, arguments] : runs) {
    SCOPED_TRACE(name);
    const std::string picture = Path("again.bmp");
    std::vector<std::string> all = arguments;
    all.back() += " -_VantorRenderTo _File \"" + picture + "\" 160 120 -_ScriptedUser _Log";
    const QuarnRun run = RunInFreshHome("fresh" + std::to_string(++home), all);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(run.Has(kProcessed)) << run.output;
    const Bitmap b = ReadBitmap(picture);
    ASSERT_EQ(b.width, 160) << run.output;
    EXPECT_LE(WorstDifference(a, b), 1);
  }
  EXPECT_EQ(TemporaryFiles("vtr_"), 0);

  // Without its picture the restored scene says what it rendered without,
  // as the translated scene does.
  ASSERT_EQ(std::remove(Path("checker.png").c_str()), 0);
  const QuarnRun bare = RunInFreshHome(
      "fresh3", {"-c", "_Open \"" + model + "\" " + kPhotometric + "-_VantorRenderTo _File \"" + Path("bare.bmp") +
                           "\" 160 120"});
  ASSERT_EQ(bare.exit_code, 0) << bare.output;
  EXPECT_TRUE(bare.Has("checker.png\" was not used: the file was not found.")) << bare.output;
}

// A model saved with its solution before solutions carried decals and
// waves (the file was written then) opens and renders on that solution
// without processing, as a new calculation of the same model renders.
TEST_F(HostProgramRestoredRadiosityTest, ASolutionSavedBeforeDecalsWereCarriedStillRenders) {
  const std::string open = "_Open \"" + std::string(HOST_TEST_DATA) + "/room_solution_without_decals.qmd\" ";
  const std::string stored = Path("stored.bmp"), fresh = Path("fresh.bmp");
  const QuarnRun run = Run({"-c", open + kPhotometric + "-_VantorRenderTo _File \"" + stored +
                                      "\" 160 120 -_ScriptedUser _Log"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Reading radiosity solution")) << run.output;
  EXPECT_FALSE(run.Has(kProcessed)) << run.output;
  // Radiosity mode off and on again drops the solution: the render makes
  // a new one.
  const QuarnRun again = Run({"-c", open + kPhotometric + "_VantorSetRadiosityMode _VantorSetRadiosityMode "
                                        "-_VantorRenderTo _File \"" + fresh + "\" 160 120 _Enter -_ScriptedUser _Log"});
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_TRUE(again.Has(kProcessed)) << again.output;
  const Bitmap a = ReadBitmap(stored), b = ReadBitmap(fresh);
  ASSERT_EQ(a.width, 160);
  ASSERT_EQ(b.width, 160);
  int differing = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.At(x, y)[size_t(c)] - b.At(x, y)[size_t(c)]) > 2) {
          ++differing;
          break;
        }
  EXPECT_LE(differing, 160 * 120 / 100);
}

}  // namespace
