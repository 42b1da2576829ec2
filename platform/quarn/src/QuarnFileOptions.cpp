/*
 * Keeps the file read and write options as bit sets, one bit per mode number, with ready-made sets
 * for saving, opening and importing.
 */
#include "quarn/QuarnFileOptions.h"

bool CQuarnFileWriteOptions::Mode(int mode) const {
  // The range test comes first because shifting by a negative or too large count is undefined;
  // unknown modes read as off.
  return mode >= 0 && mode < ModeCount && (m_modes & (1u << mode)) != 0;
}

void CQuarnFileWriteOptions::SetMode(int mode, bool on) {
  if (mode < 0 || mode >= ModeCount) return;
  if (on) m_modes |= 1u << mode; else m_modes &= ~(1u << mode);
}

CQuarnFileWriteOptions CQuarnFileWriteOptions::ForSave() {
  CQuarnFileWriteOptions o;
  // Switches on bits 2, 4 and 5, together 0x34.
  o.SetMode(2, true);
  o.SetMode(4, true);
  o.SetMode(5, true);
  return o;
}

bool CQuarnFileReadOptions::Mode(int mode) const {
  return mode >= 0 && mode < ModeCount && (m_modes & (1u << mode)) != 0;
}

void CQuarnFileReadOptions::SetMode(int mode, bool on) {
  if (mode < 0 || mode >= ModeCount) return;
  if (on) m_modes |= 1u << mode; else m_modes &= ~(1u << mode);
}

CQuarnFileReadOptions CQuarnFileReadOptions::ForOpen() {
  CQuarnFileReadOptions o;
  o.SetMode(1, true);
  return o;
}

CQuarnFileReadOptions CQuarnFileReadOptions::ForImport() {
  CQuarnFileReadOptions o;
  o.SetMode(0, true);
  return o;
}

CQuarnFileReadOptions CQuarnFileReadOptions::FromModes(unsigned int modes) {
  CQuarnFileReadOptions o;
  // Drops bits at or above ModeCount; with a count of 3 the mask would be 7.
  o.m_modes = modes & ((1u << ModeCount) - 1u);
  return o;
}
