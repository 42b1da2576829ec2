// The engine's library files (SQLite databases of folders and
// definitions). The first byte picks the content type; the rest is the
// file. Every folder is walked and every definition loaded, as the library
// browser and the material hooks would. Reading never writes the file, and
// a definition that does not load leaves the object it was loaded into as
// it was.
#include <ox3objects.h>
#include <win32/paths.h>

#include <string>

#include "FuzzSupport.h"

namespace {

std::string Bytes(const COx3WriteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), size_t(buffer.BufferSize()));
}

template <class Definition>
void LoadOne(const std::wstring& item, const std::wstring& library, int (Definition::*write)(COx3WriteBuffer*)) {
  Definition definition;
  COx3WriteBuffer before;
  FUZZ_CHECK((definition.*write)(&before) > 0);
  if (definition.Load(item.c_str(), library.c_str()) == 1) return;
  COx3WriteBuffer after;
  FUZZ_CHECK((definition.*write)(&after) > 0);
  FUZZ_CHECK(Bytes(after) == Bytes(before));
}

struct Material : COx3Material {
  int WriteRecord(COx3WriteBuffer* b) { return Write(b, 0); }
};

void Load(int type, const std::wstring& item, const std::wstring& library) {
  switch (type) {
    case 0: LoadOne<Material>(item, library, &Material::WriteRecord); break;
    case 1: LoadOne<COx3PlantDef>(item, library, &COx3PlantDef::Write); break;
    default: LoadOne<COx3LuminaireDef>(item, library, &COx3LuminaireDef::Write); break;
  }
}

std::vector<std::wstring> Names(COx3Library& library, bool subfolders) {
  std::vector<std::wstring> names;
  if ((subfolders ? library.FirstSubfolder() : library.FirstDefinition()) != 1) return names;
  do {
    wchar_t name[512];
    FUZZ_CHECK(library.CurrentName(name) == 1);
    names.emplace_back(name);
  } while (names.size() < 64 && library.Next() == 1);
  return names;
}

void Walk(COx3Library& library, int type, const std::wstring& file, const std::wstring& folder, int depth, int& loads) {
  if (library.SetFolder(folder.c_str()) != 1) return;
  for (const std::wstring& name : Names(library, false))
    if (loads++ < 64) Load(type, folder + name, file);
  if (depth >= 6) return;
  for (const std::wstring& name : Names(library, true)) Walk(library, type, file, folder + name + L"\\", depth + 1, loads);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int type = data[0] % 3;
  ++data, --size;
  const char* names[] = {"input.mlib", "input.plib", "input.llib"};
  const std::string path = fuzz::WriteScratchFile(names[type], data, size);
  const std::wstring file = win32::ToWindowsPath(path);
  COx3MaterialLibrary materials;
  COx3PlantLibrary plants;
  COx3LightingLibrary lights;
  COx3Library* libraries[] = {&materials, &plants, &lights};
  COx3Library& library = *libraries[type];
  if (library.SetName(file.c_str()) == 1) {
    int loads = 0;
    Walk(library, type, file, L"", 0, loads);
  }
  fuzz::Bytes after;
  FUZZ_CHECK(fuzz::ReadLinuxFile(path, after));
  FUZZ_CHECK(after == fuzz::Bytes(data, data + size));
  return 0;
}
