#include "VantorLightFixtureObjectUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureObjectUserData, "2DDDB827-EFD5-4dcb-BB67-E8522AF849CE")

CVantorLightFixtureObjectUserData::CVantorLightFixtureObjectUserData() { m_userdata_uuid = ClassUuid(); }

CVantorLightFixtureObjectUserData::~CVantorLightFixtureObjectUserData() = default;
