// Exceptions: the CATCH blocks' ownership of what they catch, and messages.
#include <afxwin.h>

#include "HeadlessTest.h"

namespace {

using MfcException = HeadlessTest;

// Three ways out of a catch block are tried: left alone, deleted by hand, and rethrown. Each has
// to end in exactly one deletion.
TEST_F(MfcException, CatchBlocksDeleteUnlessTheExceptionWasDeletedOrPassedOn) {
  int caught = 0;
  TRY { AfxThrowMemoryException(); }
  // The blocks are tried in order by runtime class. A memory exception is no CFileException, so
  // this one is skipped.
  CATCH(CFileException, e) { caught = 1; }
  AND_CATCH(CMemoryException, e) {
    caught = 2;  // deleted at END_CATCH
  }
  END_CATCH
  EXPECT_EQ(caught, 2);

  TRY { AfxThrowUserException(); }
  CATCH_ALL(e) {
    e->Delete();  // deleted here: not again at the end of the block
    caught = 3;
  }
  END_CATCH_ALL
  EXPECT_EQ(caught, 3);

  int cause = -1;
  try {
    TRY { AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, L"Z:\\locked.bin"); }
    CATCH(CFileException, e) {
      // Throws the same pointer again, so this block does not delete it. The plain catch outside
      // has no macro to do so and calls Delete itself.
      THROW_LAST();  // passed on: the outer handler owns it
    }
    END_CATCH
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::accessDenied);
}

TEST_F(MfcException, ExceptionsDescribeThemselves) {
  struct Case {
    CException* exception;
    const wchar_t* message;
  };
  // These live on the stack, so nothing may call Delete on them; the table below only borrows
  // their addresses.
  CFileException notFound(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"Z:\\scene.vtenv");
  CFileException full(CFileException::diskFull);
  CArchiveException truncated(CArchiveException::endOfFile, L"Z:\\lib.mlib");
  CMemoryException memory;
  const Case cases[] = {
      {&notFound, L"Z:\\scene.vtenv was not found."},
      {&full, L"Disk full while accessing an unnamed file."},
      {&truncated, L"Unexpected end of file while reading Z:\\lib.mlib."},
      {&memory, L"Out of memory."},
  };
  for (const Case& c : cases) {
    wchar_t text[128] = {};
    EXPECT_TRUE(c.exception->GetErrorMessage(text, 128));
    EXPECT_STREQ(text, c.message);
  }
  // Room for four characters and the terminator: the message is cut to fit and the call still
  // returns TRUE.
  wchar_t shortText[5] = {};
  EXPECT_TRUE(notFound.GetErrorMessage(shortText, 5));
  EXPECT_STREQ(shortText, L"Z:\\s");
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_DISK_FULL), CFileException::diskFull);

  EXPECT_EQ(memory.ReportError(), IDOK);
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Out of memory.");
}

}  // namespace
