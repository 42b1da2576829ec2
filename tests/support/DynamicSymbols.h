// What a shared library shows other modules: the names of the symbols it
// defines in its dynamic symbol table, as `nm -D --defined-only` reads them.
#pragma once

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

// The names, without versions; output takes what nm printed (for a
// failure's message).
inline std::set<std::string> DefinedDynamicSymbols(const std::string& file, std::string& output) {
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
