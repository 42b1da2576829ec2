/*
 * Defines the process-wide writer and reader records and checks that a byte buffer is exactly one
 * transport stream.
 */
#include "TransportContentRecord.h"

#include <cstring>

constinit VantorStatic<CTransportContentRecord> TransportWriteContent;
constinit VantorStatic<CTransportContentRecord> TransportReadContent;

bool CTransportContentRecord::IsWholeStream(const unsigned char* bytes, size_t size) {
  if (bytes == nullptr || size == 0) return false;
  LX_MemoryArchive archive(bytes, size, LX::archive_mode::read);
  LX_String header;
  if (!archive.ReadString(header) || std::strcmp(header, VANTOR_TRANSPORT_HEADER) != 0) return false;
  unsigned int typecode = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&typecode, &value)) return false;
  const bool body = typecode == VANTOR_TRANSPORT_BODY_CHUNK;
  // EndReadChunk comes first so that the opened chunk is closed whatever its type; AtEnd then
  // rejects trailing bytes.
  return archive.EndReadChunk() && body && archive.AtEnd();
}
