// Object records as bytes, for the record tests of the lights: fields put
// down as the archive writes them, a record's written form, and a read of
// a record from inside the data chunk the toolkit reads it from.
#pragma once

#include <lattix.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace recordbytes {

using Bytes = std::vector<unsigned char>;

// Little-endian fields, as the archive writes them.
struct Writer {
  Bytes bytes;
  template <class T>
  Writer& Put(T value) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(&bytes[at], &value, sizeof(T));
    return *this;
  }
  Writer& Raw(const Bytes& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  // A wide string: the UTF-16 units with the closing zero, counted first.
  Writer& Text(const std::u16string& text) {
    if (text.empty()) return Put<uint32_t>(0);
    Put<uint32_t>(uint32_t(text.size() + 1));
    for (char16_t c : text) Put<uint16_t>(c);
    return Put<uint16_t>(0);
  }
  Writer& Id(const LX_UUID& id) {
    LX_MemoryArchive archive;
    archive.WriteUuid(id);
    return Raw(archive.TakeBuffer());
  }
};

// A record inside the data chunk the toolkit reads it from.
inline Bytes InChunk(const Bytes& content) {
  LX_MemoryArchive archive;
  archive.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
  if (!content.empty()) archive.WriteByte(content.size(), content.data());
  archive.EndWriteChunk();
  return archive.TakeBuffer();
}

inline Bytes Content(const LX_UserData& record) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(record.Write(archive));
  return archive.TakeBuffer();
}

inline bool ReadRecord(LX_UserData& record, const Bytes& content) {
  const Bytes chunk = InChunk(content);
  LX_MemoryArchive archive(chunk.data(), chunk.size());
  unsigned int type = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&type, &value)) return false;
  const bool ok = record.Read(archive);
  return archive.EndReadChunk() && ok;
}

}  // namespace recordbytes
