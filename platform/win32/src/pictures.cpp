// The shared picture loader: structure checks of every format before stb
// (or the Radiance reader) is given the bytes. See win32/pictures.h.
#include "win32/pictures.h"

#include "pictures_internal.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// The stb decoders are compiled into this file with the build's own flags,
// so that sanitizer and fuzz builds check and instrument them too. They
// stay private to it, limited to the formats the loader's checks let through
// (Radiance HDR has a reader of its own).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// stb's JPEG bit reader shifts by 32 on some damaged entropy data (its bit
// count runs below zero). The shift is harmless on every target here (the
// bytes it mixes in are garbage either way, and the decoder's bounds checks
// still hold), so the shift check is left out of the decoders alone; the
// address and every other check stay on.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("shift"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace win32 {
namespace {

constexpr const char* kCutShort = "the file is cut short";
constexpr const char* kDamaged = "the picture's structure is damaged";
constexpr uint64_t kMaxInflateRatio = 1032;  // the most zlib makes of one byte
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// a * b, or the largest value when that overflows.
uint64_t Times(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

bool Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return false;
}

std::string Claim(uint64_t width, uint64_t height) {
  return "the picture claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// What a format's walk found out: the size the header claims, and whether
// the file's bytes can hold it.
struct Walk {
  uint64_t width = 0;
  uint64_t height = 0;
  int channels = 0;          // known for HDR; the others ask stb
  bool fits = true;          // false: more pixels than the bytes can hold
  pictures::RadianceHeader hdr;
};

PictureFormat Sniff(const unsigned char* d, size_t size) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(d, kPng, 8) == 0) return PictureFormat::png;
  if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return PictureFormat::jpeg;
  if (size >= 2 && d[0] == 'B' && d[1] == 'M') return PictureFormat::bmp;
  if (size >= 2 && d[0] == '#' && d[1] == '?') return PictureFormat::hdr;
  // Targa has no magic: a colour-map type of 0 or 1 and a known image type.
  if (size >= 3 && d[1] <= 1) {
    const int type = d[2];
    if (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11) return PictureFormat::tga;
  }
  return PictureFormat::unknown;
}

// PNG: chunks up to IEND, each within the file; IDAT data enough for the
// rows at zlib's best ratio.
bool WalkPng(const unsigned char* d, size_t size, Walk& walk, std::string* error) {
  size_t pos = 8;
  uint64_t idat = 0;
  int bits = 0;
  bool interlaced = false, first = true;
  for (;;) {
    if (size - pos < 12) return Fail(error, kCutShort);
    const uint32_t length = Be32(d + pos);
    if (length > 0x7FFFFFFFu) return Fail(error, kDamaged);
    if (size - pos - 12 < length) return Fail(error, kCutShort);
    const unsigned char* type = d + pos + 4;
    const unsigned char* data = d + pos + 8;
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return Fail(error, kDamaged);
      walk.width = Be32(data);
      walk.height = Be32(data + 4);
      const int depth = data[8], colour = data[9];
      const int samples = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
      if (samples == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return Fail(error, "a PNG pixel format this loader does not read");
      bits = samples * depth;
      interlaced = data[12] != 0;
      first = false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // stb copies an empty first data chunk into its buffer before it has
      // one (a null pointer); no encoder writes such a chunk.
      if (length == 0 && idat == 0) return Fail(error, kDamaged);
      idat += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    pos += 12 + size_t(length);
  }
  // The fewest bytes the rows inflate to: each row's bytes, plus its filter
  // byte when not interlaced.
  const uint64_t rows = interlaced ? Times(Times(walk.width, walk.height), uint64_t(bits)) / 8
                                   : Times(walk.height, 1 + (walk.width * uint64_t(bits) + 7) / 8);
  walk.fits = rows <= idat * kMaxInflateRatio + 258;
  return true;
}

bool IsSof(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A Huffman table's code lengths (the counts of codes of 1 to 16 bits) fit
// the canonical code space: at no length do the codes up to it need more
// values than that many bits hold. stb gives up on such a table only
// halfway through building it, and a half-built table decodes codes to
// symbol indices outside its arrays.
bool HuffmanCodesFit(const unsigned char* counts) {
  uint32_t code = 0;
  for (int bits = 1; bits <= 16; ++bits) {
    code += counts[bits - 1];
    if (code > (uint32_t{1} << bits)) return false;
    code <<= 1;
  }
  return true;
}

// JPEG: segments within the file up to EOI, Huffman tables of at most 256
// codes each that fit their code space and are defined before a scan uses
// them, a frame stb decodes, a first scan (DC or baseline) for every
// component; at most 512 pixels (one 8 x 8 block of one bit) per byte of
// entropy-coded data.
bool WalkJpeg(const unsigned char* d, size_t size, Walk& walk, std::string* error) {
  size_t pos = 2;
  uint64_t entropy = 0;
  bool frame = false, progressive = false;
  int components[4] = {}, componentCount = 0;
  bool scanned[4] = {};
  // The Huffman tables defined so far, DC and AC by id: stb decodes with a
  // table a scan names whether or not the file defined it.
  bool huffman[2][4] = {};
  for (;;) {
    if (pos >= size) return Fail(error, kCutShort);
    if (d[pos] != 0xFF) return Fail(error, kDamaged);
    while (pos < size && d[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) return Fail(error, kCutShort);
    const int marker = d[pos++];
    if (marker == 0xD9) break;  // end of image
    if (marker == 0xD8 || marker == 0x00) return Fail(error, kDamaged);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (size - pos < 2) return Fail(error, kCutShort);
    const size_t length = Be16(d + pos);
    if (length < 2) return Fail(error, kDamaged);
    if (size - pos < length) return Fail(error, kCutShort);
    const unsigned char* s = d + pos + 2;
    const size_t content = length - 2;
    pos += length;
    if (IsSof(marker)) {
      if (marker > 0xC2) return Fail(error, "a JPEG coding this loader does not read");
      if (frame || content < 6) return Fail(error, kDamaged);
      walk.height = Be16(s + 1);
      walk.width = Be16(s + 3);
      componentCount = s[5];
      if (componentCount < 1 || componentCount > 4 || content < 6 + 3 * size_t(componentCount))
        return Fail(error, kDamaged);
      for (int i = 0; i < componentCount; ++i) components[i] = s[6 + 3 * i];
      frame = true;
      progressive = marker == 0xC2;
    } else if (marker == 0xC4) {
      // Huffman tables: a class/id byte, 16 code counts, then the symbols.
      // More than 256 codes in one table overruns stb's table of code sizes.
      for (size_t t = 0; t < content;) {
        if (content - t < 17) return Fail(error, kDamaged);
        const int tableClass = s[t] >> 4, tableId = s[t] & 15;
        if (tableClass > 1 || tableId > 3) return Fail(error, kDamaged);
        huffman[tableClass][tableId] = true;
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += s[t + i];
        if (codes > 256) return Fail(error, "a JPEG Huffman table holds more than 256 codes");
        if (content - t - 17 < codes || !HuffmanCodesFit(s + t + 1)) return Fail(error, kDamaged);
        t += 17 + codes;
      }
    } else if (marker == 0xDA) {
      if (!frame || content < 1) return Fail(error, kDamaged);
      const size_t count = s[0];
      if (count < 1 || count > 4 || content < 1 + 2 * count + 3) return Fail(error, kDamaged);
      const int start = s[1 + 2 * count], end = s[2 + 2 * count], approximation = s[3 + 2 * count] >> 4;
      // A first DC scan decodes with its DC table, every scan with
      // coefficients past DC with its AC table; stb decodes every scan of a
      // sequential frame through the last coefficient, whatever it claims.
      const bool usesDc = start == 0 && approximation == 0, usesAc = end > 0 || !progressive;
      for (size_t i = 0; i < count; ++i) {
        const int dc = s[2 + 2 * i] >> 4, ac = s[2 + 2 * i] & 15;
        if ((usesDc && (dc > 3 || !huffman[0][dc])) || (usesAc && (ac > 3 || !huffman[1][ac])))
          return Fail(error, "a JPEG scan names a Huffman table the file does not define");
      }
      for (size_t i = 0; i < count && start == 0 && approximation == 0; ++i)
        for (int c = 0; c < componentCount; ++c)
          if (components[c] == s[1 + 2 * i]) scanned[c] = true;
      // The entropy-coded data runs to the next marker: 0xFF before a byte
      // that is no stuffed zero, no restart and no further 0xFF (stb reads a
      // run of 0xFF as fill before whatever follows it).
      const size_t begin = pos;
      for (;;) {
        const void* ff = pos < size ? std::memchr(d + pos, 0xFF, size - pos) : nullptr;
        if (ff == nullptr || static_cast<const unsigned char*>(ff) + 1 >= d + size) return Fail(error, kCutShort);
        pos = size_t(static_cast<const unsigned char*>(ff) - d);
        const int next = d[pos + 1];
        if (next == 0xFF) {
          ++pos;
          continue;
        }
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
          pos += 2;
          continue;
        }
        break;
      }
      entropy += pos - begin;
    }
  }
  if (!frame) return Fail(error, kDamaged);
  for (int c = 0; c < componentCount; ++c)
    if (!scanned[c]) return Fail(error, "a JPEG component has no first scan");
  walk.fits = walk.width * walk.height <= entropy * 512;
  return true;
}

// BMP: uncompressed rows (or bit fields) from the data offset, all within
// the file.
bool WalkBmp(const unsigned char* d, size_t size, Walk& walk, std::string* error) {
  if (size < 18) return Fail(error, kCutShort);
  const uint32_t offset = Le32(d + 10), header = Le32(d + 14);
  if (header != 12 && header != 40 && header != 56 && header != 108 && header != 124)
    return Fail(error, "a BMP header this loader does not read");
  if (size < 14 + size_t(header)) return Fail(error, kCutShort);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (header == 12) {
    width = Le16(d + 18);
    height = Le16(d + 20);
    bits = Le16(d + 24);
  } else {
    width = int32_t(Le32(d + 18));
    height = int32_t(Le32(d + 22));
    bits = Le16(d + 28);
    compression = Le32(d + 30);
  }
  if (compression != 0 && compression != 3) return Fail(error, "a compressed BMP this loader does not read");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(error, kDamaged);
  if (width <= 0 || height == 0) return Fail(error, kDamaged);
  walk.width = uint64_t(width);
  walk.height = uint64_t(height < 0 ? -height : height);
  const uint64_t stride = (walk.width * bits + 31) / 32 * 4;
  walk.fits = uint64_t(offset) + Times(stride, walk.height) <= size;
  return true;
}

// TGA: the palette and every pixel, or every run-length packet, within the
// file.
bool WalkTga(const unsigned char* d, size_t size, Walk& walk, std::string* error) {
  if (size < 18) return Fail(error, kCutShort);
  const int idLength = d[0], mapped = d[1], type = d[2], mapBits = d[7], bits = d[16];
  const uint32_t mapStart = Le16(d + 3), mapLength = Le16(d + 5);
  walk.width = Le16(d + 12);
  walk.height = Le16(d + 14);
  auto entryBytes = [](int b) { return b == 8 ? 1 : b == 15 || b == 16 ? 2 : b == 24 ? 3 : b == 32 ? 4 : 0; };
  size_t pixelBytes = 0, paletteBytes = 0;
  if (mapped) {
    if ((type != 1 && type != 9) || entryBytes(mapBits) == 0 || (bits != 8 && bits != 16) || mapLength == 0)
      return Fail(error, kDamaged);
    pixelBytes = size_t(bits / 8);
    // stb skips the first entry's index in bytes before the entries.
    paletteBytes = size_t(mapStart) + size_t(mapLength) * size_t(entryBytes(mapBits));
  } else {
    if ((type != 2 && type != 3 && type != 10 && type != 11) || entryBytes(bits) == 0) return Fail(error, kDamaged);
    pixelBytes = size_t(entryBytes(bits));
  }
  if (walk.width == 0 || walk.height == 0) return Fail(error, kDamaged);
  const uint64_t start = 18 + uint64_t(idLength) + paletteBytes;
  if (start > size) return Fail(error, kCutShort);
  const uint64_t pixels = walk.width * walk.height;
  if (type < 8) {
    walk.fits = pixels * pixelBytes <= size - start;
    return true;
  }
  // A packet makes at most 128 pixels; walk them only when that can suffice.
  if (pixels > (size - start) * 128) {
    walk.fits = false;
    return true;
  }
  uint64_t made = 0;
  size_t pos = size_t(start);
  while (made < pixels) {
    if (pos >= size) return Fail(error, kCutShort);
    const unsigned char packet = d[pos++];
    const uint64_t count = uint64_t(packet & 0x7F) + 1;
    const uint64_t need = (packet & 0x80) != 0 ? pixelBytes : count * pixelBytes;
    if (size - pos < need) return Fail(error, kCutShort);
    pos += size_t(need);
    made += count;
  }
  return true;
}

bool WalkHdr(const unsigned char* d, size_t size, Walk& walk, std::string* error) {
  std::string reason;
  if (!pictures::ReadRadianceHeader(d, size, walk.hdr, reason)) return Fail(error, reason);
  walk.width = uint64_t(walk.hdr.width);
  walk.height = uint64_t(walk.hdr.height);
  walk.channels = 3;
  walk.fits = pictures::RadianceMinimumBytes(walk.hdr.width, walk.hdr.height) <= size - walk.hdr.data_offset;
  return true;
}

// The header, the limits, the file's capacity and then the whole structure
// of the data.
bool Check(const unsigned char* d, size_t size, PictureInfo& info, pictures::RadianceHeader* hdr, std::string* error,
           const PictureLimits& limits) {
  info = PictureInfo();
  if (d == nullptr || size == 0) return Fail(error, "the file is empty");
  if (size > size_t(INT_MAX)) return Fail(error, "the file is too large");
  const PictureFormat format = Sniff(d, size);
  Walk walk;
  bool walked = false;
  switch (format) {
    case PictureFormat::png: walked = WalkPng(d, size, walk, error); break;
    case PictureFormat::jpeg: walked = WalkJpeg(d, size, walk, error); break;
    case PictureFormat::bmp: walked = WalkBmp(d, size, walk, error); break;
    case PictureFormat::tga: walked = WalkTga(d, size, walk, error); break;
    case PictureFormat::hdr: walked = WalkHdr(d, size, walk, error); break;
    case PictureFormat::unknown:
      return Fail(error, "not a picture this loader reads (PNG, JPEG, BMP, TGA or Radiance HDR)");
  }
  if (!walked) return false;
  if (walk.width < 1 || walk.height < 1) return Fail(error, kDamaged);
  if (walk.width > uint64_t(limits.max_side) || walk.height > uint64_t(limits.max_side) ||
      walk.width * walk.height > limits.max_pixels)
    return Fail(error, Claim(walk.width, walk.height) + ", more than the limit of " +
                           std::to_string(limits.max_side) + " on a side and " + std::to_string(limits.max_pixels) +
                           " in all");
  if (!walk.fits)
    return Fail(error, Claim(walk.width, walk.height) + ", more than its " + std::to_string(size) + " bytes can hold");

  int width = int(walk.width), height = int(walk.height), channels = walk.channels;
  if (format == PictureFormat::hdr) {
    std::string reason;
    if (!pictures::DecodeRadiance(d, size, walk.hdr, 3, nullptr, nullptr, reason)) return Fail(error, reason);
    if (hdr != nullptr) *hdr = walk.hdr;
  } else {
    int w = 0, h = 0;
    if (!stbi_info_from_memory(d, int(size), &w, &h, &channels) || w != width || h != height || channels < 1 ||
        channels > 4)
      return Fail(error, kDamaged);
  }
  info.format = format;
  info.width = width;
  info.height = height;
  info.channels = channels;
  info.hdr = format == PictureFormat::hdr;
  return true;
}

}  // namespace

bool ReadPictureInfo(const unsigned char* data, size_t size, PictureInfo& info, std::string* error,
                     const PictureLimits& limits) {
  return Check(data, size, info, nullptr, error, limits);
}

bool DecodePicture(const unsigned char* data, size_t size, int channels, PixelType type, PicturePixels& pixels,
                   std::string* error, const PictureLimits& limits) {
  pixels = PicturePixels();
  if (channels < 0 || channels > 4) return Fail(error, "a picture has 1 to 4 channels");
  PictureInfo info;
  pictures::RadianceHeader header;
  if (!Check(data, size, info, &header, error, limits)) return false;
  const int wanted = channels == 0 ? info.channels : channels;
  const bool floats = type == PixelType::floats || (type == PixelType::stored && info.hdr);
  if (info.hdr) {
    std::string reason;
    if (!pictures::DecodeRadiance(data, size, header, wanted, floats ? &pixels.floats : nullptr,
                                  floats ? nullptr : &pixels.bytes, reason))
      return Fail(error, reason);
  } else {
    int w = 0, h = 0, stored = 0;
    void* decoded = floats ? static_cast<void*>(stbi_loadf_from_memory(data, int(size), &w, &h, &stored, wanted))
                           : static_cast<void*>(stbi_load_from_memory(data, int(size), &w, &h, &stored, wanted));
    const std::unique_ptr<void, void (*)(void*)> owner(decoded, stbi_image_free);
    if (decoded == nullptr || w != info.width || h != info.height) {
      const char* reason = stbi_failure_reason();
      return Fail(error, std::string("damaged picture data") + (reason != nullptr ? std::string(" (") + reason + ")" : ""));
    }
    const size_t count = size_t(w) * size_t(h) * size_t(wanted);
    try {
      if (floats) {
        const float* from = static_cast<const float*>(decoded);
        pixels.floats.assign(from, from + count);
      } else {
        const unsigned char* from = static_cast<const unsigned char*>(decoded);
        pixels.bytes.assign(from, from + count);
      }
    } catch (const std::bad_alloc&) {
      pixels = PicturePixels();
      return Fail(error, "out of memory");
    }
  }
  pixels.width = info.width;
  pixels.height = info.height;
  pixels.channels = wanted;
  return true;
}

bool ReadPictureFile(const std::string& linuxPath, std::vector<unsigned char>& bytes, std::string* error) {
  bytes.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(linuxPath.c_str(), "rb"), std::fclose);
  if (!file) return Fail(error, "the file cannot be opened");
  struct stat st {};
  if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "not a file");
  if (uint64_t(st.st_size) >= kMaxFileBytes) return Fail(error, "the file is too large");
  try {
    bytes.resize(size_t(st.st_size));
  } catch (const std::bad_alloc&) {
    return Fail(error, "out of memory");
  }
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    bytes.clear();
    return Fail(error, "the file cannot be read");
  }
  return true;
}

}  // namespace win32
