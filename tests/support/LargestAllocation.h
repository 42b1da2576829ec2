// The largest single allocation made in the process while a watch lives,
// seen through the sanitizers' allocation hooks (AddressSanitizer and
// ThreadSanitizer builds). In a build without them nothing is watched and
// Watching() is false.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*)) __attribute__((weak));

class LargestAllocation {
 public:
  LargestAllocation() {
    Install();
    Largest().store(0);
  }
  static bool Watching() { return Install(); }
  size_t Bytes() const { return Largest().load(); }

 private:
  static std::atomic<size_t>& Largest() {
    static std::atomic<size_t> largest{0};  // constant-initialised: safe inside malloc
    return largest;
  }
  static void OnMalloc(const volatile void*, size_t size) {
    std::atomic<size_t>& largest = Largest();
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
  }
  static void OnFree(const volatile void*) {}
  static bool Install() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
  }
};
