// The MFC exceptions. They are thrown as pointers to heap objects and caught
// as pointers (catch (CFileException* e)); whoever catches one deletes it
// with e->Delete(). The TRY / CATCH macros delete the caught exception at
// END_CATCH themselves unless it was deleted or thrown on in the block.
#pragma once

#include "mfc/object.h"
#include "mfc/string.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException() noexcept : m_bAutoDelete(TRUE) {}
  explicit CException(BOOL bAutoDelete) noexcept : m_bAutoDelete(bAutoDelete) {}
  ~CException() override;

  // Frees a heap exception (one made with m_bAutoDelete set).
  void Delete();
  // Copies the message (truncated to nMaxError - 1 characters); FALSE when
  // the exception has none.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
  // Shows the message (or the resource string nMessageID when there is
  // none) in a message box and answers the button.
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  CSimpleException() noexcept = default;
  explicit CSimpleException(BOOL bAutoDelete) noexcept : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

 protected:
  virtual LPCTSTR Message() const = 0;
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() noexcept = default;
  explicit CMemoryException(BOOL bAutoDelete) noexcept : CSimpleException(bAutoDelete) {}

 protected:
  LPCTSTR Message() const override;
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException() noexcept = default;
  explicit CNotSupportedException(BOOL bAutoDelete) noexcept : CSimpleException(bAutoDelete) {}

 protected:
  LPCTSTR Message() const override;
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CInvalidArgException() noexcept = default;
  explicit CInvalidArgException(BOOL bAutoDelete) noexcept : CSimpleException(bAutoDelete) {}

 protected:
  LPCTSTR Message() const override;
};

class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException() noexcept = default;
  explicit CResourceException(BOOL bAutoDelete) noexcept : CSimpleException(bAutoDelete) {}

 protected:
  LPCTSTR Message() const override;
};

// Raised after the user was told what is wrong (a failed DDX/DDV): it
// carries no message of its own.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException() noexcept = default;
  explicit CUserException(BOOL bAutoDelete) noexcept : CSimpleException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

 protected:
  LPCTSTR Message() const override { return L""; }
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

  void Clear() {
    m_cause = none;
    m_lOsError = -1;
    m_strFileName.Empty();
  }
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  static int PASCAL OsErrorToException(LONG lOsError);
  static int PASCAL ErrnoToException(int nErrno);
  static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

  explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  COleException() = default;
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
  // The status code an exception stands for (E_OUTOFMEMORY for a memory
  // exception, E_UNEXPECTED for others).
  static SCODE PASCAL Process(const CException* pAnyException);

  SCODE m_sc = S_OK;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);

// ---- TRY / CATCH

// Deletes the exception of a CATCH block when the block ends, unless the
// block deleted it or threw it on.
struct AFX_EXCEPTION_LINK {
  explicit AFX_EXCEPTION_LINK(CException* pException) noexcept;
  ~AFX_EXCEPTION_LINK();
  AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
  AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;

  CException* m_pException;
  AFX_EXCEPTION_LINK* m_pLinkPrev;
};

#define TRY try {
#define CATCH(class_name, e)                 \
  }                                          \
  catch (class_name * e) {                   \
    AFX_EXCEPTION_LINK _afxExceptionLink(e); \
    (void)_afxExceptionLink;
#define AND_CATCH(class_name, e) CATCH(class_name, e)
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) CATCH(CException, e)
#define END_CATCH_ALL }
#define END_TRY }
#define THROW(e) throw e
#define THROW_LAST()                          \
  do {                                        \
    _afxExceptionLink.m_pException = nullptr; \
    throw;                                    \
  } while (0)
