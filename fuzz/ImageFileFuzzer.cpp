// The view's image files: the engine's own ".oxi" (type 1) and pictures
// read as the view's light (type 2); the first byte picks the type. A
// refused file leaves the view's image as it was; an accepted ".oxi" writes,
// reads back and writes the same bytes.
#include <ox3objects.h>
#include <win32/paths.h>

#include "FuzzSupport.h"

namespace {

fuzz::Bytes Saved(COx3View& view, const char* name) {
  const std::string path = fuzz::ScratchFolder() + "/" + name;
  fuzz::Bytes bytes;
  if (view.WriteImageFile(win32::ToWindowsPath(path).c_str(), 1) == 1) FUZZ_CHECK(fuzz::ReadLinuxFile(path, bytes));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int type = 1 + data[0] % 2;
  ++data, --size;
  static COx3Doc doc;
  static COx3View view(&doc, L"fuzz");
  const fuzz::Bytes before = Saved(view, "before.oxi");
  const std::string path = fuzz::WriteScratchFile(type == 1 ? "input.oxi" : "input.pic", data, size);
  if (view.ReadImageFile(win32::ToWindowsPath(path).c_str(), type) != 1) {
    FUZZ_CHECK(Saved(view, "after.oxi") == before);
    return 0;
  }
  const fuzz::Bytes first = Saved(view, "first.oxi");
  FUZZ_CHECK(!first.empty());
  const std::string again = fuzz::WriteScratchFile("again.oxi", first.data(), first.size());
  FUZZ_CHECK(view.ReadImageFile(win32::ToWindowsPath(again).c_str(), 1) == 1);
  FUZZ_CHECK(Saved(view, "second.oxi") == first);
  return 0;
}
