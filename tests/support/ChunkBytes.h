// The toolkit archive's chunks as plain bytes, for tests that take a stored
// file or block apart, change one record and put it together again with
// every length right. A chunk on disk is uint32 typecode, int64 value,
// uint64 length, then length bytes of content (lattix/archive.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace chunkbytes {

using Bytes = std::vector<unsigned char>;

struct Chunk {
  uint32_t typecode = 0;
  int64_t value = 0;
  Bytes content;
};

// Chunks that follow one another from `at` to the end of the bytes; none
// when they do not fill the bytes exactly.
inline std::optional<std::vector<Chunk>> Split(const Bytes& bytes, size_t at = 0) {
  std::vector<Chunk> chunks;
  while (at < bytes.size()) {
    if (bytes.size() - at < 20) return std::nullopt;
    Chunk c;
    uint64_t length = 0;
    std::memcpy(&c.typecode, &bytes[at], 4);
    std::memcpy(&c.value, &bytes[at + 4], 8);
    std::memcpy(&length, &bytes[at + 12], 8);
    at += 20;
    if (length > bytes.size() - at) return std::nullopt;
    c.content.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    chunks.push_back(std::move(c));
  }
  return chunks;
}

inline void Append(Bytes& out, const Chunk& c) {
  const uint64_t length = c.content.size();
  const size_t at = out.size();
  out.resize(at + 20);
  std::memcpy(&out[at], &c.typecode, 4);
  std::memcpy(&out[at + 4], &c.value, 8);
  std::memcpy(&out[at + 12], &length, 8);
  out.insert(out.end(), c.content.begin(), c.content.end());
}

// The bytes before the chunks (`head`), then the chunks.
inline Bytes Join(const std::vector<Chunk>& chunks, const Bytes& head = {}) {
  Bytes out = head;
  for (const Chunk& c : chunks) Append(out, c);
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A stored file's bytes (none when it cannot be read), and bytes put in
// a file's place.
inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace chunkbytes
