/*
 * Converts 128-bit ids to and from text, compares, hashes and generates them. Parsing and
 * generation share one byte order: the first byte is the top byte of Data1, which is also the
 * order in which the text is printed. Both set the output to nil when they fail.
 */
#include "lattix/uuid.h"

#include <sys/random.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const LX_UUID LX_nil_uuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool LX_UuidIsNil(const LX_UUID& uuid) { return uuid == LX_nil_uuid; }

// Fields are compared in the order they are printed, and memcmp treats the tail as unsigned bytes,
// so the result matches the sort order of the uppercase text forms.
int LX_UuidCompare(const LX_UUID& a, const LX_UUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1 ? -1 : 1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2 ? -1 : 1;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3 ? -1 : 1;
  const int c = std::memcmp(a.Data4, b.Data4, 8);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The buffer must hold at least 37 characters: 32 digits, 4 hyphens and the terminator.
const char* LX_UuidToString(const LX_UUID& u, char* s) {
  if (s == nullptr) return nullptr;
  std::snprintf(s, 37, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", u.Data1, u.Data2, u.Data3, u.Data4[0],
                u.Data4[1], u.Data4[2], u.Data4[3], u.Data4[4], u.Data4[5], u.Data4[6], u.Data4[7]);
  return s;
}

const wchar_t* LX_UuidToString(const LX_UUID& uuid, LX_wString& s) {
  char text[37];
  s = LX_UuidToString(uuid, text);
  // The pointer refers to the storage of s, so it lasts only as long as s exists unchanged.
  return s.Array();
}

LX_wString LX_UuidToString(const LX_UUID& uuid) {
  LX_wString s;
  LX_UuidToString(uuid, s);
  return s;
}

namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Accepts 36 characters, or 38 with braces around them. The length count stops at 40, so a very
// long string is refused without being scanned to its end.
template <class Char>
bool ParseUuid(const Char* s, LX_UUID& uuid) {
  uuid = LX_nil_uuid;
  if (s == nullptr) return false;
  size_t n = 0;
  while (s[n] != 0 && n < 40) ++n;
  if (n == 38 && s[0] == '{' && s[37] == '}') {
    ++s;
    n = 36;
  }
  if (n != 36) return false;
  unsigned char bytes[16];
  int k = 0;
  for (size_t i = 0; i < 36;) {
    // The groups between hyphens have even lengths (8, 4, 4, 4, 12), so a digit pair never
    // straddles a hyphen and s[i + 1] stays inside the text.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (s[i] != '-') return false;
      ++i;
      continue;
    }
    const int hi = HexValue(static_cast<wchar_t>(s[i]));
    const int lo = HexValue(static_cast<wchar_t>(s[i + 1]));
    if (hi < 0 || lo < 0) return false;
    // The pair "7F" gives 7 * 16 + 15 = 127.
    bytes[k++] = static_cast<unsigned char>(hi * 16 + lo);
    i += 2;
  }
  // Built in a local and assigned at the end, so uuid stays nil until the whole text has been
  // accepted.
  LX_UUID u;
  u.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  u.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  u.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(u.Data4, bytes + 8, 8);
  uuid = u;
  return true;
}

}  // namespace

bool LX_UuidFromString(const char* s, LX_UUID& uuid) { return ParseUuid(s, uuid); }
bool LX_UuidFromString(const wchar_t* s, LX_UUID& uuid) { return ParseUuid(s, uuid); }

// Every id takes 122 bits from the kernel's generator: no seed to share
// between processes, and a forked child does not repeat its parent's ids.
bool LX_CreateUuid(LX_UUID& uuid) {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues behind the bytes already received.
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      uuid = LX_nil_uuid;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  // The upper half of the byte is replaced: 0xAB becomes 0x4B.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);   // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);   // RFC 4122 variant
  uuid.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  uuid.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  uuid.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(uuid.Data4, bytes + 8, 8);
  return true;
}

// This form has no error result; a nil id tells the caller that generation failed.
LX_UUID LX_CreateUuid() {
  LX_UUID uuid;
  LX_CreateUuid(uuid);
  return uuid;
}

size_t LX_UuidHash::operator()(const LX_UUID& u) const {
  uint64_t tail;
  std::memcpy(&tail, u.Data4, 8);
  // The three shifted fields occupy separate bits of h, so no information is lost before the tail
  // is mixed in.
  uint64_t h = (uint64_t{u.Data1} << 32) ^ (uint64_t{u.Data2} << 16) ^ u.Data3;
  h ^= tail + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}
