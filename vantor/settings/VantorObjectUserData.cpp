#include "VantorObjectUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorObjectUserData, "9D678BA2-38FE-49d5-B251-C947F86EF1B9")

CVantorObjectUserData::CVantorObjectUserData() { m_userdata_uuid = ClassUuid(); }

CVantorObjectUserData::~CVantorObjectUserData() = default;
