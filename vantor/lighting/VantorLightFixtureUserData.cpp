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
