// Text conversion. wchar_t holds UTF-32 on this platform; files, archives and
// clipboard records carry UTF-16LE, and the Linux file system takes UTF-8.
#pragma once

#include "win32/types.h"

#include <string>
#include <string_view>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x08
#define WC_ERR_INVALID_CHARS 0x80

// Both code pages map to UTF-8 here: the headless runtime has no ANSI code
// page. Counts and the sizing call (cchWideChar / cbMultiByte == 0) follow
// the Win32 rules; -1 as the source length includes the terminator.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen,
                               LPWSTR dst, int dstLen);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen,
                               LPSTR dst, int dstLen, LPCSTR defaultChar, LPBOOL usedDefault);

// Case mapping in place, the same for every locale: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters; every other character stays. It
// is the one mapping behind the toolkit's no-case comparisons and the
// engine's folded library names, which library files store, so it must
// not change. Both return the length.
DWORD WINAPI CharLowerBuffW(LPWSTR text, DWORD length);
DWORD WINAPI CharUpperBuffW(LPWSTR text, DWORD length);

namespace win32 {

// Invalid sequences become U+FFFD; nothing throws.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

// Little-endian byte forms, as stored in files and clipboard records.
std::string ToUtf16LEBytes(std::wstring_view text);
std::wstring FromUtf16LEBytes(const void* bytes, size_t byteCount);

}  // namespace win32
