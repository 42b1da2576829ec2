// The view's image files.
//
// The engine image file (.oxi), little-endian:
//   "OX3IMAGE"                  8-byte magic
//   u32 version                 1
//   u32 width, u32 height       1..32768 each
//   u32 channel count           1..16
//   i32 tone operator, f32 brightness, contrast, indirect
//   channel table               per channel: u32 id, u32 components, u32 type
//                               (1 float32, 2 uint16)
//   channel data                in table order, each width*height*components
//                               values, row 0 (the bottom row) first
//   u32 CRC-32                  of every byte before it
// Channels: 'DRCT' direct light (3 f32, required), 'INDR' indirect light
// (3 f32), 'ALPH' alpha, 'DPTH' depth (1 f32), 'NRML' normal, 'ALBD'
// surface colour (3 f32), 'MATL' material id (1 u16). The reader checks the
// header and the exact file size before it takes any memory, and the CRC
// before it replaces the view's image.
#include "Allocation.h"
#include "Files.h"
#include "Serial.h"
#include "ViewImpl.h"
#include "ombrix/Ox3View.h"
#include "win32/file_replacement.h"
#include "win32/pictures.h"

#include <stb_image_write.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "win32/fuzzing.h"


namespace {

constexpr char kMagic[8] = {'O', 'X', '3', 'I', 'M', 'A', 'G', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderBytes = 8 + 4 * 4 + 16;
// Reasons a file is refused, in the picture loader's words.
constexpr const char* kCutShort = "the file is cut short";
constexpr const char* kDamaged = "the picture's structure is damaged";

struct ChannelSpec {
  uint32_t id;
  uint32_t components;
  uint32_t type;
};

const ChannelSpec kChannels[] = {
    {ox3::MakeTag('D', 'R', 'C', 'T'), 3, 1}, {ox3::MakeTag('I', 'N', 'D', 'R'), 3, 1},
    {ox3::MakeTag('A', 'L', 'P', 'H'), 1, 1}, {ox3::MakeTag('D', 'P', 'T', 'H'), 1, 1},
    {ox3::MakeTag('N', 'R', 'M', 'L'), 3, 1}, {ox3::MakeTag('A', 'L', 'B', 'D'), 3, 1},
    {ox3::MakeTag('M', 'A', 'T', 'L'), 1, 2},
};
constexpr int kChannelCount = int(sizeof kChannels / sizeof kChannels[0]);

// The image channel of a table entry, as raw bytes.
unsigned char* ChannelData(ox3::PixelImage& im, int index) {
  switch (index) {
    case 0: return reinterpret_cast<unsigned char*>(im.direct.data());
    case 1: return reinterpret_cast<unsigned char*>(im.indirect.data());
    case 2: return reinterpret_cast<unsigned char*>(im.alpha.data());
    case 3: return reinterpret_cast<unsigned char*>(im.depth.data());
    case 4: return reinterpret_cast<unsigned char*>(im.normal.data());
    case 5: return reinterpret_cast<unsigned char*>(im.albedo.data());
    default: return reinterpret_cast<unsigned char*>(im.material.data());
  }
}

// Whether the image keeps the channel of a table entry (the light always).
bool HasChannel(const ox3::PixelImage& im, int index) { return index == 0 || (im.Kept() & (1u << (index - 1))) != 0; }

uint64_t ChannelBytes(const ChannelSpec& c, uint64_t pixels) { return pixels * c.components * (c.type == 1 ? 4u : 2u); }

// A file to read.
class File {
 public:
  File(const std::string& path, const char* mode) : m_f(path.empty() ? nullptr : std::fopen(path.c_str(), mode)) {}
  ~File() {
    if (m_f) std::fclose(m_f);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  explicit operator bool() const { return m_f != nullptr; }
  bool Read(void* p, std::size_t n) { return n == 0 || std::fread(p, 1, n, m_f) == n; }
  long long Size() {
    struct stat st;
    return ::fstat(fileno(m_f), &st) == 0 ? (long long)st.st_size : -1;
  }

 private:
  FILE* m_f;
};

bool WriteOxi(const std::string& path, const ox3::PixelImage& im, const ox3::ToneSettings& tone) {
  ox3::Writer w;
  w.Raw(kMagic, 8);
  w.U32(kVersion);
  w.U32(uint32_t(im.width));
  w.U32(uint32_t(im.height));
  // The channels the image keeps; one it does not keep reads back as not
  // kept.
  uint32_t count = 0;
  for (int i = 0; i < kChannelCount; ++i) count += HasChannel(im, i) ? 1 : 0;
  w.U32(count);
  w.I32(tone.op);
  w.F32(tone.brightness);
  w.F32(tone.contrast);
  w.F32(tone.indirect);
  for (int i = 0; i < kChannelCount; ++i) {
    if (!HasChannel(im, i)) continue;
    w.U32(kChannels[i].id);
    w.U32(kChannels[i].components);
    w.U32(kChannels[i].type);
  }
  // Written beside the file and renamed over it when whole.
  win32::FileReplacement f;
  if (!f.Begin(path)) return false;
  uLong crc = crc32(0L, Z_NULL, 0);
  auto put = [&](const void* p, std::size_t n) {
    crc = crc32_z(crc, static_cast<const Bytef*>(p), n);
    return f.Write(p, n);
  };
  bool ok = put(w.Out().data(), w.Out().size());
  ox3::PixelImage& image = const_cast<ox3::PixelImage&>(im);
  for (int i = 0; i < kChannelCount && ok; ++i)
    if (HasChannel(im, i)) ok = put(ChannelData(image, i), ChannelBytes(kChannels[i], im.Count()));
  const uint32_t c32 = uint32_t(crc);
  ok = ok && f.Write(&c32, 4);
  return ok && f.Commit();
}

std::shared_ptr<ox3::PixelImage> ReadOxi(const std::string& path, ox3::ToneSettings& tone, std::string& reason) {
  const auto fail = [&](const char* why) {
    reason = why;
    return std::shared_ptr<ox3::PixelImage>();
  };
  File f(path, "rb");
  if (!f) return fail("the file cannot be opened");
  const long long fileSize = f.Size();
  unsigned char header[kHeaderBytes];
  if (fileSize < (long long)kHeaderBytes || !f.Read(header, kHeaderBytes)) return fail(kCutShort);
  ox3::Reader r(header, kHeaderBytes);
  char magic[8];
  r.Raw(magic, 8);
  const uint32_t version = r.U32(), width = r.U32(), height = r.U32(), count = r.U32();
  ox3::ToneSettings t;
  t.op = r.I32();
  t.brightness = r.F32();
  t.contrast = r.F32();
  t.indirect = r.F32();
  if (std::memcmp(magic, kMagic, 8) != 0 || version != kVersion || width < 1 || height < 1 || width > 32768 ||
      height > 32768 || count < 1 || count > 16)
    return fail("not an engine image file this engine reads");
  if (t.op < 0 || t.op > 1 || !(t.brightness >= -2 && t.brightness <= 2) || !(t.contrast >= 0 && t.contrast <= 1) ||
      !(t.indirect >= 0 && t.indirect <= 2))
    return fail(kDamaged);
  std::vector<unsigned char> table(std::size_t(count) * 12);
  if (!f.Read(table.data(), table.size())) return fail(kCutShort);
  ox3::Reader tr(table.data(), table.size());
  int order[16];
  bool seen[kChannelCount] = {};
  const uint64_t pixels = uint64_t(width) * height;
  uint64_t expected = kHeaderBytes + table.size() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    const ChannelSpec c{tr.U32(), tr.U32(), tr.U32()};
    int known = -1;
    for (int k = 0; k < kChannelCount; ++k)
      if (kChannels[k].id == c.id && kChannels[k].components == c.components && kChannels[k].type == c.type) known = k;
    if (known < 0 || seen[known]) return fail(kDamaged);
    seen[known] = true;
    order[i] = known;
    expected += ChannelBytes(c, pixels);
  }
  if (!seen[0]) return fail(kDamaged);
  if ((long long)expected != fileSize) return fail((long long)expected > fileSize ? kCutShort : kDamaged);
  // The channels of the file, and no others: one it lacks answers as not
  // kept (alpha 1, no depth, ...). The indirect light is always there (zero
  // when the file has none): an image read may light a scene, whose
  // sampling adds both lights.
  unsigned keep = ox3::kKeepIndirect;
  for (int k = 1; k < kChannelCount; ++k)
    if (seen[k]) keep |= 1u << (k - 1);
  auto image = std::make_shared<ox3::PixelImage>();
  if (!image->Allocate(int(width), int(height), keep, t.indirect)) return fail("out of memory");
  uLong crc = crc32(0L, header, kHeaderBytes);
  crc = crc32_z(crc, table.data(), table.size());
  for (uint32_t i = 0; i < count; ++i) {
    unsigned char* data = ChannelData(*image, order[i]);
    const std::size_t n = std::size_t(ChannelBytes(kChannels[order[i]], pixels));
    if (!f.Read(data, n)) return fail(kCutShort);
    crc = crc32_z(crc, data, n);
  }
  uint32_t stored = 0;
  if (!f.Read(&stored, 4)) return fail(kCutShort);
  if (stored != uint32_t(crc) && !win32::ChecksumsPassedOver())
    return fail("the picture data is damaged (its checksum does not match)");
  for (float v : image->direct)
    if (!std::isfinite(v)) return fail(kDamaged);
  tone = t;
  return image;
}

bool WriteHdr(const std::string& path, const ox3::PixelImage& im, const ox3::ToneSettings& tone) {
  std::vector<float> rgb;
  if (!ox3::TryResize(rgb, im.Count() * 3)) return false;
  // Radiance files store the top row first.
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const std::size_t src = std::size_t(y) * std::size_t(im.width) + std::size_t(x);
      const std::size_t dst = std::size_t(im.height - 1 - y) * std::size_t(im.width) + std::size_t(x);
      ox3::LinearColor(tone, &im.direct[src * 3], im.Indirect(src), &rgb[dst * 3]);
    }
  std::string bytes;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
  };
  return stbi_write_hdr_to_func(append, &bytes, im.width, im.height, 3, rgb.data()) != 0 &&
         win32::ReplaceLinuxFile(path, bytes);
}

std::shared_ptr<ox3::PixelImage> ReadPicture(const std::string& path, std::string& reason) {
  std::vector<unsigned char> file;
  if (!win32::ReadPictureFile(path, file, &reason)) return nullptr;
  if (!ox3::TakeAllocation()) {
    reason = "out of memory";
    return nullptr;
  }
  win32::PicturePixels pixels;
  if (!win32::DecodePicture(file.data(), file.size(), 3, win32::PixelType::floats, pixels, &reason,
                            {32768, uint64_t{1} << 27}))
    return nullptr;
  const int w = pixels.width, h = pixels.height;
  auto image = std::make_shared<ox3::PixelImage>();
  if (!image->Allocate(w, h)) {
    reason = "out of memory";
    return nullptr;
  }
  const float* data = pixels.floats.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t dst = std::size_t(y) * std::size_t(w) + std::size_t(x);
      const std::size_t src = std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x);
      for (int k = 0; k < 3; ++k) image->direct[dst * 3 + std::size_t(k)] = data[src * 3 + std::size_t(k)];
      image->alpha[dst] = 1.0f;
    }
  return image;
}

}  // namespace

int COx3View::ImageFileError(wchar_t* buffer, int size) const {
  const std::wstring& error = m_impl->imageFileError;
  if (buffer != nullptr && size > 0) {
    std::wcsncpy(buffer, error.c_str(), std::size_t(size));
    buffer[size - 1] = 0;
  }
  return error.empty() ? 0 : 1;
}

int COx3View::WriteImageFile(const wchar_t* fileName, int type) const {
  if (!fileName || (type != 1 && type != 2) || m_impl->raytracing) return 0;
  const std::string path = ox3::LocalPath(fileName);
  const ox3::ToneSettings tone = m_impl->Tone();
  std::lock_guard<std::mutex> lock(m_impl->imageMutex);
  const ox3::PixelImage* im = m_impl->image.get();
  if (!im || path.empty()) return 0;
  return (type == 1 ? WriteOxi(path, *im, tone) : WriteHdr(path, *im, tone)) ? 1 : 0;
}

int COx3View::ReadImageFile(const wchar_t* fileName, int type) {
  Impl& v = *m_impl;
  v.imageFileError.clear();
  const auto fail = [&](const std::string& reason) {
    v.imageFileError.assign(reason.begin(), reason.end());   // the reasons are plain ASCII
    return 0;
  };
  if (!fileName || (type != 1 && type != 2)) return fail("no file of a kind the view reads");
  if (v.raytracing) return fail("the view is rendering");
  const std::string path = ox3::ResolveFile(fileName);
  if (path.empty()) return fail("the file was not found");
  ox3::ToneSettings tone = v.Tone();
  std::string reason;
  std::shared_ptr<ox3::PixelImage> image = type == 1 ? ReadOxi(path, tone, reason) : ReadPicture(path, reason);
  if (!image) return fail(reason.empty() ? "the file cannot be read" : reason);
  v.JoinFinished();
  v.job.reset();
  {
    std::lock_guard<std::mutex> lock(v.imageMutex);
    v.image = image;
  }
  v.width = image->width;
  v.height = image->height;
  if (type == 1) {
    v.toneOp = tone.op;
    v.brightness = tone.brightness;
    v.contrast = tone.contrast;
    v.indirect = tone.indirect;
  }
  return 1;
}
