#include "VantorPlantUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorPlantUserData, "286CB417-B77C-4662-829B-38463B7DC33D")

CVantorPlantUserData::CVantorPlantUserData() { m_userdata_uuid = ClassUuid(); }

CVantorPlantUserData::~CVantorPlantUserData() = default;
