// The create and copy functions that a geometry class registers with its
// class id (classid.h): a default instance, and assignment between two
// objects of the class.
#pragma once

#include <new>

#include "lattix/object.h"

namespace lattix_detail {

template <class T>
LX_Object* Create() {
  return new (std::nothrow) T();
}

template <class T>
bool Copy(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const T*>(src);
  auto* d = dynamic_cast<T*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

}  // namespace lattix_detail
