// Version information of module files, read from the version block that a
// module registers with its resources (win32/resources.h). A file name maps
// to a loaded module: a bare name as GetModuleHandleW finds it, a path by the
// file it names (case-insensitively, "x.dll" also as "libx.so"). The block
// carries one language, 0x0409 with code page 0x04b0 ("040904b0").
#pragma once

#include "win32/types.h"

typedef UINT* PUINT;

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0x00000000u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u

// 0 with ERROR_FILE_NOT_FOUND when the file does not exist, with
// ERROR_RESOURCE_TYPE_NOT_FOUND when it is not a loaded module with a
// version block. *handle is set to 0.
DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// A buffer smaller than the block gets the part that fits.
BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO (length in bytes), "\VarFileInfo\Translation"
// the language and code page as two WORDs (length 4),
// "\StringFileInfo\040904b0\<key>" the text (length in characters with the
// terminator). Keys compare without regard to case.
BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);
