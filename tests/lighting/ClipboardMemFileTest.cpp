// The clipboard memory file: what a copy leaves on the clipboard, what a
// paste hands to the reader, and clipboard data that cannot be read back.
#include <QuarnSdk.h>
#include <afxole.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "lighting/ClipboardMemFile.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes a chunk holding its bytes; reads one back into m_read only when the
// whole chunk was there.
class BytesClip : public CClipboardMemFile {
 public:
  bool WriteData(CQuarnDoc& doc, LX_BinaryArchive& archive, CQuarnFileWriteOptions options) override {
    writeDoc = &doc;
    writeOptions = options.Modes();
    if (!writes) return false;
    return archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && archive.WriteInt(int(bytes.size())) &&
           archive.WriteByte(bytes.size(), bytes.data()) && archive.EndWriteChunk();
  }
  bool ReadData(CQuarnDoc& doc, LX_BinaryArchive& archive, CQuarnFileReadOptions options) override {
    ++reads;
    readDoc = &doc;
    readOptions = options.Modes();
    int major = 0, minor = 0, count = 0;
    if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
    Bytes staged;
    bool ok = archive.ReadInt(&count) && count >= 0 && count <= 1 << 20;
    if (ok) {
      staged.resize(size_t(count));
      ok = archive.ReadByte(staged.size(), staged.data());
    }
    if (!archive.EndReadChunk() || !ok) return false;
    read = staged;
    return true;
  }

  Bytes bytes;
  bool writes = true;
  Bytes read;
  int reads = 0;
  CQuarnDoc* writeDoc = nullptr;
  CQuarnDoc* readDoc = nullptr;
  unsigned writeOptions = 0;
  unsigned readOptions = 0;
};

CLIPFORMAT OtherFormat() { return static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Some other clip")); }

// The clipboard's block of a format, copied out; empty when there is none.
Bytes ClipboardBytes(CLIPFORMAT format) {
  Bytes bytes;
  if (!OpenClipboard(nullptr)) return bytes;
  if (HANDLE data = GetClipboardData(format)) {
    const auto* p = static_cast<const unsigned char*>(GlobalLock(data));
    bytes.assign(p, p + GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

// Replaces the clipboard with one block of a format.
void PutOnClipboard(CLIPFORMAT format, const Bytes& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  ASSERT_NE(block, nullptr);
  if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size()), GlobalUnlock(block);
  SetClipboardData(format, block);
  CloseClipboard();
}

class ClipboardMemFileTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    PutOnClipboard(OtherFormat(), {1, 2, 3});
  }
  static bool ClipboardStillHoldsTheOtherData() { return ClipboardBytes(OtherFormat()) == Bytes{1, 2, 3}; }
};

TEST_F(ClipboardMemFileTest, CopiesAndPastesBytesUnderTheFormat) {
  const CLIPFORMAT format = GetEnvironmentTreeClipFormat();
  ASSERT_NE(format, 0);
  EXPECT_EQ(GetEnvironmentTreeClipFormat(), format);
  EXPECT_EQ(format, static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Vantor 2.0 Environment tree ctrl Clip")));

  BytesClip copy;
  // Past the 4096-byte grow step and the archive's buffer.
  for (int i = 0; i < 10000; ++i) copy.bytes.push_back(static_cast<unsigned char>(i * 7));
  ASSERT_TRUE(copy.CopyToClipboard(format));
  EXPECT_EQ(copy.writeDoc, Host().ActiveDoc());
  EXPECT_FALSE(ClipboardBytes(format).empty());

  BytesClip paste;
  ASSERT_TRUE(paste.PasteFromClipboard(format));
  EXPECT_EQ(paste.read, copy.bytes);
  EXPECT_EQ(paste.readDoc, Host().ActiveDoc());
  // It can be pasted again: the clipboard keeps its data.
  BytesClip again;
  EXPECT_TRUE(again.PasteFromClipboard(format));
  EXPECT_EQ(again.read, copy.bytes);

  // The base class writes and reads nothing.
  CClipboardMemFile plain;
  EXPECT_FALSE(plain.PasteFromClipboard(format));
  const Bytes before = ClipboardBytes(format);
  EXPECT_FALSE(plain.CopyToClipboard(format));
  EXPECT_EQ(ClipboardBytes(format), before);
}

TEST_F(ClipboardMemFileTest, FailedCopiesLeaveTheClipboardAlone) {
  const CLIPFORMAT format = GetEnvironmentTreeClipFormat();
  struct Case {
    const char* name;
    CLIPFORMAT format;
    bool writes;
    bool document;
  };
  const Case cases[] = {
      {"format 0", 0, true, true},
      {"writer fails", format, false, true},
      {"no active document", format, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.document) Host().CloseDocument();
    BytesClip copy;
    copy.bytes = {9, 9};
    copy.writes = c.writes;
    EXPECT_FALSE(copy.CopyToClipboard(c.format));
    EXPECT_TRUE(ClipboardStillHoldsTheOtherData());
    EXPECT_TRUE(ClipboardBytes(format).empty());
  }
}

TEST_F(ClipboardMemFileTest, PastesWithoutUsableDataFailWithoutLosingAnything) {
  const CLIPFORMAT format = GetEnvironmentTreeClipFormat();
  BytesClip paste;
  paste.read = {5};
  // No data of the format: the reader is not called.
  EXPECT_FALSE(paste.PasteFromClipboard(format));
  EXPECT_FALSE(paste.PasteFromClipboard(0));
  EXPECT_EQ(paste.reads, 0);

  BytesClip copy;
  copy.bytes = Bytes(300, 0xAB);
  ASSERT_TRUE(copy.CopyToClipboard(format));
  // The chunk (typecode, value, length), the count and the bytes; the block
  // the clipboard holds may be larger, zero past the data.
  const size_t written = 4 + 8 + 8 + 4 + 300;
  Bytes whole = ClipboardBytes(format);
  ASSERT_GE(whole.size(), written);
  EXPECT_EQ(Bytes(whole.begin() + written, whole.end()), Bytes(whole.size() - written, 0));
  whole.resize(written);

  // Cut-short and damaged data: the reader fails and keeps what it had.
  Bytes hostileLength = whole;
  std::memset(hostileLength.data() + 12, 0xFF, 8);  // the chunk's length
  Bytes hostileCount = whole;
  std::memset(hostileCount.data() + 20, 0x7F, 4);  // the count of bytes
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"header only", Bytes(whole.begin(), whole.begin() + 6)},
      {"cut in the data", Bytes(whole.begin(), whole.begin() + written / 2)},
      {"last byte missing", Bytes(whole.begin(), whole.end() - 1)},
      {"hostile chunk length", hostileLength},
      {"hostile count", hostileCount},
      {"garbage", Bytes(64, 0xFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOnClipboard(format, c.bytes);
    BytesClip bad;
    bad.read = {5};
    EXPECT_FALSE(bad.PasteFromClipboard(format));
    EXPECT_EQ(bad.read, Bytes{5});
  }

  // No active document: the reader is not called either.
  PutOnClipboard(format, whole);
  Host().CloseDocument();
  EXPECT_FALSE(paste.PasteFromClipboard(format));
  EXPECT_EQ(paste.reads, 0);
}

TEST(ClipboardFileOptionsTest, PresetModes) {
  CQuarnFileWriteOptions write = CQuarnFileWriteOptions::ForSave();
  PresetFileWriteOptions(write);
  const bool writeOn[] = {true, false, true, false, true, false, false, false, false, false, false};
  for (int mode = 0; mode < CQuarnFileWriteOptions::ModeCount; ++mode)
    EXPECT_EQ(write.Mode(mode), writeOn[mode]) << "write mode " << mode;

  CQuarnFileReadOptions read = CQuarnFileReadOptions::ForOpen();
  PresetFileReadOptions(read);
  const bool readOn[] = {true, false, false, false, false, false, false, false};
  for (int mode = 0; mode < CQuarnFileReadOptions::ModeCount; ++mode)
    EXPECT_EQ(read.Mode(mode), readOn[mode]) << "read mode " << mode;
}

}  // namespace
