// What the product's library shows other modules: its dynamic symbol table
// as `nm -D` reads it holds the two entry points the host's loader plug-ins
// and other makers' plug-ins look up, and nothing of the library's inside
// (its classes, globals and the templates it instantiates).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DynamicSymbols.h"

namespace {

TEST(VantorExportsTest, TheLibraryExportsItsEntryPointsAlone) {
  std::string output;
  const std::set<std::string> names = DefinedDynamicSymbols(VANTOR_LIBRARY, output);
  EXPECT_EQ(names, (std::set<std::string>{"GetVantorSDK", "InitVantorDLL"})) << output;
}

}  // namespace
