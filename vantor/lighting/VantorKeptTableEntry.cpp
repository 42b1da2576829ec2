/*
 * Carries table entries of unknown versions unchanged from a read to a later write. Reading takes
 * an entry's bytes and the version of its frame. At writing, the counter hands out numbers these
 * entries do not hold, and the writer slots them in by number.
 */
#include "VantorKeptTableEntry.h"

#include <algorithm>

bool CVantorKeptTableEntry::Read(LX_BinaryArchive& archive, uint64_t start, int major, int minor) {
  std::vector<unsigned char> bytes;
  if (!archive.SeekFromStart(start) || !archive.ReadChunkRemainder(bytes)) return false;
  // The major goes into the upper 32 bits, the minor into the lower: version 2.1 gives
  // 0x200000001.
  m_nFrameValue = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(major)) << 32 |
                                       static_cast<uint32_t>(minor));
  m_Bytes = std::move(bytes);
  return true;
}

bool CVantorKeptTableEntry::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, m_nFrameValue)) return false;
  const bool ok = m_Bytes.empty() || archive.WriteByte(m_Bytes.size(), m_Bytes.data());
  return archive.EndWriteChunk() && ok;
}

CVantorSavedIdCounter::CVantorSavedIdCounter(const std::vector<CVantorKeptTableEntry>& kept, int first)
    : m_nNext(first) {
  for (const CVantorKeptTableEntry& entry : kept) m_Taken.push_back(entry.m_nSavedId);
}

// With 2 and 3 taken and 1 as the first number, successive calls give 1, 4, 5.
int CVantorSavedIdCounter::Next() {
  while (std::find(m_Taken.begin(), m_Taken.end(), m_nNext) != m_Taken.end()) ++m_nNext;
  return m_nNext++;
}

CVantorKeptEntryWriter::CVantorKeptEntryWriter(const std::vector<CVantorKeptTableEntry>& kept,
                                               LX_BinaryArchive& archive)
    : m_Archive(archive) {
  // These point into the caller's vector, which must stay unchanged while the writer is in use.
  for (const CVantorKeptTableEntry& entry : kept) m_Kept.push_back(&entry);
  std::stable_sort(m_Kept.begin(), m_Kept.end(),
                   [](const auto* a, const auto* b) { return a->m_nSavedId < b->m_nSavedId; });
}

bool CVantorKeptEntryWriter::WriteUpTo(int savedId) {
  for (; m_nNext < m_Kept.size() && m_Kept[m_nNext]->m_nSavedId < savedId; ++m_nNext)
    if (!m_Kept[m_nNext]->Write(m_Archive)) return false;
  return true;
}
