// The reading of the plug-in's installation paths from the registry: a
// short-lived record over the plug-in's "Paths" key and its per-language key,
// each opened in HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. String values are
// read from the current user first, then from the machine.
#pragma once

#include <windows.h>

#include <lattix.h>

class CVantorPlugIn;

class CVantorRegistryPaths {
 public:
  // Opens the four keys that exist.
  CVantorRegistryPaths(const CVantorPlugIn& plugin, const wchar_t* pathsKey, const wchar_t* languageKey);
  ~CVantorRegistryPaths();
  CVantorRegistryPaths(const CVantorRegistryPaths&) = delete;
  CVantorRegistryPaths& operator=(const CVantorRegistryPaths&) = delete;

  // Either Paths key could be opened.
  bool PathsKeyOpen() const { return m_hPathsUser != nullptr || m_hPathsMachine != nullptr; }
  // One REG_SZ value of the language key or the Paths key (at most 259
  // characters); a value of another type counts as missing. Unless quiet,
  // a missing value shows the load error naming the key searched.
  bool GetString(bool fromLanguageKey, const wchar_t* name, LX_wString& value, bool quiet);
  void Close();

  const LX_wString& PathsKey() const { return m_PathsKey; }
  const LX_wString& LanguageKey() const { return m_LanguageKey; }

 private:
  const CVantorPlugIn& m_PlugIn;
  LX_wString m_PathsKey;
  LX_wString m_LanguageKey;
  HKEY m_hPathsMachine = nullptr;
  HKEY m_hPathsUser = nullptr;
  HKEY m_hLanguageMachine = nullptr;
  HKEY m_hLanguageUser = nullptr;
};

// Drops one trailing "\".
void DropTrailingBackslash(LX_wString& folder);
// All three files exist in the folder.
bool FolderHasFiles(const wchar_t* folder, const wchar_t* first, const wchar_t* second, const wchar_t* third);
// Reports a failed load once: on the host's command line and in a
// system-modal box "Vantor Load Error" without owner. Always false.
bool ShowLoadError(const wchar_t* text);
