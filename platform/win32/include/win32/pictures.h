// The picture loader shared by the engine and the host: the one place where
// picture files from outside are read.
//
// Formats: PNG, JPEG (baseline and progressive), BMP (uncompressed and bit
// fields), TGA (true colour, grey and colour-mapped, plain or run-length
// coded) and Radiance HDR (RGBE, flat or run-length coded scan lines, "-Y h
// +X w" layout). PNG, JPEG, BMP and TGA are decoded by stb; Radiance HDR by
// a reader of our own that checks every run against its scan line and the
// bytes left.
//
// Nothing is decoded on trust. ReadPictureInfo walks the file's structure
// first: the picture must be complete (PNG up to IEND, JPEG up to EOI with a
// first scan for every component, BMP rows and TGA packets within the file,
// an HDR header ending in its resolution line), no larger than the limits,
// and no larger than its bytes can hold (PNG: its IDAT data at zlib's 1032
// to 1; JPEG: one bit per 8 x 8 block of its entropy-coded data; BMP and
// uncompressed TGA: every row; run-length TGA: 128 pixels per packet; HDR:
// its shortest scan-line coding). Only then is memory for the pixels taken.
//
// Pixels come out with row 0 at the top, channels interleaved. Conversions
// are stb's: 8-bit pictures read as floats get gamma 2.2, HDR pictures read
// as bytes get gamma 1/2.2, grey is the mean of red, green and blue, and an
// added alpha is opaque.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

enum class PictureFormat { unknown, png, jpeg, bmp, tga, hdr };

struct PictureLimits {
  int max_side = 32768;
  uint64_t max_pixels = uint64_t{1} << 28;
};

struct PictureInfo {
  PictureFormat format = PictureFormat::unknown;
  int width = 0;
  int height = 0;
  int channels = 0;  // as stored: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  bool hdr = false;  // floating-point pixels (Radiance HDR)
};

enum class PixelType {
  stored,  // bytes for 8-bit pictures, floats for HDR pictures
  bytes,
  floats,
};

struct PicturePixels {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<unsigned char> bytes;  // when the pixels are bytes
  std::vector<float> floats;         // when the pixels are floats
};

// Reads and checks the picture's header and structure. False, with the
// reason in *error, when the bytes are not a complete picture of a known
// format within the limits.
bool ReadPictureInfo(const unsigned char* data, size_t size, PictureInfo& info, std::string* error = nullptr,
                     const PictureLimits& limits = PictureLimits());

// Checks the picture as ReadPictureInfo does, then decodes it with the
// given number of channels (0: as stored) into pixels of the given type.
// On failure the pixels are left empty and *error says why.
bool DecodePicture(const unsigned char* data, size_t size, int channels, PixelType type, PicturePixels& pixels,
                   std::string* error = nullptr, const PictureLimits& limits = PictureLimits());

// The bytes of a picture file by Linux path; files of 1 GiB or more are
// refused.
bool ReadPictureFile(const std::string& linuxPath, std::vector<unsigned char>& bytes, std::string* error = nullptr);

}  // namespace win32
