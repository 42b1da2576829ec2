// Writing the material transport stream: what the model uses is collected
// and written record by record.
//
// This runs on the export job's worker thread as well as inside the host's
// document write, so it shows nothing itself: its two warnings go through
// ShowTransportWarning, which the job routes to the user-interface thread.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <cstdio>
#include <cwchar>
#include <functional>

#include "MaterialTransferFile.h"
#include "TransportContentRecord.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "libraries/LibraryFiles.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

// A text of one of the engine's fixed-size node buffers, which need not be
// terminated within the buffer.
LX_wString NodeText(const wchar_t (&text)[512]) { return LX_wString(text, static_cast<int>(wcsnlen(text, 512))); }

// An end marker: a chunk with nothing in it.
bool WriteEndMarker(LX_BinaryArchive& archive, unsigned int typecode) {
  if (!archive.BeginWriteChunk(typecode, 0)) return false;
  return archive.EndWriteChunk();
}

// One definition record: the record chunk holding the data chunk (version
// 1.0, key, name, library, the engine's bytes compressed) and the end
// marker. `serialise` fills the buffer and answers the size (above 0 on
// success). Every chunk begun is ended, also after a failure, so that the
// archive's chunks stay balanced.
bool WriteDefinitionRecord(LX_BinaryArchive& archive, unsigned int recordType, unsigned int dataType,
                           unsigned int endType, const LX_wString& key, const wchar_t* name, const wchar_t* library,
                           const std::function<int(COx3WriteBuffer&)>& serialise) {
  if (!archive.BeginWriteChunk(recordType, 0)) return false;
  bool ok = archive.BeginWriteChunk(dataType, 0);
  if (ok) {
    ok = archive.WriteChunkVersion(1, 0);
    if (ok) {
      COx3WriteBuffer buffer;
      const int size = serialise(buffer);
      ok = size > 0 && size <= buffer.BufferSize() && archive.WriteString(key) &&
           archive.WriteString(LX_wString(name)) && archive.WriteString(LX_wString(library)) &&
           archive.WriteCompressedBuffer(static_cast<size_t>(size), buffer.Buffer());
    }
    if (!archive.EndWriteChunk()) ok = false;
  }
  if (ok) ok = WriteEndMarker(archive, endType);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

}  // namespace

bool CVantorExportMaterials::WriteFile(COx3Doc* oxdoc, const wchar_t* path, CQuarnDoc* doc, bool quiet) {
  if (doc == nullptr || path == nullptr || *path == 0) return false;
  m_FileName = path;
  m_pDoc = doc;
  m_pOxDoc = oxdoc;
  // Written beside the file and put in its place only when the whole
  // stream is written: a failure never costs the user the earlier file.
  if (!m_File.OpenReplacement(path, quiet)) return false;
  bool ok = false;
  {
    LX_BinaryFile archive(LX::archive_mode::write, m_File.Handle());
    ok = Write(oxdoc, doc, archive, quiet);
  }
  if (ok) return m_File.Commit(quiet);
  m_File.Close();
  return false;
}

bool CVantorExportMaterials::Write(COx3Doc* oxdoc, CQuarnDoc* doc, LX_BinaryArchive& archive, bool quiet) {
  m_pOxDoc = oxdoc;
  m_pDoc = doc;
  TransportWriteContent->Empty();
  m_MaterialKeys.Empty();
  m_PlantKeys.Empty();
  m_Bitmaps.Empty();
  m_NotCarried.Empty();

  LX_wString error;
  if (m_FileName.IsEmpty())
    error = LocalizeString(L"Error writing file", 537);
  else
    error.Format(LocalizeString(L"Error writing file %s", 538), m_FileName.Array());
  if (!archive.WriteString(VANTOR_TRANSPORT_HEADER) || !archive.BeginWriteChunk(TRANSPORT_BODY, 0)) {
    if (!quiet) ShowTransportWarning(error);
    return false;
  }

  bool ok = archive.BeginWriteChunk(TRANSPORT_VERSION, 0);
  if (ok) {
    ok = archive.WriteChunkVersion(1, 0);
    if (!archive.EndWriteChunk()) ok = false;
  }

  if (ok && doc != nullptr) {
    const CQuarnMaterialTable& materials = doc->MaterialTable();
    for (int i = 0; ok && i < materials.MaterialCount(); i++) ok = WriteHostMaterial(archive, materials[i]);
  }

  // Every object that is not deleted (normal, locked or hidden); lights are
  // left out by the iterator.
  if (ok && doc != nullptr) {
    CQuarnObjectIterator objects(*doc, CQuarnObjectIterator::undeleted_objects, CQuarnObjectIterator::active_objects);
    objects.IncludeLights(false);
    objects.IncludeGrips(false);
    for (const CQuarnObject* object = objects.First(); ok && object != nullptr; object = objects.Next()) {
      if (const CVantorDecalUserData* decals = CVantorDecalUserData::FindOnObject(object)) {
        for (const COx3Decal* decal = decals->FirstDecal(); decal != nullptr; decal = decal->Next()) {
          wchar_t fileName[260] = {};
          decal->FileName(fileName, 260);
          AddBitmap(fileName);
        }
      }
      if (const CVantorPlantUserData* plant = GetPlantUserData(object)) ok = WritePlant(archive, *plant);
    }
  }

  if (ok && oxdoc != nullptr) {
    if (COx3Environment* environment = oxdoc->Environment()) {
      wchar_t name[512] = {};
      wchar_t library[260] = {};
      if (environment->GroundPlaneMaterial(name, library) > 0 && name[0] != 0 && library[0] != 0) {
        COx3Material material;
        if (LoadRenderedMaterial(name, library, material)) ok = WriteMaterialRecord(archive, material);
      }
      if (const COx3BackgroundImageMap* map = environment->BackgroundImageMap()) {
        wchar_t fileName[260] = {};
        if (map->FileName(fileName, 260) > 0 && fileName[0] != 0) AddBitmap(fileName);
      }
    }
    if (COx3GlobalReflectedEnv* reflected = oxdoc->ReflectedEnvironment()) {
      if (const COx3BackgroundImageMap* map = reflected->BackgroundImageMap()) {
        wchar_t fileName[260] = {};
        if (map->FileName(fileName, 260) > 0 && fileName[0] != 0) AddBitmap(fileName);
      }
    }
  }

  // A bitmap counts as carried only with its bytes: a file that could not
  // be read leaves an empty record.
  LX_ClassArray<LX_wString> carried;
  if (ok) {
    const int count = m_Bitmaps.Count();
    for (int i = 0; ok && i < count; i++) {
      if (m_Bitmaps[i].IsEmpty()) continue;
      ok = archive.BeginWriteChunk(TRANSPORT_BITMAP_RECORD, 0);
      if (!ok) break;
      bool withBytes = false;
      ok = WriteBitmapRecord(archive, m_Bitmaps[i], withBytes);
      if (!archive.EndWriteChunk()) ok = false;
      if (ok && withBytes) carried.Append(m_Bitmaps[i]);
    }
  }
  m_Bitmaps = carried;

  if (ok) ok = WriteEndMarker(archive, TRANSPORT_END_OF_RECORDS);
  if (!archive.EndWriteChunk()) ok = false;
  TransportWriteContent->m_Materials = m_MaterialKeys;
  TransportWriteContent->m_Plants = m_PlantKeys;
  TransportWriteContent->m_Bitmaps = m_Bitmaps;
  TransportWriteContent->m_NotCarried = m_NotCarried;
  return ok;
}

void CVantorExportMaterials::NoteNotCarried(const LX_wString& text) {
  for (const LX_wString& noted : m_NotCarried)
    if (noted.EqualNoCase(text)) return;
  m_NotCarried.Append(text);
}

void CVantorExportMaterials::NoteNotLoaded(const wchar_t* kind, const wchar_t* name, const wchar_t* library,
                                           const wchar_t* file) {
  // A library the search found is named as it was found, which may be
  // another file than the one the model names (a file of that name beside
  // the model, or a link there).
  LX_wString text;
  if (file != nullptr && *file != 0)
    text.Format(L"not read: %s \"%s\" of the library file \"%s\"", kind, name, file);
  else
    text.Format(L"not found: %s \"%s\" of the library \"%s\"", kind, name, library);
  NoteNotCarried(text);
}

bool CVantorExportMaterials::LoadRenderedMaterial(const wchar_t* name, const wchar_t* library,
                                                  COx3Material& material) {
  LX_wString itemName, reference, file;
  if (ResolveModelMaterial(name, library, itemName, reference, &file) && material.Load(itemName, reference) != 0)
    return true;
  NoteNotLoaded(L"material", name, library, file);
  return false;
}

bool CVantorExportMaterials::WriteHostMaterial(LX_BinaryArchive& archive, const CQuarnMaterial& material) {
  if (material.IsDeleted() || material.IsReference()) return true;
  for (const LX_Texture::TYPE type : {LX_Texture::bitmap_texture, LX_Texture::bump_texture}) {
    const int texture = material.FindTexture(nullptr, type, -1);
    if (texture >= 0) AddBitmap(material.m_textures[texture].m_filename);
  }
  if (!IsVantorPlugInUuid(material.MaterialPlugInUuid()) || material.MaterialName().IsEmpty() ||
      material.Library().IsEmpty())
    return true;
  COx3Material loaded;
  if (!LoadRenderedMaterial(material.MaterialName(), material.Library(), loaded)) return true;
  return WriteMaterialRecord(archive, loaded);
}

bool CVantorExportMaterials::WriteMaterialRecord(LX_BinaryArchive& archive, COx3Material& material) {
  COx3MapListNode* maps = material.MapList();
  for (const COx3MapListNode* node = maps; node != nullptr; node = node->next) AddBitmap(NodeText(node->fileName));
  COx3Material::ReleaseMapList(maps);

  wchar_t name[512] = {};
  wchar_t library[260] = {};
  material.Name(name, 512);
  material.Library(library, 260);
  if (name[0] == 0 || library[0] == 0) return true;
  LX_wString key;
  MakeDefinitionKey(key, library, name);
  if (!AddMaterialKey(key)) return true;
  return WriteDefinitionRecord(archive, TRANSPORT_MATERIAL_RECORD, TRANSPORT_MATERIAL_DATA, TRANSPORT_MATERIAL_END,
                               key, name, library,
                               [&material](COx3WriteBuffer& buffer) { return material.Write(&buffer, 0); });
}

bool CVantorExportMaterials::WritePlant(LX_BinaryArchive& archive, const CVantorPlantUserData& plant) {
  wchar_t name[512] = {};
  wchar_t library[260] = {};
  plant.Plant.Name(name, 512);
  plant.Plant.Library(library, 260);
  if (name[0] == 0 || library[0] == 0) return true;
  // The definition the render loads: found as the render finds it.
  COx3PlantDef definition(nullptr);
  LX_wString itemName, reference, file;
  if (!ResolveModelPlant(name, library, itemName, reference, &file) || definition.Load(itemName, reference) < 1) {
    NoteNotLoaded(L"plant", name, library, file);
    return true;
  }
  LX_wString key;
  MakeDefinitionKey(key, library, name);
  if (!AddPlantKey(key)) return true;

  // Each entry is "<library>\<separator><item path>". An entry that ends at
  // or just after its backslash names no material.
  COx3MapListNode* materials = definition.PlantMaterialList();
  for (const COx3MapListNode* node = materials; node != nullptr; node = node->next) {
    const LX_wString entry = NodeText(node->fileName);
    const int slash = entry.Find(L'\\');
    if (slash < 0 || slash + 2 >= entry.Length()) continue;
    COx3Material material;
    if (LoadRenderedMaterial(entry.Mid(slash + 2), entry.Left(slash), material)) WriteMaterialRecord(archive, material);
  }
  COx3PlantDef::ReleasePlantMaterialList(materials);

  // A map the search cannot find by its stored path may still be found by
  // its file name.
  COx3MapListNode* maps = definition.PlantMapList();
  for (const COx3MapListNode* node = maps; node != nullptr; node = node->next) {
    const LX_wString fileName = NodeText(node->fileName);
    if (AddBitmap(fileName) >= 0) continue;
    const int slash = fileName.ReverseFind(L'\\');
    if (slash > 0) AddBitmap(fileName.Mid(slash + 1));
  }
  COx3PlantDef::ReleasePlantMapList(maps);

  return WriteDefinitionRecord(archive, TRANSPORT_PLANT_RECORD, TRANSPORT_PLANT_DATA, TRANSPORT_PLANT_END, key, name,
                               library,
                               [&definition](COx3WriteBuffer& buffer) { return definition.Write(&buffer); });
}

bool CVantorExportMaterials::WriteBitmapRecord(LX_BinaryArchive& archive, const wchar_t* path, bool& carried) {
  carried = false;
  if (!archive.BeginWriteChunk(TRANSPORT_BITMAP_DATA, 0)) return false;
  bool ok = archive.WriteChunkVersion(1, 0) && archive.WriteString(LX_wString(path));
  if (ok) {
    // Others may go on reading the picture while it is copied, not change it.
    if (FILE* file = _wfsopen(path, L"rb", _SH_DENYWR)) {
      unsigned int count = 0;
      if (_fseeki64(file, 0, SEEK_END) == 0) {
        const long long length = _ftelli64(file);
        if (length > 0) count = static_cast<unsigned int>(static_cast<unsigned long long>(length) & 0xFFFFFFFFull);
      }
      if (_fseeki64(file, 0, SEEK_SET) != 0 || !m_File.Reserve(count)) count = 0;
      ok = archive.WriteLong(count);
      if (ok && count > 0) {
        ok = std::fread(m_File.Scratch().Buffer(), 1, count, file) == count &&
             archive.WriteByte(count, m_File.Scratch().Buffer());
        carried = ok;
      }
      std::fclose(file);
    } else {
      ok = archive.WriteLong(0u);
    }
  }
  if (!archive.EndWriteChunk()) ok = false;
  if (ok) ok = WriteEndMarker(archive, TRANSPORT_BITMAP_END);
  return ok;
}
