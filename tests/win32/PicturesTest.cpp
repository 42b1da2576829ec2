// The shared picture loader: good pictures decode as stb decodes them;
// pictures cut short, with size claims beyond the limits or the file, or
// with runs past their scan line are refused before memory near the claim
// is taken.
#include "win32/pictures.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "LargestAllocation.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* from = static_cast<const unsigned char*>(data);
  out->insert(out->end(), from, from + size);
}

// A picture with every kind of value: gradients, noise and a hole.
Bytes Pattern(int w, int h, int channels) {
  Bytes pixels(size_t(w) * size_t(h) * size_t(channels));
  unsigned seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1103515245u + 12345u;
        const int value = c == 3 ? 255 - x * 4 : (x * 7 + y * 11 + c * 60 + int(seed >> 28)) % 256;
        pixels[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] =
            (x > w / 3 && x < w / 2 && y > h / 3 && y < h / 2) ? 0 : static_cast<unsigned char>(value);
      }
  return pixels;
}

std::vector<float> HdrPattern(int w, int h) {
  std::vector<float> pixels(size_t(w) * size_t(h) * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 17 == 0) ? 0.0f : std::pow(1.7f, float(i % 29) - 14.0f);
  return pixels;
}

struct Sample {
  const char* name;
  Bytes bytes;
};

std::vector<Sample> GoodPictures() {
  std::vector<Sample> samples;
  auto add = [&](const char* name, auto write) {
    Bytes bytes;
    EXPECT_NE(write(&bytes), 0) << name;
    samples.push_back({name, bytes});
  };
  const Bytes rgb = Pattern(37, 23, 3), rgba = Pattern(37, 23, 4), grey = Pattern(37, 23, 1);
  add("PNG", [&](Bytes* b) { return stbi_write_png_to_func(Append, b, 37, 23, 3, rgb.data(), 37 * 3); });
  add("grey PNG", [&](Bytes* b) { return stbi_write_png_to_func(Append, b, 37, 23, 1, grey.data(), 37); });
  add("RGBA PNG", [&](Bytes* b) { return stbi_write_png_to_func(Append, b, 37, 23, 4, rgba.data(), 37 * 4); });
  add("JPEG", [&](Bytes* b) { return stbi_write_jpg_to_func(Append, b, 37, 23, 3, rgb.data(), 90); });
  add("BMP", [&](Bytes* b) { return stbi_write_bmp_to_func(Append, b, 37, 23, 3, rgb.data()); });
  add("RGBA BMP", [&](Bytes* b) { return stbi_write_bmp_to_func(Append, b, 37, 23, 4, rgba.data()); });
  add("run-length TGA", [&](Bytes* b) { return stbi_write_tga_to_func(Append, b, 37, 23, 4, rgba.data()); });
  add("plain TGA", [&](Bytes* b) {
    stbi_write_tga_with_rle = 0;
    const int ok = stbi_write_tga_to_func(Append, b, 37, 23, 3, rgb.data());
    stbi_write_tga_with_rle = 1;
    return ok;
  });
  const std::vector<float> coded = HdrPattern(37, 23), flat = HdrPattern(5, 9);
  add("run-length HDR", [&](Bytes* b) { return stbi_write_hdr_to_func(Append, b, 37, 23, 3, coded.data()); });
  add("flat HDR", [&](Bytes* b) { return stbi_write_hdr_to_func(Append, b, 5, 9, 3, flat.data()); });
  return samples;
}

// stb's own decoding of a sound picture, for comparison.
template <typename T>
std::vector<T> Stb(const Bytes& file, int channels, bool floats, int* w, int* h) {
  int c = 0;
  void* data = floats ? static_cast<void*>(stbi_loadf_from_memory(file.data(), int(file.size()), w, h, &c, channels))
                      : static_cast<void*>(stbi_load_from_memory(file.data(), int(file.size()), w, h, &c, channels));
  if (data == nullptr) return {};
  const T* from = static_cast<const T*>(data);
  std::vector<T> out(from, from + size_t(*w) * size_t(*h) * size_t(channels));
  stbi_image_free(data);
  return out;
}

class Pictures : public HeadlessTest {};

TEST_F(Pictures, SoundPicturesDecodeExactlyAsStbDecodesThem) {
  for (const Sample& sample : GoodPictures()) {
    SCOPED_TRACE(sample.name);
    win32::PictureInfo info;
    std::string error;
    ASSERT_TRUE(win32::ReadPictureInfo(sample.bytes.data(), sample.bytes.size(), info, &error)) << error;
    int w = 0, h = 0, c = 0;
    ASSERT_TRUE(stbi_info_from_memory(sample.bytes.data(), int(sample.bytes.size()), &w, &h, &c));
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, h);
    EXPECT_EQ(info.channels, c);
    EXPECT_EQ(info.hdr, std::string(sample.name).find("HDR") != std::string::npos);
    for (int channels = 1; channels <= 4; ++channels) {
      win32::PicturePixels bytes, floats;
      ASSERT_TRUE(win32::DecodePicture(sample.bytes.data(), sample.bytes.size(), channels, win32::PixelType::bytes,
                                       bytes, &error))
          << error;
      ASSERT_TRUE(win32::DecodePicture(sample.bytes.data(), sample.bytes.size(), channels, win32::PixelType::floats,
                                       floats, &error))
          << error;
      EXPECT_EQ(bytes.bytes, Stb<unsigned char>(sample.bytes, channels, false, &w, &h)) << channels;
      EXPECT_EQ(floats.floats, Stb<float>(sample.bytes, channels, true, &w, &h)) << channels;
      EXPECT_EQ(bytes.width, w);
      EXPECT_EQ(bytes.height, h);
      EXPECT_EQ(bytes.channels, channels);
    }
    win32::PicturePixels stored;
    LargestAllocation watch;
    ASSERT_TRUE(win32::DecodePicture(sample.bytes.data(), sample.bytes.size(), 0, win32::PixelType::stored, stored));
    if (LargestAllocation::Watching()) {
      EXPECT_GE(watch.Bytes(), size_t(w) * size_t(h) * size_t(c));
    }
    EXPECT_EQ(stored.channels, info.channels);
    EXPECT_EQ(info.hdr ? stored.floats.size() : stored.bytes.size(), size_t(w) * size_t(h) * size_t(c));
  }
}

// Memory the refusal may take at most: far below any claim of the table.
constexpr size_t kSmall = 1 << 20;

TEST_F(Pictures, PicturesCutShortAreRefused) {
  for (const Sample& sample : GoodPictures()) {
    const size_t size = sample.bytes.size();
    const std::set<size_t> cuts = {1, 2, 7, 12, 17, 30, 60, size / 4, size / 2, size * 7 / 8, size - 2, size - 1};
    for (size_t cut : cuts) {
      SCOPED_TRACE(std::string(sample.name) + " cut to " + std::to_string(cut) + " of " + std::to_string(size));
      LargestAllocation watch;
      win32::PicturePixels pixels;
      std::string error;
      EXPECT_FALSE(win32::DecodePicture(sample.bytes.data(), cut, 0, win32::PixelType::stored, pixels, &error));
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(pixels.bytes.empty() && pixels.floats.empty() && pixels.width == 0);
      EXPECT_LT(watch.Bytes(), kSmall);
    }
  }
}

void Put16(Bytes& b, size_t at, unsigned v, bool big) {
  b[at + (big ? 1 : 0)] = static_cast<unsigned char>(v);
  b[at + (big ? 0 : 1)] = static_cast<unsigned char>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) b[at + size_t(big ? 3 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A Radiance file of width 8 and the given scan-line bytes.
Bytes Hdr(int height, const Bytes& lines) {
  Bytes file = Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X 8\n");
  file.insert(file.end(), lines.begin(), lines.end());
  return file;
}

// One run-length coded scan line of width 8: R, G and B as 8 equal bytes,
// then the exponent's runs as given.
Bytes CodedLine(const Bytes& exponent) {
  Bytes line = {2, 2, 0, 8, 128 + 8, 10, 128 + 8, 20, 128 + 8, 30};
  line.insert(line.end(), exponent.begin(), exponent.end());
  return line;
}

Bytes Good(const char* name) {
  for (Sample& sample : GoodPictures())
    if (std::string(sample.name) == name) return sample.bytes;
  return {};
}

TEST_F(Pictures, ClaimsBeyondTheLimitsOrTheFileAndRunsPastTheScanLineAreRefused) {
  Bytes png = Good("PNG");  // IHDR: width at 16, height at 20 (CRC is not checked)
  Put32(png, 16, 20000, true);
  Put32(png, 20, 10000, true);
  Bytes wide = Good("PNG");
  Put32(wide, 16, 40000, true);
  Put32(wide, 20, 1, true);
  Bytes jpeg = Good("JPEG");
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      Put16(jpeg, i + 5, 8000, true);
      Put16(jpeg, i + 7, 30000, true);
      break;
    }
  Bytes huffman = Good("JPEG");
  for (size_t i = 0; i + 21 < huffman.size(); ++i)
    if (huffman[i] == 0xFF && huffman[i + 1] == 0xC4) {
      for (size_t k = 0; k < 16; ++k) huffman[i + 5 + k] = 255;  // 4080 codes
      break;
    }
  Bytes undefinedTable = Good("JPEG");
  for (size_t i = 0; i + 6 < undefinedTable.size(); ++i)
    if (undefinedTable[i] == 0xFF && undefinedTable[i + 1] == 0xDA) {
      undefinedTable[i + 6] = 0x22;  // the first component's tables: DC 2, AC 2
      break;
    }
  Bytes bmp = Good("BMP");
  bmp.resize(61);
  Put32(bmp, 18, 16000, false);
  Put32(bmp, 22, uint32_t(-16000), false);
  Bytes tga(18 + 40, 0);
  tga[2] = 2;
  Put16(tga, 12, 30000, false);
  Put16(tga, 14, 8000, false);
  tga[16] = 24;
  Bytes tgaRuns = tga;
  tgaRuns[2] = 10;
  Put16(tgaRuns, 12, 16000, false);
  Put16(tgaRuns, 14, 16000, false);
  Bytes tgaPacket(18 + 3, 0);
  tgaPacket[2] = 10;
  Put16(tgaPacket, 12, 4, false);
  Put16(tgaPacket, 14, 4, false);
  tgaPacket[16] = 32;
  tgaPacket[18] = 0x05;  // six literal pixels of four bytes, two bytes there

  Bytes twoLines = CodedLine({8, 1, 2, 3, 4, 5, 6, 7, 8});
  const Bytes runs = CodedLine({128 + 8, 1});
  twoLines.insert(twoLines.end(), runs.begin(), runs.end() - 1);
  const struct {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"53-byte HDR claiming 11585 x 11585", Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 11585 +X 11585\n"),
       "more than its 53 bytes can hold"},
      {"HDR beyond the pixel limit", Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 20000 +X 20000\n"),
       "more than the limit"},
      {"HDR beyond the side limit", Text("#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 40000\n"), "more than the limit"},
      {"HDR run past the scan line", Hdr(1, CodedLine({128 + 9, 1})), "past the end of its scan line"},
      {"HDR literal past the scan line", Hdr(1, CodedLine({9, 1, 2, 3, 4, 5, 6, 7, 8, 9})),
       "past the end of its scan line"},
      {"HDR run past a part-filled line", Hdr(1, CodedLine({3, 1, 1, 1, 128 + 6, 1})), "past the end of its scan line"},
      {"HDR empty run", Hdr(1, CodedLine({0, 128 + 8, 1})), "empty run"},
      {"HDR scan line of another width", Hdr(1, {2, 2, 0, 9, 137, 1, 137, 1, 137, 1, 137, 1}), "another length"},
      {"HDR second line cut short", Hdr(2, twoLines), "cut short"},
      {"HDR without its format", Text("#?RADIANCE\n\n-Y 1 +X 1\n\x80\x80\x80\x80"), "RGBE"},
      {"HDR of another layout", Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n+Y 1 +X 1\n\x80\x80\x80\x80"),
       "resolution line"},
      {"PNG claiming 20000 x 10000", png, "more than its"},
      {"PNG beyond the side limit", wide, "more than the limit"},
      {"JPEG claiming 30000 x 8000", jpeg, "more than its"},
      {"JPEG Huffman table of 4080 codes", huffman, "more than 256 codes"},
      {"JPEG scan naming undefined Huffman tables", undefinedTable, "does not define"},
      {"61-byte BMP claiming 16000 x 16000", bmp, "more than its 61 bytes can hold"},
      {"TGA claiming 30000 x 8000", tga, "more than its"},
      {"run-length TGA claiming 16000 x 16000", tgaRuns, "more than its"},
      {"TGA packet past the end", tgaPacket, "cut short"},
      {"GIF", Text("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), "not a picture this loader reads"},
      {"empty", Bytes(), "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LargestAllocation watch;
    win32::PicturePixels pixels;
    std::string error;
    EXPECT_FALSE(win32::DecodePicture(c.file.data(), c.file.size(), 3, win32::PixelType::floats, pixels, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(pixels.floats.empty());
    EXPECT_LT(watch.Bytes(), kSmall);
  }
  // The limits are the caller's.
  const Bytes small = Good("PNG");
  win32::PictureInfo info;
  std::string error;
  EXPECT_FALSE(win32::ReadPictureInfo(small.data(), small.size(), info, &error, {36, 1000}));
  EXPECT_NE(error.find("37 x 23"), std::string::npos) << error;
  EXPECT_TRUE(win32::ReadPictureInfo(small.data(), small.size(), info, &error, {37, 37 * 23}));
}

TEST_F(Pictures, FilesAreReadWholeOrNotAtAll) {
  const Bytes png = Good("PNG");
  const std::string path = Home() + "/picture.png";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(win32::ReadPictureFile(path, bytes, &error)) << error;
  EXPECT_EQ(bytes, png);
  EXPECT_FALSE(win32::ReadPictureFile(Home() + "/missing.png", bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(win32::ReadPictureFile(Home(), bytes, &error));
  EXPECT_EQ(error, "not a file");
}

}  // namespace
