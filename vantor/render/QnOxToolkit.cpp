/*
 * Looks a file up with the host's search and reports it only when the path and its terminating
 * zero fit the caller's buffer.
 */
#include "QnOxToolkit.h"

#include <QuarnSdk.h>

#include <cwchar>

int CQnOxToolkit::FindFile(const wchar_t* name, wchar_t* result, int resultSize) {
  if (name == nullptr || *name == 0 || result == nullptr || resultSize < 1) return 0;
  LX_wString found;
  if (!CQuarnFileUtilities::FindFile(name, found) || found.Length() >= resultSize) return 0;
  std::wcsncpy(result, found, static_cast<size_t>(resultSize));
  result[resultSize - 1] = 0;
  return 1;
}
