#include "VantorLightFixtureUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureUserData, "9A83C7AD-0F54-49f8-82FB-21D315D6EF1F")

// Copies of a block or an instance are the same fixture: the record goes
// with them (and with the block as it was, which a redefinition reports).
CVantorLightFixtureUserData::CVantorLightFixtureUserData() {
  m_userdata_uuid = ClassUuid();
  m_userdata_copycount = 1;
}

CVantorLightFixtureUserData::~CVantorLightFixtureUserData() = default;

bool AttachLightFixtureUserData(CVantorLightFixtureUserData* userdata, LX_Object* object) {
  return userdata != nullptr && object != nullptr && object->AttachUserData(userdata);
}

CVantorLightFixtureUserData* GetLightFixtureUserData(const LX_Object* object) {
  if (object == nullptr) return nullptr;
  return dynamic_cast<CVantorLightFixtureUserData*>(object->GetUserData(CVantorLightFixtureUserData::ClassUuid()));
}

CVantorLightFixtureUserData* GetLightFixtureUserData(const CQuarnObject* object) {
  return object != nullptr ? GetLightFixtureUserData(object->Geometry()) : nullptr;
}

// Until the fields are read, a stored record is kept as it was read and
// written back unchanged; a record made here is not saved.
bool CVantorLightFixtureUserData::Write(LX_BinaryArchive& archive) const { return m_KeptBytes.Write(archive); }
bool CVantorLightFixtureUserData::Read(LX_BinaryArchive& archive) { return m_KeptBytes.Read(archive); }
bool CVantorLightFixtureUserData::Archive() const { return m_KeptBytes.IsHeld(); }
bool CVantorLightFixtureUserData::GetDescription(LX_wString& description) { return LX_UserData::GetDescription(description); }
