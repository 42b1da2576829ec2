/*
 * Writes a rendered image as a little-endian TIFF with three linked images: colour, depth and
 * material index. The exporter reads the view twice, first for the depth range and then for the
 * pixels, and fills the writer's row buffers, which go out one row at a time. Material records
 * follow the rows, and the directories come last, because they hold positions known only by then.
 * The writer therefore needs one fixed order: every row, then the materials, then Finish. A failed
 * file operation throws Error, which the exporter turns into false.
 */
#include "renderwindow/EPixExport.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include <afxdlgs.h>

#include "core/VantorLocalize.h"
#include "libraries/VantorMaterial.h"
#include "libraries/VantorMaterialTable.h"

namespace {

// Field type codes of the TIFF format; each directory entry names one, and it decides how a reader
// takes the entry's 32-bit value.
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;
constexpr uint16_t kAscii = 2;
// Each of the three directories carries this tag. It points to a block that starts with 0 in the
// colour, 1 in the depth and 2 in the material directory, so a reader can tell them apart.
constexpr uint16_t kPrivateTag = 34953;

// The largest sizes the format's 16-bit fields hold: ImageLength, and the
// depth image's strip byte count of 4 bytes a pixel.
constexpr int kMaxWidth = 16383;
constexpr int kMaxHeight = 65535;


}  // namespace

// ---- EPixFile::Error

EPixFile::Error::Error() : std::runtime_error(""), m_errno(errno != 0 ? errno : EIO) {}

// The text belongs to the errno saved at construction (EIO when none was set). That is why the
// file calls here set errno to 0 first: an older error would otherwise be reported.
const char* EPixFile::Error::what() const noexcept { return std::strerror(m_errno); }

// ---- EPixFile

EPixFile::EPixFile(unsigned short width, const wchar_t* path, unsigned short height, const char* creator,
                   const EPixCamera& camera)
    : m_rgb(3u * width), m_depth(width), m_material(width), m_width(width), m_height(height),
      m_creator(creator != nullptr ? creator : ""), m_camera(camera),
      m_rgbBytes(static_cast<uint16_t>(3 * width)), m_depthBytes(static_cast<uint16_t>(4 * width)),
      m_materialBytes(static_cast<uint16_t>(2 * width)), m_depthOffset(0), m_materialOffset(4 * width),
      m_rgbOffset(6 * width), m_stride((9 * width + 3) & ~3), m_path(path != nullptr ? path : L"") {
  // A file opened for writing from scratch replaces the old one only when
  // it is closed whole: until then the old file stays as it was.
  errno = 0;
  m_file = _wfopen(m_path.c_str(), L"wb");
  if (m_file == nullptr) throw Error();
  // The destructor does not run for an object whose constructor throws, so the stream has to be
  // closed here.
  try {
    Put("II", 2);
    Put16(42);
    // Room for the position of the first directory, at byte 4. Finish fills it in once that
    // directory is written.
    Put32(0);
    // 8, the length of the header. All strip positions are counted from here.
    m_dataStart = Tell();
  } catch (...) {
    std::fclose(m_file);
    m_file = nullptr;
    throw;
  }
}

// Finishes a file the caller left unfinished, but an error is swallowed, since a destructor must
// not throw. A caller that needs to know whether the file is complete has to call Finish itself.
EPixFile::~EPixFile() {
  // A file that failed is not written further: it is removed below.
  if (m_file != nullptr && !m_finished && !m_failed) {
    try {
      Finish();
    } catch (const Error&) {
    }
  }
  // A stream whose writes failed leaves the old file as it was.
  if (m_file != nullptr) std::fclose(m_file);
}

long EPixFile::Tell() {
  errno = 0;
  const long position = std::ftell(m_file);
  if (position < 0) Fail();
  return position;
}

// A short count is a failure, even if part of the data was written. Size 0 writes nothing and
// cannot fail.
void EPixFile::Put(const void* data, size_t size) {
  errno = 0;
  if (size != 0 && std::fwrite(data, 1, size, m_file) != size) Fail();
}

// m_failed keeps the destructor from calling Finish on a stream that has already lost data.
void EPixFile::Fail() {
  Error error;
  m_failed = true;
  throw error;
}

// Low byte first whatever the host's byte order, as the "II" mark in the header promises: 42
// becomes the bytes 42, 0.
void EPixFile::Put16(uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Put(bytes, 2);
}

void EPixFile::Put32(uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Put(bytes, 4);
}

// TIFF wants directories and out-of-line values at even positions, so this follows data of odd
// length, such as text.
void EPixFile::PadToEven() {
  if (Tell() % 2 != 0) Put("", 1);
}

// The order must match the offsets set in the constructor: depth at 0, material at 4 x width,
// colour at 6 x width. With width 5 that is 20 + 10 + 15 = 45 bytes, padded to a stride of 48. The
// buffers are not cleared, so the next row starts out with this row's values.
void EPixFile::WriteScanLine() {
  for (uint32_t value : m_depth) Put32(value);
  for (uint16_t value : m_material) Put16(value);
  Put(m_rgb.data(), m_rgb.size());
  for (int n = 9 * m_width; n < m_stride; ++n) Put("", 1);
}

// The records form a chain read backwards: each starts with the position of the one before, and
// the material directory stores the position of the last and the count. With records at 1000 and
// 1014, the second holds 1000 and the directory 1014. A record is 4 + 2 + 3 bytes plus the text
// with its terminator, padded to even. Null text counts as empty.
void EPixFile::WriteMaterial(unsigned short index, unsigned char red, unsigned char green, unsigned char blue,
                             const char* text) {
  const long position = Tell();
  Put32(static_cast<uint32_t>(m_lastMaterial));
  Put16(index);
  const unsigned char rgb[3] = {red, green, blue};
  Put(rgb, 3);
  const char* record = text != nullptr ? text : "";
  Put(record, std::strlen(record) + 1);
  PadToEven();
  m_lastMaterial = static_cast<int>(position);
  ++m_materialCount;
}

// One value repeated count times. Value 8 with count 2 goes into the entry as 0x00080008; with
// count 3 it no longer fits in 4 bytes, so the array is written here and the entry holds its
// position. It must therefore run before its directory is begun.
EPixFile::Entry EPixFile::ShortArray(uint16_t tag, uint16_t value, uint32_t count) {
  if (count <= 2) {
    // Up to two SHORT values live in the entry itself.
    const uint32_t inline_ = count == 2 ? value | (static_cast<uint32_t>(value) << 16) : value;
    return {tag, kShort, count, inline_};
  }
  const long position = Tell();
  for (uint32_t i = 0; i < count; ++i) Put16(value);
  return {tag, kShort, count, static_cast<uint32_t>(position)};
}

// Every row is a strip of its own, and the three images share the rows, differing only in
// offsetInRow. With width 5 the colour strips start at 8 + 30 = 38, then 86, 134 and so on, one
// stride apart.
EPixFile::Entry EPixFile::StripOffsets(int offsetInRow) {
  const uint32_t first = static_cast<uint32_t>(m_dataStart + offsetInRow);
  // A single position fits in the entry itself, so no array is written.
  if (m_height == 1) return {273, kLong, 1, first};
  const long position = Tell();
  for (int i = 0; i < m_height; ++i) Put32(static_cast<uint32_t>(i) * m_stride + first);
  return {273, kLong, m_height, static_cast<uint32_t>(position)};
}

// TIFF wants the entries in ascending tag order, which callers must keep when they add one. next
// is the position of the following directory, 0 for the last. A lone SHORT in value lands in the
// first two bytes of the field, where readers look for it, because Put32 writes the low byte
// first.
long EPixFile::WriteDirectory(const std::vector<Entry>& entries, uint32_t next) {
  const long position = Tell();
  Put16(static_cast<uint16_t>(entries.size()));
  for (const Entry& entry : entries) {
    Put16(entry.tag);
    Put16(entry.type);
    Put32(entry.count);
    Put32(entry.value);
  }
  Put32(next);
  return position;
}

// The last directory of the chain but the first written, since each directory stores the position
// of the one after it.
long EPixFile::WriteMaterialDirectory() {
  const Entry offsets = StripOffsets(m_materialOffset);
  const Entry counts = ShortArray(279, m_materialBytes, m_height);
  const long block = Tell();
  Put32(2);
  Put16(1);
  Put16(0);
  Put32(static_cast<uint32_t>(m_materialCount));
  Put32(static_cast<uint32_t>(m_lastMaterial));
  return WriteDirectory({{256, kShort, 1, m_width},
                         {257, kShort, 1, m_height},
                         {258, kShort, 1, 16},
                         {259, kShort, 1, 1},
                         {262, kShort, 1, 1},
                         offsets,
                         {277, kShort, 1, 1},
                         {278, kShort, 1, 1},
                         counts,
                         {kPrivateTag, kLong, 1, static_cast<uint32_t>(block)}},
                        0);
}

long EPixFile::WriteDepthDirectory(long materialDirectory) {
  const Entry offsets = StripOffsets(m_depthOffset);
  // A strip's byte count is 16 bits here, which sets the width limit: 16383 pixels give 65532
  // bytes, while 16384 would wrap to 0.
  const Entry counts = ShortArray(279, m_depthBytes, m_height);
  const long block = Tell();
  Put32(1);
  Put16(1);
  Put16(0);
  Put32(0);
  Put32(static_cast<uint32_t>(m_camera.parallel));
  // The doubles go out as they lie in memory, which on Windows is the same little-endian order as
  // the rest. Readers find the vectors by position, so their order is part of the format.
  for (const double* v : {m_camera.location, m_camera.right, m_camera.up, m_camera.direction, m_camera.axis,
                          m_camera.corner1, m_camera.corner2})
    Put(v, 3 * sizeof(double));
  Put(&m_camera.nearPlane, sizeof(double));
  Put(&m_camera.farPlane, sizeof(double));
  Put(&m_camera.unitScale, sizeof(double));
  Put32(static_cast<uint32_t>(m_camera.unitCode));
  return WriteDirectory({{256, kShort, 1, m_width},
                         {257, kShort, 1, m_height},
                         {258, kShort, 1, 32},
                         {259, kShort, 1, 1},
                         {262, kShort, 1, 1},
                         offsets,
                         {277, kShort, 1, 1},
                         {278, kShort, 1, 1},
                         counts,
                         {kPrivateTag, kLong, 1, static_cast<uint32_t>(block)}},
                        static_cast<uint32_t>(materialDirectory));
}

// Its position goes into the header, so a reader that shows only the first image of a TIFF shows
// the colours.
long EPixFile::WriteColourDirectory(long depthDirectory) {
  const Entry bits = ShortArray(258, 8, 3);
  const Entry offsets = StripOffsets(m_rgbOffset);
  const Entry counts = ShortArray(279, m_rgbBytes, m_height);
  const long xResolution = Tell();
  // Each resolution is a fraction, 100 / 1; with unit 2 (inch) in tag 296 that means 100 pixels
  // per inch.
  Put32(100);
  Put32(1);
  const long yResolution = Tell();
  Put32(100);
  Put32(1);
  const uint32_t softwareCount = static_cast<uint32_t>(m_creator.size() + 1);
  Entry software{305, kAscii, softwareCount, 0};
  // The count includes the terminator: three characters make 4 bytes and fit in the entry, four
  // make 5 and are written out and padded.
  if (softwareCount <= 4) {
    std::memcpy(&software.value, m_creator.c_str(), softwareCount);
  } else {
    software.value = static_cast<uint32_t>(Tell());
    Put(m_creator.c_str(), softwareCount);
    PadToEven();
  }
  const long block = Tell();
  Put32(0);
  Put16(1);
  Put16(0);
  return WriteDirectory({{256, kShort, 1, m_width},
                         {257, kShort, 1, m_height},
                         bits,
                         {259, kShort, 1, 1},
                         {262, kShort, 1, 2},
                         offsets,
                         {277, kShort, 1, 3},
                         {278, kShort, 1, 1},
                         counts,
                         {282, kRational, 1, static_cast<uint32_t>(xResolution)},
                         {283, kRational, 1, static_cast<uint32_t>(yResolution)},
                         {296, kShort, 1, 2},
                         software,
                         {kPrivateTag, kLong, 1, static_cast<uint32_t>(block)}},
                        static_cast<uint32_t>(depthDirectory));
}

// The pointer is cleared first, so that the destructor does not close the stream again when fclose
// fails. The result matters, because buffered data may only reach the disk here.
void EPixFile::Close() {
  FILE* file = m_file;
  m_file = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) Fail();
}

// Does nothing on a second call. The header's directory position is written after everything else,
// so it stays 0 if an earlier step fails.
void EPixFile::Finish() {
  if (m_file == nullptr || m_finished) return;
  const long material = WriteMaterialDirectory();
  const long depth = WriteDepthDirectory(material);
  const long colour = WriteColourDirectory(depth);
  errno = 0;
  if (std::fseek(m_file, 4, SEEK_SET) != 0) Fail();
  Put32(static_cast<uint32_t>(colour));
  errno = 0;
  if (std::fflush(m_file) != 0) Fail();
  Close();
  m_finished = true;
}

// ---- EPixExport

void EPixExport::PixelRay(int w, int h, double x, double y, double d, double ray[3]) const {
  // Turns a distance d along the pixel's ray into a vector in camera space, with z along the view
  // direction. For a view angle of 90 degrees and 200 x 100 pixels, t is 1 and vertical 0.5: pixel
  // (100, 50) gives (0, 0, d), while pixel (0, 50) gives about (-0.707 d, 0, 0.707 d).
  const double t = std::tan(m_view->GetViewAngle() * 0.5);
  const double vertical = std::tan(std::atan(t * h / w));
  double v[3] = {2.0 * (x / w - 0.5) * t, 2.0 * (y / h - 0.5) * vertical, 1.0};
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) ray[i] = v[i] / length * d;
}

// The range is that of the z parts, not of the distances along the rays, to match what Write
// stores. If no pixel has a depth, the starting values 1e20 and -1e20 remain.
void EPixExport::GetDepthRange(double& nearest, double& farthest) const {
  nearest = 1e20;
  farthest = -1e20;
  int w = 0, h = 0;
  m_view->GetImageSize(&w, &h);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      float depth = -1;
      if (m_view->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &depth, nullptr) <= 0) continue;
      // -1 means no depth at this pixel. Written this way round, the test also drops a NaN.
      if (!(depth > -1)) continue;
      double ray[3];
      PixelRay(w, h, x, y, depth, ray);
      const double z = std::fabs(ray[2]);
      if (z < nearest) nearest = z;
      if (z > farthest) farthest = z;
    }
  }
}

// Maps nearPlane..farPlane onto the 32-bit range: with planes 2 and 12, a z of 7 gives 0.5 x 2^32
// = 2147483648.
uint32_t EPixExport::DepthValue(double z, double nearPlane, double farPlane) {
  const float span = static_cast<float>(farPlane - nearPlane);
  // Every depth equal (a flat image at distance 0) would divide 0 by 0.
  if (span == 0.0f) return 0;
  const double value = static_cast<double>(static_cast<float>(z - nearPlane)) / span * 4294967296.0;
  // Both limits come before the cast, since converting a double outside the target's range is
  // undefined. This one also catches NaN.
  if (!(value >= 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}

// The comparisons are exact, so a scale that is off by a rounding error gives -1, and Write then
// refuses the export.
int EPixExport::UnitCode(double unitScale) {
  if (unitScale == 1.0) return 4;
  if (unitScale == 0.001) return 2;
  if (unitScale == 0.01) return 3;
  if (unitScale == 0.0254) return 7;
  if (unitScale == 0.3048) return 8;
  return -1;
}

std::wstring EPixExport::MaterialRecordText(const wchar_t* library, const wchar_t* name) {
  const std::wstring path = library != nullptr ? library : L"";
  // Library paths are written with either separator here.
  const size_t slash = path.find_last_of(L"\\/");
  // Only the file name is kept: "C:\lib\metal.xyz" with "Gold" gives "metal.xyz\Gold". A path
  // without a separator gives an empty file part.
  const std::wstring file = slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
  return file + L"\\" + (name != nullptr ? name : L"");
}

namespace {

bool GetEPixMaterialColor(COx3Material* material, LX_Color& colour) {
  COx3Surface surface;
  if (material->GetAverageSurface(&surface) < 1) return false;
  float rgb[3] = {0, 0, 0};
  if (surface.DiffuseTransmissionColor(rgb) < 0) return false;
  colour.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
  return true;
}

}  // namespace

// All refusals come before the file is opened, so they leave the disk untouched. The depth range
// needs a pass of its own: rows are written as they are read, and the planes must be known before
// the first depth is scaled.
bool EPixExport::Write(const wchar_t* path) {
  if (path == nullptr || path[0] == 0 || m_view == nullptr || m_doc == nullptr) return false;
  int w = 0, h = 0;
  if (m_view->GetImageSize(&w, &h) <= 0 || w < 1 || h < 1) return false;
  if (w > kMaxWidth || h > kMaxHeight) return false;

  double nearest = 0, farthest = 0;
  GetDepthRange(nearest, farthest);
  EPixCamera camera;
  // The margins keep real depths off both ends of the scale: depths of 10 to 50 give planes 2 and
  // 60, so the farthest pixel stays below the value that marks an empty one.
  camera.nearPlane = nearest * 0.2;
  camera.farPlane = farthest * 1.2;
  const int projection = m_view->GetProjection();
  camera.parallel = projection == 1 ? 1 : 0;
  m_view->GetCameraLocation(camera.location);
  m_view->GetCameraDirection(camera.direction);
  if (projection == 3) {
    camera.up[0] = 0, camera.up[1] = 0, camera.up[2] = 1;
  } else {
    m_view->GetCameraUp(camera.up);
  }
  const double* u = camera.up;
  const double* d = camera.direction;
  // direction x up: looking along (0, 1, 0) with up (0, 0, 1) gives (1, 0, 0).
  double right[3] = {-u[1] * d[2] + u[2] * d[1], -u[2] * d[0] + u[0] * d[2], -u[0] * d[1] + u[1] * d[0]};
  const double length = std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]);
  // Length 0 means up and direction are parallel; right then keeps the value it had in the new
  // camera.
  if (length > 0)
    for (int i = 0; i < 3; ++i) camera.right[i] = right[i] / length;
  double corner[3];
  // Position (w, h) is the outer corner of the image, one past the last pixel. Mirroring it gives
  // two opposite corners, both at the distance farPlane from the eye.
  PixelRay(w, h, w, h, camera.farPlane, corner);
  camera.corner1[0] = -corner[0], camera.corner1[1] = corner[1], camera.corner1[2] = std::fabs(corner[2]);
  camera.corner2[0] = corner[0], camera.corner2[1] = -corner[1], camera.corner2[2] = std::fabs(corner[2]);

  camera.unitScale = m_doc->GetUnitScale();
  camera.unitCode = UnitCode(camera.unitScale);
  if (camera.unitCode < 0) return false;

  const LX_String creator(LocalizeString(L"Vantor (https://www.vantor-render.com)", 155));
  std::vector<unsigned short> indexes;
  try {
    // The casts lose nothing, because both sizes were checked against the limits above.
    auto file = std::make_unique<EPixFile>(static_cast<unsigned short>(w), path, static_cast<unsigned short>(h),
                                           creator.Array(), camera);
    uint8_t* rgb = file->RgbRow();
    uint32_t* depths = file->DepthRow();
    uint16_t* materials = file->MaterialRow();
    // The engine's row 0 is the bottom one, while a TIFF starts with the top row.
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) {
        float colour[3] = {0, 0, 0};
        float depth = -1;
        unsigned short index = 0;
        // A pixel the engine cannot answer keeps the row above's values.
        if (m_view->GetPixelChannels(x, y, colour, nullptr, nullptr, nullptr, &depth, &index) <= 0) continue;
        LX_Color c;
        c.SetFractionalRGB(colour[0], colour[1], colour[2]);
        rgb[3 * x] = static_cast<uint8_t>(c.Red());
        rgb[3 * x + 1] = static_cast<uint8_t>(c.Green());
        rgb[3 * x + 2] = static_cast<uint8_t>(c.Blue());
        if (depth > -1) {
          double ray[3];
          PixelRay(w, h, x, y, depth, ray);
          depths[x] = DepthValue(std::fabs(ray[2]), camera.nearPlane, camera.farPlane);
        } else {
          // The largest value marks a pixel without depth.
          depths[x] = 0xFFFFFFFFu;
        }
        materials[x] = index;
        // Each index is kept once, in the order it is first met, so that a material gets a single
        // record.
        if (std::find(indexes.begin(), indexes.end(), index) == indexes.end()) indexes.push_back(index);
      }
      file->WriteScanLine();
    }
    CVantorMaterialTable& table = GetVantorMaterialTable();
    for (unsigned short index : indexes) {
      // Indexes count from 1, and 0 has no table entry: index 3 is m_Materials[2]. A material
      // skipped in this loop has no record, but its index stays in the pixels.
      if (index == 0 || index > table.m_Materials.Count()) continue;
      CVantorMaterial* material = table.m_Materials[index - 1];
      if (material == nullptr) continue;
      LX_Color colour;
      if (!GetEPixMaterialColor(material, colour)) continue;
      wchar_t name[260] = {0};
      wchar_t library[260] = {0};
      if (material->Name(name, 260) <= 0 || name[0] == 0) continue;
      if (material->Library(library, 260) <= 0 || library[0] == 0) continue;
      const LX_String text(MaterialRecordText(library, name).c_str());
      file->WriteMaterial(index, static_cast<unsigned char>(colour.Red()), static_cast<unsigned char>(colour.Green()),
                          static_cast<unsigned char>(colour.Blue()), text.Array());
    }
    // Called here rather than left to the destructor, so that a failure in the directories or on
    // closing still makes Write return false.
    file->Finish();
  } catch (const EPixFile::Error&) {
    return false;
  }
  return true;
}

// ---- The dialog

namespace {
// Freed when the library unloads.
LX_wString& LastEPixFileName() {
  static LX_wString name;
  return name;
}
}  // namespace

// path is both the suggestion and the result, and is unchanged on cancel. An empty one is replaced
// by the name last chosen, which is remembered even if the export then fails.
bool AskEPixFileName(CWnd* parent, LX_wString& path) {
  if (parent == nullptr || !::IsWindow(parent->GetSafeHwnd())) parent = CWnd::FromHandle(QuarnApp().MainWnd());
  const LX_wString start = path.Length() == 0 ? LastEPixFileName() : path;
  CFileDialog dialog(FALSE, L"epx", start.Length() != 0 ? start.Array() : nullptr,
                     OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING,
                     L"EPix Files (*.epx)|*.epx||", parent);
  if (dialog.DoModal() != IDOK) return false;
  LastEPixFileName() = LX_wString(static_cast<const wchar_t*>(dialog.GetPathName()));
  path = LastEPixFileName();
  return true;
}

// False covers a cancelled dialog as well as a failed write; the caller cannot tell them apart.
bool ExportEPix(EPixExport& exporter, CWnd* parent) {
  LX_wString path;
  if (!AskEPixFileName(parent, path)) return false;
  return exporter.Write(path.Array());
}
