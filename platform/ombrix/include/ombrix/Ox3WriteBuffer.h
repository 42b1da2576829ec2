// The engine's serialisation buffer: a growable block of bytes with a write
// position. Engine objects write their settings into it (Write) and read
// them back from its bytes (Read); the application stores the bytes.
#pragma once

#include "ombrix/Ox3Base.h"

#include <vector>

class COx3WriteBuffer : public COx3Base {
 public:
  COx3WriteBuffer() = default;
  COx3WriteBuffer(const COx3WriteBuffer&) = delete;
  COx3WriteBuffer& operator=(const COx3WriteBuffer&) = delete;
  ~COx3WriteBuffer() override = default;

  // Replaces the contents by n zero bytes and rewinds; >0 on success, 0 when
  // n is negative or the memory cannot be had (the contents stay).
  int Allocate(int n);
  // Adds n zero bytes at the end; >0 on success.
  int Grow(int n);
  // Empties the buffer and rewinds.
  void Reset();

  // The bytes (null while empty) and how many the buffer holds.
  unsigned char* Buffer();
  const unsigned char* Buffer() const;
  int BufferSize() const;

  // The write position. SetOffset clamps to 0..BufferSize and answers the
  // position set.
  int Offset() const;
  int SetOffset(int offset);

  // Writes n bytes at the write position, growing the buffer as needed, and
  // advances; answers n, or -2 when memory runs out (nothing written).
  int WriteBytes(const void* bytes, int n);

 private:
  std::vector<unsigned char> m_bytes;
  int m_offset = 0;
};
