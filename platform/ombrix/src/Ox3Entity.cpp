/*
 * Keeps the rendering settings common to scene entities, along with the decals, waves and
 * per-light exceptions attached to one entity, and turns the settings into a tagged record and
 * back. Setters report a scene edit first and check the value afterwards, so a refused call that
 * returns 0 still counts as an edit. Assignment is the centre of the code: it copies plain
 * settings only, and both the copy constructor and Read rely on what it leaves alone. Decals,
 * waves and lights are held as bare pointers, so a light has to be dropped through ForgetLight
 * before it is destroyed.
 */
#include "ombrix/Ox3Entity.h"

#include "SceneEdits.h"
#include "Serial.h"
#include "ombrix/Ox3Doc.h"

#include <algorithm>
#include <cmath>

namespace {
// Write stamps records with this tag, and Read refuses a record that does not open under it.
constexpr uint32_t kEntityTag = ox3::MakeTag('O', 'E', 'N', 'T');
}

COx3Entity::COx3Entity(COx3Doc* doc) : m_doc(doc) {}

// Assignment leaves m_doc alone, so it is copied separately here. The copy starts in the same
// document but with empty decal, wave and light lists.
COx3Entity::COx3Entity(const COx3Entity& other) : COx3Base(other) {
  m_doc = other.m_doc;
  *this = other;
}

// Copies the settings but not m_doc, decals, waves, glows or shadow exceptions. Read depends on
// this: it assigns from a temporary, and the target keeps its own document and attachments. A new
// setting has to be added here as well as in Write and Read, or copies and restored entities lose
// it.
COx3Entity& COx3Entity::operator=(const COx3Entity& other) {
  ox3::NoteSceneEdit();
  if (this == &other) return *this;
  m_transparencyType = other.m_transparencyType;
  m_noRaytraceShadows = other.m_noRaytraceShadows;
  m_noRadiosityShadows = other.m_noRadiosityShadows;
  m_nonReceiving = other.m_nonReceiving;
  m_nonEmitting = other.m_nonEmitting;
  m_raytraceOnly = other.m_raytraceOnly;
  m_allowInternalReflections = other.m_allowInternalReflections;
  m_selfLuminance = other.m_selfLuminance;
  for (int i = 0; i < 3; ++i) m_selfLuminanceColor[i] = other.m_selfLuminanceColor[i];
  m_breakAngle = other.m_breakAngle;
  for (int i = 0; i < 4; ++i) {
    m_color[i] = other.m_color[i];
    m_radiosityMesh[i] = other.m_radiosityMesh[i];
  }
  m_primFlags = other.m_primFlags;
  return *this;
}

COx3Entity::~COx3Entity() = default;

// The order and widths of these calls are the format: Read takes the values in exactly this
// sequence. A changed layout needs a version other than 1. The pointers to the document, decals,
// waves and lights are not written.
int COx3Entity::Write(COx3WriteBuffer* buffer) {
  ox3::Writer w;
  w.I32(m_transparencyType);
  w.I32(m_noRaytraceShadows);
  w.I32(m_noRadiosityShadows);
  w.I32(m_nonReceiving);
  w.I32(m_nonEmitting);
  w.I32(m_raytraceOnly);
  w.I32(m_allowInternalReflections);
  w.F32(m_selfLuminance);
  w.F32s(m_selfLuminanceColor, 3);
  w.F64(m_breakAngle);
  for (int c : m_color) w.I32(c);
  w.F64s(m_radiosityMesh, 4);
  w.I32(m_primFlags);
  return ox3::WriteRecord(buffer, kEntityTag, 1, w.Out());
}

// Fills a temporary and assigns it only after the checks pass, so a return of 0 leaves the
// settings as they were.
int COx3Entity::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  // The sign is tested first because a negative length cast to size_t would become a huge size.
  if (length <= 0 || !ox3::OpenRecord(bytes, std::size_t(length), kEntityTag, &version, &payload, &size) ||
      version != 1)
    return 0;
  ox3::Reader r(payload, size);
  COx3Entity e;
  e.m_transparencyType = r.I32();
  e.m_noRaytraceShadows = r.I32();
  e.m_noRadiosityShadows = r.I32();
  e.m_nonReceiving = r.I32();
  e.m_nonEmitting = r.I32();
  e.m_raytraceOnly = r.I32();
  e.m_allowInternalReflections = r.I32();
  e.m_selfLuminance = r.F32();
  r.F32s(e.m_selfLuminanceColor, 3);
  e.m_breakAngle = r.F64();
  for (int& c : e.m_color) c = r.I32();
  r.F64s(e.m_radiosityMesh, 4);
  e.m_primFlags = r.I32();
  // One Ok check after the last read covers the whole payload. The type range repeats the one in
  // SetTransparencyType, since the fields are filled without their setters.
  if (!r.Ok() || e.m_transparencyType < 0 || e.m_transparencyType > 2 || !std::isfinite(e.m_selfLuminance) ||
      !std::isfinite(e.m_breakAngle))
    return 0;
  *this = e;
  return 1;
}

unsigned int COx3Entity::EntityTag() const { return kEntityTag; }

// The caller owns the new object, which keeps the same document pointer.
COx3Entity* COx3Entity::Duplicate() const { return new COx3Entity(*this); }

COx3Doc* COx3Entity::Document() const { return m_doc; }

void COx3Entity::SetDocument(COx3Doc* doc) {
  ox3::NoteSceneEdit();
  m_doc = doc;
}

int COx3Entity::SetTransparencyType(int type) {
  ox3::NoteSceneEdit();
  if (type < 0 || type > 2) return 0;
  m_transparencyType = type;
  return 1;
}
int COx3Entity::TransparencyType() const { return m_transparencyType; }
int COx3Entity::SetNoRaytraceShadows(int on) {
  ox3::NoteSceneEdit();
  // Any nonzero argument is stored as 1; the other switches below do the same.
  m_noRaytraceShadows = on ? 1 : 0;
  return 1;
}
int COx3Entity::NoRaytraceShadows() const { return m_noRaytraceShadows; }
int COx3Entity::SetNoRadiosityShadows(int on) {
  ox3::NoteSceneEdit();
  m_noRadiosityShadows = on ? 1 : 0;
  return 1;
}
int COx3Entity::NoRadiosityShadows() const { return m_noRadiosityShadows; }
int COx3Entity::SetNonReceiving(int on) {
  ox3::NoteSceneEdit();
  m_nonReceiving = on ? 1 : 0;
  return 1;
}
int COx3Entity::NonReceiving() const { return m_nonReceiving; }
int COx3Entity::SetNonEmitting(int on) {
  ox3::NoteSceneEdit();
  m_nonEmitting = on ? 1 : 0;
  return 1;
}
int COx3Entity::NonEmitting() const { return m_nonEmitting; }
int COx3Entity::SetRaytraceOnly(int on) {
  ox3::NoteSceneEdit();
  m_raytraceOnly = on ? 1 : 0;
  return 1;
}
int COx3Entity::RaytraceOnly() const { return m_raytraceOnly; }
int COx3Entity::SetAllowInternalReflections(int on) {
  ox3::NoteSceneEdit();
  m_allowInternalReflections = on ? 1 : 0;
  return 1;
}
int COx3Entity::AllowInternalReflections() const { return m_allowInternalReflections; }

int COx3Entity::SetSelfLuminance(float luminance, float r, float g, float b) {
  ox3::NoteSceneEdit();
  // Written as !(x >= 0) rather than x < 0 because comparisons with NaN are false: this form
  // refuses NaN, the other would let it through.
  if (!(luminance >= 0) || !std::isfinite(luminance) || !(r >= 0) || !(g >= 0) || !(b >= 0)) return 0;
  m_selfLuminance = luminance;
  m_selfLuminanceColor[0] = r;
  m_selfLuminanceColor[1] = g;
  m_selfLuminanceColor[2] = b;
  return 1;
}

// rgb may be null when only the luminance is wanted.
float COx3Entity::SelfLuminance(float rgb[3]) const {
  if (rgb)
    for (int i = 0; i < 3; ++i) rgb[i] = m_selfLuminanceColor[i];
  return m_selfLuminance;
}

int COx3Entity::SetBreakAngle(double radians) {
  ox3::NoteSceneEdit();
  if (!(radians >= 0) || !std::isfinite(radians)) return 0;
  m_breakAngle = radians;
  return 1;
}
double COx3Entity::BreakAngle() const { return m_breakAngle; }

int COx3Entity::SetColor(int r, int g, int b, int a) {
  ox3::NoteSceneEdit();
  const int c[4] = {r, g, b, a};
  // Out-of-range channels are clamped, not refused: 300, -5, 128, 255 is stored as 255, 0, 128,
  // 255.
  for (int i = 0; i < 4; ++i) m_color[i] = std::clamp(c[i], 0, 255);
  return 1;
}

int COx3Entity::Color(int rgba[4]) const {
  if (!rgba) return 0;
  for (int i = 0; i < 4; ++i) rgba[i] = m_color[i];
  return 1;
}

int COx3Entity::SetRadiosityMeshParams(double shooterMax, double receiverMax, double receiverMin,
                                       double threshold) {
  ox3::NoteSceneEdit();
  // Slots 0 to 3 have fixed meanings shared with the getter and the record.
  m_radiosityMesh[0] = shooterMax;
  m_radiosityMesh[1] = receiverMax;
  m_radiosityMesh[2] = receiverMin;
  m_radiosityMesh[3] = threshold;
  return 1;
}

int COx3Entity::RadiosityMeshParams(double* shooterMax, double* receiverMax, double* receiverMin,
                                    double* threshold) const {
  if (shooterMax) *shooterMax = m_radiosityMesh[0];
  if (receiverMax) *receiverMax = m_radiosityMesh[1];
  if (receiverMin) *receiverMin = m_radiosityMesh[2];
  if (threshold) *threshold = m_radiosityMesh[3];
  return 1;
}

int COx3Entity::SetPrimFlags(int flags) {
  ox3::NoteSceneEdit();
  m_primFlags = flags;
  return 1;
}
int COx3Entity::PrimFlags() const { return m_primFlags; }

// Only the pointer is kept, and adding the same decal twice lists it twice.
int COx3Entity::AddDecal(COx3Decal* decal) {
  ox3::NoteSceneEdit();
  if (!decal) return 0;
  m_decals.push_back(decal);
  return 1;
}

int COx3Entity::AddWave(COx3Wave* wave) {
  ox3::NoteSceneEdit();
  if (!wave) return 0;
  m_waves.push_back(wave);
  return 1;
}

int COx3Entity::DecalCount() const { return int(m_decals.size()); }
COx3Decal* COx3Entity::Decal(int index) const {
  return index >= 0 && index < DecalCount() ? m_decals[std::size_t(index)] : nullptr;
}
int COx3Entity::WaveCount() const { return int(m_waves.size()); }
COx3Wave* COx3Entity::Wave(int index) const {
  return index >= 0 && index < WaveCount() ? m_waves[std::size_t(index)] : nullptr;
}

void COx3Entity::RemoveDecalsAndWaves() {
  ox3::NoteSceneEdit();
  // Empties the lists without deleting the objects they pointed to.
  m_decals.clear();
  m_waves.clear();
}

int COx3Entity::SetLightSourceGlow(COx3Light* light, float glow) {
  ox3::NoteSceneEdit();
  if (!light || !(glow >= 0) || !std::isfinite(glow)) return 0;
  // Keeps one entry per light: setting 0.5 and then 0.8 for the same light leaves a single entry
  // of 0.8.
  for (Glow& g : m_glows)
    if (g.light == light) {
      g.glow = glow;
      return 1;
    }
  m_glows.push_back({light, glow});
  return 1;
}

int COx3Entity::DontShadowLightSource(COx3Light* light) {
  ox3::NoteSceneEdit();
  if (!light) return 0;
  // The search keeps a light from being listed twice, so repeating the call has no further effect.
  if (std::find(m_noShadowLights.begin(), m_noShadowLights.end(), light) == m_noShadowLights.end())
    m_noShadowLights.push_back(light);
  return 1;
}

float COx3Entity::LightSourceGlow(const COx3Light* light) const {
  for (const Glow& g : m_glows)
    if (g.light == light) return g.glow;
  // A light without an entry gives 0, the same as one whose glow was set to 0.
  return 0.0f;
}

int COx3Entity::ShadowsLightSource(const COx3Light* light) const {
  // The list holds exceptions, so an unlisted light gives 1, and so does null.
  return std::find(m_noShadowLights.begin(), m_noShadowLights.end(), light) == m_noShadowLights.end() ? 1 : 0;
}

void COx3Entity::ForgetLight(const COx3Light* light) {
  ox3::NoteSceneEdit();
  // Entries are matched by address. If they outlived their light, a new light allocated at the
  // same address would inherit the old glow and shadow exception.
  m_glows.erase(std::remove_if(m_glows.begin(), m_glows.end(), [&](const Glow& g) { return g.light == light; }),
                m_glows.end());
  m_noShadowLights.erase(std::remove(m_noShadowLights.begin(), m_noShadowLights.end(), light),
                         m_noShadowLights.end());
}
