#include "VantorKeptRecordBytes.h"

#include <algorithm>
#include <new>

bool CVantorKeptRecordBytes::Read(LX_BinaryArchive& archive) {
  if (archive.ChunkDepth() == 0) return false;
  // In growing blocks, so that a chunk length the stream cannot vouch for
  // costs only the bytes that really arrive.
  const uint64_t n = archive.CurrentChunkRemaining();
  std::vector<unsigned char> bytes;
  try {
    while (bytes.size() < n) {
      const size_t have = bytes.size();
      const size_t step = static_cast<size_t>(std::min<uint64_t>(n - have, std::max<size_t>(have, 65536)));
      bytes.resize(have + step);
      if (!archive.ReadByte(step, bytes.data() + have)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_Bytes.swap(bytes);
  m_bHeld = true;
  return true;
}

bool CVantorKeptRecordBytes::Write(LX_BinaryArchive& archive) const {
  return m_Bytes.empty() || archive.WriteByte(m_Bytes.size(), m_Bytes.data());
}

void CVantorKeptRecordBytes::Clear() {
  m_Bytes.clear();
  m_bHeld = false;
}
