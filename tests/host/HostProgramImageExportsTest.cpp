// The render window's image exports through quarn as a person would use
// them: engine image, HDR and EPix files that the standard image tools read,
// and the engine image and HDR files shown again by the import command.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) { return std::string(RENDER_WINDOW_SCRIPTS) + "/" + name; }

class HostProgramImageExportsTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::vector<std::string>& steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE}, steps);
  }
};

}  // namespace

TEST_F(HostProgramImageExportsTest, TheRenderExportsToFilesTheImageToolsReadAndTheImportShowsThem) {
  const QuarnRun run = Run({Script("image-exports.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Error writing OXI file")) << run.output;

  EXPECT_EQ(ToolOutput("identify -format '%wx%h\\n' '" + Path("render.hdr") + "'"), "160x120\n");
  const std::string epix = ToolOutput("identify -format '%wx%h %z %[colorspace]\\n' '" + Path("render.epx") + "'");
  EXPECT_NE(epix.find("160x120 8 sRGB\n160x120 32 Gray\n160x120 16 Gray\n"), std::string::npos) << epix;

  EXPECT_EQ(system(("tiffdump '" + Path("render.epx") + "' >/dev/null 2>&1").c_str()), 0);
  const std::string info = ToolOutput("tiffinfo '" + Path("render.epx") + "'");
  size_t directories = 0;
  for (size_t at = info.find("TIFF Directory"); at != std::string::npos; at = info.find("TIFF Directory", at + 1))
    ++directories;
  EXPECT_EQ(directories, 3u) << info;
  for (size_t at = info.find("Warning"); at != std::string::npos; at = info.find("Warning", at + 1)) {
    const std::string line = info.substr(at, info.find('\n', at) - at);
    EXPECT_NE(line.find("34953"), std::string::npos) << line;
  }
  EXPECT_EQ(ToolOutput("head -c 4 '" + Path("render.oxi") + "' | wc -c"), "4\n");

  // The import shows the engine image as rendered, the HDR image within
  // its precision (eight bits of mantissa): the mean difference of each
  // channel stays within two steps.
  EXPECT_EQ(Differing("render.png", "imported-oxi.png"), "0");
  const std::vector<unsigned char> rendered = PictureRgb(Path("render.png")), hdr = PictureRgb(Path("imported-hdr.png"));
  ASSERT_EQ(rendered.size(), 160u * 120u * 3u);
  ASSERT_EQ(hdr.size(), rendered.size());
  double sum[3] = {};
  for (size_t i = 0; i < rendered.size(); ++i) sum[i % 3] += std::abs(int(rendered[i]) - int(hdr[i]));
  for (double channel : sum) EXPECT_LE(channel / (160.0 * 120.0), 2.0);
}

TEST_F(HostProgramImageExportsTest, ADamagedEngineImageIsReportedAndOpensNoWindow) {
  {
    std::ofstream damaged(Path("damaged.oxi"), std::ios::binary);
    damaged << "OXI\x01 cut short";
  }
  const QuarnRun run = Run({Script("image-import-damaged.qs")});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  const size_t said = run.Where("Unable to read the image file \"");
  EXPECT_NE(said, std::string::npos) << run.output;
  EXPECT_NE(run.Where("damaged.oxi\"\n"), std::string::npos) << run.output;
  const size_t none = run.Where("No render window is open.\n");
  EXPECT_NE(none, std::string::npos) << run.output;
  EXPECT_GT(none, said) << run.output;
}
