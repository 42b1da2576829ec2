/*
 * Stores the ids of two lights on an object of a fixture and moves them in and out of the document
 * as a versioned chunk. Write puts out the bytes held in m_KeptBytes when there are some and the
 * two fields otherwise; a successful Read fills one or the other.
 */
#include "VantorLightFixtureObjectUserData.h"

#include "core/VantorLocalize.h"
#include "lighting/VantorLightFixtureUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureObjectUserData, "2DDDB827-EFD5-4dcb-BB67-E8522AF849CE")

CVantorLightFixtureObjectUserData::CVantorLightFixtureObjectUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = LightFixtureRecordApplicationId();
  m_userdata_copycount = 1;
}

CVantorLightFixtureObjectUserData::~CVantorLightFixtureObjectUserData() = default;

bool CVantorLightFixtureObjectUserData::Archive() const { return true; }

bool CVantorLightFixtureObjectUserData::GetDescription(LX_wString& description) {
  description = LocalizeString(L"Vantor light fixture light object", 1716);
  // Each suffix depends on its own id, so the text can carry both, one or neither.
  if (LX_UuidIsNotNil(m_GlowLightId)) description += LocalizeString(L" : Light source glow", 1717);
  if (LX_UuidIsNotNil(m_NoShadowLightId)) description += LocalizeString(L" : Don't shadow light source", 1718);
  return true;
}

bool CVantorLightFixtureObjectUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteUuid(m_GlowLightId) && archive.WriteUuid(m_NoShadowLightId);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool CVantorLightFixtureObjectUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  const uint64_t start = archive.CurrentPosition();
  int major = -1, minor = -1;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Versions 0 and 1 hold the two ids; a newer major form is kept as it
  // came, so that saving again does not cut it down to two ids.
  if (major > 1) {
    // The chunk is closed first; ReadFrom is then given the position where the record began, not
    // the place the header read left off.
    if (!archive.EndReadChunk()) return false;
    return m_KeptBytes.ReadFrom(archive, start);
  }
  // The ids go into locals and reach the fields after the chunk has closed, so a record cut short
  // after the first id leaves the old pair in place.
  LX_UUID glow = LX_nil_uuid, noShadow = LX_nil_uuid;
  bool ok = archive.ReadUuid(glow) && archive.ReadUuid(noShadow);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  m_GlowLightId = glow;
  m_NoShadowLightId = noShadow;
  m_KeptBytes.Clear();
  m_userdata_xform.Identity();
  return true;
}
