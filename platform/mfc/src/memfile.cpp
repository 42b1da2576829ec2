/*
 * Implements a file held in memory. Write and SetLength call GrowFile when the buffer is too
 * small, and GrowFile obtains memory through Alloc or Realloc, which CSharedFile replaces to use a
 * global memory block instead of the C heap. m_nFileSize never exceeds m_nBufferSize, while
 * m_nPosition may lie beyond the file's end until a write fills the gap. Detach hands the memory
 * to the caller; otherwise Close frees it if m_bAutoDelete is set.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mfc/file.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

// ---- CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Close(); }

// With nGrowBytes 0 the buffer's contents are the file; otherwise the file starts empty and the
// buffer is only room to write. A 100-byte buffer thus gives length 100 or 0. Close runs first
// because it sets m_bAutoDelete to TRUE, which must end up FALSE for a caller's buffer.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  return buffer;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // The position may be past the end after Seek, and the unsigned subtraction below would then
  // wrap.
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  const SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  const SIZE_T end = m_nPosition + nCount;
  // Grows before changing anything else, so an exception leaves length and position as they were.
  if (end > m_nBufferSize) GrowFile(end);
  // Fills the gap left by seeking past the end: length 10, position 15 and 5 bytes written zero
  // bytes 10 to 14 and give length 20.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = 0;
  switch (nFrom) {
    case begin:
      base = 0;
      break;
    case current:
      base = static_cast<LONGLONG>(m_nPosition);
      break;
    case end:
      base = static_cast<LONGLONG>(m_nFileSize);
      break;
    default:
      AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  }
  // Going past the end is allowed and does not lengthen the file; only a negative result is an
  // error.
  const LONGLONG position = base + lOff;
  if (position < 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  m_nPosition = static_cast<SIZE_T>(position);
  return static_cast<ULONGLONG>(position);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile(static_cast<SIZE_T>(dwNewLen));
  // The buffer keeps old bytes after a truncation, so a later extension must clear them.
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(dwNewLen) - m_nFileSize);
  if (dwNewLen < m_nPosition) m_nPosition = static_cast<SIZE_T>(dwNewLen);
  m_nFileSize = static_cast<SIZE_T>(dwNewLen);
}

void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to whole steps: from 100 bytes with a step of 64, a need of 130 gives (30 + 63) / 64
  // = 1 step and 164 bytes. A step of 0 marks a fixed buffer and was rejected above, before the
  // division.
  const SIZE_T steps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
  const SIZE_T newSize = m_nBufferSize + steps * m_nGrowBytes;
  BYTE* grown = m_lpBuffer == nullptr ? Alloc(newSize) : Realloc(m_lpBuffer, newSize);
  if (grown == nullptr) AfxThrowMemoryException();
  std::memset(grown + m_nBufferSize, 0, newSize - m_nBufferSize);
  m_lpBuffer = grown;
  m_nBufferSize = newSize;
}

// Restores m_bAutoDelete so that a buffer allocated by later writes is freed.
void CMemFile::Close() {
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  rStatus.m_size = m_nFileSize;
  return TRUE;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

// ---- CSharedFile

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

CSharedFile::~CSharedFile() { Close(); }  // while Free is still this class's

// Undoes the lock and passes the block to the caller, who must free it. Null if there was no
// block.
HGLOBAL CSharedFile::Detach() {
  HGLOBAL block = m_hGlobalMemory;
  if (block != nullptr) GlobalUnlock(block);
  m_hGlobalMemory = nullptr;
  CMemFile::Detach();
  return block;
}

// The file takes over the block and frees it on Close. Its length is GlobalSize, which can exceed
// the size first requested. Without bAllowGrow the step becomes 0, so GrowFile throws.
void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  Close();
  m_hGlobalMemory = hGlobalMemory;
  m_lpBuffer = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
  m_nBufferSize = m_nFileSize = m_lpBuffer != nullptr ? GlobalSize(hGlobalMemory) : 0;
  m_nPosition = 0;
  m_bAllowGrow = bAllowGrow;
  if (!bAllowGrow) m_nGrowBytes = 0;
  m_bAutoDelete = TRUE;
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
  m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, nBytes);
  return m_hGlobalMemory != nullptr ? static_cast<BYTE*>(GlobalLock(m_hGlobalMemory)) : nullptr;
}

BYTE* CSharedFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
  if (!m_bAllowGrow || m_hGlobalMemory == nullptr) return nullptr;
  // A locked block cannot be moved, so it is unlocked for the resize and locked again for its new
  // address.
  GlobalUnlock(m_hGlobalMemory);
  HGLOBAL grown = GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags | GMEM_MOVEABLE);
  if (grown == nullptr) {
    GlobalLock(m_hGlobalMemory);  // the old block stays the file's
    return nullptr;
  }
  m_hGlobalMemory = grown;
  return static_cast<BYTE*>(GlobalLock(grown));
}

void CSharedFile::Free(BYTE*) {
  if (m_hGlobalMemory == nullptr) return;
  GlobalUnlock(m_hGlobalMemory);
  GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}
