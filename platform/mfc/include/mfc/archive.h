// CArchive: buffered binary storing and loading over a CFile, in MFC's byte
// format (little-endian numbers; strings as a length prefix and UTF-16LE
// text; objects as class references and object tags).
//
// Numbers take the size they have on Windows: int, LONG, UINT and DWORD 4
// bytes, short and WORD 2, wchar_t 2 (one UTF-16 unit); long long (and long,
// which is LONGLONG here) 8. A CString goes out with the Unicode marker and
// its length in UTF-16 units; a string without the marker (one written
// narrow) is read in the process code page.
//
// Loading past the end throws a CArchiveException* (endOfFile); errors of
// the file come through as its CFileException*.
#pragma once

#include <unordered_map>
#include <vector>

#include "mfc/file.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Closes the archive (flushing what was stored) unless bNoFlushOnDelete;
  // errors then are swallowed.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax; }
  CFile* GetFile() const { return m_pFile; }

  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Storing: writes the buffer to the file. Loading: moves the file back
  // to where the archive has read up to and empties the buffer.
  void Flush();
  void Close();
  // Detaches from the file without flushing; never throws.
  void Abort();

  // Text lines as UTF-16LE: WriteString writes the text as it is (add
  // "\r\n" yourself); ReadString reads up to a newline and drops "\r\n".
  void WriteString(LPCTSTR lpsz);
  BOOL ReadString(CString& rString);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

  CArchive& operator<<(bool b) { return WriteNumber<uint8_t>(b ? 1 : 0); }
  CArchive& operator<<(char ch) { return WriteNumber<uint8_t>(static_cast<uint8_t>(ch)); }
  CArchive& operator<<(BYTE by) { return WriteNumber<uint8_t>(by); }
  CArchive& operator<<(wchar_t ch) { return WriteNumber<uint16_t>(static_cast<uint16_t>(ch)); }
  CArchive& operator<<(short w) { return WriteNumber<int16_t>(w); }
  CArchive& operator<<(WORD w) { return WriteNumber<uint16_t>(w); }
  CArchive& operator<<(int i) { return WriteNumber<int32_t>(i); }
  CArchive& operator<<(unsigned u) { return WriteNumber<uint32_t>(u); }
  CArchive& operator<<(long l) { return WriteNumber<int64_t>(l); }
  CArchive& operator<<(unsigned long u) { return WriteNumber<uint64_t>(u); }
  CArchive& operator<<(long long l) { return WriteNumber<int64_t>(l); }
  CArchive& operator<<(unsigned long long u) { return WriteNumber<uint64_t>(u); }
  CArchive& operator<<(float f) { return WriteNumber<float>(f); }
  CArchive& operator<<(double d) { return WriteNumber<double>(d); }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  // Text as a string record (as a CString of it).
  CArchive& operator<<(LPCWSTR lpsz);
  CArchive& operator<<(LPCSTR lpsz);

  CArchive& operator>>(bool& b) {
    b = ReadNumber<uint8_t>() != 0;
    return *this;
  }
  CArchive& operator>>(char& ch) {
    ch = static_cast<char>(ReadNumber<uint8_t>());
    return *this;
  }
  CArchive& operator>>(BYTE& by) {
    by = ReadNumber<uint8_t>();
    return *this;
  }
  CArchive& operator>>(wchar_t& ch) {
    ch = ReadNumber<uint16_t>();
    return *this;
  }
  CArchive& operator>>(short& w) {
    w = ReadNumber<int16_t>();
    return *this;
  }
  CArchive& operator>>(WORD& w) {
    w = ReadNumber<uint16_t>();
    return *this;
  }
  CArchive& operator>>(int& i) {
    i = ReadNumber<int32_t>();
    return *this;
  }
  CArchive& operator>>(unsigned& u) {
    u = ReadNumber<uint32_t>();
    return *this;
  }
  CArchive& operator>>(long& l) {
    l = ReadNumber<int64_t>();
    return *this;
  }
  CArchive& operator>>(unsigned long& u) {
    u = ReadNumber<uint64_t>();
    return *this;
  }
  CArchive& operator>>(long long& l) {
    l = ReadNumber<int64_t>();
    return *this;
  }
  CArchive& operator>>(unsigned long long& u) {
    u = ReadNumber<uint64_t>();
    return *this;
  }
  CArchive& operator>>(float& f) {
    f = ReadNumber<float>();
    return *this;
  }
  CArchive& operator>>(double& d) {
    d = ReadNumber<double>();
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  // Objects with their class (DECLARE_SERIAL): a new object is created and
  // its Serialize reads it; an object stored twice comes back as one.
  // ReadObject throws badClass when the object is not of the class asked for
  // (null asks for any) and badSchema for a schema the class does not read.
  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteObject(const CObject* pOb);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  // The schema of the object being loaded (once; then (UINT)-1).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // String length prefixes as MFC writes them.
  void WriteStringLength(UINT_PTR nLength, bool bUnicode);
  // The length; *pbUnicode tells whether the Unicode marker was there.
  UINT_PTR ReadStringLength(bool* pbUnicode);

  CString m_strFileName;
  void* m_pDocument = nullptr;

 private:
  template <typename T>
  CArchive& WriteNumber(T value) {
    Write(&value, sizeof value);  // the host is little-endian, as the format
    return *this;
  }
  template <typename T>
  T ReadNumber() {
    T value{};
    if (Read(&value, sizeof value) != sizeof value)
      AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    return value;
  }
  void FillBuffer();
  void CheckLoading() const;
  void CheckStoring() const;

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  size_t m_nBufCur = 0;  // next byte to read
  size_t m_nBufMax = 0;  // bytes in the buffer (loading) / written (storing)
  // Object and class indices, shared as MFC numbers them (0 is null).
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<const void*> m_loadArray{nullptr};
  std::vector<bool> m_loadIsClass{false};
  std::unordered_map<const CRuntimeClass*, UINT> m_loadSchemas;
  UINT m_nObjectSchema = static_cast<UINT>(-1);
};

CArchive& AFXAPI operator<<(CArchive& ar, const CStringW& str);
CArchive& AFXAPI operator>>(CArchive& ar, CStringW& str);
CArchive& AFXAPI operator<<(CArchive& ar, const CStringA& str);
CArchive& AFXAPI operator>>(CArchive& ar, CStringA& str);
