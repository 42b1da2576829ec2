/*
 * Keeps an engine light's settings with a host light as one serialised block, beside plain fields
 * for kind, cone angles and intensity. The block is changed through a temporary engine light:
 * CreateOxLight builds one of the record's kind, LoadOxLight fills it from the block, StoreOxLight
 * serialises it back, and the caller deletes it. SetFromLight makes a first block from a host
 * light. Read and Write carry the record through an archive, and a record of an unknown major
 * version is held as raw bytes and written back from them.
 */
#include "VantorLightUserData.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <algorithm>
#include <cstring>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxLight.h"
#include "render/VantorOxDoc.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightUserData, "267B407D-73DB-4df9-B77D-AB372E317816")

namespace {

constexpr float kPi = 3.14159265f;

// Gives the nil id while the application object is not yet constructed or no plug-in is current,
// so a record can be constructed at either time.
LX_UUID CurrentPlugInId() {
  if (!theApp.IsConstructed()) return LX_nil_uuid;
  const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->PlugInID() : LX_nil_uuid;
}

}  // namespace

void ApplyParallelLightDefaults(COx3Light& light) {
  light.SetShadowIntensity(0.5f);
  light.SetJitter(0.0f);
  light.SetSoftShadowSamples(40);
  light.SetShadowSoftness(0.3f);
}

CVantorLightUserData::CVantorLightUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = CurrentPlugInId();
  m_userdata_copycount = 1;
}

// The kind is set to -1 so that SetFromLight derives it from the light. The plug-in must be set
// first, since CreateOxLight reaches the engine document through it.
CVantorLightUserData::CVantorLightUserData(CVantorPlugIn* plugin, const CQuarnLight& light) : CVantorLightUserData() {
  m_pPlugIn = plugin;
  m_nKind = -1;
  SetFromLight(light.Light());
}

// The assignment frees m_pSettings before copying, so its member initialiser must already have
// made it null here.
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
  // Each record owns its own block. If the allocation fails, the copy has no settings, with a null
  // pointer and length 0.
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

bool CVantorLightUserData::GetDescription(LX_wString& description) {
  description = L"VantorLightData";
  return true;
}

bool CVantorLightUserData::Write(LX_BinaryArchive& archive) const {
  // Held bytes go out instead of the fields. Otherwise the order below must match the version 2
  // branch of Read; m_nRememberedSamples is not saved.
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  const int length = HasSettings() ? m_nSettingsLength : 0;
  return archive.WriteInt(2) && archive.WriteInt(1) && archive.WriteInt(length) &&
         (length == 0 || archive.WriteByte(size_t(length), m_pSettings)) && archive.WriteInt(m_nKind) &&
         archive.WriteFloat(m_fConeAngle1) && archive.WriteFloat(m_fConeAngle2) && archive.WriteFloat(m_fConeAngle3) &&
         archive.WriteFloat(m_fConeAngle4) && archive.WriteFloat(m_fIntensity) && archive.WriteBool(m_bUseDocumentValue) &&
         archive.WriteBool(m_bSecondFlag) && archive.WriteFloat(m_fOwnValue);
}

bool CVantorLightUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  // Taken before the version numbers are read, so that the kept bytes can include them.
  const uint64_t start = archive.CurrentPosition();
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return false;
  // From a version 1 record only the kind and the four cone angles are used; the other values are
  // read just to move the archive past them.
  if (major == 1) {
    LX_wString text;
    int skipInt = 0;
    float skipFloat = 0;
    bool ok = archive.ReadInt(&m_nKind) && archive.ReadString(text) && archive.ReadInt(&skipInt);
    for (int i = 0; ok && i < 6; ++i) ok = archive.ReadFloat(&skipFloat);
    ok = ok && archive.ReadInt(&skipInt) && archive.ReadInt(&skipInt) && archive.ReadFloat(&skipFloat) &&
         archive.ReadInt(&skipInt) && archive.ReadInt(&skipInt) && archive.ReadFloat(&m_fConeAngle1) &&
         archive.ReadFloat(&m_fConeAngle2) && archive.ReadFloat(&m_fConeAngle3) && archive.ReadFloat(&m_fConeAngle4);
    if (ok) m_KeptBytes.Clear();
    return ok;
  }
  if (major != 2) return m_KeptBytes.ReadFrom(archive, start);

  int length = 0;
  if (!archive.ReadInt(&length) || length < 0) return false;
  // A length the record cannot hold fails before anything is allocated.
  if (uint64_t(length) > archive.CurrentChunkRemaining()) return false;
  if (length > 0) {
    // Read into a local block first, so a failed read leaves the present settings as they were.
    auto* block = static_cast<unsigned char*>(lxmalloc(size_t(length)));
    if (block == nullptr) return false;
    if (!archive.ReadByte(size_t(length), block)) {
      lxfree(block);
      return false;
    }
    FreeSettings();
    m_pSettings = block;
    m_nSettingsLength = length;
  }
  bool ok = archive.ReadInt(&m_nKind) && archive.ReadFloat(&m_fConeAngle1) && archive.ReadFloat(&m_fConeAngle2) &&
            archive.ReadFloat(&m_fConeAngle3) && archive.ReadFloat(&m_fConeAngle4) && archive.ReadFloat(&m_fIntensity);
  // Records of minor version 0 end at the intensity; these three fields then keep the values they
  // had.
  if (ok && minor > 0)
    ok = archive.ReadBool(&m_bUseDocumentValue) && archive.ReadBool(&m_bSecondFlag) && archive.ReadFloat(&m_fOwnValue);
  if (ok) m_KeptBytes.Clear();
  return ok;
}

// A kind already set (0 or more) is kept. Without an engine document only the kind and cone angles
// are updated, and the old settings block stays.
void CVantorLightUserData::SetFromLight(const LX_Light& light) {
  if (m_nKind < 0) m_nKind = CQnOxLight::LightKind(light.Style());
  m_fConeAngle1 = float(light.SpotAngleRadians());
  m_fConeAngle2 = kPi;
  m_fConeAngle3 = float(CQnOxLight::HotSpotAngle(light));
  m_fConeAngle4 = float(light.SpotAngleRadians());
  // A record built from the light is this build's own from here on.
  m_KeptBytes.Clear();
  COx3Light* oxLight = CreateOxLight();
  if (oxLight == nullptr) return;
  // Must come before the kind's own settings: for kind 5 the defaults below replace -1 with 40
  // samples.
  oxLight->SetSoftShadowSamples(-1);
  m_nRememberedSamples = -1;
  // The radius is 5% of the direction's length, replacing the 2.0 from CreateOxLight: length 20
  // gives 1.0, and a zero direction counts as 0.01 and gives 0.0005.
  if (m_nKind == 2)
    oxLight->SetSourceRadius(std::max(light.Direction().Length(), 0.01) * 0.05);
  else if (m_nKind == 5)
    ApplyParallelLightDefaults(*oxLight);
  const double watts = light.PowerWatts();
  oxLight->SetPower(watts > 0 ? float(watts) : 100.0f, 1);
  StoreOxLight(oxLight);
  delete oxLight;
}

// The caller owns the result, which is null without a plug-in or its document. It carries defaults
// and the plain fields only; the stored block is not applied until LoadOxLight.
COx3Light* CVantorLightUserData::CreateOxLight() const {
  CVantorOxDoc* doc = m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr;
  if (doc == nullptr) return nullptr;
  COx3Light* light = nullptr;
  switch (m_nKind) {
    case 1: light = new COx3PointLight(doc, 0); break;
    case 3: light = new COx3RectangularLight(doc, 0); break;
    case 4: light = new COx3LinearLight(doc, 0); break;
    case 5: light = new COx3ParallelLight(doc, 0); break;
    case 6: light = new COx3GoniometricLight(doc, 0); break;
    case 7: light = new COx3DaylightSource(doc, 0); break;
    default: light = new COx3SpotLight(doc, 0); break;
  }
  if (light == nullptr) return nullptr;
  // The second condition names the kinds that have their own case above, so 2.0 goes just to those
  // that fell to the spot light. A kind added to the switch must be added here too.
  if (m_nKind == 5)
    ApplyParallelLightDefaults(*light);
  else if (m_nKind != 1 && m_nKind != 3 && m_nKind != 4 && m_nKind != 6 && m_nKind != 7)
    light->SetSourceRadius(2.0);
  light->SetDocumentValue(m_bUseDocumentValue ? doc->m_fDocumentLightValue : m_fOwnValue);
  light->SetIntensity(m_fIntensity);
  if (m_nKind != 5) light->SetSoftShadowSamples(-1);
  return light;
}

// The old block goes first, so a null light or a failed write leaves the record without settings.
// The light stays the caller's.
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
  // Kept equal to the block's intensity, because CreateOxLight starts a new light from this field.
  m_fIntensity = light->Intensity();
}

// False without a block, and the light then keeps what CreateOxLight gave it. A read result of
// zero or less also counts as failure.
bool CVantorLightUserData::LoadOxLight(COx3Light* light) const {
  if (light == nullptr || !HasSettings()) return false;
  return light->Read(m_pSettings, m_nSettingsLength) > 0;
}
