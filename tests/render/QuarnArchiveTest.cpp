/*
 * Checks that what a CQuarnArchive writes through an MFC CArchive can be read back from memory and
 * from disk, and that cut-off data and out-of-range seeks are refused. The round trips share one
 * pair of helpers: WriteRecords lays down nested chunks and ExpectRecords reads them in the same
 * order, so a change to one needs the same change in the other. The truncation test cuts that same
 * record set short, while the seek test uses two plain integers so that every offset is easy to
 * work out.
 */
#include "render/QuarnArchive.h"

#include "HeadlessTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QuarnArchiveTest : public HeadlessTest {
 protected:
  // Writes a small record set (nested chunks, a string, a compressed
  // buffer) the way the environment file writer does.
  static bool WriteRecords(LX_BinaryArchive& a) {
    // One repeated character compresses well, so the stored form differs clearly from the 300
    // bytes that must come back.
    const std::string payload(300, 'x');
    // The chain stops at the first write that fails. The inner chunk ends before the double is
    // written, so the double belongs to the outer chunk and the reader must leave the inner one
    // first.
    return a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && a.WriteInt(42) &&
           a.BeginWriteChunk(0x00010000, 2, 3) && a.WriteString(L"Sunset \u00e9t\u00e9") &&
           a.WriteCompressedBuffer(payload.size(), payload.data()) && a.EndWriteChunk() &&
           a.WriteDouble(2.5) && a.EndWriteChunk();
  }

  static void ExpectRecords(LX_BinaryArchive& a) {
    int major = 0, minor = 0, i = 0;
    ASSERT_TRUE(a.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
    ASSERT_TRUE(a.ReadInt(&i));
    EXPECT_EQ(i, 42);
    ASSERT_TRUE(a.BeginReadChunk(0x00010000, &major, &minor));
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 3);
    LX_wString name;
    ASSERT_TRUE(a.ReadString(name));
    EXPECT_EQ(name, L"Sunset \u00e9t\u00e9");
    size_t size = 0;
    // The size is stored ahead of the data and has to be read first, as the caller supplies the
    // buffer.
    ASSERT_TRUE(a.ReadCompressedBufferSize(&size));
    std::vector<char> bytes(size);
    // Starts as true, so the read has to clear it for the check to pass.
    bool failedCrc = true;
    ASSERT_TRUE(a.ReadCompressedBuffer(size, bytes.data(), &failedCrc));
    EXPECT_FALSE(failedCrc);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(300, 'x'));
    ASSERT_TRUE(a.EndReadChunk());
    double d = 0;
    ASSERT_TRUE(a.ReadDouble(&d));
    EXPECT_EQ(d, 2.5);
    ASSERT_TRUE(a.EndReadChunk());
    EXPECT_TRUE(a.AtEnd());
  }
};

TEST_F(QuarnArchiveTest, RoundTripThroughAMemoryFile) {
  CMemFile file;
  {
    // The inner scope closes the CArchive before the length is taken, so that nothing is left in
    // its buffer.
    CArchive ar(&file, CArchive::store);
    CQuarnArchive archive(ar, LX::archive_mode::write);
    ASSERT_TRUE(WriteRecords(archive));
  }
  const ULONGLONG written = file.GetLength();
  ASSERT_GT(written, 0u);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CQuarnArchive archive(ar, LX::archive_mode::read);
  ExpectRecords(archive);
  EXPECT_EQ(file.GetPosition(), written);
}

TEST_F(QuarnArchiveTest, RoundTripThroughADiskFileWithEveryByteWritten) {
  const CString path = (HomeWindowsPath() + L"\\env.vtenv").c_str();
  ULONGLONG written = 0;
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    CQuarnArchive archive(ar, LX::archive_mode::write);
    ASSERT_TRUE(WriteRecords(archive));
    // Taken while the archive is still open and compared again after reopening, which shows that
    // closing adds no bytes.
    written = archive.CurrentPosition();
    // Once the outermost chunk is ended the file holds everything.
    EXPECT_EQ(file.GetLength(), written);
  }
  CFile file(path, CFile::modeRead);
  EXPECT_EQ(file.GetLength(), written);
  CArchive ar(&file, CArchive::load);
  CQuarnArchive archive(ar, LX::archive_mode::read);
  ExpectRecords(archive);
}

TEST_F(QuarnArchiveTest, TruncatedFileIsReadCleanly) {
  CMemFile full;
  {
    CArchive ar(&full, CArchive::store);
    CQuarnArchive archive(ar, LX::archive_mode::write);
    ASSERT_TRUE(WriteRecords(archive));
  }
  const ULONGLONG length = full.GetLength();
  std::vector<BYTE> bytes(static_cast<size_t>(length));
  full.SeekToBegin();
  full.Read(bytes.data(), static_cast<UINT>(length));
  // Cuts at 0, 7, 14 and so on, starting with an empty file. The cut always stays below the full
  // size, so no round sees complete data.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(cut));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CQuarnArchive archive(ar, LX::archive_mode::read);
    int major = 0, minor = 0, i = 0;
    LX_wString name;
    // The compressed buffer and the double are never read here, so EndReadChunk has to pass over
    // them. A cut in that part must therefore make ending the chunk fail, since every read before
    // it succeeds.
    const bool complete = archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor) && archive.ReadInt(&i) &&
                          archive.BeginReadChunk(0x00010000, &major, &minor) && archive.ReadString(name) &&
                          archive.EndReadChunk() && archive.EndReadChunk();
    EXPECT_FALSE(complete) << "cut at " << cut;
  }
}

TEST_F(QuarnArchiveTest, SeeksStayWithinWhatTheFileHolds) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  CQuarnArchive writer(ar, LX::archive_mode::write);
  // Two integers of four bytes make the size 8, the limit used by the seeks below.
  ASSERT_TRUE(writer.WriteInt(1) && writer.WriteInt(2));
  // The size follows the furthest write: back to the start and on to the end.
  EXPECT_TRUE(writer.SeekFromStart(0));
  EXPECT_TRUE(writer.SeekFromStart(8));
  EXPECT_FALSE(writer.SeekFromStart(9));
  EXPECT_FALSE(writer.SeekFromCurrentPosition(1));
  // A backward seek past the start is refused, not wrapped around.
  EXPECT_FALSE(writer.SeekFromCurrentPosition(-9));
  // From position 8 this lands exactly on 0, the furthest a backward seek may go; the refused
  // seeks before it must not have moved the position.
  EXPECT_TRUE(writer.SeekFromCurrentPosition(-8));
  EXPECT_EQ(writer.CurrentPosition(), 0u);
  EXPECT_FALSE(writer.AtEnd());  // never at the end while writing

  // The storing archive is still open, so this part also needs the integers to have reached the
  // memory file already.
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  CQuarnArchive reader(in, LX::archive_mode::read);
  EXPECT_TRUE(reader.SeekFromStart(8));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.SeekFromStart(9));
  int value = 0;
  EXPECT_FALSE(reader.ReadInt(&value));  // nothing left to read
  // Offset 4 is the start of the second integer. The failed read before it must not keep the
  // reader from going on.
  EXPECT_TRUE(reader.SeekFromStart(4));
  EXPECT_TRUE(reader.ReadInt(&value));
  EXPECT_EQ(value, 2);
}

}  // namespace
