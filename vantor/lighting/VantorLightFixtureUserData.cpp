#include "VantorLightFixtureUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureUserData, "9A83C7AD-0F54-49f8-82FB-21D315D6EF1F")

CVantorLightFixtureUserData::CVantorLightFixtureUserData() { m_userdata_uuid = ClassUuid(); }

CVantorLightFixtureUserData::~CVantorLightFixtureUserData() = default;
