/*
 * A growable byte buffer with a write position. The position stays between 0 and the size, and the
 * size stays within int, since BufferSize reports it as one.
 */
#include "ombrix/Ox3WriteBuffer.h"

#include "Allocation.h"

#include <cstring>
#include <limits>

int COx3WriteBuffer::Allocate(int n) {
  if (n < 0) return 0;
  std::vector<unsigned char> bytes;
  // The new block is built aside, so a failed allocation keeps the old contents and position.
  if (!ox3::TryAssign(bytes, std::size_t(n), 0)) return 0;
  m_bytes.swap(bytes);
  m_offset = 0;
  return 1;
}

int COx3WriteBuffer::Grow(int n) {
  if (n < 0 || m_bytes.size() + std::size_t(n) > std::size_t(std::numeric_limits<int>::max())) return 0;
  if (n == 0) return 1;
  if (!ox3::TryResize(m_bytes, m_bytes.size() + std::size_t(n))) return 0;
  return 1;
}

void COx3WriteBuffer::Reset() {
  m_bytes.clear();
  m_bytes.shrink_to_fit();
  m_offset = 0;
}

unsigned char* COx3WriteBuffer::Buffer() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

const unsigned char* COx3WriteBuffer::Buffer() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

int COx3WriteBuffer::BufferSize() const { return int(m_bytes.size()); }

int COx3WriteBuffer::Offset() const { return m_offset; }

int COx3WriteBuffer::SetOffset(int offset) {
  m_offset = offset < 0 ? 0 : (offset > BufferSize() ? BufferSize() : offset);
  return m_offset;
}

// Overwrites from the position on and grows only as needed: with size 10 and offset 8, 5 bytes
// make both 13. Returns n, 0 for bad arguments, or -2 when the buffer cannot grow.
int COx3WriteBuffer::WriteBytes(const void* bytes, int n) {
  if (n < 0 || (n > 0 && !bytes)) return 0;
  const std::size_t end = std::size_t(m_offset) + std::size_t(n);
  if (end > std::size_t(std::numeric_limits<int>::max())) return -2;
  if (end > m_bytes.size() && !ox3::TryResize(m_bytes, end)) return -2;
  if (n > 0) std::memcpy(m_bytes.data() + m_offset, bytes, std::size_t(n));
  m_offset = int(end);
  return n;
}
