// What the post-process library shows other modules: its dynamic symbol
// table as `nm -D` reads it holds the interface its callers link against
// (the renderer's calls of VantorPostProcess.h, and the effects' parameter
// blocks that tests and benchmarks build), and nothing of the library's
// inside: the effects' own work, their settings dialogs, its resources and
// the templates it instantiates.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "DynamicSymbols.h"

namespace {

std::string Demangled(const std::string& name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  const std::string result = status == 0 && text != nullptr ? text : name;
  std::free(text);
  return result;
}

TEST(PostProcessExportsTest, TheLibraryExportsTheInterfaceItsCallersUseAlone) {
  std::string output;
  std::set<std::string> names;
  for (const std::string& name : DefinedDynamicSymbols(VANTOR_POSTPROCESS_LIBRARY, output))
    names.insert(Demangled(name));
  const std::regex interface(
      "(CurrentVantorPlugInID|SetCurrentVantorPlugInIDCallback|SetInstalledPostEffects|ResetInstalledPostEffects)\\(.*"
      "|(CQnMdkPlugIn|IQnMdkPostEffectImage|CQnMdkPostEffect|CQnMdkPostEffectPlugInManager)::~?[A-Za-z]+\\(.*"
      "|(CGlowEffect|CDepthFogEffect|CColourBalanceEffect)::(Values|NeutralGains)\\(.*"
      "|postfx::(WriteBlock|ReadBlock)\\(.*"
      "|(typeinfo|typeinfo name|vtable) for (CQnMdkPlugIn|IQnMdkPostEffectImage|CQnMdkPostEffect|"
      "CQnMdkPostEffectPlugInManager)");
  for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, interface)) << name;
  // What the renderer calls is there.
  for (const char* called : {"SetCurrentVantorPlugInIDCallback(_GUID const& (*)())",
                             "CQnMdkPostEffectPlugInManager::CQnMdkPostEffectPlugInManager()",
                             "CQnMdkPostEffectPlugInManager::RunPlugIns()", "typeinfo for IQnMdkPostEffectImage",
                             "vtable for IQnMdkPostEffectImage", "CQnMdkPlugIn::CQnMdkPlugIn()"})
    EXPECT_EQ(names.count(called), 1u) << called << "\n" << output;
}

}  // namespace
