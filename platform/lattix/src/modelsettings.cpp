/*
 * Converts between length units and saves, loads and compares two groups of model settings: how a
 * view is rendered, and the units and tolerances of the model. Both groups travel through the
 * archive as one anonymous chunk of version 1.0, with the fields in a fixed order and no tags.
 * Reading fills a temporary first and copies it over the object once the chunk has closed and the
 * values have been checked, so a failed read leaves the old settings in place. The unit table also
 * decides which stored unit numbers a read accepts.
 */
#include "lattix/modelsettings.h"

#include <cmath>

#include "lattix/archive.h"

double LX::UnitScaleToMeters(unit_system us) {
  switch (us) {
    // The absence of units still gets a positive factor, which is what makes IsKnownUnitSystem
    // accept it as a legitimate setting.
    case no_unit_system: return 1.0;
    case microns: return 1.0e-6;
    case millimeters: return 1.0e-3;
    case centimeters: return 1.0e-2;
    case meters: return 1.0;
    case kilometers: return 1.0e3;
    case inches: return 0.0254;
    case feet: return 0.3048;
    case miles: return 1609.344;
  }
  // Reached when an integer cast to the enum matches no case. Zero serves as the mark for an
  // unknown unit, so no real unit may ever have this factor.
  return 0.0;
}

// Gives the number to multiply a length in the first unit by to express it in the second, going
// through meters. From inches to millimeters that is 0.0254 / 0.001 = 25.4; from feet to inches
// 0.3048 / 0.0254 = 12.
double LX::UnitScale(unit_system from, unit_system to) {
  // Equal units return exactly 1 without a division, and a model without units is left unscaled
  // rather than treated as if it were in meters.
  if (from == to || from == no_unit_system || to == no_unit_system) return 1.0;
  const double a = UnitScaleToMeters(from), b = UnitScaleToMeters(to);
  // An unknown unit has factor 0, which would give a scale of zero or a division by zero. Falling
  // back to 1 leaves the geometry at its size.
  if (!(a > 0.0) || !(b > 0.0)) return 1.0;
  return a / b;
}

// Takes a plain int so that a number from a file can be tested before it is stored as a unit
// system.
bool LX::IsKnownUnitSystem(int us) { return UnitScaleToMeters(static_cast<unit_system>(us)) > 0.0; }

// ---- LX_ModelRenderSettings ----

bool LX_ModelRenderSettings::AllSceneSwitchesOn() const {
  // The same six switches that SetSceneSwitches sets; a switch added to one belongs in the other
  // too, or turning the scene on would not be reported as on.
  return m_bRenderBackfaces && m_bRenderTextures && m_bRenderBumps && m_bRenderTransparency &&
         m_bRenderReflections && m_bRenderLights;
}

void LX_ModelRenderSettings::SetSceneSwitches(bool on) {
  m_bRenderBackfaces = m_bRenderTextures = m_bRenderBumps = m_bRenderTransparency = m_bRenderReflections =
      m_bRenderLights = on;
}

bool LX_ModelRenderSettings::AnyWireframeSwitchOn() const {
  return m_bRenderPoints || m_bRenderCurves || m_bRenderIsoparams || m_bRenderMeshEdges || m_bRenderAnnotation;
}

// Compares doubles exactly, without a tolerance, so a resolution or offset that differs in the
// last bit counts as a change, and a NaN makes settings unequal even to themselves. A new field
// has to be added here as well as in Write and Read.
bool operator==(const LX_ModelRenderSettings& a, const LX_ModelRenderSettings& b) {
  return a.m_bCustomImageSize == b.m_bCustomImageSize && a.m_image_width == b.m_image_width &&
         a.m_image_height == b.m_image_height && a.m_image_dpi == b.m_image_dpi &&
         a.m_ambient_light == b.m_ambient_light && a.m_background_style == b.m_background_style &&
         a.m_background_color == b.m_background_color && a.m_background_bottom_color == b.m_background_bottom_color &&
         a.m_bUseHiddenLights == b.m_bUseHiddenLights && a.m_bRenderBackfaces == b.m_bRenderBackfaces &&
         a.m_bRenderTextures == b.m_bRenderTextures && a.m_bRenderBumps == b.m_bRenderBumps &&
         a.m_bRenderTransparency == b.m_bRenderTransparency && a.m_bRenderReflections == b.m_bRenderReflections &&
         a.m_bRenderLights == b.m_bRenderLights && a.m_bRenderPoints == b.m_bRenderPoints &&
         a.m_bRenderCurves == b.m_bRenderCurves && a.m_bRenderIsoparams == b.m_bRenderIsoparams &&
         a.m_bRenderMeshEdges == b.m_bRenderMeshEdges && a.m_bRenderAnnotation == b.m_bRenderAnnotation &&
         a.m_antialias_style == b.m_antialias_style && a.m_shadowmap_style == b.m_shadowmap_style &&
         a.m_shadowmap_width == b.m_shadowmap_width && a.m_shadowmap_height == b.m_shadowmap_height &&
         a.m_shadowmap_offset == b.m_shadowmap_offset;
}

bool LX_ModelRenderSettings::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // The order of these calls is the file format, and Read must repeat it field by field. The chain
  // stops at the first write that fails.
  bool ok = archive.WriteBool(m_bCustomImageSize) && archive.WriteInt(m_image_width) &&
            archive.WriteInt(m_image_height) && archive.WriteDouble(m_image_dpi) &&
            archive.WriteColor(m_ambient_light) && archive.WriteInt(m_background_style) &&
            archive.WriteColor(m_background_color) && archive.WriteColor(m_background_bottom_color) &&
            archive.WriteInt(m_bUseHiddenLights) && archive.WriteBool(m_bRenderBackfaces) &&
            archive.WriteBool(m_bRenderTextures) && archive.WriteBool(m_bRenderBumps) &&
            archive.WriteBool(m_bRenderTransparency) && archive.WriteBool(m_bRenderReflections) &&
            archive.WriteBool(m_bRenderLights) && archive.WriteBool(m_bRenderPoints) &&
            archive.WriteBool(m_bRenderCurves) && archive.WriteBool(m_bRenderIsoparams) &&
            archive.WriteBool(m_bRenderMeshEdges) && archive.WriteBool(m_bRenderAnnotation) &&
            archive.WriteInt(m_antialias_style) && archive.WriteInt(m_shadowmap_style) &&
            archive.WriteInt(m_shadowmap_width) && archive.WriteInt(m_shadowmap_height) &&
            archive.WriteDouble(m_shadowmap_offset);
  // The chunk is closed even after a failed field, so that each successful begin has its matching
  // end; a failure to close also fails the write.
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_ModelRenderSettings::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_ModelRenderSettings s;
  // The major version is tested first, so no field of a different layout is read. The minor
  // version is fetched but does not affect the result.
  bool ok = major == 1 && archive.ReadBool(&s.m_bCustomImageSize) && archive.ReadInt(&s.m_image_width) &&
            archive.ReadInt(&s.m_image_height) && archive.ReadDouble(&s.m_image_dpi) &&
            archive.ReadColor(s.m_ambient_light) && archive.ReadInt(&s.m_background_style) &&
            archive.ReadColor(s.m_background_color) && archive.ReadColor(s.m_background_bottom_color) &&
            archive.ReadInt(&s.m_bUseHiddenLights) && archive.ReadBool(&s.m_bRenderBackfaces) &&
            archive.ReadBool(&s.m_bRenderTextures) && archive.ReadBool(&s.m_bRenderBumps) &&
            archive.ReadBool(&s.m_bRenderTransparency) && archive.ReadBool(&s.m_bRenderReflections) &&
            archive.ReadBool(&s.m_bRenderLights) && archive.ReadBool(&s.m_bRenderPoints) &&
            archive.ReadBool(&s.m_bRenderCurves) && archive.ReadBool(&s.m_bRenderIsoparams) &&
            archive.ReadBool(&s.m_bRenderMeshEdges) && archive.ReadBool(&s.m_bRenderAnnotation) &&
            archive.ReadInt(&s.m_antialias_style) && archive.ReadInt(&s.m_shadowmap_style) &&
            archive.ReadInt(&s.m_shadowmap_width) && archive.ReadInt(&s.m_shadowmap_height) &&
            archive.ReadDouble(&s.m_shadowmap_offset);
  if (!archive.EndReadChunk()) ok = false;
  // An image needs at least one pixel each way, so a width or height of zero or less rejects the
  // whole record. The other values are taken as stored.
  if (!ok || s.m_image_width <= 0 || s.m_image_height <= 0) return false;
  *this = s;
  return true;
}

// ---- LX_ModelUnitsAndTolerances ----

bool operator==(const LX_ModelUnitsAndTolerances& a, const LX_ModelUnitsAndTolerances& b) {
  // Tolerances are compared bit for bit in effect, not within a tolerance of their own: 0.001 and
  // 0.0010001 are different settings.
  return a.m_unit_system == b.m_unit_system && a.m_absolute_tolerance == b.m_absolute_tolerance &&
         a.m_angle_tolerance == b.m_angle_tolerance && a.m_relative_tolerance == b.m_relative_tolerance &&
         a.m_distance_display_precision == b.m_distance_display_precision;
}

bool LX_ModelUnitsAndTolerances::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // The unit system is stored as its integer value, so renumbering the enum would change the
  // meaning of files already written.
  bool ok = archive.WriteInt(static_cast<int>(m_unit_system)) && archive.WriteDouble(m_absolute_tolerance) &&
            archive.WriteDouble(m_angle_tolerance) && archive.WriteDouble(m_relative_tolerance) &&
            archive.WriteInt(m_distance_display_precision);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_ModelUnitsAndTolerances::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_ModelUnitsAndTolerances u;
  // Held as an int until it has been checked, because the file may contain a number that names no
  // unit.
  int us = 0;
  bool ok = major == 1 && archive.ReadInt(&us) && archive.ReadDouble(&u.m_absolute_tolerance) &&
            archive.ReadDouble(&u.m_angle_tolerance) && archive.ReadDouble(&u.m_relative_tolerance) &&
            archive.ReadInt(&u.m_distance_display_precision);
  if (!archive.EndReadChunk()) ok = false;
  // Refuses unit numbers missing from the table in UnitScaleToMeters. The number for no units
  // passes, since its factor is 1.
  if (!ok || !LX::IsKnownUnitSystem(us)) return false;
  u.m_unit_system = static_cast<LX::unit_system>(us);
  *this = u;
  return true;
}
