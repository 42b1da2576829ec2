// Toolkit allocation.
//
// Every toolkit block (lxmalloc family) and every LX_Object allocated with
// new goes through one counter, so tests can make the n-th next allocation
// fail: LX_SetAllocationFailure(1) fails the very next one, (3) the third
// from now, and 0 or a negative value switches the injection off. A failed
// lxmalloc/lxcalloc/lxrealloc answers null (lxrealloc then leaves the old
// block untouched); a failed throwing `new` of an LX_Object raises
// std::bad_alloc, the nothrow form and LX_New answer null.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

void* lxmalloc(size_t size);                 // null for size 0 or on failure
void* lxcalloc(size_t count, size_t size);   // zeroed; null on overflow or failure
void* lxrealloc(void* block, size_t size);   // size 0 frees and answers null
void lxfree(void* block);                    // null is ignored

void LX_SetAllocationFailure(int n);
// Allocations still to go before the injected failure; -1 when none is armed.
int LX_AllocationFailureCountdown();

// Object allocation that answers null instead of throwing.
template <class T, class... Args>
T* LX_New(Args&&... args) {
  return new (std::nothrow) T(std::forward<Args>(args)...);
}
