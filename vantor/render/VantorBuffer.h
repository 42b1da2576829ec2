// A small growable block of bytes with one owner. The post-process steps
// keep their parameter blocks in it and copy them between steps and dialogs.
// The block comes from the toolkit's allocator.
#pragma once

class CVantorBuffer {
 public:
  CVantorBuffer() = default;
  CVantorBuffer(const CVantorBuffer& other) { *this = other; }
  virtual ~CVantorBuffer();

  // Makes n bytes usable. Below 1 only the length becomes 0 and the block is
  // kept. Growing reallocates; when that fails the buffer keeps its old block
  // and contents and the answer is false.
  bool SetLength(int n);

  // Copies the other buffer's whole block (its capacity), so the result has
  // its length and at least its capacity.
  CVantorBuffer& operator=(const CVantorBuffer& other);

  // Frees the block; the buffer is empty afterwards.
  void Destroy();

  unsigned char* Data() { return m_data; }
  const unsigned char* Data() const { return m_data; }
  int Length() const { return m_length; }
  int Capacity() const { return m_capacity; }

 private:
  unsigned char* m_data = nullptr;  // null exactly when the capacity is 0
  int m_length = 0;                 // never above the capacity
  int m_capacity = 0;
};
