/*
 * Keeps the settings of image maps, decals and background images, and places decals on surfaces:
 * COx3Decal::Map turns a point into u, v and a frame of three axes. The property setters note a
 * scene edit before they test their argument, then answer 1 for a value taken and 0 for one
 * refused. Pixels are loaded on first use and held in a shared pointer until the file name
 * changes, the map is freed or another map is assigned to it. Decal records leave through Write
 * and return through DecalFields::Parse, which checks the whole record before Read changes the
 * decal.
 */
#include "ombrix/Ox3ImageMap.h"

#include "Files.h"
#include "Image.h"
#include "Math.h"
#include "SceneEdits.h"
#include "Serial.h"
#include "SettingsDialog.h"
#include "ombrix/Ox3Toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <vector>

namespace {

// The result tells whether the text is non-empty, not whether it fitted, so a null buffer can be
// passed just to ask that.
int CopyText(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size < 1) return text.empty() ? 0 : 1;
  std::wcsncpy(buffer, text.c_str(), std::size_t(size));
  // wcsncpy writes no terminator when the text fills the buffer, so the last element is forced to
  // zero: "abcd" into 4 elements gives "abc".
  buffer[size - 1] = 0;
  return text.empty() ? 0 : 1;
}

struct D3 {
  double x, y, z;
};
D3 Of(const double v[3]) { return {v[0], v[1], v[2]}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Sub(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 Scale(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector too short to divide by gives the fallback instead. Map relies on this for its
// degenerate frames, such as a point on the cylinder's axis.
D3 Unit(D3 a, D3 fallback) {
  const double l = std::sqrt(Dot(a, a));
  return l > 1e-300 ? Scale(a, 1.0 / l) : fallback;
}
void Put(D3 a, double out[3]) {
  out[0] = a.x;
  out[1] = a.y;
  out[2] = a.z;
}

// The fraction of the angle a within [start, stop] (either order); false
// outside. Angles of a full turn wrap.
bool AngleFraction(double a, double start, double stop, double& t) {
  const double twoPi = 2 * 3.14159265358979323846;
  const double span = stop - start;
  // An empty range would divide by almost zero below, so it covers nothing.
  if (std::fabs(span) < 1e-12) return false;
  double rel = a - start;
  // Over a full turn every angle is inside, so only the wrap is needed. With start 0 and stop 2
  // pi, an angle of -pi/2 becomes 3 pi/2 and t is 0.75.
  if (std::fabs(span) >= twoPi - 1e-6) {
    rel = std::fmod(rel, twoPi);
    if (rel < 0) rel += twoPi;
    t = rel / std::fabs(span);
    return true;
  }
  // The offset from start is wrapped to the sign of the span, so that a range may cross the jump
  // of atan2 at pi. With start 3 and stop 4, an angle of 3.5 - 2 pi gives an offset of 0.5 and t
  // is 0.5. A falling range from pi/2 to -pi/2 puts angle 0 at -pi/2 over -pi, also 0.5.
  if (span > 0) {
    rel = std::fmod(rel, twoPi);
    if (rel < 0) rel += twoPi;
  } else {
    rel = std::fmod(rel, twoPi);
    if (rel > 0) rel -= twoPi;
  }
  t = rel / span;
  return t >= 0 && t <= 1;
}

// A placement the records can carry: every value finite.
bool AllFinite(const float* v, int n) {
  // A null array counts as not finite, so the setters below need just this one test.
  if (!v) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- image map

COx3ImageMap::COx3ImageMap() = default;

// The copy shares the loaded pixels instead of reading them again, and does not take over the link
// to the next map. A new member has to be added here and in operator= alike.
COx3ImageMap::COx3ImageMap(const COx3ImageMap& other)
    : COx3Base(other),
      m_fileName(other.m_fileName),
      m_maskType(other.m_maskType),
      m_maskFlags(other.m_maskFlags),
      m_maskRange(other.m_maskRange),
      m_maskBlur(other.m_maskBlur),
      m_loaded(other.m_loaded) {
  for (int i = 0; i < 3; ++i) m_maskColor[i] = other.m_maskColor[i];
}

COx3ImageMap& COx3ImageMap::operator=(const COx3ImageMap& other) {
  ox3::NoteSceneEdit();
  if (this != &other) {
    m_fileName = other.m_fileName;
    m_maskType = other.m_maskType;
    m_maskFlags = other.m_maskFlags;
    m_maskRange = other.m_maskRange;
    m_maskBlur = other.m_maskBlur;
    m_loaded = other.m_loaded;
    for (int i = 0; i < 3; ++i) m_maskColor[i] = other.m_maskColor[i];
  }
  return *this;
}

// A render's scene keeps the decals it maps by address: one that goes is
// an edit.
COx3ImageMap::~COx3ImageMap() { ox3::NoteSceneEdit(); }

// Null is taken as an empty name. The limit of 259 characters leaves room for the terminator in
// the 260-element buffers that FileName and COx3Decal::Write use. A refused name leaves the old
// one in place.
int COx3ImageMap::SetFileName(const wchar_t* fileName) {
  ox3::NoteSceneEdit();
  std::wstring name = fileName ? fileName : L"";
  if (name.size() > 259) return 0;
  // Pixels belong to the name they were loaded from; setting the same name again keeps them and
  // saves a reload.
  if (name != m_fileName) m_loaded.reset();
  m_fileName = std::move(name);
  return 1;
}

int COx3ImageMap::FileName(wchar_t* buffer, int size) const {
  // A size of zero or less is read as 260, so a caller that passes none must supply a buffer of
  // that length.
  return CopyText(m_fileName, buffer, size > 0 ? size : 260);
}

int COx3ImageMap::SetMaskType(int type) {
  ox3::NoteSceneEdit();
  // Types run from 0 to 2: none, colour and alpha, as the dialog labels them.
  if (type < 0 || type > 2) return 0;
  m_maskType = type;
  return 1;
}
int COx3ImageMap::MaskType() const { return m_maskType; }
int COx3ImageMap::SetMaskFlags(int flags) {
  ox3::NoteSceneEdit();
  m_maskFlags = flags;
  return 1;
}
int COx3ImageMap::MaskFlags() const { return m_maskFlags; }
int COx3ImageMap::SetMaskColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) m_maskColor[i] = rgb[i];
  return 1;
}
int COx3ImageMap::MaskColor(float rgb[3]) const {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = m_maskColor[i];
  return 1;
}
int COx3ImageMap::SetMaskRange(float range) {
  ox3::NoteSceneEdit();
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with negative values. SetMaskBlur does the same.
  if (!(range >= 0)) return 0;
  m_maskRange = range;
  return 1;
}
float COx3ImageMap::MaskRange() const { return m_maskRange; }
int COx3ImageMap::SetMaskBlur(float blur) {
  ox3::NoteSceneEdit();
  if (!(blur >= 0)) return 0;
  m_maskBlur = blur;
  return 1;
}
float COx3ImageMap::MaskBlur() const { return m_maskBlur; }

// Asks the file each time and neither needs nor fills m_loaded. Any of the output pointers may be
// null. On failure the sizes are set to 0 and info receives the reason in place of the
// description.
int COx3ImageMap::GetInfo(int* width, int* height, wchar_t* info, int infoSize) {
  int w = 0, h = 0, c = 0;
  const std::string path = ox3::ResolveFile(m_fileName);
  std::string error;
  if (path.empty() || !ox3::ImageFileInfo(path, &w, &h, &c, &error)) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (path.empty()) error = "the file was not found";
    // The loader's reasons are plain ASCII.
    const std::wstring reason(error.begin(), error.end());
    if (info && infoSize > 0) CopyText(reason, info, infoSize);
    return 0;
  }
  if (width) *width = w;
  if (height) *height = h;
  if (info && infoSize > 0) std::swprintf(info, std::size_t(infoSize), L"%d x %d, %d channels", w, h, c);
  return 1;
}

// Each field pairs the present value as text with a callback that parses the edited text and calls
// the matching setter. Text that does not parse or is out of range leaves the old value. The
// result is 1 when the dialog reports acceptance.
int COx3ImageMap::Edit(HWND parent) {
  ox3::NoteSceneEdit();
  auto notNegative = [](const std::wstring& t, std::function<int(float)> set) {
    if (auto v = ox3::ParseNumber(t); v && *v >= 0) set(float(*v));
  };
  float maskColor[3];
  MaskColor(maskColor);
  std::vector<ox3::Field> fields = {
      ox3::IntField(OX3_IMAGEMAP_EDIT_MASK_TYPE, L"Mask (0 none, 1 colour, 2 alpha)", m_maskType,
                    [this](int v) { return SetMaskType(v); }),
      {OX3_IMAGEMAP_EDIT_MASK_COLOR, L"Mask colour", ox3::Color(maskColor),
       [this](const std::wstring& t) {
         float c[3];
         // SetMaskColor takes any numbers, so the limit of 0 to 1 for each component is kept here.
         if (ox3::ParseColor(t, c) && std::all_of(c, c + 3, [](float f) { return f >= 0 && f <= 1; }))
           SetMaskColor(c);
       }},
      {OX3_IMAGEMAP_EDIT_MASK_RANGE, L"Mask range", ox3::Number(m_maskRange),
       [this, notNegative](const std::wstring& t) { notNegative(t, [this](float v) { return SetMaskRange(v); }); }},
      {OX3_IMAGEMAP_EDIT_MASK_BLUR, L"Mask blur", ox3::Number(m_maskBlur),
       [this, notNegative](const std::wstring& t) { notNegative(t, [this](float v) { return SetMaskBlur(v); }); }},
  };
  return ox3::RunSettingsDialog(parent, L"Image Map Properties", fields, nullptr, false) ? 1 : 0;
}

int COx3ImageMap::Browse(HWND parent) {
  ox3::NoteSceneEdit();
  COx3Toolkit* toolkit = COx3Toolkit::Current();
  if (!toolkit) return 0;
  wchar_t name[MAX_PATH + 1] = {};
  // The buffer carries the current name in and the chosen name out.
  CopyText(m_fileName, name, MAX_PATH + 1);
  if (toolkit->SelectImageMap(parent, name) <= 0) return 0;
  // The terminator is set again because the buffer has been through the toolkit and is about to be
  // read as a string.
  name[MAX_PATH] = 0;
  return SetFileName(name);
}

// Loads on the first call and then answers from m_loaded; while that is null, each call tries
// again. The pointer is borrowed: it can go stale once the name changes or the map is freed,
// unless the caller also holds a share from LoadedImage.
const void* COx3ImageMap::Load(COx3Doc* doc) {
  if (!m_loaded) m_loaded = ox3::LoadMapImage(m_fileName, doc);
  return m_loaded.get();
}

int COx3ImageMap::FreeLoadedMap() {
  ox3::NoteSceneEdit();
  // This drops only the map's own share, so pixels that someone still holds through LoadedImage
  // stay alive. The next Load reads the image again.
  m_loaded.reset();
  return 1;
}

// Answers the image's channel count, or -1 for a null argument, an image that cannot be loaded or
// a pixel outside it. Coordinates count from 0, so width and height themselves are already
// outside.
int COx3ImageMap::SamplePixel(const int xy[2], unsigned char rgba[4]) {
  if (!xy || !rgba || !Load(nullptr)) return -1;
  const ox3::Image& image = *m_loaded;
  if (xy[0] < 0 || xy[1] < 0 || xy[0] >= image.width || xy[1] >= image.height) return -1;
  float t[4];
  image.Texel(xy[0], xy[1], t);
  // The clamp keeps values beyond 0 to 1 from wrapping in a byte, and lround rounds to nearest:
  // 0.5 becomes 127.5 and is stored as 128.
  for (int k = 0; k < 4; ++k) rgba[k] = (unsigned char)(std::lround(ox3::Clamp01(t[k]) * 255.0f));
  return image.channels;
}

COx3ImageMap* COx3ImageMap::NextImageMap() const { return m_nextMap; }
void COx3ImageMap::SetNextImageMap(COx3ImageMap* next) { m_nextMap = next; }
// Does not load: the result is null until Load has succeeded.
std::shared_ptr<const ox3::Image> COx3ImageMap::LoadedImage() const { return m_loaded; }

// -------------------------------------------------------------------- decal

COx3Decal::COx3Decal() = default;

// The decal's own fields are copied by the assignment, so a new decal member needs adding only in
// operator=.
COx3Decal::COx3Decal(const COx3Decal& other) : COx3ImageMap(other) { *this = other; }

COx3Decal& COx3Decal::operator=(const COx3Decal& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  COx3ImageMap::operator=(other);
  m_projection = other.m_projection;
  m_flags = other.m_flags;
  for (int i = 0; i < 3; ++i) {
    m_origin[i] = other.m_origin[i];
    m_up[i] = other.m_up[i];
    m_across[i] = other.m_across[i];
    m_colorSh[i] = other.m_colorSh[i];
  }
  m_width = other.m_width;
  m_height = other.m_height;
  m_radius = other.m_radius;
  m_tileX = other.m_tileX;
  m_tileY = other.m_tileY;
  m_azimuthStart = other.m_azimuthStart;
  m_azimuthStop = other.m_azimuthStop;
  m_altitudeStart = other.m_altitudeStart;
  m_altitudeStop = other.m_altitudeStop;
  m_strength = other.m_strength;
  m_bump = other.m_bump;
  m_kDr = other.m_kDr;
  m_kDt = other.m_kDt;
  m_kt = other.m_kt;
  m_ior = other.m_ior;
  m_atten = other.m_atten;
  m_luminance = other.m_luminance;
  m_nSh = other.m_nSh;
  m_kSh = other.m_kSh;
  m_projectionDirection = other.m_projectionDirection;
  // The link is not copied, since two decals would then lead into the same chain. Assigning to a
  // decal in a chain therefore cuts off those after it; assigning a decal to itself returns
  // earlier and keeps the link.
  m_next = nullptr;
  return *this;
}

COx3Decal::~COx3Decal() = default;

int COx3Decal::SetProjection(int projection) {
  ox3::NoteSceneEdit();
  // The numbers are the cases of Map: 1 planar, 2 cylindrical, 3 spherical, 4 and 5 the mesh's
  // texture coordinates.
  if (projection < 1 || projection > 5) return 0;
  m_projection = projection;
  return 1;
}
int COx3Decal::Projection() const { return m_projection; }
int COx3Decal::SetFlags(int flags) {
  ox3::NoteSceneEdit();
  m_flags = flags;
  return 1;
}
int COx3Decal::Flags() const { return m_flags; }

// Generates a setter and getter pair for a three-component vector. Both answer 0 for null, and the
// setter then leaves the member as it was.
#define OX3_VECTOR_FIELD(Setter, Getter, member)         \
  int COx3Decal::Setter(const double v[3]) {            \
    ox3::NoteSceneEdit();                                \
    if (!v) return 0;                                    \
    for (int i = 0; i < 3; ++i) member[i] = v[i];        \
    return 1;                                            \
  }                                                      \
  int COx3Decal::Getter(double v[3]) const {            \
    if (!v) return 0;                                    \
    for (int i = 0; i < 3; ++i) v[i] = member[i];        \
    return 1;                                            \
  }
// Up and across are stored as given. They need not be of unit length or at right angles, because
// Map builds its own orthonormal frame from them at each call.
OX3_VECTOR_FIELD(SetOrigin, Origin, m_origin)
OX3_VECTOR_FIELD(SetUpVector, UpVector, m_up)
OX3_VECTOR_FIELD(SetAcrossVector, AcrossVector, m_across)
#undef OX3_VECTOR_FIELD

#define OX3_SCALAR_FIELD(Type, Setter, Getter, member) \
  int COx3Decal::Setter(Type v) {                      \
    ox3::NoteSceneEdit();                              \
    member = v;                                        \
    return 1;                                          \
  }                                                    \
  Type COx3Decal::Getter() const { return member; }
OX3_SCALAR_FIELD(double, SetWidth, Width, m_width)
OX3_SCALAR_FIELD(double, SetHeight, Height, m_height)
OX3_SCALAR_FIELD(double, SetRadius, Radius, m_radius)
OX3_SCALAR_FIELD(float, SetTileX, TileX, m_tileX)
OX3_SCALAR_FIELD(float, SetTileY, TileY, m_tileY)
OX3_SCALAR_FIELD(float, SetAzimuthStart, AzimuthStart, m_azimuthStart)
OX3_SCALAR_FIELD(float, SetAzimuthStop, AzimuthStop, m_azimuthStop)
OX3_SCALAR_FIELD(float, SetAltitudeStart, AltitudeStart, m_altitudeStart)
OX3_SCALAR_FIELD(float, SetAltitudeStop, AltitudeStop, m_altitudeStop)
OX3_SCALAR_FIELD(float, SetStrength, Strength, m_strength)
OX3_SCALAR_FIELD(float, SetBump, Bump, m_bump)
OX3_SCALAR_FIELD(float, SetkDr, kDr, m_kDr)
OX3_SCALAR_FIELD(float, SetkDt, kDt, m_kDt)
OX3_SCALAR_FIELD(float, Setkt, kt, m_kt)
OX3_SCALAR_FIELD(float, SetIor, Ior, m_ior)
OX3_SCALAR_FIELD(float, SetAtten, Atten, m_atten)
OX3_SCALAR_FIELD(float, SetLuminance, Luminance, m_luminance)
OX3_SCALAR_FIELD(float, SetnSh, nSh, m_nSh)
OX3_SCALAR_FIELD(float, SetkSh, kSh, m_kSh)
#undef OX3_SCALAR_FIELD

int COx3Decal::SetColorSh(const float rgb[3]) {
  ox3::NoteSceneEdit();
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) m_colorSh[i] = rgb[i];
  return 1;
}
int COx3Decal::ColorSh(float rgb[3]) const {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = m_colorSh[i];
  return 1;
}
// The link is a plain pointer and the destructor does not follow it, so whoever chains decals must
// keep them alive while the chain is in use.
int COx3Decal::SetNext(COx3Decal* next) {
  m_next = next;
  return 1;
}
COx3Decal* COx3Decal::Next() const { return m_next; }

int COx3Decal::SetProjectionDirection(int direction) {
  ox3::NoteSceneEdit();
  // In a planar projection 0 keeps points on the side the normal points to, 1 those behind it and
  // 2 both.
  if (direction < 0 || direction > 2) return 0;
  m_projectionDirection = direction;
  return 1;
}
int COx3Decal::ProjectionDirection() const { return m_projectionDirection; }

namespace {

// Write stamps this tag on a record and Parse insists on it, so changing it makes every stored
// decal unreadable.
constexpr uint32_t kDecalTag = ox3::MakeTag('O', 'D', 'C', 'L');

// A decal's fields as its record holds them.
struct DecalFields {
  std::wstring file;
  int maskType = 0, maskFlags = 0;
  float maskColor[3] = {0, 0, 0};
  float maskRange = 0, maskBlur = 0;
  int projection = 0, flags = 0, direction = 2;
  double origin[3] = {}, up[3] = {}, across[3] = {};
  double width = 0, height = 0, radius = 0;
  // TileX, TileY, the azimuth and altitude ranges, Strength, Bump, kDr,
  // kDt, kt, Ior, Atten, Luminance, nSh and kSh, in that order.
  float values[16] = {};
  float colorSh[3] = {};

  // Succeeds only for a complete version 1 record with no bytes left over and each checked field
  // in range. On failure some fields may already be filled, so callers must drop the struct.
  bool Parse(const void* bytes, int length) {
    uint16_t version = 0;
    const unsigned char* payload = nullptr;
    std::size_t size = 0;
    // The length is tested before the cast, as a negative one would turn into a huge size.
    if (length <= 0 || !ox3::OpenRecord(bytes, std::size_t(length), kDecalTag, &version, &payload, &size) ||
        version != 1)
      return false;
    // The reads must follow the order in which COx3Decal::Write puts the fields. A field added to
    // one side has to be added at the same place in the other, under a new version number.
    ox3::Reader r(payload, size);
    file = r.WStr();
    maskType = r.I32();
    maskFlags = r.I32();
    r.F32s(maskColor, 3);
    maskRange = r.F32();
    maskBlur = r.F32();
    projection = r.I32();
    flags = r.I32();
    direction = r.I32();
    r.F64s(origin, 3);
    r.F64s(up, 3);
    r.F64s(across, 3);
    width = r.F64();
    height = r.F64();
    radius = r.F64();
    r.F32s(values, 16);
    r.F32s(colorSh, 3);
    // What a decal's setters refuse, a record does not hold.
    return r.Ok() && r.Remaining() == 0 && file.size() <= 259 && maskType >= 0 && maskType <= 2 &&
           maskRange >= 0 && maskBlur >= 0 && projection >= 1 && projection <= 5 && direction >= 0 &&
           direction <= 2;
  }
};

}  // namespace

// Takes the values through the getters rather than the members, and must keep to the order and
// types that DecalFields::Parse expects.
int COx3Decal::Write(COx3WriteBuffer* buffer) const {
  if (!buffer) return 0;
  ox3::Writer w;
  wchar_t file[260] = {};
  FileName(file, 260);
  w.WStr(file);
  w.I32(MaskType());
  w.I32(MaskFlags());
  float color[4] = {};
  MaskColor(color);
  w.F32s(color, 3);
  w.F32(MaskRange());
  w.F32(MaskBlur());
  w.I32(Projection());
  w.I32(Flags());
  // A derived decal may hold any number; what is not forward or backward
  // maps both sides.
  const int direction = ProjectionDirection();
  // A direction of 7, for instance, is stored as 2. Parse would refuse the record if the 7 were
  // written.
  w.I32(direction == 0 || direction == 1 ? direction : 2);
  double v[3];
  Origin(v);
  w.F64s(v, 3);
  UpVector(v);
  w.F64s(v, 3);
  AcrossVector(v);
  w.F64s(v, 3);
  w.F64(Width());
  w.F64(Height());
  w.F64(Radius());
  // The position in this array is the only thing that tells these values apart in a record; Read
  // picks them out again by index.
  const float values[16] = {TileX(), TileY(), AzimuthStart(), AzimuthStop(), AltitudeStart(), AltitudeStop(),
                            Strength(), Bump(), kDr(), kDt(), kt(), Ior(), Atten(), Luminance(), nSh(), kSh()};
  w.F32s(values, 16);
  float sh[4] = {};
  ColorSh(sh);
  w.F32s(sh, 3);
  return ox3::WriteRecord(buffer, kDecalTag, 1, w.Out());
}

// A valid record has a projection from 1 to 5, so 0 can only mean that the record was refused.
// This lets a caller learn the projection before it has a decal to read into.
int COx3Decal::RecordProjection(const void* bytes, int length) {
  DecalFields f;
  return f.Parse(bytes, length) ? f.projection : 0;
}

int COx3Decal::Read(const void* bytes, int length) {
  DecalFields f;
  if (!f.Parse(bytes, length)) return 0;
  // The projection goes first because it is the one value whose refusal stops the read, and
  // nothing else has changed yet. The setter is skipped when the projection already matches, so a
  // decal that refuses changes can still read a record of its own kind.
  if (Projection() != f.projection && SetProjection(f.projection) <= 0) return 0;
  // The results from here on are not tested: Parse has already checked the ranges that these
  // setters enforce.
  SetFileName(f.file.c_str());
  SetMaskType(f.maskType);
  SetMaskFlags(f.maskFlags);
  SetMaskColor(f.maskColor);
  SetMaskRange(f.maskRange);
  SetMaskBlur(f.maskBlur);
  SetFlags(f.flags);
  SetProjectionDirection(f.direction);
  SetOrigin(f.origin);
  SetUpVector(f.up);
  SetAcrossVector(f.across);
  SetWidth(f.width);
  SetHeight(f.height);
  SetRadius(f.radius);
  const float* v = f.values;
  SetTileX(v[0]);
  SetTileY(v[1]);
  SetAzimuthStart(v[2]);
  SetAzimuthStop(v[3]);
  SetAltitudeStart(v[4]);
  SetAltitudeStop(v[5]);
  SetStrength(v[6]);
  SetBump(v[7]);
  SetkDr(v[8]);
  SetkDt(v[9]);
  Setkt(v[10]);
  SetIor(v[11]);
  SetAtten(v[12]);
  SetLuminance(v[13]);
  SetnSh(v[14]);
  SetkSh(v[15]);
  SetColorSh(f.colorSh);
  return 1;
}

int COx3Decal::Edit(HWND parent, int mode) {
  ox3::NoteSceneEdit();
  // Mode 1 is the only one with a dialog; others answer 0 without showing anything.
  if (mode != 1) return 0;
  using ox3::Field;
  // Each apply runs only on OK and only for a text that reads as a value
  // in the field's range.
  auto number = [](int id, const wchar_t* label, double value, std::function<bool(double)> valid,
                   std::function<void(float)> set) -> Field {
    // The text is parsed and tested as a double and narrowed to float only when it is stored.
    return {id, label, ox3::Number(value), [valid, set](const std::wstring& t) {
              if (auto v = ox3::ParseNumber(t); v && valid(*v)) set(float(*v));
            }};
  };
  // The scalar setters accept any number, so for most of these fields the limits exist only in the
  // dialog. Code that calls the setters directly must keep to them itself.
  auto any = [](double) { return true; };
  auto positive = [](double v) { return v > 0; };
  auto notNegative = [](double v) { return v >= 0; };
  float maskColor[3];
  MaskColor(maskColor);
  std::vector<Field> fields = {
      number(OX3_DECAL_EDIT_STRENGTH, L"Strength", m_strength, [](double v) { return v >= 0 && v <= 1; },
             [this](float v) { SetStrength(v); }),
      number(OX3_DECAL_EDIT_BUMP, L"Bump", m_bump, any, [this](float v) { SetBump(v); }),
      number(OX3_DECAL_EDIT_TILE_X, L"Tiles across", m_tileX, positive, [this](float v) { SetTileX(v); }),
      number(OX3_DECAL_EDIT_TILE_Y, L"Tiles up", m_tileY, positive, [this](float v) { SetTileY(v); }),
      number(OX3_DECAL_EDIT_LUMINANCE, L"Luminance", m_luminance, notNegative, [this](float v) { SetLuminance(v); }),
      ox3::IntField(OX3_DECAL_EDIT_MASK_TYPE, L"Mask (0 none, 1 colour, 2 alpha)", m_maskType,
                    [this](int v) { return SetMaskType(v); }),
      {OX3_DECAL_EDIT_MASK_COLOR, L"Mask colour", ox3::Color(maskColor),
       [this](const std::wstring& t) {
         float c[3];
         if (ox3::ParseColor(t, c) && std::all_of(c, c + 3, [](float f) { return f >= 0 && f <= 1; }))
           SetMaskColor(c);
       }},
      number(OX3_DECAL_EDIT_MASK_RANGE, L"Mask range", m_maskRange, notNegative, [this](float v) { SetMaskRange(v); }),
      number(OX3_DECAL_EDIT_MASK_BLUR, L"Mask blur", m_maskBlur, notNegative, [this](float v) { SetMaskBlur(v); }),
  };
  return ox3::RunSettingsDialog(parent, L"Decal Properties", fields, nullptr, false) ? 1 : 0;
}

int COx3Decal::GetFaceNormal(const COx3HitRecord* hit, double normal[3]) const {
  if (!hit || !normal) return 0;
  for (int i = 0; i < 3; ++i) normal[i] = hit->faceNormal[i];
  return 1;
}

// Answers 0 when there is no hit or the hit has no texture coordinates, which makes projections 4
// and 5 map nothing there.
int COx3Decal::GetUVFromVertices(const COx3HitRecord* hit, double uv[2]) const {
  if (!hit || !uv || !hit->hasTexture) return 0;
  uv[0] = hit->texture[0];
  uv[1] = hit->texture[1];
  return 1;
}

// Answers 1 when the decal covers the point and 0 when it does not. uv is written only on success,
// but axes may already be filled when a later test fails, so they mean nothing after a 0. The axes
// are the directions of u, of v and of the normal, in that order.
int COx3Decal::Map(const double point[3], const void*, const COx3HitRecord* hit, double uv[2],
                   double axes[3][3], int&) {
  const D3 P = Of(point), O = Of(m_origin);
  const D3 up = Unit(Of(m_up), {0, 0, 1});
  // Takes away the part of across that lies along up, leaving the two at right angles: with up
  // (0,0,1), an across of (1,0,1) becomes (1,0,0).
  D3 across = Sub(Of(m_across), Scale(up, Dot(Of(m_across), up)));
  // If across was parallel to up nothing is left of it, and a perpendicular is made from a cross
  // product with the x axis. When up itself is near x that product would vanish, so y is used: up
  // (1,0,0) gives (0,0,1).
  across = Unit(across, std::fabs(up.x) < 0.9 ? Unit(Cross(up, {1, 0, 0}), {0, 1, 0}) : Unit(Cross(up, {0, 1, 0}), {1, 0, 0}));
  const D3 local = Sub(P, O);
  D3 faceNormal = {0, 0, 1};
  if (hit) {
    double n[3] = {0, 0, 1};
    GetFaceNormal(hit, n);
    faceNormal = Of(n);
  }
  const D3 rayDir = hit ? Of(hit->direction) : D3{0, 0, 0};
  // Flag 4 selects the faces turned the other way, and flag 2 switches the facing test off.
  // Without a hit there is no face to test.
  const bool inside = (m_flags & 4) != 0;
  const bool facingTest = (m_flags & 2) == 0 && hit;

  double u = 0, v = 0;
  D3 ax = across, ay = up, an = Cross(across, up);
  switch (m_projection) {
    case 1: {  // planar: origin at a corner, across along the width, up along the height
      an = Cross(across, up);
      // Also refuses NaN, and keeps the two divisions below from dividing by zero.
      if (!(m_width > 0) || !(m_height > 0)) return 0;
      // With a width of 4, a point 1 unit along across from the origin gets u = 0.25.
      u = Dot(local, across) / m_width;
      v = Dot(local, up) / m_height;
      Put(ax, axes[0]);
      Put(ay, axes[1]);
      Put(an, axes[2]);
      if (u < 0 || u > 1 || v < 0 || v > 1) return 0;
      // Signed distance from the plane along its normal. A point exactly in the plane passes for
      // either direction.
      const double side = Dot(local, an);
      const int direction = ProjectionDirection();
      if ((direction == 0 && side < 0) || (direction == 1 && side > 0)) return 0;
      if (facingTest) {
        // A negative product means the face is turned towards the ray, which is what the test
        // wants unless the inside flag is set. An edge-on face gives 0 and is refused either way.
        const double d = Dot(faceNormal, rayDir);
        if (inside ? !(d > 0) : !(d < 0)) return 0;
      }
      break;
    }
    case 2: {  // cylindrical: origin at the centre of the base, up the axis
      // Splits the offset into the height along the axis and the part square to it, which carries
      // the azimuth.
      const double h = Dot(local, up);
      const D3 radial = Sub(local, Scale(up, h));
      const D3 side = Cross(up, across);
      // The azimuth is 0 along across and grows towards up x across. With a range from 0 to 2 pi,
      // a point straight along side is at pi/2 and gets u = 0.25.
      const double az = std::atan2(Dot(radial, side), Dot(radial, across));
      double t = 0;
      if (!(m_height > 0) || h < 0 || h > m_height) return 0;
      if (!AngleFraction(az, m_azimuthStart, m_azimuthStop, t)) return 0;
      u = t;
      v = h / m_height;
      // A point on the axis has no radial direction, so across stands in as its normal.
      an = Unit(radial, across);
      ax = Cross(up, an);
      ay = up;
      Put(ax, axes[0]);
      Put(ay, axes[1]);
      Put(an, axes[2]);
      if (facingTest) {
        // The ray plays no part here, unlike in the planar case: the face normal is compared with
        // the direction away from the axis. The spherical case tests against the direction from
        // the centre in the same way.
        const double d = Dot(faceNormal, an);
        if (inside ? !(d < 0) : !(d > 0)) return 0;
      }
      break;
    }
    case 3: {  // spherical: origin at the centre, up the polar axis
      const double r = std::sqrt(Dot(local, local));
      // The centre itself has no direction and cannot be mapped.
      if (!(r > 0)) return 0;
      const D3 dir = Scale(local, 1.0 / r);
      const D3 side = Cross(up, across);
      const double az = std::atan2(Dot(dir, side), Dot(dir, across));
      // Rounding can push the product slightly past 1, for which asin would give NaN.
      const double alt = std::asin(std::clamp(Dot(dir, up), -1.0, 1.0));
      double t = 0;
      if (!AngleFraction(az, m_azimuthStart, m_azimuthStop, t)) return 0;
      u = t;
      const double span = double(m_altitudeStop) - double(m_altitudeStart);
      if (std::fabs(span) < 1e-12) return 0;
      // Altitude runs from -pi/2 to pi/2 and needs no wrapping. Over that whole range the equator,
      // altitude 0, gets v = 0.5.
      v = (alt - m_altitudeStart) / span;
      if (v < 0 || v > 1) return 0;
      an = dir;
      // At the poles up x an vanishes, and across takes over as the u direction.
      ax = Unit(Cross(up, an), across);
      ay = Cross(an, ax);
      Put(ax, axes[0]);
      Put(ay, axes[1]);
      Put(an, axes[2]);
      if (facingTest) {
        const double d = Dot(faceNormal, an);
        if (inside ? !(d < 0) : !(d > 0)) return 0;
      }
      break;
    }
    case 4:
    case 5: {  // the mesh's texture coordinates
      double t[2];
      // This also turns away a null hit. The coordinates are passed on as they are, without a
      // limit to 0 to 1 and without a facing test.
      if (!GetUVFromVertices(hit, t)) return 0;
      u = t[0];
      v = t[1];
      const D3 n = hit ? Unit(Of(hit->normal), {0, 0, 1}) : D3{0, 0, 1};
      an = n;
      // Lays across into the surface by removing its part along the normal. If across is parallel
      // to the normal, up x n is used, and the x axis if that vanishes too.
      ax = Unit(Sub(across, Scale(n, Dot(across, n))), Unit(Cross(up, n), {1, 0, 0}));
      ay = Cross(an, ax);
      Put(ax, axes[0]);
      Put(ay, axes[1]);
      Put(an, axes[2]);
      break;
    }
    default:
      return 0;
  }
  // The tile counts are not applied here; u and v cover the decal once.
  uv[0] = u;
  uv[1] = v;
  return 1;
}

// --------------------------------------------------------- background image

COx3BackgroundImageMap::COx3BackgroundImageMap() = default;

int COx3BackgroundImageMap::SetFlags(int flags) {
  ox3::NoteSceneEdit();
  // The two lowest bits are forced on, so SetFlags(0) stores 3 and SetFlags(4) stores 7. Flags may
  // therefore answer something other than what was set.
  m_flags = flags | 3;
  return 1;
}
int COx3BackgroundImageMap::Flags() const { return m_flags; }
int COx3BackgroundImageMap::SetProjection(int projection) {
  ox3::NoteSceneEdit();
  // The background has its own numbering from 0 to 2, not to be mixed up with the decal's 1 to 5.
  if (projection < 0 || projection > 2) return 0;
  m_projection = projection;
  return 1;
}
int COx3BackgroundImageMap::Projection() const { return m_projection; }
int COx3BackgroundImageMap::SetOpacity(float opacity) {
  ox3::NoteSceneEdit();
  if (!(opacity >= 0 && opacity <= 1)) return 0;
  m_opacity = opacity;
  return 1;
}
float COx3BackgroundImageMap::Opacity() const { return m_opacity; }
int COx3BackgroundImageMap::SetPlanarScale(const float scale[2]) {
  ox3::NoteSceneEdit();
  // The whole array is tested before any of it is stored, so a refusal never leaves one old and
  // one new value. The offset and angle setters work the same way.
  if (!AllFinite(scale, 2)) return 0;
  m_planarScale[0] = scale[0];
  m_planarScale[1] = scale[1];
  return 1;
}
int COx3BackgroundImageMap::PlanarScale(float scale[2]) const {
  if (!scale) return 0;
  scale[0] = m_planarScale[0];
  scale[1] = m_planarScale[1];
  return 1;
}
int COx3BackgroundImageMap::SetPlanarOffset(const float offset[2]) {
  ox3::NoteSceneEdit();
  if (!AllFinite(offset, 2)) return 0;
  m_planarOffset[0] = offset[0];
  m_planarOffset[1] = offset[1];
  return 1;
}
int COx3BackgroundImageMap::PlanarOffset(float offset[2]) const {
  if (!offset) return 0;
  offset[0] = m_planarOffset[0];
  offset[1] = m_planarOffset[1];
  return 1;
}
int COx3BackgroundImageMap::SetCylindricalProjectionAngles(const float angles[4]) {
  ox3::NoteSceneEdit();
  if (!AllFinite(angles, 4)) return 0;
  // The four angles are kept in the order given, with no test of their range or of how they relate
  // to each other.
  for (int i = 0; i < 4; ++i) m_cylAngles[i] = angles[i];
  return 1;
}
int COx3BackgroundImageMap::CylindricalProjectionAngles(float angles[4]) const {
  if (!angles) return 0;
  for (int i = 0; i < 4; ++i) angles[i] = m_cylAngles[i];
  return 1;
}
int COx3BackgroundImageMap::SetSphericalProjectionAngles(const float angles[4]) {
  ox3::NoteSceneEdit();
  if (!AllFinite(angles, 4)) return 0;
  for (int i = 0; i < 4; ++i) m_sphAngles[i] = angles[i];
  return 1;
}
int COx3BackgroundImageMap::SphericalProjectionAngles(float angles[4]) const {
  if (!angles) return 0;
  for (int i = 0; i < 4; ++i) angles[i] = m_sphAngles[i];
  return 1;
}
