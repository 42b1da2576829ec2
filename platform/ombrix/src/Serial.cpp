/*
 * Packs and unpacks length-prefixed strings and tagged records. A Reader that fails once stays
 * failed and yields zeros or empty strings, so callers can decode several values and test Ok()
 * once.
 */
#include "Serial.h"

#include "ombrix/Ox3WriteBuffer.h"
#include "win32/unicode.h"

namespace ox3 {

void Writer::WStr(const std::wstring& s) {
  const std::string utf8 = win32::ToUtf8(s);
  U32(uint32_t(utf8.size()));
  m_out += utf8;
}

std::wstring Reader::WStr() {
  const uint32_t n = U32();
  // Checked before the string is built, so a damaged count causes neither a huge allocation nor a
  // read past the end.
  if (!m_ok || n > Remaining()) {
    m_ok = false;
    return {};
  }
  std::string utf8(reinterpret_cast<const char*>(m_p + m_pos), n);
  m_pos += n;
  return win32::FromUtf8(utf8);
}

std::string Reader::Bytes() {
  const uint32_t n = U32();
  if (!m_ok || n > Remaining()) {
    m_ok = false;
    return {};
  }
  std::string out(reinterpret_cast<const char*>(m_p + m_pos), n);
  m_pos += n;
  return out;
}

std::string EncodeRecord(uint32_t tag, uint16_t version, const std::string& payload) {
  Writer w;
  w.U32(tag);
  w.U16(version);
  w.U32(uint32_t(payload.size()));
  w.Out() += payload;
  // Out() returns a reference, so without the move the string would be copied.
  return std::move(w.Out());
}

int WriteRecord(COx3WriteBuffer* buffer, uint32_t tag, uint16_t version, const std::string& payload) {
  if (!buffer) return 0;
  const std::string record = EncodeRecord(tag, version, payload);
  const int written = buffer->WriteBytes(record.data(), int(record.size()));
  return written < 0 ? -2 : written;
}

// The payload pointer aims into the caller's bytes, which must outlive it; outputs are set only on
// success.
bool OpenRecord(const void* bytes, std::size_t size, uint32_t tag, uint16_t* version,
                const unsigned char** payload, std::size_t* payloadSize) {
  Reader r(bytes, size);
  const uint32_t t = r.U32();
  const uint16_t v = r.U16();
  const uint32_t n = r.U32();
  // Trailing bytes are accepted: 25 bytes leave 15 after the 10-byte header, so a length of 12
  // passes and 16 fails.
  if (!r.Ok() || t != tag || n > r.Remaining()) return false;
  *version = v;
  *payload = static_cast<const unsigned char*>(bytes) + 10;
  *payloadSize = n;
  return true;
}

}  // namespace ox3
