// Reading the material transport stream: each definition is placed into a
// library and each bitmap into the destination folder.
//
// The stream may come from anywhere (a model received by mail, a file
// someone handed over), so nothing in it chooses where a file is written:
// library paths are reduced to their file names and looked up on the
// library search path, bitmap paths to their file names inside the
// destination folder, and every size is bounded by what is left of the
// chunk that holds it.
//
// A record that cannot be read or placed is passed over and named with why
// (m_NotExtracted); the run reads on, and its end says what it left out.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "MaterialTransferFile.h"
#include "TransportContentRecord.h"
#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryDefinition.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorSceneObjectTranslation.h"
#include "render/VantorToolkit.h"

namespace {

constexpr char kHeader[] = "Vantor 2.0 material file";

// The text after the last backslash or forward slash (all of it when there
// is neither).
LX_wString LastComponent(const wchar_t* path) {
  const LX_wString text = path != nullptr ? path : L"";
  const int cut = std::max(text.ReverseFind(L'\\'), text.ReverseFind(L'/'));
  return cut < 0 ? text : text.Mid(cut + 1);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, whatever
// extension follows them and whatever blanks end the name.
bool IsReservedDeviceName(const LX_wString& name) {
  LX_wString base = name;
  const int dot = base.Find(L'.');
  if (dot >= 0) base = base.Left(dot);
  base.TrimRight(L" ");
  static const wchar_t* const plain[] = {L"CON", L"PRN", L"AUX", L"NUL"};
  for (const wchar_t* reserved : plain)
    if (base.EqualNoCase(reserved)) return true;
  if (base.Length() == 4 && (base.Left(3).EqualNoCase(L"COM") || base.Left(3).EqualNoCase(L"LPT")))
    return base[3] >= L'1' && base[3] <= L'9';
  return false;
}

// A file name from the stream that may name a file in a folder of ours: not
// empty, no "." or "..", no drive or stream colon, no device.
bool IsPlainFileName(const LX_wString& name) {
  if (name.IsEmpty() || name.EqualNoCase(L".") || name.EqualNoCase(L"..")) return false;
  if (name.Find(L':') >= 0) return false;
  return !IsReservedDeviceName(name);
}

const wchar_t* ExtensionOf(int contentType) {
  switch (contentType) {
    case 1: return L".plib";
    case 2: return L".llib";
    default: return L".mlib";
  }
}

void EmptyToolkitCache() {
  if (CVantorToolkit* toolkit = VantorApp().Toolkit()) toolkit->EmptyCachedLists();
}

// The first library file the search path gives for the name; empty when
// there is none.
LX_wString FindLibraryFile(const wchar_t* name) {
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (toolkit == nullptr) return LX_wString();
  COx3FileList list;
  toolkit->FindLibraryFiles(name, &list);
  const wchar_t* first = list.FirstItem();
  return first != nullptr ? LX_wString(first) : LX_wString();
}

LX_wString ImportLibraryPath(const LX_wString& importLibraryName, int contentType) {
  LX_wString path;
  path.Format(L"%s\\%s%s", VantorApp().m_SupportFolder.Array(), importLibraryName.Array(), ExtensionOf(contentType));
  return path;
}

// Opens a chunk and its version byte; true when the chunk has the typecode
// and the major version 1 (the chunk stays open then, else it is closed).
bool BeginDataChunk(LX_BinaryArchive& archive, unsigned int typecode, int* minorVersion = nullptr) {
  unsigned int found = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&found, &value)) return false;
  int major = 0, minor = 0;
  if (found != typecode || !archive.ReadChunkVersion(&major, &minor) || major != 1) {
    archive.EndReadChunk();
    return false;
  }
  if (minorVersion != nullptr) *minorVersion = minor;
  return true;
}

// The end marker that closes a record: the next chunk has the typecode and
// ends cleanly.
bool ReadEndMarker(LX_BinaryArchive& archive, unsigned int typecode) {
  unsigned int found = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&found, &value)) return false;
  const bool ended = archive.EndReadChunk();
  return ended && found == typecode;
}

}  // namespace

// ---- Entry points

bool CVantorExportMaterials::ReadFile(bool quiet, CQuarnDoc* doc, COx3Doc* oxdoc, const wchar_t* path) {
  if (doc == nullptr) return false;
  m_FileName = path != nullptr ? path : L"";
  if (m_FileName.IsEmpty()) return false;
  // The open failure is a read failure: one box that says so.
  if (!m_File.Open(m_FileName, true, true)) {
    if (!quiet) {
      LX_wString text;
      text.Format(LocalizeString(L"Error reading file %s", 542), m_FileName.Array());
      ShowTransportWarning(text);
    }
    return false;
  }
  const int slash = m_FileName.ReverseFind(L'\\');
  m_DestinationFolder = slash > 0 ? m_FileName.Left(slash) : m_FileName;
  bool result = false;
  {
    LX_BinaryFile archive(LX::archive_mode::read, m_File.Handle());
    result = Read(archive, oxdoc, doc, quiet);
  }
  m_File.Close();
  return result;
}

bool CVantorExportMaterials::Read(LX_BinaryArchive& archive, COx3Doc* oxdoc, CQuarnDoc* doc, bool quiet) {
  m_pOxDoc = oxdoc;
  m_pDoc = doc;
  TransportReadContent->Empty();
  m_Bitmaps.Empty();
  m_NotExtracted.Empty();

  m_bHasDestination = m_DestinationFolder.IsNotEmpty();
  if (m_bHasDestination && m_DestinationFolder[m_DestinationFolder.Length() - 1] != L'\\')
    m_DestinationFolder += L"\\";

  LX_wString errorText, invalidText;
  if (m_FileName.IsNotEmpty()) {
    errorText.Format(LocalizeString(L"Error reading file %s", 542), m_FileName.Array());
    invalidText.Format(LocalizeString(L"Invalid material file.\n\n%s", 543), m_FileName.Array());
  } else {
    errorText = LocalizeString(L"Error reading file", 540);
    invalidText = LocalizeString(L"Invalid material file.", 541);
  }
  auto refuse = [quiet](const LX_wString& text) {
    if (!quiet) ShowTransportWarning(text);
    return false;
  };

  LX_String header;
  if (!archive.ReadString(header)) return refuse(errorText);
  if (std::strcmp(header.Array() != nullptr ? header.Array() : "", kHeader) != 0) return refuse(invalidText);
  unsigned int typecode = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&typecode, &value)) return refuse(invalidText);
  if (typecode != TRANSPORT_BODY) {
    archive.EndReadChunk();
    return refuse(invalidText);
  }

  bool result = BeginDataChunk(archive, TRANSPORT_VERSION);
  if (result) result = archive.EndReadChunk();

  if (result) {
    // Only a stream that proved itself makes the import libraries, and an
    // existing one is never emptied: earlier imports that other models
    // point to stay, and each definition read replaces its namesake alone.
    if (m_ImportLibraryName.IsNotEmpty()) {
      COx3MaterialLibrary materials;
      materials.SetName(ImportLibraryPath(m_ImportLibraryName, 0));
      materials.Create(0);
      COx3PlantLibrary plants;
      plants.SetName(ImportLibraryPath(m_ImportLibraryName, 1));
      plants.Create(0);
    }
    do {
      if (!archive.BeginReadChunk(&typecode, &value)) {
        result = false;
        break;
      }
      switch (typecode) {
        case TRANSPORT_MATERIAL_RECORD: ReadDefinitionRecord(archive, 0); break;
        case TRANSPORT_PLANT_RECORD: ReadDefinitionRecord(archive, 1); break;
        case TRANSPORT_BITMAP_RECORD: ReadBitmapRecord(archive); break;
        default: break;   // a record of a later writer: passed over
      }
      if (!archive.EndReadChunk()) {
        result = false;
        break;
      }
    } while (typecode != TRANSPORT_END_OF_RECORDS);
  }
  if (!archive.EndReadChunk()) result = false;

  if (m_pDoc != nullptr && m_bChangeNames && m_ImportLibraryName.IsNotEmpty()) RenameAfterRead(result);

  TransportReadContent->m_Materials = m_MaterialKeys;
  TransportReadContent->m_Plants = m_PlantKeys;
  TransportReadContent->m_Bitmaps = m_Bitmaps;
  TransportReadContent->m_NotExtracted = m_NotExtracted;
  // The libraries and files just made must be found from now on.
  EmptyToolkitCache();
  return result;
}

// ---- Records

namespace {

// The first string of a record's data chunk whose header cannot be taken
// (a length the record cannot hold): the key or path, read within the
// record's own bounds when the header at least names the data chunk; empty
// otherwise. Only for naming what is left out.
LX_wString PeekRecordName(LX_BinaryArchive& archive, uint64_t dataStart, unsigned int dataTypecode) {
  LX_wString name;
  unsigned int typecode = 0;
  int64_t value = 0;
  if (!archive.SeekFromStart(dataStart) || !archive.PeekAtChunkTypecode(&typecode, &value) ||
      typecode != dataTypecode)
    return name;
  int major = 0, minor = 0;
  if (!archive.SeekFromStart(dataStart + LX_CHUNK_HEADER_SIZE) || !archive.ReadChunkVersion(&major, &minor) ||
      major != 1 || !archive.ReadString(name))
    name.Empty();
  return name;
}

}  // namespace

void CVantorExportMaterials::NoteNotExtracted(const wchar_t* kind, const wchar_t* name, const wchar_t* why) {
  LX_wString text;
  if (name != nullptr && *name != 0)
    text.Format(L"%s \"%s\": %s", kind, name, why);
  else
    text.Format(L"a %s record: %s", kind, why);
  m_NotExtracted.Append(text);
}

bool CVantorExportMaterials::ReadDefinitionRecord(LX_BinaryArchive& archive, int contentType) {
  const unsigned int dataTypecode = contentType == 0 ? TRANSPORT_MATERIAL_DATA : TRANSPORT_PLANT_DATA;
  const unsigned int endTypecode = contentType == 0 ? TRANSPORT_MATERIAL_END : TRANSPORT_PLANT_END;
  const wchar_t* kind = contentType == 0 ? L"material" : L"plant";
  const uint64_t dataStart = archive.CurrentPosition();
  if (!BeginDataChunk(archive, dataTypecode)) {
    // The record is told even when its data cannot be opened: named when
    // its key can still be read.
    NoteNotExtracted(kind, PeekRecordName(archive, dataStart, dataTypecode), L"its record is damaged");
    return false;
  }
  LX_wString key, name, library;
  // The archive inflates in steps into memory that follows what really
  // arrives, bounded by the chunk, whatever size the buffer claims.
  std::vector<unsigned char> bytes;
  bool failedCrc = false;
  const bool read = archive.ReadString(key) && archive.ReadString(name) && archive.ReadString(library) &&
                    archive.ReadCompressedBuffer(bytes, &failedCrc) && bytes.size() <= static_cast<size_t>(INT_MAX);
  bool placed = false;
  if (!read) {
    NoteNotExtracted(kind, key, failedCrc ? L"its data fails its check" : L"its record is damaged");
  } else {
    CLibraryCtrlHelper helper(contentType);
    CLibraryDefinition definition(helper, nullptr, nullptr);
    const void* data = bytes.empty() ? nullptr : bytes.data();
    const int size = static_cast<int>(bytes.size());
    const bool parsed =
        contentType == 0 ? definition.m_material.Read(data, size, 0) > 0 : definition.m_plant.Read(data, size) > 0;
    LX_wString why;
    if (!parsed)
      NoteNotExtracted(kind, key, L"its data is not one the renderer reads");
    else if (!(placed = PlaceDefinition(helper, definition, key, name, library, why)))
      NoteNotExtracted(kind, key, why);
  }
  if (!archive.EndReadChunk()) return false;
  return placed && ReadEndMarker(archive, endTypecode);
}

bool CVantorExportMaterials::ReadBitmapRecord(LX_BinaryArchive& archive) {
  int minor = 0;
  const uint64_t dataStart = archive.CurrentPosition();
  if (!BeginDataChunk(archive, TRANSPORT_BITMAP_DATA, &minor)) {
    NoteNotExtracted(L"picture", PeekRecordName(archive, dataStart, TRANSPORT_BITMAP_DATA), L"its record is damaged");
    return false;
  }
  LX_wString path;
  unsigned int count = 0;
  bool read = archive.ReadString(path);
  // What was not placed is told with its reason, once.
  bool told = false;
  auto refuse = [&](const wchar_t* why) {
    if (!told) NoteNotExtracted(L"picture", path, why);
    told = true;
    read = false;
  };
  if (!read) refuse(L"its record is damaged");
  // Only the file name of the stored path is ever used, and only a plain
  // one: the stream never names a file outside the destination folder.
  const LX_wString fileName = LastComponent(path);
  if (read && !IsPlainFileName(fileName)) refuse(L"its name is no plain file name of a folder");
  if (read && !archive.ReadLong(&count)) refuse(L"its record is cut short");
  // A count the chunk cannot hold is refused before anything is allocated.
  if (read && count > archive.CurrentChunkRemaining()) refuse(L"its record is cut short");
  if (read && count > 0 && !m_File.Reserve(count)) refuse(L"there is no memory for it");
  if (read && count > 0 && !archive.ReadByte(count, m_File.Scratch().Buffer())) refuse(L"its record is cut short");
  // A count shorter than the bytes that follow it would write a cut file:
  // the bytes are the rest of a record of this writer's version.
  if (read && minor == 0 && archive.CurrentChunkRemaining() != 0) refuse(L"its byte count is shorter than its bytes");

  // A bitmap counts once its file is in the destination folder: written
  // now, or there already and kept.
  if (read && count > 0 && m_bHasDestination) {
    const LX_wString target = m_DestinationFolder + fileName;
    bool write = true;
    if (FILE* existing = _wfsopen(target, L"rb", _SH_DENYNO)) {
      std::fclose(existing);
      write = m_bOverwriteBitmaps;
    }
    if (write) {
      // The file is replaced whole or not at all.
      bool written = false;
      if (FILE* out = _wfsopen(target, L"wb", _SH_DENYRW)) {
        written = std::fwrite(m_File.Scratch().Buffer(), 1, count, out) == count;
        written = std::fclose(out) == 0 && written;
      }
      if (!written) refuse(L"it could not be written into the destination folder");
    }
    if (read) m_Bitmaps.Append(path);
  }
  if (!archive.EndReadChunk()) return false;
  return read && ReadEndMarker(archive, TRANSPORT_BITMAP_END);
}

// ---- Placing definitions

bool CVantorExportMaterials::PlaceDefinition(CLibraryCtrlHelper& helper, CLibraryDefinition& definition,
                                             const wchar_t* key, const wchar_t* name, const wchar_t* library,
                                             LX_wString& why) {
  const int contentType = helper.ContentType();
  auto record = [&]() {
    if (contentType == 0)
      AddMaterialKey(key);
    else if (contentType == 1)
      AddPlantKey(key);
    return true;
  };
  auto refuse = [&](const wchar_t* reason, const wchar_t* file) {
    why.Format(reason, file);
    return false;
  };

  if (m_ImportLibraryName.IsNotEmpty()) {
    // Saved by the import library's full path: a name would be resolved
    // through the search, which visits the model's folder first.
    const LX_wString importLibrary = ImportLibraryPath(m_ImportLibraryName, contentType);
    if (SaveDefinitionInFolder(importLibrary, key, helper, definition, importLibrary)) return record();
    return refuse(L"it could not be saved in the library \"%s\"", importLibrary);
  }

  // Back into the source library, which is looked for by file name on the
  // library search path only: a stored path never chooses the file written.
  const wchar_t* extension = ExtensionOf(contentType);
  const LX_wString fileName = LastComponent(library);
  if (!IsPlainFileName(fileName)) return refuse(L"its library \"%s\" is no plain file name of a folder", fileName);
  // A stored reference that carries its extension names the same file as
  // one without it.
  const LX_wString fileWithExtension = EndsWithNoCase(fileName, extension) ? fileName : fileName + extension;
  LX_wString candidate = fileWithExtension;
  MapBuiltInLibraryName(candidate);
  LX_wString found = FindLibraryFile(candidate);
  if (found.IsEmpty()) {
    EmptyToolkitCache();
    if (!candidate.EqualNoCase(fileWithExtension)) found = FindLibraryFile(fileWithExtension);
  }
  if (found.IsEmpty()) {
    EmptyToolkitCache();
    LX_wString newPath;
    if (m_bHasDestination)
      newPath.Format(L"%s%s", m_DestinationFolder.Array(), fileWithExtension.Array());
    else
      newPath.Format(L"%s\\%s", VantorApp().m_SupportFolder.Array(), fileWithExtension.Array());
    found = FindLibraryFile(newPath);
    if (found.IsEmpty()) {
      EmptyToolkitCache();
      CLibraryAccessor accessor(helper);
      accessor.Open(newPath);
      COx3Library* engine = accessor.GetLibrary();
      // Never emptied: 0 means a library is there already, which takes the
      // definition as well as a new one would.
      if (engine == nullptr || engine->Create(0) < 0) return refuse(L"its library \"%s\" could not be made", newPath);
      found = newPath;
    }
  }

  if (!m_bOverwriteImportLibrary) {
    CLibraryDefinition existing(helper, nullptr, nullptr);
    if (existing.Load(name, found)) return record();
  }
  if (SaveDefinitionInFolder(found, name, helper, definition, found)) return record();
  return refuse(L"it could not be saved in the library \"%s\"", found);
}

bool CVantorExportMaterials::SaveDefinitionInFolder(const wchar_t* targetLibrary, const wchar_t* targetName,
                                                    CLibraryCtrlHelper& helper, CLibraryDefinition& definition,
                                                    const wchar_t* libraryFile) {
  LX_wString folderPath = targetName != nullptr ? targetName : L"";
  folderPath.TrimLeftAndRight(L"\\");
  const int last = folderPath.ReverseFind(L'\\');
  if (last < 1) return definition.Save(targetLibrary, targetName);

  const int contentType = helper.ContentType();
  if (contentType < 0 || contentType > 2) return false;
  CLibraryAccessor accessor(helper);
  if (libraryFile == nullptr || *libraryFile == 0 || !accessor.Open(libraryFile)) return false;
  for (int at = folderPath.Find(L'\\'); at >= 0 && at <= last; at = folderPath.Find(L'\\', at + 1)) {
    const LX_wString prefix = folderPath.Left(at + 1);
    if (!accessor.SetFolder(prefix)) accessor.GetLibrary()->CreateFolder(prefix);
  }
  return definition.Save(targetLibrary, targetName);
}

// ---- Renaming

void CVantorExportMaterials::RenameAfterRead(bool runSucceeded) {
  if (m_pDoc == nullptr) return;
  if (m_MaterialKeys.Count() > 0) {
    CQuarnMaterialTable& table = m_pDoc->MaterialTable();
    for (int i = 0; i < table.MaterialCount(); ++i) {
      const CQuarnMaterial& material = table[i];
      const int index = material.MaterialIndex();
      if (index < 0 || material.IsDeleted() || material.IsReference()) continue;
      if (!IsVantorPlugInUuid(material.MaterialPlugInUuid())) continue;
      LX_wString key;
      if (material.Library().IsNotEmpty()) MakeDefinitionKey(key, material.Library(), material.MaterialName());
      if (FindMaterialKey(key) < 0) continue;
      LX_Material copy(material);
      copy.SetLibrary(m_ImportLibraryName);
      copy.SetMaterialName(key);
      table.ModifyMaterial(copy, index, true);
    }
  }
  if (!runSucceeded || m_PlantKeys.Count() == 0) return;
  CQuarnObjectIterator objects(*m_pDoc, CQuarnObjectIterator::undeleted_objects, CQuarnObjectIterator::active_objects);
  for (CQuarnObject* object = objects.First(); object != nullptr; object = objects.Next()) {
    CVantorPlantUserData* plant = GetPlantUserData(object);
    if (plant == nullptr) continue;
    wchar_t name[512] = {};
    wchar_t library[260] = {};
    if (plant->Plant.Name(name, 512) < 1 || name[0] == 0) continue;
    if (plant->Plant.Library(library, 260) < 1 || library[0] == 0) continue;
    LX_wString key;
    MakeDefinitionKey(key, library, name);
    bool listed = false;
    for (const LX_wString& plantKey : m_PlantKeys) listed = listed || plantKey.EqualNoCase(key);
    if (!listed) continue;
    plant->Plant.SetName(key);
    plant->Plant.SetLibrary(m_ImportLibraryName);
  }
}
