// Adding a decal as a person does: a box selected, the Decals page's Add
// button, a checker picture, the planar style and three typed points on the
// box's front face; the render shows the checker there. The page lists it,
// the model keeps it through saving and opening, and Delete takes it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t Crc(const unsigned char* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Put32(png, uint32_t(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  Put32(png, Crc(typed.data(), typed.size()));
}

// An RGB PNG of size x size pixels in 2 x 2 squares: white at the top left
// and the bottom right, black elsewhere. Stored without compression.
void WriteCheckerPng(const std::string& path, int size) {
  Bytes raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < size; ++x) {
      const bool white = (x < size / 2) == (y < size / 2);
      for (int c = 0; c < 3; ++c) raw.push_back(white ? 255 : 0);
    }
  }
  Bytes z{0x78, 0x01};
  for (size_t at = 0; at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
  }
  uint32_t s1 = 1, s2 = 0;
  for (unsigned char b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
  Put32(z, (s2 << 16) | s1);
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, uint32_t(size));
  Put32(header, uint32_t(size));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

class HostProgramAddDecalTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) {
    return Quarn(VANTOR_PLUGIN_FOLDER, {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + commands});
  }
  // The front face of the box fills the middle of the picture.
  static std::string Render(const std::string& file) {
    return "_SetView Camera=0.5,-3,0.5 Target=0.5,0,0.5 Size=120,120 _Enter "
           "-_VantorRenderTo _File \"" + file + "\" 120 120 ";
  }
  // The mean brightness (0..255) of a block of a picture.
  double Brightness(const std::string& file, int x0, int y0, int w, int h) {
    const std::vector<unsigned char> rgb = PictureRgb(Path(file));
    const int width = 120;
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        for (int c = 0; c < 3; ++c) sum += rgb.at(size_t(y * width + x) * 3 + size_t(c));
    return sum / (3.0 * w * h);
  }
  // The box whose pixels differ between two renders.
  std::array<int, 4> Differing(const std::string& a, const std::string& b) {
    const std::vector<unsigned char> p = PictureRgb(Path(a)), q = PictureRgb(Path(b));
    std::array<int, 4> box{120, 120, -1, -1};
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        const size_t at = size_t(y * 120 + x) * 3;
        if (std::abs(int(p.at(at)) - int(q.at(at))) + std::abs(int(p.at(at + 1)) - int(q.at(at + 1))) +
                std::abs(int(p.at(at + 2)) - int(q.at(at + 2))) < 24)
          continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    return box;
  }
};

TEST_F(HostProgramAddDecalTest, ADecalAddedOnThePageShowsInTheRenderAndGoesWithDelete) {
  WriteCheckerPng(Path("checker.png"), 64);
  const std::string model = Path("decal.qmd");
  // The decal's plane lies a little inside the box, so that the front
  // face, on the side its normal points to, takes it.
  const QuarnRun add = Run(
      "_Box Name=Crate 0,0,0 1,1,1 " + Render("plain.png") +
      "_Select Crate _Enter "
      "-_ScriptedUser _File \"" + Path("checker.png") + "\" "
      "-_ScriptedUser _Dialog 139 Click=1041 Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Decal Properties\" Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 _Enter "
      "_PropertiesPage _Decals 0,0.01,0 0,0.01,1 1,0.01,0 " + Render("decal.png") +
      "-_ScriptedUser _Dialog \"Object Properties\" Read=1031 Click=1 _Enter _PropertiesPage _Decals "
      "_SaveAs \"" + model + "\"");
  ASSERT_EQ(add.exit_code, 0) << add.output;
  EXPECT_TRUE(add.Has("Command: _VantorAddDecal")) << add.output;
  EXPECT_TRUE(add.Has("Planar map: checker.png")) << add.output;

  // The checker fills the face: light at its top left and bottom right,
  // dark at the other two corners.
  const std::array<int, 4> face = Differing("plain.png", "decal.png");
  ASSERT_GT(face[2] - face[0], 20) << add.output;
  ASSERT_GT(face[3] - face[1], 20);
  const int w = (face[2] - face[0]) / 4, h = (face[3] - face[1]) / 4;
  const auto at = [&](int qx, int qy) {
    return Brightness("decal.png", face[0] + (2 * qx) * w + w / 2, face[1] + (2 * qy) * h + h / 2, w, h);
  };
  EXPECT_GT(at(0, 0), 120);
  EXPECT_GT(at(1, 1), 120);
  EXPECT_LT(at(1, 0), 60);
  EXPECT_LT(at(0, 1), 60);

  // Opened again the model renders the same; Delete on the page takes the
  // decal off (the render is the plain box again).
  const QuarnRun reopened = Run(
      "_Open \"" + model + "\" " + Render("reopened.png") +
      "_Select Crate _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Select=1031,0 Click=1033 Click=1 _Enter _PropertiesPage _Decals " +
      Render("deleted.png"));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("decal.png", "reopened.png")[2], -1);
  EXPECT_EQ(Differing("plain.png", "deleted.png")[2], -1);
}

}  // namespace
