#include "VantorLightFixtureLightUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureLightUserData, "6F3E308C-C5E2-4b0a-BA40-BEF40418C034")

CVantorLightFixtureLightUserData::CVantorLightFixtureLightUserData() { m_userdata_uuid = ClassUuid(); }

CVantorLightFixtureLightUserData::~CVantorLightFixtureLightUserData() = default;
