#include "VantorLightFixtureLightUserData.h"

#include "core/VantorLocalize.h"
#include "lighting/VantorLightFixtureUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureLightUserData, "6F3E308C-C5E2-4b0a-BA40-BEF40418C034")

// The point goes with copies of the model, and so does its light.
CVantorLightFixtureLightUserData::CVantorLightFixtureLightUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = LightFixtureRecordApplicationId();
  m_userdata_copycount = 1;
}

CVantorLightFixtureLightUserData::~CVantorLightFixtureLightUserData() = default;

bool CVantorLightFixtureLightUserData::Archive() const { return true; }

bool CVantorLightFixtureLightUserData::GetDescription(LX_wString& description) {
  description = LocalizeString(L"Vantor light fixture light", 671);
  return true;
}

bool CVantorLightFixtureLightUserData::Transform(const LX_Xform& xform) {
  // A record kept as it was read has no light to move: the move waits with
  // the record, as the toolkit keeps it.
  if (m_KeptBytes.IsHeld()) return LX_UserData::Transform(xform);
  m_Light.Transform(xform);
  return true;
}

bool CVantorLightFixtureLightUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 1);
  if (ok) {
    ok = m_Light.Write(archive) && archive.WriteUuid(m_LightId);
    if (!archive.EndWriteChunk()) ok = false;
  }
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool CVantorLightFixtureLightUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  const uint64_t start = archive.CurrentPosition();
  int major = -1, minor = -1;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  int innerMajor = -1, innerMinor = -1;
  bool readable = major == 1 && minor >= 0;
  if (readable) {
    if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &innerMajor, &innerMinor)) {
      archive.EndReadChunk();
      return false;
    }
    readable = innerMajor == 1;
    if (!readable && !archive.EndReadChunk()) {
      archive.EndReadChunk();
      return false;
    }
  }
  if (!readable) {
    // A form this build does not read: the fields stay as they are and the
    // record is written back as it came.
    if (!archive.EndReadChunk()) return false;
    return m_KeptBytes.ReadFrom(archive, start);
  }

  // Read aside, so that a damaged record changes nothing. A light that
  // cannot be read is a damaged record, not one without a light.
  LX_Light light;
  LX_UUID lightId = LX_nil_uuid;
  bool ok = light.Read(archive);
  if (ok && innerMinor > 0) ok = archive.ReadUuid(lightId);
  if (!archive.EndReadChunk()) ok = false;
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  m_Light = light;
  m_LightId = lightId;
  m_KeptBytes.Clear();
  // The point was moved while the record was stored without its class: the
  // light moves now.
  if (!m_userdata_xform.IsIdentity()) Transform(m_userdata_xform);
  m_userdata_xform.Identity();
  return true;
}
