/*
 * Gives COx3Base objects a malloc-backed operator new that returns null on failure, and lets a
 * caller force such failures. Two atomic countdowns, armed by FailAllocation and
 * FailThreadStartsAfter, are used up by TakeAllocation and TakeThreadStart through
 * compare-and-swap loops, so two threads cannot consume the same step.
 */
#include "ombrix/Ox3Base.h"

#include "Allocation.h"
#include "ombrix/Ox3Toolkit.h"

#include <atomic>
#include <cstdlib>

namespace {

// Counts down to the allocation that is to fail; 0 is off.
std::atomic<int> g_failCountdown{0};
std::atomic<int> g_failures{0};
// Thread starts still allowed; -1 is off.
std::atomic<int> g_threadStartsLeft{-1};

}  // namespace

namespace ox3 {

// With the countdown armed at 3, two calls succeed, the third returns false and is counted, and
// later calls succeed again because the counter rests at 0.
bool TakeAllocation() {
  int n = g_failCountdown.load();
  while (n > 0) {
    if (g_failCountdown.compare_exchange_weak(n, n - 1)) {
      if (n == 1) {
        g_failures.fetch_add(1);
        return false;
      }
      return true;
    }
  }
  return true;
}

void CountFailedAllocation() { g_failures.fetch_add(1); }

bool TakeThreadStart() {
  int n = g_threadStartsLeft.load();
  while (n > 0)
    if (g_threadStartsLeft.compare_exchange_weak(n, n - 1)) return true;
  // Zero refuses further starts, while -1 lets them through.
  return n < 0;
}

void ReportLowMemory() {
  if (COx3Toolkit* toolkit = COx3Toolkit::Current()) toolkit->LowMemory();
}

}  // namespace ox3

void* COx3Base::operator new(std::size_t size) noexcept {
  if (!ox3::TakeAllocation()) return nullptr;
  void* block = std::malloc(size ? size : 1);
  if (!block) ox3::CountFailedAllocation();
  return block;
}

void* COx3Base::operator new[](std::size_t size) noexcept { return operator new(size); }

void COx3Base::operator delete(void* block) noexcept { std::free(block); }

void COx3Base::operator delete[](void* block) noexcept { std::free(block); }

void COx3Base::FailAllocation(int n) { g_failCountdown.store(n > 0 ? n : 0); }

int COx3Base::FailedAllocations() { return g_failures.load(); }

void COx3Base::FailThreadStartsAfter(int n) { g_threadStartsLeft.store(n >= 0 ? n : -1); }
