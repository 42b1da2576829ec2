// Global and local memory blocks. A fixed block's handle is its address; a
// moveable block has a handle of its own and an address while locked (it
// never really moves here). Thread-safe.
#pragma once

#include <cstddef>

#include "win32/types.h"

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// Blocks above 2 GiB - 1 fail with ERROR_NOT_ENOUGH_MEMORY, as in the
// 32-bit process the product was made for. GlobalReAlloc moves a fixed
// block (or a locked moveable one) only when GMEM_MOVEABLE is passed.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);  // null on success
LPVOID WINAPI GlobalLock(HGLOBAL memory);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer);
UINT WINAPI GlobalFlags(HGLOBAL memory);

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL WINAPI LocalReAlloc(HLOCAL memory, SIZE_T bytes, UINT flags);
HLOCAL WINAPI LocalFree(HLOCAL memory);
LPVOID WINAPI LocalLock(HLOCAL memory);
BOOL WINAPI LocalUnlock(HLOCAL memory);
SIZE_T WINAPI LocalSize(HLOCAL memory);

// The machine's memory: physical memory from the system, the page file as
// physical memory and swap together, the address space as a 64-bit process
// has it (or its address-space limit), free as a whole unless a limit is
// set, and then less what the process has taken of it (its virtual size).
// dwLength must be the record's size.
typedef struct _MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  ULONGLONG ullTotalPhys;
  ULONGLONG ullAvailPhys;
  ULONGLONG ullTotalPageFile;
  ULONGLONG ullAvailPageFile;
  ULONGLONG ullTotalVirtual;
  ULONGLONG ullAvailVirtual;
  ULONGLONG ullAvailExtendedVirtual;
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;
BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

namespace win32 {

// Failure injection: GlobalMemoryStatusEx describes a machine with this many
// bytes of physical memory, all of it free; 0 describes the real machine
// again.
void ReportPhysicalMemory(ULONGLONG bytes);
// Failure injection: GlobalMemoryStatusEx says at most this many bytes of
// the address space are free, as under an address-space limit; 0 describes
// the real process again.
void ReportFreeAddressSpace(ULONGLONG bytes);

// Failure injection: the n-th GlobalAlloc from now fails (1 or 0: the very
// next one) with ERROR_NOT_ENOUGH_MEMORY, once; -1 turns it off. Other
// calls (LocalAlloc, GlobalReAlloc) are not counted.
void FailGlobalAllocAfter(int n);

// True for a live block from GlobalAlloc or LocalAlloc.
bool IsGlobalHandle(HGLOBAL memory);
// The number of live blocks from GlobalAlloc and LocalAlloc.
std::size_t LiveGlobalBlockCount();

}  // namespace win32
