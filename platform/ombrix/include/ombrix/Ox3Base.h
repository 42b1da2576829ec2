// The root of every engine object, and the engine's own allocator.
//
// Engine objects are allocated and freed through COx3Base's operators, so the
// engine, its documents and its lists can delete what the application made.
// The allocator never throws: a failed allocation makes the new-expression
// answer null, and the engine calls that fail for memory answer -2.
#pragma once

#include "win32/types.h"

#include <cstddef>

class COx3Base {
 public:
  COx3Base() = default;
  COx3Base(const COx3Base&) = default;
  COx3Base& operator=(const COx3Base&) = default;
  virtual ~COx3Base() = default;

  static void* operator new(std::size_t size) noexcept;
  static void* operator new[](std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;

  // Failure injection: the n-th next engine allocation (1 = the very next)
  // fails, whether it is an engine object or memory the engine takes for
  // itself (mesh arrays, write buffers, images, the render's pixel grid).
  // 0 switches injection off. Process-wide.
  static void FailAllocation(int n);
  // Engine allocations that failed so far (injected or real).
  static int FailedAllocations();
  // Failure injection: the engine may start n more threads (a render's
  // raytrace thread and its workers, a radiosity run's worker); every
  // start after them fails, as when the system has no room for another
  // thread (an address-space or a process limit), until -1 switches
  // injection off. Process-wide.
  static void FailThreadStartsAfter(int n);
};

// Progress report of a ray trace (COx3View::StartRaytrace). stage is the
// action code: 3 start, 100/101/102 voxelizing, 200/201/202 screen grid,
// 1 progress (fraction 0..1), 2 complete, -1 stopped, -2 out of memory.
// Answer 0 to stop the render; the callback may block (the render holds).
typedef int (*OX3_RAYTRACE_CALLBACK)(int stage, double fraction, void* data);
