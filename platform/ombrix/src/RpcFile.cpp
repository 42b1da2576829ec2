/*
 * Converts between RpcContent and a binary file holding a name, a billboard size, a preview mesh
 * and an RGBA picture, stored raw or as PNG. ReadContent takes the fields in a fixed order, and
 * the first one to break a rule ends the read with a message. WriteRpcFile puts the content
 * through SoundContent, which applies the same limits, and then writes the fields in that same
 * order. Both build their result in a local object and hand it over only when it is whole, so a
 * refusal leaves the caller's output as it was.
 */
#include "ombrix/RpcFile.h"

#include "Files.h"
#include "Serial.h"
#include "win32/pictures.h"
#include "win32/unicode.h"

#include <stb_image_write.h>

#include <cmath>
#include <new>

namespace ox3 {

namespace {

constexpr uint32_t kMagic = MakeTag('O', 'R', 'P', 'C');

// The result is false in every case, so a check can refuse and return in one statement. A null
// error means the caller wants no message.
bool Refuse(std::string *error, const std::string &why) {
  if (error)
    *error = why;
  return false;
}

// isfinite keeps out infinities and NaN; zero is refused, and the maximum itself is allowed.
bool SoundSize(double metres) {
  return std::isfinite(metres) && metres > 0 && metres <= kRpcMaxSizeMetres;
}

// The sides are tested first, so the product is formed only from factors already within the side
// limit.
bool SoundImageSize(uint64_t width, uint64_t height) {
  return width >= 1 && height >= 1 && width <= kRpcMaxImageSide &&
         height <= kRpcMaxImageSide && width * height <= kRpcMaxImagePixels;
}

// Only names that come back byte for byte (valid UTF-8) are taken, so a
// file read and written again is the same file.
bool SoundName(const std::string &utf8) {
  // The length is tested first, which spares an overlong name the two conversions.
  return utf8.size() <= kRpcMaxNameBytes &&
         win32::ToUtf8(win32::FromUtf8(utf8)) == utf8;
}

// The rules the reader checks, for content about to be written.
bool SoundContent(const RpcContent &c, std::string *error) {
  // The limit counts bytes as stored, not characters: an accented letter such as é takes two in
  // UTF-8.
  if (!SoundName(win32::ToUtf8(c.name)))
    return Refuse(error, "the name is too long");
  if (!SoundSize(c.width) || !SoundSize(c.height))
    return Refuse(error, "the billboard size is not sound");
  // Has to come before the divisions, which would drop a remainder: 10 numbers would pass as 3
  // vertices.
  if (c.vertices.size() % 3 != 0 || c.faces.size() % 3 != 0)
    return Refuse(error, "the preview is not in triples");
  const std::size_t vertices = c.vertices.size() / 3,
                    faces = c.faces.size() / 3;
  if (vertices < 1 || vertices > kRpcMaxVertices)
    return Refuse(error, "the preview's vertex count is out of range");
  if (faces < 1 || faces > kRpcMaxFaces)
    return Refuse(error, "the preview's face count is out of range");
  for (double v : c.vertices)
    if (!std::isfinite(v) || std::fabs(v) > kRpcMaxCoordinate)
      return Refuse(error, "a preview vertex is not sound");
  // Indices count from 0, so with 4 vertices the highest allowed is 3.
  for (uint32_t i : c.faces)
    if (i >= vertices)
      return Refuse(error, "a preview face names a vertex that is not there");
  if (c.imageWidth < 1 || c.imageHeight < 1 ||
      !SoundImageSize(uint64_t(c.imageWidth), uint64_t(c.imageHeight)))
    return Refuse(error, "the image size is out of range");
  // Four bytes a pixel, so 64 x 32 needs 8192. The PNG coder is given only a pointer and the
  // dimensions, and would read past the end of a shorter buffer.
  if (c.rgba.size() !=
      std::size_t(c.imageWidth) * std::size_t(c.imageHeight) * 4)
    return Refuse(error, "the image's pixels do not match its size");
  return true;
}

// A coding number comes first. Raw pixels follow their width and height; a PNG picture follows its
// byte count and brings its dimensions itself.
bool ReadImage(Reader &r, RpcContent &c, std::string *error) {
  const uint32_t coding = r.U32();
  if (!r.Ok())
    return Refuse(error, "the file ends before the image");
  if (coding == uint32_t(RpcImageCoding::raw)) {
    const uint32_t width = r.U32(), height = r.U32();
    if (!r.Ok())
      return Refuse(error, "the file ends in the image size");
    if (!SoundImageSize(width, height))
      return Refuse(error, "the image size is out of range");
    const std::size_t bytes = std::size_t(width) * height * 4;
    // Compared with what is left before the resize, so a short file that declares a large picture
    // is refused without that memory being taken.
    if (bytes > r.Remaining())
      return Refuse(error, "the file ends in the image's pixels");
    c.imageWidth = int(width);
    c.imageHeight = int(height);
    c.rgba.resize(bytes);
    r.Raw(c.rgba.data(), bytes);
    return r.Ok() ? true : Refuse(error, "the file ends in the image's pixels");
  }
  if (coding != uint32_t(RpcImageCoding::png))
    return Refuse(error, "the image coding is unknown");
  const uint32_t size = r.U32();
  if (!r.Ok() || size > r.Remaining())
    return Refuse(error, "the file ends in the PNG picture");
  std::vector<unsigned char> png(size);
  r.Raw(png.data(), size);
  const win32::PictureLimits limits = {int(kRpcMaxImageSide),
                                       kRpcMaxImagePixels};
  win32::PictureInfo info;
  std::string why;
  // The picture's description is read before its pixels, so a wrong format or an excessive size is
  // refused before the decoding.
  if (!win32::ReadPictureInfo(png.data(), png.size(), info, &why, limits))
    return Refuse(error, "the PNG picture is not sound: " + why);
  // The file's coding number promises PNG, so a picture recognised as another format is refused
  // even if it could be decoded.
  if (info.format != win32::PictureFormat::png)
    return Refuse(error, "the picture is not a PNG picture");
  win32::PicturePixels pixels;
  if (!win32::DecodePicture(png.data(), png.size(), 4, win32::PixelType::bytes,
                            pixels, &why, limits))
    return Refuse(error, "the PNG picture cannot be decoded: " + why);
  // Checked again on the decoded result, so that both codings leave the same guarantee: sound
  // sides, and rgba holding exactly width * height * 4 bytes.
  if (!SoundImageSize(uint64_t(pixels.width), uint64_t(pixels.height)) ||
      pixels.bytes.size() !=
          std::size_t(pixels.width) * std::size_t(pixels.height) * 4)
    return Refuse(error, "the PNG picture's size is out of range");
  c.imageWidth = pixels.width;
  c.imageHeight = pixels.height;
  c.rgba = std::move(pixels.bytes);
  return true;
}

// Fills c as it goes, so after a refusal c may be half filled; ReadRpcFile passes a temporary for
// that reason.
bool ReadContent(const void *bytes, std::size_t size, RpcContent &c,
                 std::string *error) {
  Reader r(bytes, size);
  const uint32_t magic = r.U32(), version = r.U32();
  // Tested before the version, so a file of some other kind is not reported as an RPC file of an
  // unknown version.
  if (!r.Ok() || magic != kMagic)
    return Refuse(error, "not an RPC file");
  if (version != kRpcVersion)
    return Refuse(error, "RPC file version " + std::to_string(version) +
                             " is not read");
  const uint32_t nameBytes = r.U32();
  // The length must fit both the limit and the bytes left before a string of that size is made.
  if (!r.Ok() || nameBytes > kRpcMaxNameBytes || nameBytes > r.Remaining())
    return Refuse(error, "the name's length is out of range");
  std::string name(nameBytes, '\0');
  r.Raw(name.data(), nameBytes);
  if (!SoundName(name))
    return Refuse(error, "the name is not UTF-8");
  c.name = win32::FromUtf8(name);
  c.width = r.F64();
  c.height = r.F64();
  if (!r.Ok())
    return Refuse(error, "the file ends in the billboard size");
  if (!SoundSize(c.width) || !SoundSize(c.height))
    return Refuse(error, "the billboard size is not sound");
  const uint32_t vertices = r.U32(), faces = r.U32();
  if (!r.Ok())
    return Refuse(error, "the file ends in the preview's counts");
  if (vertices < 1 || vertices > kRpcMaxVertices)
    return Refuse(error, "the preview's vertex count is out of range");
  if (faces < 1 || faces > kRpcMaxFaces)
    return Refuse(error, "the preview's face count is out of range");
  // Both arrays must fit in what is left before either is allocated.
  if (uint64_t(vertices) * 24 + uint64_t(faces) * 12 > r.Remaining())
    return Refuse(error, "the file ends in the preview");
  // A vertex takes 24 bytes (three doubles) and a face 12 (three 32-bit indices): 4 vertices and 4
  // faces need 96 + 48 = 144 bytes.
  c.vertices.resize(std::size_t(vertices) * 3);
  for (double &v : c.vertices) {
    v = r.F64();
    if (!std::isfinite(v) || std::fabs(v) > kRpcMaxCoordinate)
      return Refuse(error, "a preview vertex is not sound");
  }
  c.faces.resize(std::size_t(faces) * 3);
  for (uint32_t &i : c.faces) {
    i = r.U32();
    // Possible while reading because the vertex count comes earlier in the file; whoever uses the
    // mesh can then index vertices without a test.
    if (i >= vertices)
      return Refuse(error, "a preview face names a vertex that is not there");
  }
  if (!r.Ok())
    return Refuse(error, "the file ends in the preview");
  if (!ReadImage(r, c, error))
    return false;
  // The picture must end the file exactly; a single further byte refuses it.
  if (r.Remaining() != 0)
    return Refuse(error, "bytes follow the image");
  return true;
}

// The callback stb_image_write hands its output to; context is the std::string that collects it.
// Appending keeps the result right however many pieces arrive.
void AppendBytes(void *context, void *data, int size) {
  static_cast<std::string *>(context)->append(static_cast<const char *>(data),
                                              std::size_t(size));
}

} // namespace

bool ReadRpcFile(const void *bytes, std::size_t size, RpcContent &out,
                 std::string *error) {
  // Content within the limits may still need more memory than there is; that becomes an ordinary
  // refusal with a message.
  try {
    RpcContent c;
    if (!ReadContent(bytes, size, c, error))
      return false;
    out = std::move(c);
    return true;
  } catch (const std::bad_alloc &) {
    return Refuse(error, "out of memory");
  }
}

bool LoadRpcFile(const std::string &localPath, RpcContent &out,
                 std::string *error) {
  std::string bytes;
  // Asked separately only so that a missing file gets a message of its own.
  if (!FileExists(localPath))
    return Refuse(error, "the file is not there");
  // Covers just the reading of the file, since ReadRpcFile turns its own lack of memory into a
  // refusal.
  try {
    if (!ReadWholeFile(localPath, kRpcMaxFileBytes, bytes))
      return Refuse(error, "the file cannot be read or is too large");
  } catch (const std::bad_alloc &) {
    return Refuse(error, "out of memory");
  }
  return ReadRpcFile(bytes.data(), bytes.size(), out, error);
}

bool WriteRpcFile(const RpcContent &c, RpcImageCoding coding,
                  std::string &bytes, std::string *error) {
  if (!SoundContent(c, error))
    return false;
  // The order of the writes is the file format: a change here needs the same change in ReadContent
  // and ReadImage, or files written will not read back.
  Writer w;
  w.U32(kMagic);
  w.U32(kRpcVersion);
  // ReadContent expects a 32-bit byte count and then UTF-8 at this place.
  w.WStr(c.name);
  w.F64(c.width);
  w.F64(c.height);
  w.U32(uint32_t(c.VertexCount()));
  w.U32(uint32_t(c.FaceCount()));
  w.F64s(c.vertices.data(), int(c.vertices.size()));
  for (uint32_t i : c.faces)
    w.U32(i);
  w.U32(uint32_t(coding));
  // Raw pixels carry no byte count, because the reader works it out from the two sides.
  if (coding == RpcImageCoding::raw) {
    w.U32(uint32_t(c.imageWidth));
    w.U32(uint32_t(c.imageHeight));
    w.Raw(c.rgba.data(), c.rgba.size());
  } else if (coding == RpcImageCoding::png) {
    std::string png;
    // The last argument is the distance between rows in bytes; width * 4 means that they follow
    // one another without padding. A result of 0 means failure.
    if (stbi_write_png_to_func(AppendBytes, &png, c.imageWidth, c.imageHeight,
                               4, c.rgba.data(), c.imageWidth * 4) == 0)
      return Refuse(error, "the picture cannot be coded as PNG");
    // The reader takes a 32-bit count before the PNG bytes, and needs it to know where the picture
    // ends.
    w.Bytes(png);
  } else {
    // Reached when coding holds a number that is neither enumerator; what w has gathered is
    // dropped and bytes stays untouched.
    return Refuse(error, "the image coding is unknown");
  }
  bytes = std::move(w.Out());
  return true;
}

} // namespace ox3
