// CFile, CMemFile, CSharedFile and CArchive: round trips, the byte format,
// corrupted input and failing writes.
#include <afxadv.h>
#include <afxwin.h>

#include <cstring>
#include <memory>
#include <vector>

#include "HeadlessTest.h"

namespace {

// A small serializable object for the archive tests. Its class name, schema number and three ints
// appear byte for byte in the expected data further down, so renaming it or changing its fields
// breaks those tables.
class CPoint3 : public CObject {
  DECLARE_SERIAL(CPoint3)
 public:
  CPoint3() = default;
  CPoint3(int x, int y, int z) : m_x(x), m_y(y), m_z(z) {}
  // One function serves both directions, so the fields must be loaded in the order they were
  // stored.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_x << m_y << m_z;
    else
      ar >> m_x >> m_y >> m_z;
  }
  int m_x = 0, m_y = 0, m_z = 0;
};
// The last argument is the schema, written with the class. Loading data with another number fails
// with badSchema.
IMPLEMENT_SERIAL(CPoint3, CObject, 1)

std::vector<BYTE> BytesOf(CMemFile& file) {
  // Writing leaves the position at the end, so the file is rewound before it is read back.
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Runs the given callable on a storing archive and returns the raw bytes. The archive is closed
// before the file is read, because until then the data may still be in its buffer.
template <typename Store>
std::vector<BYTE> Stored(Store store) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
  }
  return BytesOf(file);
}

class MfcFileArchive : public HeadlessTest {
 protected:
  std::wstring PathOf(const wchar_t* name) const { return HomeWindowsPath() + L"\\" + name; }
};

TEST_F(MfcFileArchive, ArchiveRoundTripsThroughAFile) {
  const std::wstring path = PathOf(L"round trip.bin");
  // 300 characters do not fit the one-byte length, so this string takes the longer prefix.
  const CString longText(L'x', 300);
  const CString astral(L"\U0001F600 smile \u00e9");
  {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    CArchive ar(&file, CArchive::store, 64);  // a small buffer: many flushes
    CPoint3 point(1, -2, 3);
    // The archive records no types for plain values. The casts choose how many bytes are written,
    // and the loading side must use the same types in the same order.
    ar << static_cast<BYTE>(1) << static_cast<WORD>(2) << -3 << static_cast<DWORD>(4) << 5.5 << 6.25f
       << static_cast<LONGLONG>(-7) << true << L'Z';
    ar << CString(L"short") << longText << astral << CStringA("narrow");
    // The second store of the same pointer writes only a reference to the first, and null has a
    // tag of its own.
    ar << &point << &point << static_cast<CObject*>(nullptr);
    // WriteString adds neither a length nor a terminator. It comes last so that the second line
    // can end where the archive ends.
    ar.WriteString(L"line one\r\nline two");
    ar.Close();
  }
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CArchive ar(&file, CArchive::load, 64);
  BYTE b = 0;
  WORD w = 0;
  int i = 0;
  DWORD d = 0;
  double dbl = 0;
  float f = 0;
  LONGLONG ll = 0;
  bool flag = false;
  wchar_t ch = 0;
  ar >> b >> w >> i >> d >> dbl >> f >> ll >> flag >> ch;
  EXPECT_EQ(b, 1);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(d, 4u);
  EXPECT_EQ(dbl, 5.5);
  EXPECT_EQ(f, 6.25f);
  EXPECT_EQ(ll, -7);
  EXPECT_TRUE(flag);
  EXPECT_EQ(ch, L'Z');
  CString s1, s2, s3;
  CStringA s4;
  ar >> s1 >> s2 >> s3 >> s4;
  EXPECT_STREQ(s1, L"short");
  EXPECT_EQ(s2, longText);
  EXPECT_EQ(s3, astral);
  EXPECT_STREQ(s4, "narrow");
  CObject* first = nullptr;
  CObject* second = nullptr;
  // Starts as a non-null value, so the null seen later must have been written by the load.
  CObject* third = reinterpret_cast<CObject*>(1);
  ar >> first >> second >> third;
  // One owner is enough: first and second are the same object, and owning both would delete it
  // twice.
  std::unique_ptr<CObject> owner(first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);  // stored twice, loaded once
  EXPECT_EQ(third, nullptr);
  auto* point = DYNAMIC_DOWNCAST(CPoint3, first);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->m_y, -2);
  CString line;
  EXPECT_TRUE(ar.ReadString(line));
  EXPECT_STREQ(line, L"line one");
  EXPECT_TRUE(ar.ReadString(line));
  EXPECT_STREQ(line, L"line two");
  EXPECT_FALSE(ar.ReadString(line));
  // Flushing a loading archive leaves the file where the archive is.
  ar.Flush();
  EXPECT_EQ(file.GetPosition(), file.GetLength());
}

TEST_F(MfcFileArchive, StringsAndObjectsHaveTheHomePlatformsBytes) {
  // A wide string begins with FF FE FF, then its length in characters, then two bytes for each,
  // low byte first. The narrow string below has just the length and its bytes.
  EXPECT_EQ(Stored([](CArchive& ar) { ar << CString(L"Ab"); }),
            (std::vector<BYTE>{0xFF, 0xFE, 0xFF, 0x02, 'A', 0, 'b', 0}));
  EXPECT_EQ(Stored([](CArchive& ar) { ar << CStringA("Ab"); }), (std::vector<BYTE>{0x02, 'A', 'b'}));
  // For 300 characters the length byte is FF and a 16-bit length follows: 300 is 0x012C, stored as
  // 2C 01. That makes 6 bytes of prefix and 600 of text.
  const std::vector<BYTE> longPrefix = Stored([](CArchive& ar) { ar << CString(L'q', 300); });
  EXPECT_EQ(std::vector<BYTE>(longPrefix.begin(), longPrefix.begin() + 6),
            (std::vector<BYTE>{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));
  EXPECT_EQ(longPrefix.size(), 6u + 600u);
  // One character, but the stored length is 2, since it counts UTF-16 units: D83D and DE00.
  const std::vector<BYTE> astral = Stored([](CArchive& ar) { ar << CString(L"\U0001F600"); });
  EXPECT_EQ(astral, (std::vector<BYTE>{0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}));  // a surrogate pair
  CPoint3 point(1, 2, 3);
  const std::vector<BYTE> object = Stored([&](CArchive& ar) { ar << &point << &point; });
  // Classes and objects share one numbering: the class takes 1 and the object 2, which is why the
  // final reference is 02 00.
  const std::vector<BYTE> expected = {0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'C', 'P', 'o', 'i', 'n', 't',  '3', 1,
                                      0,    0,    0,    2,    0,    0,    0,   3,   0,   0,   0,   0x02, 0x00};
  EXPECT_EQ(object, expected);  // new class tag, schema, name, fields; then a reference to object 2
}

TEST_F(MfcFileArchive, CorruptedArchivesFailCleanly) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    bool object;
    int cause;
  };
  // Each entry breaks the format at one point. The hostile length steps up from a byte FF through
  // a word FFFF to the 32-bit 0x7FFFFFFE, with no text behind it. In the class reference, 0x8001
  // is the class bit plus index 1, which nothing has taken yet. The wrong schema is 9 where the
  // class has 1.
  const Case cases[] = {
      {"empty", {}, false, CArchiveException::endOfFile},
      {"string shorter than its length", {0xFF, 0xFE, 0xFF, 0x05, 'A', 0}, false, CArchiveException::endOfFile},
      {"hostile string length",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F},
       false,
       CArchiveException::endOfFile},
      {"truncated length prefix", {0xFF, 0xFE}, false, CArchiveException::endOfFile},
      {"unknown class", {0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'C', 'Z', 'z'}, true, CArchiveException::badClass},
      {"class name longer than any", {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x00, 'C'}, true, CArchiveException::badClass},
      {"reference to nothing", {0x05, 0x00}, true, CArchiveException::badIndex},
      {"class reference to nothing", {0x01, 0x80}, true, CArchiveException::badIndex},
      {"wrong schema",
       {0xFF, 0xFF, 0x09, 0x00, 0x07, 0x00, 'C', 'P', 'o', 'i', 'n', 't', '3'},
       true,
       CArchiveException::badSchema},
      {"object cut short",
       {0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'C', 'P', 'o', 'i', 'n', 't', '3', 1, 0},
       true,
       CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CMemFile takes a writable buffer and does not copy it, so the const table entry is copied
    // first and the copy outlives the file.
    std::vector<BYTE> bytes = c.bytes;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    int cause = -1;
    try {
      if (c.object) {
        CObject* object = nullptr;
        ar >> object;
        // Reached only if the load succeeds; cause then stays -1 and the check below fails.
        delete object;
      } else {
        CString text;
        ar >> text;
      }
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, c.cause);
  }
}

TEST_F(MfcFileArchive, FailingWriteRaisesAFileExceptionThatTheCatchBlockDeletes) {
  const std::wstring path = PathOf(L"full.bin");
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  const std::vector<BYTE> block(100, 0xAB);
  // The 100 bytes stay in the archive's buffer for now, so the file is first written to by Close,
  // inside the TRY block.
  ar.Write(block.data(), static_cast<UINT>(block.size()));
  win32::FailFileWritesAfter(10);
  int cause = -1;
  LONG osError = 0;
  CString message;
  TRY { ar.Close(); }
  CATCH(CFileException, e) {
    // What the checks need is copied out here, because END_CATCH deletes the exception.
    cause = e->m_cause;
    osError = e->m_lOsError;
    wchar_t text[256];
    e->GetErrorMessage(text, 256);
    message = text;
  }
  END_CATCH
  win32::FailFileWritesAfter(-1);
  EXPECT_EQ(cause, CFileException::diskFull);
  EXPECT_EQ(osError, ERROR_DISK_FULL);
  EXPECT_NE(message.Find(L"full.bin"), -1);
  EXPECT_EQ(file.GetLength(), 10u);  // what still fitted
}

TEST_F(MfcFileArchive, FileOperationsReportErrorsAsTheHomePlatformDoes) {
  const std::wstring path = PathOf(L"data.bin");
  CFileException error;
  CFile missing;
  EXPECT_FALSE(missing.Open(PathOf(L"missing.bin").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
  // EXPECT_THROW looks only at the type and would not delete the exception, so the inner handler
  // does that before passing it on.
  EXPECT_THROW(
      {
        try {
          CFile thrown(PathOf(L"missing.bin").c_str(), CFile::modeRead);
        } catch (CFileException* e) {
          e->Delete();
          throw;
        }
      },
      CFileException*);

  CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  file.Write("0123456789", 10);
  EXPECT_EQ(file.GetLength(), 10u);
  // Ten bytes less four gives position 6. The read asks for 8 and returns the 4 that remain; the
  // zeroed buffer supplies the terminator.
  EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
  char tail[8] = {};
  EXPECT_EQ(file.Read(tail, 8), 4u);
  EXPECT_STREQ(tail, "6789");
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(CString(status.m_szFullName), CString(path.c_str()));
  EXPECT_STREQ(file.GetFileName(), L"data.bin");
  EXPECT_STREQ(file.GetFileTitle(), L"data");
  // Closed before the rename, which Windows refuses while the file is open without delete sharing.
  file.Close();

  const std::wstring renamed = PathOf(L"renamed.bin");
  CFile::Rename(path.c_str(), renamed.c_str());
  EXPECT_FALSE(CFile::GetStatus(path.c_str(), status));
  ASSERT_TRUE(CFile::GetStatus(renamed.c_str(), status));
  EXPECT_EQ(status.m_size, 5u);
  CFile::Remove(renamed.c_str());
  int cause = -1;
  try {
    // The file is already gone. GetStatus answers that with FALSE, but Remove throws.
    CFile::Remove(renamed.c_str());
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST_F(MfcFileArchive, MemoryFileReadsWhatIsThereAndGrowsOnlyWhenAllowed) {
  CMemFile grow(4);
  grow.Write("hello", 5);
  grow.Seek(2, CFile::begin);
  char buffer[16] = {};
  EXPECT_EQ(grow.Read(buffer, 10), 3u);  // past the end: the bytes there
  EXPECT_STREQ(buffer, "llo");
  EXPECT_EQ(grow.Read(buffer, 10), 0u);
  // Seeking past the end is allowed and does not change the length; only the write below extends
  // the file, to 8 + 1 = 9 bytes.
  grow.Seek(8, CFile::begin);
  EXPECT_EQ(grow.Read(buffer, 1), 0u);
  grow.Write("!", 1);  // writing past the end fills the gap with zeros
  EXPECT_EQ(grow.GetLength(), 9u);
  grow.SeekToBegin();
  // Filled with a non-zero pattern so that the zeros of the gap can only have come from the file.
  std::memset(buffer, 0x55, sizeof buffer);
  ASSERT_EQ(grow.Read(buffer, 16), 9u);
  EXPECT_EQ(std::memcmp(buffer, "hello\0\0\0!", 9), 0);

  int badSeek = -1;
  try {
    // The read left the position at 9, so this would lead to -1.
    grow.Seek(-10, CFile::current);
  } catch (CFileException* e) {
    badSeek = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(badSeek, CFileException::badSeek);

  BYTE fixed[4] = {'a', 'b', 'c', 'd'};
  // Attached without a growth step, the file cannot go beyond these 4 bytes. Writing 3 at position
  // 2 needs 5, so it throws before changing any of them.
  CMemFile attached(fixed, sizeof fixed);
  EXPECT_EQ(attached.GetLength(), 4u);
  attached.Seek(2, CFile::begin);
  bool outOfMemory = false;
  try {
    attached.Write("xyz", 3);
  } catch (CMemoryException* e) {
    outOfMemory = true;
    e->Delete();
  }
  EXPECT_TRUE(outOfMemory);
  EXPECT_EQ(attached.Detach(), fixed);
  EXPECT_EQ(std::memcmp(fixed, "abcd", 4), 0);
}

TEST_F(MfcFileArchive, SharedFileHandsItsGlobalBlockOver) {
  CSharedFile shared(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
  {
    CArchive ar(&shared, CArchive::store, 4096);
    ar << CString(L"clip");
    ar.Close();
  }
  // Taken before Detach, which resets the length to 0.
  const ULONGLONG length = shared.GetLength();
  HGLOBAL block = shared.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(shared.GetLength(), 0u);
  // The global block may be larger than the data. The reader still finds the end of the string by
  // its stored length.
  ASSERT_GE(GlobalSize(block), length);

  CSharedFile reader;
  reader.SetHandle(block, FALSE);
  CArchive ar(&reader, CArchive::load);
  CString text;
  ar >> text;
  EXPECT_STREQ(text, L"clip");
}

}  // namespace
