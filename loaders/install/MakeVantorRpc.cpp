// Writes the RPC content the product ships in the "RPC" folder beside the
// plug-in library:
//
//   MakeVantorRpc <file>
//
// The content is a person 1.75 m tall: a picture of a figure (head, a red
// shirt with its sleeves, blue trousers, dark shoes; transparent around
// it) 0.7 m wide, and a preview of three boxes (legs, body, head) standing
// on the origin, front towards -y. Exits non-zero, with the reason on
// stderr, when the file cannot be written.
#include <ombrix/RpcFile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kWidth = 96, kHeight = 240; // 7.3 mm a pixel
constexpr double kWidthMetres = 0.7, kHeightMetres = 1.75;

struct Rgb {
  unsigned char r, g, b;
};
constexpr Rgb kSkin{225, 185, 150}, kShirt{200, 25, 25}, kTrousers{35, 55, 185},
    kShoes{45, 35, 30};

void Fill(ox3::RpcContent &c, int x0, int y0, int x1, int y1, Rgb colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      unsigned char *p =
          &c.rgba[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
    }
}

void DrawFigure(ox3::RpcContent &c) {
  c.imageWidth = kWidth;
  c.imageHeight = kHeight;
  c.rgba.assign(std::size_t(kWidth) * kHeight * 4, 0);
  // Head: a disc.
  const double cx = 48, cy = 21, radius = 15;
  for (int y = 0; y < 40; ++y)
    for (int x = 30; x < 66; ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
        Fill(c, x, y, x + 1, y + 1, kSkin);
  Fill(c, 43, 35, 53, 44, kSkin);   // neck
  Fill(c, 27, 44, 69, 132, kShirt); // body
  Fill(c, 14, 48, 27, 122, kShirt); // sleeves
  Fill(c, 69, 48, 82, 122, kShirt);
  Fill(c, 15, 122, 26, 138, kSkin); // hands
  Fill(c, 70, 122, 81, 138, kSkin);
  Fill(c, 29, 132, 47, 228, kTrousers); // legs
  Fill(c, 49, 132, 67, 228, kTrousers);
  Fill(c, 26, 228, 47, 240, kShoes);
  Fill(c, 49, 228, 70, 240, kShoes);
}

// A box from lo to hi, faces outwards.
void AddBox(ox3::RpcContent &c, const double lo[3], const double hi[3]) {
  const uint32_t base = uint32_t(c.VertexCount());
  for (int k = 0; k < 8; ++k) {
    c.vertices.push_back((k & 1) ? hi[0] : lo[0]);
    c.vertices.push_back((k & 2) ? hi[1] : lo[1]);
    c.vertices.push_back((k & 4) ? hi[2] : lo[2]);
  }
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  for (const auto &q : quads) {
    for (uint32_t i : {q[0], q[1], q[2]})
      c.faces.push_back(base + i);
    for (uint32_t i : {q[0], q[2], q[3]})
      c.faces.push_back(base + i);
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: MakeVantorRpc <file>\n";
    return 2;
  }
  ox3::RpcContent person;
  person.name = L"Person";
  person.width = kWidthMetres;
  person.height = kHeightMetres;
  DrawFigure(person);
  const double legsLo[3] = {-0.16, -0.09, 0.0}, legsHi[3] = {0.16, 0.09, 0.84};
  const double bodyLo[3] = {-0.25, -0.12, 0.84}, bodyHi[3] = {0.25, 0.12, 1.45};
  const double headLo[3] = {-0.1, -0.1, 1.45}, headHi[3] = {0.1, 0.1, 1.71};
  AddBox(person, legsLo, legsHi);
  AddBox(person, bodyLo, bodyHi);
  AddBox(person, headLo, headHi);

  std::string bytes, error;
  if (!ox3::WriteRpcFile(person, ox3::RpcImageCoding::png, bytes, &error)) {
    std::cerr << "MakeVantorRpc: " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) {
    std::cerr << "MakeVantorRpc: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
