// The render plug-in's registry paths and profile: reading the installation
// paths when it loads, writing the support folders back, and the profile
// calls of the host.
#include "VantorPlugIn.h"

#include <QuarnSdk.h>

#include <iterator>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorProfileValues.h"
#include "core/VantorRegistryPaths.h"
#include "render/VantorToolkit.h"

namespace {

// The folder a "Support" value names: the whole text, or for a list the
// first entry as ParseSupportFolderList takes it (leading spaces and ";"
// skipped, up to the next ";").
LX_wString FirstSupportFolder(const LX_wString& text) {
  if (text.Find(L';') < 0) return text;
  int start = 0;
  while (start < text.Length() && (text[start] == L' ' || text[start] == L';')) ++start;
  const int end = text.Find(L';', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

const wchar_t* const kBinFiles[] = {L"ox3res.dll", L"ox3icons.dll", L"Carvex.dll"};
const wchar_t* const kUniFiles[] = {L"ox3.uni", L"ox_city.uni", L"lumnote.uni"};

bool HasFiles(const LX_wString& folder, const wchar_t* const (&files)[3]) {
  return FolderHasFiles(folder, files[0], files[1], files[2]);
}

// Opens the key for writing in the machine's hive, else in the user's.
HKEY CreateForWriting(const wchar_t* path) {
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY key = nullptr;
    wchar_t keyClass[] = L"REG_NONE";
    if (RegCreateKeyExW(hive, path, 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
      return key;
  }
  return nullptr;
}

}  // namespace

// ---- The installation paths

bool CVantorPlugIn::ReadToolkitPaths(const wchar_t* registryPath) {
  if (registryPath == nullptr || *registryPath == 0) return false;
  const LX_wString pathsKey = registryPath;
  LX_wString languageKey;
  languageKey.Format(L"%s\\%d", ParentRegistryKey(pathsKey).Array(), VantorUiLanguageId());
  CVantorRegistryPaths registry(*this, pathsKey, languageKey);
  LX_wString text;
  if (!registry.PathsKeyOpen()) {
    text.Format(LocalizeString(L"Unable to load plug-in \"%s\", required registry entries are missing from "
                               L"registry key \n %s",
                               930),
                PlugInName(), pathsKey.Array());
    return ShowLoadError(text);
  }

  // "Support": one folder, or a list of them separated by ";" whose first
  // entry is the support folder (the one the toolkit gets and that must
  // exist).
  LX_wString support;
  if (!registry.GetString(false, L"Support", support, false)) return false;
  if (registry.GetString(false, L"HDRImages", m_HdrImageFolder, true)) DropTrailingBackslash(m_HdrImageFolder);
  DropTrailingBackslash(support);
  m_ToolkitPath1 = FirstSupportFolder(support);
  if (!CQuarnFileUtilities::DirExists(m_ToolkitPath1)) {
    text.Format(LocalizeString(L"Registry entry points to an invalid directory.\n\nRegistry entry\n\t%s\\Support\n"
                               L"Directory\n\t%s",
                               931),
                pathsKey.Array(), m_ToolkitPath1.Array());
    return ShowLoadError(text);
  }

  // The library folder: the language's "Libraries" when that folder exists,
  // else "Default Libraries", else the support folder.
  CVantorApp& app = VantorApp();
  bool libraries = registry.GetString(true, L"Libraries", app.m_LibraryFolder, true);
  if (libraries) {
    DropTrailingBackslash(app.m_LibraryFolder);
    libraries = CQuarnFileUtilities::DirExists(app.m_LibraryFolder);
  }
  if (!libraries) {
    app.m_LibraryFolder.Empty();
    if (registry.GetString(false, L"Default Libraries", app.m_LibraryFolder, true))
      DropTrailingBackslash(app.m_LibraryFolder);
  }
  if (app.m_LibraryFolder.IsEmpty()) app.m_LibraryFolder = m_ToolkitPath1;
  app.ReadLocaleLibraries(pathsKey);

  if (!registry.GetString(false, L"Bin", m_ToolkitPath2, false)) return false;
  DropTrailingBackslash(m_ToolkitPath2);
  if (!HasFiles(m_ToolkitPath2, kBinFiles)) {
    text.Format(LocalizeString(L"Registry entry points to an invalid directory.\n\nRegistry entry\n\t%s\\Bin\n"
                               L"Directory\n\t%s",
                               932),
                pathsKey.Array(), m_ToolkitPath2.Array());
    return ShowLoadError(text);
  }

  // "UNI": the language's folder when it holds the string files, else the
  // Paths key's.
  LX_wString languageFolder;
  const bool fromLanguage = registry.GetString(true, L"UNI", languageFolder, true);
  DropTrailingBackslash(languageFolder);
  if (fromLanguage && HasFiles(languageFolder, kUniFiles)) {
    m_ToolkitPath3 = languageFolder;
  } else {
    LX_wString uni;
    if (!registry.GetString(false, L"UNI", uni, true)) {
      if (fromLanguage)
        text.Format(LocalizeString(L"Unable to load plug-in \"%s\"\nLocalized registry entry\n\t%s\\UNI\npoints to "
                                   L"invalid folder\n\t%s\nDefault \"UNI\" registy entry\n\t%s\nwas not found",
                                   933),
                    PlugInName(), languageKey.Array(), languageFolder.Array(), pathsKey.Array());
      else
        text.Format(LocalizeString(L"Unable to load plug-in \"%s\", \"%s\" registry entry is missing or not a string "
                                   L"value\nLooked in the following places:\n\t1: Registry path: %s\n\t2: Registry "
                                   L"path: %s",
                                   934),
                    PlugInName(), L"UNI", pathsKey.Array(), languageKey.Array());
      return ShowLoadError(text);
    }
    DropTrailingBackslash(uni);
    if (!HasFiles(uni, kUniFiles)) {
      if (fromLanguage)
        text.Format(LocalizeString(L"Registry entry points to an invalid directory.\nRegistry entry: %s\\UNI\n"
                                   L"Directory\n\t%s\nRegistry entry: %s\\UNI\nDirectory\n\t%s",
                                   935),
                    languageKey.Array(), languageFolder.Array(), pathsKey.Array(), uni.Array());
      else
        text.Format(LocalizeString(L"Registry entry points to an invalid directory.\n\tRegistry entry %s\\UNI \n"
                                   L"\tDirectory %s\n\nRegistry entry %s\\UNI not found",
                                   936),
                    pathsKey.Array(), uni.Array(), languageKey.Array());
      return ShowLoadError(text);
    }
    m_ToolkitPath3 = uni;
  }

  // What the application keeps for the process is read by the first load.
  if (app.m_bPathsPending) {
    ReadFolderList(app.m_SupportFolders, registry.PathsUser(), registry.PathsMachine(), L"Support count", L"Support",
                   pathsKey);
    if (support.Find(L';') < 0) {
      app.m_SupportFolder = support;
    } else if (ParseSupportFolderList(support)) {
      // The list is kept as it should be: the support folder on its own and
      // the others as numbered folders. The numbered folders read above stay
      // unless the list names folders after its first one.
      SaveSupportFolders();
    }
    ReadFolderList(app.m_LibraryFolders, registry.PathsUser(), registry.PathsMachine(), L"Library count", L"Library",
                   pathsKey);
    bool useLocalized = true;
    if (m_pProfileContext != nullptr) {
      CString section;
      LoadVantorProfileBool(*m_pProfileContext, app.GetProfileSection(section), L"Use Localized Libraries",
                            useLocalized);
    }
    app.SetUseLocalizedLibraries(useLocalized);
    app.m_bPathsPending = false;
  }
  return true;
}

bool CVantorPlugIn::SaveSupportFolders() {
  LX_wString path;
  if (!GetPlugInRegistryKey(path)) return false;
  path += L"\\Paths";
  HKEY key = CreateForWriting(path);
  if (key == nullptr) return false;
  CVantorApp& app = VantorApp();
  LX_wString folder = app.m_SupportFolder;
  DropTrailingBackslash(folder);
  const LSTATUS written =
      RegSetValueExW(key, L"SUPPORT", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.Array()),
                     static_cast<DWORD>((folder.Length() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  if (written != ERROR_SUCCESS) return false;
  const LX_ClassArray<LX_wString> folders = app.m_SupportFolders;
  return app.SavePathList(false, folders);
}

// ---- The profile

bool CVantorPlugIn::RewriteProfileSection(const wchar_t* section, CString& rewritten) {
  rewritten.Empty();
  if (section == nullptr || *section == 0) return false;
  const LX_wString name = section;
  LX_wString folded = name;
  folded.MakeLower();
  static const wchar_t kMaker[] = L"ostrel\\";
  const int at = folded.Find(kMaker);
  LX_wString rest = name;
  if (at >= 0) {
    rest = name.Mid(at + static_cast<int>(std::size(kMaker)) - 1);
    if (rest.IsEmpty()) return false;
  }
  rewritten = CString(L"Plug-ins\\") + CString(rest.Array());
  return true;
}

void CVantorPlugIn::LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString rewritten;
  if (!RewriteProfileSection(section, rewritten)) return;
  m_ProfileSection = rewritten;
  m_pProfileContext = &pc;
  VantorApp().LoadSettings(rewritten, pc);
}

void CVantorPlugIn::SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString rewritten;
  if (!RewriteProfileSection(section, rewritten)) return;
  CQuarnPlugIn::SaveProfile(rewritten, pc);
  CVantorApp& app = VantorApp();
  if (app.m_bSaveSettings) app.SaveSettings(pc, rewritten);
}
