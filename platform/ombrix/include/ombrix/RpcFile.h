// RPC content files (".rpc"): a ready-made object kept as a picture that
// the render shows as a billboard, and a small mesh to place it by.
//
// The file is little-endian binary:
//
//   offset  size  field
//   0       4     magic "ORPC"
//   4       4     version (uint32), 1
//   8       4     name length n (uint32, bytes, at most kRpcMaxNameBytes)
//   12      n     name (UTF-8)
//           8     billboard width in metres (double, finite, > 0, at most
//                 kRpcMaxSizeMetres)
//           8     billboard height in metres (as the width)
//           4     preview vertex count v (uint32, 1 .. kRpcMaxVertices)
//           4     preview face count f (uint32, 1 .. kRpcMaxFaces)
//           24 v  vertices: x, y, z (doubles, metres, finite, each within
//                 kRpcMaxCoordinate); the content stands on the origin
//                 with z up and its front towards -y
//           12 f  faces: three vertex indexes (uint32, each below v); a
//                 face may repeat an index (a line or a point)
//           4     image coding (uint32): 0 raw, 1 PNG
//   raw:    4     image width w (uint32), then 4 image height h (uint32),
//                 each 1 .. kRpcMaxImageSide, w h at most kRpcMaxImagePixels
//           4 w h RGBA pixels, 8 bits each, rows from the top
//   PNG:    4     byte count p (uint32), then p bytes of one PNG picture
//                 (any PNG colour type; within the same limits as raw)
//   end     nothing follows
//
// The file comes from outside: every count and size is checked against
// the limits and against the bytes left before anything is allocated or
// read, and the whole file is read before anything is handed over. The
// picture's alpha says where the content is: pixels below one half are not
// there (the render neither shows them nor lets them cast a shadow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ox3 {

constexpr uint32_t kRpcVersion = 1;
constexpr uint32_t kRpcMaxNameBytes = 1024;
constexpr double kRpcMaxSizeMetres = 1000.0;
constexpr double kRpcMaxCoordinate = 1.0e4;
constexpr uint32_t kRpcMaxVertices = 1u << 20;
constexpr uint32_t kRpcMaxFaces = 1u << 21;
constexpr uint32_t kRpcMaxImageSide = 8192;
constexpr uint64_t kRpcMaxImagePixels = uint64_t{1} << 24;
// Larger files are refused before they are read.
constexpr std::size_t kRpcMaxFileBytes = std::size_t{256} << 20;

enum class RpcImageCoding : uint32_t { raw = 0, png = 1 };

struct RpcContent {
  std::wstring name;
  double width = 0, height = 0; // metres
  std::vector<double> vertices; // metres, three per vertex
  std::vector<uint32_t> faces;  // three vertex indexes per face
  int imageWidth = 0, imageHeight = 0;
  std::vector<unsigned char>
      rgba; // imageWidth x imageHeight x 4, rows from the top

  int VertexCount() const { return int(vertices.size() / 3); }
  int FaceCount() const { return int(faces.size() / 3); }
};

// Reads a whole file's bytes; false, with the reason in *error, when they
// are not a sound RPC file (out is left as it was then).
bool ReadRpcFile(const void *bytes, std::size_t size, RpcContent &out,
                 std::string *error = nullptr);
// Reads the file at a Linux path, as ReadRpcFile.
bool LoadRpcFile(const std::string &localPath, RpcContent &out,
                 std::string *error = nullptr);
// The file's bytes for the content, the picture raw or coded as PNG; false,
// with the reason in *error, when the content breaks a rule the reader
// checks (so everything written reads back).
bool WriteRpcFile(const RpcContent &content, RpcImageCoding coding,
                  std::string &bytes, std::string *error = nullptr);

} // namespace ox3
