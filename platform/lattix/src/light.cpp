/*
 * Implements a light: its style queries, its extent, its movement under a transform, setters that
 * limit their input, and its archive chunk. The style decides most of the behaviour, since it
 * gives both the kind of light and the coordinate system its geometry is in. Read checks the
 * stored style and the resulting light in a temporary before it changes this object.
 */
#include "lattix/light.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "lattix/archive.h"
#include "lattix/xform.h"

namespace {

LX_Object* CreateLight() { return new (std::nothrow) LX_Light(); }
bool CopyLight(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Light*>(src);
  auto* d = dynamic_cast<LX_Light*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_light_class_id("LX_Light", "LX_Geometry", CreateLight, CopyLight,
                                  "C2B84F17-6D3A-4E59-9F0B-A13E5D7C8264");

// Accepts 0 and 4 to 12. Read relies on this before it casts a stored number to the enum, and
// IsValid applies the same test.
bool KnownStyle(int style) { return (style >= 4 && style <= 12) || style == 0; }

}  // namespace

const LX_ClassId* LX_Light::StaticClassId() { return &g_light_class_id; }
const LX_ClassId* LX_Light::ClassId() const { return &g_light_class_id; }

bool LX_Light::IsPointLight() const {
  return m_style == LX::camera_point_light || m_style == LX::world_point_light;
}
bool LX_Light::IsDirectionalLight() const {
  return m_style == LX::camera_directional_light || m_style == LX::world_directional_light;
}
bool LX_Light::IsSpotLight() const { return m_style == LX::camera_spot_light || m_style == LX::world_spot_light; }

LX::coordinate_system LX_Light::CoordinateSystem() const {
  switch (m_style) {
    case LX::camera_directional_light:
    case LX::camera_point_light:
    case LX::camera_spot_light:
      return LX::camera_cs;
    // Every style other than the three camera styles counts as world based.
    default:
      return LX::world_cs;
  }
}

// Gives the transform from the light's own coordinate system to dest. When the two are the same
// the viewport is not consulted; otherwise its result decides success.
bool LX_Light::GetLightXform(const LX_Viewport& viewport, LX::coordinate_system dest, LX_Xform& xform) const {
  const LX::coordinate_system source = CoordinateSystem();
  if (source == dest) {
    xform.Identity();
    return true;
  }
  return viewport.GetXform(source, dest, xform);
}

LX_BoundingBox LX_Light::BoundingBox() const {
  LX_BoundingBox box;
  box.Set(m_location);
  // Other styles are bounded by their location alone. A linear light adds its far end, and a
  // rectangular one all its corners: from the origin with length (4, 0, 0) and width (0, 3, 0) the
  // box runs to (4, 3, 0).
  if (IsLinearLight() || IsRectangularLight()) {
    box.Set(m_location + m_length, true);
    if (IsRectangularLight()) {
      box.Set(m_location + m_width, true);
      box.Set(m_location + m_length + m_width, true);
    }
  }
  return box;
}

bool LX_Light::IsValid(LX_TextLog*) const {
  return KnownStyle(m_style) && m_location.IsValid() && m_direction.IsValid() && m_length.IsValid() &&
         m_width.IsValid() && std::isfinite(m_intensity) && std::isfinite(m_watts);
}

bool LX_Light::Transform(const LX_Xform& xform) {
  // The tip of the direction is transformed before m_location is overwritten, and the direction is
  // then the difference of the two moved points. It is not unitized, so a uniform scale by 2 turns
  // (0, 0, -1) into (0, 0, -2).
  const LX_3dPoint end = xform * (m_location + m_direction);
  m_location = xform * m_location;
  m_direction = end - m_location;
  m_length.Transform(xform);
  m_width.Transform(xform);
  return LX_Geometry::Transform(xform);
}

// Out of range values are pulled to the nearest end, so 1.5 is stored as 1.
void LX_Light::SetIntensity(double intensity) { m_intensity = std::clamp(intensity, 0.0, 1.0); }
// The comparison is false for NaN as well as for negative values, so both are stored as 0.
void LX_Light::SetPowerWatts(double watts) { m_watts = watts > 0.0 ? watts : 0.0; }
double LX_Light::SpotAngleRadians() const { return m_spot_angle * LX_PI / 180.0; }

// Converted and passed on, so the limits of the degree version hold here too: a quarter of pi
// becomes 45 degrees and is accepted.
bool LX_Light::SetSpotAngleRadians(double radians) { return SetSpotAngleDegrees(radians * 180.0 / LX_PI); }

bool LX_Light::SetSpotAngleDegrees(double degrees) {
  // Zero is refused and 90 accepted. The negated comparisons also refuse NaN, which a plain range
  // test for bad values would let through.
  if (!(degrees > 0.0) || !(degrees <= 90.0)) return false;
  m_spot_angle = degrees;
  return true;
}

bool LX_Light::SetHotSpot(double hotspot) {
  // Both ends of the range are accepted, and a refused value leaves the old hot spot in place.
  if (!(hotspot >= 0.0) || !(hotspot <= 1.0)) return false;
  m_hotspot = hotspot;
  return true;
}

void LX_Light::SetShadowIntensity(double intensity) { m_shadow_intensity = std::clamp(intensity, 0.0, 1.0); }

bool LX_Light::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // The order of this chain is the stored layout, and it stops at the first failure; Read has to
  // follow it field by field.
  bool ok = archive.WriteBool(m_bOn) && archive.WriteInt(static_cast<int>(m_style)) &&
            archive.WriteDouble(m_intensity) && archive.WriteDouble(m_watts) && archive.WriteInt(m_light_index) &&
            archive.WriteUuid(m_light_id) && archive.WriteString(m_light_name) && archive.WriteColor(m_ambient) &&
            archive.WriteColor(m_diffuse) && archive.WriteColor(m_specular) && archive.WritePoint(m_location) &&
            archive.WriteVector(m_direction) && archive.WriteVector(m_length) && archive.WriteVector(m_width) &&
            archive.WriteDouble(m_spot_angle) && archive.WriteDouble(m_hotspot) &&
            archive.WriteDouble(m_shadow_intensity);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Light::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_Light l;
  // Held as an integer because the archive may contain a number that is no light style.
  int style = 0;
  bool ok = major == 1 && archive.ReadBool(&l.m_bOn) && archive.ReadInt(&style) && archive.ReadDouble(&l.m_intensity) &&
            archive.ReadDouble(&l.m_watts) && archive.ReadInt(&l.m_light_index) && archive.ReadUuid(l.m_light_id) &&
            archive.ReadString(l.m_light_name) && archive.ReadColor(l.m_ambient) && archive.ReadColor(l.m_diffuse) &&
            archive.ReadColor(l.m_specular) && archive.ReadPoint(l.m_location) && archive.ReadVector(l.m_direction) &&
            archive.ReadVector(l.m_length) && archive.ReadVector(l.m_width) && archive.ReadDouble(&l.m_spot_angle) &&
            archive.ReadDouble(&l.m_hotspot) && archive.ReadDouble(&l.m_shadow_intensity);
  if (!archive.EndReadChunk()) ok = false;
  // The style must be known before the cast below, and only then can IsValid judge the light as a
  // whole, including that its geometry and power are finite.
  ok = ok && KnownStyle(style);
  if (!ok) return false;
  l.m_style = static_cast<LX::light_style>(style);
  if (!l.IsValid()) return false;
  // A new stored field must be added to this list as well as to the read chain, or its value would
  // be lost with the temporary.
  m_bOn = l.m_bOn;
  m_style = l.m_style;
  m_intensity = l.m_intensity;
  m_watts = l.m_watts;
  m_light_index = l.m_light_index;
  m_light_id = l.m_light_id;
  m_light_name = l.m_light_name;
  m_ambient = l.m_ambient;
  m_diffuse = l.m_diffuse;
  m_specular = l.m_specular;
  m_location = l.m_location;
  m_direction = l.m_direction;
  m_length = l.m_length;
  m_width = l.m_width;
  m_spot_angle = l.m_spot_angle;
  m_hotspot = l.m_hotspot;
  m_shadow_intensity = l.m_shadow_intensity;
  return true;
}
