// Library files of the engine stand-in: a material library of 2,000
// definitions in 20 folders. Each benchmark iteration is one fresh call, as
// the library controls make them: the file is opened, checked, used in one
// transaction and closed every time.
#include <ox3objects.h>
#include <win32/paths.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFolders = 20;
// Both the number of definitions written to each folder and the count BM_ListFolder expects back,
// so the two stay in step when it changes.
constexpr int kPerFolder = 100;

// The library, made once per process in a temporary folder.
class Library {
 public:
  Library() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so the pattern has
    // to be a writable string.
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/librarybenchXXXXXX";
    m_folder = mkdtemp(pattern.data());
    m_path = win32::ToWindowsPath(m_folder + "/Bench.mlib");
    COx3MaterialLibrary library;
    library.SetName(m_path.c_str());
    library.Create(0);
    for (int f = 0; f < kFolders; ++f) {
      const std::wstring folder = L"Folder " + std::to_wstring(f) + L"\\";
      library.CreateFolder(folder.c_str());
      for (int i = 0; i < kPerFolder; ++i) {
        COx3Material material;
        // Red follows the item and green the folder: Material 42 in Folder 13 gets (0.42, 0.65,
        // 0.5).
        material.SetColor(float(i) / kPerFolder, float(f) / kFolders, 0.5f);
        material.SetBitmapTexture(L"texture.png");
        material.Save((folder + L"Material " + std::to_wstring(i)).c_str(), m_path.c_str(), nullptr);
      }
    }
  }
  ~Library() { std::filesystem::remove_all(m_folder); }
  const wchar_t* Path() const { return m_path.c_str(); }

 private:
  std::string m_folder;
  std::wstring m_path;
};

// The first call builds the library. Each benchmark calls this before its loop, which keeps the
// building out of the measured time.
const Library& TheLibrary() {
  static const Library library;
  return library;
}

void BM_ListFolder(benchmark::State& state) {
  const wchar_t* path = TheLibrary().Path();
  for (auto _ : state) {
    COx3MaterialLibrary library;
    library.SetName(path);
    library.SetFolder(L"Folder 7\\");
    int names = 0;
    if (library.FirstDefinition() > 0) {
      do {
        wchar_t name[512];
        // The results are summed, so the check below passes only if they add up to 100, as when
        // each name yields 1.
        names += library.CurrentName(name, 512);
      } while (library.Next() > 0);
    }
    if (names != kPerFolder) state.SkipWithError("the folder did not list whole");
  }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_LoadDefinition(benchmark::State& state) {
  const wchar_t* path = TheLibrary().Path();
  for (auto _ : state) {
    COx3Material material;
    if (material.Load(L"Folder 13\\Material 42", path) != 1) state.SkipWithError("the load failed");
  }
}
BENCHMARK(BM_LoadDefinition)->Unit(benchmark::kMillisecond);

void BM_SaveDefinition(benchmark::State& state) {
  const wchar_t* path = TheLibrary().Path();
  COx3Material material;
  material.SetColor(0.2f, 0.4f, 0.6f);
  int n = 0;
  for (auto _ : state) {
    // Names wrap after 50 saves: pass 50 uses "Saved 0" again, which bounds the distinct names
    // however long the benchmark runs. They go to Folder 3, away from the Folder 7 that
    // BM_ListFolder counts.
    const std::wstring item = L"Folder 3\\Saved " + std::to_wstring(n++ % 50);
    if (material.Save(item.c_str(), path, nullptr) != 1) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveDefinition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
