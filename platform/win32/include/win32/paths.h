// Windows paths over the Linux file system.
//
// Product code names files by Windows paths. They map onto Linux the way Wine
// maps them: drive Z: is the Linux root, every other drive letter is a folder
// under the home folder (C: is <home>/drive_c), "\" and "/" both separate,
// relative paths resolve against the process's current directory (a Windows
// path kept here; the Linux working directory is never changed), and a name
// that does not exist exactly is looked up without regard to case, component
// by component. Windows names (paths, registry keys, module names) compare
// without regard to case.
#pragma once

#include "win32/types.h"

#include <string>
#include <string_view>

#ifndef ERROR_INVALID_NAME
#define ERROR_INVALID_NAME 123L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

namespace win32 {

// The Linux path for a Windows path. Each component that does not exist as
// written is matched without regard to case against the entries of its
// folder (the first match in byte order wins); from the first component that
// matches nothing on, the rest is kept as written, so new files can be
// created. An empty path answers "".
std::string ToLinuxPath(std::wstring_view windowsPath);

// The Windows path for a Linux path (a relative one is taken against the
// Linux working directory): under <home>/drive_x it becomes "X:\...",
// anything else "Z:\...".
std::wstring ToWindowsPath(std::string_view linuxPath);

// The home folder holding the drive folders; by default $HOME/.quarn.
void SetHomeFolder(const std::string& linuxPath);
std::string HomeFolder();

// The absolute, canonical Windows form of a path ("." and ".." resolved,
// "/" turned into "\", relative paths taken against the current directory),
// as GetFullPathNameW gives it; a trailing separator is kept.
std::wstring FullWindowsPath(std::wstring_view path);

// Case-insensitive comparison of Windows names (Unicode upper-case folding).
wchar_t FoldCase(wchar_t c);
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);

// Wildcard match of a file name against one mask ("*" any run, "?" any one
// character; "*.*" matches every name), without regard to case.
bool MatchesWildcard(std::wstring_view name, std::wstring_view mask);

// Makes the Linux folder and its missing parents; true when it exists after.
bool MakeLinuxFolders(const std::string& linuxPath);

}  // namespace win32

// Current directory, full paths, temporary files and system folders. Buffer
// sizes are in characters; a call whose buffer is too small answers the size
// needed including the terminator and leaves the buffer alone.
DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
DWORD WINAPI GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path);
// TMPDIR (or /tmp) as a Windows path with a trailing backslash.
DWORD WINAPI GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// unique 0: makes and creates a new file "<prefix>XXXXXX.tmp" through mkstemp
// (the whole prefix is kept); otherwise names "<prefix><hex unique>.TMP"
// without creating it. tempFileName holds at least MAX_PATH characters.
UINT WINAPI GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
DWORD WINAPI GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength);
DWORD WINAPI GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength);
UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size);

// Shell folders: folders under the home's drive C:, made on first request.
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_COMMON_DOCUMENTS 0x002e
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_PROGRAM_FILES_COMMON 0x002b
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

HRESULT WINAPI SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
BOOL WINAPI SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);

// Path helpers of the shell's light-weight utility library. Buffers that are
// written hold MAX_PATH characters.
BOOL WINAPI PathFileExistsW(LPCWSTR path);
BOOL WINAPI PathIsDirectoryW(LPCWSTR path);
BOOL WINAPI PathAppendW(LPWSTR path, LPCWSTR more);
LPWSTR WINAPI PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file);
BOOL WINAPI PathRemoveFileSpecW(LPWSTR path);
LPWSTR WINAPI PathFindFileNameW(LPCWSTR path);
LPWSTR WINAPI PathFindExtensionW(LPCWSTR path);
void WINAPI PathRemoveExtensionW(LPWSTR path);
BOOL WINAPI PathRenameExtensionW(LPWSTR path, LPCWSTR ext);
BOOL WINAPI PathAddExtensionW(LPWSTR path, LPCWSTR ext);
LPWSTR WINAPI PathAddBackslashW(LPWSTR path);
LPWSTR WINAPI PathRemoveBackslashW(LPWSTR path);
BOOL WINAPI PathIsRelativeW(LPCWSTR path);
BOOL WINAPI PathIsRootW(LPCWSTR path);
BOOL WINAPI PathIsUNCW(LPCWSTR path);
BOOL WINAPI PathStripToRootW(LPWSTR path);
void WINAPI PathStripPathW(LPWSTR path);
// The mask may hold several masks separated by ";".
BOOL WINAPI PathMatchSpecW(LPCWSTR file, LPCWSTR pattern);
BOOL WINAPI PathCanonicalizeW(LPWSTR dest, LPCWSTR path);
BOOL WINAPI PathQuoteSpacesW(LPWSTR path);
BOOL WINAPI PathUnquoteSpacesW(LPWSTR path);
