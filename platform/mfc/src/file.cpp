/*
 * Wraps a Win32 file handle behind blocking calls and turns failures into file exceptions or a
 * FALSE result. Open maps its flag word to CreateFileW arguments and stores the handle; reading,
 * writing and seeking then share that handle's file pointer. Close and Abort both put the object
 * back in its unopened state, but only Close reports a failed CloseHandle. The static methods work
 * from a path and need no open object.
 */
#include "mfc/file.h"

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small, so both
// cases fall back to the name as given.
CString FullPath(LPCTSTR name) {
  wchar_t buffer[MAX_PATH * 4] = {};
  const DWORD n = GetFullPathNameW(name, MAX_PATH * 4, buffer, nullptr);
  return n > 0 && n < MAX_PATH * 4 ? CString(buffer) : CString(name);
}

// Both GetStatus overloads end here, which keeps handle and path queries consistent.
void FillStatus(CFileStatus& rStatus, const WIN32_FILE_ATTRIBUTE_DATA& data, const CString& fullName) {
  rStatus.m_ctime = CTime(data.ftCreationTime);
  rStatus.m_atime = CTime(data.ftLastAccessTime);
  rStatus.m_mtime = CTime(data.ftLastWriteTime);
  // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined. High 1
  // and low 5 give 4294967301.
  rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // Attributes above the low byte, such as compressed (0x800), are dropped.
  rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0xFF);
  // wcsncpy adds no terminator when the name fills the count, so the next line sets one; longer
  // names are cut.
  wcsncpy(rStatus.m_szFullName, fullName, _MAX_PATH - 1);
  rStatus.m_szFullName[_MAX_PATH - 1] = 0;
}

// Throws the file exception of the last Win32 error.
[[noreturn]] void ThrowLastError(LPCTSTR fileName) {
  // Read first, before another call can overwrite the thread's last error.
  const LONG error = static_cast<LONG>(GetLastError());
  AfxThrowFileException(error != 0 ? CFileException::OsErrorToException(error) : CFileException::genericException,
                        error, fileName);
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's: the destructor leaves it open, though Close, Abort or a later
// Open on this object will close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Uses Abort because Close can throw, and an exception leaving a destructor ends the program.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Reports failure by return value and, if given, pError. A file already open is closed first, even
// if the new open then fails.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (pError != nullptr) pError->Clear();
  if (m_hFile != hFileNull) Abort();
  m_bCloseOnDelete = FALSE;
  m_strFileName = lpszFileName != nullptr ? FullPath(lpszFileName) : CString();

  DWORD access = 0;
  // The low two bits are one access value, not separate flags; the value 3 is rejected below
  // without calling CreateFileW.
  switch (nOpenFlags & 3) {
    case modeRead:
      access = GENERIC_READ;
      break;
    case modeWrite:
      access = GENERIC_WRITE;
      break;
    case modeReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      access = 0;
      break;
  }
  DWORD share = 0;
  // The flags name what is denied while Win32 wants what is allowed, so denying write leaves read
  // sharing. Unmatched values share nothing.
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
      share = FILE_SHARE_READ;
      break;
    case shareDenyRead:
      share = FILE_SHARE_WRITE;
      break;
    case shareDenyNone:
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      share = 0;
      break;
  }
  // modeNoTruncate counts only together with modeCreate, where it keeps existing contents. Without
  // modeCreate the file must already exist.
  const DWORD disposition =
      (nOpenFlags & modeCreate) ? ((nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS) : OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

  HANDLE h = (nOpenFlags & 3) == 3 || lpszFileName == nullptr
                 ? INVALID_HANDLE_VALUE
                 : CreateFileW(lpszFileName, access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // When CreateFileW was skipped the last error would be stale, so a fixed code stands in.
    const LONG error =
        (nOpenFlags & 3) == 3 || lpszFileName == nullptr ? ERROR_INVALID_PARAMETER : static_cast<LONG>(GetLastError());
    if (pError != nullptr) {
      pError->m_lOsError = error;
      pError->m_cause = CFileException::OsErrorToException(error);
      pError->m_strFileName = lpszFileName;
    }
    m_strFileName.Empty();
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

// May return fewer bytes than asked, and 0 at end of file, without throwing.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError(m_strFileName);
  return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError(m_strFileName);
  // A write that succeeds but falls short is reported as a full disk, with -1 in place of a system
  // error.
  if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

// nFrom is passed on unchanged as the Win32 move method. FILE_END with -10 on a 100-byte file
// returns 90.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER distance;
  distance.QuadPart = lOff;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(m_hFile, distance, &position, nFrom)) ThrowLastError(m_strFileName);
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  // Moving by zero from the current position reads the pointer without changing it.
  if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) ThrowLastError(m_strFileName);
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError(m_strFileName);
  return static_cast<ULONGLONG>(size.QuadPart);
}

// SetEndOfFile cuts or extends at the file pointer, so the seek must come first; the pointer is
// left at the new end.
void CFile::SetLength(ULONGLONG dwNewLen) {
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError(m_strFileName);
}

// The object is reset before any throw, so it can be reopened and the destructor won't close the
// handle twice. Error and name are saved first because the reset clears the name.
void CFile::Close() {
  bool failed = false;
  LONG error = 0;
  if (m_hFile != hFileNull) {
    failed = !CloseHandle(m_hFile);
    if (failed) error = static_cast<LONG>(GetLastError());
  }
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  const CString name = m_strFileName;
  m_strFileName.Empty();
  if (failed)
    AfxThrowFileException(error != 0 ? CFileException::OsErrorToException(error) : CFileException::genericException,
                          error, name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  if (m_hFile == hFileNull) return FALSE;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  LARGE_INTEGER size{};
  if (!GetFileTime(m_hFile, &data.ftCreationTime, &data.ftLastAccessTime, &data.ftLastWriteTime) ||
      !GetFileSizeEx(m_hFile, &size))
    return FALSE;
  data.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
  // Attributes come from the path, not the handle. With no stored path, or a failed lookup, they
  // are 0 and the call still succeeds.
  const DWORD attributes = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(m_strFileName);
  data.dwFileAttributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
  FillStatus(rStatus, data, m_strFileName);
  return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus();
  if (lpszFileName == nullptr) return FALSE;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
  FillStatus(rStatus, data, FullPath(lpszFileName));
  return TRUE;
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileW(lpszFileName)) ThrowLastError(lpszFileName);
}

// The exception carries the old name, even when the new name caused the failure.
void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFileW(lpszOldName, lpszNewName)) ThrowLastError(lpszOldName);
}

CString CFile::GetFileName() const {
  const CString path = GetFilePath();
  const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
  return path.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  // A dot at index 0 is not an extension: .profile stays whole, while a.tar.gz becomes a.tar.
  return dot > 0 ? name.Left(dot) : name;
}
