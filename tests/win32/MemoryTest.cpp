#include <windows.h>
#include <win32/memory.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { win32::FailGlobalAllocAfter(-1); }
};

TEST_F(MemoryTest, MoveableBlocksLockCountAndGrow) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_NE(static_cast<void*>(bytes), block);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 16), std::vector<unsigned char>(16, 0));
  std::memcpy(bytes, "vantor", 6);
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(bytes), block);
  EXPECT_TRUE(GlobalUnlock(block));   // still locked once
  EXPECT_FALSE(GlobalUnlock(block));  // now unlocked
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  EXPECT_EQ(GlobalReAlloc(block, 3000, GMEM_ZEROINIT), block);
  EXPECT_EQ(GlobalSize(block), 3000u);
  bytes = static_cast<unsigned char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(bytes, "vantor", 6), 0);
  EXPECT_EQ(bytes[2999], 0);
  // A locked moveable block moves only when asked to.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE), block);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);  // a second free fails
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(block), nullptr);
}

TEST_F(MemoryTest, FixedBlocksAreTheirOwnAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_EQ(GlobalReAlloc(block, 4, 0), block);  // shrinks in place
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  HGLOBAL moved = GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalLock(moved), moved);
  EXPECT_EQ(GlobalFree(moved), nullptr);
  HLOCAL local = LocalAlloc(LPTR, 4);
  EXPECT_EQ(LocalSize(local), 4u);
  EXPECT_EQ(LocalFree(local), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T{1} << 31), nullptr);  // larger than a 32-bit process could have
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(MemoryTest, InjectedFailureHitsTheNthAllocationOnce) {
  win32::FailGlobalAllocAfter(2);
  HGLOBAL first = GlobalAlloc(GHND, 8);
  EXPECT_NE(first, nullptr);
  HLOCAL local = LocalAlloc(LPTR, 8);  // not counted
  EXPECT_NE(local, nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  HGLOBAL third = GlobalAlloc(GHND, 8);
  EXPECT_NE(third, nullptr);
  win32::FailGlobalAllocAfter(1);
  win32::FailGlobalAllocAfter(-1);  // off again
  HGLOBAL fourth = GlobalAlloc(GHND, 8);
  EXPECT_NE(fourth, nullptr);
  for (HGLOBAL block : {first, third, fourth, static_cast<HGLOBAL>(local)}) GlobalFree(block);
}

// Under an address-space limit only what the process has not taken of it
// is free, as a process that may still allocate sees it; without a limit
// the whole address space of a 64-bit process is. The limit is set in a
// child, which the test process's own allocations never meet.
TEST_F(MemoryTest, WhatTheProcessTookOfItsAddressSpaceLimitIsNotFree) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(status.ullAvailVirtual, status.ullTotalVirtual);
  EXPECT_GT(status.ullTotalPhys, 0u);

  constexpr ULONGLONG kHeadroom = 512ull << 20;
  EXPECT_EXIT(
      {
        unsigned long long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        const bool read = statm != nullptr && std::fscanf(statm, "%llu", &pages) == 1;
        if (statm != nullptr) std::fclose(statm);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + kHeadroom;
        if (!read || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
        MEMORYSTATUSEX limited{};
        limited.dwLength = sizeof limited;
        if (!GlobalMemoryStatusEx(&limited)) std::_Exit(3);
        if (limited.ullTotalVirtual != limit.rlim_cur) std::_Exit(4);
        // What the call itself took comes off the headroom.
        std::_Exit(limited.ullAvailVirtual <= kHeadroom && limited.ullAvailVirtual > kHeadroom / 2 ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");

  win32::ReportFreeAddressSpace(1 << 20);
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  win32::ReportFreeAddressSpace(0);
  EXPECT_EQ(status.ullAvailVirtual, 1u << 20);
}

}  // namespace
