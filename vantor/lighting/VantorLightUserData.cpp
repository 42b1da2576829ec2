#include "VantorLightUserData.h"

#include <ox3objects.h>

#include <cstring>

VANTOR_IMPLEMENT_USERDATA(CVantorLightUserData, "267B407D-73DB-4df9-B77D-AB372E317816")

CVantorLightUserData::CVantorLightUserData() {
  m_userdata_uuid = ClassUuid();
  m_userdata_copycount = 1;
}

CVantorLightUserData::CVantorLightUserData(const CVantorLightUserData& src) : LX_UserData(src) { *this = src; }

CVantorLightUserData& CVantorLightUserData::operator=(const CVantorLightUserData& src) {
  if (this == &src) return *this;
  LX_UserData::operator=(src);
  m_pPlugIn = src.m_pPlugIn;
  m_nKind = src.m_nKind;
  m_fIntensity = src.m_fIntensity;
  m_fConeAngle1 = src.m_fConeAngle1;
  m_fConeAngle2 = src.m_fConeAngle2;
  m_fConeAngle3 = src.m_fConeAngle3;
  m_fConeAngle4 = src.m_fConeAngle4;
  m_bUseDocumentValue = src.m_bUseDocumentValue;
  m_bSecondFlag = src.m_bSecondFlag;
  m_fOwnValue = src.m_fOwnValue;
  m_nRememberedSamples = src.m_nRememberedSamples;
  m_KeptBytes = src.m_KeptBytes;
  FreeSettings();
  if (src.m_pSettings != nullptr && src.m_nSettingsLength > 0) {
    m_pSettings = static_cast<unsigned char*>(lxmalloc(size_t(src.m_nSettingsLength)));
    if (m_pSettings != nullptr) {
      std::memcpy(m_pSettings, src.m_pSettings, size_t(src.m_nSettingsLength));
      m_nSettingsLength = src.m_nSettingsLength;
    }
  }
  return *this;
}

CVantorLightUserData::~CVantorLightUserData() { FreeSettings(); }

void CVantorLightUserData::FreeSettings() {
  lxfree(m_pSettings);
  m_pSettings = nullptr;
  m_nSettingsLength = 0;
}

void CVantorLightUserData::StoreOxLight(COx3Light* light) {
  FreeSettings();
  if (light == nullptr) return;
  COx3WriteBuffer buffer;
  const int count = light->Write(&buffer);
  if (count < 1 || count > buffer.BufferSize()) return;
  m_pSettings = static_cast<unsigned char*>(lxmalloc(size_t(count)));
  if (m_pSettings == nullptr) return;
  std::memcpy(m_pSettings, buffer.Buffer(), size_t(count));
  m_nSettingsLength = count;
  m_fIntensity = light->Intensity();
}

bool CVantorLightUserData::LoadOxLight(COx3Light* light) const {
  if (light == nullptr || !HasSettings()) return false;
  return light->Read(m_pSettings, m_nSettingsLength) > 0;
}
