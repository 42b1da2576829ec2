#include "VantorRpcUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorRpcUserData, "5D871794-FB94-4598-A74A-4BA7ABB8F4F0")

CVantorRpcUserData::CVantorRpcUserData() { m_userdata_uuid = ClassUuid(); }

CVantorRpcUserData::~CVantorRpcUserData() = default;
