// Comparisons and archive round trips the geometry tests share.
#pragma once

#include <lattix.h>

#include <gtest/gtest.h>

#include <vector>

inline void ExpectNear(const LX_3dPoint& a, const LX_3dPoint& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline void ExpectNear(const LX_3dVector& a, const LX_3dVector& b, double tol = 1e-9) {
  ExpectNear(LX_3dPoint(a), LX_3dPoint(b), tol);
}

// The bytes a record's Write gives.
template <class T>
std::vector<unsigned char> Saved(const T& record) {
  LX_MemoryArchive out;
  EXPECT_TRUE(record.Write(out));
  return out.TakeBuffer();
}

// A record read back from bytes; fails the test when the read does.
template <class T>
T ReadBack(const std::vector<unsigned char>& bytes, T into = T()) {
  LX_MemoryArchive in(bytes.data(), bytes.size());
  EXPECT_TRUE(into.Read(in));
  return into;
}
