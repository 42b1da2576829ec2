// A small model for material transport tests: an open model with the
// raytrace plug-in current, libraries made through the engine's library
// calls in the product's support folder (so that library names resolve),
// host materials tied to library materials, plants and decals on objects,
// and picture files with bytes of their own.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorPlugIn.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "libraries/MaterialTransferFile.h"
#include "libraries/TransportContentRecord.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"

namespace transport {

using Bytes = std::vector<unsigned char>;

// One material of a test library: its item path and the picture of its
// bitmap texture (empty: none).
struct LibraryMaterial {
  std::wstring name;
  std::wstring bitmap;
};

class TransportTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(doc = Host().NewDocument(), nullptr);
    ASSERT_TRUE(Host().RunScript(L"_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\"", 0));
    ASSERT_NE(oxdoc = App().GetCurrentOxDoc(), nullptr);
  }
  void TearDown() override {
    TransportWriteContent->Empty();
    TransportReadContent->Empty();
    VantorTest::TearDown();
  }

  // A Windows path in the support folder or in the home folder.
  std::wstring Support(const std::wstring& name) const {
    return std::wstring(App().m_SupportFolder.Array()) + L"\\" + name;
  }
  std::wstring InHome(const std::wstring& name) const { return HomeWindowsPath() + L"\\" + name; }

  // Writes a file (Windows path) with the bytes; its folder must exist.
  static void WriteBytes(const std::wstring& path, const Bytes& bytes) {
    std::ofstream out(win32::ToLinuxPath(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes ReadBytes(const std::wstring& path) {
    std::ifstream in(win32::ToLinuxPath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A picture of size bytes (at least 64) whose bytes are its own: a BMP of
  // one row of 24-bit pixels, the rest of the file after it. Only files
  // the picture loader reads are carried.
  std::wstring MakePicture(const std::wstring& path, unsigned char seed, size_t size = 300) const {
    Bytes bytes(size);
    for (size_t i = 0; i < size; i++) bytes[i] = static_cast<unsigned char>(seed + i * 7);
    const auto put = [&bytes](size_t at, uint32_t value, int count) {
      for (int i = 0; i < count; i++) bytes[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    const uint32_t width = static_cast<uint32_t>((size - 54 - 3) / 3);
    bytes[0] = 'B', bytes[1] = 'M';
    put(2, static_cast<uint32_t>(size), 4);
    put(6, 0, 4);
    put(10, 54, 4);         // the pixels' offset
    put(14, 40, 4);         // the info header's size
    put(18, width, 4);
    put(22, 1, 4);          // one row
    put(26, 1, 2);          // one plane
    put(28, 24, 2);         // bits a pixel
    put(30, 0, 4);          // not compressed
    std::fill(bytes.begin() + 34, bytes.begin() + 54, 0);   // sizes, resolution and palette left to the reader
    WriteBytes(path, bytes);
    return path;
  }

  // A material library file (Windows path with ".mlib") with the materials.
  static void MakeMaterialLibrary(const std::wstring& path, const std::vector<LibraryMaterial>& materials) {
    COx3MaterialLibrary library;
    library.SetName(path.c_str());
    ASSERT_EQ(library.Create(0), 1);
    float shade = 0.1f;
    for (const LibraryMaterial& entry : materials) {
      COx3Material material;
      material.SetColor(shade, 0.5f, 1.0f - shade);
      shade += 0.2f;
      if (!entry.bitmap.empty()) material.SetBitmapTexture(entry.bitmap.c_str());
      ASSERT_EQ(material.Save(entry.name.c_str(), path.c_str(), nullptr), 1);
    }
  }
  // A plant library with one tree whose bark and leaf are library
  // materials ("<library name>", "<item path>"), with the map files.
  static void MakePlantLibrary(const std::wstring& path, const wchar_t* name, const wchar_t* materialLibrary,
                               const wchar_t* bark, const wchar_t* leaf, const std::vector<std::wstring>& maps) {
    COx3PlantLibrary library;
    library.SetName(path.c_str());
    ASSERT_EQ(library.Create(0), 1);
    COx3PlantDef tree(nullptr);
    tree.SetKind(COx3PlantDef::tree);
    tree.SetDiameters(2.0, 6.0);
    tree.SetHeight(5.0);
    tree.SetBarkMaterial(materialLibrary, bark);
    tree.SetLeafMaterial(materialLibrary, leaf);
    for (const std::wstring& map : maps) tree.AddMapFileName(map.c_str());
    ASSERT_EQ(tree.Save(name, path.c_str(), nullptr), 1);
  }

  // A host material that stands for a library material; its index.
  int AddLibraryMaterial(const wchar_t* name, const std::wstring& library, const wchar_t* bump = nullptr) {
    LX_Material material;
    material.SetMaterialName(name);
    material.SetLibrary(library.c_str());
    material.SetMaterialPlugInUuid(VantorMaterialPlugInId);
    if (bump != nullptr) material.AddTexture(bump, LX_Texture::bump_texture);
    return doc->MaterialTable().AddMaterial(material, true);
  }
  // A small mesh object; its user data is attached by the callers.
  CQuarnObject* AddObject(const wchar_t* name) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    return doc->AddMeshObject(PlaneMesh(0.5), &attributes);
  }
  // An object holding a plant of the definition.
  CQuarnObject* AddPlant(const wchar_t* name, const std::wstring& library) {
    CQuarnObject* object = AddObject(name);
    if (object == nullptr) return nullptr;
    auto* record = new CVantorPlantUserData();
    record->Plant.SetName(name);
    record->Plant.SetLibrary(library.c_str());
    return object->AttachAttributeUserData(record) ? object : nullptr;
  }
  // An object with one planar decal showing the picture.
  CQuarnObject* AddDecal(const wchar_t* name, const std::wstring& picture) {
    CQuarnObject* object = AddObject(name);
    if (object == nullptr) return nullptr;
    auto* record = new CVantorDecalUserData();
    CVantorOxDecal* decal = CreateVantorOxDecal(1);
    if (decal == nullptr) return nullptr;
    decal->SetFileName(picture.c_str());
    record->AppendDecal(decal);
    return object->AttachAttributeUserData(record) ? object : nullptr;
  }

  // The stream that one run writes into memory; its bytes.
  Bytes WriteToMemory(CVantorExportMaterials& run, bool expectSuccess = true) {
    LX_MemoryArchive archive(LX::archive_mode::write);
    EXPECT_EQ(run.Write(oxdoc, doc, archive, true), expectSuccess);
    return Bytes(archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer());
  }

  static std::vector<std::wstring> List(const LX_ClassArray<LX_wString>& list) {
    std::vector<std::wstring> out;
    for (int i = 0; i < list.Count(); i++) out.emplace_back(list[i].Array());
    return out;
  }

  CQuarnDoc* doc = nullptr;
  COx3Doc* oxdoc = nullptr;
};

}  // namespace transport
