// A process-wide object that the library's static set-up builds at its own
// step and the library's unload destroys (VantorStaticSetUp.h).
//
// The slot itself needs no constructor at run time (declare slots constinit),
// so it exists, empty, before any static constructor of the library runs;
// the object inside exists between Construct and Destroy.
#pragma once

#include <new>
#include <utility>

template <class T>
class VantorStatic {
 public:
  constexpr VantorStatic() = default;
  VantorStatic(const VantorStatic&) = delete;
  VantorStatic& operator=(const VantorStatic&) = delete;

  // Builds the object once; a second call keeps the first object.
  template <class... Args>
  T& Construct(Args&&... args) {
    if (!m_built) {
      ::new (static_cast<void*>(m_storage)) T(std::forward<Args>(args)...);
      m_built = true;
    }
    return Get();
  }
  // The object is still reachable while its destructor runs.
  void Destroy() {
    if (!m_built) return;
    Get().~T();
    m_built = false;
  }
  bool IsConstructed() const { return m_built; }

  T& Get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }
  const T& Get() const { return *std::launder(reinterpret_cast<const T*>(m_storage)); }
  T* operator->() { return &Get(); }
  const T* operator->() const { return &Get(); }
  T& operator*() { return Get(); }
  const T& operator*() const { return Get(); }

 private:
  alignas(T) unsigned char m_storage[sizeof(T)] = {};
  bool m_built = false;
};
