/*
 * Keeps one default folder for each kind of directory, refuses kinds out of range, and hands out
 * the instance that belongs to the application's host.
 */
#include "quarn/QuarnDirectoryManager.h"

#include "QuarnHost.h"

bool CQuarnDirectoryManager::DefaultDirectory(int kind, LX_wString& folder) const {
  folder.Empty();
  if (kind < 0 || kind >= kind_count) return false;
  folder = m_folders[static_cast<size_t>(kind)];
  return true;
}

bool CQuarnDirectoryManager::SetDefaultDirectory(int kind, const wchar_t* folder) {
  if (kind < 0 || kind >= kind_count) return false;
  // Null counts as the empty string, so it clears the entry; DefaultDirectory still returns true
  // for it.
  LX_wString value = folder != nullptr ? folder : L"";
  // "C:\" stays a root; "C:\Images\" becomes "C:\Images".
  while (value.Length() > 3 && (value[value.Length() - 1] == L'\\' || value[value.Length() - 1] == L'/'))
    value = value.Left(value.Length() - 1);
  m_folders[static_cast<size_t>(kind)] = value;
  return true;
}

void CQuarnDirectoryManager::Reset() {
  for (LX_wString& folder : m_folders) folder.Empty();
}

CQuarnDirectoryManager& CQuarnApp::DirectoryManager() { return m_host->directories; }
