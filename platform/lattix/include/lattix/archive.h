// The toolkit's binary archive: typed values, chunks and compressed buffers.
//
// LX_BinaryArchive is abstract over a byte stream: a derived class supplies
// the position, the two seeks, the end test, raw Read/Write and Flush.
// LX_BinaryFile works over a caller's FILE*, LX_MemoryArchive over a growable
// buffer (writing) or a caller's bytes (reading). Every typed call answers
// true on success; a read past the end of the data, or past the end of the
// chunk being read, answers false and reads nothing.
//
// On-disk format (everything little-endian):
//   bool          1 byte, 0 or 1 (any other value reads as true)
//   char/byte     1 byte
//   short         2 bytes; int and "long" 4 bytes; int64 8 bytes
//   float/double  IEEE 754, 4 / 8 bytes
//   colour        4 bytes, the packed 0xAABBGGRR value
//   UUID          16 bytes: Data1 (4), Data2 (2), Data3 (2), Data4 (8 bytes as stored)
//   point/vector  3 doubles (2d: 2); xform 16 doubles, row by row;
//                 bounding box min then max; plane origin, x, y, z axes, equation (4 doubles);
//                 line from then to
//   wide string   uint32 n = UTF-16 code units including the terminating 0
//                 (0 for an empty string), then the n units; the last unit is 0
//   narrow string uint32 n = bytes including the terminating 0 (0 when empty),
//                 then the n bytes (UTF-8); the last byte is 0
//   array         uint32 count, then count elements in their own encoding
//   chunk         uint32 typecode, int64 value, uint64 length, then length
//                 bytes of content. BeginWriteChunk(typecode, value) stores
//                 the value as given; BeginWriteChunk(typecode, major, minor)
//                 stores (major << 32) | (uint32)minor, which
//                 BeginReadChunk(typecode, &major, &minor) unpacks.
//   chunk version 1 byte: major in the high 4 bits, minor in the low 4 bits
//                 (WriteChunkVersion refuses values outside 0..15)
//   compressed    uint64 size of the data; when size > 0: uint32 CRC-32 of
//   buffer        the data, uint64 n, then n bytes of zlib stream
//   object user   chunk LX_USERDATA_LIST_CHUNK (version 1.0) holding one
//   data          chunk LX_USERDATA_CHUNK (1.0) per record: class UUID,
//                 record UUID, application UUID, int copy count, xform, then
//                 a chunk LX_USERDATA_DATA_CHUNK (value 0) with what the
//                 record's Write wrote
//
// Robustness: every length taken from the stream (strings, arrays, chunks,
// compressed buffers) is checked against what remains in the enclosing chunk
// and, when the stream knows its end, in the stream, before anything is
// allocated; a stream that does not know its end is read in growing blocks,
// so memory follows the bytes actually present. A compressed buffer's size
// may claim at most what zlib can produce from its compressed bytes (1032 to
// 1); ReadCompressedBuffer then requires exactly that size, the end of the
// zlib stream and a matching CRC. Read into a vector, a buffer is inflated in
// steps and memory grows with what zlib produces, never to the claim up
// front. Corrupt data is reported through LX_Error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "lattix/arrays.h"
#include "lattix/boundingbox.h"
#include "lattix/color.h"
#include "lattix/geometry.h"
#include "lattix/plane.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"
#include "lattix/xform.h"

class LX_Object;

namespace LX {
enum class archive_mode : unsigned int {
  unset_archive_mode = 0,
  read = 1,
  write = 2,
  readwrite = 3,
  read_model = 5,    // reading a model file
  write_model = 6,   // writing a model file
};
}  // namespace LX

// The anonymous chunk: a chunk that only frames a record.
constexpr unsigned int LX_ANONYMOUS_CHUNK = 0x40008000u;
constexpr unsigned int LX_USERDATA_LIST_CHUNK = 0x20008001u;
constexpr unsigned int LX_USERDATA_CHUNK = 0x20008002u;
constexpr unsigned int LX_USERDATA_DATA_CHUNK = 0x20008003u;

// Size of a chunk header on disk.
constexpr unsigned int LX_CHUNK_HEADER_SIZE = 20;

class LX_BinaryArchive {
 public:
  explicit LX_BinaryArchive(LX::archive_mode mode);
  virtual ~LX_BinaryArchive();
  LX_BinaryArchive(const LX_BinaryArchive&) = delete;
  LX_BinaryArchive& operator=(const LX_BinaryArchive&) = delete;

  LX::archive_mode Mode() const { return m_mode; }
  bool ReadMode() const;    // read, readwrite, read_model
  bool WriteMode() const;   // write, readwrite, write_model

  // ---- The stream, supplied by a derived class ----
  virtual uint64_t CurrentPosition() const = 0;
  virtual bool SeekFromCurrentPosition(int64_t offset) = 0;
  virtual bool SeekFromStart(uint64_t offset) = 0;
  virtual bool AtEnd() const = 0;
  // The position just past the readable data, when the stream knows it.
  // The base does not know and answers false.
  virtual bool GetEndPosition(uint64_t* end_position) const;

  // ---- Raw bytes and scalars ----
  bool WriteByte(size_t count, const void* bytes);
  bool ReadByte(size_t count, void* bytes);
  bool WriteChar(char c);
  bool WriteChar(unsigned char c);
  bool WriteChar(size_t count, const char* s);
  bool ReadChar(char* c);
  bool ReadChar(unsigned char* c);
  bool ReadChar(size_t count, char* s);
  bool WriteBool(bool b);
  bool ReadBool(bool* b);
  bool ReadBool(bool& b) { return ReadBool(&b); }
  bool WriteShort(short i);
  bool WriteShort(unsigned short i);
  bool ReadShort(short* i);
  bool ReadShort(unsigned short* i);
  bool WriteInt(int i);
  bool WriteInt(unsigned int i);
  bool WriteInt(size_t count, const int* i);
  bool ReadInt(int* i);
  bool ReadInt(unsigned int* i);
  bool ReadInt(int& i) { return ReadInt(&i); }
  bool ReadInt(unsigned int& i) { return ReadInt(&i); }
  bool ReadInt(size_t count, int* i);
  // 32 bits on disk whatever the type's size here; a value that does not
  // fit in 32 bits is refused.
  bool WriteLong(int i) { return WriteInt(i); }
  bool WriteLong(unsigned int i) { return WriteInt(i); }
  bool WriteLong(long i);
  bool WriteLong(unsigned long i);
  bool ReadLong(int* i) { return ReadInt(i); }
  bool ReadLong(unsigned int* i) { return ReadInt(i); }
  bool ReadLong(long* i);
  bool ReadLong(unsigned long* i);
  bool WriteInt64(int64_t i);
  bool ReadInt64(int64_t* i);
  bool WriteFloat(float f);
  bool WriteFloat(size_t count, const float* f);
  bool ReadFloat(float* f);
  bool ReadFloat(float& f) { return ReadFloat(&f); }
  bool ReadFloat(size_t count, float* f);
  bool WriteDouble(double d);
  bool WriteDouble(size_t count, const double* d);
  bool ReadDouble(double* d);
  bool ReadDouble(double& d) { return ReadDouble(&d); }
  bool ReadDouble(size_t count, double* d);

  // ---- Toolkit values ----
  bool WriteColor(const LX_Color& color);
  bool ReadColor(LX_Color& color);
  bool WriteUuid(const LX_UUID& uuid);
  bool ReadUuid(LX_UUID& uuid);
  bool WritePoint(const LX_3dPoint& p);
  bool ReadPoint(LX_3dPoint& p);
  bool WritePoint(const LX_2dPoint& p);
  bool ReadPoint(LX_2dPoint& p);
  bool WriteVector(const LX_3dVector& v);
  bool ReadVector(LX_3dVector& v);
  bool WriteVector(const LX_2dVector& v);
  bool ReadVector(LX_2dVector& v);
  bool WriteXform(const LX_Xform& xform);
  bool ReadXform(LX_Xform& xform);
  bool WriteBoundingBox(const LX_BoundingBox& box);
  bool ReadBoundingBox(LX_BoundingBox& box);
  bool WritePlane(const LX_Plane& plane);
  bool ReadPlane(LX_Plane& plane);
  bool WriteLine(const LX_Line& line);
  bool ReadLine(LX_Line& line);

  // ---- Strings ----
  bool WriteString(const LX_wString& s);
  bool WriteString(const wchar_t* s);      // null writes an empty string
  bool ReadString(LX_wString& s);
  bool WriteString(const LX_String& s);
  bool WriteString(const char* s);         // null writes an empty string
  bool ReadString(LX_String& s);

  // ---- Arrays (uint32 count, then the elements) ----
  bool WriteArray(const LX_SimpleArray<int>& a);
  bool ReadArray(LX_SimpleArray<int>& a);
  bool WriteArray(const LX_SimpleArray<float>& a);
  bool ReadArray(LX_SimpleArray<float>& a);
  bool WriteArray(const LX_SimpleArray<double>& a);
  bool ReadArray(LX_SimpleArray<double>& a);
  bool WriteArray(const LX_SimpleArray<unsigned char>& a);
  bool ReadArray(LX_SimpleArray<unsigned char>& a);
  bool WriteArray(const LX_SimpleArray<LX_3dPoint>& a);
  bool ReadArray(LX_SimpleArray<LX_3dPoint>& a);
  bool WriteArray(const LX_SimpleArray<LX_3dVector>& a);
  bool ReadArray(LX_SimpleArray<LX_3dVector>& a);
  bool WriteArray(const LX_SimpleArray<LX_2dPoint>& a);
  bool ReadArray(LX_SimpleArray<LX_2dPoint>& a);
  bool WriteArray(const LX_SimpleArray<LX_UUID>& a);
  bool ReadArray(LX_SimpleArray<LX_UUID>& a);
  bool WriteArray(const LX_SimpleArray<LX_Color>& a);
  bool ReadArray(LX_SimpleArray<LX_Color>& a);
  bool WriteArray(const LX_ClassArray<LX_wString>& a);
  bool ReadArray(LX_ClassArray<LX_wString>& a);

  // ---- Chunks ----
  bool BeginWriteChunk(unsigned int typecode, int major_version, int minor_version);
  bool BeginWriteChunk(unsigned int typecode, int64_t value);
  // Patches the chunk's length; ending the outermost chunk flushes the stream.
  bool EndWriteChunk();
  // Opens the next chunk only when its typecode matches; otherwise (or when
  // the next bytes are not a sound chunk) the position stays and the answer
  // is false.
  bool BeginReadChunk(unsigned int typecode, int* major_version, int* minor_version);
  // Opens the next chunk whatever its typecode.
  bool BeginReadChunk(unsigned int* typecode, int64_t* value);
  bool BeginReadChunk(unsigned int* typecode, int* value);
  // Moves to the end of the chunk, skipping what was not read. False when
  // more was read than the chunk holds, when no chunk is open, or when the
  // end cannot be reached; the chunk is closed in every case.
  bool EndReadChunk();
  // The next chunk's typecode (and value) without moving.
  bool PeekAtChunkTypecode(unsigned int* typecode, int64_t* value = nullptr);
  bool WriteChunkVersion(int major_version, int minor_version);
  bool ReadChunkVersion(int* major_version, int* minor_version);
  int ChunkDepth() const { return static_cast<int>(m_chunks.size()); }
  unsigned int CurrentChunkTypecode() const;   // 0 outside any chunk
  uint64_t CurrentChunkLength() const;         // content bytes; 0 outside
  uint64_t CurrentChunkRemaining() const;      // content bytes not yet read or written past; 0 outside
  // Reads what is left of the chunk being read into bytes (replaced only on
  // success), in blocks, so that a chunk length the stream cannot vouch for
  // costs only the bytes that really arrive. False outside a chunk or when
  // the bytes are not all there.
  bool ReadChunkRemainder(std::vector<unsigned char>& bytes);

  // ---- Compressed buffers (zlib, CRC-32) ----
  bool WriteCompressedBuffer(size_t sizeof_buffer, const void* buffer);
  // The size of the next compressed buffer, without moving. False when the
  // next bytes are not a sound compressed buffer header.
  bool ReadCompressedBufferSize(size_t* sizeof_buffer);
  // Reads a buffer of exactly sizeof_buffer bytes. Data that does not
  // decompress to the stored size and CRC sets *failed_crc and answers
  // false; a short stream answers false with *failed_crc false. A size that
  // does not match the stored one answers false without moving.
  bool ReadCompressedBuffer(size_t sizeof_buffer, void* buffer, bool* failed_crc);
  bool ReadCompressedBuffer(size_t sizeof_buffer, void* buffer, int* failed_crc);
  // Reads the next buffer, whatever its stored size, into bytes (replaced
  // only on success). It is inflated in steps into memory that grows with
  // what zlib really produces, up to the stored size, so a size claimed
  // beyond the data costs nothing. Failures as above.
  bool ReadCompressedBuffer(std::vector<unsigned char>& bytes, bool* failed_crc);

  // ---- User data of an object ----
  // Writes every record whose Archive() is true (unknown records under their
  // original class). False when a record fails to write.
  bool WriteObjectUserData(const LX_Object& object);
  // Reads a user-data list and attaches the records. A record whose class is
  // not registered, or whose Read fails, is kept as LX_UnknownUserData. A
  // record whose uuid is already on the object is dropped. False when the
  // list is missing or damaged (the sound records are still attached).
  bool ReadObjectUserData(LX_Object& object);

 protected:
  virtual size_t Read(size_t count, void* buffer) = 0;
  virtual size_t Write(size_t count, const void* buffer) = 0;
  virtual bool Flush() = 0;

 private:
  struct Chunk {
    unsigned int typecode;
    int64_t value;
    uint64_t header_position;
    uint64_t content_start;
    uint64_t length;   // declared length (reading)
  };

  bool WriteRaw(size_t count, const void* p);
  bool ReadRaw(size_t count, void* p);
  bool WriteU16(uint16_t v);
  bool WriteU32(uint32_t v);
  bool WriteU64(uint64_t v);
  bool ReadU16(uint16_t* v);
  bool ReadU32(uint32_t* v);
  bool ReadU64(uint64_t* v);
  // Bytes that can still be read here (chunk and stream bounds); *exact
  // tells whether the stream's own end was part of the bound.
  uint64_t ReadLimit(bool* exact) const;
  bool ReadCounted(uint64_t count, size_t element_size, std::vector<unsigned char>& bytes);
  bool ReadCount(size_t element_size, uint32_t* count);
  bool ReadChunkHeader(unsigned int* typecode, int64_t* value, uint64_t* length, uint64_t* header_position);
  bool OpenReadChunk(unsigned int typecode, int64_t value, uint64_t length, uint64_t header_position);
  bool ReadCompressedHeader(uint64_t* size, uint32_t* crc, uint64_t* compressed_size);
  // Inflates the next buffer into fixed (exactly *expected bytes) or into
  // growing (any stored size).
  bool ReadCompressed(const size_t* expected, unsigned char* fixed, std::vector<unsigned char>* growing,
                      bool* failed_crc);
  bool ReadOneUserData(LX_Object& object);

  LX::archive_mode m_mode;
  std::vector<Chunk> m_chunks;
};

// An archive over a C stream the caller opened (and closes). Positions are
// the stream's own. In a read mode the stream's length is taken when the
// archive is made.
class LX_BinaryFile : public LX_BinaryArchive {
 public:
  LX_BinaryFile(LX::archive_mode mode, FILE* fp);
  ~LX_BinaryFile() override;   // flushes in a write mode

  FILE* File() const { return m_fp; }

  uint64_t CurrentPosition() const override;
  bool SeekFromCurrentPosition(int64_t offset) override;
  bool SeekFromStart(uint64_t offset) override;
  bool AtEnd() const override;
  bool GetEndPosition(uint64_t* end_position) const override;

 protected:
  size_t Read(size_t count, void* buffer) override;
  size_t Write(size_t count, const void* buffer) override;
  bool Flush() override;

 private:
  FILE* m_fp;
  uint64_t m_end = 0;
  bool m_end_known = false;
};

// An archive in memory. Writing fills a growable buffer (seeks go anywhere
// up to its size); reading goes over the caller's bytes, which must outlive
// the archive.
class LX_MemoryArchive : public LX_BinaryArchive {
 public:
  explicit LX_MemoryArchive(LX::archive_mode mode = LX::archive_mode::write);
  LX_MemoryArchive(const void* data, size_t size, LX::archive_mode mode = LX::archive_mode::read);

  const unsigned char* Buffer() const;
  size_t SizeOfBuffer() const;
  std::vector<unsigned char> TakeBuffer();   // leaves the archive empty at position 0
  // Writes that would make the buffer larger fail, like a full device.
  void SetMaximumSize(size_t size) { m_max_size = size; }

  uint64_t CurrentPosition() const override { return m_position; }
  bool SeekFromCurrentPosition(int64_t offset) override;
  bool SeekFromStart(uint64_t offset) override;
  bool AtEnd() const override { return m_position >= SizeOfBuffer(); }
  bool GetEndPosition(uint64_t* end_position) const override;

 protected:
  size_t Read(size_t count, void* buffer) override;
  size_t Write(size_t count, const void* buffer) override;
  bool Flush() override { return true; }

 private:
  std::vector<unsigned char> m_buffer;     // writing
  const unsigned char* m_data = nullptr;   // reading
  size_t m_size = 0;                       // reading
  uint64_t m_position = 0;
  size_t m_max_size = SIZE_MAX;
};

// The CRC-32 that compressed buffers carry (zlib's), continued over count
// more bytes from a previous value (0 to start).
uint32_t LX_CRC32(uint32_t current_remainder, size_t count, const void* p);
