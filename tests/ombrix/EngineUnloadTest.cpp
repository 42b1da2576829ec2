// The engine's libraries go without leaving a thread behind: a render runs
// the engine's thread pool, and once the module that used the engine is
// unloaded (the engine library, Embree and its pool with it), no thread of
// theirs may still run, or it runs in unmapped code.
#include <dirent.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
  }
  return count;
}

TEST(EngineUnloadTest, NoThreadOutlivesTheEnginesLibraries) {
  // A sanitizer may start a thread of its own with the first thread the
  // process makes: that one is there before the count is taken.
  std::thread([] {}).join();
  const int before = ThreadCount();
  void* module = dlopen(ENGINE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto render = reinterpret_cast<int (*)()>(dlsym(module, "RenderOnTheEnginesThreads"));
  auto release = reinterpret_cast<void (*)()>(dlsym(module, "ReleaseTheEngine"));
  ASSERT_NE(render, nullptr);
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(render(), 1);
  release();
  ASSERT_EQ(dlclose(module), 0);

  EXPECT_EQ(dlopen(ENGINE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the engine library is still loaded";
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
