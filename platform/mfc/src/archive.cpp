/*
 * Moves data between a CFile and memory through one buffer, in a single direction per archive, and
 * builds text lines, length-prefixed strings and object graphs on top. Read and Write share
 * m_buffer: when loading, the bytes from m_nBufCur up to m_nBufMax are still unread; when storing,
 * the first m_nBufMax bytes still wait for the file. Classes and objects draw numbers from one
 * sequence, kept in m_storeMap when storing and m_loadArray when loading, so both sides must
 * register them in the same order. Flush or Close has to run before the file is used directly
 * again.
 */
#include "mfc/archive.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Object and class tags of the archive format.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
// Stands before a DWORD that holds a number too large for the WORD form. Numbers below it fit in
// 15 bits, so kClassTag | index reaches at most 0xFFFE and cannot be taken for kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;

// Strings are read in chunks, so that a hostile length costs no more memory
// than the bytes really there.
constexpr size_t kChunkUnits = 1 << 16;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_buffer(static_cast<size_t>(std::max(nBufSize, 128))) {
  // The path is copied because the exceptions thrown after Close or Abort, when m_pFile is null,
  // still name the file.
  if (pFile != nullptr) m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive() {
  // With bNoFlushOnDelete set, bytes still pending are dropped unless Close ran before.
  if (m_pFile == nullptr || (m_nMode & bNoFlushOnDelete)) return;
  try {
    Close();
  } catch (CException* e) {
    // A CException must not leave the destructor, so a failed last write goes unreported here.
    // Callers who need to know call Close themselves.
    e->Delete();
  }
  m_pFile = nullptr;
}

void CArchive::CheckLoading() const {
  // A null m_pFile is tested first: after Close or Abort the archive refuses both directions with
  // genericException, whatever its mode.
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::CheckStoring() const {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::FillBuffer() {
  // Both positions are cleared before the read, so a Read that throws leaves an empty buffer and
  // not stale bytes.
  m_nBufCur = 0;
  m_nBufMax = 0;
  m_nBufMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

// Returns fewer than nMax bytes only when the file has no more; a short count is no exception
// here, so callers compare it with what they asked for.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  auto* out = static_cast<BYTE*>(lpBuf);
  size_t done = 0;
  while (done < nMax) {
    if (m_nBufCur == m_nBufMax) {
      const size_t left = nMax - done;
      if (left >= m_buffer.size()) {  // large reads go straight to the file
        const UINT n = m_pFile->Read(out + done, static_cast<UINT>(left));
        done += n;
        if (n == 0) break;
        continue;
      }
      FillBuffer();
      if (m_nBufMax == 0) break;
    }
    const size_t n = std::min(m_nBufMax - m_nBufCur, nMax - done);
    std::memcpy(out + done, m_buffer.data() + m_nBufCur, n);
    m_nBufCur += n;
    done += n;
  }
  return static_cast<UINT>(done);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  if (nMax == 0) return;
  // Pending bytes go out before the new ones, which keeps the file in order. With a 128-byte
  // buffer and 100 bytes pending, a write of 50 sends the 100 and buffers the 50; a write of 200
  // sends the 100 and then the 200 directly.
  if (m_nBufMax + nMax > m_buffer.size()) {
    if (m_nBufMax > 0) m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_nBufMax));
    m_nBufMax = 0;
    if (nMax >= m_buffer.size()) {
      m_pFile->Write(lpBuf, nMax);
      return;
    }
  }
  std::memcpy(m_buffer.data() + m_nBufMax, lpBuf, nMax);
  m_nBufMax += nMax;
}

void CArchive::Flush() {
  if (m_pFile == nullptr) return;
  if (IsStoring()) {
    const size_t n = m_nBufMax;
    // The count is cleared before the write, so that a write that throws is not repeated by a
    // later Flush, such as the one the destructor reaches through Close.
    m_nBufMax = 0;
    if (n > 0) m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
  } else {
    // Gives back what was read ahead, so the file position matches what the caller consumed: with
    // 4096 bytes buffered and 100 used, it seeks back 3996.
    if (m_nBufMax > m_nBufCur) m_pFile->Seek(-static_cast<LONGLONG>(m_nBufMax - m_nBufCur), CFile::current);
    m_nBufCur = m_nBufMax = 0;
  }
}

void CArchive::Close() {
  // Flush comes first because it needs m_pFile. The file itself is only detached, not closed.
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_pFile = nullptr;
  // Drops pending bytes without writing them and, when loading, without seeking back.
  m_nBufCur = m_nBufMax = 0;
}

// ---- Text lines

void CArchive::WriteString(LPCTSTR lpsz) {
  // Writes bare UTF-16 units with no length, terminator or line end; a caller that wants
  // ReadString to find the end of the line writes the newline itself.
  if (lpsz == nullptr) return;
  const std::u16string units = win32::ToUtf16(lpsz);
  Write(units.data(), static_cast<UINT>(units.size() * sizeof(char16_t)));
}

// Returns FALSE only when not even one whole unit could be read, so an empty line gives TRUE with
// an empty rString. A last line without a newline still counts, and rString is replaced in either
// case.
BOOL CArchive::ReadString(CString& rString) {
  std::u16string units;
  bool any = false;
  char16_t unit = 0;
  while (Read(&unit, sizeof unit) == sizeof unit) {
    any = true;
    if (unit == u'\n') break;
    units += unit;
  }
  if (!units.empty() && units.back() == u'\r') units.pop_back();
  const std::wstring text = win32::FromUtf16(units);
  rString = CString(text.c_str(), static_cast<int>(text.size()));
  return any ? TRUE : FALSE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  CString line;
  if (!ReadString(line)) return nullptr;
  // The whole line has been consumed by now, so what does not fit is lost: with nMax 4, "abcdef"
  // gives "abc" and the next call starts on the next line.
  const size_t n = std::min<size_t>(static_cast<size_t>(line.GetLength()), nMax - 1);
  std::wmemcpy(lpsz, line.GetString(), n);
  lpsz[n] = 0;
  return lpsz;
}

// ---- Strings

void CArchive::WriteStringLength(UINT_PTR nLength, bool bUnicode) {
  // The length takes the shortest form that holds it, each wider one announced by the largest
  // value of the one before. A byte string of 300 gives 0xFF and the WORD 300; a Unicode string of
  // 5 gives 0xFF, 0xFFFE and the byte 5.
  if (bUnicode) {
    *this << static_cast<BYTE>(0xFF);
    *this << static_cast<WORD>(0xFFFE);
  }
  if (nLength < 0xFF) {
    *this << static_cast<BYTE>(nLength);
    return;
  }
  *this << static_cast<BYTE>(0xFF);
  // 0xFFFE itself must take the DWORD form, since as a WORD it would read back as the Unicode
  // mark.
  if (nLength < 0xFFFE) {
    *this << static_cast<WORD>(nLength);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (nLength < 0xFFFFFFFF) {
    *this << static_cast<DWORD>(nLength);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFF);
  *this << static_cast<unsigned long long>(nLength);
}

UINT_PTR CArchive::ReadStringLength(bool* pbUnicode) {
  *pbUnicode = false;
  BYTE b = 0;
  WORD w = 0;
  *this >> b;
  if (b < 0xFF) return b;
  *this >> w;
  if (w == 0xFFFE) {
    *pbUnicode = true;
    *this >> b;
    // After the Unicode mark the length starts again from its byte form.
    if (b < 0xFF) return b;
    *this >> w;
  }
  if (w < 0xFFFF) return w;
  DWORD d = 0;
  *this >> d;
  if (d < 0xFFFFFFFF) return d;
  unsigned long long q = 0;
  *this >> q;
  return static_cast<UINT_PTR>(q);
}

namespace {

// Reads count items of T (bytes or UTF-16 units) or throws endOfFile.
template <typename T>
std::basic_string<T> ReadUnits(CArchive& ar, UINT_PTR count) {
  std::basic_string<T> out;
  while (count > 0) {
    // 100000 units arrive as 65536 and then 34464. The string grows by a chunk only after the one
    // before was read in full, and the byte count of a chunk fits a UINT.
    const size_t n = std::min<UINT_PTR>(count, kChunkUnits);
    const size_t old = out.size();
    out.resize(old + n);
    const UINT bytes = static_cast<UINT>(n * sizeof(T));
    if (ar.Read(out.data() + old, bytes) != bytes)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    count -= n;
  }
  return out;
}

}  // namespace

CArchive& AFXAPI operator<<(CArchive& ar, const CStringW& str) {
  const std::u16string units = win32::ToUtf16(str.Str());
  // The length counts the converted units, not the characters of str, so that it matches the data
  // that follows.
  ar.WriteStringLength(units.size(), true);
  ar.Write(units.data(), static_cast<UINT>(units.size() * sizeof(char16_t)));
  return ar;
}

// Accepts both forms: text stored as bytes is decoded as UTF-8, so a string written from a
// CStringA can be loaded here.
CArchive& AFXAPI operator>>(CArchive& ar, CStringW& str) {
  bool unicode = false;
  const UINT_PTR length = ar.ReadStringLength(&unicode);
  const std::wstring text =
      unicode ? win32::FromUtf16(ReadUnits<char16_t>(ar, length)) : win32::FromUtf8(ReadUnits<char>(ar, length));
  str = CStringW(text.c_str(), static_cast<int>(text.size()));
  return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CStringA& str) {
  ar.WriteStringLength(static_cast<UINT_PTR>(str.GetLength()), false);
  ar.Write(str.GetString(), static_cast<UINT>(str.GetLength()));
  return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CStringA& str) {
  bool unicode = false;
  const UINT_PTR length = ar.ReadStringLength(&unicode);
  const std::string text =
      unicode ? win32::ToUtf8(win32::FromUtf16(ReadUnits<char16_t>(ar, length))) : ReadUnits<char>(ar, length);
  str = CStringA(text.c_str(), static_cast<int>(text.size()));
  return ar;
}

CArchive& CArchive::operator<<(LPCWSTR lpsz) { return *this << CStringW(lpsz); }
CArchive& CArchive::operator<<(LPCSTR lpsz) { return *this << CStringA(lpsz); }

// ---- Objects

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  // A schema of 0xFFFF marks a class that cannot be serialized; it is refused before a tag is
  // written.
  if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    const DWORD index = it->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | index);
    } else {
      *this << kBigObjectTag;
      *this << static_cast<DWORD>(kBigClassTag | index);
    }
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  // Numbers start at 1 because 0 is the null tag.
  const DWORD index = static_cast<DWORD>(m_storeMap.size() + 1);
  m_storeMap.emplace(pClassRef, index);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (pOb == nullptr) {
    *this << kNullTag;
    return;
  }
  // Objects are recognised by address, so none may be freed while storing goes on: a new object at
  // the same address would be written as a reference to the old one.
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    const DWORD index = it->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << kBigObjectTag;
      *this << index;
    }
    return;
  }
  // The class comes first and may take a number. For two objects of one new class, the class gets
  // 1, the first object 2 and the second 3, with 0x8001 as the second one's class tag.
  WriteClass(pOb->GetRuntimeClass());
  const DWORD index = static_cast<DWORD>(m_storeMap.size() + 1);
  // Registered before Serialize, so an object that refers back to itself is written as a number
  // and the recursion ends.
  m_storeMap.emplace(pOb, index);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD tag = 0;
  *this >> tag;
  DWORD obTag = 0;
  if (tag == kBigObjectTag)
    *this >> obTag;
  else
    obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  // The class bit moves from bit 15 to bit 31, so both tag sizes look alike from here on: 0x8001
  // becomes 0x80000001, and 2 stays 2.
  if (pObTag != nullptr) *pObTag = obTag;
  if (!(obTag & kBigClassTag)) return nullptr;  // an object reference (or null)

  CRuntimeClass* cls = nullptr;
  UINT schema = 0;
  if (tag == kNewClassTag) {
    cls = CRuntimeClass::Load(*this, &schema);
    if (cls == nullptr || cls->m_wSchema == 0xFFFF)
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != schema && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
      AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    m_loadArray.push_back(cls);
    m_loadIsClass.push_back(true);
    // Kept per class, because later references carry only the number and still have to yield the
    // stored schema.
    m_loadSchemas[cls] = schema;
  } else {
    const DWORD index = obTag & ~kBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index])
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    cls = const_cast<CRuntimeClass*>(static_cast<const CRuntimeClass*>(m_loadArray[index]));
    schema = m_loadSchemas[cls];
  }
  if (pClassRefRequested != nullptr && !cls->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (pSchema != nullptr) *pSchema = schema;
  return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT schema = 0;
  DWORD obTag = 0;
  CRuntimeClass* cls = ReadClass(pClassRefRequested, &schema, &obTag);
  if (cls == nullptr) {
    if (obTag == 0) return nullptr;
    if (obTag >= m_loadArray.size() || m_loadIsClass[obTag])
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    auto* pOb = const_cast<CObject*>(static_cast<const CObject*>(m_loadArray[obTag]));
    if (pOb == nullptr || (pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested)))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }
  CObject* pOb = cls->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();
  const size_t index = m_loadArray.size();
  // Mirrors WriteObject: the slot is taken before Serialize, so references inside the object's own
  // data resolve to it.
  m_loadArray.push_back(pOb);
  m_loadIsClass.push_back(false);
  const UINT savedSchema = m_nObjectSchema;
  m_nObjectSchema = schema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    m_nObjectSchema = savedSchema;
    // The slot is emptied but stays, so other numbers keep their meaning; a later reference to it
    // throws badClass.
    m_loadArray[index] = nullptr;
    delete pOb;
    throw;
  }
  // Objects nest, so the schema of the enclosing object is put back.
  m_nObjectSchema = savedSchema;
  return pOb;
}

UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  // The schema can be fetched once per object; a second call gets UINT(-1).
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}
