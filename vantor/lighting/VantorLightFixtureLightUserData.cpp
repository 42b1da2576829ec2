#include "VantorLightFixtureLightUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureLightUserData, "6F3E308C-C5E2-4b0a-BA40-BEF40418C034")

CVantorLightFixtureLightUserData::CVantorLightFixtureLightUserData() { m_userdata_uuid = ClassUuid(); }

CVantorLightFixtureLightUserData::~CVantorLightFixtureLightUserData() = default;

// Until the fields are read, a stored record is kept as it was read and
// written back unchanged; a record made here is not saved.
bool CVantorLightFixtureLightUserData::Write(LX_BinaryArchive& archive) const { return m_KeptBytes.Write(archive); }
bool CVantorLightFixtureLightUserData::Read(LX_BinaryArchive& archive) { return m_KeptBytes.Read(archive); }
bool CVantorLightFixtureLightUserData::Archive() const { return m_KeptBytes.IsHeld(); }
bool CVantorLightFixtureLightUserData::GetDescription(LX_wString& description) { return LX_UserData::GetDescription(description); }
bool CVantorLightFixtureLightUserData::Transform(const LX_Xform& xform) { return LX_UserData::Transform(xform); }
