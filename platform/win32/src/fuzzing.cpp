/*
 * Keeps one process-wide switch, off at start, that threads may set and read without a lock.
 */
#include "win32/fuzzing.h"

#include <atomic>

namespace win32 {

namespace {
std::atomic<bool> g_pass_over{false};
}  // namespace

bool ChecksumsPassedOver() { return g_pass_over.load(std::memory_order_relaxed); }

void PassOverChecksums(bool pass_over) { g_pass_over.store(pass_over, std::memory_order_relaxed); }

}  // namespace win32
