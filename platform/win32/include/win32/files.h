// Files and folders by Windows path (see win32/paths.h for the mapping onto
// Linux). Errors go through SetLastError with the Windows codes. Permissions
// follow the Windows rules whoever runs the process: a file without its
// owner's write bit is read-only, so it cannot be opened for writing or
// deleted. Share modes are accepted and not enforced.
#pragma once

#include "win32/file_replacement.h"
#include "win32/types.h"

#include <string>
#include <string_view>

#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_SHARING_VIOLATION
#define ERROR_SHARING_VIOLATION 32L
#endif
#ifndef ERROR_TOO_MANY_OPEN_FILES
#define ERROR_TOO_MANY_OPEN_FILES 4L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_DIR_NOT_EMPTY
#define ERROR_DIR_NOT_EMPTY 145L
#endif
#ifndef ERROR_INVALID_NAME
#define ERROR_INVALID_NAME 123L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif

#ifndef VANTOR_WIN32_OVERLAPPED
#define VANTOR_WIN32_OVERLAPPED
// Only the offset is used: I/O is always synchronous here.
typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    };
    void* Pointer;
  };
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;
#endif

typedef LARGE_INTEGER* PLARGE_INTEGER;
typedef ULARGE_INTEGER* PULARGE_INTEGER;

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)

#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_READ_ATTRIBUTES 0x0080
#define FILE_WRITE_ATTRIBUTES 0x0100

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001

#define FILE_NAME_NORMALIZED 0x0
#define VOLUME_NAME_DOS 0x0

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAW LPWIN32_FIND_DATA;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

// Attributes: DIRECTORY for folders, READONLY when the owner may not write,
// NORMAL when nothing else applies. Creation time is the status change time.
DWORD WINAPI GetFileAttributesW(LPCWSTR path);
BOOL WINAPI GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);
// Only READONLY has an effect (clears or sets the write bits).
BOOL WINAPI SetFileAttributesW(LPCWSTR path, DWORD attributes);

// Wildcards "*" and "?" in the last component, matched without regard to
// case; "." and ".." are listed for every folder but a drive's root. Entries
// come in case-insensitive name order. The handle is closed by FindClose.
HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL WINAPI FindClose(HANDLE find);

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL WINAPI RemoveDirectoryW(LPCWSTR path);
BOOL WINAPI DeleteFileW(LPCWSTR path);
// Without MOVEFILE_REPLACE_EXISTING an existing target fails with
// ERROR_ALREADY_EXISTS. A file moves to another file system by copy and
// delete (MoveFileW always allows it, MoveFileExW with COPY_ALLOWED).
BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to);
BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// Keeps the last write time and the read-only state; an existing target
// fails with ERROR_FILE_EXISTS when failIfExists is set.
BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);

// A file handle is closed by CloseHandle. Opening a folder needs
// FILE_FLAG_BACKUP_SEMANTICS. CREATE_ALWAYS and OPEN_ALWAYS on an existing
// file succeed with last error ERROR_ALREADY_EXISTS.
// A file opened for writing only with CREATE_ALWAYS or TRUNCATE_EXISTING
// (and without FILE_FLAG_DELETE_ON_CLOSE) is a replacement of the file (see
// win32/file_replacement.h): the handle writes a temporary file beside it,
// and CloseHandle syncs it and renames it over the file; until then the
// old file stays as it was. Where a write through the handle failed,
// CloseHandle leaves the old file (or none) as it was; where the
// replacement itself fails, CloseHandle answers FALSE with the error. A
// target that is not a regular file (a device, a pipe) is refused with
// ERROR_ACCESS_DENIED. A file opened for reading and writing is a working
// file that is read back while written: it is written in place.
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
BOOL WINAPI SetEndOfFile(HANDLE file);
BOOL WINAPI FlushFileBuffers(HANDLE file);
DWORD WINAPI GetFileType(HANDLE file);
// The final path of the open file or folder, every link on the way
// resolved, as "\\?\X:\..." (drive letters as win32/paths.h maps them).
// Only FILE_NAME_NORMALIZED | VOLUME_NAME_DOS (0) is taken. Answers the
// length without the terminator, or, when the buffer is too small, the size
// needed with it (the buffer then left alone); 0 with the last error set.
DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR path, DWORD size, DWORD flags);
BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// The creation time cannot be set on Linux and is ignored.
BOOL WINAPI SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                        const FILETIME* lastWrite);

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b);

BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                                PULARGE_INTEGER totalFree);

namespace win32 {

// Disk-full injection: once `bytes` more bytes have been written through
// WriteFile, CopyFileW, the C streams of win32/crt.h or a FileReplacement,
// writes fail (the
// write that crosses the limit writes what still fits) with
// ERROR_DISK_FULL, or ENOSPC for the streams. -1 turns it off.
void FailFileWritesAfter(long long bytes);

// For other stand-ins that write files by other means: takes up to `bytes`
// from what may still be written and answers how much may be written (all
// of it while the injection is off). Writing less than asked means the disk
// is full.
size_t TakeFileWriteBudget(size_t bytes);

// File times of the Linux clock: 100 ns units since 1601-01-01 UTC.
FILETIME FileTimeFromUnix(long long seconds, long nanoseconds);
FILETIME FileTimeNow();

// Test hook: marks a folder read only (true) or writable again (false).
// Nothing can then be created, renamed or deleted in it, whoever runs the
// process (root included): CreateFileW and _wfopen refuse new files,
// DeleteFileW, MoveFileExW, CopyFileW, CreateDirectoryW and RemoveDirectoryW
// refuse with ERROR_ACCESS_DENIED. Files already in it can still be written.
// Only the folder itself is marked, not the folders below it. The path is a
// Windows path.
void SetFolderReadOnlyForTests(const wchar_t* folder, bool readOnly);
// Test hook: marks a file as held open by another program that shares it
// with nobody (true), or lets it go (false). While it is held, the C
// streams of win32/crt.h refuse to open it (EACCES), whoever runs the
// process. The path is a Windows path of an existing file.
void SetFileHeldForTests(const wchar_t* file, bool held);
bool IsFileHeldForTests(const std::string& linuxPath);
// Whether a Linux path lies directly in a folder marked by that hook; for
// other stand-ins that create or remove files by other means.
bool InReadOnlyFolder(const std::string& linuxPath);

// Closes a file handle from CreateFileW; false when it is not one (so that
// CloseHandle can try its other kinds of handles). `closed` tells whether
// closing succeeded: false, with the last error set, when the file the
// handle replaces could not be replaced.
bool CloseFileHandle(HANDLE handle, bool& closed);

}  // namespace win32
