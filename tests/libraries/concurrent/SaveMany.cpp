// One of two processes that write one library at once:
//
//   SaveMany <library path> <tag>
//
// makes the library unless it is there, then saves 200 materials, each as
// a call of its own: half at the root under names of its own, half into ten
// folders that the other process makes too. Exits 0 when every call
// succeeded.
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::wstring library = win32::ToWindowsPath(argv[1]);
  const std::wstring tag = win32::FromUtf8(argv[2]);
  COx3MaterialLibrary file;
  file.SetName(library.c_str());
  if (file.Create(0) < 0) return 3;
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    COx3Material material;
    material.SetColor(float(i) / 200.0f, 0.5f, 0.5f);
    std::wstring item;
    if (i % 2 == 0) {
      item = tag + L" " + std::to_wstring(i);
    } else {
      const std::wstring folder = L"Shared " + std::to_wstring(i / 2 % 10) + L"\\";
      if (file.CreateFolder(folder.c_str()) != 0) ++failures;
      item = folder + tag + L" " + std::to_wstring(i);
    }
    if (material.Save(item.c_str(), library.c_str(), nullptr) != 1) ++failures;
  }
  if (failures != 0) std::fprintf(stderr, "%d calls failed\n", failures);
  return failures == 0 ? 0 : 1;
}
