/*
 * Pins down when a byte buffer asks the allocator for memory and what it still holds when that
 * request fails. The tests set a length, then resize or assign again, several of them with the
 * toolkit allocator armed to fail, so that a spent or unspent failure shows whether a block was
 * requested. Capacity and block address are checked apart from the length, because the length can
 * drop while the block stays.
 */
#include "render/VantorBuffer.h"

#include <lattix.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Arms the toolkit allocator so that its next allocation fails; a SetLength
// that does not allocate leaves the injection armed.
struct NextAllocationFails {
  // The destructor disarms the allocator, so a failure nobody used cannot hit a later test.
  NextAllocationFails() { LX_SetAllocationFailure(1); }
  ~NextAllocationFails() { LX_SetAllocationFailure(0); }
  bool Consumed() const { return LX_AllocationFailureCountdown() == -1; }
};

TEST(VantorBuffer, ShrinkingKeepsTheBlockAndRegrowingWithinItDoesNotReallocate) {
  CVantorBuffer buffer;
  ASSERT_TRUE(buffer.SetLength(100));
  unsigned char* block = buffer.Data();
  ASSERT_TRUE(buffer.SetLength(0));
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_EQ(buffer.Capacity(), 100);
  EXPECT_EQ(buffer.Data(), block);

  // 50 lies below the capacity of 100, so the armed failure must stay unspent.
  NextAllocationFails failure;
  EXPECT_TRUE(buffer.SetLength(50));
  EXPECT_FALSE(failure.Consumed());
  EXPECT_EQ(buffer.Data(), block);
  EXPECT_EQ(buffer.Length(), 50);
}

TEST(VantorBuffer, LengthEqualToTheCapacityReallocates) {
  CVantorBuffer buffer;
  ASSERT_TRUE(buffer.SetLength(64));
  // Only a length below the capacity reuses the block: 64 against 64 already asks for a new one.
  NextAllocationFails failure;
  EXPECT_FALSE(buffer.SetLength(64));
  EXPECT_TRUE(failure.Consumed());
}

TEST(VantorBuffer, FailedGrowthKeepsTheOldBlockAndItsBytes) {
  CVantorBuffer buffer;
  ASSERT_TRUE(buffer.SetLength(8));
  std::memcpy(buffer.Data(), "abcdefgh", 8);
  {
    NextAllocationFails failure;
    EXPECT_FALSE(buffer.SetLength(1 << 20));
  }
  ASSERT_NE(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Length(), 8);
  EXPECT_EQ(buffer.Capacity(), 8);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abcdefgh", 8), 0);
}

TEST(VantorBuffer, CopyTakesTheWholeBlockAndTheLength) {
  CVantorBuffer source;
  ASSERT_TRUE(source.SetLength(16));
  for (int i = 0; i < 16; ++i) source.Data()[i] = static_cast<unsigned char>(i);
  // The 16 bytes stay in the block behind length 0, so a copy guided by the length would lose
  // them.
  source.SetLength(0);

  CVantorBuffer copy;
  copy = source;
  EXPECT_EQ(copy.Length(), 0);
  ASSERT_GE(copy.Capacity(), 16);
  EXPECT_EQ(std::memcmp(copy.Data(), source.Data(), 16), 0);
  EXPECT_NE(copy.Data(), source.Data());

  copy = copy;  // assigning a buffer to itself changes nothing
  EXPECT_GE(copy.Capacity(), 16);

  CVantorBuffer empty;
  copy = empty;
  EXPECT_EQ(copy.Data(), nullptr);
  EXPECT_EQ(copy.Capacity(), 0);
}

TEST(VantorBuffer, CopyIntoABufferThatCannotGrowCopiesOnlyWhatFits) {
  CVantorBuffer source;
  ASSERT_TRUE(source.SetLength(4096));
  std::memset(source.Data(), 7, 4096);
  source.SetLength(0);  // the copy then asks for one growth only
  CVantorBuffer target;
  ASSERT_TRUE(target.SetLength(16));
  {
    NextAllocationFails failure;
    target = source;  // the growth fails; nothing may be written past the block
  }
  EXPECT_EQ(target.Capacity(), 16);
  // Byte 15 is the last of the old block: the copy filled all 16 bytes.
  EXPECT_EQ(target.Data()[15], 7);
}

}  // namespace
