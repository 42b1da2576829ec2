// The toolkit's binary archive and the records read through it. The first
// byte picks a record class (or the raw walk of chunks, strings, arrays
// and compressed buffers); the rest is the archive. An accepted record
// writes, reads back and writes the same bytes; a compressed buffer read
// whole is exactly the size its header claims.
#include <lattix.h>

#include "FuzzSupport.h"

namespace {

fuzz::Bytes Written(LX_MemoryArchive& archive) { return archive.TakeBuffer(); }

template <class Record>
void ReadRecord(const uint8_t* data, size_t size) {
  Record record;
  LX_MemoryArchive in(data, size, LX::archive_mode::read);
  if (!record.Read(in)) return;
  LX_MemoryArchive out(LX::archive_mode::write);
  if (!record.Write(out)) return;   // a value the writer refuses (an int beyond 32 bits)
  const fuzz::Bytes first = Written(out);
  Record again;
  LX_MemoryArchive back(first.data(), first.size(), LX::archive_mode::read);
  FUZZ_CHECK(again.Read(back));
  LX_MemoryArchive out2(LX::archive_mode::write);
  FUZZ_CHECK(again.Write(out2));
  FUZZ_CHECK(Written(out2) == first);
}

void ReadUserData(const uint8_t* data, size_t size) {
  LX_Layer holder;
  LX_MemoryArchive in(data, size, LX::archive_mode::read);
  (void)in.ReadObjectUserData(holder);
  LX_MemoryArchive out(LX::archive_mode::write);
  FUZZ_CHECK(out.WriteObjectUserData(holder));
  const fuzz::Bytes first = Written(out);
  LX_Layer again;
  LX_MemoryArchive back(first.data(), first.size(), LX::archive_mode::read);
  FUZZ_CHECK(back.ReadObjectUserData(again));
  FUZZ_CHECK(again.UserDataCount() == holder.UserDataCount());
  LX_MemoryArchive out2(LX::archive_mode::write);
  FUZZ_CHECK(out2.WriteObjectUserData(again));
  FUZZ_CHECK(Written(out2) == first);
}

// Walks whatever the bytes hold: chunks (opened whatever their typecode)
// and, by the typecode's low bits, the values a reader would take from
// them.
void Walk(LX_BinaryArchive& a, int depth) {
  for (int items = 0; items < 64; ++items) {
    unsigned int typecode = 0;
    int64_t value = 0;
    if (depth < 8 && a.BeginReadChunk(&typecode, &value)) {
      const uint64_t length = a.CurrentChunkLength();
      switch (typecode & 7u) {
        case 0: Walk(a, depth + 1); break;
        case 1: {
          LX_wString s;
          (void)a.ReadString(s);
          LX_String n;
          (void)a.ReadString(n);
          break;
        }
        case 2: {
          LX_SimpleArray<double> d;
          LX_ClassArray<LX_wString> w;
          LX_SimpleArray<LX_UUID> u;
          (void)(a.ReadArray(d) && a.ReadArray(w) && a.ReadArray(u));
          break;
        }
        case 3: {
          size_t claimed = 0;
          const bool sized = a.ReadCompressedBufferSize(&claimed);
          fuzz::Bytes bytes;
          bool failed_crc = false;
          if (a.ReadCompressedBuffer(bytes, &failed_crc)) {
            FUZZ_CHECK(sized && bytes.size() == claimed);
            FUZZ_CHECK(claimed <= 1032 * length + 1032);
          }
          break;
        }
        case 4: {
          int major = 0, minor = 0;
          (void)a.ReadChunkVersion(&major, &minor);
          LX_Xform x;
          LX_BoundingBox b;
          (void)(a.ReadXform(x) && a.ReadBoundingBox(b));
          break;
        }
        case 5: {
          fuzz::Bytes rest;
          if (a.ReadChunkRemainder(rest)) FUZZ_CHECK(rest.size() <= length);
          break;
        }
        default: {
          size_t claimed = 0;
          if (a.ReadCompressedBufferSize(&claimed) && claimed <= (size_t{1} << 20)) {
            fuzz::Bytes fixed(claimed);
            bool failed_crc = false;
            (void)a.ReadCompressedBuffer(claimed, fixed.data(), &failed_crc);
          }
          break;
        }
      }
      const int depth_before = a.ChunkDepth();
      (void)a.EndReadChunk();
      FUZZ_CHECK(a.ChunkDepth() == depth_before - 1);
      continue;
    }
    if (depth > 0) return;
    unsigned char byte = 0;
    if (!a.ReadByte(1, &byte)) return;   // not a chunk here: step over a byte
  }
}

}  // namespace

// The toolkit reports every refused record; the reports are expected here
// and would only fill the log.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LX_SetErrorSink([](const char*, int, const char*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  ++data, --size;
  switch (pick % 11) {
    case 0: ReadRecord<LX_Mesh>(data, size); break;
    case 1: ReadRecord<LX_Material>(data, size); break;
    case 2: ReadRecord<LX_Layer>(data, size); break;
    case 3: ReadRecord<LX_Light>(data, size); break;
    case 4: ReadRecord<LX_ModelObjectAttributes>(data, size); break;
    case 5: ReadRecord<LX_Viewport>(data, size); break;
    case 6: ReadRecord<LX_ModelView>(data, size); break;
    case 7: ReadRecord<LX_ModelRenderSettings>(data, size); break;
    case 8: ReadRecord<LX_ModelUnitsAndTolerances>(data, size); break;
    case 9: ReadUserData(data, size); break;
    default: {
      LX_MemoryArchive archive(data, size, LX::archive_mode::read);
      Walk(archive, 0);
      break;
    }
  }
  return 0;
}
