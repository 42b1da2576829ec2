#include "VantorDocumentRecords.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/TransportContentRecord.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskDocumentSettings.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorRenderResolution.h"

namespace {

// Begins a chunk of the type for reading; true only when it opened and its
// version is major 1 with a minor of 0 or more. A chunk that opened with
// another version is closed again.
bool BeginVersionOneChunk(LX_BinaryArchive& archive, unsigned int typecode, int* minorOut = nullptr) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(typecode, &major, &minor)) return false;
  if (major != 1 || minor < 0) {
    archive.EndReadChunk();
    return false;
  }
  if (minorOut != nullptr) *minorOut = minor;
  return true;
}

// Opens a chunk for writing and ends it when the scope ends, so that a
// failed write still leaves the archive's chunks balanced.
class WriteChunkScope {
 public:
  WriteChunkScope(LX_BinaryArchive& archive, unsigned int typecode, int major, int minor)
      : m_archive(archive), m_open(archive.BeginWriteChunk(typecode, major, minor)) {}
  ~WriteChunkScope() {
    if (m_open) m_archive.EndWriteChunk();
  }
  WriteChunkScope(const WriteChunkScope&) = delete;
  WriteChunkScope& operator=(const WriteChunkScope&) = delete;
  bool IsOpen() const { return m_open; }
  // Ends the chunk now; the answer is whether it ended cleanly.
  bool End() {
    if (!m_open) return false;
    m_open = false;
    return m_archive.EndWriteChunk();
  }

 private:
  LX_BinaryArchive& m_archive;
  bool m_open;
};

// A table starts with a chunk of its own that holds the number of records.
bool WriteTableCount(LX_BinaryArchive& archive, int count) {
  WriteChunkScope chunk(archive, VANTOR_TABLE_CHUNK, 1, 0);
  return chunk.IsOpen() && archive.WriteInt(count) && chunk.End();
}

bool ReadTableCount(LX_BinaryArchive& archive, int& count) {
  if (!BeginVersionOneChunk(archive, VANTOR_TABLE_CHUNK)) return false;
  const bool ok = archive.ReadInt(&count);
  return archive.EndReadChunk() && ok;
}

LX_wString DomeName(const CVantorLightDome& dome) {
  wchar_t name[260] = {};
  if (dome.Name(name, 260) <= 0) name[0] = 0;
  return LX_wString(name);
}

// Live domes with the name, without regard to case; -1 for none.
int FindLiveDome(const CVantorLightDomeTable& table, const wchar_t* name) {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < table.Count(); ++i) {
    const CVantorLightDome* dome = table.At(i);
    if (dome != nullptr && !dome->m_bDeleted && DomeName(*dome).EqualNoCase(name)) return i;
  }
  return -1;
}

void AppendDome(CVantorLightDomeTable& table, CVantorLightDome* dome) {
  dome->m_nTableIndex = table.Count();
  table.m_Domes.Append(dome);
}

void DeleteAllDomes(CVantorLightDomeTable& table) {
  for (CVantorLightDome* dome : table.m_Domes) delete dome;
  table.m_Domes.Empty();
}

void AddDefaultDome(CVantorLightDomeTable& table) {
  auto* dome = new CVantorLightDome(VantorApp().GetCurrentOxDoc());
  if (dome == nullptr) return;
  dome->SetName(L"Default");
  AppendDome(table, dome);
}

using DomeList = std::vector<std::unique_ptr<CVantorLightDome>>;

// Puts domes read from a document into the table (see ReadLightDomeTable).
void MergeDomes(CVantorLightDomeTable& table, DomeList& domes, bool replace, bool keepSavedIds) {
  if (replace && !domes.empty()) DeleteAllDomes(table);
  for (auto& dome : domes) {
    if (!replace) {
      const int existing = FindLiveDome(table, DomeName(*dome));
      if (existing >= 0) {
        if (keepSavedIds) table.At(existing)->m_nSavedId = dome->m_nSavedId;
        dome.reset();
        continue;
      }
    }
    AppendDome(table, dome.release());
  }
  if (replace && table.Count() == 0) AddDefaultDome(table);
}

bool IsHDRIInUse(const CVantorNamedEnvironmentTable* environments, int index) {
  if (environments == nullptr) return false;
  for (const CVantorNamedEnvironment* environment : environments->m_Environments)
    if (environment != nullptr && environment->m_nHDRIIndex == index) return true;
  return false;
}

LX_wString HDRIName(const CVantorHDRI& hdri) {
  return hdri.m_pLightDome != nullptr ? DomeName(*hdri.m_pLightDome) : LX_wString();
}

int FindHDRI(const CVantorHDRITable& table, const wchar_t* name) {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < table.Count(); ++i) {
    const CVantorHDRI* hdri = table.At(i);
    if (hdri != nullptr && !hdri->m_bTemporary && hdri->m_pLightDome != nullptr && HDRIName(*hdri).EqualNoCase(name))
      return i;
  }
  return -1;
}

void AppendHDRI(CVantorHDRITable& table, CVantorHDRI* hdri) {
  hdri->m_nTableIndex = table.Count();
  table.m_Entries.Append(hdri);
}

void AddDefaultHDRI(CVantorHDRITable& table, CVantorOxDoc* doc) {
  auto* hdri = new (std::nothrow) CVantorHDRI(doc != nullptr ? doc : VantorApp().GetCurrentOxDoc());
  if (hdri == nullptr) return;
  if (hdri->m_pLightDome == nullptr) {
    delete hdri;
    return;
  }
  hdri->m_pLightDome->SetName(L"Default");
  AppendHDRI(table, hdri);
}

void EmptyHDRITable(CVantorHDRITable& table) {
  for (CVantorHDRI* hdri : table.m_Entries) delete hdri;
  table.m_Entries.Empty();
}

using EnvironmentList = std::vector<std::unique_ptr<CVantorNamedEnvironment>>;

int RecordCount(const CVantorNamedEnvironmentTable& table) {
  int count = 0;
  for (const CVantorNamedEnvironment* environment : table.m_Environments) count += environment != nullptr;
  return count;
}

// The first record with the name, without regard to case; -1 for none.
int FindEnvironment(const CVantorNamedEnvironmentTable& table, const wchar_t* name) {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < table.Count(); ++i) {
    const CVantorNamedEnvironment* environment = table.m_Environments[i];
    if (environment != nullptr && environment->m_Name.EqualNoCase(name)) return i;
  }
  return -1;
}

// With replace the table's records give way to the stored ones (a table
// left empty gets a default one); without it a stored record whose name the
// table has is dropped and the others are appended.
void MergeEnvironments(CVantorNamedEnvironmentTable& table, EnvironmentList& environments, bool replace,
                       CVantorOxDoc* doc) {
  if (replace && !environments.empty()) table.Empty();
  for (auto& environment : environments) {
    if (!replace && FindEnvironment(table, environment->m_Name) >= 0) continue;
    table.m_Environments.Append(environment.release());
  }
  if (replace && table.Count() == 0 && doc != nullptr) table.AddDefault(doc);
}

// A temporary file of the system's temporary folder, deleted with the
// object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const wchar_t* prefix) {
    wchar_t folder[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    if (GetTempPathW(MAX_PATH, folder) > 0 && GetTempFileNameW(folder, prefix, 0, name) != 0) m_Path = name;
  }
  ~TemporaryFile() {
    if (m_Path.IsNotEmpty()) DeleteFileW(m_Path);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  bool IsValid() const { return m_Path.IsNotEmpty(); }
  const wchar_t* Path() const { return m_Path; }

 private:
  LX_wString m_Path;
};

bool ReadWholeFile(const wchar_t* path, std::vector<unsigned char>& bytes) {
  FILE* fp = _wfopen(path, L"rb");
  if (fp == nullptr) return false;
  bool ok = std::fseek(fp, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(fp) : -1;
  ok = ok && length > 0 && std::fseek(fp, 0, SEEK_SET) == 0;
  if (ok) {
    try {
      bytes.resize(static_cast<size_t>(length));
      ok = std::fread(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  std::fclose(fp);
  return ok;
}

bool WriteWholeFile(const wchar_t* path, const std::vector<unsigned char>& bytes) {
  FILE* fp = _wfopen(path, L"wb");
  if (fp == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  if (std::fclose(fp) != 0) ok = false;
  return ok;
}

}  // namespace

// ---- Light domes

bool WriteLightDomeChunk(const CVantorLightDome& dome, LX_BinaryArchive& archive) {
  WriteChunkScope chunk(archive, LX_ANONYMOUS_CHUNK, 1, 1);
  if (!chunk.IsOpen()) return false;
  const CVantorLightDome& d = dome;
  const bool ok = archive.WriteString(DomeName(d)) && archive.WriteInt(d.Horz()) && archive.WriteInt(d.Vert()) &&
                  archive.WriteInt(d.UpHorz()) && archive.WriteInt(d.UpVert()) &&
                  archive.WriteFloat(d.m_fDownOutput) && archive.WriteFloat(d.m_fUpOutput) &&
                  archive.WriteFloat(d.m_fDownShadowIntensity) && archive.WriteFloat(d.m_fUpShadowIntensity) &&
                  archive.WriteBool(d.m_bDownSoftShadows) && archive.WriteBool(d.m_bUpSoftShadows) &&
                  archive.WriteBool(d.m_bReserved) && archive.WriteBool(d.m_bUseBitmap) &&
                  archive.WriteDouble(d.m_dBitmapSampleSize) && archive.WriteString(d.m_BitmapFile) &&
                  archive.WriteFloat(d.m_fDownSoftness) && archive.WriteFloat(d.m_fUpSoftness) &&
                  archive.WriteInt(d.m_nDownSamples) && archive.WriteInt(d.m_nUpSamples) &&
                  archive.WriteFloat(d.m_fDownJitter) && archive.WriteFloat(d.m_fUpJitter) &&
                  archive.WriteBool(d.m_bIncludeBottomRow) && archive.WriteBool(d.m_bIncludeTopRow) &&
                  archive.WriteBool(d.m_bDownReflections) && archive.WriteBool(d.m_bUpReflections) &&
                  archive.WriteInt(d.m_nSavedId) && archive.WriteBool(d.m_bUseDownLights) &&
                  archive.WriteBool(d.m_bUseUpLights);
  return chunk.End() && ok;
}

bool ReadLightDomeChunk(CVantorLightDome& dome, LX_BinaryArchive& archive) {
  int minor = 0;
  if (!BeginVersionOneChunk(archive, LX_ANONYMOUS_CHUNK, &minor)) return false;
  LX_wString name;
  int horz = 0, vert = 0, upHorz = 0, upVert = 0;
  float down = 0, up = 0;
  CVantorLightDome& d = dome;
  bool ok = archive.ReadString(name) && archive.ReadInt(&horz) && archive.ReadInt(&vert) &&
            archive.ReadInt(&upHorz) && archive.ReadInt(&upVert) && archive.ReadFloat(&down) &&
            archive.ReadFloat(&up) && archive.ReadFloat(&d.m_fDownShadowIntensity) &&
            archive.ReadFloat(&d.m_fUpShadowIntensity) && archive.ReadBool(&d.m_bDownSoftShadows) &&
            archive.ReadBool(&d.m_bUpSoftShadows) && archive.ReadBool(&d.m_bReserved) &&
            archive.ReadBool(&d.m_bUseBitmap) && archive.ReadDouble(&d.m_dBitmapSampleSize) &&
            archive.ReadString(d.m_BitmapFile) && archive.ReadFloat(&d.m_fDownSoftness) &&
            archive.ReadFloat(&d.m_fUpSoftness) && archive.ReadInt(&d.m_nDownSamples) &&
            archive.ReadInt(&d.m_nUpSamples) && archive.ReadFloat(&d.m_fDownJitter) &&
            archive.ReadFloat(&d.m_fUpJitter) && archive.ReadBool(&d.m_bIncludeBottomRow) &&
            archive.ReadBool(&d.m_bIncludeTopRow) && archive.ReadBool(&d.m_bDownReflections) &&
            archive.ReadBool(&d.m_bUpReflections) && archive.ReadInt(&d.m_nSavedId);
  if (ok && minor >= 1) ok = archive.ReadBool(&d.m_bUseDownLights) && archive.ReadBool(&d.m_bUseUpLights);
  ok = ok && d.SetName(name) > 0 && d.SetHorz(horz) > 0 && d.SetVert(vert) > 0 && d.SetUpHorz(upHorz) > 0 &&
       d.SetUpVert(upVert) > 0;
  if (ok) {
    d.m_fDownOutput = CVantorLightDome::ClampDomeOutput(down);
    d.m_fUpOutput = CVantorLightDome::ClampDomeOutput(up);
  }
  return archive.EndReadChunk() && ok;
}

bool WriteLightDomeFlat(const CVantorLightDome& dome, LX_BinaryArchive& archive) {
  const CVantorLightDome& d = dome;
  return archive.WriteInt(1) && archive.WriteInt(4) && archive.WriteString(DomeName(d)) &&
         archive.WriteInt(d.Horz()) && archive.WriteInt(d.Vert()) && archive.WriteInt(d.UpHorz()) &&
         archive.WriteInt(d.UpVert()) && archive.WriteFloat(d.m_fDownOutput) && archive.WriteFloat(d.m_fUpOutput) &&
         archive.WriteFloat(d.m_fDownShadowIntensity) && archive.WriteFloat(d.m_fUpShadowIntensity) &&
         archive.WriteBool(d.m_bDownSoftShadows) && archive.WriteBool(d.m_bUpSoftShadows) &&
         archive.WriteBool(d.m_bReserved) && archive.WriteBool(d.m_bUseBitmap) &&
         archive.WriteDouble(d.m_dBitmapSampleSize) && archive.WriteString(d.m_BitmapFile) &&
         archive.WriteFloat(d.m_fDownSoftness) && archive.WriteFloat(d.m_fUpSoftness) &&
         archive.WriteInt(d.m_nDownSamples) && archive.WriteInt(d.m_nUpSamples) && archive.WriteFloat(d.m_fDownJitter) &&
         archive.WriteFloat(d.m_fUpJitter) && archive.WriteBool(d.m_bIncludeBottomRow) &&
         archive.WriteBool(d.m_bIncludeTopRow) && archive.WriteBool(d.m_bDownReflections) &&
         archive.WriteBool(d.m_bUpReflections) && archive.WriteInt(d.m_nTableIndex);
}

bool ReadLightDomeFlat(CVantorLightDome& dome, LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || major < 1 || minor < 0) return false;
  CVantorLightDome& d = dome;
  LX_wString name;
  int horz = 0, vert = 0, upHorz = 0, upVert = 0;
  float down = 0, up = 0;
  bool ok = archive.ReadString(name) && archive.ReadInt(&horz) && archive.ReadInt(&vert) &&
            archive.ReadInt(&upHorz) && archive.ReadInt(&upVert);
  if (ok) {
    d.SetName(name);
    d.SetHorz(horz);
    d.SetVert(vert);
    d.SetUpHorz(upHorz);
    d.SetUpVert(upVert);
    ok = archive.ReadFloat(&down) && archive.ReadFloat(&up);
  }
  if (ok) {
    d.SetDownOutput(down);
    d.SetUpOutput(up);
    ok = archive.ReadFloat(&d.m_fDownShadowIntensity) && archive.ReadFloat(&d.m_fUpShadowIntensity) &&
         archive.ReadBool(&d.m_bDownSoftShadows) && archive.ReadBool(&d.m_bUpSoftShadows) &&
         archive.ReadBool(&d.m_bReserved) && archive.ReadBool(&d.m_bUseBitmap) &&
         archive.ReadDouble(&d.m_dBitmapSampleSize) && archive.ReadString(d.m_BitmapFile);
  }
  if (ok && minor >= 1)
    ok = archive.ReadFloat(&d.m_fDownSoftness) && archive.ReadFloat(&d.m_fUpSoftness) &&
         archive.ReadInt(&d.m_nDownSamples) && archive.ReadInt(&d.m_nUpSamples) &&
         archive.ReadFloat(&d.m_fDownJitter) && archive.ReadFloat(&d.m_fUpJitter);
  if (ok && minor >= 2) ok = archive.ReadBool(&d.m_bIncludeBottomRow) && archive.ReadBool(&d.m_bIncludeTopRow);
  if (ok && minor >= 3) ok = archive.ReadBool(&d.m_bDownReflections) && archive.ReadBool(&d.m_bUpReflections);
  if (ok && minor >= 4) ok = archive.ReadInt(&d.m_nTableIndex);
  return ok;
}

bool WriteLightDomeTable(CVantorLightDomeTable& table, LX_BinaryArchive& archive) {
  int saved = 0;
  for (CVantorLightDome* dome : table.m_Domes)
    if (dome != nullptr) dome->m_nSavedId = dome->m_bDeleted ? -1 : saved++;
  if (!WriteTableCount(archive, saved)) return false;
  for (const CVantorLightDome* dome : table.m_Domes) {
    if (dome == nullptr || dome->m_nSavedId < 0) continue;
    WriteChunkScope wrapper(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    if (!wrapper.IsOpen() || !WriteLightDomeChunk(*dome, archive) || !wrapper.End()) return false;
  }
  return true;
}

bool ReadLightDomeTable(CVantorLightDomeTable& table, CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive) {
  int count = 0;
  if (!ReadTableCount(archive, count)) return false;

  DomeList domes;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorLightDome> dome(new CVantorLightDome(doc));
    if (dome == nullptr) return false;
    int major = 0, minor = 0;
    if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    const bool ok = ReadLightDomeChunk(*dome, archive);
    if (!archive.EndReadChunk() || !ok) return false;
    domes.push_back(std::move(dome));
  }

  for (CVantorLightDome* dome : table.m_Domes)
    if (dome != nullptr) dome->m_nSavedId = -1;
  MergeDomes(table, domes, replace, true);
  return true;
}

bool WriteLightDomeTableOld(const CVantorLightDomeTable* table, LX_BinaryArchive& archive) {
  int live = 0;
  if (table != nullptr)
    for (const CVantorLightDome* dome : table->m_Domes) live += dome != nullptr && !dome->m_bDeleted;
  if (!archive.WriteChunkVersion(1, 0) || !archive.WriteInt(live)) return false;
  if (table == nullptr) return true;
  for (const CVantorLightDome* dome : table->m_Domes)
    if (dome != nullptr && !dome->m_bDeleted && !WriteLightDomeFlat(*dome, archive)) return false;
  return true;
}

bool ReadLightDomeTableOld(CVantorLightDomeTable& table, bool replace, LX_BinaryArchive& archive) {
  int major = 0, minor = 0, count = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || !archive.ReadInt(&count)) return false;
  DomeList domes;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorLightDome> dome(new CVantorLightDome(VantorApp().GetCurrentOxDoc()));
    if (dome == nullptr || !ReadLightDomeFlat(*dome, archive)) return false;
    domes.push_back(std::move(dome));
  }
  MergeDomes(table, domes, replace, false);
  return true;
}

// ---- HDR image environments

bool WriteHDRIRecord(CVantorHDRI& hdri, LX_BinaryArchive& archive) {
  WriteChunkScope outer(archive, VANTOR_DOCUMENT_CHUNK, 1, 0);
  if (!outer.IsOpen()) return false;
  {
    WriteChunkScope fields(archive, LX_ANONYMOUS_CHUNK, 1, 3);
    const bool ok = fields.IsOpen() && archive.WriteBool(hdri.m_bEnabled) && archive.WriteString(hdri.m_FileName) &&
                    archive.WriteDouble(hdri.m_dMultiplierA) && archive.WriteDouble(hdri.m_dMultiplierB) &&
                    archive.WriteInt(hdri.m_nSavedId) && archive.WriteBool(hdri.m_pLightDome != nullptr) &&
                    archive.WriteDouble(hdri.m_dRotation) && archive.WriteDouble(hdri.m_dBlurAmount) &&
                    archive.WriteInt(hdri.m_nBlurSamples) && archive.WriteInt(hdri.m_nProjection) &&
                    archive.WriteDouble(hdri.m_dTransparency);
    if (!fields.End() || !ok) return false;
  }
  {
    WriteChunkScope dome(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    const bool ok = dome.IsOpen() && (hdri.m_pLightDome == nullptr || WriteLightDomeChunk(*hdri.m_pLightDome, archive));
    if (!dome.End() || !ok) return false;
  }
  if (!outer.End()) return false;
  hdri.m_bModified = false;
  return true;
}

bool ReadHDRIRecord(CVantorHDRI& hdri, LX_BinaryArchive& archive) {
  delete hdri.m_pLightDome;
  hdri.m_pLightDome = nullptr;
  hdri.Reset();
  if (!BeginVersionOneChunk(archive, VANTOR_DOCUMENT_CHUNK)) return false;
  bool ok = false;
  int minor = 0;
  bool hasDome = false;
  if (BeginVersionOneChunk(archive, LX_ANONYMOUS_CHUNK, &minor)) {
    ok = archive.ReadBool(&hdri.m_bEnabled) && archive.ReadString(hdri.m_FileName) &&
         archive.ReadDouble(&hdri.m_dMultiplierA) && archive.ReadDouble(&hdri.m_dMultiplierB) &&
         archive.ReadInt(&hdri.m_nSavedId) && archive.ReadBool(&hasDome);
    if (ok && minor >= 1)
      ok = archive.ReadDouble(&hdri.m_dRotation) && archive.ReadDouble(&hdri.m_dBlurAmount) &&
           archive.ReadInt(&hdri.m_nBlurSamples);
    if (ok && minor >= 2) {
      int projection = 0;
      ok = archive.ReadInt(&projection);
      if (ok && (projection == 5 || projection == 6)) hdri.m_nProjection = projection;
    }
    if (ok && minor >= 3) {
      ok = archive.ReadDouble(&hdri.m_dTransparency);
      if (ok) hdri.m_dTransparency = std::clamp(hdri.m_dTransparency, 0.0, 1.0);
    }
    if (!archive.EndReadChunk()) ok = false;
  }
  if (ok) {
    ok = BeginVersionOneChunk(archive, LX_ANONYMOUS_CHUNK);
    if (ok) {
      if (hasDome && hdri.m_pLightDome != nullptr) ok = ReadLightDomeChunk(*hdri.m_pLightDome, archive);
      if (!archive.EndReadChunk()) ok = false;
    }
  }
  if (!archive.EndReadChunk()) ok = false;
  return ok;
}

bool WriteHDRITable(CVantorHDRITable& table, const CVantorNamedEnvironmentTable* environments,
                    LX_BinaryArchive& archive) {
  int saved = 0;
  for (int i = 1; i < table.Count(); ++i) {
    CVantorHDRI* hdri = table.At(i);
    if (hdri == nullptr) continue;
    hdri->m_nSavedId = -1;
    if (!hdri->m_bTemporary && IsHDRIInUse(environments, i)) hdri->m_nSavedId = ++saved;
  }
  if (!WriteTableCount(archive, saved)) return false;
  for (int i = 1; i < table.Count(); ++i) {
    CVantorHDRI* hdri = table.At(i);
    if (hdri == nullptr || hdri->m_nSavedId < 0) continue;
    WriteChunkScope wrapper(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    if (!wrapper.IsOpen() || !WriteHDRIRecord(*hdri, archive) || !wrapper.End()) return false;
  }
  return true;
}

bool ReadHDRITable(CVantorHDRITable& table, CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive) {
  int count = 0;
  if (!ReadTableCount(archive, count)) return false;

  std::vector<std::unique_ptr<CVantorHDRI>> entries;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorHDRI> hdri(new (std::nothrow) CVantorHDRI(doc));
    if (hdri == nullptr) return false;
    int major = 0, minor = 0;
    if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    const bool ok = ReadHDRIRecord(*hdri, archive);
    if (!archive.EndReadChunk() || !ok) return false;
    entries.push_back(std::move(hdri));
  }

  for (CVantorHDRI* hdri : table.m_Entries)
    if (hdri != nullptr) hdri->m_nSavedId = -1;
  if (replace && count > 0) {
    EmptyHDRITable(table);
    AddDefaultHDRI(table, doc);
  }
  for (auto& hdri : entries) {
    const int found = replace ? -1 : FindHDRI(table, HDRIName(*hdri));
    if (found >= 0) {
      table.At(found)->m_nSavedId = hdri->m_nSavedId;
      continue;
    }
    AppendHDRI(table, hdri.release());
  }
  if (replace && table.Count() == 0) AddDefaultHDRI(table, doc);
  return true;
}

// ---- Named environments

bool WriteNamedEnvironmentTable(const CVantorNamedEnvironmentTable& table, LX_BinaryArchive& archive) {
  if (!WriteTableCount(archive, RecordCount(table))) return false;
  for (const CVantorNamedEnvironment* environment : table.m_Environments) {
    if (environment == nullptr) continue;
    WriteChunkScope wrapper(archive, LX_ANONYMOUS_CHUNK, 1, 0);
    // The record ends the chunk it is written into.
    if (!wrapper.IsOpen() || !archive.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0)) return false;
    if (!environment->Write(archive) || !wrapper.End()) return false;
  }
  return true;
}

bool ReadNamedEnvironmentTable(CVantorNamedEnvironmentTable& table, CVantorOxDoc* doc, bool replace,
                               LX_BinaryArchive& archive) {
  int count = 0;
  if (!ReadTableCount(archive, count) || count < 0) return false;

  // One record is made at a time, for a record that is there: a count
  // beyond the records present fails at the first missing one.
  EnvironmentList environments;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorNamedEnvironment> environment(new (std::nothrow) CVantorNamedEnvironment());
    if (environment == nullptr || !BeginVersionOneChunk(archive, LX_ANONYMOUS_CHUNK)) return false;
    const bool ok = environment->Read(archive);
    if (!archive.EndReadChunk() || !ok) return false;
    environments.push_back(std::move(environment));
  }
  MergeEnvironments(table, environments, replace, doc);
  return true;
}

bool WriteNamedEnvironmentTableOld(const CVantorNamedEnvironmentTable& table, LX_BinaryArchive& archive) {
  if (!archive.WriteChunkVersion(1, 0) || !archive.WriteInt(RecordCount(table))) return false;
  for (const CVantorNamedEnvironment* environment : table.m_Environments)
    if (environment != nullptr && !environment->WriteFlat(archive)) return false;
  return true;
}

bool ReadNamedEnvironmentTableOld(CVantorNamedEnvironmentTable& table, bool replace, LX_BinaryArchive& archive) {
  int major = 0, minor = 0, count = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || major != 1 || !archive.ReadInt(&count) || count < 0) return false;
  EnvironmentList environments;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CVantorNamedEnvironment> environment(new (std::nothrow) CVantorNamedEnvironment());
    if (environment == nullptr || !environment->ReadFlat(archive)) return false;
    environments.push_back(std::move(environment));
  }
  MergeEnvironments(table, environments, replace, VantorApp().GetCurrentOxDoc());
  return true;
}

// ---- The render resolution

bool WriteRenderResolution(LX_BinaryArchive& archive, const CVantorRenderResolution& record) {
  return archive.WriteInt(0) && archive.WriteInt(record.m_nMode) && archive.WriteInt(record.m_nUnits) &&
         archive.WriteInt(record.m_nPreset) && archive.WriteDouble(record.m_dCustomResolution) &&
         archive.WriteDouble(record.m_dWidth) && archive.WriteDouble(record.m_dHeight);
}

bool ReadRenderResolution(LX_BinaryArchive& archive, CVantorRenderResolution& record) {
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || major != 1 || minor < 0) return false;
  CVantorRenderResolution read;
  if (!archive.ReadInt(&read.m_nMode) || !archive.ReadInt(&read.m_nUnits) || !archive.ReadInt(&read.m_nPreset) ||
      !archive.ReadDouble(&read.m_dCustomResolution) || !archive.ReadDouble(&read.m_dWidth) ||
      !archive.ReadDouble(&read.m_dHeight))
    return false;
  record = read;
  return true;
}

// ---- Tarsk document settings

bool WriteTarskDocumentSettings(LX_BinaryArchive& archive) {
  const LX_wString folder = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
  const LX_wString prefix = TarskDocumentFilePrefix.IsConstructed() ? *TarskDocumentFilePrefix : LX_wString();
  return archive.WriteChunkVersion(1, 0) && archive.WriteString(folder) && archive.WriteString(prefix) &&
         archive.WriteInt(TarskDocumentNextSequence) && archive.WriteInt(TarskDocumentNextDefaultName);
}

bool ReadTarskDocumentSettings(LX_BinaryArchive& archive, const CQuarnFileReadOptions& options) {
  int major = 0, minor = 0;
  if (!archive.ReadChunkVersion(&major, &minor) || major != 1) return false;
  LX_wString folder, prefix;
  int sequence = 0, defaultName = 0;
  if (!archive.ReadString(folder) || !archive.ReadString(prefix) || !archive.ReadInt(&sequence) ||
      !archive.ReadInt(&defaultName))
    return false;
  if (options.Mode(1) || options.Mode(2)) SetTarskDocumentSettings(folder, sequence, prefix, defaultName);
  return true;
}

void SetTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix, int nextDefaultName) {
  if (folder != nullptr && folder[0] != 0 && TarskDocumentFolder.IsConstructed()) *TarskDocumentFolder = folder;
  if (prefix != nullptr && prefix[0] != 0 && TarskDocumentFilePrefix.IsConstructed())
    *TarskDocumentFilePrefix = prefix;
  if (nextSequence >= 0) TarskDocumentNextSequence = nextSequence;
  if (nextDefaultName >= 0) TarskDocumentNextDefaultName = nextDefaultName;
}

// ---- Transport data

bool WriteDocumentTransport(CQuarnDoc&, CVantorOxDoc& oxdoc, LX_BinaryArchive& archive) {
  const std::vector<unsigned char>& kept = oxdoc.m_KeptTransport;
  return !kept.empty() && archive.WriteByte(kept.size(), kept.data());
}

bool ReadDocumentTransport(const CQuarnFileReadOptions& options, CQuarnDoc&, CVantorOxDoc& oxdoc,
                           LX_BinaryArchive& archive, TransportReadOutcome* outcome) {
  if (outcome != nullptr) *outcome = TransportReadOutcome::damaged;
  if (TransportReadContent.IsConstructed()) TransportReadContent->Empty();
  std::vector<unsigned char> stream;
  if (!archive.ReadChunkRemainder(stream) || !CTransportContentRecord::IsWholeStream(stream.data(), stream.size()))
    return false;
  if (options.Mode(1)) {
    oxdoc.m_bTransportChanged = true;
    oxdoc.SetTransportFileName(VantorApp().m_FileBeingOpened);
    oxdoc.m_KeptTransport = std::move(stream);
  }
  if (outcome != nullptr)
    *outcome = options.Mode(1) ? TransportReadOutcome::kept : TransportReadOutcome::dropped;
  return false;
}

void TransportExtractionCounts(int& materials, int& plants, int& bitmaps) {
  materials = plants = bitmaps = 0;
  if (!TransportReadContent.IsConstructed()) return;
  materials = TransportReadContent->m_Materials.Count();
  plants = TransportReadContent->m_Plants.Count();
  bitmaps = TransportReadContent->m_Bitmaps.Count();
}

// ---- The radiosity solution

bool CollectRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const CQuarnFileWriteOptions& options,
                              std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (!AskSaveRadiositySolution(doc, plugin, options)) return false;
  TemporaryFile file(L"vtr_");
  return file.IsValid() && SaveRadiositySolution(doc, plugin, file.Path()) && ReadWholeFile(file.Path(), bytes);
}

bool WriteRadiosityRecord(CVantorOxDoc& doc, CVantorPlugIn& plugin, LX_BinaryArchive& archive,
                          const CQuarnFileWriteOptions& options) {
  std::vector<unsigned char> bytes;
  if (!CollectRadiositySolution(doc, plugin, options, bytes)) return archive.WriteBool(false);
  return archive.WriteBool(true) && archive.WriteCompressedBuffer(bytes.size(), bytes.data());
}

bool ReadRadiosityRecord(LX_BinaryArchive& archive, CVantorPlugIn& plugin, bool restore, CVantorOxDoc& doc,
                         bool* consumed) {
  if (consumed != nullptr) *consumed = false;
  std::vector<unsigned char> bytes;
  bool failedCrc = false;
  if (!archive.ReadCompressedBuffer(bytes, &failedCrc) || failedCrc) return false;  // grows with what inflates
  if (consumed != nullptr) *consumed = true;
  if (!restore) return true;
  TemporaryFile file(L"vtr_");
  if (!file.IsValid() || !WriteWholeFile(file.Path(), bytes) || !RestoreRadiositySolution(doc, plugin, file.Path())) {
    QuarnApp().Print(LocalizeString(L"The radiosity solution stored with this model could not be loaded and is not "
                                    L"kept; it will be computed again.\n",
                                    1963));
    return false;  // the frame goes on with the records after this one
  }
  return true;
}
