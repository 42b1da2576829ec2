/*
 * Brings the product records attached to a host light into an engine light. RecordOf finds a
 * record by its class id and hides those kept as unread bytes, so the methods treat them as
 * absent. The daylight and goniometric settings also need an engine light of the matching kind and
 * answer false without one.
 */
#include "VantorLight.h"

#include "lighting/VantorDaylightUserData.h"
#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorLightUserData.h"

namespace {

// A record held as the bytes of a version this build does not read is not
// applied.
template <class T>
T* RecordOf(const LX_Light& light) {
  T* record = dynamic_cast<T*>(light.GetUserData(T::ClassUuid()));
  return record != nullptr && !record->IsKept() ? record : nullptr;
}

}  // namespace

bool CVantorLight::ApplyDaylightSettings(const LX_Light& light, COx3Light* oxLight) {
  const CVantorDaylightUserData* record = RecordOf<CVantorDaylightUserData>(light);
  // The cast gives null both for a null light and for one of another kind.
  auto* daylight = dynamic_cast<COx3DaylightSource*>(oxLight);
  if (record == nullptr || daylight == nullptr) return false;
  daylight->SetObstructed(record->m_fObstruction);
  return true;
}

bool CVantorLight::ApplyGoniometricSettings(const LX_Light& light, COx3Light* oxLight) {
  const CVantorGoneometricLightUserData* record = RecordOf<CVantorGoneometricLightUserData>(light);
  auto* goniometric = dynamic_cast<COx3GoniometricLight*>(oxLight);
  if (record == nullptr || goniometric == nullptr) return false;
  return goniometric->SetDistributionFile(record->m_IesFile, 1) != 0;
}

bool CVantorLight::IsDaylightSource(const LX_Light& light) const {
  return RecordOf<CVantorDaylightUserData>(light) != nullptr;
}

bool CVantorLight::IsGoniometricLight(const LX_Light& light) const {
  return RecordOf<CVantorGoneometricLightUserData>(light) != nullptr;
}

bool CVantorLight::ApplyLightUserData(const LX_Light& light, int, COx3Light* oxLight) {
  const CVantorLightUserData* record = RecordOf<CVantorLightUserData>(light);
  // Having nothing to apply is no failure, so the answer is true.
  if (record == nullptr || oxLight == nullptr) return true;
  // The engine's verdict on the block does not matter: the host values
  // follow anyway.
  if (record->m_pSettings != nullptr && record->m_nSettingsLength >= 0)
    oxLight->Read(record->m_pSettings, record->m_nSettingsLength);
  // Without an engine document only a record with its own value sets one; a record that wants the
  // document's leaves the light with the value it has after Read.
  if (OxDoc() != nullptr)
    oxLight->SetDocumentValue(record->m_bUseDocumentValue ? DocumentLightValue(OxDoc()) : record->m_fOwnValue);
  else if (!record->m_bUseDocumentValue)
    oxLight->SetDocumentValue(record->m_fOwnValue);
  return true;
}
