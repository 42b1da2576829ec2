#include "VantorToolkit.h"

#include <QuarnSdk.h>
#include <afxwin.h>

#include <cwchar>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/DocumentFolderOverride.h"
#include "render/VantorOxDoc.h"

namespace {

// Folders below a search folder are searched this deep at most: a folder
// linked into itself must not keep the search going.
constexpr int kMaxSubfolderDepth = 32;

// The engine's file name buffers hold MAX_PATH characters and the null.
constexpr int kEngineNameBuffer = MAX_PATH + 1;

LX_wString WithBackslash(LX_wString folder) {
  if (!folder.IsEmpty() && folder[folder.Length() - 1] != L'\\') folder += L"\\";
  return folder;
}

// The part after the last "\" (the whole name without one).
LX_wString FileNamePart(const wchar_t* path) {
  const LX_wString text = path != nullptr ? path : L"";
  const int slash = text.ReverseFind(L'\\');
  return slash >= 0 ? text.Mid(slash + 1) : text;
}

// The folder of the open model (or of the override path): the path up to
// its last "\"; none for an untitled model.
LX_wString DocumentFolder() {
  LX_wString path;
  if (DocumentFolderOverride.IsConstructed() && !DocumentFolderOverride->IsEmpty()) {
    path = *DocumentFolderOverride;
  } else if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    path = doc->GetPathName();
  }
  if (path.IsEmpty()) return {};
  const LX_wString untitled = LocalizeString(L"Untitled", 1291);
  if (!untitled.IsEmpty() && path.Left(untitled.Length()).EqualNoCase(untitled)) return {};
  const int slash = path.ReverseFind(L'\\');
  return slash > 0 ? path.Left(slash) : path;
}

const LX_wString& TransportFolderName(bool forFindFile) {
  static const LX_wString forLibraries = LocalizeString(L"VantorTransport", 1292);
  static const LX_wString forFiles = LocalizeString(L"VantorTransport", 1293);
  return forFindFile ? forFiles : forLibraries;
}

bool Contains(const LX_ClassArray<LX_wString>& names, const LX_wString& name) {
  for (const LX_wString& listed : names)
    if (listed.EqualNoCase(name)) return true;
  return false;
}

// The engine list holds a file of the same name and extension.
bool ListHoldsFileName(COx3FileList& list, const LX_wString& path) {
  const LX_wString name = FileNamePart(path);
  bool held = false;
  for (const wchar_t* item = list.FirstItem(); item != nullptr && !held; item = list.NextItem())
    held = FileNamePart(item).EqualNoCase(name);
  return held;
}

// The entries of a folder that match the mask: files only, or folders only.
std::vector<LX_wString> FolderEntries(const LX_wString& folder, const wchar_t* mask, bool folders) {
  std::vector<LX_wString> entries;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(folder + mask, &data);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder != folders) continue;
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
    if (folders && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
    entries.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

// The name in each subfolder of the folder (which ends with "\"), depth
// first: a subfolder's own file before the folders below it.
bool FindBelow(const LX_wString& folder, const LX_wString& name, int maxLength, int depth, LX_wString& found) {
  if (depth >= kMaxSubfolderDepth) return false;
  for (const LX_wString& sub : FolderEntries(folder, L"*", true)) {
    const LX_wString subfolder = folder + sub + L"\\";
    const LX_wString candidate = subfolder + name;
    if (candidate.Length() <= maxLength && CQuarnFileUtilities::FileExists(candidate)) {
      found = candidate;
      return true;
    }
    if (FindBelow(subfolder, name, maxLength, depth + 1, found)) return true;
  }
  return false;
}

// "C:\..." or "\\server\...": a path that names one place whatever the
// current directory.
bool IsFullPath(const LX_wString& path) {
  return (path.Length() >= 3 && path[1] == L':' && path[2] == L'\\') ||
         (path.Length() >= 2 && path[0] == L'\\' && path[1] == L'\\');
}

// The full form of a path ("." and ".." resolved, a relative path taken
// against the current directory); the path itself when it has none.
LX_wString FullFormOf(const LX_wString& path) {
  wchar_t full[MAX_PATH + 1] = {};
  const DWORD length = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
  return length > 0 && length <= MAX_PATH ? LX_wString(full) : path;
}

bool CopyResult(const LX_wString& path, wchar_t* result, int resultSize) {
  if (path.Length() >= resultSize) return false;
  std::wmemcpy(result, path.Array(), static_cast<size_t>(path.Length()) + 1);
  return true;
}

}  // namespace

CVantorToolkit::CVantorToolkit() {
  SetBitmapCachingOn(1);
  SetPlantPreviewSkyColor(54, 227, 252);
}

CVantorToolkit::~CVantorToolkit() {
  m_LibRecs.Destroy();
  m_NamesNotFound.Destroy();
}

// ---- Callbacks the engine answers itself

int CVantorToolkit::UIMaterialLibrary(HWND parent, wchar_t* name, wchar_t* library, int size) {
  return COx3Toolkit::UIMaterialLibrary(parent, name, library, size);
}

int CVantorToolkit::NewLibraryName(HWND parent, int kind, wchar_t* name) {
  return COx3Toolkit::NewLibraryName(parent, kind, name);
}

int CVantorToolkit::NotImplemented(const wchar_t* text) { return COx3Toolkit::NotImplemented(text); }

int CVantorToolkit::LoadUnicodeFile(const wchar_t* name) { return COx3Toolkit::LoadUnicodeFile(name); }

// ---- The host's window and command line

HWND CVantorToolkit::GetClientAppWindow() { return QuarnApp().MainWnd(); }

int CVantorToolkit::StatusMessage(const wchar_t* text) {
  QuarnApp().Print(L"%s\n", text != nullptr ? text : L"");
  return 1;
}

HPALETTE CVantorToolkit::Palette() { return nullptr; }

// ---- Files

std::vector<LX_wString> CVantorToolkit::SearchFolders(bool forFindFile) const {
  const CVantorApp& app = VantorApp();
  std::vector<LX_wString> folders;
  auto add = [&folders](const LX_wString& folder) {
    if (!folder.IsEmpty()) folders.push_back(WithBackslash(folder));
  };
  const LX_wString document = DocumentFolder();
  add(document);
  if (!document.IsEmpty() && CQuarnFileUtilities::DirExists(document))
    add(WithBackslash(document) + TransportFolderName(forFindFile));
  if (app.m_bUseLocalizedLibraries && !app.m_LibraryFolder.EqualNoCase(app.m_SupportFolder)) add(app.m_LibraryFolder);
  add(app.m_SupportFolder);
  for (const LX_wString& folder : app.m_LibraryFolders) add(folder);
  if (forFindFile) {
    for (const LX_wString& folder : app.m_SupportFolders) add(folder);
    for (const CVantorLocaleLib& library : app.m_LocalizedLibraries.m_Libraries) add(library.m_LibraryFolder);
  }
  wchar_t current[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, current);
  if (length > 0 && length <= MAX_PATH) add(current);
  return folders;
}

int CVantorToolkit::FindLibraryFiles(const wchar_t* pattern, COx3FileList* list) {
  if (pattern == nullptr || *pattern == 0 || list == nullptr) return 0;
  if (pattern[0] != L'*') {
    wchar_t found[kEngineNameBuffer] = {};
    const int result = Search(pattern, found, kEngineNameBuffer, false);
    if (result > 0 && !ListHoldsFileName(*list, found)) list->AddItem(found);
    return result;
  }
  LX_wString mask = pattern;
  if (pattern[1] != L'.' && pattern[1] != 0) mask = LX_wString(L"*.") + (pattern + 1);
  LX_ClassArray<LX_wString> collected;
  for (const LX_wString& folder : SearchFolders(false))
    for (const LX_wString& entry : FolderEntries(folder, mask, false)) {
      const LX_wString path = folder + entry;
      if (!Contains(collected, path)) collected.Append(path);
    }
  for (const LX_wString& path : collected)
    if (!ListHoldsFileName(*list, path)) list->AddItem(path);
  return collected.Count() > 0 ? -1 : 0;
}

bool CVantorToolkit::NotFoundBefore(const LX_wString& name) const { return Contains(m_NamesNotFound, name); }

bool CVantorToolkit::FindInFolders(const LX_wString& name, bool subfolders, LX_wString& found) const {
  // Longer results do not fit the engine's buffers.
  constexpr int maxLength = kEngineNameBuffer - 1;
  for (const LX_wString& folder : SearchFolders(true)) {
    const LX_wString candidate = folder + name;
    if (candidate.Length() <= maxLength && CQuarnFileUtilities::FileExists(candidate)) {
      found = candidate;
      return true;
    }
    if (subfolders && FindBelow(folder, name, maxLength, 0, found)) return true;
  }
  return false;
}

int CVantorToolkit::FindFile(const wchar_t* name, wchar_t* result, int resultSize) {
  return Search(name, result, resultSize, true);
}

// A name that was not found is remembered, and so is a path whose file
// name was not found, so that a second request does not search the disk.
// A file that is there but whose path does not fit the caller's buffer
// answers 0 and is not remembered: a later call with room finds it.
int CVantorToolkit::Search(const wchar_t* name, wchar_t* result, int resultSize, bool subfolders) {
  if (name == nullptr || *name == 0 || result == nullptr || resultSize < 1) return 0;
  const LX_wString wanted = name;
  LX_wString base;
  if (wanted.Find(L'\\') >= 0) {
    // What is found is answered as a full path: a relative one would name
    // another file for a caller in another current directory.
    if (CQuarnFileUtilities::FileExists(wanted))
      return CopyResult(IsFullPath(wanted) ? wanted : FullFormOf(wanted), result, resultSize) ? 1 : 0;
    base = FileNamePart(wanted);
  }
  if (NotFoundBefore(wanted)) return base.IsEmpty() ? 0 : Search(base, result, resultSize, subfolders);
  LX_wString found;
  // A name with folders of its own may climb out of the search folder.
  if (FindInFolders(wanted, subfolders, found))
    return CopyResult(base.IsEmpty() ? found : FullFormOf(found), result, resultSize) ? 1 : 0;
  // Only the full search proves a name missing.
  if (subfolders) m_NamesNotFound.Append(wanted);
  return base.IsEmpty() ? 0 : Search(base, result, resultSize, subfolders);
}

void CVantorToolkit::EmptyCachedLists() {
  m_LibRecs.Empty();
  m_NamesNotFound.Empty();
}

// ---- Images

int CVantorToolkit::SelectImageMap(HWND parent, wchar_t* fileName) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (fileName == nullptr) return 0;
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  const LX_wString start(fileName, kEngineNameBuffer - 1);
  CQuarnGetFileDialog dialog;
  dialog.SetBitmapTypes(51);
  if (!dialog.DisplayFileDialog(2, start, parent)) return 0;
  const LX_wString chosen = dialog.FileName();
  CVantorApp& app = VantorApp();
  CVantorPlugIn* plugin = app.GetCurrentPlugIn(true);
  COx3ImageMap map;
  if (chosen.Length() < kEngineNameBuffer && map.SetFileName(chosen) > 0 &&
      map.Load(plugin != nullptr ? plugin->OxDoc() : nullptr) != nullptr) {
    std::wmemcpy(fileName, chosen.Array(), static_cast<size_t>(chosen.Length()) + 1);
    return 1;
  }
  if (!chosen.IsEmpty()) {
    LX_wString text;
    text.Format(L"Vantor was not able to load file\n\t%s\n\nFile type not supported", chosen.Array());
    QuarnMessageBox(parent, text, LocalizeString(L"Vantor File Error", 1295), MB_OK | MB_ICONWARNING);
  }
  return 0;
}

// ---- Memory

int CVantorToolkit::LowMemory() {
  if (VantorApp().m_bRendering) AfxThrowMemoryException();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  AfxMessageBox(LocalizeString(L"Vantor is out of memory!", 1294), MB_OK);
  return 0;
}

// ---- Help

int CVantorToolkit::HelpTopicForEngineHelpId(int helpId) {
  static const struct {
    int engine;
    int topic;
  } kTopics[] = {{100, 38}, {209, 54}, {210, 56}, {211, 57}, {221, 49}, {222, 53}, {223, 50},
                 {312, 2},  {313, 85}, {320, 5},  {355, 27}, {400, 77}, {410, 63}, {411, 64},
                 {412, 62}, {501, 7},  {502, 8},  {503, 9},  {504, 4}};
  for (const auto& entry : kTopics)
    if (entry.engine == helpId) return entry.topic;
  return 0;
}

int CVantorToolkit::Help(int helpId) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(QuarnApp().MainWnd(), HelpTopicForEngineHelpId(helpId));
  return 1;
}

// ---- Settings kept in the profile

int CVantorToolkit::SetGammaCorrectionForSimpleRaytracing(double gamma) {
  const int result = COx3Toolkit::SetGammaCorrectionForSimpleRaytracing(gamma);
  CVantorApp& app = VantorApp();
  CVantorPlugIn* plugin = app.GetCurrentPlugIn(true);
  if (plugin != nullptr && plugin->ProfileContext() != nullptr) {
    CString section;
    plugin->ProfileContext()->SaveProfileDouble(app.GetProfileSection(section), L"GammaCorrectionForSimpleRaytracing",
                                                GammaCorrectionForSimpleRaytracing());
  }
  return result;
}

int CVantorToolkit::SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue) {
  const int result = COx3Toolkit::SetPlantPreviewSkyColor(red, green, blue);
  if (result > 0) {
    m_PlantPreviewSky[0] = red;
    m_PlantPreviewSky[1] = green;
    m_PlantPreviewSky[2] = blue;
  }
  return result;
}

// ---- The support folder list

bool ParseSupportFolderList(LX_wString& list) {
  auto skipSeparators = [&list] {
    int start = 0;
    while (start < list.Length() && (list[start] == L' ' || list[start] == L';')) ++start;
    list = list.Mid(start);
  };
  // The next entry: the text up to the next ";", dropped from the front.
  auto takeEntry = [&list] {
    const int end = list.Find(L';');
    const LX_wString entry = end < 0 ? list : list.Left(end);
    list = end < 0 ? LX_wString() : list.Mid(end);
    return entry;
  };
  skipSeparators();
  if (list.IsEmpty()) return false;
  CVantorApp& app = VantorApp();
  app.m_SupportFolder = takeEntry();
  if (list.Length() <= 1) return true;   // nothing after the ";"
  app.m_SupportFolders.Empty();
  for (skipSeparators(); !list.IsEmpty(); skipSeparators()) app.m_SupportFolders.Append(takeEntry());
  return true;
}
