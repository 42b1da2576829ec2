#include "VantorRegistryPaths.h"

#include <QuarnSdk.h>

#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"

namespace {

HKEY OpenForReading(HKEY hive, const wchar_t* path) {
  HKEY key = nullptr;
  if (path == nullptr || *path == 0 || RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

void CloseKey(HKEY& key) {
  if (key != nullptr) RegCloseKey(key);
  key = nullptr;
}

bool QueryString(HKEY key, const wchar_t* name, LX_wString& value) {
  if (key == nullptr) return false;
  wchar_t buffer[261] = {};
  DWORD type = 0;
  DWORD size = 260 * sizeof(wchar_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  buffer[size / sizeof(wchar_t)] = 0;   // a value stored without its terminator
  value = buffer;
  return true;
}

}  // namespace

CVantorRegistryPaths::CVantorRegistryPaths(const CVantorPlugIn& plugin, const wchar_t* pathsKey,
                                           const wchar_t* languageKey)
    : m_PlugIn(plugin), m_PathsKey(pathsKey), m_LanguageKey(languageKey) {
  m_hPathsMachine = OpenForReading(HKEY_LOCAL_MACHINE, pathsKey);
  m_hPathsUser = OpenForReading(HKEY_CURRENT_USER, pathsKey);
  m_hLanguageMachine = OpenForReading(HKEY_LOCAL_MACHINE, languageKey);
  m_hLanguageUser = OpenForReading(HKEY_CURRENT_USER, languageKey);
}

CVantorRegistryPaths::~CVantorRegistryPaths() { Close(); }

void CVantorRegistryPaths::Close() {
  CloseKey(m_hPathsMachine);
  CloseKey(m_hPathsUser);
  CloseKey(m_hLanguageMachine);
  CloseKey(m_hLanguageUser);
}

bool CVantorRegistryPaths::GetString(bool fromLanguageKey, const wchar_t* name, LX_wString& value, bool quiet) {
  if (name == nullptr || *name == 0) return false;
  HKEY user = fromLanguageKey ? m_hLanguageUser : m_hPathsUser;
  HKEY machine = fromLanguageKey ? m_hLanguageMachine : m_hPathsMachine;
  if (QueryString(user, name, value) || QueryString(machine, name, value)) return true;
  if (!quiet) {
    LX_wString text;
    text.Format(LocalizeString(L"Unable to load plug-in \"%s\", \"%s\" registry entry is missing or not a string "
                               L"value\nRegistry path: %s",
                               929),
                m_PlugIn.PlugInName(), name, fromLanguageKey ? m_LanguageKey : m_PathsKey);
    ShowLoadError(text);
  }
  return false;
}

void DropTrailingBackslash(LX_wString& folder) {
  if (!folder.IsEmpty() && folder[folder.Length() - 1] == L'\\') folder = folder.Left(folder.Length() - 1);
}

bool FolderHasFiles(const wchar_t* folder, const wchar_t* first, const wchar_t* second, const wchar_t* third) {
  LX_wString base = folder != nullptr ? folder : L"";
  if (base.IsEmpty() || base[base.Length() - 1] != L'\\') base += L"\\";
  for (const wchar_t* name : {first, second, third}) {
    LX_wString path;
    path.Format(L"%s%s", base.Array(), name);
    if (!CQuarnFileUtilities::FileExists(path)) return false;
  }
  return true;
}

bool ShowLoadError(const wchar_t* text) {
  if (text == nullptr || *text == 0) return false;
  QuarnApp().Print(L"%s\n", text);
  QuarnMessageBox(nullptr, text, LocalizeString(L"Vantor Load Error", 928), MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
  return false;
}
