#include "VantorHelp.h"

#include <QuarnSdk.h>

#include "core/VantorPlugIn.h"

namespace {

// A REG_SZ of HKEY_LOCAL_MACHINE that names an existing file.
bool ExistingFileValue(const wchar_t* key, const wchar_t* name, LX_wString& path) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  wchar_t buffer[262] = {};
  DWORD type = 0, size = 261 * sizeof(wchar_t);
  const bool read = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
  RegCloseKey(h);
  if (!read || !CQuarnFileUtilities::FileExists(buffer)) return false;
  path = buffer;
  return true;
}

}  // namespace

LX_wString& GetHelpFilePath(const CVantorPlugIn& plugin, LX_wString& path) {
  path.Empty();
  LX_wString key;
  plugin.GetPlugInRegistryKey(key);
  if (!key.IsEmpty()) {
    LX_wString languageKey;
    languageKey.Format(L"%s\\%d", key.Array(), QuarnApp().LanguageId());
    if (ExistingFileValue(languageKey, L"Help", path) || ExistingFileValue(key, L"Default Help File", path))
      return path;
  }
  LX_wString folder;
  if (!plugin.GetPlugInFolder(folder)) return path;
  if (folder.IsEmpty() || folder[folder.Length() - 1] != L'\\') folder += L"\\";
  path = folder + L"Vantor.hlp";
  return path;
}
