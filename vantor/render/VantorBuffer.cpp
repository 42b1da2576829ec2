/*
 * Grows, copies and frees an owned block of bytes through lxrealloc and lxfree, keeping the
 * block's size when only the length shrinks.
 */
#include "VantorBuffer.h"

#include <lattix.h>

#include <algorithm>
#include <cstring>

CVantorBuffer::~CVantorBuffer() { Destroy(); }

bool CVantorBuffer::SetLength(int n) {
  if (n < 1) {
    m_length = 0;
    return true;
  }
  if (n >= m_capacity || m_data == nullptr) {
    void* block = lxrealloc(m_data, static_cast<size_t>(n));
    if (block == nullptr) return false;  // the old block stays ours, untouched
    m_data = static_cast<unsigned char*>(block);
    m_capacity = n;
  }
  m_length = n;
  return true;
}

CVantorBuffer& CVantorBuffer::operator=(const CVantorBuffer& other) {
  if (&other == this) return *this;
  if (other.m_capacity < 1) {
    Destroy();
    return *this;
  }
  // The first call makes the block large enough, the second sets the length in use: a source of
  // capacity 100 and length 40 gives at least 100 bytes with 40 in use.
  SetLength(other.m_capacity);
  SetLength(other.m_length);
  // Copy only what both blocks hold: a failed growth leaves this one smaller.
  if (m_data != nullptr && other.m_data != nullptr)
    std::memcpy(m_data, other.m_data, static_cast<size_t>(std::min(m_capacity, other.m_capacity)));
  return *this;
}

void CVantorBuffer::Destroy() {
  lxfree(m_data);
  m_data = nullptr;
  m_length = 0;
  m_capacity = 0;
}
