// Runs the quarn program as a process and collects what it prints.
#pragma once

#include <string>
#include <vector>

struct QuarnRun {
  int exit_code = -1;
  std::string output;   // standard output and standard error
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
  // Position of a text in the output (npos when missing).
  size_t Where(const std::string& text) const { return output.find(text); }
};

QuarnRun RunQuarn(const std::vector<std::string>& arguments);
