// Light libraries as a user reaches them through quarn: a light library
// beside a saved model, made by the library tool from its source, listed by
// the light test command; the library file checked by sqlite3.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int result = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class HostProgramLibrariesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& commands) {
    return RunQuarn({"--home", Home() + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }
  static void Touch(const std::string& path) { std::ofstream(path) << "drawing\n"; }
};

// Fixtures at the root and two folder levels down, whose models are there
// as ".qmd", as ".dwg" only, or not at all: the command lists exactly the
// ".dwg"-only ones, numbered from 0 in every folder.
TEST_F(HostProgramLibrariesTest, TheLightTestCommandListsFixturesWhoseModelIsOnlyADrawing) {
  const std::string project = Path("project");
  fs::create_directories(project);
  fs::create_directories(Path("source"));
  std::ofstream(Path("source/fixtures.json")) << R"({
    "library": "Fixtures", "type": "lighting",
    "definitions": [
      {"path": "Downlight", "model": "downlight"},
      {"path": "Pendant", "model": "pendant"},
      {"path": "Blank"},
      {"path": "Ceiling\\Track", "model": "track"},
      {"path": "Wall\\Sconce", "model": "sconce", "aimed": true},
      {"path": "Wall\\Strip", "model": "strip"},
      {"path": "Wall\\Outdoor\\Bollard", "model": "bollard"},
      {"path": "Wall\\Outdoor\\Flood", "model": "flood"}
    ]})";
  int status = -1;
  const std::string made =
      Output(std::string(MAKE_LIBRARIES) + " " + Quoted(Path("source")) + " " + Quoted(project), &status);
  ASSERT_EQ(status, 0) << made;
  for (const char* drawing : {"downlight.dwg", "pendant.dwg", "pendant.qmd", "track.qmd", "sconce.dwg", "strip.dwg"})
    Touch(project + "/" + drawing);
  fs::create_directories(project + "/drawings");
  Touch(project + "/drawings/bollard.dwg");

  const std::string model = project + "/room.qmd";
  const QuarnRun saved = Run("_SaveAs \"" + model + "\"");
  ASSERT_EQ(saved.exit_code, 0) << saved.output;
  const QuarnRun run = Run("_Open \"" + model + "\" _VantorTestLightConvert");
  EXPECT_EQ(run.exit_code, 0) << run.output;

  const std::string root = "Z:" + project;
  auto windows = [&root](std::string relative) {
    for (char& c : relative)
      if (c == '/') c = '\\';
    std::string path = root + "/" + relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  };
  const std::string expected = "00:" + windows("downlight.dwg") + "\n" + "00:" + windows("sconce.dwg") + "\n" +
                               "01:" + windows("strip.dwg") + "\n" + "00:" + windows("drawings/bollard.dwg") + "\n";
  std::string listed;
  size_t at = 0;
  while (at < run.output.size()) {
    const size_t end = run.output.find('\n', at);
    const std::string line = run.output.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    if (line.size() > 3 && line[2] == ':' && isdigit(line[0]) && isdigit(line[1])) listed += line;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  EXPECT_EQ(listed, expected) << run.output;

  // The library is one sound file holding exactly what its source named;
  // no folder was made on the disk.
  const std::string library = project + "/Fixtures.llib";
  EXPECT_EQ(Output("sqlite3 -readonly " + Quoted(library) + " 'PRAGMA integrity_check'"), "ok\n");
  EXPECT_EQ(Output("sqlite3 -readonly " + Quoted(library) +
                   " 'SELECT f.name FROM folders f WHERE f.parent IS NOT NULL ORDER BY f.name;"
                   " SELECT d.name FROM definitions d ORDER BY d.name'"),
            "Ceiling\nOutdoor\nWall\nBlank\nBollard\nDownlight\nFlood\nPendant\nSconce\nStrip\nTrack\n");
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(project))
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  EXPECT_EQ(folders, std::set<std::string>{"drawings"});
}

}  // namespace
