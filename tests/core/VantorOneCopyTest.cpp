// A loader plug-in file loaded into a program that links the library's code
// (a test or fuzz program) starts its plug-in in the library the program
// already holds: the file asks for libVantor.so, and the library the
// program links has that name. A second copy would bring a second
// application object, module state and set of registered classes.
#include <QuarnSdk.h>

#include <fstream>
#include <set>
#include <string>

#include "VantorTest.h"
#include "win32/paths.h"

namespace {

class VantorOneCopyTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
};

// The files of the process's mapped libraries named libVantor.so.
std::set<std::string> MappedVantorLibraries() {
  std::set<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos && line.size() >= 13 && line.compare(line.size() - 13, 13, "/libVantor.so") == 0)
      files.insert(line.substr(slash));
  }
  return files;
}

TEST_F(VantorOneCopyTest, ALoaderFileStartsItsPlugInInTheLinkedLibrary) {
  const std::set<std::string> before = MappedVantorLibraries();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(App().PlugInCount(), 0);

  ASSERT_TRUE(Host().LoadPlugInFile(win32::ToWindowsPath(RAYTRACE_LOADER).c_str())) << History();
  EXPECT_EQ(MappedVantorLibraries(), before);
  ASSERT_EQ(App().PlugInCount(), 1);
  ASSERT_NE(Raytrace(), nullptr);
  EXPECT_TRUE(Host().IsPlugInLoaded(Raytrace()));
  LX_wString file;
  ASSERT_TRUE(Raytrace()->GetPlugInFileName(file));
  EXPECT_EQ(win32::ToLinuxPath(std::wstring(file)), *before.begin());
}

}  // namespace
