// The engine's radiosity solution files (".vtr"). A refused file leaves the
// document as it was (its settings write the same bytes, its meshes stay);
// an accepted one writes, reads back and writes the same bytes.
#include <ox3objects.h>
#include <win32/paths.h>

#include "FuzzSupport.h"

namespace {

std::string Settings(COx3Doc& doc) {
  COx3WriteBuffer buffer;
  FUZZ_CHECK(doc.Write(&buffer) > 0);
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), size_t(buffer.BufferSize()));
}

fuzz::Bytes Written(COx3Doc& doc, const char* name) {
  const std::string path = fuzz::ScratchFolder() + "/" + name;
  FUZZ_CHECK(doc.WriteRadiosityFile(win32::ToWindowsPath(path).c_str(), nullptr, nullptr, 0, 0, 0) == 1);
  fuzz::Bytes bytes;
  FUZZ_CHECK(fuzz::ReadLinuxFile(path, bytes));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static COx3Doc doc;
  static COx3View view(&doc, L"fuzz");
  const std::string settings = Settings(doc);
  const int meshes = doc.MeshCount();
  const std::string path = fuzz::WriteScratchFile("input.vtr", data, size);
  if (doc.ReadRadiosityFile(win32::ToWindowsPath(path).c_str(), &view, nullptr, nullptr, 0, 0) != 1) {
    FUZZ_CHECK(Settings(doc) == settings);
    FUZZ_CHECK(doc.MeshCount() == meshes);
    return 0;
  }
  const fuzz::Bytes first = Written(doc, "first.vtr");
  FUZZ_CHECK(doc.ReadRadiosityFile(win32::ToWindowsPath(fuzz::ScratchFolder() + "/first.vtr").c_str(), &view,
                                   nullptr, nullptr, 0, 0) == 1);
  FUZZ_CHECK(Written(doc, "second.vtr") == first);
  doc.RemoveAllGeometry();
  return 0;
}
