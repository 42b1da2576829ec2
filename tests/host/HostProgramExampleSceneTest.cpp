// The main job as a person runs it: the shipped example scene rendered by
// quarn with the command scripts/render gives, on a home that has seen no
// run before. The picture keeps its detail (few clipped pixels) and the
// glass ball shows what lies behind it instead of a white disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The commands scripts/render hands to quarn after the scene (its lines
// joined where they end in a backslash), with the picture's path put in
// for its shell variable.
std::string RenderCommands(const std::string& image) {
  std::string script = ReadText(RENDER_SCRIPT);
  for (size_t at = script.find("\\\n"); at != std::string::npos; at = script.find("\\\n", at)) script.erase(at, 2);
  const std::string marker = "-c \"";
  const size_t at = script.find(marker);
  if (at == std::string::npos) return "";
  const size_t end = script.find('\n', at);
  std::string commands = script.substr(at + marker.size(), end - at - marker.size());
  if (commands.empty() || commands.back() != '"') return "";
  commands.pop_back();
  for (size_t q = commands.find("\\\""); q != std::string::npos; q = commands.find("\\\"", q + 1)) commands.erase(q, 1);
  const std::string variable = "$image";
  const size_t v = commands.find(variable);
  if (v == std::string::npos) return "";
  return commands.replace(v, variable.size(), image);
}

class HostProgramExampleSceneTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // The example rendered as the main job renders it, with extra commands
  // run after the scene and before the render.
  std::vector<unsigned char> Render(const std::string& name, const std::string& before = "") {
    const std::string image = Path(name);
    const std::string commands = RenderCommands(image);
    EXPECT_FALSE(commands.empty()) << ReadText(RENDER_SCRIPT);
    const QuarnRun run = Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE, "-c", before + commands});
    EXPECT_EQ(run.exit_code, 0) << commands << "\n" << run.output;
    EXPECT_EQ(PictureSize(image), std::to_string(kWidth) + "x" + std::to_string(kHeight)) << run.output;
    std::vector<unsigned char> rgb = PictureRgb(image);
    if (rgb.size() != std::size_t(kWidth) * kHeight * 3) rgb.clear();
    return rgb;
  }
};

// A pixel is clipped when any of its channels is at 255.
bool Clipped(const unsigned char* p) { return p[0] == 255 || p[1] == 255 || p[2] == 255; }

TEST_F(HostProgramExampleSceneTest, TheMainJobsPictureKeepsItsDetailAndSeesThroughTheGlassBall) {
  const std::vector<unsigned char> picture = Render("scene.png");
  ASSERT_FALSE(picture.empty());
  long clipped = 0;
  for (std::size_t i = 0; i < picture.size(); i += 3) clipped += Clipped(&picture[i]) ? 1 : 0;
  EXPECT_LT(double(clipped) / (kWidth * kHeight), 0.05) << clipped << " clipped pixels";

  // Where the ball is: the pixels a render with the ball painted plain
  // green shows green.
  const std::vector<unsigned char> marked =
      Render("marked.png", "_SetObjectMaterial Diffuse=0,255,0 Shine=0 \"Glass ball\" \"Marker\" ");
  ASSERT_FALSE(marked.empty());
  auto green = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return false;
    const unsigned char* p = &marked[(std::size_t(y) * kWidth + x) * 3];
    return p[1] > 8 && p[1] > 2 * p[0] && p[1] > 2 * p[2];
  };
  // The inside of the ball: green with all of its neighbours four pixels
  // away, so that no probe lies on the ball's outline.
  std::vector<int> inside;
  int x0 = kWidth, x1 = 0, y0 = kHeight, y1 = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!green(x, y) || !green(x - 4, y) || !green(x + 4, y) || !green(x, y - 4) || !green(x, y + 4)) continue;
      inside.push_back(y * kWidth + x);
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  ASSERT_GT(inside.size(), 2000u) << "the ball covers too little of the picture to probe";

  // Probes on a grid over the inside of the ball: not one is pure white,
  // and the floor seen through the ball makes them differ from each other.
  int probes = 0, white = 0;
  float lo = 255, hi = 0;
  for (int gy = 1; gy < 6; ++gy)
    for (int gx = 1; gx < 6; ++gx) {
      const int x = x0 + (x1 - x0) * gx / 6, y = y0 + (y1 - y0) * gy / 6;
      if (!std::binary_search(inside.begin(), inside.end(), y * kWidth + x)) continue;
      const unsigned char* p = &picture[(std::size_t(y) * kWidth + x) * 3];
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      ++probes;
      white += p[0] == 255 && p[1] == 255 && p[2] == 255 ? 1 : 0;
      const float luma = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
      lo = std::min(lo, luma);
      hi = std::max(hi, luma);
    }
  ASSERT_GE(probes, 12);
  EXPECT_EQ(white, 0);
  EXPECT_GT(hi - lo, 20.0f);
  long clippedInside = 0;
  for (int i : inside) clippedInside += Clipped(&picture[std::size_t(i) * 3]) ? 1 : 0;
  EXPECT_LT(double(clippedInside) / double(inside.size()), 0.1);
}

// The main job's settings (its background set through the automation
// object) saved with the scene, and the model opened by a quarn on a fresh
// home, which takes the main job's gamma option into its own profile (the
// model does not carry it) and renders before anything reads the
// environment: the same picture, at a quarter of the size.
TEST_F(HostProgramExampleSceneTest, TheMainJobsSettingsSavedAndReopenedRenderTheSamePicture) {
  std::string commands = RenderCommands(Path("saved.png"));
  ASSERT_FALSE(commands.empty()) << ReadText(RENDER_SCRIPT);
  const size_t size = commands.rfind(" 640 480");
  ASSERT_NE(size, std::string::npos) << commands;
  commands.replace(size, 8, " 160 120");
  const QuarnRun saved =
      Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE, "-c", commands + " _SaveAs \"" + Path("scene.qmd") + "\""});
  ASSERT_EQ(saved.exit_code, 0) << saved.output;

  // The profile's settings, then the render, as the main job gives them.
  const size_t script = commands.find("_PlugInObject"), render = commands.find("-_VantorRenderTo");
  ASSERT_NE(script, std::string::npos);
  ASSERT_NE(render, std::string::npos);
  std::string reopen = "_Open \"" + Path("scene.qmd") + "\" " + commands.substr(0, script) + commands.substr(render);
  const std::string picture = "\"" + Path("saved.png") + "\"";
  reopen.replace(reopen.find(picture), picture.size(), "\"" + Path("reopened.png") + "\"");
  const QuarnRun reopened =
      RunQuarnIn(Home(), {"--home", Path("fresh home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c", reopen});
  ASSERT_EQ(reopened.exit_code, 0) << reopen << "\n" << reopened.output;
  EXPECT_EQ(PictureSize(Path("reopened.png")), "160x120");
  EXPECT_EQ(Differing("saved.png", "reopened.png"), "0") << reopened.output;
}

}  // namespace
