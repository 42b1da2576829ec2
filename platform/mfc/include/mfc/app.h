// CWinApp: the application object of a module, and AfxMessageBox.
//
// Constructing a CWinApp makes it the application of the module state
// current then (the module's own during its static set-up, mfc/module.h).
// The profile functions keep their values in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once
// SetRegistryKey was called; without a registry key they answer the
// defaults and write nothing (there are no INI files here). The program's
// application gets the program's arguments in m_lpCmdLine, as WinMain
// would give them (quoted where they hold blanks).
#pragma once

#include "mfc/module_state.h"
#include "mfc/thread.h"

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;

  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  // The key of the profile (HKCU\Software\<key>\<profile>), or of one of
  // its sections, created if needed; null without a registry key. The
  // caller closes it.
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR lpszSection);

  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  // A null entry deletes the section, a null value the entry.
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  // *ppData is new[]-allocated; the caller deletes it.
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

  // Shows a message box owned by the main window (or the active window),
  // captioned with the application's name.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  LPCTSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  // The module's file with the extension ".HLP" (as MFC sets it).
  LPCTSTR m_pszHelpFilePath = nullptr;

 private:
  CString m_strAppName, m_strRegistryKey, m_strProfileName, m_strExeName, m_strCmdLine, m_strHelpFilePath;
};

CWnd* AFXAPI AfxGetMainWnd();

// The message box of the current application (captioned with its name).
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
