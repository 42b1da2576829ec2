/*
 * Provides the groundwork of a material transfer: a file stream with a scratch buffer, the lists
 * of what a run carries, and the way its warnings reach the person. A stream is opened either
 * directly or as a replacement, which takes effect only through Commit; Close abandons one that
 * was not committed, and both open calls and the destructor run it first. The add methods compare
 * without regard to letter case, so they list an entry once. Warnings go to the route while one is
 * set, otherwise to a message box on the calling thread.
 */
#include "MaterialTransferFile.h"

#include <QuarnSdk.h>
#include <ombrix/Ox3BuiltInLibraries.h>
#include <ox3objects.h>
#include <win32/file_replacement.h>
#include <win32/paths.h>

#include <cerrno>
#include <cwctype>
#include <climits>
#include <cwchar>
#include <mutex>
#include <utility>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryFiles.h"

// A job copies this name when it is built, so a later change does not reach a run that is already
// going.
constinit VantorStatic<LX_wString> LastMaterialTransferFileName;

namespace {

// The warning route the export and import job sets while its worker runs;
// read from that worker, set from the user-interface thread.
std::mutex& WarningRouteLock() {
  // A local static is built on first use, and by one thread only, so it is ready whatever the
  // order in which other static objects are built.
  static std::mutex lock;
  return lock;
}
std::function<int(const wchar_t*)>& WarningRoute() {
  static std::function<int(const wchar_t*)> route;
  return route;
}

// The system's text for the last error, without the line break it ends
// with; "Unable to open file for writing" when the system has none.
LX_wString LastErrorText() {
  // Taken before anything else, since later calls can replace the thread's last error.
  const DWORD error = GetLastError();
  wchar_t text[512] = {};
  LX_wString result;
  // A result of 0 leaves the string empty and so leads to the fallback below. Inserts are ignored
  // because no arguments are passed for placeholders such as %1 in a system text.
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, _countof(text), nullptr) > 0)
    result = text;
  result.TrimRight(L"\r\n");
  if (result.IsEmpty()) result = LocalizeString(L"Unable to open file for writing", 533);
  return result;
}

// The default reason is worked out at the call, so a caller that relies on it must reach this with
// the last error still intact or set it first. The replacement calls report through errno and pass
// their own text.
void ShowOpenFailure(const wchar_t* path, const LX_wString& reason = LastErrorText()) {
  LX_wString text;
  text.Format(LocalizeString(L"Error writing file %s\n\n%s", 534), path, reason.Array());
  ShowTransportWarning(text);
}

// The reason a file could not be written, from its errno.
LX_wString WriteErrorText(int error) {
  std::wstring reason = win32::DescribeFileWriteError(error);
  if (!reason.empty()) reason[0] = static_cast<wchar_t>(std::towupper(reason[0]));
  if (reason.empty()) return LocalizeString(L"Unable to open file for writing", 533);
  return LX_wString(reason.c_str());
}

// The library title of a definition key: the last path component, cut at
// its last full stop. A full stop in a folder name is not an extension.
LX_wString LibraryTitle(const wchar_t* library) {
  LX_wString title(library);
  // The folder goes first, then the extension: "D:\a.b\Oak.old.lib" becomes "Oak.old.lib" and then
  // "Oak.old", while "D:\a.b\Oak" stays "Oak".
  const int slash = title.ReverseFind(L'\\');
  if (slash >= 0) title = title.Mid(slash + 1);
  const int dot = title.ReverseFind(L'.');
  if (dot >= 0) title = title.Left(dot);
  return title;
}

int FindNoCase(const LX_ClassArray<LX_wString>& list, const wchar_t* text) {
  for (int i = 0; i < list.Count(); i++)
    if (list[i].EqualNoCase(text)) return i;
  return -1;
}

}  // namespace

// ---- CTransportFile

CTransportFile::CTransportFile() : m_pScratch(new COx3WriteBuffer) {}

CTransportFile::~CTransportFile() {
  Close();
  delete m_pScratch;
}

bool CTransportFile::Open(const wchar_t* path, bool quiet, bool forReading) {
  Close();
  // Mode "wb" empties an existing file as soon as it is opened; OpenReplacement is the way that
  // waits for Commit.
  if (path != nullptr) m_fp = _wfopen(path, forReading ? L"rb" : L"wb");
  if (m_fp != nullptr) return true;
  // A null path never reached _wfopen, so the error that ShowOpenFailure turns into text is set by
  // hand.
  if (path == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
  if (!quiet) ShowOpenFailure(path != nullptr ? path : L"");
  return false;
}

bool CTransportFile::OpenReplacement(const wchar_t* path, bool quiet) {
  Close();
  if (path == nullptr || *path == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    if (!quiet) ShowOpenFailure(path != nullptr ? path : L"");
    return false;
  }
  // Kept in a local until its stream exists, so a failed start leaves this object closed.
  auto replacement = std::make_unique<win32::FileReplacement>();
  FILE* fp = replacement->Begin(win32::ToLinuxPath(path)) ? replacement->Stream() : nullptr;
  if (fp == nullptr) {
    if (!quiet) ShowOpenFailure(path, WriteErrorText(errno));
    return false;
  }
  // The stream is borrowed: while m_pReplacement is set, m_fp must not be passed to fclose.
  m_fp = fp;
  m_pReplacement = std::move(replacement);
  m_Target = path;
  return true;
}

// Leaves the object closed whether or not the commit worked. A file opened with Open has nothing
// to commit and gives false, but stays open.
bool CTransportFile::Commit(bool quiet) {
  if (m_pReplacement == nullptr) return false;
  // The replacement owns the stream and closes it.
  m_fp = nullptr;
  const bool committed = m_pReplacement->Commit();
  // Saved at once, because destroying the replacement and moving the string may change errno.
  const int error = errno;
  m_pReplacement.reset();
  const LX_wString target = std::exchange(m_Target, LX_wString());
  if (!committed && !quiet) ShowOpenFailure(target, WriteErrorText(error));
  return committed;
}

// The stream has one owner: a replacement is abandoned, and only a stream from Open is closed
// here. Clearing the members makes a second call harmless.
void CTransportFile::Close() {
  if (m_pReplacement != nullptr) {
    m_pReplacement->Abandon();
    m_pReplacement.reset();
  } else if (m_fp != nullptr) {
    std::fclose(m_fp);
  }
  m_fp = nullptr;
  m_Target.Empty();
}

// The buffer is never shrunk here. Allocate takes the whole size but Grow only the addition: with
// 100 held, a request for 80 changes nothing and one for 260 calls Grow(160). Counts above INT_MAX
// are refused because the buffer's sizes are int.
bool CTransportFile::Reserve(unsigned int count) {
  const int size = m_pScratch->BufferSize();
  if (size >= 0 && static_cast<unsigned int>(size) >= count) return true;
  if (count > static_cast<unsigned int>(INT_MAX)) return false;
  if (size <= 0) return m_pScratch->Allocate(static_cast<int>(count)) > 0;
  return m_pScratch->Grow(static_cast<int>(count) - size) > 0;
}

// ---- CVantorExportMaterials

CVantorExportMaterials::CVantorExportMaterials()
    : m_ImportLibraryName(LocalizeString(L"VantorTransport", 535)) {}

CVantorExportMaterials::~CVantorExportMaterials() = default;

int CVantorExportMaterials::AddBitmap(const wchar_t* name) {
  if (name == nullptr || *name == 0) return -1;
  LX_wString found, reason;
  switch (FindModelPicture(name, found, reason)) {
    case ModelPicture::missing: return -1;
    case ModelPicture::notPicture: {
      // Whatever file a model names, only a picture goes into what the
      // person hands on: a received model may name any file of theirs.
      LX_wString text;
      text.Format(L"not a picture: \"%s\": %s", found.Array(), reason.Array());
      NoteNotCarried(text);
      return -1;
    }
    case ModelPicture::picture: break;
  }
  // Compares the path that was found, not the name asked for, so two names that lead to the same
  // file share one entry and one index.
  const int index = FindNoCase(m_Bitmaps, found);
  if (index >= 0) return index;
  m_Bitmaps.Append(found);
  return m_Bitmaps.Count() - 1;
}

int CVantorExportMaterials::FindMaterialKey(const wchar_t* key) const {
  if (key == nullptr || *key == 0) return -1;
  return FindNoCase(m_MaterialKeys, key);
}

// False means an empty key or one already listed, so true marks the first time a key is seen.
bool CVantorExportMaterials::AddMaterialKey(const wchar_t* key) {
  if (key == nullptr || *key == 0 || FindNoCase(m_MaterialKeys, key) >= 0) return false;
  m_MaterialKeys.Append(LX_wString(key));
  return true;
}

bool CVantorExportMaterials::AddPlantKey(const wchar_t* key) {
  if (key == nullptr || *key == 0 || FindNoCase(m_PlantKeys, key) >= 0) return false;
  m_PlantKeys.Append(LX_wString(key));
  return true;
}

// ---- Free helpers

void MakeDefinitionKey(LX_wString& key, const wchar_t* library, const wchar_t* name) {
  // An empty name leaves key as it was. Otherwise "D:\libs\Wood.lib" with "Oak" gives "Wood\Oak",
  // and a null library gives "\Oak".
  if (name == nullptr || *name == 0) return;
  key = LibraryTitle(library != nullptr ? library : L"");
  key += L'\\';
  key += name;
}

bool MapBuiltInLibraryName(LX_wString& fileName) {
  for (const wchar_t* builtIn : kOx3BuiltInLibraries) {
    // The whole string has to match, not just its last component. The folder is put before the
    // name as it was given, so its letter case is kept.
    if (!fileName.EqualNoCase(builtIn)) continue;
    LX_wString mapped(kOx3BuiltInLibraryFolder);
    mapped += L'\\';
    mapped += fileName;
    fileName = mapped;
    return true;
  }
  return false;
}

int ShowTransportWarning(const wchar_t* text) {
  std::function<int(const wchar_t*)> route;
  {
    // The route is copied under the lock and called outside it. The call may wait for a person's
    // answer, and holding the lock that long would block SetTransportWarningRoute.
    std::lock_guard<std::mutex> hold(WarningRouteLock());
    route = WarningRoute();
  }
  if (route) return route(text != nullptr ? text : L"");
  return QuarnMessageBox(QuarnApp().MainWnd(), text != nullptr ? text : L"", LocalizeString(L"Vantor", 532),
                         MB_OK | MB_ICONWARNING);
}

// An empty function removes the route, after which warnings go to the plain message box again.
void SetTransportWarningRoute(std::function<int(const wchar_t*)> route) {
  std::lock_guard<std::mutex> hold(WarningRouteLock());
  WarningRoute() = std::move(route);
}

bool CreateFolderIfMissing(const wchar_t* path) {
  if (path == nullptr || *path == 0) return false;
  if (CQuarnFileUtilities::DirExists(path)) return true;
  // Creates only the last folder of the path, so a missing parent gives false.
  return CreateDirectoryW(path, nullptr) != FALSE;
}
