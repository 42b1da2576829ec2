/*
 * Checks that a binary archive gives back what was written to it and that damaged bytes are
 * refused without large allocations. The round-trip table pairs a writer with a reader that must
 * take the same values in the same order, and one test runs the pairs over memory and over a
 * FILE*. The corruption tests start from well-formed bytes made by WriteToMemory, and most of them
 * cut or patch these before reading them back, in some tests through UnsizedArchive as well. Calls
 * are chained with &&, so the first failure stops the rest of a chain.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "LargestAllocation.h"
#include "UnsizedArchive.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the writer against a fresh memory archive and hands over the bytes. The depth check catches
// a writer that leaves a chunk open. The checks do not stop the test, so the bytes are returned
// even after a failed write.
Bytes WriteToMemory(const std::function<bool(LX_BinaryArchive&)>& write) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(write(archive));
  EXPECT_EQ(archive.ChunkDepth(), 0);
  return archive.TakeBuffer();
}

LX_UUID Uuid(const char* text) {
  LX_UUID u;
  EXPECT_TRUE(LX_UuidFromString(text, u));
  return u;
}

// Repeats every 13 bytes (0, 7, 1, 8, 2, ...), so zlib shrinks it well. The content depends on the
// length alone, which lets ReadSample rebuild what it expects.
Bytes Compressible(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i * 7) % 13);
  return b;
}

// A xorshift generator with a fixed seed: the same bytes on each run, with no pattern for zlib to
// use. The seed must not be zero, since zero stays zero under shifts and xors.
Bytes Noise(size_t n) {
  Bytes b(n);
  uint32_t x = 2463534242u;
  for (auto& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<unsigned char>(x);
  }
  return b;
}

bool WriteBuffer(LX_BinaryArchive& ar, const Bytes& b) { return ar.WriteCompressedBuffer(b.size(), b.data()); }

// Leaves the archive just past the buffer, so that calls can follow one another in the order of
// the writes.
void ExpectBuffer(LX_BinaryArchive& ar, const Bytes& expected) {
  // Read into a vector first, then again into a buffer of the stored size.
  const uint64_t at = ar.CurrentPosition();
  // The old content must be replaced, and the flag starts as true to show that a good read clears
  // it.
  Bytes grown = {1, 2, 3};
  bool grown_crc = true;
  ASSERT_TRUE(ar.ReadCompressedBuffer(grown, &grown_crc));
  EXPECT_FALSE(grown_crc);
  EXPECT_EQ(grown, expected);
  ASSERT_TRUE(ar.SeekFromStart(at));
  size_t size = 12345;
  ASSERT_TRUE(ar.ReadCompressedBufferSize(&size));
  ASSERT_EQ(size, expected.size());
  Bytes got(size);
  bool failed_crc = true;
  // For the empty buffer size is 0 and data() may be null; the read must still succeed.
  ASSERT_TRUE(ar.ReadCompressedBuffer(size, got.data(), &failed_crc));
  EXPECT_FALSE(failed_crc);
  EXPECT_EQ(got, expected);
}

// The reader returns nothing, so that a failed ASSERT inside it can leave the lambda; the archive
// is then abandoned partway and the caller's own checks still run.
struct RoundTrip {
  const char* name;
  std::function<bool(LX_BinaryArchive&)> write;
  std::function<void(LX_BinaryArchive&)> read;   // checks with EXPECTs
};

// The lambdas that need the locals capture them by value, because they are called after this
// function has returned.
std::vector<RoundTrip> RoundTrips() {
  const LX_UUID mixed = Uuid("9D678BA2-38FE-49d5-B251-C947F86EF1B9");
  LX_Xform rotation;
  rotation.Rotation(0.7, LX_3dVector(1, 2, 3), LX_3dPoint(4, 5, 6));
  const LX_Plane plane(LX_3dPoint(1, 2, 3), LX_3dVector(1, 1, 0), LX_3dVector(0, 0, 1));
  const Bytes small = Compressible(100), large = Noise(300000);
  return {
      {"scalars",
       [](LX_BinaryArchive& ar) {
         // The values would show a lost sign or a cut to fewer bits: 70000 does not fit in a
         // short, and -(2^40) does not fit in a 32-bit int.
         const int ints[3] = {7, -8, 9};
         const double doubles[2] = {0.5, -1e300};
         return ar.WriteBool(true) && ar.WriteBool(false) && ar.WriteChar('x') && ar.WriteShort(short{-2}) &&
                ar.WriteInt(-123456) && ar.WriteInt(0xFFFFFFFFu) && ar.WriteLong(70000L) &&
                ar.WriteInt64(-(int64_t{1} << 40)) && ar.WriteFloat(1.5f) && ar.WriteDouble(-2.25) &&
                ar.WriteDouble(std::numeric_limits<double>::infinity()) && ar.WriteInt(3, ints) &&
                ar.WriteDouble(2, doubles) && ar.WriteByte(3, "abc");
       },
       [](LX_BinaryArchive& ar) {
         bool t = false, f = true;
         char c = 0;
         short s = 0;
         int i = 0;
         unsigned int u = 0;
         long l = 0;
         int64_t i64 = 0;
         float fl = 0;
         double d = 0, inf = 0;
         int ints[3] = {};
         double doubles[2] = {};
         char raw[3] = {};
         ASSERT_TRUE(ar.ReadBool(&t) && ar.ReadBool(&f) && ar.ReadChar(&c) && ar.ReadShort(&s) && ar.ReadInt(&i) &&
                     ar.ReadInt(&u) && ar.ReadLong(&l) && ar.ReadInt64(&i64) && ar.ReadFloat(&fl) &&
                     ar.ReadDouble(&d) && ar.ReadDouble(&inf) && ar.ReadInt(3, ints) && ar.ReadDouble(2, doubles) &&
                     ar.ReadByte(3, raw));
         EXPECT_TRUE(t);
         EXPECT_FALSE(f);
         EXPECT_EQ(c, 'x');
         EXPECT_EQ(s, -2);
         EXPECT_EQ(i, -123456);
         EXPECT_EQ(u, 0xFFFFFFFFu);
         EXPECT_EQ(l, 70000L);
         EXPECT_EQ(i64, -(int64_t{1} << 40));
         EXPECT_EQ(fl, 1.5f);
         EXPECT_EQ(d, -2.25);
         EXPECT_TRUE(std::isinf(inf));
         EXPECT_EQ(ints[1], -8);
         EXPECT_EQ(doubles[1], -1e300);
         EXPECT_EQ(std::string(raw, 3), "abc");
         // Reaching the end shows that the reads took exactly as many bytes as the writes
         // produced.
         EXPECT_TRUE(ar.AtEnd());
       }},
      {"toolkit values",
       [=](LX_BinaryArchive& ar) {
         return ar.WriteColor(LX_Color(1, 2, 3, 4)) && ar.WriteUuid(mixed) && ar.WritePoint(LX_3dPoint(1, -2, 3)) &&
                ar.WriteVector(LX_3dVector(0.25, 0, -9)) && ar.WritePoint(LX_2dPoint(5, 6)) &&
                ar.WriteVector(LX_2dVector(-1, 2)) && ar.WriteXform(rotation) &&
                ar.WriteBoundingBox(LX_BoundingBox(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 2, 3))) &&
                ar.WritePlane(plane) && ar.WriteLine(LX_Line(LX_3dPoint(1, 1, 1), LX_3dPoint(2, 2, 2)));
       },
       [=](LX_BinaryArchive& ar) {
         LX_Color color;
         LX_UUID uuid;
         LX_3dPoint p;
         LX_3dVector v;
         LX_2dPoint p2;
         LX_2dVector v2;
         LX_Xform x;
         LX_BoundingBox box;
         LX_Plane pl;
         LX_Line line;
         ASSERT_TRUE(ar.ReadColor(color) && ar.ReadUuid(uuid) && ar.ReadPoint(p) && ar.ReadVector(v) &&
                     ar.ReadPoint(p2) && ar.ReadVector(v2) && ar.ReadXform(x) && ar.ReadBoundingBox(box) &&
                     ar.ReadPlane(pl) && ar.ReadLine(line));
         EXPECT_EQ(static_cast<unsigned int>(color), 0x04030201u);
         EXPECT_EQ(uuid, mixed);
         // Exact comparison, here and below: doubles must come back unchanged, including the
         // rotation's entries, which are not round numbers.
         EXPECT_EQ(p, LX_3dPoint(1, -2, 3));
         EXPECT_EQ(v, LX_3dVector(0.25, 0, -9));
         EXPECT_EQ(p2, LX_2dPoint(5, 6));
         EXPECT_EQ(v2, LX_2dVector(-1, 2));
         EXPECT_EQ(x, rotation);
         EXPECT_EQ(box.m_max, LX_3dPoint(1, 2, 3));
         EXPECT_EQ(pl.origin, plane.origin);
         EXPECT_EQ(pl.zaxis, plane.zaxis);
         EXPECT_EQ(pl.plane_equation[3], plane.plane_equation[3]);
         EXPECT_EQ(line.to, LX_3dPoint(2, 2, 2));
       }},
      {"strings",
       [](LX_BinaryArchive& ar) {
         // The last character of the first string lies above U+FFFF, so it takes two units in
         // UTF-16 and has to be joined again where wchar_t is 32 bits wide.
         return ar.WriteString(LX_wString(L"Gr\u00fc\u00dfe \U0001F600")) && ar.WriteString(LX_wString()) &&
                ar.WriteString(L"plain") && ar.WriteString("Vantor 2.0 material file") && ar.WriteString("") &&
                ar.WriteString(LX_String("narrow"));
       },
       [](LX_BinaryArchive& ar) {
         LX_wString a(L"junk"), b(L"junk"), c;
         LX_String n, empty("junk"), n2;
         ASSERT_TRUE(ar.ReadString(a) && ar.ReadString(b) && ar.ReadString(c) && ar.ReadString(n) &&
                     ar.ReadString(empty) && ar.ReadString(n2));
         EXPECT_EQ(a, L"Gr\u00fc\u00dfe \U0001F600");
         EXPECT_TRUE(b.IsEmpty());
         EXPECT_EQ(c, L"plain");
         EXPECT_EQ(n, "Vantor 2.0 material file");
         EXPECT_TRUE(empty.IsEmpty());
         EXPECT_EQ(n2, "narrow");
       }},
      {"arrays",
       [=](LX_BinaryArchive& ar) {
         LX_SimpleArray<int> ints;
         for (int i = 0; i < 5; ++i) ints.Append(i * i - 3);
         LX_SimpleArray<double> none;
         LX_3dPointArray points;
         points.Append(LX_3dPoint(1, 2, 3));
         points.Append(LX_3dPoint(-4, 5, 6));
         LX_SimpleArray<LX_UUID> uuids;
         uuids.Append(mixed);
         uuids.Append(LX_nil_uuid);
         LX_SimpleArray<LX_Color> colors;
         colors.Append(LX_Color(9, 8, 7));
         LX_ClassArray<LX_wString> names;
         names.Append(L"one");
         names.Append(L"");
         names.Append(L"three");
         return ar.WriteArray(ints) && ar.WriteArray(none) && ar.WriteArray(points) && ar.WriteArray(uuids) &&
                ar.WriteArray(colors) && ar.WriteArray(names);
       },
       [=](LX_BinaryArchive& ar) {
         LX_SimpleArray<int> ints;
         LX_SimpleArray<double> none;
         // Reading an empty array must remove this element.
         none.Append(1.0);
         LX_3dPointArray points;
         LX_SimpleArray<LX_UUID> uuids;
         LX_SimpleArray<LX_Color> colors;
         LX_ClassArray<LX_wString> names;
         ASSERT_TRUE(ar.ReadArray(ints) && ar.ReadArray(none) && ar.ReadArray(points) && ar.ReadArray(uuids) &&
                     ar.ReadArray(colors) && ar.ReadArray(names));
         ASSERT_EQ(ints.Count(), 5);
         EXPECT_EQ(ints[4], 13);
         EXPECT_EQ(none.Count(), 0);
         ASSERT_EQ(points.Count(), 2);
         EXPECT_EQ(points[1], LX_3dPoint(-4, 5, 6));
         ASSERT_EQ(uuids.Count(), 2);
         EXPECT_EQ(uuids[0], mixed);
         EXPECT_EQ(colors[0].Blue(), 7);
         ASSERT_EQ(names.Count(), 3);
         EXPECT_TRUE(names[1].IsEmpty());
         EXPECT_EQ(names[2], L"three");
       }},
      {"nested chunks with versions",
       [](LX_BinaryArchive& ar) {
         // The outer chunk holds two anonymous ones; the first holds 11, the second holds a
         // further chunk with the string. The 99 comes after the outer chunk has closed.
         return ar.BeginWriteChunk(0x00020000, 1, 1) && ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 1) &&
                ar.WriteInt(11) && ar.EndWriteChunk() && ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 2, 0) &&
                ar.BeginWriteChunk(0x00010000, 1, 0) && ar.WriteString(L"deep") && ar.EndWriteChunk() &&
                ar.EndWriteChunk() && ar.EndWriteChunk() && ar.WriteInt(99);
       },
       [](LX_BinaryArchive& ar) {
         int major = -1, minor = -1, i = 0;
         LX_wString s;
         ASSERT_TRUE(ar.BeginReadChunk(0x00020000, &major, &minor));
         EXPECT_EQ(major, 1);
         EXPECT_EQ(minor, 1);
         ASSERT_TRUE(ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
         // The version has been consumed by the opening call, which leaves the 4 bytes of the int.
         EXPECT_EQ(ar.CurrentChunkRemaining(), 4u);
         ASSERT_TRUE(ar.ReadInt(&i));
         EXPECT_EQ(i, 11);
         ASSERT_TRUE(ar.EndReadChunk());
         ASSERT_TRUE(ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
         EXPECT_EQ(major, 2);
         EXPECT_EQ(minor, 0);
         ASSERT_TRUE(ar.BeginReadChunk(0x00010000, &major, &minor));
         EXPECT_EQ(ar.ChunkDepth(), 3);
         ASSERT_TRUE(ar.ReadString(s));
         EXPECT_EQ(s, L"deep");
         EXPECT_TRUE(ar.EndReadChunk() && ar.EndReadChunk() && ar.EndReadChunk());
         ASSERT_TRUE(ar.ReadInt(&i));
         EXPECT_EQ(i, 99);
       }},
      {"unread chunk skipped, wrong typecode leaves the position",
       [](LX_BinaryArchive& ar) {
         bool ok = ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0);
         // 4000 bytes of ints and then a string, of which the reader takes the first int.
         // EndReadChunk has to skip the rest, or the next chunk would not be found.
         for (int i = 0; ok && i < 1000; ++i) ok = ar.WriteInt(i);
         return ok && ar.WriteString(L"never read") && ar.EndWriteChunk() &&
                ar.BeginWriteChunk(0x00050000, 1, 0) && ar.WriteInt(7) && ar.EndWriteChunk();
       },
       [](LX_BinaryArchive& ar) {
         int major = 0, minor = 0, i = -1;
         const uint64_t start = ar.CurrentPosition();
         // A mismatch must neither consume the header nor open a chunk, or the matching call below
         // would start in the wrong place.
         EXPECT_FALSE(ar.BeginReadChunk(0x00050000, &major, &minor));
         EXPECT_EQ(ar.CurrentPosition(), start);
         ASSERT_TRUE(ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
         ASSERT_TRUE(ar.ReadInt(&i));
         EXPECT_EQ(i, 0);
         ASSERT_TRUE(ar.EndReadChunk());
         ASSERT_TRUE(ar.BeginReadChunk(0x00050000, &major, &minor));
         ASSERT_TRUE(ar.ReadInt(&i));
         EXPECT_EQ(i, 7);
         EXPECT_TRUE(ar.EndReadChunk());
       }},
      {"two-argument chunks, chunk version byte, end markers",
       [](LX_BinaryArchive& ar) {
         // This form takes one number instead of a major and minor version. The number is separate
         // from the length: the outermost chunk carries 0 though it has content.
         return ar.BeginWriteChunk(0x00010000, 0) && ar.BeginWriteChunk(0x00040000, 0) &&
                ar.WriteChunkVersion(1, 7) && ar.EndWriteChunk() && ar.BeginWriteChunk(0x00020000, int64_t{-5}) &&
                ar.WriteBool(true) && ar.EndWriteChunk() && ar.BeginWriteChunk(0x80030000u, int64_t{0}) &&
                ar.EndWriteChunk() && ar.EndWriteChunk();
       },
       [](LX_BinaryArchive& ar) {
         unsigned int tc = 0;
         int64_t value = 1;
         int major = 0, minor = 0;
         bool b = false;
         ASSERT_TRUE(ar.BeginReadChunk(&tc, &value));
         EXPECT_EQ(tc, 0x00010000u);
         EXPECT_EQ(value, 0);
         // Looks at the next chunk's typecode without opening it, so the call after it still finds
         // the same chunk.
         ASSERT_TRUE(ar.PeekAtChunkTypecode(&tc));
         EXPECT_EQ(tc, 0x00040000u);
         ASSERT_TRUE(ar.BeginReadChunk(&tc, &value));
         ASSERT_TRUE(ar.ReadChunkVersion(&major, &minor));
         EXPECT_EQ(major, 1);
         EXPECT_EQ(minor, 7);
         ASSERT_TRUE(ar.EndReadChunk());
         int small_value = 0;
         ASSERT_TRUE(ar.BeginReadChunk(&tc, &small_value));
         EXPECT_EQ(small_value, -5);
         ASSERT_TRUE(ar.ReadBool(&b) && b);
         ASSERT_TRUE(ar.EndReadChunk());
         ASSERT_TRUE(ar.BeginReadChunk(&tc, &value));
         EXPECT_EQ(tc, 0x80030000u);
         EXPECT_EQ(ar.CurrentChunkLength(), 0u);
         EXPECT_TRUE(ar.EndReadChunk() && ar.EndReadChunk());
       }},
      {"compressed buffers",
       [=](LX_BinaryArchive& ar) {
         // Sizes 0, 1, 100 and 300000, the last one hard to compress. The 5 behind them shows that
         // the last read ended where its buffer did.
         return ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && WriteBuffer(ar, Bytes()) &&
                WriteBuffer(ar, Bytes{42}) && WriteBuffer(ar, small) && WriteBuffer(ar, large) &&
                ar.WriteInt(5) && ar.EndWriteChunk();
       },
       [=](LX_BinaryArchive& ar) {
         int major = 0, minor = 0, i = 0;
         ASSERT_TRUE(ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
         ExpectBuffer(ar, Bytes());
         ExpectBuffer(ar, Bytes{42});
         ExpectBuffer(ar, small);
         ExpectBuffer(ar, large);
         ASSERT_TRUE(ar.ReadInt(&i));
         EXPECT_EQ(i, 5);
         EXPECT_TRUE(ar.EndReadChunk());
       }},
  };
}

TEST(LattixArchive, RoundTripsOverMemoryAndFile) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("memory");
      const Bytes bytes = WriteToMemory(c.write);
      LX_MemoryArchive reader(bytes.data(), bytes.size());
      c.read(reader);
      EXPECT_EQ(reader.ChunkDepth(), 0);
    }
    {
      SCOPED_TRACE("FILE*");
      FILE* fp = std::tmpfile();
      ASSERT_NE(fp, nullptr);
      std::fputs("prefix", fp);   // the archive starts wherever the caller's stream is
      {
        LX_BinaryFile writer(LX::archive_mode::write, fp);
        EXPECT_TRUE(c.write(writer));
      }
      // Steps over the six bytes of "prefix". C also requires a seek or flush between writing to a
      // stream and reading from it.
      std::fseek(fp, 6, SEEK_SET);
      {
        LX_BinaryFile reader(LX::archive_mode::read, fp);
        c.read(reader);
      }
      std::fclose(fp);
    }
  }
}

TEST(LattixArchive, WideStringLayoutIsUtf16WithTerminatorCount) {
  const Bytes text = WriteToMemory([](LX_BinaryArchive& ar) { return ar.WriteString(L"A\U0001F600"); });
  // The count is 4: one unit for A, a pair for the emoji and the terminator. U+1F600 less 0x10000
  // is 0xF600, which splits into 0xD83D and 0xDE00; each unit is stored low byte first.
  EXPECT_EQ(text, (Bytes{4, 0, 0, 0, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
  // An empty string is a count of 0 with no terminator after it, not a count of 1.
  const Bytes empty = WriteToMemory([](LX_BinaryArchive& ar) { return ar.WriteString(LX_wString()); });
  EXPECT_EQ(empty, (Bytes{0, 0, 0, 0}));
}

TEST(LattixArchive, ModeIsEnforced) {
  LX_MemoryArchive writer;
  int i = 0;
  EXPECT_FALSE(writer.ReadInt(&i));
  // A well-formed int, so the refusal to write comes from the mode and not from the content.
  const Bytes bytes{1, 0, 0, 0};
  LX_MemoryArchive reader(bytes.data(), bytes.size());
  EXPECT_FALSE(reader.WriteInt(1));
  EXPECT_FALSE(reader.EndReadChunk());   // nothing open
}

TEST(LattixArchive, FullDeviceFailsTheWrite) {
  LX_MemoryArchive archive;
  // The chunk header takes 20 bytes and the int 4, so 24 fit; the first double would reach 32. The
  // test accepts a failure at either double.
  archive.SetMaximumSize(30);
  EXPECT_TRUE(archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0));
  EXPECT_TRUE(archive.WriteInt(1));
  EXPECT_FALSE(archive.WriteDouble(2.0) && archive.WriteDouble(3.0));
}

// A small archive of every kind of record, and its complete reader.
Bytes SampleArchive() {
  // The UUID is different on each call, so ReadSample reads it without comparing; all the lengths
  // are fixed.
  return WriteToMemory([](LX_BinaryArchive& ar) {
    LX_SimpleArray<double> values;
    values.Append(1.5);
    values.Append(-2.5);
    const Bytes buffer = Compressible(64);
    return ar.WriteInt(2) && ar.BeginWriteChunk(0x00020000, 1, 0) && ar.WriteString(L"name") &&
           ar.WriteArray(values) && ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) &&
           ar.WriteUuid(LX_CreateUuid()) && ar.EndWriteChunk() && ar.WriteCompressedBuffer(buffer.size(), buffer.data()) &&
           ar.EndWriteChunk();
  });
}

// Once the outer chunk is open, a failed step no longer returns at once but goes on to close it.
// EndReadChunk stands before ok in the &&, since the other way round a failed read would skip the
// close.
bool ReadSample(LX_BinaryArchive& ar) {
  int version = 0, major = 0, minor = 0;
  LX_wString name;
  LX_SimpleArray<double> values;
  LX_UUID uuid;
  if (!ar.ReadInt(&version) || version != 2 || !ar.BeginReadChunk(0x00020000, &major, &minor)) return false;
  bool ok = ar.ReadString(name) && name == L"name" && ar.ReadArray(values) && values.Count() == 2;
  ok = ok && ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor);
  if (ok) {
    ok = ar.ReadUuid(uuid);
    ok = ar.EndReadChunk() && ok;
  }
  size_t size = 0;
  // The size is compared before the vector is made, so a damaged size is not allocated.
  ok = ok && ar.ReadCompressedBufferSize(&size) && size == 64;
  if (ok) {
    Bytes buffer(size);
    bool failed_crc = false;
    ok = ar.ReadCompressedBuffer(size, buffer.data(), &failed_crc) && buffer == Compressible(64);
  }
  ok = ar.EndReadChunk() && ok;
  return ok;
}

TEST(LattixArchiveCorruption, TruncationAtEveryByteFailsCleanly) {
  ErrorCapture errors;
  const Bytes full = SampleArchive();
  {
    LX_MemoryArchive reader(full.data(), full.size());
    ASSERT_TRUE(ReadSample(reader));
  }
  // Runs over all proper prefixes, from no bytes to all but one. The last record read is the
  // compressed buffer, so losing only the final byte must still be noticed.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));   // exact-size heap block: ASan sees over-reads
    LX_MemoryArchive reader(cut.data(), cut.size());
    EXPECT_FALSE(ReadSample(reader));
    UnsizedArchive unsized(cut);
    EXPECT_FALSE(ReadSample(unsized));
  }
}

// Patches bytes at a position of a well-formed archive.
Bytes Patched(Bytes b, size_t at, std::initializer_list<unsigned char> with) {
  // b is a copy, so the caller's archive stays whole, and at() throws on a position outside it.
  for (unsigned char c : with) b.at(at++) = c;
  return b;
}

struct Hostile {
  const char* name;
  Bytes bytes;
  std::function<bool(LX_BinaryArchive&)> read;   // answers what the reader answered
};

TEST(LattixArchiveCorruption, HostileInputsFailWithoutLargeAllocations) {
  const auto read_string = [](LX_BinaryArchive& ar) { LX_wString s; return ar.ReadString(s); };
  const auto read_narrow = [](LX_BinaryArchive& ar) { LX_String s; return ar.ReadString(s); };
  const auto read_ints = [](LX_BinaryArchive& ar) { LX_SimpleArray<int> a; return ar.ReadArray(a); };
  const auto read_names = [](LX_BinaryArchive& ar) { LX_ClassArray<LX_wString> a; return ar.ReadArray(a); };
  const auto read_chunk_string = [](LX_BinaryArchive& ar) {
    int major = 0, minor = 0;
    if (!ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    LX_wString s;
    const bool ok = ar.ReadString(s);
    return ar.EndReadChunk() && ok;
  };
  const auto read_buffer = [](LX_BinaryArchive& ar) {
    size_t size = 0;
    if (!ar.ReadCompressedBufferSize(&size)) return false;
    // Allocates what the archive claims, so an absurd size has to be refused by the size call
    // above to stay under the limit.
    Bytes b(size);
    bool failed = false;
    return ar.ReadCompressedBuffer(size, b.data(), &failed);
  };
  // A chunk starts with the typecode (4 bytes), 8 bytes for the version and the length (8), so the
  // length is at offset 12. The string takes 12 bytes: a count and four units.
  const Bytes string_chunk = WriteToMemory([](LX_BinaryArchive& ar) {
    return ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && ar.WriteString(L"abc") && ar.EndWriteChunk();
  });
  // The outer header is 20 bytes, so the inner length is at 20 + 12 = 32; its true value is 4.
  const Bytes nested = WriteToMemory([](LX_BinaryArchive& ar) {
    return ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) &&
           ar.WriteInt(1) && ar.EndWriteChunk() && ar.EndWriteChunk();
  });
  const auto read_vector = [](LX_BinaryArchive& ar) {
    Bytes b;
    bool failed = false;
    return ar.ReadCompressedBuffer(b, &failed);
  };
  const Bytes buffer = WriteToMemory([](LX_BinaryArchive& ar) {
    const Bytes b = Compressible(1000);
    return ar.WriteCompressedBuffer(b.size(), b.data());
  });
  // Noise hardly compresses: its buffer claiming a thousand times its
  // compressed bytes is within zlib's ratio, so only inflating tells.
  Bytes noise = WriteToMemory([](LX_BinaryArchive& ar) {
    const Bytes b = Noise(100000);
    return ar.WriteCompressedBuffer(b.size(), b.data());
  });
  // The compressed length is at offset 12, behind the size (8) and the CRC (4). At around 100000
  // bytes the claim comes to about 100 million, while inflating yields 100000, so a reader that
  // allocates the claim up front breaks the limit.
  uint64_t stored = 0;
  std::memcpy(&stored, &noise[12], 8);
  const uint64_t claim = stored * 1000;
  std::memcpy(&noise[0], &claim, 8);
  const std::vector<Hostile> cases = {
      {"wide string of 2^31 units", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 0, 0}, read_string},
      {"wide string without terminator", {2, 0, 0, 0, 'a', 0, 'b', 0}, read_string},
      {"narrow string of 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, read_narrow},
      {"int array of 2^32 - 1", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, read_ints},
      {"string array of 2^30", {0, 0, 0, 0x40, 0, 0, 0, 0}, read_names},
      {"chunk of 2^64 - 1 bytes", Patched(string_chunk, 12, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       read_chunk_string},
      {"string longer than its chunk", Patched(string_chunk, 12, {5, 0, 0, 0, 0, 0, 0, 0}), read_chunk_string},
      {"inner chunk longer than the outer", Patched(nested, 32, {9, 0, 0, 0, 0, 0, 0, 0}),
       [](LX_BinaryArchive& ar) {
         int major = 0, minor = 0;
         if (!ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
         const bool inner = ar.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor);
         if (inner) ar.EndReadChunk();
         ar.EndReadChunk();
         return inner;
       }},
      {"compressed size of 2^62", Patched(buffer, 0, {0, 0, 0, 0, 0, 0, 0, 0x40}), read_buffer},
      {"compressed bytes beyond the stream", Patched(buffer, 12, {0, 0, 0, 1, 0, 0, 0, 0}), read_buffer},
      {"size above what the compressed bytes can hold", Patched(buffer, 0, {0, 0, 0, 0x10, 0, 0, 0, 0}), read_buffer},
      {"size smaller than the data", Patched(buffer, 0, {100, 0, 0, 0, 0, 0, 0, 0}), read_buffer},
      {"size a thousand times the compressed bytes, read into a vector", noise, read_vector},
      {"compressed size of 2^62, read into a vector", Patched(buffer, 0, {0, 0, 0, 0, 0, 0, 0, 0x40}), read_vector},
      {"size above what the compressed bytes can hold, read into a vector",
       Patched(buffer, 0, {0, 0, 0, 0x10, 0, 0, 0, 0}), read_vector},
      {"size smaller than the data, read into a vector", Patched(buffer, 0, {100, 0, 0, 0, 0, 0, 0, 0}), read_vector},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ErrorCapture errors;
      LX_MemoryArchive reader(c.bytes.data(), c.bytes.size());
      LargestAllocation watch;
      EXPECT_FALSE(c.read(reader));
      // 1 MiB, whatever the archive claims: some of the cases ask for 2^62 bytes.
      EXPECT_LT(watch.Bytes(), size_t{1} << 20);
      EXPECT_TRUE(errors.Any()) << "corruption is reported";
    }
    {
      ErrorCapture errors;
      // Here a count cannot be held against the bytes that remain, so memory has to grow with what
      // has been read. Reporting is not checked on this path.
      UnsizedArchive reader(c.bytes);
      LargestAllocation watch;
      EXPECT_FALSE(c.read(reader));
      EXPECT_LT(watch.Bytes(), size_t{1} << 20);
    }
  }
}

TEST(LattixArchiveCorruption, DamagedCompressedDataSetsFailedCrc) {
  const Bytes good = WriteToMemory([](LX_BinaryArchive& ar) {
    const Bytes b = Noise(5000);
    return ar.WriteCompressedBuffer(b.size(), b.data()) && ar.WriteInt(77);
  });
  struct Damage {
    const char* name;
    size_t at;
  };
  // Header: size (8), CRC (4), compressed length (8), then the zlib stream.
  for (const Damage& d : {Damage{"CRC", 9}, Damage{"zlib data", 20 + 300}, Damage{"zlib checksum", good.size() - 5}}) {
    SCOPED_TRACE(d.name);
    ErrorCapture errors;
    Bytes bad = good;
    // Flips one bit. Offset 9 lies in the CRC at 8 to 11 and 320 inside the zlib stream that
    // starts at 20; size - 5 is the last byte of the stream's checksum, as the int 77 takes the
    // final four.
    bad[d.at] ^= 0x01;
    LX_MemoryArchive reader(bad.data(), bad.size());
    size_t size = 0;
    // The size field is intact in all three cases, so this call succeeds and the damage shows only
    // in the read.
    ASSERT_TRUE(reader.ReadCompressedBufferSize(&size));
    Bytes out(size);
    bool failed_crc = false;
    EXPECT_FALSE(reader.ReadCompressedBuffer(size, out.data(), &failed_crc));
    EXPECT_TRUE(failed_crc);
    EXPECT_TRUE(errors.Contains("damaged"));
    // Inflating may stop early on bad data, so the position has to come from the stored compressed
    // length.
    int after = 0;
    EXPECT_TRUE(reader.ReadInt(&after) && after == 77) << "the reader is left past the damaged block";
    LX_MemoryArchive again(bad.data(), bad.size());
    // A failed read must leave the caller's vector as it was, without partly inflated data.
    Bytes kept = {9, 9};
    failed_crc = false;
    EXPECT_FALSE(again.ReadCompressedBuffer(kept, &failed_crc));
    EXPECT_TRUE(failed_crc);
    EXPECT_EQ(kept, (Bytes{9, 9}));
    EXPECT_TRUE(again.ReadInt(&after) && after == 77);
  }
  {
    // The wrong size is a caller error: nothing is consumed.
    LX_MemoryArchive reader(good.data(), good.size());
    // 10 bytes are offered where 5000 are stored. The flag starts as true and must be cleared,
    // since the data is not damaged, and the position stays put so that the caller can try again.
    Bytes out(10);
    bool failed_crc = true;
    EXPECT_FALSE(reader.ReadCompressedBuffer(out.size(), out.data(), &failed_crc));
    EXPECT_FALSE(failed_crc);
    EXPECT_EQ(reader.CurrentPosition(), 0u);
  }
}

TEST(LattixArchiveCorruption, ReadsStopAtTheChunkEnd) {
  const Bytes bytes = WriteToMemory([](LX_BinaryArchive& ar) {
    return ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && ar.WriteShort(short{1}) && ar.EndWriteChunk() &&
           ar.WriteInt(5);
  });
  LX_MemoryArchive reader(bytes.data(), bytes.size());
  int major = 0, minor = 0, i = 0;
  ASSERT_TRUE(reader.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
  // Six bytes are left in the stream, so it is the chunk's limit alone that refuses the int.
  EXPECT_FALSE(reader.ReadInt(&i)) << "an int does not fit in the 2 bytes the chunk holds";
  EXPECT_TRUE(reader.EndReadChunk());
  ASSERT_TRUE(reader.ReadInt(&i));
  EXPECT_EQ(i, 5);
}

TEST(LattixArchiveCorruption, ChunkBeyondAnUnsizedStreamFailsAtItsEnd) {
  ErrorCapture errors;
  Bytes bytes = WriteToMemory([](LX_BinaryArchive& ar) {
    return ar.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && ar.WriteInt(3) && ar.EndWriteChunk();
  });
  bytes[12] = 200;   // the chunk claims 200 bytes; 4 are there
  UnsizedArchive reader(bytes);
  int major = 0, minor = 0, i = 0;
  ASSERT_TRUE(reader.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));   // cannot be known yet
  EXPECT_TRUE(reader.ReadInt(&i));
  EXPECT_FALSE(reader.ReadInt(&i));
  // The close cannot reach the claimed end and fails, but the chunk must count as closed all the
  // same.
  EXPECT_FALSE(reader.EndReadChunk());
  EXPECT_EQ(reader.ChunkDepth(), 0);
}

}  // namespace
