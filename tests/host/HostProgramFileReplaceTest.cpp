// Every writer of whole files replaces them one way, driven through quarn
// as a person saves: a model, a rendered image, an exported engine image, a
// radiosity solution, a model with its library content and a material
// transport file, each written over a private file, through a link, as a
// new file and beside what a killed save left; and refused, with the old
// file kept, over a folder and over a pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramFileReplaceTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  std::string Read(const std::string& name) const { return ReadText(Path(name)); }
  mode_t Mode(const std::string& name) const {
    struct stat st;
    return lstat(Path(name).c_str(), &st) == 0 ? st.st_mode : 0;
  }
  void Make(const std::string& name, mode_t mode) const {
    std::ofstream(Path(name), std::ios::binary) << "old";
    chmod(Path(name).c_str(), mode);
  }
  // quarn with a umask that neither a fixed 0644 nor mkstemp's 0600 gives.
  QuarnRun Run(const std::string& scene, const std::string& commands) const {
    const mode_t old = umask(027);
    QuarnRun run = Quarn(VANTOR_PLUGIN_FOLDER, {scene, "-c", commands});
    umask(old);
    return run;
  }
};

struct Writer {
  const char* what;
  const char* extension;  // of the files it writes
  const char* scene;
  const char* setup;     // commands before the writes
  const char* write;     // the commands that write one file: %s is its path,
                         // %y where the overwrite question of an existing
                         // file's save dialog is answered
  const char* refusal;   // what quarn prints for each refused target
};

std::string Writes(const char* command, const std::string& path, bool exists) {
  std::string out = command;
  out.replace(out.find("%s"), 2, path);
  if (const size_t at = out.find("%y"); at != std::string::npos)
    out.replace(at, 2, exists ? "-_ScriptedUser _MessageBox Yes" : "");
  return out + " ";
}

TEST_F(HostProgramFileReplaceTest, EveryWriterReplacesFilesOneWay) {
  const Writer writers[] = {
      {"model", ".qmd", EXAMPLE_SCENE, "", "_SaveAs \"%s\"", "Unable to save \""},
      {"rendered image", ".png", EXAMPLE_SCENE, "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ",
       "-_VantorRenderTo _File \"%s\" 40 30", "Unable to save the rendered image to file"},
      {"exported engine image", ".oxi", EXAMPLE_SCENE,
       "-_RenderSettings Width=40 Height=30 _Enter _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_Render ",
       "-_ScriptedUser _File \"%s\" %y -_UseRenderWindow _Menu \"File>Export to OXI file\"", "Error writing OXI file"},
      {"radiosity solution", ".vtr", ROOM_SCENE,
       "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" _VantorSetRadiosityMode _VantorRadiosity ",
       "-_ScriptedUser _File \"%s\" %y _VantorSaveRadiosity", "VantorSaveRadiosity failed."},
      {"transport model", ".qmd", EXAMPLE_SCENE, "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ",
       "-_ScriptedUser _File \"%s\" %y -_VantorTransport", "VantorTransport failed."},
      {"material transport file", ".vtmat", EXAMPLE_SCENE, "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ",
       "-_ScriptedUser _File \"%s\" %y -_ScriptedUser _Dialog 13047 Click=1 _Enter _VantorTestMatExport",
       "VantorTestMatExport failed."},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    // The files' names, with the writer's extension.
    auto f = [&](const std::string& name) { return name + w.extension; };
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out/real"));
    Make(f("out/private"), 0600);
    Make(f("out/real/linked"), 0604);
    fs::create_symlink(f("real/linked"), Path(f("out/link")));
    Make(f("out/stale"), 0600);
    Make(f("out/stale") + ".Qx7a2B", 0600);  // left by a killed save
    Make(f("out/stale") + ".backup", 0600);  // a person's own file
    fs::create_directories(Path(f("out/folder") + "/inside"));
    ASSERT_EQ(mkfifo(Path(f("out/pipe")).c_str(), 0600), 0);

    std::string commands = w.setup;
    for (const char* name : {"private", "link", "new", "stale", "folder", "pipe"})
      commands += Writes(w.write, Path(f(std::string("out/") + name)), std::string(name) != "new");
    const QuarnRun run = Run(w.scene, commands);

    for (const std::string& name : {f("out/private"), f("out/real/linked"), f("out/new"), f("out/stale")}) {
      const std::string bytes = Read(name);
      EXPECT_TRUE(!bytes.empty() && bytes != "old") << name << "\n" << run.output;
      EXPECT_TRUE(S_ISREG(Mode(name))) << name;
    }
    EXPECT_EQ(Mode(f("out/private")) & 07777, 0600u);
    EXPECT_EQ(Mode(f("out/real/linked")) & 07777, 0604u);
    EXPECT_TRUE(S_ISLNK(Mode(f("out/link"))));
    EXPECT_EQ(Mode(f("out/new")) & 07777, 0640u);
    EXPECT_FALSE(fs::exists(Path(f("out/stale") + ".Qx7a2B")));
    EXPECT_EQ(Read(f("out/stale") + ".backup"), "old");
    EXPECT_TRUE(fs::is_directory(Path(f("out/folder") + "/inside")));
    EXPECT_TRUE(S_ISFIFO(Mode(f("out/pipe"))));
    size_t refusals = 0;
    for (size_t at = run.output.find(w.refusal); at != std::string::npos; at = run.output.find(w.refusal, at + 1))
      ++refusals;
    EXPECT_EQ(refusals, 2u) << run.output;
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Path("out"))) names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), 8u) << run.output;
  }
}

TEST_F(HostProgramFileReplaceTest, AModelSaveSaysWhyItRefusesATarget) {
  fs::create_directories(Path("folder.qmd"));
  ASSERT_EQ(mkfifo(Path("pipe.qmd").c_str(), 0600), 0);
  const QuarnRun run = Run(EXAMPLE_SCENE, "_SaveAs \"" + Path("folder.qmd") + "\" _SaveAs \"" + Path("pipe.qmd") + "\"");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(run.Has("folder.qmd\": it is a folder.")) << run.output;
  EXPECT_TRUE(run.Has("pipe.qmd\": it is not a regular file.")) << run.output;
}

}  // namespace
