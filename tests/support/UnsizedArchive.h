// A read archive over bytes that does not know where it ends (like an
// archive over a file object whose length is not asked for): hostile
// lengths can only be caught while reading, not against the stream's size.
#pragma once

#include <lattix.h>

#include <algorithm>
#include <cstring>
#include <vector>

class UnsizedArchive : public LX_BinaryArchive {
 public:
  explicit UnsizedArchive(const std::vector<unsigned char>& bytes)
      : LX_BinaryArchive(LX::archive_mode::read), bytes_(bytes) {}
  uint64_t CurrentPosition() const override { return pos_; }
  bool SeekFromCurrentPosition(int64_t offset) override { return SeekFromStart(pos_ + offset); }
  bool SeekFromStart(uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    pos_ = offset;
    return true;
  }
  bool AtEnd() const override { return pos_ >= bytes_.size(); }

 protected:
  size_t Read(size_t count, void* buffer) override {
    const size_t n = std::min(count, bytes_.size() - static_cast<size_t>(pos_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  size_t Write(size_t, const void*) override { return 0; }
  bool Flush() override { return true; }

 private:
  const std::vector<unsigned char>& bytes_;
  uint64_t pos_ = 0;
};
