// Modules: the executable and the shared libraries of the process.
//
// An HMODULE (== HINSTANCE) is an id in this layer's module table, stable
// while the library stays loaded. LoadLibraryW takes a Windows path or a bare
// file name; a bare name is looked for beside the executable, then in the
// current directory. A name "x.dll" (or "x" without extension) also finds
// "libx.so" and "x.so"; names match without regard to case. Libraries load
// with their symbols private (RTLD_LOCAL), as DLLs are. A library learns its
// own HMODULE in its static initialisers through ModuleFromAddress.
#pragma once

#include "win32/types.h"

#include <string>
#include <string_view>

#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif

// Declared as the generic function pointer (not as one answering INT_PTR) so
// that the casts callers make to the real type compile without warnings.
typedef void(WINAPI* FARPROC)();

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

// Fails with ERROR_MOD_NOT_FOUND when no candidate file exists, or with
// ERROR_BAD_EXE_FORMAT (the loader's reason on stderr) when one exists but
// cannot be loaded. Flags are accepted; DONT_RESOLVE_DLL_REFERENCES binds
// lazily. LOAD_LIBRARY_AS_DATAFILE (and its exclusive and image-resource
// forms) finds the file by the same search but loads nothing of it: the
// handle answers GetModuleFileName and FreeLibrary, and GetModuleHandle
// does not find it.
HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
// Unloads when the count of LoadLibrary calls drops to zero; modules that
// were never loaded through LoadLibrary (the executable, linked libraries)
// stay.
BOOL WINAPI FreeLibrary(HMODULE module);
// Only the module's own symbols with C linkage (extern "C"), as a DLL's
// exports; ordinals are not known.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
// Null: the executable. A bare name matches a loaded module's file name, a
// path its file; linked libraries that are not in the table yet are found
// too.
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
// The module's file as a Windows path. A buffer that is too small gets the
// truncated, terminated name, the answer is its size and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
BOOL WINAPI DisableThreadLibraryCalls(HMODULE module);

namespace win32 {

// The module holding an address (code or data), entered into the table when
// it is not there yet; null when no module holds it.
HMODULE ModuleFromAddress(const void* address);

// The Linux path of a module's file; empty for an unknown module.
std::string ModuleLinuxPath(HMODULE module);

// The existing file a module name stands for, searched as LoadLibraryW
// searches; empty when there is none.
std::string ModuleFilePath(std::wstring_view moduleName);

}  // namespace win32
