#include "ombrix/Ox3Light.h"

#include "Files.h"
#include "IesFile.h"
#include "Image.h"
#include "Math.h"
#include "SceneEdits.h"
#include "Serial.h"
#include "ViewImpl.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3ImageMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kLightTag = ox3::MakeTag('O', 'L', 'G', 'T');

bool Finite3(const double* v) { return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

int Store(double member[3], const double* v) {
  if (!Finite3(v)) return 0;
  for (int i = 0; i < 3; ++i) member[i] = v[i];
  return 1;
}

int CopyText(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size < 1) return text.empty() ? 0 : 1;
  std::wcsncpy(buffer, text.c_str(), std::size_t(size));
  buffer[size - 1] = 0;
  return text.empty() ? 0 : 1;
}

}  // namespace

COx3Light::COx3Light(COx3Doc* doc, int flags) : COx3Entity(doc), m_flags(flags) {
  if (doc) doc->RegisterLight(this);
}

COx3Light::COx3Light(const COx3Light& other) : COx3Entity(other) {
  *this = other;
  if (m_doc) m_doc->RegisterLight(this);
}

COx3Light::~COx3Light() {
  if (m_doc) m_doc->DetachLight(this);
}

#define OX3_LIGHT_VECTOR(Setter, Getter, member, bit)   \
  int COx3Light::Setter(const double v[3]) {             \
    ox3::NoteSceneEdit();                                 \
    if (!Store(member, v)) return 0;                      \
    m_has |= bit;                                         \
    return 1;                                             \
  }                                                       \
  int COx3Light::Getter(double v[3]) const {             \
    if (!v) return 0;                                     \
    for (int i = 0; i < 3; ++i) v[i] = member[i];         \
    return (m_has & bit) ? 1 : 0;                         \
  }
OX3_LIGHT_VECTOR(SetLengthVector, GetLengthVector, m_lengthVector, HasLengthVector)
OX3_LIGHT_VECTOR(SetWidthVector, GetWidthVector, m_widthVector, HasWidthVector)
#undef OX3_LIGHT_VECTOR

#define OX3_LIGHT_GETTER(Getter, member, bit)    \
  int COx3Light::Getter(double v[3]) const {     \
    if (!v) return 0;                            \
    for (int i = 0; i < 3; ++i) v[i] = member[i]; \
    return (m_has & bit) ? 1 : 0;                \
  }
OX3_LIGHT_GETTER(GetLocation, m_location, HasLocation)
OX3_LIGHT_GETTER(GetTarget, m_target, HasTarget)
OX3_LIGHT_GETTER(GetDirection, m_direction, HasDirection)
#undef OX3_LIGHT_GETTER

// Target and direction are one axis: whichever was set last decides it.
void COx3Light::AimAtTarget() {
  if ((m_has & (HasLocation | HasTarget)) != (HasLocation | HasTarget)) return;
  const double d[3] = {m_target[0] - m_location[0], m_target[1] - m_location[1], m_target[2] - m_location[2]};
  if (d[0] == 0 && d[1] == 0 && d[2] == 0) return;
  for (int i = 0; i < 3; ++i) m_direction[i] = d[i];
  m_has |= HasDirection;
}

int COx3Light::SetLocation(const double point[3]) {
  ox3::NoteSceneEdit();
  if (!Store(m_location, point)) return 0;
  m_has |= HasLocation;
  AimAtTarget();
  return 1;
}

int COx3Light::SetTarget(const double point[3]) {
  ox3::NoteSceneEdit();
  if (!Store(m_target, point)) return 0;
  m_has |= HasTarget;
  AimAtTarget();
  return 1;
}

int COx3Light::SetDirection(const double v[3]) {
  ox3::NoteSceneEdit();
  if (!Store(m_direction, v)) return 0;
  m_has |= HasDirection;
  if ((m_has & (HasLocation | HasTarget)) == (HasLocation | HasTarget) && (v[0] != 0 || v[1] != 0 || v[2] != 0))
    for (int i = 0; i < 3; ++i) m_target[i] = m_location[i] + v[i];
  return 1;
}

int COx3Light::SetLength(double length) {
  ox3::NoteSceneEdit();
  if (!(length >= 0) || !std::isfinite(length)) return 0;
  m_length = length;
  return 1;
}
double COx3Light::Length() const { return m_length; }
int COx3Light::SetWidth(double width) {
  ox3::NoteSceneEdit();
  if (!(width >= 0) || !std::isfinite(width)) return 0;
  m_width = width;
  return 1;
}
double COx3Light::Width() const { return m_width; }
int COx3Light::SetSourceRadius(double radius) {
  ox3::NoteSceneEdit();
  if (!(radius >= 0) || !std::isfinite(radius)) return 0;
  m_sourceRadius = radius;
  return 1;
}
double COx3Light::SourceRadius() const { return m_sourceRadius; }

int COx3Light::SetColor(const float rgb[3]) {
  ox3::NoteSceneEdit();
  if (!rgb || !(rgb[0] >= 0) || !(rgb[1] >= 0) || !(rgb[2] >= 0)) return 0;
  for (int i = 0; i < 3; ++i) m_color[i] = rgb[i];
  return 1;
}
int COx3Light::SetColor(float r, float g, float b) {
  ox3::NoteSceneEdit();
  const float c[3] = {r, g, b};
  return SetColor(c);
}
int COx3Light::Color(float rgb[3]) const {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = m_color[i];
  return 1;
}
int COx3Light::SetOn(bool on) {
  ox3::NoteSceneEdit();
  m_on = on;
  return 1;
}
bool COx3Light::IsOn() const { return m_on; }
int COx3Light::SetShadowIntensity(float intensity) {
  ox3::NoteSceneEdit();
  if (!(intensity >= 0 && intensity <= 1)) return 0;
  m_shadowIntensity = intensity;
  return 1;
}
float COx3Light::ShadowIntensity() const { return m_shadowIntensity; }
int COx3Light::SetPower(float watts, int unit) {
  ox3::NoteSceneEdit();
  if (!(watts >= 0) || !std::isfinite(watts)) return 0;
  m_power = watts;
  m_powerUnit = unit;
  return 1;
}
float COx3Light::Power() const { return m_power; }
int COx3Light::PowerUnit() const { return m_powerUnit; }

#define OX3_LIGHT_FLOAT(Setter, Getter, member, lo)              \
  int COx3Light::Setter(float v) {                               \
    ox3::NoteSceneEdit();                                        \
    if (!(v >= lo) || !std::isfinite(v)) return 0;               \
    member = v;                                                  \
    return 1;                                                    \
  }                                                              \
  float COx3Light::Getter() const { return member; }
OX3_LIGHT_FLOAT(SetIntensity, Intensity, m_intensity, 0.0f)
OX3_LIGHT_FLOAT(SetOutput, Output, m_output, 0.0f)
OX3_LIGHT_FLOAT(SetDirectionalIntensity, DirectionalIntensity, m_directionalIntensity, 0.0f)
OX3_LIGHT_FLOAT(SetShadowSoftness, ShadowSoftness, m_shadowSoftness, 0.0f)
OX3_LIGHT_FLOAT(SetDocumentValue, DocumentValue, m_documentValue, 0.0f)
OX3_LIGHT_FLOAT(SetOuterConeAngle, OuterConeAngle, m_outerCone, 0.0f)
OX3_LIGHT_FLOAT(SetInnerConeAngle, InnerConeAngle, m_innerCone, 0.0f)
OX3_LIGHT_FLOAT(SetDimmer, Dimmer, m_dimmer, 0.0f)
#undef OX3_LIGHT_FLOAT

int COx3Light::SetSoftShadowSamples(int samples) {
  ox3::NoteSceneEdit();
  if (samples < -1 || samples > 4096) return 0;
  m_softShadowSamples = samples;
  return 1;
}
int COx3Light::SoftShadowSamples() const { return m_softShadowSamples; }
int COx3Light::SetJitter(float jitter) {
  ox3::NoteSceneEdit();
  if (!(jitter >= 0 && jitter <= 1)) return 0;
  m_jitter = jitter;
  return 1;
}
float COx3Light::Jitter() const { return m_jitter; }
int COx3Light::SetShowInReflections(bool on) {
  ox3::NoteSceneEdit();
  m_showInReflections = on;
  return 1;
}
bool COx3Light::ShowInReflections() const { return m_showInReflections; }
int COx3Light::SetName(const wchar_t* name) {
  ox3::NoteSceneEdit();
  m_name = name ? name : L"";
  if (m_name.size() > 255) m_name.resize(255);
  return 1;
}
int COx3Light::Name(wchar_t* buffer, int size) const { return CopyText(m_name, buffer, size); }

unsigned int COx3Light::EntityTag() const { return kLightTag; }

void COx3Light::WriteExtra(std::string&) const {}
bool COx3Light::ReadExtra(const unsigned char*, std::size_t size) { return size == 0; }

int COx3Light::Write(COx3WriteBuffer* buffer) {
  ox3::Writer w;
  w.I32(LightType());
  w.U32(m_has);
  w.F64s(m_location, 3);
  w.F64s(m_target, 3);
  w.F64s(m_direction, 3);
  w.F64s(m_lengthVector, 3);
  w.F64s(m_widthVector, 3);
  w.F64(m_length);
  w.F64(m_width);
  w.F64(m_sourceRadius);
  w.F32s(m_color, 3);
  w.Bool(m_on);
  w.F32(m_shadowIntensity);
  w.F32(m_power);
  w.I32(m_powerUnit);
  w.F32(m_intensity);
  w.F32(m_output);
  w.F32(m_directionalIntensity);
  w.I32(m_softShadowSamples);
  w.F32(m_shadowSoftness);
  w.F32(m_jitter);
  w.Bool(m_showInReflections);
  w.F32(m_documentValue);
  w.F32(m_outerCone);
  w.F32(m_innerCone);
  w.F32(m_dimmer);
  w.WStr(m_name);
  std::string extra;
  WriteExtra(extra);
  w.Bytes(extra);
  return ox3::WriteRecord(buffer, kLightTag, 1, w.Out());
}

int COx3Light::StoredLightType(const void* bytes, int length) {
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (bytes == nullptr || length <= 0 ||
      !ox3::OpenRecord(bytes, std::size_t(length), kLightTag, &version, &payload, &size) || version != 1)
    return 0;
  ox3::Reader r(payload, size);
  const int kind = r.I32();
  return r.Ok() && kind >= 1 && kind <= 7 ? kind : 0;
}

// Reads the settings common to every light; the kind's own settings only
// when the bytes come from a light of the same kind.
int COx3Light::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (length <= 0 || !ox3::OpenRecord(bytes, std::size_t(length), kLightTag, &version, &payload, &size) ||
      version != 1)
    return 0;
  ox3::Reader r(payload, size);
  const int kind = r.I32();
  const unsigned has = r.U32();
  double location[3], target[3], direction[3], lengthVector[3], widthVector[3];
  r.F64s(location, 3);
  r.F64s(target, 3);
  r.F64s(direction, 3);
  r.F64s(lengthVector, 3);
  r.F64s(widthVector, 3);
  const double lengthValue = r.F64(), width = r.F64(), radius = r.F64();
  float color[3];
  r.F32s(color, 3);
  const bool on = r.Bool();
  const float shadow = r.F32(), power = r.F32();
  const int unit = r.I32();
  const float intensity = r.F32(), output = r.F32(), directional = r.F32();
  const int samples = r.I32();
  const float softness = r.F32(), jitter = r.F32();
  const bool reflections = r.Bool();
  const float docValue = r.F32(), outer = r.F32(), inner = r.F32(), dimmer = r.F32();
  const std::wstring name = r.WStr();
  const std::string extra = r.Bytes();
  if (!r.Ok() || kind < 1 || kind > 7) return 0;
  // Validate through a scratch copy of the common settings, so that a
  // malformed block changes nothing.
  struct Scratch : COx3Light {
    Scratch() : COx3Light(nullptr, 0) {}
    int LightType() const override { return 1; }
  } s;
  const bool ok = s.SetLocation(location) && s.SetTarget(target) && s.SetDirection(direction) &&
                  s.SetLengthVector(lengthVector) && s.SetWidthVector(widthVector) && s.SetLength(lengthValue) &&
                  s.SetWidth(width) && s.SetSourceRadius(radius) && s.SetColor(color) &&
                  s.SetShadowIntensity(shadow) && s.SetPower(power, unit) && s.SetIntensity(intensity) &&
                  s.SetOutput(output) && s.SetDirectionalIntensity(directional) && s.SetSoftShadowSamples(samples) &&
                  s.SetShadowSoftness(softness) && s.SetJitter(jitter) && s.SetDocumentValue(docValue) &&
                  s.SetOuterConeAngle(outer) && s.SetInnerConeAngle(inner) && s.SetDimmer(dimmer);
  if (!ok) return 0;
  if (kind == LightType() &&
      !ReadExtra(reinterpret_cast<const unsigned char*>(extra.data()), extra.size()))
    return 0;
  for (int i = 0; i < 3; ++i) {
    m_location[i] = location[i];
    m_target[i] = target[i];
    m_direction[i] = direction[i];
    m_lengthVector[i] = lengthVector[i];
    m_widthVector[i] = widthVector[i];
    m_color[i] = color[i];
  }
  m_has = has & 31u;
  m_length = lengthValue;
  m_width = width;
  m_sourceRadius = radius;
  m_on = on;
  m_shadowIntensity = shadow;
  m_power = power;
  m_powerUnit = unit;
  m_intensity = intensity;
  m_output = output;
  m_directionalIntensity = directional;
  m_softShadowSamples = samples;
  m_shadowSoftness = softness;
  m_jitter = jitter;
  m_showInReflections = reflections;
  m_documentValue = docValue;
  m_outerCone = outer;
  m_innerCone = inner;
  m_dimmer = dimmer;
  m_name = name;
  return 1;
}

// ------------------------------------------------------------------ kinds

#define OX3_SIMPLE_LIGHT(Class, kind)                                            \
  Class::Class(COx3Doc* doc, int flags) : COx3Light(doc, flags) {}              \
  int Class::LightType() const { return kind; }                                 \
  COx3Entity* Class::Duplicate() const {                                        \
    Class* copy = new Class(nullptr, m_flags);                                  \
    if (copy) {                                                                 \
      static_cast<COx3Light&>(*copy) = static_cast<const COx3Light&>(*this);    \
      copy->SetDocument(nullptr);                                               \
    }                                                                           \
    return copy;                                                                \
  }
OX3_SIMPLE_LIGHT(COx3PointLight, 1)
OX3_SIMPLE_LIGHT(COx3SpotLight, 2)
OX3_SIMPLE_LIGHT(COx3RectangularLight, 3)
OX3_SIMPLE_LIGHT(COx3LinearLight, 4)
OX3_SIMPLE_LIGHT(COx3ParallelLight, 5)
#undef OX3_SIMPLE_LIGHT

COx3GoniometricLight::COx3GoniometricLight(COx3Doc* doc, int flags) : COx3Light(doc, flags) {}

COx3GoniometricLight::COx3GoniometricLight(const COx3GoniometricLight& other) = default;

COx3GoniometricLight::~COx3GoniometricLight() = default;

int COx3GoniometricLight::LightType() const { return 6; }

COx3Entity* COx3GoniometricLight::Duplicate() const {
  auto* copy = new COx3GoniometricLight(*this);
  if (copy) copy->SetDocument(nullptr);
  return copy;
}

int COx3GoniometricLight::SetDistributionFile(const wchar_t* fileName, int load) {
  ox3::NoteSceneEdit();
  const std::wstring name = fileName ? fileName : L"";
  if (!load) {
    m_file = name;
    return 1;
  }
  const std::string path = ox3::ResolveFile(name);
  std::string text;
  if (path.empty() || !ox3::ReadWholeFile(path, ox3::kMaxIesBytes, text)) return 0;
  auto table = std::make_shared<ox3::IesData>();
  if (!ox3::ParseIes(text, *table, nullptr)) return 0;
  m_file = name;
  m_table = std::move(table);
  return 1;
}

int COx3GoniometricLight::DistributionFile(wchar_t* buffer, int size) const { return CopyText(m_file, buffer, size); }

int COx3GoniometricLight::HasDistribution() const { return m_table ? 1 : 0; }

std::shared_ptr<const ox3::IesData> COx3GoniometricLight::Distribution() const { return m_table; }

void COx3GoniometricLight::WriteExtra(std::string& out) const {
  ox3::Writer w;
  w.WStr(m_file);
  out = std::move(w.Out());
}

// The table is read again from the named file; a file that no longer reads
// leaves the light without a table.
bool COx3GoniometricLight::ReadExtra(const unsigned char* bytes, std::size_t size) {
  ox3::Reader r(bytes, size);
  const std::wstring file = r.WStr();
  if (!r.Ok()) return false;
  m_table.reset();
  m_file = file;
  if (!file.empty()) SetDistributionFile(file.c_str(), 1);
  return true;
}

COx3DaylightSource::COx3DaylightSource(COx3Doc* doc, int flags) : COx3Light(doc, flags) {}

int COx3DaylightSource::LightType() const { return 7; }

COx3Entity* COx3DaylightSource::Duplicate() const {
  auto* copy = new COx3DaylightSource(*this);
  if (copy) copy->SetDocument(nullptr);
  return copy;
}

int COx3DaylightSource::SetObstructed(double obstruction) {
  ox3::NoteSceneEdit();
  if (!(obstruction >= 0 && obstruction <= 1)) return 0;
  m_obstructed = obstruction;
  return 1;
}

double COx3DaylightSource::Obstructed() const { return m_obstructed; }

void COx3DaylightSource::WriteExtra(std::string& out) const {
  ox3::Writer w;
  w.F64(m_obstructed);
  out = std::move(w.Out());
}

bool COx3DaylightSource::ReadExtra(const unsigned char* bytes, std::size_t size) {
  ox3::Reader r(bytes, size);
  const double obstructed = r.F64();
  if (!r.Ok() || !(obstructed >= 0 && obstructed <= 1)) return false;
  m_obstructed = obstructed;
  return true;
}

// ------------------------------------------------------------------ dome

namespace {

constexpr double kDomePi = 3.14159265358979323846;

// The light's direction (unit), turned round when reversed; false for none.
bool UnitDirection(const COx3Light* light, bool reversed, ox3::Vec3& out) {
  double d[3];
  light->GetDirection(d);
  out = ox3::Normalize(ox3::Vec3::From(d));
  if (reversed) out = -out;
  return ox3::Length(out) > 0;
}

// Image coordinates (u across, v up from the bottom) of a direction.
void LatLong(const ox3::Vec3& d, float& u, float& v) {
  float a = std::atan2(d.x, d.y);
  if (a < 0) a += 2 * ox3::kPi;
  u = a / (2 * ox3::kPi);
  v = (std::asin(std::clamp(d.z, -1.0f, 1.0f)) + ox3::kPi / 2) / ox3::kPi;
}

int CheckedCount(int count) { return count >= 0 && count <= COx3LightDome::kMaxCount; }

// A unit direction in double, azimuth clockwise from +Y towards +X as the
// image is read.
struct DomeDirection {
  double x = 0, y = 0, z = 0;
  static DomeDirection At(double longitude, double latitude) {
    const double c = std::cos(latitude);
    return {c * std::sin(longitude), c * std::cos(longitude), std::sin(latitude)};
  }
  double Dot(const DomeDirection& o) const { return x * o.x + y * o.y + z * o.z; }
  double AngleTo(const DomeDirection& o) const { return std::acos(std::clamp(Dot(o), -1.0, 1.0)); }
};

// How many of a direction's nearest lights share its light, and how far
// the shares may lean toward the higher or the lower of them.
constexpr int kDomeShared = 3;
constexpr double kDomeMostLean = 50.0;

// A cell of the grid of longitude and latitude (i across, j up) and its
// centre.
int DomeCell(double longitude, double latitude, int cellsU, int cellsV) {
  const int i = std::clamp(int(std::floor(longitude / (2 * kDomePi) * cellsU)), 0, cellsU - 1);
  const int j = std::clamp(int(std::floor((latitude + kDomePi / 2) / kDomePi * cellsV)), 0, cellsV - 1);
  return j * cellsU + i;
}

// Shares the light of a direction among its nearest lights. The
// kDomeShared nearest take it, each in proportion to 1 / its angle less
// 1 / the angle of the next nearest light beyond them: the shares change
// smoothly as the direction moves (a light leaving the nearest ones has
// come down to nothing), and a direction that meets a light gives it all.
// For a direction above the horizon the shares then lean toward the
// higher or the lower lights (each multiplied by e to the lean times its
// height, the sum kept 1) until together they rise as high as the
// direction: a horizontal surface takes from them what it takes from the
// direction, and the light's total is kept. The lights nearest any
// direction of a cell of the grid are among the cell's candidates: those
// no farther from the cell's centre than its (kDomeShared + 1)-th nearest
// light and twice the cell's own radius.
class DomeSharing {
 public:
  DomeSharing(const std::vector<DomeDirection>& lights, int cellsU, int cellsV)
      : m_lights(lights), m_cellsU(cellsU), m_cellsV(cellsV) {
    m_first.reserve(std::size_t(cellsU) * std::size_t(cellsV) + 1);
    std::vector<double> closeness(lights.size());
    for (int j = 0; j < cellsV; ++j) {
      const double low = -kDomePi / 2 + j * kDomePi / cellsV, high = low + kDomePi / cellsV;
      for (int i = 0; i < cellsU; ++i) {
        m_first.push_back(std::uint32_t(m_candidates.size()));
        const double west = i * 2 * kDomePi / cellsU, east = west + 2 * kDomePi / cellsU;
        const DomeDirection centre = DomeDirection::At((west + east) / 2, (low + high) / 2);
        double radius = 0;
        for (const double lon : {west, (west + east) / 2, east})
          for (const double lat : {low, (low + high) / 2, high})
            radius = std::max(radius, centre.AngleTo(DomeDirection::At(lon, lat)));
        // Nearer lights have the larger cosines.
        for (std::size_t k = 0; k < lights.size(); ++k) closeness[k] = centre.Dot(lights[k]);
        double least = -2;
        if (lights.size() > std::size_t(kDomeShared)) {
          // The kDomeShared + 1 largest, largest first.
          double top[kDomeShared + 1];
          std::fill(std::begin(top), std::end(top), -2.0);
          for (const double c : closeness) {
            if (c <= top[kDomeShared]) continue;
            int at = kDomeShared;
            for (; at > 0 && top[at - 1] < c; --at) top[at] = top[at - 1];
            top[at] = c;
          }
          const double limit = std::acos(std::clamp(top[kDomeShared], -1.0, 1.0)) + 2 * radius + 1e-9;
          least = limit >= kDomePi ? -2 : std::cos(limit);
        }
        for (std::size_t k = 0; k < lights.size(); ++k)
          if (closeness[k] >= least) m_candidates.push_back(std::uint32_t(k));
      }
    }
    m_first.push_back(std::uint32_t(m_candidates.size()));
  }

  // The lights (indexes) that share the unit direction d and their shares,
  // which add up to 1; answers how many.
  int Share(const DomeDirection& d, int* lights, double* shares) const {
    double longitude = std::atan2(d.x, d.y);
    if (longitude < 0) longitude += 2 * kDomePi;
    const double latitude = std::asin(std::clamp(d.z, -1.0, 1.0));
    const std::size_t cell = std::size_t(DomeCell(longitude, latitude, m_cellsU, m_cellsV));
    // The kDomeShared + 1 nearest candidates, nearest first.
    std::pair<double, int> nearest[kDomeShared + 1];
    int found = 0;
    for (std::uint32_t c = m_first[cell]; c < m_first[cell + 1]; ++c) {
      const int k = int(m_candidates[c]);
      const std::pair<double, int> entry{d.AngleTo(m_lights[std::size_t(k)]), k};
      if (found == kDomeShared + 1 && entry.first >= nearest[kDomeShared].first) continue;
      int at = found < kDomeShared + 1 ? found++ : kDomeShared;
      for (; at > 0 && nearest[at - 1].first > entry.first; --at) nearest[at] = nearest[at - 1];
      nearest[at] = entry;
    }
    if (found == 0) return 0;
    if (nearest[0].first < 1e-9) {
      lights[0] = nearest[0].second;
      shares[0] = 1.0;
      return 1;
    }
    const int n = std::min(found, kDomeShared);
    const double beyond = found > kDomeShared ? 1.0 / nearest[kDomeShared].first : 0.0;
    double total = 0;
    for (int k = 0; k < n; ++k) {
      lights[k] = nearest[k].second;
      shares[k] = std::max(0.0, 1.0 / nearest[k].first - beyond);
      total += shares[k];
    }
    for (int k = 0; k < n; ++k) shares[k] = total > 0 ? shares[k] / total : 1.0 / n;
    if (d.z > 0) Lean(d.z, n, lights, shares);
    return n;
  }

 private:
  // Leans the shares until the lights' mean height (a light below the
  // horizon has none for a horizontal surface) is the given one, or as far
  // as kDomeMostLean goes.
  void Lean(double height, int n, const int* lights, double* shares) const {
    double heights[kDomeShared], leaned[kDomeShared];
    for (int k = 0; k < n; ++k) heights[k] = std::max(0.0, m_lights[std::size_t(lights[k])].z);
    const auto mean = [&](double lean) {
      // Leaning from the mean height keeps the exponents small.
      double total = 0, sum = 0;
      for (int k = 0; k < n; ++k) {
        leaned[k] = shares[k] * std::exp(lean * (heights[k] - height));
        total += leaned[k];
        sum += leaned[k] * heights[k];
      }
      for (int k = 0; k < n; ++k) leaned[k] /= total;
      return sum / total;
    };
    // The mean height grows with the lean: halve the interval that holds
    // the wanted one.
    double low = -kDomeMostLean, high = kDomeMostLean;
    if (mean(high) <= height) {
      low = high;
    } else if (mean(low) >= height) {
      high = low;
    } else {
      for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (mean(middle) < height ? low : high) = middle;
      }
    }
    mean((low + high) / 2);
    for (int k = 0; k < n; ++k) shares[k] = leaned[k];
  }

  const std::vector<DomeDirection>& m_lights;
  int m_cellsU, m_cellsV;
  std::vector<std::uint32_t> m_first;       // each cell's first candidate, and the end
  std::vector<std::uint32_t> m_candidates;  // the cells' candidates, one cell after another
};

// How many facings of a surface judge which lights a dome may leave out.
constexpr int kDomeFacings = 2048;

// Which of a dome's lights (the unit directions their light comes from and
// their strengths) may be left out of a render for what they give: the
// dimmest first, as long as the lights left out together give every
// surface (each of kDomeFacings facings spread evenly over the sphere) no
// more than `share` of what the whole dome gives it. A light is judged by
// the surfaces it lights, never against a brighter light that lights
// others: a sun on the horizon, the strongest light by far, gives a level
// ground almost nothing, and the sky's lights that do light it stay, so
// that a sun added to a sky adds its own light and takes none away. A light
// of no strength is left out by its caller.
std::vector<bool> DomeLightsLeftOut(const std::vector<DomeDirection>& lights, const std::vector<double>& strengths,
                                    double share) {
  std::vector<bool> leftOut(lights.size(), false);
  if (!(share > 0) || lights.empty()) return leftOut;
  std::vector<DomeDirection> facings(kDomeFacings);
  const double turn = kDomePi * (3.0 - std::sqrt(5.0));   // the golden angle
  for (int f = 0; f < kDomeFacings; ++f) {
    const double z = 1.0 - (f + 0.5) * 2.0 / kDomeFacings, r = std::sqrt(std::max(0.0, 1.0 - z * z));
    facings[std::size_t(f)] = {r * std::cos(turn * f), r * std::sin(turn * f), z};
  }
  std::vector<double> whole(facings.size(), 0.0), out(facings.size(), 0.0);
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < lights.size(); ++k) {
    if (!(strengths[k] > 0) || !std::isfinite(strengths[k])) continue;
    order.push_back(k);
    for (std::size_t f = 0; f < facings.size(); ++f)
      whole[f] += strengths[k] * std::max(0.0, facings[f].Dot(lights[k]));
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return strengths[a] < strengths[b]; });
  for (const std::size_t k : order) {
    bool negligible = true;
    for (std::size_t f = 0; f < facings.size() && negligible; ++f)
      negligible = out[f] + strengths[k] * std::max(0.0, facings[f].Dot(lights[k])) <= share * whole[f];
    if (!negligible) break;
    for (std::size_t f = 0; f < facings.size(); ++f) out[f] += strengths[k] * std::max(0.0, facings[f].Dot(lights[k]));
    leftOut[k] = true;
  }
  return leftOut;
}

}  // namespace

COx3LightDome::COx3LightDome() = default;

COx3LightDome::COx3LightDome(const COx3LightDome& other) : COx3Base(other) { *this = other; }

COx3LightDome& COx3LightDome::operator=(const COx3LightDome& other) {
  if (this == &other) return *this;
  std::copy(std::begin(other.m_name), std::end(other.m_name), std::begin(m_name));
  std::copy(std::begin(other.m_center), std::end(other.m_center), std::begin(m_center));
  m_radius = other.m_radius;
  m_luminance = other.m_luminance;
  m_horz = other.m_horz;
  m_vert = other.m_vert;
  m_upHorz = other.m_upHorz;
  m_upVert = other.m_upVert;
  m_samplesU = other.m_samplesU;
  m_samplesV = other.m_samplesV;
  m_meanIntensity = other.m_meanIntensity;
  std::copy(std::begin(other.m_strongest), std::end(other.m_strongest), std::begin(m_strongest));
  m_hasStrongest = other.m_hasStrongest;
  m_reserved[0] = other.m_reserved[0];
  m_reserved[1] = other.m_reserved[1];
  return *this;
}

COx3LightDome::~COx3LightDome() = default;

int COx3LightDome::SetName(const wchar_t* name) {
  std::wcsncpy(m_name, name ? name : L"", 255);
  m_name[255] = 0;
  return 1;
}

int COx3LightDome::Name(wchar_t* buffer, int size) const { return CopyText(m_name, buffer, size); }

#define OX3_DOME_COUNT(Setter, Getter, member) \
  int COx3LightDome::Setter(int count) {       \
    if (!CheckedCount(count)) return 0;        \
    member = count;                            \
    return 1;                                  \
  }                                            \
  int COx3LightDome::Getter() const { return member; }
OX3_DOME_COUNT(SetHorz, Horz, m_horz)
OX3_DOME_COUNT(SetVert, Vert, m_vert)
OX3_DOME_COUNT(SetUpHorz, UpHorz, m_upHorz)
OX3_DOME_COUNT(SetUpVert, UpVert, m_upVert)
#undef OX3_DOME_COUNT

int COx3LightDome::SetLightArray(COx3Light* const* lights, int count) {
  if (!lights || count <= 0)
    m_lights.clear();
  else
    m_lights.assign(lights, lights + count);
  return 1;
}

COx3Light* const* COx3LightDome::LightArray(int* count) const {
  if (count) *count = int(m_lights.size());
  return m_lights.empty() ? nullptr : m_lights.data();
}

int COx3LightDome::PositionLights() {
  const long long downCount = (long long)m_horz * m_vert, upCount = (long long)m_upHorz * m_upVert;
  if (downCount > kMaxCount || upCount > kMaxCount) return 0;
  const int down = int(downCount), up = int(upCount);
  int placed = 0;
  for (int i = 0; i < int(m_lights.size()) && i < down + up; ++i) {
    COx3Light* light = m_lights[std::size_t(i)];
    if (!light) continue;
    const bool isDown = i < down;
    const int k = isDown ? i : i - down;
    const int perRing = isDown ? m_horz : m_upHorz, rings = isDown ? m_vert : m_upVert;
    const int ring = k / perRing, slot = k % perRing;
    // Rings of down lights start on the horizon (with two or more), so
    // that light from just above it can be shared between lights that
    // reach a horizontal surface as little as it does; the top ring lies
    // half a ring's spacing below the zenith.
    const double latitude = isDown ? (rings > 1 ? ring / (rings - 0.5) : 0.5) * (kDomePi / 2)
                                   : -(ring + 0.5) / rings * (kDomePi / 2);
    const double longitude = (slot + 0.5 * (ring % 2)) / perRing * 2 * kDomePi;
    const double p[3] = {m_radius * std::cos(latitude) * std::cos(longitude),
                         m_radius * std::cos(latitude) * std::sin(longitude), m_radius * std::sin(latitude)};
    const double target[3] = {m_center[0] - p[0], m_center[1] - p[1], m_center[2] - p[2]};
    if (light->SetLocation(m_center) && light->SetTarget(target)) ++placed;
  }
  return placed;
}

int COx3LightDome::NameLights() {
  const int down = m_horz * m_vert;
  int named = 0;
  for (std::size_t i = 0; i < m_lights.size(); ++i) {
    if (!m_lights[i]) continue;
    const bool isDown = int(i) < down;
    const std::wstring name = std::wstring(m_name) + (isDown ? L" Down " : L" Up ") +
                              std::to_wstring(isDown ? int(i) + 1 : int(i) - down + 1);
    m_lights[i]->SetName(name.c_str());
    ++named;
  }
  return named;
}

int COx3LightDome::SetColorFromImageMap(COx3ImageMap* imageMap, double sampleSize) {
  if (!imageMap || !(sampleSize > 0) || !std::isfinite(sampleSize)) return 0;
  imageMap->Load(nullptr);
  const std::shared_ptr<const ox3::Image> image = imageMap->LoadedImage();
  if (!image || image->width <= 0 || image->height <= 0) return 0;
  const int w = image->width, h = image->height;
  const int halfX = std::max(0, int(sampleSize * w / 16)), halfY = std::max(0, int(sampleSize * h / 16));
  int coloured = 0;
  for (COx3Light* light : m_lights) {
    ox3::Vec3 sky;  // where the light's light comes from
    if (!light || !UnitDirection(light, true, sky)) continue;
    float u, v;
    LatLong(sky, u, v);
    const int cx = std::clamp(int(u * float(w)), 0, w - 1);
    const int cy = std::clamp(int((1.0f - v) * float(h)), 0, h - 1);  // texel rows run top-down
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = std::max(0, cy - halfY); y <= std::min(h - 1, cy + halfY); ++y)
      for (int dx = -halfX; dx <= halfX; ++dx) {
        float rgba[4];
        image->Texel(((cx + dx) % w + w) % w, y, rgba);
        for (int c = 0; c < 3; ++c) sum[c] += std::max(0.0f, rgba[c]);
        ++n;
      }
    if (n == 0) continue;
    light->SetColor(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n));
    ++coloured;
  }
  return coloured;
}

int COx3LightDome::PositionLightsI() { return PositionLights(); }

int COx3LightDome::NameLightsI() { return NameLights(); }

float COx3LightDome::GetLuminanceMapAverageIntensity() const { return m_meanIntensity; }

int COx3LightDome::GetLuminanceMapMaxIntensityDirection(double direction[3]) const {
  if (!m_hasStrongest || direction == nullptr) return 0;
  std::copy(std::begin(m_strongest), std::end(m_strongest), direction);
  return 1;
}

float COx3LightDome::SetLuminanceFromView(COx3View* view, double lightMultiplier, double imageMultiplier,
                                          double lightFloor, double valueFloor, int samplesU, int samplesV) {
  if (!view || !view->Internals() || samplesU < 1 || samplesV < 1 || samplesU > 4096 || samplesV > 4096)
    return 0.0f;
  const std::shared_ptr<ox3::PixelImage> image = view->Internals()->Image();
  if (!image || image->width <= 0 || image->height <= 0 || image->direct.size() < image->Count() * 3 ||
      image->indirect.size() < image->Count() * 3)
    return 0.0f;
  std::vector<DomeDirection> skies;
  std::vector<std::size_t> owners;
  for (std::size_t i = 0; i < m_lights.size(); ++i) {
    ox3::Vec3 sky;
    if (m_lights[i] && UnitDirection(m_lights[i], false, sky)) {
      const double length = std::sqrt(double(sky.x) * sky.x + double(sky.y) * sky.y + double(sky.z) * sky.z);
      skies.push_back({sky.x / length, sky.y / length, sky.z / length});
      owners.push_back(i);
    }
  }
  if (skies.empty()) return 0.0f;
  const bool angular = view->GetProjection() == 6;
  const DomeSharing sharing(skies, samplesU, samplesV);

  // Every pixel gives its light (radiance times the solid angle it covers)
  // to the cell of the grid its direction falls in, which keeps the sum and
  // where in the cell the light comes from (the directions weighted by the
  // light); each cell's light is then shared among the lights nearest that
  // place. So no pixel is missed or counted twice, and a small bright
  // source (a sun) gives its light from where it is wherever it sits. A
  // pixel larger than a cell is split into parts no larger than a cell,
  // each given to the cell of its own direction, so that a small image
  // still reaches every light it covers. The sums are kept in double: an
  // image of extreme values must not overflow on the way.
  const ox3::PixelImage& im = *image;
  const int w = im.width, h = im.height;
  const int splitU = std::max(1, (samplesU + w - 1) / w), splitV = std::max(1, (samplesV + h - 1) / h);
  struct Cell {
    double light[3] = {0, 0, 0};
    DomeDirection place;   // the directions, weighted by their light
  };
  std::vector<Cell> cells(std::size_t(samplesU) * std::size_t(samplesV));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t p = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
      const double radiance[3] = {double(im.direct[p]) + im.indirect[p], double(im.direct[p + 1]) + im.indirect[p + 1],
                                  double(im.direct[p + 2]) + im.indirect[p + 2]};
      // A value that is no number (a damaged image) gives no light.
      if (!std::isfinite(radiance[0]) || !std::isfinite(radiance[1]) || !std::isfinite(radiance[2])) continue;
      // Rows count from the bottom of the image (v = 0).
      for (int j = 0; j < splitV; ++j)
        for (int i = 0; i < splitU; ++i) {
          const double u0 = (x + double(i) / splitU) / w, u1 = (x + double(i + 1) / splitU) / w;
          const double v0 = (y + double(j) / splitV) / h, v1 = (y + double(j + 1) / splitV) / h;
          double longitude = 0, latitude = 0, solidAngle = 0;
          if (!angular) {
            // Latitude-longitude: the part spans a band of latitude and
            // 2 pi (u1 - u0) of longitude; its solid angle is exact.
            const double low = kDomePi * v0 - kDomePi / 2, high = kDomePi * v1 - kDomePi / 2;
            solidAngle = 2 * kDomePi * (u1 - u0) * (std::sin(high) - std::sin(low));
            longitude = kDomePi * (u0 + u1);
            latitude = (low + high) / 2;
          } else {
            // Angular map looking along +Y with +Z up: the distance r from
            // the centre (1 at the rim) is the angle from +Y over pi; a part
            // covers pi sin(pi r) / r of solid angle per unit of the map's
            // area (pi squared at the centre).
            const double du = u0 + u1 - 1.0, dv = v0 + v1 - 1.0;
            const double r = std::sqrt(du * du + dv * dv);
            if (r > 1.0) continue;
            const double theta = kDomePi * r;
            const double s = r > 1e-12 ? std::sin(theta) / r : kDomePi;
            solidAngle = kDomePi * s * (2 * (u1 - u0)) * (2 * (v1 - v0));
            const double dx = du * s, dy = std::cos(theta), dz = dv * s;
            longitude = std::atan2(dx, dy);
            if (longitude < 0) longitude += 2 * kDomePi;
            latitude = std::asin(std::clamp(dz, -1.0, 1.0));
          }
          Cell& cell = cells[std::size_t(DomeCell(longitude, latitude, samplesU, samplesV))];
          const DomeDirection d = DomeDirection::At(longitude, latitude);
          const double weight = std::fabs(radiance[0] + radiance[1] + radiance[2]) * solidAngle;
          for (int c = 0; c < 3; ++c) cell.light[c] += radiance[c] * solidAngle;
          cell.place.x += d.x * weight;
          cell.place.y += d.y * weight;
          cell.place.z += d.z * weight;
        }
    }
  std::vector<std::array<double, 3>> gathered(skies.size(), std::array<double, 3>{0, 0, 0});
  int shared[kDomeShared];
  double shares[kDomeShared];
  for (const Cell& cell : cells) {
    if (cell.light[0] == 0 && cell.light[1] == 0 && cell.light[2] == 0) continue;
    const double length = std::sqrt(cell.place.x * cell.place.x + cell.place.y * cell.place.y +
                                    cell.place.z * cell.place.z);
    DomeDirection d;
    if (length > 0 && std::isfinite(length)) {
      d = {cell.place.x / length, cell.place.y / length, cell.place.z / length};
    } else {
      const int at = int(&cell - cells.data());
      d = DomeDirection::At((at % samplesU + 0.5) * 2 * kDomePi / samplesU,
                            -kDomePi / 2 + (at / samplesU + 0.5) * kDomePi / samplesV);
    }
    const int n = sharing.Share(d, shared, shares);
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 3; ++c) gathered[std::size_t(shared[k])][std::size_t(c)] += cell.light[c] * shares[k];
  }
  // The lights take what they gathered only when a render can carry it:
  // the light they give a surface together must be a number a float holds.
  // An image whose values go beyond lights nothing (the answer 0) rather
  // than render the scene black.
  const double scale = lightMultiplier / 683.0 / kDomePi;
  double strongest = 0, sum = 0;
  std::size_t strongestAt = 0;
  for (std::array<double, 3>& g : gathered) {
    for (double& c : g) c *= scale;
    const double most = std::max(g[0], std::max(g[1], g[2]));
    sum += most;
    if (most > strongest) strongest = most, strongestAt = std::size_t(&g - gathered.data());
  }
  if (!(sum * double(COx3Light::kParallelLux) <= double(std::numeric_limits<float>::max()))) return 0.0f;
  m_meanIntensity = float(sum / double(gathered.size()));
  m_strongest[0] = skies[strongestAt].x;
  m_strongest[1] = skies[strongestAt].y;
  m_strongest[2] = skies[strongestAt].z;
  m_hasStrongest = true;
  std::vector<double> strengths(gathered.size());
  for (std::size_t k = 0; k < gathered.size(); ++k)
    strengths[k] = std::max(gathered[k][0], std::max(gathered[k][1], gathered[k][2]));
  const std::vector<bool> leftOut = DomeLightsLeftOut(skies, strengths, lightFloor);
  for (std::size_t k = 0; k < gathered.size(); ++k) {
    COx3Light* light = m_lights[owners[k]];
    const std::array<double, 3>& g = gathered[k];
    const double strength = strengths[k];
    if (!(strength > 0) || leftOut[k]) {
      light->SetDirectionalIntensity(0.0f);
      light->SetOn(false);
      continue;
    }
    light->SetColor(float(std::max(0.0, g[0] / strength)), float(std::max(0.0, g[1] / strength)),
                    float(std::max(0.0, g[2] / strength)));
    light->SetDirectionalIntensity(float(strength));
    light->SetOn(true);
  }
  m_samplesU = samplesU;
  m_samplesV = samplesV;
  m_luminance = std::max(imageMultiplier / 683.0, valueFloor);
  return float(m_luminance);
}
