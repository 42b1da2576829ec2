/*
 * Serves the toolkit's chunked reads and writes straight from a CFile, so no data passes through
 * the CArchive after construction. Each transfer or seek also updates a 32-bit position kept
 * beside the file's own pointer; the seek limits and AtEnd rely on that count and the size, so
 * they must move together. MFC file exceptions from reads, writes and seeks are deleted here and
 * turned into false or a zero count.
 */
#include "QuarnArchive.h"

#include <limits>

namespace {

// Reports name this source the way the toolkit's error log expects.
constexpr const char* kSource = "quarn3Archive";

}  // namespace

CQuarnArchive::CQuarnArchive(CArchive& archive, LX::archive_mode mode)
    : LX_BinaryArchive(mode) {
  // Flush writes out buffered bytes when storing; when loading it moves the file back over bytes
  // buffered but not yet consumed, so direct access begins where the archive stood.
  archive.Flush();
  m_file = archive.GetFile();
  if (m_file != nullptr && mode == LX::archive_mode::read) {
    CFileStatus status;
    // A memory file answers its own status; any other file the disk's.
    if (CMemFile* memFile = DYNAMIC_DOWNCAST(CMemFile, m_file))
      memFile->CMemFile::GetStatus(status);
    else
      m_file->CFile::GetStatus(status);
    m_size = static_cast<unsigned int>(status.m_size);
  }
}

CQuarnArchive::~CQuarnArchive() = default;

uint64_t CQuarnArchive::CurrentPosition() const {
  return m_file != nullptr ? m_file->GetPosition() : 0;
}

bool CQuarnArchive::SeekFromCurrentPosition(int64_t offset) {
  // A backward seek past the start is refused here too rather than left to
  // wrap around in the unsigned position.
  const int64_t target = static_cast<int64_t>(m_position) + offset;
  if (m_file == nullptr || target > static_cast<int64_t>(m_size) || target < 0) {
    LX_Error(kSource, __LINE__, "CQuarnArchive::SeekFromCurrentPosition - offset is out of bounds");
    return false;
  }
  try {
    m_file->Seek(offset, CFile::current);
  } catch (CFileException* e) {
    LX_Error(kSource, __LINE__, "CQuarnArchive::SeekFromCurrentPosition - CFile::Seek failed");
    e->Delete();
    return false;
  }
  m_position = static_cast<unsigned int>(target);
  return true;
}

bool CQuarnArchive::SeekFromStart(uint64_t offset) {
  if (m_file == nullptr || offset > m_size) {
    LX_Error(kSource, __LINE__, "CQuarnArchive::SeekFromStart offset is out of bounds");
    return false;
  }
  try {
    m_file->Seek(static_cast<LONGLONG>(offset), CFile::begin);
  } catch (CFileException* e) {
    LX_Error(kSource, __LINE__, "CQuarnArchive::SeekFromStart CFile::Seek failed");
    e->Delete();
    return false;
  }
  m_position = static_cast<unsigned int>(offset);
  return true;
}

bool CQuarnArchive::AtEnd() const {
  return Mode() == LX::archive_mode::read && m_position >= m_size;
}

size_t CQuarnArchive::Read(size_t count, void* buffer) {
  // CFile takes a UINT count, so a larger request is refused whole rather than cut down by the
  // cast.
  if (m_file == nullptr || count > std::numeric_limits<UINT>::max()) return 0;
  try {
    const UINT read = m_file->Read(buffer, static_cast<UINT>(count));
    m_position += read;
    return read;
  } catch (CFileException* e) {
    e->Delete();
    return 0;
  }
}

size_t CQuarnArchive::Write(size_t count, const void* buffer) {
  if (m_file == nullptr || count > std::numeric_limits<UINT>::max()) return 0;
  try {
    m_file->Write(buffer, static_cast<UINT>(count));
  } catch (CFileException* e) {
    e->Delete();
    return 0;
  }
  m_position += static_cast<unsigned int>(count);
  // Overwriting earlier bytes leaves the size alone: with 100 bytes written, seeking to 20 and
  // writing 10 gives position 30 and size 100.
  if (m_position > m_size) m_size = m_position;
  return count;
}

// Writes have already gone to the CFile, so this class holds nothing back.
bool CQuarnArchive::Flush() { return true; }
