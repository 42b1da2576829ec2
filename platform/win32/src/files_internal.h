// Shared between the file functions and the C streams of the Win32 layer.
#pragma once

#include "win32/types.h"

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace win32::detail {

// Takes up to `requested` bytes from the disk-full budget; answers how many
// may be written (all of them when no limit is set).
size_t TakeWriteBudget(size_t requested);

// The Windows error for a failed Linux call on `linuxPath` (ENOENT becomes
// ERROR_PATH_NOT_FOUND when the parent folder is missing too).
DWORD ErrorFromErrno(int error, const std::string& linuxPath = {});

// False for names with characters Windows refuses (< > : " | ? * and control
// characters) outside the drive part.
bool IsValidWindowsPath(std::wstring_view path);

// Maps a Windows path for a file operation; on failure sets the last error
// (ERROR_PATH_NOT_FOUND for an empty path, ERROR_INVALID_NAME) and answers
// false.
bool MapFilePath(const wchar_t* windowsPath, std::string& linuxPath);

// Read-only in the Windows sense: the owner may not write.
inline bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Writes all bytes (retrying short writes); false with errno set on failure.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace win32::detail
