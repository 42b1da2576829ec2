#include "VantorLightUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightUserData, "267B407D-73DB-4df9-B77D-AB372E317816")

CVantorLightUserData::CVantorLightUserData() { m_userdata_uuid = ClassUuid(); }

CVantorLightUserData::~CVantorLightUserData() = default;
