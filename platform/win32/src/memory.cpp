/*
 * Implements the Win32 global and local memory calls over malloc, with one process-wide table of
 * live blocks guarded by one mutex. A handle is only a key into that table: the calls look it up
 * under the lock and work on the record they find. The Local functions use the same table, so
 * LocalFree can release what GlobalAlloc returned. A second map leads from a data address back to
 * its handle and has to change in step with the first. Memory status is computed apart from this,
 * from system figures and two atomic overrides.
 */
#include "win32/memory.h"

#include "memory_internal.h"
#include "win32/errors.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace win32 {
namespace {

constexpr SIZE_T kLargestBlock = 0x7FFFFFFF;

// The record owns its data: destroying it frees the memory, so taking a block out of the table is
// all that is needed to release it.
struct Block {
  bool moveable = false;
  SIZE_T size = 0;
  // Stays 0 for a fixed block, since GlobalLock counts only moveable ones.
  unsigned lockCount = 0;
  void* data = nullptr;
  ~Block() { std::free(data); }
};

struct Heap {
  std::mutex mutex;
  std::unordered_map<void*, std::unique_ptr<Block>> blocks;  // by handle
  // Start address of each block's data to its handle; a fixed block maps to itself. GlobalHandle
  // depends on it, so a change of address must replace the entry.
  std::unordered_map<void*, void*> handleOfData;
  int failCountdown = 0;  // 0: off
};

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

// The caller must hold heap.mutex, and may use the returned record only while it does: another
// thread could free the block afterwards. A failed lookup sets the last error, so callers just
// return their own failure value.
Block* Find(Heap& heap, HGLOBAL memory) {
  auto it = heap.blocks.find(memory);
  if (it != heap.blocks.end()) return it->second.get();
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

namespace detail {

HGLOBAL AllocateGlobal(UINT flags, SIZE_T bytes, bool countForInjection) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  // The countdown moves before the size is checked, so a request that is too large counts as well.
  // With a count of 3, two calls pass and the third fails; the count is then 0, which turns
  // injection off again.
  if (countForInjection && heap.failCountdown > 0 && --heap.failCountdown == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bytes > kLargestBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  block->moveable = (flags & GMEM_MOVEABLE) != 0;
  block->size = bytes;
  // An empty block still gets one byte, because malloc(0) may return null, which would look like a
  // failure, and a fixed block needs a unique address as its handle. The recorded size stays 0.
  block->data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes != 0 ? bytes : 1, 1) : std::malloc(bytes != 0 ? bytes : 1);
  if (block->data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A moveable block's handle is the address of its record, which no data
  // pointer can equal.
  void* handle = block->moveable ? static_cast<void*>(block.get()) : block->data;
  heap.handleOfData[block->data] = handle;
  heap.blocks.emplace(handle, std::move(block));
  return handle;
}

}  // namespace detail

namespace {
// For both overrides, 0 means that none is set and the system's figures are used.
std::atomic<ULONGLONG> g_reportedPhysicalMemory{0};
std::atomic<ULONGLONG> g_reportedFreeAddressSpace{0};

// The address space the process has taken (its virtual size); 0 when it
// cannot be read.
ULONGLONG AddressSpaceInUse() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long pages = 0;
  // The first field of statm is the total program size in pages: 2500 pages of 4096 bytes give
  // 10,240,000 bytes.
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  return read ? pages * static_cast<ULONGLONG>(std::max(1L, sysconf(_SC_PAGESIZE))) : 0;
}
}  // namespace

void ReportPhysicalMemory(ULONGLONG bytes) { g_reportedPhysicalMemory.store(bytes); }

void ReportFreeAddressSpace(ULONGLONG bytes) { g_reportedFreeAddressSpace.store(bytes); }

void FailGlobalAllocAfter(int n) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  // The failing call is counted from 1, so 0 and 1 both fail the very next counted allocation; a
  // negative number switches injection off.
  heap.failCountdown = n < 0 ? 0 : (n == 0 ? 1 : n);
}

// Asks the table directly instead of through Find, so an unknown handle leaves the last error
// alone.
bool IsGlobalHandle(HGLOBAL memory) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  return heap.blocks.count(memory) != 0;
}

// Blocks from LocalAlloc and the layer's own allocations are counted too, as they live in the same
// table.
std::size_t LiveGlobalBlockCount() {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  return heap.blocks.size();
}

}  // namespace win32

BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  // The caller must fill in dwLength beforehand; nothing is written to the structure if it does
  // not match.
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG page = static_cast<ULONGLONG>(std::max(1L, sysconf(_SC_PAGESIZE)));
  // sysconf returns -1 on failure; the clamp turns that into 0 rather than a huge unsigned number.
  ULONGLONG total = static_cast<ULONGLONG>(std::max(0L, sysconf(_SC_PHYS_PAGES))) * page;
  ULONGLONG available = static_cast<ULONGLONG>(std::max(0L, sysconf(_SC_AVPHYS_PAGES))) * page;
  ULONGLONG swapTotal = 0, swapFree = 0;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    swapTotal = static_cast<ULONGLONG>(info.totalswap) * info.mem_unit;
    swapFree = static_cast<ULONGLONG>(info.freeswap) * info.mem_unit;
  }
  // An override replaces the whole physical picture: everything counts as free, so the load below
  // comes out as 0, and swap is dropped so that the page file totals equal the override.
  if (const ULONGLONG reported = win32::g_reportedPhysicalMemory.load(); reported != 0) {
    total = available = reported;
    swapTotal = swapFree = 0;
  }
  // The user address space of a 64-bit process, unless a limit is set;
  // under a limit, what the process has taken of it is no longer free.
  ULONGLONG addressSpace = 0x7FFFFFFF0000ULL;
  ULONGLONG freeAddressSpace = addressSpace;
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    addressSpace = std::min<ULONGLONG>(addressSpace, limit.rlim_cur);
    // The inner min keeps the unsigned subtraction from wrapping when more is in use than the
    // limit allows; the result is then 0.
    freeAddressSpace = addressSpace - std::min(addressSpace, win32::AddressSpaceInUse());
  }
  // The override can only lower the free space, so it never exceeds the total reported beside it.
  if (const ULONGLONG reported = win32::g_reportedFreeAddressSpace.load(); reported != 0)
    freeAddressSpace = std::min(freeAddressSpace, reported);
  // With 16 GiB in total and 4 GiB available this is 100 - 25 = 75. The test for 0 avoids a
  // division by zero when the page count could not be read.
  status->dwMemoryLoad = total > 0 ? static_cast<DWORD>(100 - available * 100 / total) : 0;
  status->ullTotalPhys = total;
  status->ullAvailPhys = available;
  status->ullTotalPageFile = total + swapTotal;
  status->ullAvailPageFile = available + swapFree;
  status->ullTotalVirtual = addressSpace;
  status->ullAvailVirtual = freeAddressSpace;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) { return win32::detail::AllocateGlobal(flags, bytes, true); }

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
  win32::Heap& heap = win32::TheHeap();
  std::lock_guard lock(heap.mutex);
  win32::Block* block = win32::Find(heap, memory);
  if (block == nullptr) return nullptr;
  // GMEM_MODIFY returns before the size is looked at, so bytes has no effect with it.
  if (flags & GMEM_MODIFY) return memory;
  if (bytes > win32::kLargestBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A locked block must stay put because callers hold its address, and so must a fixed one, whose
  // address is its handle. GMEM_MOVEABLE in the flags overrides both.
  const bool mayMove = (flags & GMEM_MOVEABLE) || (block->moveable && block->lockCount == 0);
  if (bytes > block->size && !mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = block->data;
  // Only growth touches the allocation; shrinking just lowers the recorded size. If realloc fails,
  // the old data and the record are still intact, so the handle stays usable.
  if (bytes > block->size) {
    data = std::realloc(block->data, bytes);
    if (data == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // block->size still holds the old size here, so exactly the added bytes are cleared: growing
    // from 40 to 100 clears 60 bytes from offset 40.
    if (flags & GMEM_ZEROINIT) std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
  }
  block->size = bytes;
  if (data == block->data) return memory;
  heap.handleOfData.erase(block->data);
  block->data = data;
  HGLOBAL handle = memory;
  if (!block->moveable) {  // a fixed block's handle is its address
    // Moving the map node changes the key without recreating the record, so block stays valid. The
    // caller must go on with the returned handle, as the old one is no longer known.
    auto node = heap.blocks.extract(memory);
    node.key() = data;
    heap.blocks.insert(std::move(node));
    handle = data;
  }
  heap.handleOfData[data] = handle;
  return handle;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  if (memory == nullptr) return nullptr;
  win32::Heap& heap = win32::TheHeap();
  // Declared before the lock, so it is destroyed after it. The map entries are gone by then, so an
  // address that malloc hands out again cannot meet a stale entry.
  std::unique_ptr<win32::Block> freed;  // released outside the lock
  std::lock_guard lock(heap.mutex);
  auto it = heap.blocks.find(memory);
  if (it == heap.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  freed = std::move(it->second);
  heap.handleOfData.erase(freed->data);
  heap.blocks.erase(it);
  return nullptr;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  win32::Heap& heap = win32::TheHeap();
  std::lock_guard lock(heap.mutex);
  win32::Block* block = win32::Find(heap, memory);
  if (block == nullptr) return nullptr;
  // The count stops at GMEM_LOCKCOUNT instead of growing past it; further locks still return the
  // address.
  if (block->moveable && block->lockCount < GMEM_LOCKCOUNT) ++block->lockCount;
  return block->data;
}

// After two locks, the first unlock returns TRUE, the second returns FALSE with ERROR_SUCCESS, and
// a third returns FALSE with ERROR_NOT_LOCKED. The last error is what tells the final unlock from
// a failure.
BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  win32::Heap& heap = win32::TheHeap();
  std::lock_guard lock(heap.mutex);
  win32::Block* block = win32::Find(heap, memory);
  if (block == nullptr) return FALSE;
  if (!block->moveable) return TRUE;
  if (block->lockCount == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->lockCount > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

// Returns the size asked for, so 0 can mean an empty block as well as an unknown handle; only the
// latter sets the last error.
SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
  win32::Heap& heap = win32::TheHeap();
  std::lock_guard lock(heap.mutex);
  win32::Block* block = win32::Find(heap, memory);
  return block != nullptr ? block->size : 0;
}

// Only the exact start of a block's data is recognised; a pointer into its middle is not found.
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
  win32::Heap& heap = win32::TheHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.handleOfData.find(const_cast<void*>(pointer));
  if (it != heap.handleOfData.end()) return it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

UINT WINAPI GlobalFlags(HGLOBAL memory) {
  win32::Heap& heap = win32::TheHeap();
  std::lock_guard lock(heap.mutex);
  win32::Block* block = win32::Find(heap, memory);
  return block != nullptr ? block->lockCount : GMEM_INVALID_HANDLE;
}

// Passing false keeps local allocations from advancing the injection countdown, so a test's count
// covers GlobalAlloc calls only.
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return win32::detail::AllocateGlobal(flags, bytes, false); }
HLOCAL WINAPI LocalReAlloc(HLOCAL memory, SIZE_T bytes, UINT flags) { return GlobalReAlloc(memory, bytes, flags); }
HLOCAL WINAPI LocalFree(HLOCAL memory) { return GlobalFree(memory); }
LPVOID WINAPI LocalLock(HLOCAL memory) { return GlobalLock(memory); }
BOOL WINAPI LocalUnlock(HLOCAL memory) { return GlobalUnlock(memory); }
SIZE_T WINAPI LocalSize(HLOCAL memory) { return GlobalSize(memory); }
