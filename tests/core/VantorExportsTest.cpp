// What the product's library shows other modules: its dynamic symbol table
// as `nm -D` reads it holds the two entry points the host's loader plug-ins
// and other makers' plug-ins look up, and nothing of the library's inside
// (its classes, globals and the templates it instantiates).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names `nm -D --defined-only` lists for a file, without versions.
std::set<std::string> DefinedDynamicSymbols(const std::string& file, std::string& output) {
  output.clear();
  if (FILE* pipe = popen(("nm -D --defined-only '" + file + "' 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (pclose(pipe) != 0) output += "\n(nm failed)";
  }
  std::set<std::string> names;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    names.insert(name.substr(0, name.find('@')));
  }
  return names;
}

TEST(VantorExportsTest, TheLibraryExportsItsEntryPointsAlone) {
  std::string output;
  const std::set<std::string> names = DefinedDynamicSymbols(VANTOR_LIBRARY, output);
  EXPECT_EQ(names, (std::set<std::string>{"GetVantorSDK", "InitVantorDLL"})) << output;
}

}  // namespace
