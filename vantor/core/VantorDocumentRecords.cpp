#include "VantorDocumentRecords.h"

#include <windows.h>
#include <win32/file_replacement.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorConfinedFiles.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "objects/TarskDocumentSettings.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorRenderResolution.h"

namespace {

// A file in a folder of the system's temporary folder that is this
// object's alone; the folder goes with the object. A program killed before
// then leaves the folder behind unlocked, and the next one of the stem
// removes it (win32::TemporaryFolder).
class TemporaryFile {
 public:
  TemporaryFile(const wchar_t* stem, const wchar_t* name) {
    if (m_Folder.Make(stem)) m_Path = m_Folder.PathOf(name).c_str();
  }
  bool IsValid() const { return m_Path.IsNotEmpty(); }
  const wchar_t* Path() const { return m_Path; }

 private:
  win32::TemporaryFolder m_Folder;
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
  TakeStoredTarskDocumentSettings(folder, sequence, prefix, defaultName, options);
  return true;
}

namespace {

// The folder's full form ("." and ".." resolved), without separators at
// its end.
LX_wString FullForm(const wchar_t* folder) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetFullPathNameW(folder, MAX_PATH + 1, buffer, nullptr);
  if (length == 0 || length > MAX_PATH) return {};
  return WithoutTrailingSeparators(buffer);
}

// The parts of a folder path after its root, in order.
std::vector<LX_wString> PartsOf(const LX_wString& folder) {
  std::vector<LX_wString> parts;
  int start = 0;
  if (folder.Length() >= 2 && folder[1] == L':') {
    start = 2;
  } else if (folder.Length() >= 2 && folder[0] == L'\\' && folder[1] == L'\\') {
    // "\\server\share" is the root of a network path.
    int separators = 0;
    for (start = 2; start < folder.Length() && separators < 2; ++start)
      if (folder[start] == L'\\') ++separators;
  }
  LX_wString part;
  for (int i = start; i <= folder.Length(); ++i) {
    if (i == folder.Length() || folder[i] == L'\\') {
      if (!part.IsEmpty()) parts.push_back(part);
      part.Empty();
    } else {
      part += folder[i];
    }
  }
  return parts;
}

// The folder below the model's folder as written (links not followed),
// relative to it ("" for that folder itself); false when it is not written
// below it.
bool WrittenBelow(const wchar_t* folder, const wchar_t* model, LX_wString& relative) {
  const LX_wString inner = FullForm(folder), outer = FullForm(model);
  if (inner.IsEmpty() || outer.IsEmpty() || inner.Length() < outer.Length()) return false;
  if (!inner.Left(outer.Length()).EqualNoCase(outer)) return false;
  if (inner.Length() == outer.Length()) {
    relative.Empty();
    return true;
  }
  if (inner[outer.Length()] != L'\\') return false;
  relative = inner.Mid(outer.Length() + 1);
  return true;
}

// A folder a model names as the lines show it: a relative one below the
// model's folder, "\\" the one separator.
LX_wString Shown(const LX_wString& folder, const LX_wString& modelFolder) {
  const LX_wString text = WithBackslashes(folder);
  if (IsFullPath(text) || modelFolder.IsEmpty()) return text;
  return WithoutTrailingSeparators(WithBackslashes(modelFolder)) + L"\\" + text;
}

}  // namespace

ModelBakingFolder ResolveStoredBakingFolder(const wchar_t* stored, const wchar_t* modelFolder) {
  ModelBakingFolder found;
  LX_wString named = WithoutTrailingSeparators(WithBackslashes(stored));
  const LX_wString model = WithoutTrailingSeparators(WithBackslashes(modelFolder));
  if (model.IsEmpty() || !IsFullPath(model)) return found;
  // None named is the model's own folder, as relative "." is.
  if (named.IsEmpty()) named = L".";
  LX_wString below;
  if (IsFullPath(named)) {
    if (FolderLiesInside(named, model)) {
      found.folder = FullForm(named);
    } else if (WrittenBelow(named, model, below) && PathIsTaken(named)) {
      // Written inside the model's folder, but a link there leads out.
      found.leadsOut = true;
    } else {
      // A model moved with its folder: the folder it named, found at the
      // same place below its folder now (the shortest tail of the named
      // folder that is a folder there).
      const std::vector<LX_wString> parts = PartsOf(FullForm(named));
      for (size_t count = 1; count <= parts.size() && found.folder.IsEmpty(); ++count) {
        LX_wString candidate = model;
        for (size_t i = parts.size() - count; i < parts.size(); ++i) candidate += L"\\" + parts[i];
        if (CQuarnFileUtilities::DirExists(candidate) && FolderLiesInside(candidate, model))
          found.folder = FullForm(candidate);
      }
    }
  } else {
    // Relative to the model's folder: plain names (or "." and "..") part
    // by part, neither a drive nor the root.
    bool plain = true;
    LX_wString part;
    for (int i = 0; i <= named.Length(); ++i) {
      if (i < named.Length() && named[i] != L'\\') {
        part += named[i];
        continue;
      }
      plain = plain && (part == L"." || part == L".." || IsPlainName(part));
      part.Empty();
    }
    const LX_wString candidate = model + L"\\" + named;
    if (plain && FolderLiesInside(candidate, model))
      found.folder = FullForm(candidate);
    else if (plain && WrittenBelow(candidate, model, below) && PathIsTaken(candidate))
      found.leadsOut = true;
  }
  if (!found.folder.IsEmpty()) found.named = named;
  return found;
}

LX_wString TarskDocumentFolderToSave() {
  const LX_wString folder = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
  const CVantorApp* app = theApp.IsConstructed() ? &*theApp : nullptr;
  if (app == nullptr) return folder;
  if (!app->m_StoredBakingFolder.IsEmpty() && folder == app->m_BakingFolderInItsPlace)
    return app->m_StoredBakingFolder;
  // Inside the model's own folder the baking folder is saved relative to
  // it ("" for that folder itself), so that the model's textures are found
  // wherever the folder is copied.
  const LX_wString model = FolderOfPath(app->m_FileBeingSaved);
  if (!folder.IsEmpty() && !model.IsEmpty() && FolderLiesInside(folder, model)) {
    // By the names the person knows it by: a link inside the model's folder
    // to another folder inside it ("bake" leading to "textures") is saved
    // as the link, the name the textures' records were made with.
    LX_wString relative;
    if (WrittenBelow(folder, model, relative)) return relative;
    const LX_wString inner = RealPath(folder), outer = RealPath(model);
    if (inner.Length() > outer.Length()) return inner.Mid(outer.Length() + 1);
    return {};
  }
  return folder;
}

void TakeStoredTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix,
                                     int nextDefaultName, const CQuarnFileReadOptions& options) {
  CVantorApp* app = theApp.IsConstructed() ? &*theApp : nullptr;
  if (app == nullptr) return;
  const LX_wString stored = folder != nullptr ? folder : L"";
  const LX_wString model = FolderOfPath(app->m_FileBeingOpened);
  const ModelBakingFolder found = ResolveStoredBakingFolder(stored, model);
  app->m_ReadBakingFolder = found.folder;
  app->m_ReadBakingFolderNamed = found.named;
  // Only a document that takes the model's settings is changed.
  const bool opening = options.Mode(1);
  if (!options.Mode(1) && !options.Mode(2)) return;

  LX_wString taken = found.folder, notice;
  if (taken.IsEmpty() && !stored.IsEmpty()) {
    LX_wString current = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
    if (opening) {
      app->m_StoredBakingFolder = stored;
      app->m_BakingFolderInItsPlace = current;
    }
    notice.Format(found.leadsOut
                      ? LocalizeString(L"The baking folder this model names, \"%s\", is a link that leads out of the "
                                       L"model's folder; its baked textures go to \"%s\".\n",
                                       2849)
                      : LocalizeString(L"The baking folder this model names, \"%s\", is not in the model's folder; "
                                       L"its baked textures go to \"%s\".\n",
                                       2735),
                  Shown(stored, model).Array(), WithoutTrailingSeparators(WithBackslashes(current)).Array());
  }
  // A prefix begins file names in the baking folder: one that is not a
  // plain part of a name would lead the next bake elsewhere.
  LX_wString prefixTaken = prefix != nullptr ? prefix : L"";
  if (!prefixTaken.IsEmpty() && !IsPlainPrefix(prefixTaken)) {
    LX_wString line;
    line.Format(LocalizeString(L"The file prefix this model names, \"%s\", is not a plain part of a file name; "
                               L"the prefix \"%s\" stays.\n",
                               2790),
                WithBackslashes(prefixTaken).Array(),
                TarskDocumentFilePrefix.IsConstructed() ? TarskDocumentFilePrefix->Array() : L"");
    notice += line;
    prefixTaken.Empty();
  }
  // Each plug-in's data of the model holds these settings: the notice of
  // the last read is the model's, told once.
  app->m_BakingFolderNotice = notice;
  SetTarskDocumentSettings(taken, nextSequence, prefixTaken, nextDefaultName);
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
  TemporaryFile file(L"vtr_", L"solution.vtr");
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
  TemporaryFile file(L"vtr_", L"solution.vtr");
  if (!file.IsValid() || !WriteWholeFile(file.Path(), bytes) || !RestoreRadiositySolution(doc, plugin, file.Path())) {
    QuarnApp().Print(LocalizeString(L"The radiosity solution stored with this model could not be loaded and is not "
                                    L"kept; it will be computed again.\n",
                                    1963));
    return false;  // the frame goes on with the records after this one
  }
  return true;
}
