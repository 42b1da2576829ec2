/*
 * Stores scalars, geometry, strings, arrays, nested chunks and compressed blocks as bytes in a
 * file or in memory, and reads them back. Typed writers encode to fixed little-endian layouts and
 * go through WriteRaw to the derived class's Write; typed readers come back through ReadRaw, which
 * also holds them inside the innermost open chunk. The stack m_chunks is shared state: a Begin
 * call pushes an entry and the matching End call pops it, so chunks close in reverse order. Counts
 * and lengths found in the stream are checked against what ReadLimit says remains. Writing a chunk
 * or a compressed block needs a seekable target, since its length is patched in afterwards.
 */
#include "lattix/archive.h"
#include "lattix/fileio.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include <win32/crt.h>
#include <win32/unicode.h>
#include <zlib.h>

#include "lattix/error.h"

namespace {

// The shifts fix the byte order whatever the host's own order is: 0x1234 is stored as 34 12.
void PutU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Starts at the highest byte and shifts it up, so the bytes 78 56 34 12 give 0x12345678.
uint32_t GetU32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint64_t GetU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
// Copies the bit pattern through an integer, so negative zero, infinities and NaNs survive, and no
// aliasing or alignment rule is broken.
void PutDouble(unsigned char* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  PutU64(p, u);
}
double GetDouble(const unsigned char* p) {
  const uint64_t u = GetU64(p);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
// The three integer fields are byte-ordered but Data4 is copied as it stands, giving 4 + 2 + 2 + 8
// = 16 bytes. GetUuid must mirror this exactly.
void PutUuid(unsigned char* p, const LX_UUID& u) {
  PutU32(p, u.Data1);
  PutU16(p + 4, u.Data2);
  PutU16(p + 6, u.Data3);
  std::memcpy(p + 8, u.Data4, 8);
}
LX_UUID GetUuid(const unsigned char* p) {
  LX_UUID u;
  u.Data1 = GetU32(p);
  u.Data2 = GetU16(p + 4);
  u.Data3 = GetU16(p + 6);
  std::memcpy(u.Data4, p + 8, 8);
  return u;
}

// The most a deflate stream can expand to per compressed byte.
constexpr uint64_t kMaxInflateRatio = 1032;
// Size of the zlib staging buffers and the first step of buffers that grow while reading.
constexpr size_t kIoBlock = 65536;

}  // namespace

LX_BinaryArchive::LX_BinaryArchive(LX::archive_mode mode) : m_mode(mode) {}
LX_BinaryArchive::~LX_BinaryArchive() = default;

// A readwrite archive answers true here and in WriteMode, so code that means read-only has to test
// both, as the LX_BinaryFile constructor does.
bool LX_BinaryArchive::ReadMode() const {
  return m_mode == LX::archive_mode::read || m_mode == LX::archive_mode::readwrite ||
         m_mode == LX::archive_mode::read_model;
}

bool LX_BinaryArchive::WriteMode() const {
  return m_mode == LX::archive_mode::write || m_mode == LX::archive_mode::readwrite ||
         m_mode == LX::archive_mode::write_model;
}

// The default for streams that cannot tell where they end. ReadLimit then has just the open chunk
// to go by, and ReadCounted grows its buffer step by step.
bool LX_BinaryArchive::GetEndPosition(uint64_t*) const { return false; }

// ---- Raw access with chunk bounds ----

bool LX_BinaryArchive::WriteRaw(size_t count, const void* p) {
  // A zero count succeeds before the pointer is looked at, because an empty vector may hand over a
  // null data(). A short write counts as failure, though part of the bytes may already be out.
  if (!WriteMode()) return false;
  if (count == 0) return true;
  if (p == nullptr) return false;
  return Write(count, p) == count;
}

bool LX_BinaryArchive::ReadRaw(size_t count, void* p) {
  if (!ReadMode()) return false;
  if (count == 0) return true;
  if (p == nullptr) return false;
  // With content starting at 100 and a length of 20, a read at 110 may take 10 bytes but not 11.
  // Testing pos > end first keeps end - pos from wrapping, and comparing count with that
  // difference avoids the overflow that pos + count could have.
  if (!m_chunks.empty()) {
    const Chunk& c = m_chunks.back();
    const uint64_t pos = CurrentPosition();
    const uint64_t end = c.content_start + c.length;
    if (pos > end || count > end - pos) return false;
  }
  return Read(count, p) == count;
}

// Bytes between the position and the nearer of the innermost chunk's end and the stream's end, or
// UINT64_MAX when neither is known. The innermost chunk is enough because OpenReadChunk refuses a
// chunk that would reach beyond its parent. The exact flag tells whether the stream's end was
// known, not whether a chunk is open.
uint64_t LX_BinaryArchive::ReadLimit(bool* exact) const {
  const uint64_t pos = CurrentPosition();
  uint64_t limit = UINT64_MAX;
  *exact = false;
  if (!m_chunks.empty()) {
    const Chunk& c = m_chunks.back();
    const uint64_t end = c.content_start + c.length;
    limit = end > pos ? end - pos : 0;
  }
  uint64_t stream_end = 0;
  if (GetEndPosition(&stream_end)) {
    limit = std::min(limit, stream_end > pos ? stream_end - pos : uint64_t{0});
    *exact = true;
  }
  return limit;
}

// Reads count elements of element_size bytes without trusting count. A stream that knows its end
// can be allocated for at once, since the bytes are known to exist; otherwise a chunk's claimed
// length is no proof of that. After a failed read the vector may hold partial data.
bool LX_BinaryArchive::ReadCounted(uint64_t count, size_t element_size, std::vector<unsigned char>& bytes) {
  bytes.clear();
  bool exact = false;
  const uint64_t limit = ReadLimit(&exact);
  // Dividing the limit avoids overflow in count * element_size: with 4000 bytes left and 8-byte
  // elements, any count above 500 is refused. It also makes the multiplication below fit.
  if (element_size == 0 || count > limit / element_size) {
    LX_ERROR("LX_BinaryArchive: a stored count of %llu exceeds the %llu bytes that remain",
             static_cast<unsigned long long>(count), static_cast<unsigned long long>(limit));
    return false;
  }
  const uint64_t total = count * element_size;
  if (total > SIZE_MAX) return false;
  try {
    if (exact) {
      bytes.resize(static_cast<size_t>(total));
      return ReadRaw(bytes.size(), bytes.data());
    }
    // The stream does not know its end: grow with what actually arrives.
    size_t have = 0;
    // Doubles what has arrived, so memory stays in proportion to real data. For a total of 200000
    // the steps are 65536, 65536 and 68928.
    while (have < total) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(total - have, std::max(have, kIoBlock)));
      bytes.resize(have + step);
      if (!ReadRaw(step, bytes.data() + have)) return false;
      have += step;
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return false;
  }
  return true;
}

// Checks a count without reading the elements, for callers that then read them one by one.
// element_size is the least space an element can take and must not be zero, as it is a divisor. A
// refused count is still left in *count.
bool LX_BinaryArchive::ReadCount(size_t element_size, uint32_t* count) {
  if (!ReadU32(count)) return false;
  bool exact = false;
  const uint64_t limit = ReadLimit(&exact);
  if (*count > limit / element_size) {
    LX_ERROR("LX_BinaryArchive: an array count of %u exceeds the %llu bytes that remain", *count,
             static_cast<unsigned long long>(limit));
    return false;
  }
  return true;
}

// The fixed-width integers that the other scalar writers build on. Encoding into a local array
// makes the stored bytes independent of the host.
bool LX_BinaryArchive::WriteU16(uint16_t v) {
  unsigned char b[2];
  PutU16(b, v);
  return WriteRaw(2, b);
}
bool LX_BinaryArchive::WriteU32(uint32_t v) {
  unsigned char b[4];
  PutU32(b, v);
  return WriteRaw(4, b);
}
bool LX_BinaryArchive::WriteU64(uint64_t v) {
  unsigned char b[8];
  PutU64(b, v);
  return WriteRaw(8, b);
}
// The value is decoded into *v after all its bytes have arrived, so a failed read leaves the
// caller's variable alone. ReadU32 and ReadU64 keep the same rule.
bool LX_BinaryArchive::ReadU16(uint16_t* v) {
  unsigned char b[2];
  if (v == nullptr || !ReadRaw(2, b)) return false;
  *v = GetU16(b);
  return true;
}
bool LX_BinaryArchive::ReadU32(uint32_t* v) {
  unsigned char b[4];
  if (v == nullptr || !ReadRaw(4, b)) return false;
  *v = GetU32(b);
  return true;
}
bool LX_BinaryArchive::ReadU64(uint64_t* v) {
  unsigned char b[8];
  if (v == nullptr || !ReadRaw(8, b)) return false;
  *v = GetU64(b);
  return true;
}

// ---- Scalars ----

bool LX_BinaryArchive::WriteByte(size_t count, const void* bytes) { return WriteRaw(count, bytes); }
bool LX_BinaryArchive::ReadByte(size_t count, void* bytes) { return ReadRaw(count, bytes); }
bool LX_BinaryArchive::WriteChar(char c) { return WriteRaw(1, &c); }
bool LX_BinaryArchive::WriteChar(unsigned char c) { return WriteRaw(1, &c); }
bool LX_BinaryArchive::WriteChar(size_t count, const char* s) { return WriteRaw(count, s); }
bool LX_BinaryArchive::ReadChar(char* c) { return ReadRaw(1, c); }
bool LX_BinaryArchive::ReadChar(unsigned char* c) { return ReadRaw(1, c); }
bool LX_BinaryArchive::ReadChar(size_t count, char* s) { return ReadRaw(count, s); }

bool LX_BinaryArchive::WriteBool(bool b) {
  const unsigned char c = b ? 1 : 0;
  return WriteRaw(1, &c);
}
// Any non-zero byte reads as true, though WriteBool stores just 0 or 1.
bool LX_BinaryArchive::ReadBool(bool* b) {
  unsigned char c;
  if (b == nullptr || !ReadRaw(1, &c)) return false;
  *b = c != 0;
  return true;
}

// Signed values travel as their unsigned bit pattern: -2 becomes 0xFFFE, stored as FE FF, and
// ReadShort casts it back.
bool LX_BinaryArchive::WriteShort(short i) { return WriteU16(static_cast<uint16_t>(i)); }
bool LX_BinaryArchive::WriteShort(unsigned short i) { return WriteU16(i); }
bool LX_BinaryArchive::ReadShort(short* i) {
  uint16_t v;
  if (i == nullptr || !ReadU16(&v)) return false;
  *i = static_cast<short>(v);
  return true;
}
bool LX_BinaryArchive::ReadShort(unsigned short* i) { return ReadU16(i); }

bool LX_BinaryArchive::WriteInt(int i) { return WriteU32(static_cast<uint32_t>(i)); }
bool LX_BinaryArchive::WriteInt(unsigned int i) { return WriteU32(i); }
// Encodes the whole array into one buffer so that a single WriteRaw carries it. No count is
// stored, so the reader must know it. The SIZE_MAX / 4 test keeps count * 4 from wrapping to a
// small allocation.
bool LX_BinaryArchive::WriteInt(size_t count, const int* i) {
  if (count == 0) return true;
  if (i == nullptr || count > SIZE_MAX / 4) return false;
  std::vector<unsigned char> b(count * 4);
  for (size_t k = 0; k < count; ++k) PutU32(&b[4 * k], static_cast<uint32_t>(i[k]));
  return WriteRaw(b.size(), b.data());
}
bool LX_BinaryArchive::ReadInt(int* i) {
  uint32_t v;
  if (i == nullptr || !ReadU32(&v)) return false;
  *i = static_cast<int>(v);
  return true;
}
bool LX_BinaryArchive::ReadInt(unsigned int* i) { return ReadU32(i); }
// Reads straight into the caller's array and then converts in place, needing no second buffer. If
// the read fails, the array may already be partly overwritten.
bool LX_BinaryArchive::ReadInt(size_t count, int* i) {
  if (count == 0) return true;
  if (i == nullptr || count > SIZE_MAX / 4) return false;
  if (!ReadRaw(count * 4, i)) return false;
  auto* b = reinterpret_cast<unsigned char*>(i);
  for (size_t k = 0; k < count; ++k) {
    // Decodes the element's four bytes before writing them back over the same place; on a
    // little-endian host this changes nothing.
    const uint32_t v = GetU32(b + 4 * k);
    std::memcpy(b + 4 * k, &v, 4);
  }
  return true;
}

// A long has 32 bits on some platforms and 64 on others, so the stored form is fixed at 32 bits. A
// value outside that range is refused rather than cut short.
bool LX_BinaryArchive::WriteLong(long i) {
  if (i < INT32_MIN || i > INT32_MAX) return false;
  return WriteU32(static_cast<uint32_t>(static_cast<int32_t>(i)));
}
bool LX_BinaryArchive::WriteLong(unsigned long i) {
  if (i > UINT32_MAX) return false;
  return WriteU32(static_cast<uint32_t>(i));
}
// The step through int32_t restores the sign where long is wider: 0xFFFFFFFF gives -1, not
// 4294967295.
bool LX_BinaryArchive::ReadLong(long* i) {
  uint32_t v;
  if (i == nullptr || !ReadU32(&v)) return false;
  *i = static_cast<int32_t>(v);
  return true;
}
bool LX_BinaryArchive::ReadLong(unsigned long* i) {
  uint32_t v;
  if (i == nullptr || !ReadU32(&v)) return false;
  *i = v;
  return true;
}

bool LX_BinaryArchive::WriteInt64(int64_t i) { return WriteU64(static_cast<uint64_t>(i)); }
bool LX_BinaryArchive::ReadInt64(int64_t* i) {
  uint64_t v;
  if (i == nullptr || !ReadU64(&v)) return false;
  *i = static_cast<int64_t>(v);
  return true;
}

// The float's bits are stored as a 32-bit integer, so the value comes back bit for bit.
bool LX_BinaryArchive::WriteFloat(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return WriteU32(u);
}
bool LX_BinaryArchive::WriteFloat(size_t count, const float* f) {
  if (count == 0) return true;
  if (f == nullptr || count > SIZE_MAX / 4) return false;
  std::vector<unsigned char> b(count * 4);
  for (size_t k = 0; k < count; ++k) {
    uint32_t u;
    std::memcpy(&u, f + k, 4);
    PutU32(&b[4 * k], u);
  }
  return WriteRaw(b.size(), b.data());
}
bool LX_BinaryArchive::ReadFloat(float* f) {
  uint32_t u;
  if (f == nullptr || !ReadU32(&u)) return false;
  std::memcpy(f, &u, 4);
  return true;
}
// Same in-place conversion as the int array: the raw bytes land in f first and are then decoded
// element by element.
bool LX_BinaryArchive::ReadFloat(size_t count, float* f) {
  if (count == 0) return true;
  if (f == nullptr || count > SIZE_MAX / 4) return false;
  if (!ReadRaw(count * 4, f)) return false;
  auto* b = reinterpret_cast<unsigned char*>(f);
  for (size_t k = 0; k < count; ++k) {
    const uint32_t u = GetU32(b + 4 * k);
    std::memcpy(b + 4 * k, &u, 4);
  }
  return true;
}

bool LX_BinaryArchive::WriteDouble(double d) {
  unsigned char b[8];
  PutDouble(b, d);
  return WriteRaw(8, b);
}
bool LX_BinaryArchive::WriteDouble(size_t count, const double* d) {
  if (count == 0) return true;
  if (d == nullptr || count > SIZE_MAX / 8) return false;
  std::vector<unsigned char> b(count * 8);
  for (size_t k = 0; k < count; ++k) PutDouble(&b[8 * k], d[k]);
  return WriteRaw(b.size(), b.data());
}
bool LX_BinaryArchive::ReadDouble(double* d) {
  unsigned char b[8];
  if (d == nullptr || !ReadRaw(8, b)) return false;
  *d = GetDouble(b);
  return true;
}
// ReadPoint, ReadVector, ReadXform and the plane equation all come through here. Those callers
// pass local storage, since a failed read can leave d partly filled.
bool LX_BinaryArchive::ReadDouble(size_t count, double* d) {
  if (count == 0) return true;
  if (d == nullptr || count > SIZE_MAX / 8) return false;
  if (!ReadRaw(count * 8, d)) return false;
  auto* b = reinterpret_cast<unsigned char*>(d);
  for (size_t k = 0; k < count; ++k) {
    const double v = GetDouble(b + 8 * k);
    std::memcpy(b + 8 * k, &v, 8);
  }
  return true;
}

// ---- Toolkit values ----

bool LX_BinaryArchive::WriteColor(const LX_Color& color) { return WriteU32(static_cast<unsigned int>(color)); }
// Assigned after the read succeeds, so color keeps its old value on failure.
bool LX_BinaryArchive::ReadColor(LX_Color& color) {
  uint32_t v;
  if (!ReadU32(&v)) return false;
  color = LX_Color(static_cast<unsigned int>(v));
  return true;
}

bool LX_BinaryArchive::WriteUuid(const LX_UUID& uuid) {
  unsigned char b[16];
  PutUuid(b, uuid);
  return WriteRaw(16, b);
}
bool LX_BinaryArchive::ReadUuid(LX_UUID& uuid) {
  unsigned char b[16];
  if (!ReadRaw(16, b)) return false;
  uuid = GetUuid(b);
  return true;
}

// Three doubles, 24 bytes, with no count or tag. The LX_3dPoint array format uses the same layout
// per element.
bool LX_BinaryArchive::WritePoint(const LX_3dPoint& p) {
  const double d[3] = {p.x, p.y, p.z};
  return WriteDouble(3, d);
}
// Reads into a local array first, so a failed read leaves p unchanged. The 2d and vector readers
// work the same way.
bool LX_BinaryArchive::ReadPoint(LX_3dPoint& p) {
  double d[3];
  if (!ReadDouble(3, d)) return false;
  p.Set(d[0], d[1], d[2]);
  return true;
}
bool LX_BinaryArchive::WritePoint(const LX_2dPoint& p) {
  const double d[2] = {p.x, p.y};
  return WriteDouble(2, d);
}
bool LX_BinaryArchive::ReadPoint(LX_2dPoint& p) {
  double d[2];
  if (!ReadDouble(2, d)) return false;
  p = LX_2dPoint(d[0], d[1]);
  return true;
}
bool LX_BinaryArchive::WriteVector(const LX_3dVector& v) {
  const double d[3] = {v.x, v.y, v.z};
  return WriteDouble(3, d);
}
bool LX_BinaryArchive::ReadVector(LX_3dVector& v) {
  double d[3];
  if (!ReadDouble(3, d)) return false;
  v.Set(d[0], d[1], d[2]);
  return true;
}
bool LX_BinaryArchive::WriteVector(const LX_2dVector& v) {
  const double d[2] = {v.x, v.y};
  return WriteDouble(2, d);
}
bool LX_BinaryArchive::ReadVector(LX_2dVector& v) {
  double d[2];
  if (!ReadDouble(2, d)) return false;
  v = LX_2dVector(d[0], d[1]);
  return true;
}
// Writes the matrix as 16 consecutive doubles, row by row, 128 bytes in all. This relies on
// m_xform being one contiguous 4x4 array.
bool LX_BinaryArchive::WriteXform(const LX_Xform& xform) { return WriteDouble(16, &xform.m_xform[0][0]); }
bool LX_BinaryArchive::ReadXform(LX_Xform& xform) {
  double d[16];
  if (!ReadDouble(16, d)) return false;
  std::memcpy(&xform.m_xform[0][0], d, sizeof d);
  return true;
}
bool LX_BinaryArchive::WriteBoundingBox(const LX_BoundingBox& box) {
  return WritePoint(box.m_min) && WritePoint(box.m_max);
}
// Both corners must arrive before box is replaced. They are taken as stored, with no test that the
// minimum lies below the maximum.
bool LX_BinaryArchive::ReadBoundingBox(LX_BoundingBox& box) {
  LX_3dPoint a, b;
  if (!ReadPoint(a) || !ReadPoint(b)) return false;
  box = LX_BoundingBox(a, b);
  return true;
}
// Origin, three axes and the four equation coefficients make 3 * 4 + 4 = 16 doubles. The equation
// is stored beside the frame rather than derived on reading, so ReadPlane returns both just as
// they were written, without checking that they agree.
bool LX_BinaryArchive::WritePlane(const LX_Plane& plane) {
  return WritePoint(plane.origin) && WriteVector(plane.xaxis) && WriteVector(plane.yaxis) &&
         WriteVector(plane.zaxis) && WriteDouble(4, plane.plane_equation);
}
bool LX_BinaryArchive::ReadPlane(LX_Plane& plane) {
  // Filled through a temporary, because several reads are needed and any of them may fail halfway.
  LX_Plane p;
  if (!ReadPoint(p.origin) || !ReadVector(p.xaxis) || !ReadVector(p.yaxis) || !ReadVector(p.zaxis) ||
      !ReadDouble(4, p.plane_equation))
    return false;
  plane = p;
  return true;
}
bool LX_BinaryArchive::WriteLine(const LX_Line& line) { return WritePoint(line.from) && WritePoint(line.to); }
bool LX_BinaryArchive::ReadLine(LX_Line& line) {
  LX_Line l;
  if (!ReadPoint(l.from) || !ReadPoint(l.to)) return false;
  line = l;
  return true;
}

// ---- Strings ----

bool LX_BinaryArchive::WriteString(const LX_wString& s) {
  // An empty string is a bare zero count without a terminator; ReadString depends on this to stop
  // after the count.
  if (s.IsEmpty()) return WriteU32(0);
  std::string bytes = win32::ToUtf16LEBytes(s.Str());
  bytes.append(2, '\0');
  // The count is in 16-bit units and includes the terminator, so four bytes of text give 3 units
  // and take 4 + 6 = 10 bytes in the stream.
  const size_t units = bytes.size() / 2;
  if (units > UINT32_MAX) return false;
  return WriteU32(static_cast<uint32_t>(units)) && WriteRaw(bytes.size(), bytes.data());
}

bool LX_BinaryArchive::WriteString(const wchar_t* s) { return WriteString(LX_wString(s)); }

// s is emptied first, so after a failure the caller holds an empty string, not the old text. A
// count of 1 is just the terminator and also gives an empty string.
bool LX_BinaryArchive::ReadString(LX_wString& s) {
  s.Empty();
  uint32_t units = 0;
  if (!ReadU32(&units)) return false;
  if (units == 0) return true;
  std::vector<unsigned char> bytes;
  if (!ReadCounted(units, 2, bytes)) return false;
  // units is at least 1 here, so the two last bytes exist. The final unit must be zero, as
  // WriteString stores it; it is then left out of the text.
  if (bytes[bytes.size() - 2] != 0 || bytes[bytes.size() - 1] != 0) {
    LX_ERROR("LX_BinaryArchive: a stored string lacks its terminating zero");
    return false;
  }
  s = LX_wString(win32::FromUtf16LEBytes(bytes.data(), bytes.size() - 2));
  return true;
}

bool LX_BinaryArchive::WriteString(const LX_String& s) { return WriteString(s.Array()); }

// Null and empty are stored alike, as a zero count, and so both read back as empty. The length
// comes from strlen, so the text ends at its first zero byte. The stored count includes the
// terminator: "abc" is stored as 4 and then 4 bytes.
bool LX_BinaryArchive::WriteString(const char* s) {
  const size_t n = s != nullptr ? std::strlen(s) : 0;
  if (n == 0) return WriteU32(0);
  if (n + 1 > UINT32_MAX) return false;
  return WriteU32(static_cast<uint32_t>(n + 1)) && WriteRaw(n + 1, s);
}

bool LX_BinaryArchive::ReadString(LX_String& s) {
  s.Empty();
  uint32_t n = 0;
  if (!ReadU32(&n)) return false;
  if (n == 0) return true;
  std::vector<unsigned char> bytes;
  if (!ReadCounted(n, 1, bytes)) return false;
  // n is not zero here, so back() is valid. The terminator is checked and then dropped by the
  // size() - 1 below.
  if (bytes.back() != 0) {
    LX_ERROR("LX_BinaryArchive: a stored string lacks its terminating zero");
    return false;
  }
  s = LX_String(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1));
  return true;
}

// ---- Arrays ----

namespace {

// Packs elements at a fixed stride of size bytes, so padding inside T does not reach the stream.
// put must fill exactly size bytes. An empty array yields an empty vector, which WriteRaw accepts
// because its count is zero.
template <class T, class Put>
std::vector<unsigned char> EncodeArray(const LX_SimpleArray<T>& a, size_t size, Put put) {
  std::vector<unsigned char> b(size * static_cast<size_t>(a.Count()));
  for (int i = 0; i < a.Count(); ++i) put(&b[size * static_cast<size_t>(i)], a[i]);
  return b;
}

}  // namespace

// Defines a WriteArray and ReadArray pair for one element type: a 32-bit count, then count * SIZE
// bytes. PUT and GET must both use SIZE bytes, or elements shift against each other. The reader
// has all bytes in hand before it sizes the array, so a false count cannot cause a large SetCount.
// The INT_MAX test is there because the array is indexed by int. On failure the array stays empty.
#define LX_ARCHIVE_ARRAY(T, SIZE, PUT, GET)                                                  \
  bool LX_BinaryArchive::WriteArray(const LX_SimpleArray<T>& a) {                           \
    const std::vector<unsigned char> b = EncodeArray(a, SIZE, PUT);                          \
    return WriteU32(a.UnsignedCount()) && WriteRaw(b.size(), b.data());                      \
  }                                                                                          \
  bool LX_BinaryArchive::ReadArray(LX_SimpleArray<T>& a) {                                  \
    a.Empty();                                                                               \
    uint32_t count = 0;                                                                      \
    std::vector<unsigned char> b;                                                            \
    if (!ReadU32(&count) || !ReadCounted(count, SIZE, b) || count > INT_MAX) return false;  \
    a.SetCount(static_cast<int>(count));                                                     \
    for (uint32_t i = 0; i < count; ++i) a[static_cast<int>(i)] = GET(&b[SIZE * i]);         \
    return true;                                                                             \
  }

// The preprocessor splits macro arguments at commas outside parentheses, and braces do not protect
// them. A declaration such as "int a, b;" inside one of these lambdas would therefore break the
// call.
LX_ARCHIVE_ARRAY(int, 4, [](unsigned char* p, int v) { PutU32(p, static_cast<uint32_t>(v)); },
                 [](const unsigned char* p) { return static_cast<int>(GetU32(p)); })
LX_ARCHIVE_ARRAY(float, 4, [](unsigned char* p, float v) { uint32_t u; std::memcpy(&u, &v, 4); PutU32(p, u); },
                 [](const unsigned char* p) { const uint32_t u = GetU32(p); float f; std::memcpy(&f, &u, 4); return f; })
LX_ARCHIVE_ARRAY(double, 8, PutDouble, GetDouble)
LX_ARCHIVE_ARRAY(unsigned char, 1, [](unsigned char* p, unsigned char v) { *p = v; },
                 [](const unsigned char* p) { return *p; })
LX_ARCHIVE_ARRAY(LX_3dPoint, 24,
                 [](unsigned char* p, const LX_3dPoint& v) { PutDouble(p, v.x); PutDouble(p + 8, v.y); PutDouble(p + 16, v.z); },
                 [](const unsigned char* p) { return LX_3dPoint(GetDouble(p), GetDouble(p + 8), GetDouble(p + 16)); })
LX_ARCHIVE_ARRAY(LX_3dVector, 24,
                 [](unsigned char* p, const LX_3dVector& v) { PutDouble(p, v.x); PutDouble(p + 8, v.y); PutDouble(p + 16, v.z); },
                 [](const unsigned char* p) { return LX_3dVector(GetDouble(p), GetDouble(p + 8), GetDouble(p + 16)); })
LX_ARCHIVE_ARRAY(LX_2dPoint, 16, [](unsigned char* p, const LX_2dPoint& v) { PutDouble(p, v.x); PutDouble(p + 8, v.y); },
                 [](const unsigned char* p) { return LX_2dPoint(GetDouble(p), GetDouble(p + 8)); })
LX_ARCHIVE_ARRAY(LX_UUID, 16, PutUuid, GetUuid)
LX_ARCHIVE_ARRAY(LX_Color, 4, [](unsigned char* p, const LX_Color& c) { PutU32(p, static_cast<unsigned int>(c)); },
                 [](const unsigned char* p) { return LX_Color(static_cast<unsigned int>(GetU32(p))); })

#undef LX_ARCHIVE_ARRAY

bool LX_BinaryArchive::WriteArray(const LX_ClassArray<LX_wString>& a) {
  // Strings vary in length, so they are written one after another behind the count instead of
  // being packed at a fixed stride.
  if (!WriteU32(a.UnsignedCount())) return false;
  for (const LX_wString& s : a)
    if (!WriteString(s)) return false;
  return true;
}

bool LX_BinaryArchive::ReadArray(LX_ClassArray<LX_wString>& a) {
  a.Empty();
  uint32_t count = 0;
  // Every stored string takes at least its 4-byte length.
  if (!ReadCount(4, &count) || count > INT_MAX) return false;
  // Elements are appended as they are read, so the array grows with the data. If one string fails,
  // the ones already read are dropped too, and the caller sees all or nothing.
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadString(a.AppendNew())) {
      a.Empty();
      return false;
    }
  }
  return true;
}

// ---- Chunks ----

bool LX_BinaryArchive::BeginWriteChunk(unsigned int typecode, int major_version, int minor_version) {
  // The major version goes in the high 32 bits and the minor in the low 32: 1 and 2 give
  // 0x0000000100000002. The casts to uint32_t stop a negative minor from spreading its sign bits
  // over the major.
  const uint64_t packed = (uint64_t{static_cast<uint32_t>(major_version)} << 32) | static_cast<uint32_t>(minor_version);
  return BeginWriteChunk(typecode, static_cast<int64_t>(packed));
}

bool LX_BinaryArchive::BeginWriteChunk(unsigned int typecode, int64_t value) {
  if (!WriteMode()) return false;
  // The header's own position is taken before anything is written, since EndWriteChunk needs it to
  // find the length field. The header holds the typecode at byte 0, the value at 4 and the length
  // at 12.
  Chunk c{typecode, value, CurrentPosition(), 0, 0};
  unsigned char header[LX_CHUNK_HEADER_SIZE];
  PutU32(header, typecode);
  PutU64(header + 4, static_cast<uint64_t>(value));
  PutU64(header + 12, 0);   // the length, patched by EndWriteChunk
  // The chunk is pushed after its header is out, so a failed call leaves no chunk open and must
  // not be paired with EndWriteChunk.
  if (!WriteRaw(sizeof header, header)) return false;
  c.content_start = CurrentPosition();
  m_chunks.push_back(c);
  return true;
}

// Seeks back to fill in the length, then returns to the end so that writing goes on there. With a
// header at 100, content from 120 and the end at 150, it writes 30 at position 112. A parent's
// length covers its children's headers as well as their content. The entry is popped first, so the
// chunk counts as closed even when this fails.
bool LX_BinaryArchive::EndWriteChunk() {
  if (!WriteMode() || m_chunks.empty()) return false;
  const Chunk c = m_chunks.back();
  m_chunks.pop_back();
  const uint64_t end = CurrentPosition();
  if (end < c.content_start) return false;
  bool ok = SeekFromStart(c.header_position + 12) && WriteU64(end - c.content_start) && SeekFromStart(end);
  // Flushed when the outermost chunk closes; inner ones would flush data whose enclosing length is
  // still zero.
  if (ok && m_chunks.empty()) ok = Flush();
  return ok;
}

// Reads a header without opening the chunk. On failure it goes back to where it began, so reaching
// the end of a parent, where ReadRaw refuses another header, leaves the position at that end.
bool LX_BinaryArchive::ReadChunkHeader(unsigned int* typecode, int64_t* value, uint64_t* length,
                                       uint64_t* header_position) {
  if (!ReadMode()) return false;
  *header_position = CurrentPosition();
  unsigned char header[LX_CHUNK_HEADER_SIZE];
  if (!ReadRaw(sizeof header, header)) {
    SeekFromStart(*header_position);
    return false;
  }
  *typecode = GetU32(header);
  *value = static_cast<int64_t>(GetU64(header + 4));
  *length = GetU64(header + 12);
  return true;
}

// Must be called right after the header is read, because the current position becomes the content
// start. The limit keeps a child inside its parent and, where known, inside the stream.
bool LX_BinaryArchive::OpenReadChunk(unsigned int typecode, int64_t value, uint64_t length,
                                     uint64_t header_position) {
  const uint64_t content_start = CurrentPosition();
  bool exact = false;
  const uint64_t limit = ReadLimit(&exact);
  // The second test matters when nothing bounds the read and limit is UINT64_MAX: it keeps
  // content_start + length from wrapping in the sums made later. Refusal returns to the header.
  if (length > limit || length > UINT64_MAX - content_start) {
    LX_ERROR("LX_BinaryArchive: chunk 0x%08X claims %llu bytes but only %llu remain", typecode,
             static_cast<unsigned long long>(length), static_cast<unsigned long long>(limit));
    SeekFromStart(header_position);
    return false;
  }
  m_chunks.push_back(Chunk{typecode, value, header_position, content_start, length});
  return true;
}

bool LX_BinaryArchive::BeginReadChunk(unsigned int typecode, int* major_version, int* minor_version) {
  unsigned int found = 0;
  int64_t value = 0;
  uint64_t length = 0, header_position = 0;
  if (!ReadChunkHeader(&found, &value, &length, &header_position)) return false;
  // A chunk of another type is not an error. The position goes back to its header, so the caller
  // can try a different typecode or skip the chunk.
  if (found != typecode) {
    SeekFromStart(header_position);
    return false;
  }
  if (!OpenReadChunk(found, value, length, header_position)) return false;
  const auto packed = static_cast<uint64_t>(value);
  // Undoes the packing of BeginWriteChunk, passing through 32-bit types so that negative versions
  // return as they were. Either pointer may be null.
  if (major_version) *major_version = static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
  if (minor_version) *minor_version = static_cast<int32_t>(static_cast<uint32_t>(packed));
  return true;
}

// Opens whatever chunk comes next and reports its type. The outputs are set once the chunk is
// open, so a failure leaves them untouched.
bool LX_BinaryArchive::BeginReadChunk(unsigned int* typecode, int64_t* value) {
  unsigned int found = 0;
  int64_t v = 0;
  uint64_t length = 0, header_position = 0;
  if (!ReadChunkHeader(&found, &v, &length, &header_position)) return false;
  if (!OpenReadChunk(found, v, length, header_position)) return false;
  if (typecode) *typecode = found;
  if (value) *value = v;
  return true;
}

// Keeps just the low 32 bits of the value. For a chunk written with versions, that half is the
// minor version.
bool LX_BinaryArchive::BeginReadChunk(unsigned int* typecode, int* value) {
  int64_t v = 0;
  if (!BeginReadChunk(typecode, &v)) return false;
  if (value) *value = static_cast<int>(v);
  return true;
}

// Moves to the end of the chunk whatever was read, so content a reader does not know or need is
// skipped and the next header is found. The chunk is popped even when the call returns false.
bool LX_BinaryArchive::EndReadChunk() {
  if (!ReadMode() || m_chunks.empty()) return false;
  const Chunk c = m_chunks.back();
  m_chunks.pop_back();
  const uint64_t end = c.content_start + c.length;
  const uint64_t pos = CurrentPosition();
  bool ok = true;
  // ReadRaw cannot cross the end, so this takes a seek or a direct Read. The position is still
  // brought back to the chunk's end.
  if (pos > end) {
    LX_ERROR("LX_BinaryArchive: %llu bytes were read past the end of chunk 0x%08X",
             static_cast<unsigned long long>(pos - end), c.typecode);
    ok = false;
  }
  if (pos != end && !SeekFromStart(end)) ok = false;
  return ok;
}

// Looks at the next header and returns to it; no chunk is opened and no EndReadChunk is due. The
// stored length is not checked here, so a chunk can be peeked at and still be refused by
// BeginReadChunk. The result also reports whether the seek back worked.
bool LX_BinaryArchive::PeekAtChunkTypecode(unsigned int* typecode, int64_t* value) {
  unsigned int found = 0;
  int64_t v = 0;
  uint64_t length = 0, header_position = 0;
  if (!ReadChunkHeader(&found, &v, &length, &header_position)) return false;
  const bool back = SeekFromStart(header_position);
  if (typecode) *typecode = found;
  if (value) *value = v;
  return back;
}

// Packs both numbers into one byte, four bits each, hence the limit of 15: version 1.2 is stored
// as 0x12.
bool LX_BinaryArchive::WriteChunkVersion(int major_version, int minor_version) {
  if (major_version < 0 || major_version > 15 || minor_version < 0 || minor_version > 15) return false;
  return WriteChar(static_cast<unsigned char>((major_version << 4) | minor_version));
}

bool LX_BinaryArchive::ReadChunkVersion(int* major_version, int* minor_version) {
  unsigned char c;
  if (!ReadChar(&c)) return false;
  if (major_version) *major_version = c >> 4;
  if (minor_version) *minor_version = c & 0x0F;
  return true;
}

// Zero means no chunk is open.
unsigned int LX_BinaryArchive::CurrentChunkTypecode() const { return m_chunks.empty() ? 0 : m_chunks.back().typecode; }

uint64_t LX_BinaryArchive::CurrentChunkLength() const {
  if (m_chunks.empty()) return 0;
  // The length of a chunk being written is unknown until it ends, so a write-only archive reports
  // the content written so far.
  if (!ReadMode()) return CurrentPosition() - m_chunks.back().content_start;
  return m_chunks.back().length;
}

uint64_t LX_BinaryArchive::CurrentChunkRemaining() const {
  if (m_chunks.empty() || !ReadMode()) return 0;
  const Chunk& c = m_chunks.back();
  const uint64_t end = c.content_start + c.length;
  const uint64_t pos = CurrentPosition();
  return end > pos ? end - pos : 0;
}

// Reads whatever is left of the innermost chunk, which may be nothing and still succeeds. The data
// gathers in a local vector, doubling from 65536 bytes, and is swapped in at the end, so bytes
// keeps its old content on failure.
bool LX_BinaryArchive::ReadChunkRemainder(std::vector<unsigned char>& bytes) {
  if (m_chunks.empty() || !ReadMode()) return false;
  const uint64_t n = CurrentChunkRemaining();
  std::vector<unsigned char> read;
  try {
    while (read.size() < n) {
      const size_t have = read.size();
      const size_t step = static_cast<size_t>(std::min<uint64_t>(n - have, std::max<size_t>(have, 65536)));
      read.resize(have + step);
      if (!ReadByte(step, read.data() + have)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  bytes.swap(read);
  return true;
}

// ---- Compressed buffers ----

bool LX_BinaryArchive::WriteCompressedBuffer(size_t sizeof_buffer, const void* buffer) {
  if (!WriteMode() || (sizeof_buffer > 0 && buffer == nullptr)) return false;
  if (!WriteU64(sizeof_buffer)) return false;
  if (sizeof_buffer == 0) return true;
  const auto* in = static_cast<const unsigned char*>(buffer);
  const uint32_t crc = static_cast<uint32_t>(crc32_z(0, in, sizeof_buffer));
  if (!WriteU32(crc)) return false;
  // The compressed length is not known yet, so a zero holds its place and the position is kept for
  // the patch at the end.
  const uint64_t length_position = CurrentPosition();
  if (!WriteU64(0)) return false;
  const uint64_t data_start = CurrentPosition();

  z_stream zs{};
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  std::vector<unsigned char> out(kIoBlock);
  size_t left = sizeof_buffer;
  bool ok = true;
  int flush = Z_NO_FLUSH;
  do {
    // zlib counts input in a 32-bit uInt, so larger buffers go in pieces of at most 1 GiB. A 3 GiB
    // buffer takes three rounds, and the third one passes Z_FINISH.
    const size_t step = std::min<size_t>(left, size_t{1} << 30);
    zs.next_in = const_cast<unsigned char*>(in);
    zs.avail_in = static_cast<uInt>(step);
    in += step;
    left -= step;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // Repeats while deflate fills the output block, since it may hold more. Room left over means
    // this piece of input is used up, so in can move on. Other return codes than Z_STREAM_ERROR,
    // such as Z_BUF_ERROR when nothing was pending, are not fatal.
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      if (deflate(&zs, flush) == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      const size_t have = out.size() - zs.avail_out;
      if (have > 0 && !WriteRaw(have, out.data())) {
        ok = false;
        break;
      }
    } while (zs.avail_out == 0);
  } while (ok && flush != Z_FINISH);
  // Reached on success and failure alike, so zlib's state is released before either return.
  deflateEnd(&zs);
  if (!ok) return false;
  const uint64_t end = CurrentPosition();
  return SeekFromStart(length_position) && WriteU64(end - data_start) && SeekFromStart(end);
}

// Reads and checks the fields before the compressed data. It does not restore the position on
// failure; its callers do that.
bool LX_BinaryArchive::ReadCompressedHeader(uint64_t* size, uint32_t* crc, uint64_t* compressed_size) {
  *crc = 0;
  *compressed_size = 0;
  if (!ReadU64(size)) return false;
  // An empty block has no CRC and no length, so nothing more may be read.
  if (*size == 0) return true;
  if (!ReadU32(crc) || !ReadU64(compressed_size)) return false;
  bool exact = false;
  const uint64_t limit = ReadLimit(&exact);
  if (*compressed_size > limit) {
    LX_ERROR("LX_BinaryArchive: a compressed buffer claims %llu bytes but only %llu remain",
             static_cast<unsigned long long>(*compressed_size), static_cast<unsigned long long>(limit));
    return false;
  }
  // Refuses claims that deflate could not meet, before a caller allocates for them: 10 compressed
  // bytes can yield at most 10320. When the product would overflow 64 bits the ratio test is
  // skipped.
  if (*size > SIZE_MAX || *compressed_size == 0 ||
      (*compressed_size < UINT64_MAX / kMaxInflateRatio && *size > *compressed_size * kMaxInflateRatio)) {
    LX_ERROR("LX_BinaryArchive: a compressed buffer of %llu bytes cannot hold the %llu bytes it claims",
             static_cast<unsigned long long>(*compressed_size), static_cast<unsigned long long>(*size));
    return false;
  }
  return true;
}

bool LX_BinaryArchive::ReadCompressedBufferSize(size_t* sizeof_buffer) {
  if (sizeof_buffer == nullptr || !ReadMode()) return false;
  const uint64_t start = CurrentPosition();
  uint64_t size = 0, compressed = 0;
  uint32_t crc = 0;
  const bool ok = ReadCompressedHeader(&size, &crc, &compressed);
  // The seek is tried first, even when the header was bad, so the block can still be read from its
  // start afterwards.
  if (!SeekFromStart(start) || !ok) return false;
  *sizeof_buffer = static_cast<size_t>(size);
  return true;
}

// sizeof_buffer must equal the stored size exactly; ReadCompressedBufferSize tells it beforehand.
// After damage is found, buffer may hold part of the data.
bool LX_BinaryArchive::ReadCompressedBuffer(size_t sizeof_buffer, void* buffer, bool* failed_crc) {
  return ReadCompressed(&sizeof_buffer, static_cast<unsigned char*>(buffer), nullptr, failed_crc);
}

// Needs no size in advance. The result is swapped into bytes after all checks pass, so a failure
// leaves the caller's vector as it was.
bool LX_BinaryArchive::ReadCompressedBuffer(std::vector<unsigned char>& bytes, bool* failed_crc) {
  std::vector<unsigned char> read;
  if (!ReadCompressed(nullptr, nullptr, &read, failed_crc)) return false;
  bytes.swap(read);
  return true;
}

// Shared by both forms: output goes to growing when given, otherwise to fixed, which must have
// room for *expected bytes. A bad header or a size mismatch returns to the block's start; damage
// or lack of memory moves past the block. failed_crc becomes true for damaged data alone, which
// tells it apart from the other failures.
bool LX_BinaryArchive::ReadCompressed(const size_t* expected, unsigned char* fixed, std::vector<unsigned char>* growing,
                                      bool* failed_crc) {
  if (failed_crc) *failed_crc = false;
  if (!ReadMode()) return false;
  const uint64_t start = CurrentPosition();
  uint64_t size = 0, compressed = 0;
  uint32_t crc = 0;
  if (!ReadCompressedHeader(&size, &crc, &compressed) || (expected != nullptr && size != *expected) ||
      (size > 0 && fixed == nullptr && growing == nullptr)) {
    SeekFromStart(start);
    return false;
  }
  if (size == 0) return true;
  const size_t sizeof_buffer = static_cast<size_t>(size);

  // Taken before any compressed byte is read, so the later error paths can skip the block however
  // far inflating got.
  const uint64_t data_end = CurrentPosition() + compressed;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    SeekFromStart(start);
    return false;
  }
  // A growing buffer starts small and doubles only when zlib has filled
  // it, so memory follows what the data really holds, never the claim.
  std::vector<unsigned char> in;
  try {
    in.resize(static_cast<size_t>(std::min<uint64_t>(compressed, kIoBlock)));
    if (growing != nullptr) growing->resize(std::min<size_t>(sizeof_buffer, kIoBlock));
  } catch (const std::bad_alloc&) {
    inflateEnd(&zs);
    SeekFromStart(start);
    return false;
  }
  // These are evaluated anew on each use, because resizing the growing vector moves its data and
  // changes its end.
  auto out = [&] { return growing != nullptr ? growing->data() : fixed; };
  auto room_end = [&] { return growing != nullptr ? growing->size() : sizeof_buffer; };
  uint64_t left = compressed;
  size_t produced = 0;
  unsigned char probe = 0;
  bool ended = false, corrupt = false, short_read = false, no_memory = false;
  // Points zlib at the free part of the output, at most 1 GiB at a time to fit uInt. It has to run
  // again after a resize, or next_out would point into released memory.
  auto window = [&] {
    zs.next_out = out() + produced;
    zs.avail_out = static_cast<uInt>(std::min<size_t>(room_end() - produced, size_t{1} << 30));
  };
  window();
  for (;;) {
    // Refills when zlib has used all of the input block, so no unread input is overwritten. Reads
    // stop at the stored compressed length.
    if (zs.avail_in == 0 && left > 0) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
      if (!ReadRaw(step, in.data())) {
        short_read = true;
        break;
      }
      left -= step;
      zs.next_in = in.data();
      zs.avail_in = static_cast<uInt>(step);
    }
    // Once the buffer is full, one more byte of output means the data is longer than stored.
    const bool probing = produced == sizeof_buffer;
    // The extra call also lets zlib take in the stream's trailer and report Z_STREAM_END, which
    // can come after the last data byte was delivered.
    if (probing) {
      zs.next_out = &probe;
      zs.avail_out = 1;
    }
    const uInt room = zs.avail_out;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const size_t made = room - zs.avail_out;
    if (probing && made > 0) {
      corrupt = true;
      break;
    }
    if (!probing) produced += made;
    if (rc == Z_STREAM_END) {
      ended = true;
      break;
    }
    // Z_BUF_ERROR just means no progress was possible, which is harmless while input remains. With
    // none left the stream was cut short, and this test is what ends the loop then.
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && zs.avail_in == 0 && left == 0)) {
      corrupt = true;
      break;
    }
    // The output window is full but more is expected. Either the vector has to grow, or just the 1
    // GiB window moves on. A claimed 200000 bytes goes through sizes 65536, 131072 and 200000.
    if (!probing && zs.avail_out == 0 && produced < sizeof_buffer) {
      if (growing != nullptr && produced == growing->size()) {
        try {
          growing->resize(std::min(sizeof_buffer, produced * 2));
        } catch (const std::bad_alloc&) {
          no_memory = true;
          break;
        }
      }
      window();
    }
  }
  // Input left after the stream's end means the stored length and the data disagree.
  const bool trailing = zs.avail_in != 0 || left != 0;
  inflateEnd(&zs);
  if (short_read || no_memory) {
    // Swapping with a temporary releases the memory, which clear() would keep.
    if (growing != nullptr) std::vector<unsigned char>().swap(*growing);
    if (no_memory) SeekFromStart(data_end);   // past the block, so a caller can go on
    return false;
  }
  if (!corrupt && (!ended || produced != sizeof_buffer || trailing)) corrupt = true;
  // Runs after the length was confirmed, so sizeof_buffer bytes really are there to be summed.
  if (!corrupt && static_cast<uint32_t>(crc32_z(0, out(), sizeof_buffer)) != crc) corrupt = true;
  if (corrupt) {
    if (failed_crc) *failed_crc = true;
    if (growing != nullptr) std::vector<unsigned char>().swap(*growing);
    LX_ERROR("LX_BinaryArchive: a compressed buffer of %llu bytes is damaged (data or CRC)",
             static_cast<unsigned long long>(sizeof_buffer));
    SeekFromStart(data_end);   // past the damaged block, so a caller can go on
    return false;
  }
  return true;
}

// For callers that keep the flag in an int. Passing a bool pointer selects the other overload, so
// this does not call itself.
bool LX_BinaryArchive::ReadCompressedBuffer(size_t sizeof_buffer, void* buffer, int* failed_crc) {
  bool failed = false;
  const bool ok = ReadCompressedBuffer(sizeof_buffer, buffer, &failed);
  if (failed_crc) *failed_crc = failed ? 1 : 0;
  return ok;
}

// ---- LX_BinaryFile ----

FILE* LX::FileOpen(const wchar_t* path, const wchar_t* mode) {
  if (path == nullptr || mode == nullptr || path[0] == 0) return nullptr;
  return _wfopen(path, mode);
}

// Null gives EOF, the same result as a failed fclose.
int LX::FileClose(FILE* fp) { return fp != nullptr ? std::fclose(fp) : EOF; }

// Measures the stream's end for read-only archives; while writing, the end would move. If any step
// fails, as on a pipe, the end stays unknown and the bounds that depend on it are not applied. The
// original position is restored before the end is accepted.
LX_BinaryFile::LX_BinaryFile(LX::archive_mode mode, FILE* fp) : LX_BinaryArchive(mode), m_fp(fp) {
  if (m_fp != nullptr && ReadMode() && !WriteMode()) {
    const off_t here = ftello(m_fp);
    if (here >= 0 && fseeko(m_fp, 0, SEEK_END) == 0) {
      const off_t end = ftello(m_fp);
      if (end >= 0 && fseeko(m_fp, here, SEEK_SET) == 0) {
        m_end = static_cast<uint64_t>(end);
        m_end_known = true;
      }
    }
  }
}

// Flushes but does not close: the FILE stays the caller's, and in write modes it must still be
// open when the archive is destroyed.
LX_BinaryFile::~LX_BinaryFile() {
  if (m_fp != nullptr && WriteMode()) std::fflush(m_fp);
}

uint64_t LX_BinaryFile::CurrentPosition() const {
  if (m_fp == nullptr) return 0;
  const off_t pos = ftello(m_fp);
  return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

bool LX_BinaryFile::SeekFromCurrentPosition(int64_t offset) {
  if (m_fp == nullptr) return false;
  const uint64_t pos = CurrentPosition();
  // Negating offset + 1 and adding 1 back avoids overflow for INT64_MIN: for -5 it gives 4 + 1 =
  // 5. A move to before the start is refused.
  if (offset < 0 && static_cast<uint64_t>(-(offset + 1)) + 1 > pos) return false;
  if (offset >= 0 && m_end_known && static_cast<uint64_t>(offset) > m_end - std::min(m_end, pos)) return false;
  return fseeko(m_fp, static_cast<off_t>(offset), SEEK_CUR) == 0;
}

bool LX_BinaryFile::SeekFromStart(uint64_t offset) {
  if (m_fp == nullptr || offset > static_cast<uint64_t>(INT64_MAX)) return false;
  // Seeking exactly to the end is allowed, as EndReadChunk needs for the last chunk in a file.
  if (m_end_known && offset > m_end) return false;
  return fseeko(m_fp, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool LX_BinaryFile::AtEnd() const {
  if (m_fp == nullptr) return true;
  if (!ReadMode()) return false;
  if (m_end_known) return CurrentPosition() >= m_end;
  // feof turns true after a read has run into the end, so with an unknown end this can be false
  // although no byte is left.
  return std::feof(m_fp) != 0;
}

bool LX_BinaryFile::GetEndPosition(uint64_t* end_position) const {
  if (!m_end_known || end_position == nullptr) return false;
  *end_position = m_end;
  return true;
}

size_t LX_BinaryFile::Read(size_t count, void* buffer) {
  return m_fp != nullptr ? std::fread(buffer, 1, count, m_fp) : 0;
}

size_t LX_BinaryFile::Write(size_t count, const void* buffer) {
  return m_fp != nullptr ? std::fwrite(buffer, 1, count, m_fp) : 0;
}

bool LX_BinaryFile::Flush() { return m_fp != nullptr && std::fflush(m_fp) == 0; }

// ---- LX_MemoryArchive ----

LX_MemoryArchive::LX_MemoryArchive(LX::archive_mode mode) : LX_BinaryArchive(mode) {}

// Borrows the bytes without copying, so they must outlive the archive. Null data counts as empty,
// and the archive then uses its own buffer.
LX_MemoryArchive::LX_MemoryArchive(const void* data, size_t size, LX::archive_mode mode)
    : LX_BinaryArchive(mode), m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0) {}

// For an archive with its own buffer, a later Write may reallocate it and make this pointer
// invalid.
const unsigned char* LX_MemoryArchive::Buffer() const { return m_data != nullptr ? m_data : m_buffer.data(); }

size_t LX_MemoryArchive::SizeOfBuffer() const { return m_data != nullptr ? m_size : m_buffer.size(); }

// Hands over the archive's own buffer without copying and rewinds to an empty one; for borrowed
// data the result is empty. End open chunks first, since their recorded positions refer to the
// buffer being taken away.
std::vector<unsigned char> LX_MemoryArchive::TakeBuffer() {
  std::vector<unsigned char> taken;
  taken.swap(m_buffer);
  m_position = 0;
  return taken;
}

bool LX_MemoryArchive::SeekFromCurrentPosition(int64_t offset) {
  if (offset < 0) {
    const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
    if (back > m_position) return false;
    m_position -= back;
    return true;
  }
  if (static_cast<uint64_t>(offset) > SizeOfBuffer() - std::min<uint64_t>(SizeOfBuffer(), m_position)) return false;
  m_position += static_cast<uint64_t>(offset);
  return true;
}

bool LX_MemoryArchive::SeekFromStart(uint64_t offset) {
  // The end itself is a valid position, for appending, but nothing beyond it is, so Write cannot
  // leave a gap.
  if (offset > SizeOfBuffer()) return false;
  m_position = offset;
  return true;
}

bool LX_MemoryArchive::GetEndPosition(uint64_t* end_position) const {
  if (end_position == nullptr) return false;
  *end_position = SizeOfBuffer();
  return true;
}

size_t LX_MemoryArchive::Read(size_t count, void* buffer) {
  const size_t size = SizeOfBuffer();
  // At the end this returns 0, and near it fewer bytes than asked; ReadRaw treats both as failure.
  if (m_position >= size) return 0;
  const size_t n = std::min<size_t>(count, size - static_cast<size_t>(m_position));
  std::memcpy(buffer, Buffer() + m_position, n);
  m_position += n;
  return n;
}

size_t LX_MemoryArchive::Write(size_t count, const void* buffer) {
  if (m_data != nullptr) return 0;   // the caller's bytes are read-only
  // Compares without forming position + count, which could overflow. With a maximum of 100 and
  // position 60, 40 bytes fit and 41 do not. The write is all or nothing.
  if (count > m_max_size || m_position > m_max_size - count) return 0;
  const size_t end = static_cast<size_t>(m_position) + count;
  try {
    // The buffer grows when the write passes its end and is not cut when it stops short, which
    // lets EndWriteChunk patch a length in the middle.
    if (end > m_buffer.size()) m_buffer.resize(end);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(m_buffer.data() + m_position, buffer, count);
  m_position = end;
  return count;
}

// Start with 0 and pass each result into the next call to sum data in pieces. Null is caught here
// because zlib answers a null buffer with its initial value, which would lose the running
// remainder.
uint32_t LX_CRC32(uint32_t current_remainder, size_t count, const void* p) {
  if (count == 0 || p == nullptr) return current_remainder;
  return static_cast<uint32_t>(crc32_z(current_remainder, static_cast<const Bytef*>(p), count));
}
