// quarn under a limit on its address space, as a person may run it (ulimit
// -v, prlimit): whatever runs out in a render (the memory of the engine's
// threads, of its pictures and of the ray tracer's structures, room for
// another thread, in our code or in the libraries it calls), the render
// ends with its picture or with the line that says there was not enough
// memory; the command fails, the next one runs, and the program never dies
// of a signal.
//
// A sanitizer reserves more address space than any such limit leaves, so
// these tests run the release configuration's quarn (scripts/test builds
// it beside the test configurations). Where it has not been built they are
// skipped, unless VANTOR_RELEASE_TESTS=required says they must run.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A run that hangs ends with a signal the test reports, not never.
constexpr unsigned kLongestRun = 120;

class AddressSpaceLimitTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    if (fs::exists(QUARN_PROGRAM)) return;
    const char* required = std::getenv("VANTOR_RELEASE_TESTS");
    if (required != nullptr && std::string(required) == "required")
      FAIL() << QUARN_PROGRAM << " is not built (cmake --build --preset release --target quarn ...)";
    GTEST_SKIP() << QUARN_PROGRAM << " is not built: the release configuration runs these tests";
  }

  // quarn on a home of its own in the test's folder, the Vantor Raytrace
  // plug-in current, a lit box, then the commands.
  std::vector<std::string> Arguments(const std::string& name, const std::string& commands) const {
    return {"--home", Path(name + "-home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
            "_Box 0,0,0 1,1,1 _PointLight 3,-4,6 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + commands};
  }
};

// Under an address-space limit that leaves no room for the render's threads
// (each reserves a stack larger than what is left) every way of rendering
// fails its command at once with a line saying why, and the program goes
// on with the next command.
TEST_F(AddressSpaceLimitTest, ARenderWithoutRoomForItsThreadsFailsItsCommandAndTheProgramGoesOn) {
  const unsigned long long processors = static_cast<unsigned long long>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  const std::string image = Path("s.png");
  const struct {
    const char* path;
    std::string commands;
    const char* said;
  } cases[] = {
      {"render-to", "-_VantorRenderTo _File \"" + image + "\" 64 48",
       "There is not enough memory for a 64 x 48 image.\nVantorRenderTo failed.\n"},
      {"render window", "-_Render", "There is not enough memory for a 64 x 48 image.\nRender failed.\n"},
      {"region in a render window", "-_RenderWindow Window=Yes 10,10 50,40",
       "There is not enough memory for a 64 x 48 image.\nRenderWindow failed.\n"},
      {"region in the view", "-_RenderWindow Window=No 10,10 50,40",
       "There is not enough memory for a 64 x 48 image.\nRenderWindow failed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const QuarnLimits limits{1500000000 + processors * 8 * 1048576, 1000000000, kLongestRun};
    const QuarnRun run = RunQuarn(Arguments("threads", "-_RenderSettings Width=64 Height=48 _Enter "
                                                       "_SetView Size=64,48 _Enter " + c.commands + " _ListPlugIns"),
                                  limits);
    EXPECT_TRUE(run.Has(c.said)) << run.output;
    EXPECT_TRUE(run.Has("Command: _ListPlugIns")) << run.output;
    EXPECT_EQ(run.exit_code, 1) << run.output;
  }
  EXPECT_FALSE(fs::exists(image));
}

// Render-to and the render window under address-space limits from one too
// small for most renders to ones that hold them, five runs each (what runs
// out first changes from run to run): each run renders or fails its
// command with the memory line, and goes on to the next command. From the
// limit on where a render has room, every run renders: a limit misread as
// smaller than it is fails there.
TEST_F(AddressSpaceLimitTest, EveryRenderEndsWithItsPictureOrTheMemoryLine) {
  const unsigned long long megabyte = 1000000;
  struct RenderPath {
    const char* name;
    std::string (*commands)(const std::string& image);
    const char* rendered;
    const char* failed;
    unsigned long long rendersFrom;   // the limit from which every run renders
  };
  const RenderPath paths[] = {
      {"render-to",
       [](const std::string& image) { return "-_VantorRenderTo _File \"" + image + "\" 64 48 _ListPlugIns"; },
       "Rendered image saved to file", "There is not enough memory for a 64 x 48 image.\nVantorRenderTo failed.\n",
       800 * megabyte},
      {"render window",
       [](const std::string&) { return std::string("-_RenderSettings Width=64 Height=48 _Enter -_Render _ListPlugIns"); },
       "Rendering finished.", "There is not enough memory for a 64 x 48 image.\nRender failed.\n", 800 * megabyte},
  };
  for (const unsigned long long limit :
       {250 * megabyte, 300 * megabyte, 450 * megabyte, 700 * megabyte, 800 * megabyte, 8000 * megabyte}) {
    for (const RenderPath& path : paths) {
      // The five runs of a limit side by side.
      std::vector<std::future<QuarnRun>> runs;
      for (int i = 0; i < 5; ++i) {
        const std::string name = std::string(path.name) + "-" + std::to_string(limit / megabyte) + "-" + std::to_string(i);
        const std::vector<std::string> arguments = Arguments(name, path.commands(Path(name + ".png")));
        const QuarnLimits limits{limit, 0, kLongestRun};
        runs.push_back(std::async(std::launch::async, [limits, arguments] { return RunQuarn(arguments, limits); }));
      }
      for (std::future<QuarnRun>& future : runs) {
        const QuarnRun run = future.get();
        SCOPED_TRACE(std::string(path.name) + " under " + std::to_string(limit / megabyte) + " MB");
        // Never a signal: 0 with the picture, 1 with the reason.
        EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << "\n" << run.output;
        if (limit >= path.rendersFrom) EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_TRUE(run.Has("Command: _ListPlugIns")) << run.output;
        EXPECT_TRUE(run.Has(run.exit_code == 0 ? path.rendered : path.failed)) << run.output;
      }
    }
  }
}

// A model saved after a radiosity render that ran out of memory: where
// what is left is too little for a plug-in to write its document data, the
// save fails with a line and leaves the model on disk byte for byte as it
// was; where it is enough, the model is saved whole. A saved model is never
// smaller than the one it replaced.
TEST_F(AddressSpaceLimitTest, ASaveAfterARadiosityRenderRanOutOfMemoryIsWholeOrLeavesTheModel) {
  const std::string model = Path("model.qmd");
  const auto arguments = [&](const std::string& home, const std::string& commands) {
    return std::vector<std::string>{"--home", Path(home), "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands};
  };
  const QuarnRun made = RunQuarn(arguments("home", "_Box 0,0,0 1,1,1 _PointLight 3,-4,6 _SaveAs \"" + model + "\""));
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const std::vector<unsigned char> before = ReadBytes(model);
  ASSERT_FALSE(before.empty());

  // What runs out first changes from run to run: several runs side by side
  // under limits around the one that leaves the render no memory and the
  // save almost none.
  const unsigned long long megabyte = 1000000;
  std::vector<std::string> copies;
  std::vector<std::future<QuarnRun>> runs;
  for (const unsigned long long limit : {95, 100, 105, 110, 115, 120}) {
    for (int i = 0; i < 2; ++i) {
      const std::string name = "limit-" + std::to_string(limit) + "-" + std::to_string(i);
      const std::string copy = Path(name + ".qmd");
      fs::copy_file(model, copy);
      copies.push_back(copy);
      const std::vector<std::string> saving =
          arguments(name + "-home", "_Open \"" + copy + "\" _SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" "
                                    "_VantorSetRadiosityMode -_Render Yes _Save");
      const QuarnLimits limits{limit * megabyte, 0, kLongestRun};
      runs.push_back(std::async(std::launch::async, [limits, saving] { return RunQuarn(saving, limits); }));
    }
  }
  int refused = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    const QuarnRun run = runs[i].get();
    SCOPED_TRACE(copies[i]);
    // Never a signal.
    ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << "\n" << run.output;
    EXPECT_TRUE(run.Has("Command: _Save")) << run.output;
    const std::vector<unsigned char> after = ReadBytes(copies[i]);
    if (run.Has("Saved \"")) {
      EXPECT_GE(after.size(), before.size()) << run.output;
      EXPECT_FALSE(run.Has("could not write its data")) << run.output;
      continue;
    }
    ++refused;
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.Has("could not write its data; the model is not saved.\nUnable to save \"")) << run.output;
    EXPECT_EQ(after, before) << run.output;
  }
  if (refused == 0) GTEST_SKIP() << "no run under these limits was left too little memory to save";
}

// quarn on a home of its own with the Vantor Photometric plug-in current,
// a lit box, then the commands.
std::vector<std::string> PhotometricArguments(const std::string& home, const std::string& commands) {
  return {"--home", home, "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
          "_Box 0,0,0 1,1,1 _PointLight 3,-4,6 _SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" " + commands};
}

// The photometric renders, with and without a radiosity solution, under
// limits from one that leaves the solution or the ray trace no room to one
// that holds them, three runs each: every run saves its picture, or its
// command fails with the memory line (the solution's or the picture's),
// and the program goes on. None ends by a signal or hangs: the reports of
// a solution or a render that found no memory need none themselves.
TEST_F(AddressSpaceLimitTest, EveryPhotometricAndRadiosityRenderEndsWithItsPictureOrTheMemoryLine) {
  struct RenderPath {
    const char* name;
    std::string (*commands)(const std::string& image);
    const char* rendered;
    const char* command;
  };
  const RenderPath paths[] = {
      {"radiosity render-to",
       [](const std::string& image) {
         return "_VantorSetRadiosityMode -_VantorRenderTo _File \"" + image + "\" 64 48 _Yes _ListPlugIns";
       },
       "Rendered image saved to file", "VantorRenderTo"},
      {"radiosity render window",
       [](const std::string&) {
         return std::string("-_RenderSettings Width=64 Height=48 _Enter _VantorSetRadiosityMode -_Render _Yes _ListPlugIns");
       },
       "Rendering finished.", "Render"},
      {"photometric render-to",
       [](const std::string& image) { return "-_VantorRenderTo _File \"" + image + "\" 64 48 _ListPlugIns"; },
       "Rendered image saved to file", "VantorRenderTo"},
      {"photometric render window",
       [](const std::string&) { return std::string("-_RenderSettings Width=64 Height=48 _Enter -_Render _ListPlugIns"); },
       "Rendering finished.", "Render"},
  };
  const unsigned long long megabyte = 1000000;
  for (const unsigned long long limit : {100 * megabyte, 150 * megabyte, 200 * megabyte, 250 * megabyte,
                                         300 * megabyte}) {
    // The runs of a limit side by side.
    std::vector<std::future<QuarnRun>> runs;
    for (const RenderPath& path : paths) {
      for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(path.name) + "-" + std::to_string(limit / megabyte) + "-" + std::to_string(i);
        const std::vector<std::string> arguments = PhotometricArguments(Path(name + "-home"), path.commands(Path(name + ".png")));
        const QuarnLimits limits{limit, 0, kLongestRun};
        runs.push_back(std::async(std::launch::async, [limits, arguments] { return RunQuarn(arguments, limits); }));
      }
    }
    for (size_t r = 0; r < runs.size(); ++r) {
      const RenderPath& path = paths[r / 3];
      const QuarnRun run = runs[r].get();
      SCOPED_TRACE(std::string(path.name) + " under " + std::to_string(limit / megabyte) + " MB");
      EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << "\n" << run.output;
      EXPECT_TRUE(run.Has("Command: _ListPlugIns")) << run.output;
      if (run.exit_code == 0) {
        EXPECT_TRUE(run.Has(path.rendered)) << run.output;
      } else {
        const std::string failed = std::string(".\n") + path.command + " failed.\n";
        EXPECT_TRUE(run.Has("There is not enough memory for the radiosity solution" + failed) ||
                    run.Has("There is not enough memory for a 64 x 48 image" + failed))
            << run.output;
      }
    }
  }
}

// The radiosity command alone under limits where its solution may find no
// room: it keeps the solution it made, or says why it has none. (Below
// about 100 MB the system's own thread start-up gives up on the process.)
TEST_F(AddressSpaceLimitTest, TheRadiosityCommandEndsWithItsSolutionOrTheMemoryLine) {
  const unsigned long long megabyte = 1000000;
  for (const unsigned long long limit : {100 * megabyte, 110 * megabyte, 120 * megabyte, 140 * megabyte}) {
    std::vector<std::future<QuarnRun>> runs;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "radiosity-" + std::to_string(limit / megabyte) + "-" + std::to_string(i);
      // The command's own run asks nothing on the command line: its box of
      // the reason is answered like any other.
      const std::vector<std::string> arguments =
          PhotometricArguments(Path(name + "-home"), "_VantorSetRadiosityMode _VantorRadiosity _ListPlugIns");
      const QuarnLimits limits{limit, 0, kLongestRun};
      runs.push_back(std::async(std::launch::async, [limits, arguments] { return RunQuarn(arguments, limits); }));
    }
    for (std::future<QuarnRun>& future : runs) {
      const QuarnRun run = future.get();
      SCOPED_TRACE("under " + std::to_string(limit / megabyte) + " MB");
      EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << "\n" << run.output;
      EXPECT_TRUE(run.Has("Command: _ListPlugIns")) << run.output;
      if (run.exit_code == 1)
        EXPECT_TRUE(run.Has("There is not enough memory for the radiosity solution.\nMessage box answered: OK\n"
                            "VantorRadiosity failed.\n"))
            << run.output;
    }
  }
}

// Render-to counts what it holds at its fullest before it starts (while it
// renders: the engine's image and what the antialiasing keeps between its
// passes; at its end the engine's image has gone before the picture is
// encoded). A picture that cannot fit is refused before anything of the
// render is done, and one that starts is saved: no run renders to the end
// and then finds no room for its picture.
TEST_F(AddressSpaceLimitTest, ARenderToThatCannotFitIsRefusedBeforeItRendersAndOneThatStartsIsSaved) {
  const unsigned long long megabyte = 1000000;
  {
    const std::string image = Path("refused.png");
    const QuarnRun run = RunQuarn(Arguments("refused", "-_VantorRenderTo _File \"" + image + "\" 4000 4000 _ListPlugIns"),
                                  QuarnLimits{250 * megabyte, 0, kLongestRun});
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.Has("Command: -_VantorRenderTo\nThere is not enough memory for a 4000 x 4000 image.\n"
                        "VantorRenderTo failed.\n"))
        << run.output;
    EXPECT_FALSE(run.Has("Render status:")) << run.output;
    EXPECT_FALSE(fs::exists(image));
  }
  std::vector<std::future<QuarnRun>> runs;
  std::vector<std::string> images;
  for (const unsigned long long limit : {300 * megabyte, 350 * megabyte, 400 * megabyte}) {
    const std::string name = "picture-" + std::to_string(limit / megabyte);
    images.push_back(Path(name + ".png"));
    const std::vector<std::string> arguments =
        Arguments(name, "-_VantorRenderTo _File \"" + images.back() + "\" 3000 3000 _ListPlugIns");
    const QuarnLimits limits{limit, 0, kLongestRun};
    runs.push_back(std::async(std::launch::async, [limits, arguments] { return RunQuarn(arguments, limits); }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const QuarnRun run = runs[i].get();
    SCOPED_TRACE(images[i]);
    EXPECT_TRUE(run.Has("Command: _ListPlugIns")) << run.output;
    if (run.exit_code == 0) {
      EXPECT_EQ(PictureSize(images[i]), "3000x3000");
    } else {
      EXPECT_EQ(run.exit_code, 1) << run.output;
      EXPECT_TRUE(run.Has("There is not enough memory for a 3000 x 3000 image.\nVantorRenderTo failed.\n"))
          << run.output;
      EXPECT_FALSE(run.Has("Render status: Completed")) << run.output;
    }
  }
}

// Glow over a render window's picture under limits where the effect's
// memory may run out: the effect is applied, or the command that asked for
// it fails with the memory line, and the picture and the status stay as
// they were.
TEST_F(AddressSpaceLimitTest, AnEffectWithoutMemoryFailsItsCommandAndLeavesThePicture) {
  const unsigned long long megabyte = 1000000;
  std::vector<std::future<QuarnRun>> runs;
  std::vector<std::string> names;
  for (const unsigned long long limit : {700 * megabyte, 800 * megabyte, 900 * megabyte}) {
    names.push_back("glow-" + std::to_string(limit / megabyte));
    const std::string& name = names.back();
    const std::vector<std::string> arguments = Arguments(
        name, "-_RenderSettings Width=2200 Height=2200 _Enter -_Render -_UseRenderWindow _SaveImage \"" +
                  Path(name + "-plain.png") + "\" -_ScriptedUser _Dialog 23001 SetText=23101,0.3 Click=1 _Enter "
                  "-_ScriptedUser _Dialog 13037 SelectString=13115,Glow Click=13054 Click=1 _Enter "
                  "-_UseRenderWindow _Menu \"Image>Post Processing\" -_UseRenderWindow _Status "
                  "-_UseRenderWindow _SaveImage \"" + Path(name + "-post.png") + "\" _ListPlugIns");
    const QuarnLimits limits{limit, 0, kLongestRun};
    runs.push_back(std::async(std::launch::async, [limits, arguments] { return RunQuarn(arguments, limits); }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const QuarnRun run = runs[i].get();
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(run.Has("Rendering finished.")) << run.output;
    EXPECT_TRUE(run.Has("Command: _ListPlugIns")) << run.output;
    const std::string differing = DifferingPixels(Path(names[i] + "-plain.png"), Path(names[i] + "-post.png"));
    if (run.exit_code == 0) {
      EXPECT_TRUE(run.Has("Status: Post process complete\n")) << run.output;
      EXPECT_NE(differing, "0");
    } else {
      EXPECT_EQ(run.exit_code, 1) << run.output;
      EXPECT_TRUE(run.Has("Message box \"Post Process Error\": There is not enough memory to apply post process "
                          "\"Glow\" to a 2200 x 2200 image.\n"))
          << run.output;
      EXPECT_TRUE(run.Has("UseRenderWindow failed.\n")) << run.output;
      EXPECT_TRUE(run.Has("Status: Completed\n")) << run.output;
      EXPECT_EQ(differing, "0");
    }
  }
}

}  // namespace
