/*
 * Maps numeric handles to shared kernel objects in one table for the whole process, guarded by its
 * own mutex. Registering stores a reference, looking up hands out another, and closing drops the
 * table's, so an object in use outlives its handle. CloseHandle tries this table first, then file
 * handles, then the closers other subsystems registered.
 */
#include "runtime.h"

#include <win32/files.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Kernel handles are small numbers (multiples of 4 from 0x1000), far below
// any heap address, so they cannot collide with handles other subsystems
// make from object addresses.
constexpr uintptr_t kFirstHandle = 0x1000;

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<win32::KernelObject>> objects;
  uintptr_t next = kFirstHandle;
  std::vector<win32::HandleCloser> closers;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable();
  return *table;
}

}  // namespace

namespace win32 {

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const uintptr_t value = table.next;
  // Values only go up, so a closed handle's number is not handed out again.
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The copy keeps the object alive for the caller even if another thread closes the handle.
  return it->second;
}

void RegisterHandleCloser(HandleCloser closer) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.closers.push_back(closer);
}

}  // namespace win32

BOOL WINAPI CloseHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::shared_ptr<win32::KernelObject> object;  // released after the unlock
  std::vector<win32::HandleCloser> closers;
  {
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it != table.objects.end()) {
      object = std::move(it->second);
      table.objects.erase(it);
    } else {
      // Copied so that the closers run after the unlock and may use the handle table themselves.
      closers = table.closers;
    }
  }
  if (object) return TRUE;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    // A true answer ends the search, with `closed` deciding the result; only otherwise are the
    // closers asked.
    if (bool closed = false; win32::CloseFileHandle(handle, closed)) return closed ? TRUE : FALSE;
    for (auto closer : closers)
      if (closer(handle)) return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

BOOL WINAPI DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                            DWORD, BOOL, DWORD options) {
  if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || target == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto object = win32::LookupHandle(source);
  if (!object) return FALSE;
  *target = win32::RegisterHandle(object);
  // The new handle already holds a reference, so closing the source cannot destroy the object.
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}
