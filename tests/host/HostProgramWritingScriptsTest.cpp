// What a newcomer learns scripts from, run as it stands: the script the
// README's "Writing scripts" shows (read out of the README, so that the
// two cannot drift apart), the render-window command of the scene
// example's comment, quarn --help, and the lines that tell a newcomer what
// a prompt offers and what a library name alone does not do.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string SourceFile(const std::string& name) {
  const std::string scene = EXAMPLE_SCENE;
  return scene.substr(0, scene.rfind("/examples/")) + "/" + name;
}

// The indented block of the README that starts with the line "# <file>:",
// without its indent.
std::string ReadmeScript(const std::string& file) {
  const std::string readme = ReadText(SourceFile("README.md"));
  const size_t start = readme.find("\n    # " + file + ":");
  if (start == std::string::npos) return "";
  std::string script;
  for (size_t at = start + 1; at < readme.size();) {
    size_t end = readme.find('\n', at);
    if (end == std::string::npos) end = readme.size();
    const std::string line = readme.substr(at, end - at);
    if (line.rfind("    ", 0) == 0)
      script += line.substr(4) + "\n";
    else if (!line.empty())
      break;
    at = end + 1;
  }
  return script;
}

class HostProgramWritingScriptsTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // The pixels of a block of a picture that are grey and light (the
  // checker's white, lit), and those that are nearly black.
  static void CountChecker(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1,
                           int& light, int& dark) {
    light = dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = &rgb.at(size_t(y * width + x) * 3);
        const bool grey = std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
        light += grey && p[0] > 120;
        dark += p[0] < 40 && p[1] < 40 && p[2] < 40;
      }
  }
};

// The README's script, run from a folder laid out as the repository's root
// is (the decal's picture in examples/, the images folder of the release
// build): the crate takes the shipped library's red paint through the
// Material page and the browser, gets the checker decal, renders into a
// render window whose image is saved, and the model is saved. The two
// values it reads come back on the command line.
TEST_F(HostProgramWritingScriptsTest, TheReadmesScriptAssignsALibraryMaterialAddsADecalAndSavesTheWindowsImage) {
  const std::string script = ReadmeScript("crate.qs");
  ASSERT_NE(script.find("_Render"), std::string::npos) << script;
  std::ofstream(Path("crate.qs")) << script;
  fs::create_directories(Path("examples"));
  fs::create_directories(Path("build/release/images"));
  fs::copy_file(SourceFile("examples/checker.png"), Path("examples/checker.png"));

  const QuarnRun run = Quarn(VANTOR_PLUGIN_FOLDER, {"crate.qs"});
  ASSERT_EQ(run.exit_code, 0) << script << run.output;
  EXPECT_FALSE(run.Has("not scripted")) << run.output;
  EXPECT_TRUE(run.Has("Material: \"Paint\\Red\" in \"")) << run.output;
  EXPECT_TRUE(run.Has("Status: Completed\n")) << run.output;
  EXPECT_TRUE(fs::is_regular_file(Path("build/release/images/crate.qmd"))) << run.output;

  const std::string image = Path("build/release/images/crate.png");
  ASSERT_EQ(PictureSize(image), "320x240") << run.output;
  EXPECT_GT(DominantChannelPixels(image, 0, 40), 5000);
  // The checker on the crate's front, light and dark squares.
  int light = 0, dark = 0;
  CountChecker(PictureRgb(image), 320, 95, 100, 165, 180, light, dark);
  EXPECT_GT(light, 300);
  EXPECT_GT(dark, 300);
}

// The scene example's comment names the commands that save the scene and
// that render it into a render window and save the window's image: both
// run as they stand (the render at a smaller size, to be quick).
TEST_F(HostProgramWritingScriptsTest, TheSceneExamplesCommentsRunAsTheyStand) {
  const std::string scene = ReadText(EXAMPLE_SCENE);
  std::vector<std::string> commands;
  const std::string marker = "#   quarn examples/scene.qs -c \"";
  for (size_t at = scene.find(marker); at != std::string::npos; at = scene.find(marker, at + 1)) {
    const size_t end = scene.find('\n', at);
    std::string command = scene.substr(at + marker.size(), end - at - marker.size());
    ASSERT_EQ(command.back(), '"') << command;
    command.pop_back();
    for (size_t q = command.find("\\\""); q != std::string::npos; q = command.find("\\\"", q + 1)) command.erase(q, 1);
    commands.push_back(command);
  }
  ASSERT_EQ(commands.size(), 2u) << scene;
  const QuarnRun saved = Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE, "-c", commands[0]});
  EXPECT_EQ(saved.exit_code, 0) << saved.output;
  EXPECT_TRUE(fs::is_regular_file(Path("scene.qmd"))) << saved.output;

  const QuarnRun rendered =
      Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE, "-c", "-_RenderSettings Width=160 Height=120 _Enter", "-c", commands[1]});
  EXPECT_EQ(rendered.exit_code, 0) << rendered.output;
  EXPECT_TRUE(rendered.Has("The render window is closed.\n")) << rendered.output;
  EXPECT_FALSE(rendered.Has("not scripted")) << rendered.output;
  EXPECT_EQ(Size("scene.png"), "160x120") << rendered.output;
}

// --help names the README's section in the guide installed beside quarn
// and lists the commands of the host and of the plug-ins it loaded; it
// runs nothing and writes nothing into the home.
TEST_F(HostProgramWritingScriptsTest, HelpNamesTheGuideAndListsTheCommandsOfThePlugIns) {
  const QuarnRun run = Quarn(VANTOR_PLUGIN_FOLDER, {"--help", "-c", "_SaveAs \"never.qmd\""});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string guide = fs::path(QUARN_PROGRAM).parent_path().string() + "/README.md";
  EXPECT_TRUE(run.Has("\"Writing scripts\" of\n  " + guide + "\n")) << run.output;
  EXPECT_EQ(ReadText(guide), ReadText(SourceFile("README.md")));
  EXPECT_NE(ReadText(guide).find("\n## Writing scripts\n"), std::string::npos);
  const size_t host = run.Where("Commands of the host");
  const size_t plugins = run.Where("Commands of the loaded plug-ins:\n");
  ASSERT_NE(host, std::string::npos) << run.output;
  ASSERT_NE(plugins, std::string::npos) << run.output;
  for (const char* command : {" SetObjectMaterial", " PropertiesPage", " UseRenderWindow", " ScriptedUser"})
    EXPECT_LT(run.output.find(command, host), plugins) << command;
  for (const char* command : {" VantorAddDecal", " VantorRenderTo", " VantorMaterials"})
    EXPECT_NE(run.output.find(command, plugins), std::string::npos) << command << run.output;
  EXPECT_FALSE(run.Has("Command: ")) << run.output;
  EXPECT_FALSE(fs::exists(Path("never.qmd")));
  EXPECT_FALSE(fs::exists(Path("home/registry.txt")));
  EXPECT_FALSE(fs::exists(Path("home/profile.txt")));
}

// A word a prompt cannot take names the prompt and what it offers; a value
// an option does not have names the values it has; a library named on a
// host material says in a line that the material is not the library's.
TEST_F(HostProgramWritingScriptsTest, AWrongWordNamesWhatThePromptOffers) {
  const QuarnRun run = Quarn(
      VANTOR_PLUGIN_FOLDER,
      {"-c", "_Box Name=Crate 0,0,0 1,1,1 _SetObjectMaterial Library=\"Vantor Materials\" Crate \"Paint\\Red\"", "-c",
       "_VantorTest Foo", "-c", "_VantorTest Mode=Foo", "-c", "_SetObjectMaterial Colour=1,2,3 Crate Red"});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_TRUE(run.Has("The material \"Paint\\Red\" only names the library \"Vantor Materials\": it renders with its "
                      "own colours until a render plug-in assigns it (PropertiesPage, Material, Assign).\n"))
      << run.output;
  EXPECT_TRUE(run.Has("Invalid input \"Foo\" at \"Browse options\": an option is expected, or _Enter; the options are "
                      "Mode=Materials|Plants, OnDoubleClick=Edit|Return.\nVantorTest was cancelled.\n"))
      << run.output;
  EXPECT_TRUE(run.Has("\"Foo\" is not a value of the option Mode; its values are Materials|Plants.\n")) << run.output;
  EXPECT_TRUE(run.Has("Invalid input \"Colour=1,2,3\" at \"Object to give a material\": an object is expected, or _Enter; the "
                      "options are Diffuse=<r,g,b>, Specular=<r,g,b>, Transparency=<number>, Shine=<number>, "
                      "Reflectivity=<number>, IOR=<number>, Texture, Library.\n"))
      << run.output;
}

}  // namespace
