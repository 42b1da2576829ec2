// Pictures from outside reach the engine through the shared picture
// loader: a model whose texture is a Radiance file cut short renders to its
// end, as if it had no texture.
#include <fstream>
#include <iterator>
#include <string>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramPicturesTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadAll(const std::string& name) const { return ReadText(Path(name)); }
  // Imports a square facing the camera whose material has the given
  // texture (none when empty) and renders it with Vantor to image.
  QuarnRun RenderSquare(const std::string& texture, const std::string& image) const {
    Write("square.mtl", "newmtl Panel\nKd 0.2 0.6 0.9\n" + (texture.empty() ? "" : "map_Kd " + texture + "\n"));
    Write("square.obj",
          "mtllib square.mtl\no Square\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
          "usemtl Panel\nf 1/1 2/2 3/3 4/4\n");
    return Quarn("_Import \"" + Path("square.obj") +
                 "\" _SetView Camera=0,-4,0 Target=0,0,0 Size=40,30 _Enter "
                 "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                 "-_VantorRenderTo _File \"" + Path(image) + "\" 40 30");
  }
};

// An 8 x 8 Radiance picture of one bright red, every scan line run-length
// coded, cut after some of its lines when lines < 8.
std::string RedHdr(double lines) {
  std::string file = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n";
  const std::string line = std::string("\x02\x02\x00\x08", 4) + "\x88\xC8\x88\x10\x88\x10\x88\x81";
  for (int i = 0; i < 8; ++i) file += line;
  return file.substr(0, file.size() - size_t((8 - lines) * double(line.size())));
}

TEST_F(HostProgramPicturesTest, ARenderWithACutShortHdrTextureCompletesWithoutTheTexture) {
  Write("red.hdr", RedHdr(8));
  Write("short.hdr", RedHdr(3.5));
  const QuarnRun plain = RenderSquare("", "plain.png");
  ASSERT_EQ(plain.exit_code, 0) << plain.output;
  const QuarnRun cut = RenderSquare("short.hdr", "short.png");
  ASSERT_EQ(cut.exit_code, 0) << cut.output;
  const QuarnRun textured = RenderSquare("red.hdr", "red.png");
  ASSERT_EQ(textured.exit_code, 0) << textured.output;

  const std::string withoutTexture = ReadAll("plain.png");
  ASSERT_FALSE(withoutTexture.empty()) << plain.output;
  EXPECT_EQ(ReadAll("short.png"), withoutTexture);
  EXPECT_NE(ReadAll("red.png"), withoutTexture);  // a sound texture shows
}

}  // namespace
