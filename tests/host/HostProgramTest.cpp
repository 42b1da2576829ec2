// The quarn program run as a process: scripts, files, unknown commands,
// plug-in files and the current renderer.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <utility>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

// Each test starts quarn as a separate process and judges it by its exit code, its printed output
// and the files it leaves. Nothing in memory passes from one run to the next, so a test that needs
// several runs carries its state through saved models or through the profile and registry in the
// home folder. Run puts the home and plug-in options in front of a test's own arguments, while the
// command line test calls RunQuarn directly. Where runs build on each other, their order matters.
class HostProgramTest : public HeadlessTest {
 protected:
  std::string HomeDir() const { return Home() + "/home"; }
  std::string Path(const char* name) const { return Home() + "/" + name; }
  // Only asks whether stat succeeds, so a folder counts as existing too.
  static bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }
  // Without a plug-in folder the program is pointed at Home(), where the tests put only models and
  // scripts, so such a run has no plug-ins. The test's arguments keep their order after the fixed
  // options.
  QuarnRun Run(std::vector<std::string> arguments, const char* plugins = nullptr) {
    std::vector<std::string> all = {"--home", HomeDir(), "--plugins", plugins != nullptr ? plugins : Home()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunQuarn(all);
  }
};

TEST_F(HostProgramTest, CommandsBuildAndSaveAModel) {
  const std::string model = Path("box.qmd");
  const QuarnRun saved = Run({"-c", "_Box 0,0,0 1,2,3 _SaveAs \"" + model + "\""});
  EXPECT_EQ(saved.exit_code, 0) << saved.output;
  EXPECT_TRUE(Exists(model));
  // The model was given as a Linux path, but the program reports it as a Windows path on drive Z:.
  EXPECT_TRUE(saved.Has("Saved \"Z:" )) << saved.output;

  // Nothing can render without a render plug-in: the render fails, and so
  // does the run.
  const QuarnRun reopened = Run({"-c", "_Open " + model + " _ListPlugIns _Render"});
  EXPECT_EQ(reopened.exit_code, 1) << reopened.output;
  EXPECT_TRUE(reopened.Has("Opened ")) << reopened.output;
  EXPECT_TRUE(reopened.Has("No plug-ins are loaded."));
  EXPECT_TRUE(reopened.Has("Render: no render plug-in is loaded, so nothing can be rendered.\nRender failed.\n"));
}

TEST_F(HostProgramTest, AnUnknownCommandIsReportedAndTheRestDoesNotRun) {
  const std::string model = Path("never.qmd");
  const QuarnRun run = Run({"-c", "_Box 0,0,0 1,1,1 _Frobnicate _SaveAs " + model});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.Has("Unknown command: _Frobnicate")) << run.output;
  // _SaveAs stands after the unknown command, so a missing file shows that the script stopped
  // there.
  EXPECT_FALSE(Exists(model));
}

TEST_F(HostProgramTest, ScriptFilesRunInOrderWithComments) {
  const std::string script = Path("scene.qs");
  // The stream is a temporary, closed at the end of this statement, so the whole script is on disk
  // before the program reads it.
  std::ofstream(script) << "# a comment line\n_Layer Color=200,10,10 Walls\n  # indented comment\n"
                           "_Box Name=\"First box\" 0,0,0 1,1,1\n";
  const std::string model = Path("scripted.qmd");
  // The script and both -c arguments share one session: the layer and box come first, then the
  // save, then the reopening of what was saved.
  const QuarnRun run = Run({script, "-c", "_SaveAs " + model, "-c", "_Open " + model});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_LT(run.Where("Command: _Layer"), run.Where("Command: _SaveAs"));
  EXPECT_TRUE(Exists(model));
  const QuarnRun missing = Run({Path("missing.qs")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(missing.Has("Unable to read the script"));
}

TEST_F(HostProgramTest, RendererChangesGoToTheOldPlugInFirstAndAreRemembered) {
  // The renderer is chosen once by name and once by id, so both ways of naming it are covered. The
  // count of 0 runs expected below needs a home that no earlier run has used.
  const QuarnRun first = Run({"-c",
                              "_ListPlugIns _SetCurrentRenderPlugIn \"Test Render A\" "
                              "_SetCurrentRenderPlugIn 8C2D4F71-0E36-4B95-A1F8-57E93C0D2A46 _Box 0,0,0 1,1,1 _Render"},
                             TEST_PLUGIN_FOLDER);
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_TRUE(first.Has("Test Render A: loaded after 0 runs"));
  // Listed in load order.
  EXPECT_LT(first.Where("Test Render A  3B5E1C20-9F47-4A6D-8E13-C2D70A4B9F61"),
            first.Where("Test Render B  8C2D4F71-0E36-4B95-A1F8-57E93C0D2A46"));
  const size_t a_current = first.Where("Test Render A: current");
  const size_t a_not_current = first.Where("Test Render A: not current");
  const size_t b_current = first.Where("Test Render B: current");
  // npos is the largest size_t, so a missing line on the right of EXPECT_LT would pass as later.
  // All three positions are therefore checked before they are compared.
  ASSERT_NE(a_current, std::string::npos);
  ASSERT_NE(a_not_current, std::string::npos);
  ASSERT_NE(b_current, std::string::npos);
  EXPECT_LT(a_current, a_not_current);
  EXPECT_LT(a_not_current, b_current);
  EXPECT_TRUE(first.Has("Test Render B: rendering 1 objects"));
  EXPECT_TRUE(first.Has("Test Render A: unloaded"));

  // The profile kept the run count and the current renderer.
  const QuarnRun second = Run({"-c", "_Render"}, TEST_PLUGIN_FOLDER);
  EXPECT_EQ(second.exit_code, 0) << second.output;
  EXPECT_TRUE(second.Has("Test Render A: loaded after 1 runs")) << second.output;
  EXPECT_TRUE(second.Has("Test Render B: current"));
  EXPECT_TRUE(second.Has("Test Render B: rendering 0 objects"));

  const QuarnRun unknown = Run({"-c", "_SetCurrentRenderPlugIn Nobody"}, TEST_PLUGIN_FOLDER);
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_TRUE(unknown.Has("No render plug-in \"Nobody\" is loaded"));
}

TEST_F(HostProgramTest, FilesThatAreNotPlugInsAreReported) {
  const QuarnRun run = Run({"-c", "_ListPlugIns"}, TEST_BAD_PLUGIN_FOLDER);
  // A file without the entry point is reported and passed over; it does not make the run fail.
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("is not a Quarn plug-in: it has no QuarnPlugInEntry entry point.")) << run.output;
  EXPECT_TRUE(run.Has("No plug-ins are loaded."));
}

TEST_F(HostProgramTest, BadCommandLinesAreRefused) {
  // A refused command line exits with 2, while a failed command or script exits with 1. Run is
  // bypassed because its own options would come first, and here --home has to lack its value.
  EXPECT_EQ(RunQuarn({"--home"}).exit_code, 2);
  EXPECT_EQ(RunQuarn({"--lang", "french"}).exit_code, 2);
  EXPECT_EQ(RunQuarn({"--bogus"}).exit_code, 2);
}

TEST_F(HostProgramTest, TheShippedExampleSceneBuilds) {
  const std::string model = Path("example.qmd");
  const QuarnRun run = Run({EXAMPLE_SCENE, "-c", "_SaveAs " + model});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("Unknown command")) << run.output;
  // Commands that add nothing say so in their message, as _SrfPt does with "nothing was added", so
  // this catches a scene line that had no effect.
  EXPECT_FALSE(run.Has("nothing was")) << run.output;
  EXPECT_TRUE(Exists(model));
}

// The build's Vantor plug-ins, loaded by the program from the folder of its
// loaders with an installation named by the home's registry: a Bin folder
// without one of its files fails both loads, each with its message, and
// leaves no plug-in for the commands; once the file is there both plug-ins
// load.
TEST_F(HostProgramTest, EachFailedVantorLoadIsReportedAndAWholeInstallationLoads) {
  const std::string product = std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor";
  const std::string bin = Path("Bin");
  win32::MakeLinuxFolders(bin);
  // Carvex.dll is left out on purpose until the second run. Plain text is enough content, as the
  // later load succeeds with these same files.
  for (const char* file : {"ox3res.dll", "ox3icons.dll"}) std::ofstream(bin + "/" + file) << "engine resources\n";
  const std::pair<const wchar_t*, std::string> paths[] = {
      {L"Support", product + "/Support"}, {L"Bin", bin}, {L"UNI", product + "/UNI"}};
  for (const auto& [name, folder] : paths) {
    const std::wstring value = win32::ToWindowsPath(folder);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Ostrel\\Vantor\\2.0\\Paths", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null: a path of 10 characters is stored as
    // 11 * sizeof(wchar_t) bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  win32::MakeLinuxFolders(HomeDir());
  // The keys above were set in the test's own process. The program sees them only through this
  // file, so it must be written before the first run, and its folder must exist before that.
  ASSERT_TRUE(win32::SaveRegistry(HomeDir() + "/registry.txt"));

  const std::string error =
      "Registry entry points to an invalid directory.\n\nRegistry entry\n\tSoftware\\Ostrel\\Vantor\\2.0\\Paths\\Bin\n"
      "Directory\n\t" + win32::ToUtf8(win32::ToWindowsPath(bin)) + "\n";
  // Each failed load prints the error and shows it in its box (printed
  // with the box's answer): twice, once for each plug-in. Help then finds
  // no plug-in and fails.
  const QuarnRun failed = Run({"-c", "_ListPlugIns _VantorHelp"}, VANTOR_PLUGIN_FOLDER);
  EXPECT_EQ(failed.exit_code, 1) << failed.output;
  const std::string box = "Message box \"Vantor Load Error\": " + error + "Message box answered: OK\n";
  // The box text contains the error text, so each box also counts as an error: 2 boxed and 2
  // printed alone make 4.
  int boxes = 0, errors = 0;
  for (size_t at = failed.Where(box); at != std::string::npos; at = failed.output.find(box, at + 1)) ++boxes;
  for (size_t at = failed.Where(error); at != std::string::npos; at = failed.output.find(error, at + 1)) ++errors;
  EXPECT_EQ(boxes, 2) << failed.output;
  EXPECT_EQ(errors, 4) << "printed and boxed for each load\n" << failed.output;
  EXPECT_TRUE(failed.Has("No plug-ins are loaded.")) << failed.output;
  EXPECT_TRUE(failed.Has("Unable to run command, \"Vantor\" is not the current render plug-in")) << failed.output;

  // The registry file stays as it was; this file is the only change between the failed run and the
  // good one.
  std::ofstream(bin + "/Carvex.dll") << "engine resources\n";
  const QuarnRun loaded = Run({"-c", "_ListPlugIns"}, VANTOR_PLUGIN_FOLDER);
  EXPECT_EQ(loaded.exit_code, 0) << loaded.output;
  EXPECT_FALSE(loaded.Has("Registry entry points")) << loaded.output;
  // The leading line break and the two spaces after the name match an entry of the plug-in list,
  // not a mention of the name inside another message.
  EXPECT_TRUE(loaded.Has("\nVantor Raytrace 2.0  ")) << loaded.output;
  EXPECT_TRUE(loaded.Has("\nVantor Photometric 2.0  ")) << loaded.output;
}

}  // namespace
