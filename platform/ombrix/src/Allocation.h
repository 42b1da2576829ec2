// The engine's own memory: every block it takes for itself passes the
// failure-injection hook of COx3Base, and failures are counted.
#pragma once

#include <cstddef>
#include <algorithm>
#include <new>
#include <stdexcept>

namespace ox3 {

// False when this allocation is to fail (failure injection); counts it.
bool TakeAllocation();
void CountFailedAllocation();
// False when the next thread the engine starts is to fail (failure
// injection).
bool TakeThreadStart();
// Tells the process's toolkit that memory ran out (COx3Toolkit::LowMemory).
// The toolkit may throw; call it last, with the engine's state consistent.
void ReportLowMemory();

template <class Vector>
bool TryResize(Vector& v, std::size_t n) {
  if (!TakeAllocation()) return false;
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    return false;
  } catch (const std::length_error&) {
    CountFailedAllocation();
    return false;
  }
  return true;
}

template <class Vector>
bool TryAssign(Vector& v, std::size_t n, const typename Vector::value_type& value) {
  if (!TakeAllocation()) return false;
  try {
    v.assign(n, value);
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    return false;
  } catch (const std::length_error&) {
    CountFailedAllocation();
    return false;
  }
  return true;
}

// Makes room for one more element (growing geometrically).
template <class Vector>
bool TryGrowFor(Vector& v, std::size_t extra) {
  if (v.size() + extra <= v.capacity()) return true;
  if (!TakeAllocation()) return false;
  try {
    v.reserve(std::max(v.size() + extra, v.capacity() * 2 + 16));
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    return false;
  } catch (const std::length_error&) {
    CountFailedAllocation();
    return false;
  }
  return true;
}

}  // namespace ox3
