#include "VantorDecalUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorDecalUserData, "6442C9F2-AD02-4748-B128-4D75B0BBB52B")

CVantorDecalUserData::CVantorDecalUserData() { m_userdata_uuid = ClassUuid(); }

CVantorDecalUserData::~CVantorDecalUserData() = default;
