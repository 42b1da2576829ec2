// The Microsoft C run time's wide-character and "secure" functions that the
// product calls, over glibc.
//
// - File functions take Windows paths (win32/paths.h). _wfopen answers a real
//   FILE* (made with fopencookie) whose writes go through the disk-full
//   injection of win32/files.h; "t", "b" and ",ccs=" in the mode are
//   accepted and change nothing (no CR/LF translation). A stream opened
//   with "w" (without "+", "x" or "D") writes a replacement of its file (see
//   win32/file_replacement.h), which fclose puts in place when the stream's
//   writes succeeded; otherwise the old file stays as it was.
// - Formats follow the Windows rules: in the wide functions %s and %c take
//   wide text and %S, %hs, %C take narrow text; %ld and %lu are 32 bits
//   (long is 32 bits on Windows); %I64d, %I32d and %Id are understood.
// - The _s functions treat a buffer that is too small as the Windows run time
//   does by default: they report the call on stderr and abort, except where
//   _TRUNCATE asks for truncation.
#pragma once

#include "win32/types.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <ctime>

typedef int errno_t;

#ifndef _countof
#define _countof(array) (sizeof(array) / sizeof((array)[0]))
#endif

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#define _TRUNCATE ((size_t)-1)
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40

#define _S_IFMT S_IFMT
#define _S_IFDIR S_IFDIR
#define _S_IFREG S_IFREG
#define _S_IREAD S_IRUSR
#define _S_IWRITE S_IWUSR
#define _S_IEXEC S_IXUSR

// st_atime, st_mtime and st_ctime read the seconds of the times, as through
// <sys/stat.h>.
#ifndef st_atime
#define st_atime st_atim.tv_sec
#define st_mtime st_mtim.tv_sec
#define st_ctime st_ctim.tv_sec
#endif

struct _stat64 {
  unsigned int st_dev;
  unsigned short st_ino;
  unsigned short st_mode;  // _S_IFDIR or _S_IFREG, _S_IREAD, _S_IWRITE unless read-only, _S_IEXEC for folders
  short st_nlink;
  short st_uid;
  short st_gid;
  unsigned int st_rdev;
  long long st_size;
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
};
struct _stat : _stat64 {};

// Files and folders by Windows path; failures set errno as the Windows run
// time does (an existing target of _wrename gives EACCES, a name with
// characters Windows refuses gives EINVAL).
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
errno_t _wfopen_s(FILE** file, const wchar_t* path, const wchar_t* mode);
FILE* _wfsopen(const wchar_t* path, const wchar_t* mode, int shareFlag);
int _wremove(const wchar_t* path);
int _wunlink(const wchar_t* path);
int _wrename(const wchar_t* oldPath, const wchar_t* newPath);
int _waccess(const wchar_t* path, int mode);  // 0 exists, 2 write, 4 read, 6 both
int _wmkdir(const wchar_t* path);
int _wrmdir(const wchar_t* path);
int _wstat64(const wchar_t* path, struct _stat64* buffer);
int _wstat(const wchar_t* path, struct _stat* buffer);
wchar_t* _wgetcwd(wchar_t* buffer, int maxLength);        // null buffer: malloc'd
wchar_t* _wfullpath(wchar_t* absolute, const wchar_t* relative, size_t maxLength);  // null: malloc'd
inline int _fseeki64(FILE* file, long long offset, int origin) { return fseeko(file, offset, origin); }
inline long long _ftelli64(FILE* file) { return ftello(file); }
inline int _fileno(FILE* file) { return fileno(file); }

// Splitting and making paths. The non-_s forms assume buffers of the _MAX_
// sizes and never write more.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t driveSize, wchar_t* dir, size_t dirSize,
                      wchar_t* fname, size_t fnameSize, wchar_t* ext, size_t extSize);
void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext);
errno_t _wmakepath_s(wchar_t* path, size_t size, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                     const wchar_t* ext);

// Numbers and wide strings.
int _wtoi(const wchar_t* text);
long _wtol(const wchar_t* text);
long long _wtoi64(const wchar_t* text);
double _wtof(const wchar_t* text);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
wchar_t* _wcsdup(const wchar_t* text);  // free() it
wchar_t* _wcslwr(wchar_t* text);
wchar_t* _wcsupr(wchar_t* text);
errno_t _wcslwr_s(wchar_t* text, size_t size);
errno_t _wcsupr_s(wchar_t* text, size_t size);
wchar_t* _itow(int value, wchar_t* buffer, int radix);
wchar_t* _ltow(long value, wchar_t* buffer, int radix);
wchar_t* _ultow(unsigned long value, wchar_t* buffer, int radix);
wchar_t* _i64tow(long long value, wchar_t* buffer, int radix);
wchar_t* _ui64tow(unsigned long long value, wchar_t* buffer, int radix);
errno_t _itow_s(int value, wchar_t* buffer, size_t size, int radix);
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src);
errno_t wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count);
errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src);
errno_t wcsncat_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count);

// Wide formatting. _snwprintf answers -1 when the text does not fit (and then
// writes count characters without a terminator); swprintf_s aborts.
int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...);
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...);
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
int _scwprintf(const wchar_t* format, ...);
int _vscwprintf(const wchar_t* format, va_list args);

// Narrow strings.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
char* _strdup(const char* text);
errno_t strcpy_s(char* dest, size_t size, const char* src);
errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count);
errno_t strcat_s(char* dest, size_t size, const char* src);
int sprintf_s(char* buffer, size_t size, const char* format, ...);
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args);
int _snprintf(char* buffer, size_t count, const char* format, ...);
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);

// The array forms of the _s functions.
template <size_t N>
errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src) { return wcscpy_s(dest, N, src); }
template <size_t N>
errno_t wcsncpy_s(wchar_t (&dest)[N], const wchar_t* src, size_t count) { return wcsncpy_s(dest, N, src, count); }
template <size_t N>
errno_t wcscat_s(wchar_t (&dest)[N], const wchar_t* src) { return wcscat_s(dest, N, src); }
template <size_t N, typename... Args>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, Args... args) { return swprintf_s(buffer, N, format, args...); }
template <size_t N>
errno_t strcpy_s(char (&dest)[N], const char* src) { return strcpy_s(dest, N, src); }
template <size_t N>
errno_t strcat_s(char (&dest)[N], const char* src) { return strcat_s(dest, N, src); }
template <size_t N, typename... Args>
int sprintf_s(char (&buffer)[N], const char* format, Args... args) { return sprintf_s(buffer, N, format, args...); }

namespace win32 {

// Formats with Windows rules into a string (see above); false only for a
// null format. Every other stand-in that formats by Windows rules uses these.
bool FormatWide(std::wstring& out, const wchar_t* windowsFormat, va_list args);
bool FormatNarrow(std::string& out, const char* windowsFormat, va_list args);

}  // namespace win32
