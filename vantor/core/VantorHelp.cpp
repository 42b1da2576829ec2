/*
 * Finds the help file, opens it in the HTML Help viewer, and starts the browser or a sibling
 * program through the shell. DisplayHelp asks GetHelpFilePath once and keeps the answer in
 * g_helpPath, so a later registry change has no effect on it until ResetHelpFilePath runs. The
 * update check turns the plug-in file's date into a page address, and the switch to the previous
 * version acts only after a Yes.
 */
#include "VantorHelp.h"

#include <QuarnSdk.h>
#include <htmlhelp.h>

#include <cstdio>

#include "core/UpdateServer.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorRegistryPaths.h"
#include "core/VantorVersion.h"

namespace {

// The path DisplayHelp found on its first call of the process.
struct KeptHelpPath {
  // Kept apart from the path so that an empty result also counts as an answer and is not looked up
  // again.
  bool found = false;
  LX_wString path;
} g_helpPath;

// A REG_SZ of HKEY_LOCAL_MACHINE that names an existing file.
bool ExistingFileValue(const LX_wString& keyPath, const wchar_t* name, LX_wString& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  LX_wString value;
  // The key is closed before the value is judged, so no return below leaks it. The caller's path
  // is assigned only on success, which lets the lookups be chained.
  const bool read = ReadRegistryString(HKEY_LOCAL_MACHINE, key, keyPath, name, value, MAX_PATH);
  RegCloseKey(key);
  if (!read || !CQuarnFileUtilities::FileExists(value)) return false;
  path = value;
  return true;
}

// An empty folder would become "\", the root of the current drive, so both callers rule that out
// first.
LX_wString WithBackslash(LX_wString folder) {
  if (folder.IsEmpty() || folder[folder.Length() - 1] != L'\\') folder += L"\\";
  return folder;
}

}  // namespace

LX_wString& GetHelpFilePath(const CVantorPlugIn& plugin, LX_wString& path) {
  path.Empty();
  LX_wString key;
  plugin.GetPlugInRegistryKey(key);
  if (!key.IsEmpty()) {
    LX_wString languageKey;
    languageKey.Format(L"%s\\%d", key.Array(), VantorUiLanguageId());
    // The order is the precedence: the value under the language id's subkey wins, and the general
    // one is read only when that fails.
    if (ExistingFileValue(languageKey, L"Help", path) || ExistingFileValue(key, L"Default Help File", path))
      return path;
  }
  LX_wString folder;
  if (!plugin.GetPlugInFolder(folder) || folder.IsEmpty()) return path;
  // Unlike the registry values, this fallback is not checked for existence; a caller that needs
  // the file to be there must test it.
  path = WithBackslash(folder) + L"Vantor.hlp";
  return path;
}

void ResetHelpFilePath() { g_helpPath = KeptHelpPath(); }

int CVantorPlugIn::DisplayHelp(HWND parent, int topic) {
  // Makes this DLL's MFC module state current until the function returns, so that resources are
  // looked up in the plug-in and not in the host.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  if (!g_helpPath.found) {
    GetHelpFilePath(*this, g_helpPath.path);
    g_helpPath.found = true;
  }
  if (g_helpPath.path.IsEmpty())
    return QuarnMessageBox(parent, LocalizeString(L"Unable to locate Vantor help file", 957),
                           LocalizeString(L"Vantor Help Error", 958), MB_OK);
  // A positive topic is a numeric context id inside the help file; zero or less opens its default
  // page.
  HWND viewer = topic > 0 ? HtmlHelpW(parent, g_helpPath.path, HH_HELP_CONTEXT, static_cast<DWORD_PTR>(topic))
                          : HtmlHelpW(parent, g_helpPath.path, HH_DISPLAY_TOPIC, 0);
  return static_cast<int>(reinterpret_cast<INT_PTR>(viewer));
}

// ---- The update check

LX_wString UpdateCheckAddress(int languageId, int year, int month, int day) {
  if (year <= 0) year = 2006;
  if (month <= 0) month = 1;
  if (day <= 0) day = 1;
  LX_wString address;
  // Language 1033 with 2024, 3, 7 gives "Language=1033&Build=20240307"; with a date of 0, 0, 0 the
  // build is 20060101.
  address.Format(L"%s/sr/sr.asp?Language=%d&Build=%04d%02d%02d", VANTOR_UPDATE_SERVER, languageId, year, month, day);
  return address;
}

bool BuildUpdateCheckAddress(const CVantorPlugIn& plugin, LX_wString& address) {
  // Starting from zero means that a part of the date left unset falls to the defaults in
  // UpdateCheckAddress.
  int day = 0, month = 0, year = 0;
  GetPlugInFileDate(&plugin, &day, &month, &year, nullptr, nullptr, nullptr);
  address = UpdateCheckAddress(VantorUiLanguageId(), year, month, day);
  return true;
}

// The shell's answer is a success only above 32; lower values are its
// error codes.
bool CheckForUpdates(const CVantorPlugIn& plugin) {
  LX_wString address;
  if (!BuildUpdateCheckAddress(plugin, address)) return false;
  LX_wString day = L"dy", month = L"mth", year = L"year";
  GetPlugInFileDate(&plugin, nullptr, nullptr, nullptr, &day, &month, &year);
  LX_wString trace;
  trace.Format(L"Checking web for updates to build %s-%s-%s\n", day.Array(), month.Array(), year.Array());
  std::fputs(trace.ToUtf8().c_str(), stdout);
  // Flushed so that the line is out before the browser is started.
  std::fflush(stdout);
  const HINSTANCE result = ShellExecuteW(QuarnApp().MainWnd(), L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// ---- The previous version

void SwitchToPreviousVersion() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int answer = QuarnMessageBox(
      nullptr, LocalizeString(L"Switching to Vantor 1.1 will require\nrestarting Quarn.\n\nDo you want to continue?", 164),
      LocalizeString(L"Switch to Vantor 1.1", 165), MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL);
  // Closing the box or answering No ends here, before the plug-in is even looked up.
  if (answer != IDYES) return;
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  LX_wString folder;
  if (plugin == nullptr || !plugin->GetPlugInFolder(folder) || folder.IsEmpty()) return;
  // The program by its full path as the one file argument: no command line
  // is made of the folder.
  const LX_wString program = WithBackslash(folder) + L"VantorSwap.exe";
  ShellExecuteW(nullptr, L"open", program, nullptr, nullptr, SW_SHOWNORMAL);
}
