// The calling thread's last-error value, and the system's texts for errors.
#pragma once

#include <cstdarg>

#include "win32/types.h"

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u

#ifndef MAKELANGID
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))
#endif
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

#define ERROR_MR_MID_NOT_FOUND 317L

// Only FORMAT_MESSAGE_FROM_SYSTEM (with or without IGNORE_INSERTS) into the
// caller's buffer: the English text of the common file and memory errors,
// ending with "\r\n" as the system's texts do. The characters written
// without the terminator; 0 with ERROR_MR_MID_NOT_FOUND for an error
// without a text, ERROR_INSUFFICIENT_BUFFER when it does not fit, or
// ERROR_INVALID_PARAMETER for the other forms. The language is not looked at.
DWORD WINAPI FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                            DWORD size, va_list* arguments);
