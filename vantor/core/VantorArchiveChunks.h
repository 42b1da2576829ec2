// Chunk helpers shared by the records of the plug-in's document data.
#pragma once

#include <lattix.h>

// Chunk type codes of the document data.
constexpr unsigned int VANTOR_DOCUMENT_CHUNK = 0x00020000u;    // the frame's outer chunk; an HDR image record
constexpr unsigned int VANTOR_TRANSPORT_CHUNK = 0x00010000u;   // the transport data
constexpr unsigned int VANTOR_TABLE_CHUNK = 0x00050000u;       // a table's count; a named environment

// Begins a chunk of the type for reading; true only when it opened and its
// version is major 1 with a minor of 0 or more. A chunk that opened with
// another version is closed again.
inline bool BeginVersionOneChunk(LX_BinaryArchive& archive, unsigned int typecode, int* minorOut = nullptr) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(typecode, &major, &minor)) return false;
  if (major != 1 || minor < 0) {
    archive.EndReadChunk();
    return false;
  }
  if (minorOut != nullptr) *minorOut = minor;
  return true;
}

// Opens a chunk for writing and ends it when the scope ends, so that a
// failed write still leaves the archive's chunks balanced.
class WriteChunkScope {
 public:
  WriteChunkScope(LX_BinaryArchive& archive, unsigned int typecode, int major, int minor)
      : m_archive(archive), m_open(archive.BeginWriteChunk(typecode, major, minor)) {}
  ~WriteChunkScope() {
    if (m_open) m_archive.EndWriteChunk();
  }
  WriteChunkScope(const WriteChunkScope&) = delete;
  WriteChunkScope& operator=(const WriteChunkScope&) = delete;
  bool IsOpen() const { return m_open; }
  // Ends the chunk now; the answer is whether it ended cleanly.
  bool End() {
    if (!m_open) return false;
    m_open = false;
    return m_archive.EndWriteChunk();
  }

 private:
  LX_BinaryArchive& m_archive;
  bool m_open;
};

// A table starts with a chunk 0x50000 version 1.0 of its own that holds the
// number of records.
inline bool WriteTableCount(LX_BinaryArchive& archive, int count) {
  WriteChunkScope chunk(archive, VANTOR_TABLE_CHUNK, 1, 0);
  return chunk.IsOpen() && archive.WriteInt(count) && chunk.End();
}

inline bool ReadTableCount(LX_BinaryArchive& archive, int& count) {
  if (!BeginVersionOneChunk(archive, VANTOR_TABLE_CHUNK)) return false;
  const bool ok = archive.ReadInt(&count);
  return archive.EndReadChunk() && ok;
}
