// The loader plug-ins in the host program: quarn loads the ".qpi" files
// beside it in name order, each starts one render plug-in of the library,
// and at exit the host unloads them and frees the library.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HostTestSupport.h"
#include "core/BuildDate.h"
#include "core/VantorVersion.h"
#include "win32/unicode.h"

namespace {

const char* const kRaytraceLine = "Vantor Raytrace 2.0  1A154F35-D3D0-4A7D-AE5A-17D78601099F\n";
const char* const kPhotometricLine = "Vantor Photometric 2.0  AC9610DE-1A5B-46AB-9680-4A27AB9FB5FE\n";

// "Loading <name> version 7/24/2008 4:16:23 PM" for the library's build.
std::string LoadingLine(const std::string& name) {
  return "Loading " + name + " version " +
         win32::ToUtf8(std::wstring(MakeVersionText(1033, VANTOR_BUILD_DATE, VANTOR_BUILD_TIME))) + "\n";
}

class VantorLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-loaders-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  std::string home_;
};

}  // namespace

TEST_F(VantorLoadersTest, FreshHomeListsRaytraceThenPhotometric) {
  const QuarnRun run = RunQuarn({"--home", home_ + "/fresh", "-c", "_ListPlugIns"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(run.Has(kRaytraceLine)) << run.output;
  ASSERT_TRUE(run.Has(kPhotometricLine)) << run.output;
  EXPECT_LT(run.Where(kRaytraceLine), run.Where(kPhotometricLine));
  EXPECT_FALSE(run.Has("did not start")) << run.output;
  EXPECT_FALSE(run.Has("failed to load")) << run.output;
}

TEST_F(VantorLoadersTest, FreshHomeLoadsFromTheInstallerDefaults) {
  const QuarnRun run = RunQuarn({"--home", home_ + "/fresh", "-c", "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\""});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const size_t raytrace = run.Where(LoadingLine("Vantor Raytrace 2.0"));
  const size_t photometric = run.Where(LoadingLine("Vantor Photometric 2.0"));
  ASSERT_NE(raytrace, std::string::npos) << run.output;
  ASSERT_NE(photometric, std::string::npos);
  EXPECT_LT(raytrace, photometric);
  EXPECT_TRUE(run.Has("The current renderer is \"Vantor Photometric 2.0\"."));
  EXPECT_FALSE(run.Has("Vantor Load Error")) << run.output;
  std::ifstream registry(home_ + "/fresh/registry.txt");
  const std::string saved((std::istreambuf_iterator<char>(registry)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("Ostrel"), std::string::npos);
}

TEST_F(VantorLoadersTest, AHomeWithARegistryButNoPathsReportsTheFailedLoad) {
  // A first run without plug-ins leaves a registry without the product's
  // values; the installer defaults are for fresh homes only.
  const std::string empty = home_ + "/no-plugins";
  std::filesystem::create_directories(empty);
  ASSERT_EQ(RunQuarn({"--home", home_ + "/used", "--plugins", empty, "-c", "_ListPlugIns"}).exit_code, 0);
  const QuarnRun run = RunQuarn({"--home", home_ + "/used", "-c", "_ListPlugIns"});
  EXPECT_TRUE(run.Has("Unable to load plug-in \"Vantor Raytrace 2.0\", required registry entries are missing"))
      << run.output;
  EXPECT_TRUE(run.Has("Loading Vantor Raytrace 2.0 version"));
  EXPECT_TRUE(run.Has("The plug-in \"Vantor Raytrace 2.0\" failed to load."));
  EXPECT_TRUE(run.Has("No plug-ins are loaded."));
}

TEST_F(VantorLoadersTest, PhotometricLoaderFirstListsPhotometricFirst) {
  const QuarnRun run =
      RunQuarn({"--home", home_ + "/fresh", "--plugins", REVERSED_LOADER_FOLDER, "-c", "_ListPlugIns"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(run.Has(kRaytraceLine)) << run.output;
  ASSERT_TRUE(run.Has(kPhotometricLine)) << run.output;
  EXPECT_LT(run.Where(kPhotometricLine), run.Where(kRaytraceLine));
}

TEST_F(VantorLoadersTest, SecondRunWithTheSameHomeStartsTheSame) {
  // The first run leaves its registry and profile in the home folder; the
  // plug-ins load from them again.
  ASSERT_EQ(RunQuarn({"--home", home_, "-c", "_ListPlugIns"}).exit_code, 0);
  const QuarnRun run = RunQuarn({"--home", home_, "-c", "_ListPlugIns", "-c", "_ListPlugIns"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_LT(run.Where(kRaytraceLine), run.Where(kPhotometricLine));
  EXPECT_NE(run.output.rfind(kRaytraceLine), run.Where(kRaytraceLine));
}
