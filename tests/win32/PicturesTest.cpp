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

// Callback for the stb writers, which may hand over a file in several pieces. Each piece goes to
// the end of the Bytes that the context points to, so the vector must outlive the write call.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* from = static_cast<const unsigned char*>(data);
  out->insert(out->end(), from, from + size);
}

// A picture with every kind of value: gradients, noise and a hole.
Bytes Pattern(int w, int h, int channels) {
  // Each factor is widened before the multiplication, so the product is not formed in int.
  Bytes pixels(size_t(w) * size_t(h) * size_t(channels));
  unsigned seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // The seed is fixed and unsigned arithmetic wraps, so each call with the same size gives
        // the same pixels. The top four bits add noise from 0 to 15.
        seed = seed * 1103515245u + 12345u;
        // Alpha falls by 4 for each column, from 255 to 111 at width 37. It stays in the range of
        // a byte up to a width of 64.
        const int value = c == 3 ? 255 - x * 4 : (x * 7 + y * 11 + c * 60 + int(seed >> 28)) % 256;
        // The hole sets all channels to zero, alpha included. At 37 x 23 it covers columns 13 to
        // 17 and rows 8 to 10.
        pixels[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] =
            (x > w / 3 && x < w / 2 && y > h / 3 && y < h / 2) ? 0 : static_cast<unsigned char>(value);
      }
  return pixels;
}

// Spreads the values from 1.7^-14, about 0.0006, to 1.7^14, about 1684, so that the shared
// exponent of the HDR format varies widely. Every 17th value is zero, and as 17 is not a multiple
// of 3 the zeros move through the three channels.
std::vector<float> HdrPattern(int w, int h) {
  std::vector<float> pixels(size_t(w) * size_t(h) * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 17 == 0) ? 0.0f : std::pow(1.7f, float(i % 29) - 14.0f);
  return pixels;
}

struct Sample {
  const char* name;
  Bytes bytes;
};

// Reads two digits for each byte and stops at the end of the text; a single digit left over is
// ignored.
Bytes FromHex(const char* hex) {
  Bytes bytes;
  for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(p, 2), nullptr, 16)));
  return bytes;
}

// A 16 x 12 colour picture coded progressively with chroma at half
// resolution: DC and AC scans, each refined by successive approximation,
// with Huffman tables defined between the scans.
Bytes ProgressiveJpeg() {
  return FromHex(
    "ffd8ffe000104a46494600010100000100010000ffdb00430008060607060508070707090908"
    "0a0c140d0c0b0b0c1912130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c303134"
    "34341f27393d38323c2e333432ffdb0043010909090c0b0c180d0d1832211c21323232323232"
    "3232323232323232323232323232323232323232323232323232323232323232323232323232"
    "323232323232ffc2001108000c001003012200021101031101ffc40017000003010000000000"
    "000000000000000001040506ffc4001501010100000000000000000000000000000203ffda00"
    "0c0301000210031000000196de88a9ff00ffc4001b1000020105000000000000000000000000"
    "0002030104121314ffda00080101000105025b539f1558d49d29abffc4001811000301010000"
    "000000000000000000000203040001ffda0008010301013f0196d25aba7bffc4001811000203"
    "000000000000000000000000000104000211ffda0008010201013f017ddb1393ffc400191000"
    "020301000000000000000000000000000110113181ffda0008010100063f02c1bac8e9ffc400"
    "1810010101010100000000000000000000000100113151ffda0008010100013f21a61de1b792"
    "2903a06fffda000c0301000200030000001027ffc40019110001050000000000000000000000"
    "0000010021314171ffda0008010301013f100a2406da5fffc400151101010000000000000000"
    "0000000000000061ffda0008010201013f10af3fffc4001c1000020202030000000000000000"
    "00000001110031216141b1c1ffda0008010100013f10afc45788884a6780f7531650806f0113"
    "d813ffd9");
}

// Encodes one small picture in each format and variant the tests use. The other tests take these
// files and damage them, so the names serve as keys for Good, and "HDR" in a name tells the first
// test what to expect.
std::vector<Sample> GoodPictures() {
  std::vector<Sample> samples;
  // Runs one writer on an empty buffer and stores the result under the name. The stb writers
  // return zero on failure, which is reported without stopping the rest of the list.
  auto add = [&](const char* name, auto write) {
    Bytes bytes;
    EXPECT_NE(write(&bytes), 0) << name;
    samples.push_back({name, bytes});
  };
  // Neither side is a multiple of 4 or 8, so BMP rows need padding, 37 * 3 = 111 bytes filled up
  // to 112, and the JPEG has blocks that are only partly covered by the picture.
  const Bytes rgb = Pattern(37, 23, 3), rgba = Pattern(37, 23, 4), grey = Pattern(37, 23, 1);
  add("PNG", [&](Bytes* b) { return stbi_write_png_to_func(Append, b, 37, 23, 3, rgb.data(), 37 * 3); });
  add("grey PNG", [&](Bytes* b) { return stbi_write_png_to_func(Append, b, 37, 23, 1, grey.data(), 37); });
  add("RGBA PNG", [&](Bytes* b) { return stbi_write_png_to_func(Append, b, 37, 23, 4, rgba.data(), 37 * 4); });
  add("JPEG", [&](Bytes* b) { return stbi_write_jpg_to_func(Append, b, 37, 23, 3, rgb.data(), 90); });
  // stb writes only baseline JPEG, so the progressive file comes from stored bytes.
  samples.push_back({"progressive JPEG", ProgressiveJpeg()});
  add("BMP", [&](Bytes* b) { return stbi_write_bmp_to_func(Append, b, 37, 23, 3, rgb.data()); });
  add("RGBA BMP", [&](Bytes* b) { return stbi_write_bmp_to_func(Append, b, 37, 23, 4, rgba.data()); });
  add("run-length TGA", [&](Bytes* b) { return stbi_write_tga_to_func(Append, b, 37, 23, 4, rgba.data()); });
  add("plain TGA", [&](Bytes* b) {
    // This setting is global to the stb writer, so it is put back before returning; otherwise
    // later TGA files would lose their run-length coding too.
    stbi_write_tga_with_rle = 0;
    const int ok = stbi_write_tga_to_func(Append, b, 37, 23, 3, rgb.data());
    stbi_write_tga_with_rle = 1;
    return ok;
  });
  // stb uses run-length coding for HDR only from a width of 8, so the picture 5 pixels wide comes
  // out flat.
  const std::vector<float> coded = HdrPattern(37, 23), flat = HdrPattern(5, 9);
  add("run-length HDR", [&](Bytes* b) { return stbi_write_hdr_to_func(Append, b, 37, 23, 3, coded.data()); });
  add("flat HDR", [&](Bytes* b) { return stbi_write_hdr_to_func(Append, b, 5, 9, 3, flat.data()); });
  return samples;
}

// stb's own decoding of a sound picture, for comparison.
template <typename T>
std::vector<T> Stb(const Bytes& file, int channels, bool floats, int* w, int* h) {
  // Receives the channel count stored in the file, which is not the count of the result. The
  // caller's count gives the size of the copy below, so it must not be 0 here. T must be float
  // when floats is set and unsigned char otherwise.
  int c = 0;
  void* data = floats ? static_cast<void*>(stbi_loadf_from_memory(file.data(), int(file.size()), w, h, &c, channels))
                      : static_cast<void*>(stbi_load_from_memory(file.data(), int(file.size()), w, h, &c, channels));
  // A failed decode gives an empty vector, which callers can tell from a real picture.
  if (data == nullptr) return {};
  const T* from = static_cast<const T*>(data);
  std::vector<T> out(from, from + size_t(*w) * size_t(*h) * size_t(channels));
  // The pixels belong to stb's allocator, so they are copied out first and then released through
  // stb.
  stbi_image_free(data);
  return out;
}

class Pictures : public HeadlessTest {};

// Compares header and pixels with stb for each sample. Both pixel types are asked for at each
// channel count from 1 to 4, so the conversions between bytes and floats and between grey, colour
// and alpha are compared as well.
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
    // The sample's name is the only record of its kind, so a new HDR sample must have "HDR" in its
    // name.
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
    // Shows that the watch notices the memory of a real decode, at least 37 * 23 * 3 = 2553 bytes
    // for the colour PNG. Without this, the upper bounds in the tests below could hold just
    // because nothing was measured.
    LargestAllocation watch;
    // A channel count of 0 with the stored type keeps what the file has, so the result has the
    // channels from the info and fills either floats or bytes.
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
    // A set, because the fixed cuts and the fractions of the size may coincide. The cuts run from
    // a single byte to a file that lacks only its last byte, which must be refused too.
    const std::set<size_t> cuts = {1, 2, 7, 12, 17, 30, 60, size / 4, size / 2, size * 7 / 8, size - 2, size - 1};
    for (size_t cut : cuts) {
      SCOPED_TRACE(std::string(sample.name) + " cut to " + std::to_string(cut) + " of " + std::to_string(size));
      LargestAllocation watch;
      win32::PicturePixels pixels;
      std::string error;
      EXPECT_FALSE(win32::DecodePicture(sample.bytes.data(), cut, 0, win32::PixelType::stored, pixels, &error));
      EXPECT_FALSE(error.empty());
      // A refusal leaves no partial picture behind: both pixel vectors are empty and the width is
      // zero.
      EXPECT_TRUE(pixels.bytes.empty() && pixels.floats.empty() && pixels.width == 0);
      EXPECT_LT(watch.Bytes(), kSmall);
    }
  }
}

// Writes the low 16 bits of v in either byte order: 8000 is 0x1F40, stored as 1F 40 when big is
// set and as 40 1F otherwise. PNG and JPEG need big, BMP and TGA do not. The bytes must already
// exist, as nothing is resized.
void Put16(Bytes& b, size_t at, unsigned v, bool big) {
  b[at + (big ? 1 : 0)] = static_cast<unsigned char>(v);
  b[at + (big ? 0 : 1)] = static_cast<unsigned char>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v, bool big) {
  // Byte i of the value, counted from the lowest, goes to place i, or to place 3 - i when big is
  // set.
  for (int i = 0; i < 4; ++i) b[at + size_t(big ? 3 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
}

unsigned Be16(const Bytes& b, size_t at) { return unsigned(b[at]) << 8 | b[at + 1]; }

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
  // The first four bytes mark a coded line and give its width, 0 * 256 + 8. A count above 128 is a
  // run, so 128 + 8 followed by 10 means eight times 10; a count up to 128 announces that many
  // literal bytes.
  Bytes line = {2, 2, 0, 8, 128 + 8, 10, 128 + 8, 20, 128 + 8, 30};
  line.insert(line.end(), exponent.begin(), exponent.end());
  return line;
}

// Encodes all samples again and returns a copy of one, so each caller may change its bytes freely.
// The name must match exactly: an unknown one gives an empty vector, and the code that patches
// fixed offsets needs a real file.
Bytes Good(const char* name) {
  for (Sample& sample : GoodPictures())
    if (std::string(sample.name) == name) return sample.bytes;
  return {};
}

// Each file is sound except for one claim or one run, and the error must name that very reason.
// Most size claims stay inside the limits on purpose, so that the comparison with the file's
// length has to refuse them.
TEST_F(Pictures, ClaimsBeyondTheLimitsOrTheFileAndRunsPastTheScanLineAreRefused) {
  Bytes png = Good("PNG");  // IHDR: width at 16, height at 20 (CRC is not checked)
  Put32(png, 16, 20000, true);
  Put32(png, 20, 10000, true);
  Bytes emptyData = Good("PNG");
  // Finds the type of the first image data chunk. A chunk starts with a four-byte length ahead of
  // its type, so the empty chunk goes in at i - 4; starting at 4 keeps that from going below zero.
  for (size_t i = 4; i + 4 < emptyData.size(); ++i)
    if (std::memcmp(&emptyData[i], "IDAT", 4) == 0) {
      const unsigned char chunk[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
      emptyData.insert(emptyData.begin() + std::ptrdiff_t(i - 4), chunk, chunk + 12);
      break;
    }
  Bytes wide = Good("PNG");
  // Only 40000 pixels in total, so the limit on the side has to refuse it and not the one on the
  // pixel count.
  Put32(wide, 16, 40000, true);
  Put32(wide, 20, 1, true);
  Bytes jpeg = Good("JPEG");
  // Looks for the baseline frame header. After the marker come two bytes of length and one of
  // precision, then the height at i + 5 and the width at i + 7.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      Put16(jpeg, i + 5, 8000, true);
      Put16(jpeg, i + 7, 30000, true);
      break;
    }
  Bytes huffman = Good("JPEG");
  for (size_t i = 0; i + 21 < huffman.size(); ++i)
    if (huffman[i] == 0xFF && huffman[i + 1] == 0xC4) {
      // The 16 counts, one for each code length, follow the marker, the length and the table's
      // class and id. Set to 255 each, they claim 16 * 255 codes.
      for (size_t k = 0; k < 16; ++k) huffman[i + 5 + k] = 255;  // 4080 codes
      break;
    }
  Bytes undefinedTable = Good("JPEG");
  for (size_t i = 0; i + 6 < undefinedTable.size(); ++i)
    if (undefinedTable[i] == 0xFF && undefinedTable[i + 1] == 0xDA) {
      // In a scan header the component count is at i + 4 and the first component's id at i + 5, so
      // its table numbers are at i + 6, DC in the high half and AC in the low half.
      undefinedTable[i + 6] = 0x22;  // the first component's tables: DC 2, AC 2
      break;
    }
  // A sequential scan decodes every coefficient with its AC table, also
  // when it claims to end at DC.
  Bytes undefinedAcTable = Good("JPEG");
  for (size_t i = 0; i + 12 < undefinedAcTable.size(); ++i)
    if (undefinedAcTable[i] == 0xFF && undefinedAcTable[i + 1] == 0xDA) {
      // The scan's first and last coefficient come after two bytes for each component, so their
      // place depends on this count. With three components the last coefficient is at i + 12,
      // which the loop's bound allows for.
      const size_t count = undefinedAcTable[i + 4];
      undefinedAcTable[i + 6] = 0x02;           // the first component's tables: DC 0, AC 2
      undefinedAcTable[i + 6 + 2 * count] = 0;  // the scan's last coefficient
      break;
    }
  Bytes bmp = Good("BMP");
  // 54 bytes of headers and 7 bytes of pixels remain, while the claim needs 16000 * 16000 * 3.
  bmp.resize(61);
  Put32(bmp, 18, 16000, false);
  // A negative height means that the rows are stored from the top down, so the claim is still
  // 16000 rows.
  Put32(bmp, 22, uint32_t(-16000), false);
  // An 18-byte header and 40 bytes of data. Type 2 is uncompressed colour, and the size is in low
  // byte first order at 12 and 14, followed by the bits for each pixel at 16.
  Bytes tga(18 + 40, 0);
  tga[2] = 2;
  Put16(tga, 12, 30000, false);
  Put16(tga, 14, 8000, false);
  tga[16] = 24;
  Bytes tgaRuns = tga;
  // Type 10 is run-length coded, where a packet of four bytes can stand for 128 pixels. Even so,
  // 40 bytes reach 10 * 128 = 1280 pixels at most, against 256 million claimed.
  tgaRuns[2] = 10;
  Put16(tgaRuns, 12, 16000, false);
  Put16(tgaRuns, 14, 16000, false);
  Bytes tgaPacket(18 + 3, 0);
  tgaPacket[2] = 10;
  Put16(tgaPacket, 12, 4, false);
  Put16(tgaPacket, 14, 4, false);
  tgaPacket[16] = 32;
  tgaPacket[18] = 0x05;  // six literal pixels of four bytes, two bytes there

  // The first line is complete, with its exponents as eight literal bytes. The second loses its
  // last byte, so its final run has a count but no value.
  Bytes twoLines = CodedLine({8, 1, 2, 3, 4, 5, 6, 7, 8});
  const Bytes runs = CodedLine({128 + 8, 1});
  twoLines.insert(twoLines.end(), runs.begin(), runs.end() - 1);
  const struct {
    const char* what;
    Bytes file;
    // Part of the expected message. It makes a row fail when the file is refused for a reason
    // other than the one it was built for.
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
      {"PNG whose image data starts with an empty chunk", emptyData, "damaged"},
      {"JPEG claiming 30000 x 8000", jpeg, "more than its"},
      {"JPEG Huffman table of 4080 codes", huffman, "more than 256 codes"},
      {"JPEG scan naming undefined Huffman tables", undefinedTable, "does not define"},
      {"sequential JPEG scan ending at DC naming an undefined AC table", undefinedAcTable, "does not define"},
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
    // The claims would take many megabytes, so staying under kSmall shows that the refusal comes
    // before the pixels are allocated.
    EXPECT_LT(watch.Bytes(), kSmall);
  }
  // The limits are the caller's.
  const Bytes small = Good("PNG");
  win32::PictureInfo info;
  std::string error;
  // The picture has 37 * 23 = 851 pixels, which is under 1000, so it is the side of 37 against 36
  // that refuses it. The second call sets both limits to the exact values and succeeds, so the
  // limits themselves are allowed.
  EXPECT_FALSE(win32::ReadPictureInfo(small.data(), small.size(), info, &error, {36, 1000}));
  EXPECT_NE(error.find("37 x 23"), std::string::npos) << error;
  EXPECT_TRUE(win32::ReadPictureInfo(small.data(), small.size(), info, &error, {37, 37 * 23}));
}

// The JPEG with one more Huffman table segment before its first scan, past
// the frame header that an info read stops at: the table of the given class
// and id, with the given count of codes for each length from 1 bit up.
Bytes WithHuffmanTable(const Bytes& jpeg, int classAndId, const std::vector<int>& counts) {
  // The two zeros hold the place of the segment length, which is known only after the counts and
  // symbols have been added.
  Bytes table = {0xFF, 0xC4, 0, 0, static_cast<unsigned char>(classAndId)};
  int codes = 0;
  for (size_t length = 0; length < 16; ++length) {
    const int count = length < counts.size() ? counts[length] : 0;
    table.push_back(static_cast<unsigned char>(count));
    codes += count;
  }
  // Symbols are numbered from 0, so with at most 256 codes each fits into a byte and none repeats.
  for (int symbol = 0; symbol < codes; ++symbol) table.push_back(static_cast<unsigned char>(symbol));
  // The length counts its own two bytes but not the marker. Two codes make 5 + 16 + 2 = 23 bytes
  // and a length of 21.
  Put16(table, 2, unsigned(table.size() - 2), true);
  // Starts after the two bytes of the start marker and stops at the first scan header, where the
  // new segment is inserted.
  size_t scan = 2;
  while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  Bytes file(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(scan));
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), jpeg.begin() + std::ptrdiff_t(scan), jpeg.end());
  return file;
}

// One code of each length below the given one, then the given count of
// codes of that length: two of them fill the code space exactly.
std::vector<int> FilledUpTo(int bits, int last) {
  // A code of n bits takes 1/2^n of the space. For 3 bits and a last count of 2 the counts are 1,
  // 1, 2, which gives 1/2 + 1/4 + 2/8 = 1; a last count of 3 gives 9/8. With 1 bit there are no
  // shorter codes and the last count stands alone. The number of bits must be at least 1.
  std::vector<int> counts(size_t(bits - 1), 1);
  counts.push_back(last);
  return counts;
}

// stb turns a code of a table that over-fills its code space into a symbol
// index outside its tables; a table that fills its space exactly, or leaves
// some free, is sound, and as no scan names the added table's id, the
// pictures decode as before.
TEST_F(Pictures, JpegHuffmanTablesThatOverFillTheirCodeSpaceAreRefused) {
  // The last three rows do not come from FilledUpTo. Four codes of 2 bits fill the space, so one
  // more of 3 bits is too many. The other two rows both add up to 511/512, the first of them with
  // 256 codes, the most a table may have.
  const struct {
    const char* what;
    std::vector<int> counts;
    bool sound;
  } tables[] = {
      {"1 bit, full", FilledUpTo(1, 2), true},
      {"1 bit, over-full", FilledUpTo(1, 3), false},
      {"3 bits, full", FilledUpTo(3, 2), true},
      {"3 bits, over-full", FilledUpTo(3, 3), false},
      {"10 bits (past the decoder's fast lookup), full", FilledUpTo(10, 2), true},
      {"10 bits, over-full", FilledUpTo(10, 3), false},
      {"16 bits, full", FilledUpTo(16, 2), true},
      {"16 bits, over-full", FilledUpTo(16, 3), false},
      {"codes after the space is full", {0, 4, 1}, false},
      {"256 codes of 8 and 9 bits", {0, 0, 0, 0, 0, 0, 0, 255, 1}, true},
      {"some space left free", {0, 1, 5, 1, 1, 1, 1, 1, 1}, true},
  };
  for (const char* base : {"JPEG", "progressive JPEG"}) {
    const Bytes original = Good(base);
    int w = 0, h = 0;
    // Decoded from the picture without the added table, so a sound table must leave the pixels
    // exactly as they were.
    const std::vector<unsigned char> expected = Stb<unsigned char>(original, 3, false, &w, &h);
    ASSERT_FALSE(expected.empty()) << base;
    for (const auto& table : tables) {
      for (int classAndId : {0x02, 0x13}) {  // DC table 2, AC table 3
        SCOPED_TRACE(std::string(base) + ", " + table.what + ", table " + std::to_string(classAndId));
        const Bytes file = WithHuffmanTable(original, classAndId, table.counts);
        win32::PictureInfo info;
        win32::PicturePixels pixels;
        std::string error;
        // The info read has to reach the same verdict as the decode, so a caller that asks for the
        // size first is not told that a damaged file is sound.
        EXPECT_EQ(win32::ReadPictureInfo(file.data(), file.size(), info, &error), table.sound) << error;
        const bool decoded = win32::DecodePicture(file.data(), file.size(), 3, win32::PixelType::bytes, pixels, &error);
        ASSERT_EQ(decoded, table.sound) << error;
        if (table.sound) {
          EXPECT_EQ(pixels.bytes, expected);
        } else {
          EXPECT_EQ(error, "the picture's structure is damaged");
          EXPECT_TRUE(pixels.bytes.empty() && pixels.width == 0);
        }
      }
    }
  }
}

// A run of 0xFF in the entropy-coded data is fill before whatever follows
// it; before a stuffed zero the decoder reads the run as one data byte.
TEST_F(Pictures, FillBytesInJpegScanDataAreReadAsTheDecoderReadsThem) {
  for (const char* base : {"JPEG", "progressive JPEG"}) {
    SCOPED_TRACE(base);
    Bytes file = Good(base);
    size_t scan = 0;
    while (scan + 3 < file.size() && !(file[scan] == 0xFF && file[scan + 1] == 0xDA)) ++scan;
    // The header's length field counts itself and starts after the marker, so this sum is the
    // first byte of the coded data. From there the loop looks for a 0xFF with its stuffed zero.
    size_t stuffed = scan + 2 + Be16(file, scan + 2);
    while (stuffed + 1 < file.size() && !(file[stuffed] == 0xFF && file[stuffed + 1] == 0x00)) ++stuffed;
    // Makes sure that the picture has such a pair; otherwise the insertion below would not test
    // anything.
    ASSERT_LT(stuffed + 1, file.size());
    const unsigned char fill[] = {0xFF, 0xFF};
    // The data now reads FF FF FF 00, which has to count as the single data byte FF.
    file.insert(file.begin() + std::ptrdiff_t(stuffed), fill, fill + 2);
    // The file ends with the two bytes FF D9, so this gives FF FF D9.
    file.insert(file.end() - 2, 0xFF);  // and before the end of the image
    int w = 0, h = 0;
    const std::vector<unsigned char> expected = Stb<unsigned char>(file, 3, false, &w, &h);
    // Confirms that stb itself gives the same pixels with and without the fill, so the expected
    // value does not rest on a failed or changed decode.
    ASSERT_EQ(expected, Stb<unsigned char>(Good(base), 3, false, &w, &h));
    win32::PicturePixels pixels;
    std::string error;
    ASSERT_TRUE(win32::DecodePicture(file.data(), file.size(), 3, win32::PixelType::bytes, pixels, &error)) << error;
    EXPECT_EQ(pixels.bytes, expected);
  }
}

TEST_F(Pictures, FilesAreReadWholeOrNotAtAll) {
  const Bytes png = Good("PNG");
  const std::string path = Home() + "/picture.png";
  // The stream is a temporary, so the file is written out and closed before it is read back.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(win32::ReadPictureFile(path, bytes, &error)) << error;
  EXPECT_EQ(bytes, png);
  EXPECT_FALSE(win32::ReadPictureFile(Home() + "/missing.png", bytes, &error));
  // The vector still held the PNG from the successful read, so this shows that a failed read
  // clears it.
  EXPECT_TRUE(bytes.empty());
  // A folder exists but cannot be read as a picture, so it gets an error of its own.
  EXPECT_FALSE(win32::ReadPictureFile(Home(), bytes, &error));
  EXPECT_EQ(error, "not a file");
}

}  // namespace
