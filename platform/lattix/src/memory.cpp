/*
 * Wraps the C heap calls so that one chosen allocation can be made to fail. Arming a count n lets
 * n - 1 allocations through, fails the next and disarms itself; the counter is shared by the whole
 * process.
 */
#include "lattix/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Allocations left before the injected failure; <= 0 means none is armed.
std::atomic<int> g_countdown{0};

// Counts one allocation; answers true when this one is to fail.
bool InjectedFailure() {
  int n = g_countdown.load(std::memory_order_relaxed);
  while (n > 0) {
    if (g_countdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return n == 1;
  }
  return false;
}

}  // namespace

void LX_SetAllocationFailure(int n) { g_countdown.store(n > 0 ? n : 0, std::memory_order_relaxed); }

int LX_AllocationFailureCountdown() {
  const int n = g_countdown.load(std::memory_order_relaxed);
  return n > 0 ? n : -1;
}

void* lxmalloc(size_t size) {
  if (size == 0 || InjectedFailure()) return nullptr;
  return std::malloc(size);
}

void* lxcalloc(size_t count, size_t size) {
  // The division catches a product that would overflow, and a request refused for its size uses up
  // none of the countdown.
  if (count == 0 || size == 0 || count > SIZE_MAX / size || InjectedFailure()) return nullptr;
  return std::calloc(count, size);
}

void* lxrealloc(void* block, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  // The old block is still the caller's after this failure.
  if (InjectedFailure()) return nullptr;
  return std::realloc(block, size);
}

void lxfree(void* block) { std::free(block); }
