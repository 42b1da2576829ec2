#include "VantorPlantTempUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorPlantTempUserData, "5344D3A2-7AE1-4b76-BCD1-C63C5D029C73")

CVantorPlantTempUserData::CVantorPlantTempUserData() { m_userdata_uuid = ClassUuid(); }

CVantorPlantTempUserData::~CVantorPlantTempUserData() = default;
