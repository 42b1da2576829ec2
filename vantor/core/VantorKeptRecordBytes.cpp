/*
 * Holds the rest of a record's chunk in memory and writes it back, with a flag that tells an empty
 * record from none.
 */
#include "VantorKeptRecordBytes.h"

bool CVantorKeptRecordBytes::Read(LX_BinaryArchive& archive) {
  if (!archive.ReadChunkRemainder(m_Bytes)) return false;
  m_bHeld = true;
  return true;
}

bool CVantorKeptRecordBytes::ReadFrom(LX_BinaryArchive& archive, uint64_t start) {
  return archive.SeekFromStart(start) && Read(archive);
}

bool CVantorKeptRecordBytes::Write(LX_BinaryArchive& archive) const {
  // With no bytes there is nothing to write, which counts as success.
  return m_Bytes.empty() || archive.WriteByte(m_Bytes.size(), m_Bytes.data());
}

void CVantorKeptRecordBytes::Clear() {
  m_Bytes.clear();
  m_bHeld = false;
}
