/*
 * Names the resolution presets, converts a preset to the current print unit and stores the record
 * in an archive. Write and Read go through the fields in the same order, so a field added to one
 * has to be added to the other at the same place.
 */
#include "VantorRenderResolution.h"

#include "core/VantorLocalize.h"

LX_wString CVantorRenderResolution::PresetName(int preset) {
  switch (preset) {
    case 1: return LocalizeString(L"Custom", 1083);
    case 2: return LocalizeString(L"Display", 1084);
    case 3: return LocalizeString(L"Printer, draft quality", 1085);
    case 4: return LocalizeString(L"Printer, normal quality", 1086);
    case 5: return LocalizeString(L"Printer, high quality", 1087);
    default: return LX_wString();
  }
}

double CVantorRenderResolution::PresetResolution(int preset) const {
  double perInch = 0.0;
  switch (preset) {
    case 1: return m_dCustomResolution;
    case 2: perInch = 72.0; break;
    case 3: perInch = 100.0; break;
    case 4: perInch = 150.0; break;
    case 5: perInch = 300.0; break;
    default: return -1.0;
  }
  // Presets are held per inch: preset 4 with millimetres gives 150.0 / 25.4, about 5.91. The
  // custom resolution has already returned above, unconverted.
  return m_nUnits != 0 ? perInch / 25.4 : perInch;
}

bool CVantorRenderResolution::Write(LX_BinaryArchive& archive) const {
  return archive.WriteInt(0) && archive.WriteInt(m_nMode) && archive.WriteInt(m_nUnits) &&
         archive.WriteInt(m_nPreset) && archive.WriteDouble(m_dCustomResolution) && archive.WriteDouble(m_dWidth) &&
         archive.WriteDouble(m_dHeight);
}

bool CVantorRenderResolution::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || major != 1 || minor < 0) return false;
  // Read into a copy: a record cut short must not leave half of itself
  // mixed into this one.
  CVantorRenderResolution read = *this;
  // The values are taken as stored, with no range check, so a preset outside 1 to 5 only shows
  // later, as -1.0 from PresetResolution.
  if (!archive.ReadInt(&read.m_nMode) || !archive.ReadInt(&read.m_nUnits) || !archive.ReadInt(&read.m_nPreset) ||
      !archive.ReadDouble(&read.m_dCustomResolution) || !archive.ReadDouble(&read.m_dWidth) ||
      !archive.ReadDouble(&read.m_dHeight))
    return false;
  *this = read;
  return true;
}
