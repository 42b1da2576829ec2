// The engine's serialised form: records of a four-character tag, a version
// and the payload's length, followed by the payload. Values are
// little-endian; strings are UTF-8 with a byte count. Readers check every
// length against the bytes they were given.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class COx3WriteBuffer;

namespace ox3 {

constexpr uint32_t MakeTag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

class Writer {
 public:
  void U8(uint8_t v) { m_out.push_back(char(v)); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void F32s(const float* v, int n) { for (int i = 0; i < n; ++i) F32(v[i]); }
  void F64s(const double* v, int n) { for (int i = 0; i < n; ++i) F64(v[i]); }
  void WStr(const std::wstring& s);
  void Bytes(const std::string& bytes) {
    U32(uint32_t(bytes.size()));
    m_out += bytes;
  }
  void Raw(const void* p, std::size_t n) { m_out.append(static_cast<const char*>(p), n); }
  std::string& Out() { return m_out; }

 private:
  std::string m_out;
};

class Reader {
 public:
  Reader(const void* bytes, std::size_t size)
      : m_p(static_cast<const unsigned char*>(bytes)), m_size(bytes ? size : 0) {}
  bool Ok() const { return m_ok; }
  std::size_t Remaining() const { return m_size - m_pos; }
  uint8_t U8() { uint8_t v = 0; Raw(&v, 1); return v; }
  uint16_t U16() { uint16_t v = 0; Raw(&v, 2); return v; }
  uint32_t U32() { uint32_t v = 0; Raw(&v, 4); return v; }
  int32_t I32() { int32_t v = 0; Raw(&v, 4); return v; }
  float F32() { float v = 0; Raw(&v, 4); return v; }
  double F64() { double v = 0; Raw(&v, 8); return v; }
  bool Bool() { return U8() != 0; }
  void F32s(float* v, int n) { for (int i = 0; i < n; ++i) v[i] = F32(); }
  void F64s(double* v, int n) { for (int i = 0; i < n; ++i) v[i] = F64(); }
  std::wstring WStr();
  std::string Bytes();
  void Raw(void* out, std::size_t n) {
    if (n == 0) return;  // an empty vector's data may be null
    if (!m_ok || n > Remaining()) {
      m_ok = false;
      std::memset(out, 0, n);
      return;
    }
    std::memcpy(out, m_p + m_pos, n);
    m_pos += n;
  }
  void Fail() { m_ok = false; }

 private:
  const unsigned char* m_p;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// Appends a record to the buffer; answers its size in bytes, or -2 when the
// buffer cannot grow.
int WriteRecord(COx3WriteBuffer* buffer, uint32_t tag, uint16_t version, const std::string& payload);
// A record of the tag at the start of the bytes: its version and payload.
bool OpenRecord(const void* bytes, std::size_t size, uint32_t tag, uint16_t* version,
                const unsigned char** payload, std::size_t* payloadSize);
// The record's encoded form (header and payload).
std::string EncodeRecord(uint32_t tag, uint16_t version, const std::string& payload);

}  // namespace ox3
