// The registry: an in-memory tree with the hives HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT, shared by the whole process and
// safe to use from any thread.
//
// Key and value names compare without regard to case and keep the case they
// were created with; the empty value name is the key's default value. Value
// data is kept byte for byte as set (a REG_SZ holds wchar_t characters, four
// bytes each here, with whatever terminator the caller wrote). Sub-keys
// enumerate in case-insensitive name order, values in the order they were
// first set. Handles check their access rights as on Windows (a key opened
// with KEY_READ cannot take values). The host saves and loads the registry
// with SaveRegistry and LoadRegistry.
#pragma once

#include "win32/types.h"

#include <string>

#ifndef ERROR_BADKEY
#define ERROR_BADKEY 1010L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif
#ifndef ERROR_CHILD_MUST_BE_VOLATILE
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L
#endif
#ifndef ERROR_NOACCESS
#define ERROR_NOACCESS 998L
#endif

#ifndef MAXIMUM_ALLOWED
#define MAXIMUM_ALLOWED 0x02000000u
#endif

typedef LONG LSTATUS;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x00020019
#define KEY_EXECUTE KEY_READ
#define KEY_WRITE 0x00020006
#define KEY_ALL_ACCESS 0x000F003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// A missing key or value answers ERROR_FILE_NOT_FOUND; a handle whose key was
// deleted answers ERROR_KEY_DELETED. Under HKEY_LOCAL_MACHINE made read-only
// (SetMachineHiveWritable), opening with write rights, creating keys and
// setting or deleting values and keys answer ERROR_ACCESS_DENIED.
LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                               REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result,
                               LPDWORD disposition);
LSTATUS WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LSTATUS WINAPI RegCloseKey(HKEY key);
LSTATUS WINAPI RegFlushKey(HKEY key);
// Sizes in bytes. A null data pointer asks for type and size; a buffer that
// is too small answers ERROR_MORE_DATA with the size needed.
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD dataSize);
LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD dataSize);
LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Fails with ERROR_ACCESS_DENIED while the key has sub-keys.
LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LSTATUS WINAPI RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM access, DWORD reserved);
// A null sub-key empties the key itself (sub-keys and values) and keeps it.
LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey);
// Name sizes in characters: in, the buffer including the terminator; out,
// the name without it.
LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                             LPWSTR keyClass, LPDWORD classSize, LPFILETIME lastWriteTime);
LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                             LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Longest names in characters without the terminator, longest data in bytes.
LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                                LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptor,
                                LPFILETIME lastWriteTime);

namespace win32 {

// Empties every hive (open handles then answer ERROR_KEY_DELETED) and makes
// the machine hive writable again.
void ResetRegistry();

// Writes every hive (volatile keys excepted) to a UTF-8 text file of this
// layer's own format, replacing the file at once when complete. False, with
// the reason on stderr, when it cannot be written.
bool SaveRegistry(const std::string& linuxPath);

// Replaces every hive with the contents of a file written by SaveRegistry.
// A missing, truncated or corrupted file is refused: the reason goes to
// stderr, the answer is false and the registry is left as it was.
bool LoadRegistry(const std::string& linuxPath);

// false: HKEY_LOCAL_MACHINE behaves as for a user without administrator
// rights (readable, not writable).
void SetMachineHiveWritable(bool writable);

}  // namespace win32
