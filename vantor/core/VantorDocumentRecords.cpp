#include "VantorDocumentRecords.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "objects/TarskDocumentSettings.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorRenderResolution.h"

namespace {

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

// ---- Tarsk document settings

bool WriteTarskDocumentSettings(LX_BinaryArchive& archive) {
  const LX_wString folder = TarskDocumentFolderToSave();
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
  if (options.Mode(1) || options.Mode(2))
    TakeStoredTarskDocumentSettings(folder, sequence, prefix, defaultName, options.Mode(1));
  return true;
}

namespace {

// The full form of a full path ("C:\..." or "\\server\..."), without
// the separators it ends in; empty for anything else.
LX_wString FullFolder(const wchar_t* path) {
  const LX_wString text = path != nullptr ? path : L"";
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  const bool full = (text.Length() >= 3 && text[1] == L':' && separator(text[2])) ||
                    (text.Length() >= 2 && separator(text[0]) && separator(text[1]));
  if (!full) return {};
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetFullPathNameW(text, MAX_PATH + 1, buffer, nullptr);
  if (length == 0 || length > MAX_PATH) return {};
  LX_wString result = buffer;
  int end = result.Length();
  while (end > 0 && result[end - 1] == L'\\') --end;
  return result.Left(end);
}

}  // namespace

bool FolderLiesInside(const wchar_t* folder, const wchar_t* root) {
  const LX_wString inner = FullFolder(folder), outer = FullFolder(root);
  if (inner.IsEmpty() || outer.IsEmpty() || inner.Length() < outer.Length()) return false;
  if (!inner.Left(outer.Length()).EqualNoCase(outer)) return false;
  return inner.Length() == outer.Length() || inner[outer.Length()] == L'\\';
}

LX_wString TarskDocumentFolderToSave() {
  const LX_wString folder = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
  const CVantorApp* app = theApp.IsConstructed() ? &*theApp : nullptr;
  if (app != nullptr && !app->m_StoredBakingFolder.IsEmpty() && folder == app->m_BakingFolderInItsPlace)
    return app->m_StoredBakingFolder;
  return folder;
}

void TakeStoredTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix,
                                     int nextDefaultName, bool opening) {
  LX_wString taken = folder != nullptr ? folder : L"";
  if (!taken.IsEmpty()) {
    CVantorApp* app = theApp.IsConstructed() ? &*theApp : nullptr;
    LX_wString model = app != nullptr ? app->m_FileBeingOpened : LX_wString();
    const int slash = model.ReverseFind(L'\\');
    model = slash > 0 ? model.Left(slash) : LX_wString();
    if (!FolderLiesInside(taken, model)) {
      LX_wString current = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
      while (current.Length() > 3 && current[current.Length() - 1] == L'\\') current = current.Left(current.Length() - 1);
      if (app != nullptr && opening) {
        app->m_StoredBakingFolder = taken;
        app->m_BakingFolderInItsPlace = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
      }
      if (app != nullptr)
        app->m_BakingFolderNotice.Format(
            LocalizeString(L"The baking folder this model names, \"%s\", is not in the model's folder; its baked "
                           L"textures go to \"%s\".\n",
                           2735),
            taken.Array(), current.Array());
      taken.Empty();
    }
  }
  SetTarskDocumentSettings(taken, nextSequence, prefix, nextDefaultName);
}

void SetTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix, int nextDefaultName) {
  if (folder != nullptr && folder[0] != 0 && TarskDocumentFolder.IsConstructed()) *TarskDocumentFolder = folder;
  if (prefix != nullptr && prefix[0] != 0 && TarskDocumentFilePrefix.IsConstructed())
    *TarskDocumentFilePrefix = prefix;
  if (nextSequence >= 0) TarskDocumentNextSequence = nextSequence;
  if (nextDefaultName >= 0) TarskDocumentNextDefaultName = nextDefaultName;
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
