// Radiance HDR pictures: header, scan lines and RGBE conversion.
//
// A file is a text header ("#?RADIANCE" or "#?RGBE", lines up to an empty
// one, among them "FORMAT=32-bit_rle_rgbe"), a resolution line "-Y h +X w"
// (rows top first), then h scan lines of w RGBE pixels. A scan line of a
// width from 8 to 32767 may be run-length coded: the bytes 2, 2 and the
// width (16 bits, big-endian), then for each of R, G, B and E runs of
// (128 + n, value) for n equal bytes and (n, n bytes) for n literal ones,
// 1 <= n, never past the end of the line. Any other scan line is w plain
// RGBE pixels.
#include "pictures_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

namespace win32::pictures {
namespace {

constexpr std::string_view kCutShort = "the file is cut short";

bool CodedWidth(int width) { return width >= 8 && width <= 32767; }

// Reads one line ending in '\n' at pos.
bool NextLine(const unsigned char* data, size_t size, size_t& pos, std::string_view& line) {
  const void* end = pos < size ? std::memchr(data + pos, '\n', size - pos) : nullptr;
  if (end == nullptr) return false;
  const size_t length = static_cast<size_t>(static_cast<const unsigned char*>(end) - (data + pos));
  line = std::string_view(reinterpret_cast<const char*>(data + pos), length);
  pos += length + 1;
  return true;
}

// A positive decimal number at the front of text, which moves past it.
bool Number(std::string_view& text, int& value) {
  size_t digits = 0;
  int64_t number = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + (text[digits] - '0');
    if (number > INT32_MAX) return false;
    ++digits;
  }
  if (digits == 0 || number < 1) return false;
  value = static_cast<int>(number);
  text.remove_prefix(digits);
  return true;
}

bool Word(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return true;
}

// One RGBE pixel as channels floats, exactly as stb converts it.
void ToFloats(const unsigned char* rgbe, int channels, float* out) {
  if (rgbe[3] != 0) {
    const float scale = static_cast<float>(std::ldexp(1.0, int(rgbe[3]) - (128 + 8)));
    if (channels <= 2) {
      out[0] = (rgbe[0] + rgbe[1] + rgbe[2]) * scale / 3;
    } else {
      out[0] = rgbe[0] * scale;
      out[1] = rgbe[1] * scale;
      out[2] = rgbe[2] * scale;
    }
    if (channels == 2) out[1] = 1;
    if (channels == 4) out[3] = 1;
    return;
  }
  for (int k = 0; k < channels; ++k) out[k] = 0;
  if (channels == 2) out[1] = 1;
  if (channels == 4) out[3] = 1;
}

// Floats to bytes with gamma 1/2.2, exactly as stb converts them.
void ToBytes(const float* in, int channels, unsigned char* out) {
  constexpr float kGamma = 1.0f / 2.2f;
  constexpr float kScale = 1.0f;
  const int colours = (channels & 1) != 0 ? channels : channels - 1;
  auto store = [](float z) { return static_cast<unsigned char>(static_cast<int>(std::clamp(z, 0.0f, 255.0f))); };
  int k = 0;
  for (; k < colours; ++k)
    out[k] = store(static_cast<float>(std::pow(static_cast<double>(in[k] * kScale), static_cast<double>(kGamma))) * 255 +
                   0.5f);
  if (k < channels) out[k] = store(in[k] * 255 + 0.5f);
}

}  // namespace

bool ReadRadianceHeader(const unsigned char* data, size_t size, RadianceHeader& header, std::string& error) {
  size_t pos = 0;
  std::string_view line;
  if (!NextLine(data, size, pos, line) || (line != "#?RADIANCE" && line != "#?RGBE")) {
    error = "not a Radiance HDR file";
    return false;
  }
  bool rgbe = false;
  for (;;) {
    if (!NextLine(data, size, pos, line)) {
      error = kCutShort;
      return false;
    }
    if (line.empty()) break;
    if (line == "FORMAT=32-bit_rle_rgbe") rgbe = true;
  }
  if (!rgbe) {
    error = "the HDR file does not hold 32-bit RGBE pixels";
    return false;
  }
  if (!NextLine(data, size, pos, line)) {
    error = kCutShort;
    return false;
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  int width = 0, height = 0;
  if (!Word(line, "-Y ") || !Number(line, height) || !Word(line, " ") || !Word(line, "+X ") || !Number(line, width) ||
      !line.empty()) {
    error = "the HDR file's resolution line is not \"-Y height +X width\"";
    return false;
  }
  header.width = width;
  header.height = height;
  header.data_offset = pos;
  return true;
}

uint64_t RadianceMinimumBytes(int width, int height) {
  const uint64_t plain = uint64_t(width) * 4;
  const uint64_t coded = CodedWidth(width) ? 4 + 4 * 2 * ((uint64_t(width) + 126) / 127) : plain;
  return std::min(plain, coded) * uint64_t(height);  // below 2^64: width and height are ints
}

bool DecodeRadiance(const unsigned char* data, size_t size, const RadianceHeader& header, int channels,
                    std::vector<float>* floats, std::vector<unsigned char>* bytes, std::string& error) {
  const size_t width = size_t(header.width), height = size_t(header.height);
  std::vector<unsigned char> line;
  try {
    line.resize(width * 4);
    if (floats != nullptr) floats->assign(width * height * size_t(channels), 0.0f);
    if (bytes != nullptr) bytes->assign(width * height * size_t(channels), 0);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
  auto fail = [&](std::string_view reason) {
    error = reason;
    if (floats != nullptr) std::vector<float>().swap(*floats);
    if (bytes != nullptr) std::vector<unsigned char>().swap(*bytes);
    return false;
  };

  size_t pos = header.data_offset;
  auto left = [&] { return size - pos; };
  for (size_t row = 0; row < height; ++row) {
    const bool coded = CodedWidth(header.width) && left() >= 4 && data[pos] == 2 && data[pos + 1] == 2 &&
                       (data[pos + 2] & 0x80) == 0;
    if (coded) {
      if (((size_t(data[pos + 2]) << 8) | data[pos + 3]) != width)
        return fail("an HDR scan line has another length than the picture's width");
      pos += 4;
      for (size_t channel = 0; channel < 4; ++channel) {
        size_t x = 0;
        while (x < width) {
          if (left() < 1) return fail(kCutShort);
          size_t count = data[pos++];
          if (count > 128) {
            count -= 128;
            if (count > width - x) return fail("an HDR run goes past the end of its scan line");
            if (left() < 1) return fail(kCutShort);
            const unsigned char value = data[pos++];
            for (size_t i = 0; i < count; ++i) line[(x + i) * 4 + channel] = value;
          } else {
            if (count == 0) return fail("an HDR scan line holds an empty run");
            if (count > width - x) return fail("an HDR run goes past the end of its scan line");
            if (left() < count) return fail(kCutShort);
            for (size_t i = 0; i < count; ++i) line[(x + i) * 4 + channel] = data[pos + i];
            pos += count;
          }
          x += count;
        }
      }
    } else {
      if (left() < width * 4) return fail(kCutShort);
      std::memcpy(line.data(), data + pos, width * 4);
      pos += width * 4;
    }
    if (floats == nullptr && bytes == nullptr) continue;  // only checking
    for (size_t x = 0; x < width; ++x) {
      float pixel[4];
      ToFloats(&line[x * 4], channels, pixel);
      const size_t at = (row * width + x) * size_t(channels);
      if (floats != nullptr) std::copy(pixel, pixel + channels, floats->begin() + ptrdiff_t(at));
      if (bytes != nullptr) ToBytes(pixel, channels, bytes->data() + at);
    }
  }
  return true;
}

}  // namespace win32::pictures
