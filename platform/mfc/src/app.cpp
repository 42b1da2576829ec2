/*
 * Sets up the application object, keeps its settings in the registry and shows its message boxes.
 * The constructor registers the object in its module state and derives its names, help path and,
 * for the program's own module, command line. The profile methods reach their values through
 * GetSectionKey, which builds on GetAppRegistryKey, so SetRegistryKey has to come first: until
 * then reads answer their defaults and writes fail. AfxMessageBox goes through the application
 * object when there is one and otherwise shows the box itself.
 */
#include "mfc/app.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "mfc/wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The module's file name without folder and extension ("libx.so" -> "x").
CString ModuleTitle(HINSTANCE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  CString name(path);
  // ReverseFind answers -1 when there is no separator, and adding 1 then keeps the whole name.
  name = name.Mid(std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/')) + 1);
  // The first dot counts, so "my.app.exe" becomes "my". A name starting with a dot is kept whole.
  const int dot = name.Find(L'.');
  // The "lib" prefix goes only when the rest is exactly ".so": "libx.so" gives "x", but
  // "libx.so.1" gives "libx".
  const bool sharedObject = dot > 0 && name.Mid(dot).CompareNoCase(L".so") == 0;
  if (dot > 0) name = name.Left(dot);
  if (sharedObject && name.Left(3) == L"lib") name = name.Mid(3);
  return name;
}

// As MFC makes it: the module's file with its extension replaced by
// ".HLP" (a file without extension gets it added).
CString HelpFilePath(HINSTANCE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  CString file(path);
  const int dot = file.ReverseFind(L'.');
  // A dot before the last backslash belongs to a folder: in "C:\v1.2\tool" the dot is at 5 and the
  // backslash at 7, so nothing is cut and ".HLP" is added.
  if (dot > file.ReverseFind(L'\\')) file = file.Left(dot);
  return file + L".HLP";
}

// An icon the caller chose stays. Button sets not listed, such as MB_RETRYCANCEL, get none.
UINT WithDefaultIcon(UINT nType) {
  if ((nType & MB_ICONMASK) != 0) return nType;
  switch (nType & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
      return nType | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return nType | MB_ICONQUESTION;
    default:
      return nType;
  }
}

// The program's arguments after its name, as one Windows command line.
CString ProgramArguments() {
  // Linux gives the arguments here each ended by a NUL: "app\0-f\0my file\0" becomes -f "my file".
  FILE* file = std::fopen("/proc/self/cmdline", "rb");
  if (file == nullptr) return CString();
  std::string all;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
  std::fclose(file);
  CString line;
  size_t start = all.find('\0');  // skip the program's name
  // start is the NUL before the next argument. The loop ends when that NUL is the last byte read,
  // or when no further one was found.
  while (start != std::string::npos && start + 1 < all.size()) {
    const size_t end = all.find('\0', start + 1);
    const CString arg(win32::FromUtf8(all.substr(start + 1, end - start - 1)).c_str());
    if (!line.IsEmpty()) line += L' ';
    // Arguments with blanks are quoted to stay in one piece, and empty ones so that they do not
    // vanish.
    line += arg.FindOneOf(L" \t") >= 0 || arg.IsEmpty() ? L"\"" + arg + L"\"" : arg;
    start = end;
  }
  return line;
}

HWND MessageBoxOwner() {
  CWnd* main = AfxGetMainWnd();
  // The handle may outlive its window, hence IsWindow. Owning the box by the last active popup
  // places it above a dialog that is already open.
  if (main != nullptr && ::IsWindow(main->m_hWnd)) return ::GetLastActivePopup(main->m_hWnd);
  return ::GetActiveWindow();
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  AFX_MODULE_STATE* state = m_pModuleState;
  // Only a warning: construction goes on, but the module has already started without this object.
  if (state->m_bStarted)
    std::fprintf(stderr,
                 "MFC: an application object was made after its module started "
                 "(link the module's start-up object last)\n");
  state->m_pCurrentWinApp = this;
  m_hInstance = state->m_hCurrentInstanceHandle;
  m_strExeName = ModuleTitle(m_hInstance);
  m_strAppName = lpszAppName != nullptr ? CString(lpszAppName) : m_strExeName;
  // The m_psz pointers point into the CString members, so changing one of those strings later
  // means setting its pointer again.
  m_pszAppName = m_strAppName;
  m_pszExeName = m_strExeName;
  m_strHelpFilePath = HelpFilePath(m_hInstance);
  m_pszHelpFilePath = m_strHelpFilePath;
  m_pszProfileName = m_pszAppName;
  state->m_lpszCurrentAppName = m_pszAppName;
  // Only the program's own module takes the command line; the application object of a library
  // leaves it unset.
  if (state == AfxGetAppModuleState()) {
    m_strCmdLine = ProgramArguments();
    m_lpCmdLine = m_strCmdLine.GetBuffer();
  }
}

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* state = m_pModuleState;
  // Another application object may have registered since; its entry must stay.
  if (state != nullptr && state->m_pCurrentWinApp == this) {
    state->m_pCurrentWinApp = nullptr;
    state->m_lpszCurrentAppName = nullptr;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
int CWinApp::Run() { return CWinThread::Run(); }

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
  // The profile name gets its own copy of the application name, so it no longer shares that
  // string's buffer.
  m_strProfileName = m_pszAppName;
  m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

// Opens, or creates, Software\<registry key>\<profile name> under HKEY_CURRENT_USER. The caller
// closes the key. Null means that no registry key is set or that the registry refused.
HKEY CWinApp::GetAppRegistryKey() {
  if (m_pszRegistryKey == nullptr || *m_pszRegistryKey == 0) return nullptr;
  CString path;
  path.Format(L"Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName != nullptr ? m_pszProfileName : L"");
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// Creates a missing section, so even reading a value can leave an empty key behind. The caller
// closes the result; the application key is closed here on every path.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
  HKEY app = GetAppRegistryKey();
  if (app == nullptr || lpszSection == nullptr) {
    if (app != nullptr) RegCloseKey(app);
    return nullptr;
  }
  HKEY section = nullptr;
  if (RegCreateKeyExW(app, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &section,
                      nullptr) != ERROR_SUCCESS)
    section = nullptr;
  RegCloseKey(app);
  return section;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  HKEY section = GetSectionKey(lpszSection);
  if (section == nullptr) return static_cast<UINT>(nDefault);
  DWORD value = 0, type = 0, size = sizeof value;
  const LSTATUS status = RegQueryValueExW(section, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(section);
  // A value of another type or size counts as missing. A default of -1 comes back as 4294967295,
  // which a cast to int turns into -1 again.
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  HKEY section = GetSectionKey(lpszSection);
  if (section == nullptr) return FALSE;
  const DWORD value = static_cast<DWORD>(nValue);
  const LSTATUS status =
      RegSetValueExW(section, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(section);
  return status == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  const CString fallback(lpszDefault);
  HKEY section = GetSectionKey(lpszSection);
  if (section == nullptr) return fallback;
  DWORD type = 0, size = 0;
  CString value = fallback;
  // The first query asks only for type and size. Anything but REG_SZ gives the default.
  if (RegQueryValueExW(section, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    // One character more than stored, as registry text may lack its terminator.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(section, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &got) ==
        ERROR_SUCCESS) {
      text.resize(got / sizeof(wchar_t));
      // If the second query fails, for instance because the value has grown meanwhile, the default
      // stays.
      value = text.c_str();  // up to the terminator
    }
  }
  RegCloseKey(section);
  return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  // A null entry deletes the whole section, and further down a null value deletes the one entry.
  // Deleting what does not exist counts as success in both cases.
  if (lpszEntry == nullptr) {
    HKEY app = GetAppRegistryKey();
    if (app == nullptr) return FALSE;
    const LSTATUS status = RegDeleteTreeW(app, lpszSection);
    RegCloseKey(app);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  HKEY section = GetSectionKey(lpszSection);
  if (section == nullptr) return FALSE;
  LSTATUS status;
  if (lpszValue == nullptr) {
    status = RegDeleteValueW(section, lpszEntry);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    // The size is in bytes and includes the terminator.
    status = RegSetValueExW(section, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                            static_cast<DWORD>((std::wcslen(lpszValue) + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(section);
  return status == ERROR_SUCCESS;
}

// On success the caller owns the buffer and frees it with delete[]. On failure the outputs are
// null and 0, provided both pointers were given.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  if (ppData == nullptr || pBytes == nullptr) return FALSE;
  *ppData = nullptr;
  *pBytes = 0;
  HKEY section = GetSectionKey(lpszSection);
  if (section == nullptr) return FALSE;
  DWORD type = 0, size = 0;
  BOOL ok = FALSE;
  if (RegQueryValueExW(section, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
    // An empty value still gets a one-byte buffer, so success always comes with a pointer that is
    // not null.
    auto* data = new BYTE[size > 0 ? size : 1];
    if (RegQueryValueExW(section, lpszEntry, nullptr, &type, data, &size) == ERROR_SUCCESS) {
      *ppData = data;
      *pBytes = size;
      ok = TRUE;
    } else {
      delete[] data;
    }
  }
  RegCloseKey(section);
  return ok;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  HKEY section = GetSectionKey(lpszSection);
  if (section == nullptr) return FALSE;
  const LSTATUS status = RegSetValueExW(section, lpszEntry, 0, REG_BINARY, pData, nBytes);
  RegCloseKey(section);
  return status == ERROR_SUCCESS;
}

// The unnamed third parameter, the help id, is not used.
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  return ::MessageBoxW(MessageBoxOwner(), lpszPrompt, m_pszAppName != nullptr ? m_pszAppName : L"",
                       WithDefaultIcon(nType));
}

CWnd* AFXAPI AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread != nullptr ? thread->GetMainWnd() : nullptr;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  // Going through the object makes its name the caption. Without one, the module's title is used
  // below.
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  const CString caption = ModuleTitle(AfxGetInstanceHandle());
  return ::MessageBoxW(MessageBoxOwner(), lpszText, caption, WithDefaultIcon(nType));
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString prompt;
  prompt.LoadString(nIDPrompt);
  // A help id of -1 means none was given, and the prompt's own id takes its place: prompt 100 asks
  // for help 100.
  return AfxMessageBox(prompt, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
