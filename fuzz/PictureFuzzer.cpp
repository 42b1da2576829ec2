// The picture loader that the engine and the host share (PNG, JPEG, BMP,
// TGA, Radiance HDR). The first byte picks the channels and the pixel type
// asked for; the rest is the file. A decoded picture is exactly the size
// its checked header gave; a refused one leaves no pixels and a reason.
#include <win32/pictures.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int channels = data[0] % 5;
  const auto type = static_cast<win32::PixelType>((data[0] / 5) % 3);
  ++data, --size;
  win32::PictureInfo info;
  std::string error;
  const bool known = win32::ReadPictureInfo(data, size, info, &error);
  win32::PicturePixels pixels;
  std::string decode_error;
  if (!win32::DecodePicture(data, size, channels, type, pixels, &decode_error)) {
    FUZZ_CHECK(pixels.bytes.empty() && pixels.floats.empty() && !decode_error.empty());
    return 0;
  }
  FUZZ_CHECK(known);
  FUZZ_CHECK(pixels.width == info.width && pixels.height == info.height);
  FUZZ_CHECK(pixels.channels == (channels == 0 ? info.channels : channels));
  const size_t values = size_t(pixels.width) * size_t(pixels.height) * size_t(pixels.channels);
  const bool floats = type == win32::PixelType::floats || (type == win32::PixelType::stored && info.hdr);
  FUZZ_CHECK((floats ? pixels.floats.size() : pixels.bytes.size()) == values);
  return 0;
}
