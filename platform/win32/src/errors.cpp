/*
 * Keeps the last error code of each thread and turns system error codes into English text from a
 * fixed table. FormatMessageW reports its own failures through SetLastError and answers 0; when it
 * succeeds, the stored code stays untouched.
 */
#include "win32/errors.h"

#include <cwchar>

namespace {
// One per thread, so a failure on one thread cannot overwrite the code another is about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;

struct SystemText {
  DWORD error;
  const wchar_t* text;
};

constexpr SystemText kSystemTexts[] = {
    {0, L"The operation completed successfully."},
    {2, L"The system cannot find the file specified."},
    {3, L"The system cannot find the path specified."},
    {4, L"The system cannot open the file."},
    {5, L"Access is denied."},
    {6, L"The handle is invalid."},
    {8, L"Not enough memory resources are available to process this command."},
    {17, L"The system cannot move the file to a different disk drive."},
    {29, L"The system cannot write to the specified device."},
    {31, L"A device attached to the system is not functioning."},
    {32, L"The process cannot access the file because it is being used by another process."},
    {80, L"The file exists."},
    {87, L"The parameter is incorrect."},
    {112, L"There is not enough space on the disk."},
    {123, L"The filename, directory name, or volume label syntax is incorrect."},
    {145, L"The directory is not empty."},
    {183, L"Cannot create a file when that file already exists."},
    {206, L"The filename or extension is too long."},
};
}  // namespace

DWORD WINAPI GetLastError() { return t_lastError; }
void WINAPI SetLastError(DWORD error) { t_lastError = error; }

DWORD WINAPI FormatMessageW(DWORD flags, const void*, DWORD messageId, DWORD, LPWSTR buffer, DWORD size,
                            va_list*) {
  // Only system messages written to the caller's own buffer are served; any further flag, such as
  // FORMAT_MESSAGE_ALLOCATE_BUFFER, is refused.
  if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != FORMAT_MESSAGE_FROM_SYSTEM || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const SystemText& entry : kSystemTexts) {
    if (entry.error != messageId) continue;
    const size_t length = std::wcslen(entry.text) + 2;  // with "\r\n"
    // The size counts characters and must cover the terminating null, which the result leaves out:
    // "Access is denied." needs 17 + 2 + 1 = 20 and returns 19.
    if (length + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::swprintf(buffer, size, L"%ls\r\n", entry.text);
    return static_cast<DWORD>(length);
  }
  SetLastError(ERROR_MR_MID_NOT_FOUND);
  return 0;
}
