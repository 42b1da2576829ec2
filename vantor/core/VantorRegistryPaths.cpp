/*
 * Reads folder settings from the registry as single strings, counts and numbered lists, with the
 * user's hive asked before the machine's. The lowest read only returns a result code; the layer
 * above it prints wrong types and oversized values and stays silent about missing ones.
 * CVantorRegistryPaths holds four read-only keys from construction until Close or destruction, and
 * handles taken from it for ReadFolderList are valid only that long. Path helpers and the load
 * error box serve the plug-in's start-up.
 */
#include "VantorRegistryPaths.h"

#include <QuarnSdk.h>

#include <vector>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"

namespace {

HKEY OpenForReading(HKEY hive, const wchar_t* path) {
  HKEY key = nullptr;
  // Null stands for a key that is absent, unreadable or has no path. The readers below treat a
  // null key as a missing value, so each of the four keys may be absent on its own.
  if (path == nullptr || *path == 0 || RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

void CloseKey(HKEY& key) {
  if (key != nullptr) RegCloseKey(key);
  // Clearing the handle lets Close run more than once, for instance by hand and again from the
  // destructor.
  key = nullptr;
}

const wchar_t* HiveName(HKEY hive) {
  if (hive == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
  if (hive == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
  // Any hive other than the two above gets this name, so reading from a further hive needs its own
  // branch first.
  return L"HKEY_CLASSES_ROOT";
}

// A missing value passes without a report, because the caller may still find it in the other hive
// or fall back to a default.
bool Reported(RegistryString result, HKEY hive, const wchar_t* keyPath, const wchar_t* name, int maxLength) {
  if (result == RegistryString::notAString) {
    ReportDamagedRegistryValue(hive, keyPath, name, L"is not a string value");
  } else if (result == RegistryString::tooLong) {
    LX_wString reason;
    reason.Format(L"is longer than %d characters", maxLength);
    ReportDamagedRegistryValue(hive, keyPath, name, reason);
  }
  return result == RegistryString::found;
}

// A count value: a REG_DWORD of four bytes. Anything else is reported
// and counts as no count.
bool ReadCount(HKEY hive, HKEY key, const wchar_t* keyPath, const wchar_t* name, DWORD& count) {
  if (key == nullptr) return false;
  DWORD type = 0, size = 0;
  // Asks for type and size only. The data is fetched once it is known to fit the four bytes of
  // value.
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != REG_DWORD || size != sizeof(DWORD)) {
    ReportDamagedRegistryValue(hive, keyPath, name, L"is not a four-byte number");
    return false;
  }
  DWORD value = 0;
  size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
    return false;
  if (value > kMaxFolderListCount) {
    LX_wString reason;
    reason.Format(L"counts %u folders; only the first %u are read", static_cast<unsigned>(value),
                  static_cast<unsigned>(kMaxFolderListCount));
    ReportDamagedRegistryValue(hive, keyPath, name, reason);
    // Bounds the loop in ReadFolderList, whatever number is stored.
    value = kMaxFolderListCount;
  }
  count = value;
  return true;
}

// Compares without case, as Windows folder names do.
bool Listed(const LX_ClassArray<LX_wString>& folders, const LX_wString& folder) {
  for (const LX_wString& listed : folders)
    if (listed.EqualNoCase(folder)) return true;
  return false;
}

}  // namespace

// ---- Reading string values

RegistryString QueryRegistryString(HKEY key, const wchar_t* name, LX_wString& value, int maxLength) {
  if (key == nullptr) return RegistryString::missing;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return RegistryString::missing;
  if (type != REG_SZ) return RegistryString::notAString;
  // Room for the longest value taken, its terminator and one more
  // character, so that a longer value is recognised as such.
  const DWORD limit = static_cast<DWORD>(maxLength + 2) * sizeof(wchar_t);
  // With maxLength 4 the limit is 12 bytes, or six characters. Five characters and a terminator
  // still pass here and are caught by the length test below; six and a terminator take 14 bytes
  // and stop here.
  if (size > limit) return RegistryString::tooLong;
  // Zero-filled and one character longer than the read may fill, so a value stored without its
  // terminator still ends inside the buffer.
  std::vector<wchar_t> buffer(static_cast<size_t>(maxLength) + 3, L'\0');
  DWORD read = limit;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) != ERROR_SUCCESS)
    return RegistryString::missing;   // changed between the two queries
  // Checked again because the value may have been replaced since the first query.
  if (type != REG_SZ) return RegistryString::notAString;
  const LX_wString text(buffer.data());   // up to the first null
  if (text.Length() > maxLength) return RegistryString::tooLong;
  // The only place that writes value, so every failure leaves the caller's text as it was.
  value = text;
  return RegistryString::found;
}

bool ReadRegistryString(HKEY hive, HKEY key, const wchar_t* keyPath, const wchar_t* name, LX_wString& value,
                        int maxLength) {
  return Reported(QueryRegistryString(key, name, value, maxLength), hive, keyPath, name, maxLength);
}

void ReportDamagedRegistryValue(HKEY hive, const wchar_t* keyPath, const wchar_t* name, const wchar_t* reason) {
  QuarnApp().Print(L"The registry value \"%s\" of %s\\%s %s; it is ignored.\n", name, HiveName(hive),
                   keyPath != nullptr ? keyPath : L"", reason);
}

// ---- The registry reader

CVantorRegistryPaths::CVantorRegistryPaths(const CVantorPlugIn& plugin, const wchar_t* pathsKey,
                                           const wchar_t* languageKey)
    : m_PlugIn(plugin), m_PathsKey(pathsKey), m_LanguageKey(languageKey) {
  // A key that does not open is no error here; its handle stays null and its values read as
  // missing.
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

const wchar_t* CVantorRegistryPaths::PlugInName() const { return m_PlugIn.PlugInName(); }

bool CVantorRegistryPaths::GetString(bool fromLanguageKey, const wchar_t* name, LX_wString& value, bool quiet) {
  if (name == nullptr || *name == 0) return false;
  const LX_wString& path = fromLanguageKey ? m_LanguageKey : m_PathsKey;
  HKEY user = fromLanguageKey ? m_hLanguageUser : m_hPathsUser;
  HKEY machine = fromLanguageKey ? m_hLanguageMachine : m_hPathsMachine;
  // The machine's value is read only if the user's is missing or damaged. An empty string in the
  // user's hive counts as found and hides the machine's.
  if (ReadRegistryString(HKEY_CURRENT_USER, user, path, name, value) ||
      ReadRegistryString(HKEY_LOCAL_MACHINE, machine, path, name, value))
    return true;
  // quiet holds back only the load error; a damaged value has already been printed by
  // ReadRegistryString.
  if (!quiet) {
    LX_wString text;
    text.Format(LocalizeString(L"Unable to load plug-in \"%s\", \"%s\" registry entry is missing or not a string "
                               L"value\nRegistry path: %s",
                               929),
                PlugInName(), name, path.Array());
    ShowLoadError(text);
  }
  return false;
}

// ---- Folder lists

bool ReadFolderList(LX_ClassArray<LX_wString>& folders, HKEY userKey, HKEY machineKey, const wchar_t* countName,
                    const wchar_t* prefix, const wchar_t* keyPath) {
  // Emptied before the checks, so a failed call leaves no folders of an earlier read behind.
  folders.Empty();
  if (countName == nullptr || *countName == 0 || prefix == nullptr || *prefix == 0) return false;
  if (userKey == nullptr && machineKey == nullptr) return false;
  int failures = 0;
  const std::pair<HKEY, HKEY> keys[] = {{HKEY_CURRENT_USER, userKey}, {HKEY_LOCAL_MACHINE, machineKey}};
  for (const auto& [hive, key] : keys) {
    DWORD count = 0;
    if (!ReadCount(hive, key, keyPath, countName, count)) {
      // A hive whose key is null or whose count is missing or damaged counts as one failure, and
      // the other hive is still read.
      ++failures;
      continue;
    }
    for (DWORD i = 0; i < count; ++i) {
      LX_wString name, folder;
      // Numbers start at 0 and have at least two digits: prefix "Support" gives "Support-00", then
      // "Support-01". A writer must use the same form.
      name.Format(L"%s-%2.2d", prefix, static_cast<int>(i));
      // A gap in the numbering is skipped and does not end the list.
      if (!ReadRegistryString(hive, key, keyPath, name, folder)) continue;
      DropTrailingBackslash(folder);
      // The user's hive comes first, so its folders lead the list and its spelling is kept when
      // the machine's hive names the same folder.
      if (!Listed(folders, folder)) folders.Append(folder);
    }
  }
  // One usable count is enough, even a count of 0 that adds no folders.
  return failures < 2;
}

// ---- Folders and files

LX_wString ParentRegistryKey(const wchar_t* path) {
  const LX_wString text = path != nullptr ? path : L"";
  const int slash = text.ReverseFind(L'\\');
  // "A\B\C" gives "A\B". A path with no backslash, or with only a leading one, has no parent and
  // gives an empty text.
  return slash > 0 ? text.Left(slash) : LX_wString();
}

void DropTrailingBackslash(LX_wString& folder) {
  // Removes a single backslash; a folder that ends in two keeps one.
  if (!folder.IsEmpty() && folder[folder.Length() - 1] == L'\\') folder = folder.Left(folder.Length() - 1);
}

bool FolderHasFiles(const wchar_t* folder, const wchar_t* first, const wchar_t* second, const wchar_t* third) {
  LX_wString base = folder != nullptr ? folder : L"";
  if (base.IsEmpty() || base[base.Length() - 1] != L'\\') base += L"\\";
  for (const wchar_t* name : {first, second, third}) {
    LX_wString path;
    path.Format(L"%s%s", base.Array(), name);
    // All three files must exist; the first one missing settles the answer.
    if (!CQuarnFileUtilities::FileExists(path)) return false;
  }
  return true;
}

// Every failed load shows its own error, even when the other plug-in failed
// on the same text: each box tells of one plug-in that did not load.
bool ShowLoadError(const wchar_t* text) {
  if (text == nullptr || *text == 0) return false;
  // The text goes in as an argument, not as the format, so a percent sign in a folder name is
  // printed as it stands.
  QuarnApp().Print(L"%s\n", text);
  QuarnMessageBox(nullptr, text, LocalizeString(L"Vantor Load Error", 928), MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
  return false;
}
