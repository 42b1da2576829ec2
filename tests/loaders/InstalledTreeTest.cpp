// The laid-out tree (the programs, libraries and plug-in files under bin/)
// can move: each file finds the libraries it needs through paths relative
// to its own folder ($ORIGIN), as `readelf -d` shows them, never through
// the folder it was built in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace {

bool IsElfFile(const std::filesystem::path& file) {
  char magic[4] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(magic, 4) && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// The entries of a file's RUNPATH and RPATH, as readelf lists them
// ("Library runpath: [a:b]").
std::vector<std::string> SearchPaths(const std::string& file, std::string& output) {
  output = ToolOutput("readelf -d '" + file + "'");
  std::vector<std::string> entries;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
    const std::size_t open = line.find('['), close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
      entries.push_back(line);  // unreadable: reported as it is
      continue;
    }
    std::istringstream list(line.substr(open + 1, close - open - 1));
    for (std::string entry; std::getline(list, entry, ':');) entries.push_back(entry);
  }
  return entries;
}

TEST(InstalledTreeTest, EveryFileFindsItsLibrariesRelativeToItself) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(BIN_FOLDER))
    if (entry.is_regular_file() && IsElfFile(entry.path())) files.push_back(entry.path().string());
  const std::string bin = BIN_FOLDER;
  // The product's files are among them.
  for (const char* name : {"/quarn", "/libVantor.so", "/Vantor1Raytrace.qpi", "/Vantor2Photometric.qpi",
                           "/libox3objects.so", "/libquarnsdk.so"})
    EXPECT_NE(std::find(files.begin(), files.end(), bin + name), files.end()) << name;

  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::string output;
    for (const std::string& entry : SearchPaths(file, output)) {
      EXPECT_EQ(entry.rfind("$ORIGIN", 0), 0u) << entry << "\n" << output;
      EXPECT_EQ(entry.find(BUILD_FOLDER), std::string::npos) << entry;
    }
  }
}

}  // namespace
