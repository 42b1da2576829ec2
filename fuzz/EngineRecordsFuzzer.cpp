// The engine's serialised records (document settings, meshes, the light
// kinds, environment, reflected environment, sun, materials, plant and
// light fixture definitions) and its ".uni" string files. The first byte
// picks the reader. A refused record leaves the object as it was (it writes
// the same bytes); an accepted one writes, reads back and writes the same
// bytes. A refused string file leaves the strings as they were.
#include <ox3objects.h>
#include <win32/paths.h>

#include <functional>
#include <memory>
#include <string>

#include "FuzzSupport.h"

namespace {

std::string Bytes(const COx3WriteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), size_t(buffer.BufferSize()));
}

COx3Doc& Doc() {
  static COx3Doc doc;
  return doc;
}

// One record class: how to make a fresh object, write it and read it.
struct RecordKind {
  std::function<std::shared_ptr<void>()> make;
  std::function<int(void*, COx3WriteBuffer*)> write;
  std::function<int(void*, const void*, int)> read;
};

template <class T>
RecordKind Kind(std::function<T*()> make) {
  return {[make] { return std::shared_ptr<void>(make(), [](void* p) { delete static_cast<T*>(p); }); },
          [](void* p, COx3WriteBuffer* b) { return static_cast<T*>(p)->Write(b); },
          [](void* p, const void* bytes, int n) { return static_cast<T*>(p)->Read(bytes, n); }};
}

// Materials take flags on both sides; the record is the same for all.
RecordKind MaterialKind() {
  return {[] { return std::shared_ptr<void>(new COx3Material, [](void* p) { delete static_cast<COx3Material*>(p); }); },
          [](void* p, COx3WriteBuffer* b) { return static_cast<COx3Material*>(p)->Write(b, 0); },
          [](void* p, const void* bytes, int n) { return static_cast<COx3Material*>(p)->Read(bytes, n, 0); }};
}

const std::vector<RecordKind>& Kinds() {
  static const std::vector<RecordKind> kinds = {
      Kind<COx3Doc>([] { return new COx3Doc; }),
      Kind<COx3Mesh>([] { return new COx3Mesh(&Doc()); }),
      Kind<COx3PointLight>([] { return new COx3PointLight(&Doc(), 0); }),
      Kind<COx3SpotLight>([] { return new COx3SpotLight(&Doc(), 0); }),
      Kind<COx3RectangularLight>([] { return new COx3RectangularLight(&Doc(), 0); }),
      Kind<COx3LinearLight>([] { return new COx3LinearLight(&Doc(), 0); }),
      Kind<COx3ParallelLight>([] { return new COx3ParallelLight(&Doc(), 0); }),
      Kind<COx3GoniometricLight>([] { return new COx3GoniometricLight(&Doc(), 0); }),
      Kind<COx3DaylightSource>([] { return new COx3DaylightSource(&Doc(), 0); }),
      Kind<COx3Environment>([] { return new COx3Environment(&Doc()); }),
      Kind<COx3GlobalReflectedEnv>([] { return new COx3GlobalReflectedEnv(&Doc()); }),
      Kind<COx3Sun>([] { return new COx3Sun(&Doc()); }),
      MaterialKind(),
      Kind<COx3PlantDef>([] { return new COx3PlantDef; }),
      Kind<COx3LuminaireDef>([] { return new COx3LuminaireDef; }),
  };
  return kinds;
}

void ReadRecord(const RecordKind& kind, const uint8_t* data, size_t size) {
  if (size > size_t{1} << 24) return;
  const std::shared_ptr<void> object = kind.make();
  COx3WriteBuffer before;
  FUZZ_CHECK(kind.write(object.get(), &before) > 0);
  if (kind.read(object.get(), data, int(size)) <= 0) {
    COx3WriteBuffer after;
    FUZZ_CHECK(kind.write(object.get(), &after) > 0);
    FUZZ_CHECK(Bytes(after) == Bytes(before));
    return;
  }
  COx3WriteBuffer first;
  FUZZ_CHECK(kind.write(object.get(), &first) > 0);
  const std::shared_ptr<void> again = kind.make();
  FUZZ_CHECK(kind.read(again.get(), first.Buffer(), first.BufferSize()) > 0);
  COx3WriteBuffer second;
  FUZZ_CHECK(kind.write(again.get(), &second) > 0);
  FUZZ_CHECK(Bytes(second) == Bytes(first));
}

void ReadStringFile(const uint8_t* data, size_t size) {
  static COx3Toolkit toolkit;
  static const std::string known = [] {
    const char text[] = "\xFF\xFEO\0X\0003\0U\0N\0I\0 \0001\0\n\0001\0000\0000\0\t\0V\0o\0x\0e\0l\0\n\0";
    const std::string path = fuzz::WriteScratchFile("known.uni", text, sizeof text - 1);
    FUZZ_CHECK(toolkit.LoadUnicodeFile(win32::ToWindowsPath(path).c_str()) == 1);
    return path;
  }();
  (void)known;
  const int count = toolkit.EngineStringCount();
  const std::wstring voxel = toolkit.EngineString(100);
  const std::string path = fuzz::WriteScratchFile("fuzz.uni", data, size);
  if (toolkit.LoadUnicodeFile(win32::ToWindowsPath(path).c_str()) != 1) {
    FUZZ_CHECK(toolkit.EngineStringCount() == count);
    FUZZ_CHECK(toolkit.EngineString(100) == voxel);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t pick = data[0] % (Kinds().size() + 1);
  ++data, --size;
  if (pick == Kinds().size())
    ReadStringFile(data, size);
  else
    ReadRecord(Kinds()[pick], data, size);
  return 0;
}
