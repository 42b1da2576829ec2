// Image help: walking a library file's import list.
//
// BindImageEx here only lists: it finds the image as LoadLibraryW does (a
// name "x.dll" also finds "libx.so"; the 8-bit path is UTF-8), reads the
// libraries the ELF file says it needs (its DT_NEEDED entries, in file
// order) and calls the status routine with BindImportModule for each, with
// the name as the file gives it. It never loads or runs the file and never
// writes to it, whatever the flags say. Every offset and size the file
// states is checked against the file before it is used: a file that is not
// ELF, is cut short or points outside itself fails with ERROR_BAD_FORMAT.
#pragma once

#include "win32/types.h"

typedef LPCSTR PCSTR;

#define BIND_NO_BOUND_IMPORTS 0x00000001
#define BIND_NO_UPDATE 0x00000002
#define BIND_ALL_IMAGES 0x00000004
#define BIND_CACHE_IMPORT_DLLS 0x00000008

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif

typedef enum _IMAGEHLP_STATUS_REASON {
  BindOutOfMemory,
  BindRvaToVaFailed,
  BindNoRoomInImage,
  BindImportModuleFailed,
  BindImportProcedureFailed,
  BindImportModule,
  BindImportProcedure,
  BindForwarder,
  BindForwarderNOT,
  BindImageModified,
  BindExpandFileHeaders,
  BindImageComplete,
  BindMismatchedSymbols,
  BindSymbolsNotUpdated,
  BindImportProcedure32,
  BindImportProcedure64,
  BindForwarder32,
  BindForwarder64,
  BindForwarderNOT32,
  BindForwarderNOT64
} IMAGEHLP_STATUS_REASON;

typedef BOOL(WINAPI* PIMAGEHLP_STATUS_ROUTINE)(IMAGEHLP_STATUS_REASON reason, PCSTR imageName, PCSTR dllName,
                                               ULONG_PTR va, ULONG_PTR parameter);

// TRUE when the import list was walked to its end; FALSE when the image
// cannot be found (ERROR_FILE_NOT_FOUND) or read (ERROR_BAD_FORMAT), or the
// routine answered FALSE.
BOOL WINAPI BindImageEx(DWORD flags, PCSTR imageName, PCSTR dllPath, PCSTR symbolPath,
                        PIMAGEHLP_STATUS_ROUTINE statusRoutine);
