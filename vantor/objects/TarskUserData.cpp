#include "TarskUserData.h"

VANTOR_IMPLEMENT_USERDATA(CTarskUserData, "7BAD31D8-FF3A-484D-95E8-44A89C5B5671")

CTarskUserData::CTarskUserData() { m_userdata_uuid = ClassUuid(); }

CTarskUserData::~CTarskUserData() = default;
