// The kernel-object handle table and CloseHandle.
//
// Events, mutexes, semaphores and threads live in this table: a HANDLE is a
// small number that names a shared kernel object. Handle values are never
// reused, so a stale handle fails instead of reaching a newer object.
//
// Other kinds of handles plug in without a second CloseHandle:
// - An object type derives from win32::KernelObject and registers itself
//   with RegisterHandle. CloseHandle drops the table's reference; the
//   object's destructor runs when no call is using it any more (so a
//   destructor is the place to release what it holds).
// - A subsystem that keeps its own table (the file functions) registers a
//   closer with RegisterHandleCloser. CloseHandle tries the kernel table
//   first, then each closer in registration order; a closer answers true
//   when the handle was one of its own and is now closed.
#pragma once

#include "win32/types.h"

#include <memory>

#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6L
#endif

BOOL WINAPI CloseHandle(HANDLE handle);

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002
// Only handles of the kernel table can be duplicated; the process handles
// must be GetCurrentProcess().
BOOL WINAPI DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                            DWORD access, BOOL inherit, DWORD options);

namespace win32 {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Enters an object into the table and answers its new handle.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

using HandleCloser = bool (*)(HANDLE handle);
void RegisterHandleCloser(HandleCloser closer);

}  // namespace win32
