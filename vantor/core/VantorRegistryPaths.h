// The reading of the plug-in's installation paths from the registry: a
// short-lived record over the plug-in's "Paths" key and its per-language key,
// each opened in HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. String values are
// read from the current user first, then from the machine.
//
// Values come from outside the program: a value of another type, a string
// longer than a path may be, or a count that cannot be one is reported on
// the host's command line (naming hive, key and value) and treated as
// missing; the registry itself is left as it is.
#pragma once

#include <windows.h>

#include <lattix.h>

class CVantorPlugIn;

class CVantorRegistryPaths {
 public:
  // Opens the four keys that exist (for reading).
  CVantorRegistryPaths(const CVantorPlugIn& plugin, const wchar_t* pathsKey, const wchar_t* languageKey);
  ~CVantorRegistryPaths();
  CVantorRegistryPaths(const CVantorRegistryPaths&) = delete;
  CVantorRegistryPaths& operator=(const CVantorRegistryPaths&) = delete;

  // Either Paths key could be opened.
  bool PathsKeyOpen() const { return m_hPathsUser != nullptr || m_hPathsMachine != nullptr; }
  // One REG_SZ value of the language key or the Paths key (at most 259
  // characters; one trailing "\" is not dropped here). Unless quiet, a value
  // found in neither hive shows the load error naming the key searched.
  bool GetString(bool fromLanguageKey, const wchar_t* name, LX_wString& value, bool quiet);
  // Closes every open handle.
  void Close();

  const wchar_t* PlugInName() const;
  const LX_wString& PathsKey() const { return m_PathsKey; }
  const LX_wString& LanguageKey() const { return m_LanguageKey; }
  HKEY PathsUser() const { return m_hPathsUser; }
  HKEY PathsMachine() const { return m_hPathsMachine; }

 private:
  const CVantorPlugIn& m_PlugIn;
  LX_wString m_PathsKey;
  LX_wString m_LanguageKey;
  HKEY m_hPathsMachine = nullptr;
  HKEY m_hPathsUser = nullptr;
  HKEY m_hLanguageMachine = nullptr;
  HKEY m_hLanguageUser = nullptr;
};

// What reading one string value found.
enum class RegistryString { found, missing, notAString, tooLong };

// Folder and file values are paths: at most this many characters.
constexpr int kRegistryPathLength = 259;

// One REG_SZ value of an open key (null: missing). A value stored without
// its terminator is read as the characters stored; one with a null inside
// ends there. A value of another type, or longer than maxLength characters,
// is not taken: value is left as it was.
RegistryString QueryRegistryString(HKEY key, const wchar_t* name, LX_wString& value,
                                   int maxLength = kRegistryPathLength);
// Reads as QueryRegistryString and reports a value that is there but
// unusable on the command line (hive + keyPath name the key). True when
// found.
bool ReadRegistryString(HKEY hive, HKEY key, const wchar_t* keyPath, const wchar_t* name, LX_wString& value,
                        int maxLength = kRegistryPathLength);
// "The registry value "<name>" of <hive>\<keyPath> <reason>; it is ignored."
void ReportDamagedRegistryValue(HKEY hive, const wchar_t* keyPath, const wchar_t* name, const wchar_t* reason);

// The numbered folder values "<prefix>-00", "<prefix>-01", ... of the two
// keys, as many as each key's count value names: the user's folders first,
// then the machine's folders that the list does not name yet (compared
// without regard to case). Each loses one trailing "\". True when either key
// has the count. keyPath names both keys in reports of damaged values.
// Counts above kMaxFolderListCount are read as that many.
bool ReadFolderList(LX_ClassArray<LX_wString>& folders, HKEY userKey, HKEY machineKey, const wchar_t* countName,
                    const wchar_t* prefix, const wchar_t* keyPath = L"");
constexpr DWORD kMaxFolderListCount = 1000;

// A key path without its last component ("" when it has only one).
LX_wString ParentRegistryKey(const wchar_t* path);
// Drops one trailing "\".
void DropTrailingBackslash(LX_wString& folder);
// All three files exist in the folder.
bool FolderHasFiles(const wchar_t* folder, const wchar_t* first, const wchar_t* second, const wchar_t* third);
// Reports a failed load: on the host's command line and in a system-modal
// box "Vantor Load Error" without owner, once for each failed load (both
// plug-ins failing for the same folder show it twice). Always false.
bool ShowLoadError(const wchar_t* text);
