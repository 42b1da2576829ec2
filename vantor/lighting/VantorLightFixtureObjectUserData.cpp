#include "VantorLightFixtureObjectUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureObjectUserData, "2DDDB827-EFD5-4dcb-BB67-E8522AF849CE")

CVantorLightFixtureObjectUserData::CVantorLightFixtureObjectUserData() { m_userdata_uuid = ClassUuid(); }

CVantorLightFixtureObjectUserData::~CVantorLightFixtureObjectUserData() = default;

// Until the fields are read, a stored record is kept as it was read and
// written back unchanged; a record made here is not saved.
bool CVantorLightFixtureObjectUserData::Write(LX_BinaryArchive& archive) const { return m_KeptBytes.Write(archive); }
bool CVantorLightFixtureObjectUserData::Read(LX_BinaryArchive& archive) { return m_KeptBytes.Read(archive); }
bool CVantorLightFixtureObjectUserData::Archive() const { return m_KeptBytes.IsHeld(); }
bool CVantorLightFixtureObjectUserData::GetDescription(LX_wString& description) { return LX_UserData::GetDescription(description); }
