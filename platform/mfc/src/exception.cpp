/*
 * Supplies the message texts of the exception classes, turns system errors into causes, and throws
 * and cleans up exceptions. The AfxThrow functions throw pointers to heap objects, so whoever
 * catches one is responsible for Delete. AFX_EXCEPTION_LINK does this for a CATCH block: links
 * form a stack on each thread, and a link deletes its exception when the block ends. The
 * CException destructor clears itself from those links, so an exception deleted early is not
 * deleted again.
 */
#include "mfc/exception.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>

#include "mfc/app.h"

namespace {

// The CATCH blocks being run on this thread, innermost first.
thread_local AFX_EXCEPTION_LINK* t_links = nullptr;

BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  // The help context is cleared before the buffer is checked, so it is set even when the call
  // fails.
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // One place is kept for the terminator: "Out of memory." in a buffer of 5 becomes "Out " and the
  // end mark. The size is known not to be 0 here, so the subtraction cannot wrap. A shortened text
  // still counts as success.
  const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
  std::wmemcpy(lpszError, text.GetString(), n);
  lpszError[n] = 0;
  return TRUE;
}

CString WithFileName(LPCTSTR format, const CString& fileName) {
  // A named copy, because args holds a pointer into it until the text is formatted.
  const CString name = fileName.IsEmpty() ? CString(L"an unnamed file") : fileName;
  LPCTSTR args[1] = {name};
  CString out;
  AfxFormatStrings(out, format, args, 1);
  return out;
}

}  // namespace

// ---- CException

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

CException::~CException() {
  // Searches the whole chain, as nested CATCH blocks may hold the same exception after it is
  // thrown on.
  for (AFX_EXCEPTION_LINK* link = t_links; link != nullptr; link = link->m_pLinkPrev)
    if (link->m_pException == this) link->m_pException = nullptr;
}

void CException::Delete() {
  // Objects with m_bAutoDelete off belong to someone else and are left alone, so calling Delete on
  // them does nothing.
  if (m_bAutoDelete) delete this;
}

// The base class has no text of its own: it returns FALSE and leaves an empty string in the
// buffer.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) *lpszError = 0;
  return FALSE;
}

// Tries the exception's own message first, then the string resource nMessageID, then a fixed
// sentence, so the box is not shown empty. A message of more than 511 characters does not fit the
// buffer.
int CException::ReportError(UINT nType, UINT nMessageID) {
  wchar_t message[512] = {};
  CString prompt;
  if (GetErrorMessage(message, 512))
    prompt = message;
  else if (nMessageID != 0)
    prompt.LoadString(nMessageID);
  if (prompt.IsEmpty()) prompt = L"No error message is available.";
  return AfxMessageBox(prompt, nType);
}

// The derived class provides the words through Message(); copying and cutting to size are shared
// here.
BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyMessage(Message(), lpszError, nMaxError, pnHelpContext);
}

LPCTSTR CMemoryException::Message() const { return L"Out of memory."; }
LPCTSTR CNotSupportedException::Message() const { return L"An unsupported operation was attempted."; }
LPCTSTR CInvalidArgException::Message() const { return L"Encountered an improper argument."; }
LPCTSTR CResourceException::Message() const { return L"A required resource was unavailable."; }

// Goes past CSimpleException to the base class and so reports no message. FailWith in the data
// exchange code, for one, has already shown its prompt when this exception is thrown.
BOOL CUserException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
}

// ---- CFileException

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  // Indexed by the cause, so the order must match the cause constants from none to endOfFile. A
  // new cause needs its text at the same position.
  static const wchar_t* const kMessages[] = {
      L"No error occurred.",
      L"An unexpected error occurred while accessing %1.",
      L"%1 was not found.",
      L"%1 contains an incorrect path.",
      L"%1 could not be opened because there are too many open files.",
      L"Access to %1 was denied.",
      L"An incorrect file handle was associated with %1.",
      L"%1 could not be removed because it is the current directory.",
      L"%1 could not be created because the directory is full.",
      L"Seek failed on %1.",
      L"A hardware I/O error was reported while accessing %1.",
      L"A sharing violation occurred while accessing %1.",
      L"A locking violation occurred while accessing %1.",
      L"Disk full while accessing %1.",
      L"An attempt was made to access %1 past its end.",
  };
  // A cause outside the table is reported as the general error, which keeps the index in bounds.
  const int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
  return CopyMessage(WithFileName(kMessages[cause], m_strFileName), lpszError, nMaxError, pnHelpContext);
}

// Several system errors share one cause: a file that already exists, for example, counts as
// accessDenied. ThrowOsError passes the original code along with the cause, so the detail is not
// lost.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_DIR_NOT_EMPTY:
      return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

// The errno counterpart of OsErrorToException, with the same grouping where both have a matching
// error.
int PASCAL CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ENOSPC:
      return diskFull;
    case EIO:
      return hardIO;
    default:
      return genericException;
  }
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  // Zero means success and returns normally, so a caller can pass on a status without testing it
  // first.
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  // The errno value travels in the argument that otherwise holds a system error code, so reading
  // it back requires knowing which function threw.
  if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

// ---- CArchiveException, COleException

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  // The order must match the cause constants from none to badSchema, as the cause is the index.
  static const wchar_t* const kMessages[] = {
      L"No error occurred.",
      L"An unexpected error occurred while reading or writing %1.",
      L"An attempt was made to write to %1, which was opened for reading.",
      L"Unexpected end of file while reading %1.",
      L"An attempt was made to read from %1, which was opened for writing.",
      L"%1 has an invalid format.",
      L"%1 contains an unexpected object.",
      L"%1 contains an object of a version that cannot be read.",
  };
  const int cause = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
  return CopyMessage(WithFileName(kMessages[cause], m_strFileName), lpszError, nMaxError, pnHelpContext);
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  CString text;
  // The status is shown as eight hexadecimal digits: E_NOTIMPL appears as 0x80004001.
  text.Format(L"An OLE operation failed (status 0x%08X).", static_cast<unsigned>(m_sc));
  return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

// Turns an exception into a status code for OLE callers. Null means nothing went wrong and gives
// S_OK, and an OLE exception gives back the code it carries. Kinds without a case of their own end
// as E_UNEXPECTED.
SCODE PASCAL COleException::Process(const CException* pAnyException) {
  if (pAnyException == nullptr) return S_OK;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
    return static_cast<const COleException*>(pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  return static_cast<SCODE>(0x8000FFFFL);  // E_UNEXPECTED
}

// ---- Throwing

void AFXAPI AfxThrowMemoryException() { throw new CMemoryException(); }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException(); }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AFXAPI AfxThrowResourceException() { throw new CResourceException(); }
void AFXAPI AfxThrowUserException() { throw new CUserException(); }

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

void AFXAPI AfxThrowOleException(SCODE sc) {
  auto* e = new COleException();
  // The code is filled in after construction and must be set before the throw, since Process and
  // GetErrorMessage read it.
  e->m_sc = sc;
  throw e;
}

// ---- CATCH blocks

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK(CException* pException) noexcept
    : m_pException(pException), m_pLinkPrev(t_links) {
  // Makes this the innermost link. Links must go away in the reverse order of their creation, as
  // local objects do, or the chain would be left pointing at a dead one.
  t_links = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK() {
  // Taken off the chain before Delete, so the exception's destructor does not visit a link that is
  // itself being destroyed.
  t_links = m_pLinkPrev;
  // Null here means that the exception was already deleted inside the block.
  if (m_pException != nullptr) m_pException->Delete();
}
