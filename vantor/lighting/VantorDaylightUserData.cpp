#include "VantorDaylightUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorDaylightUserData, "B9B19289-2721-496c-AA1A-6912868A7CE2")

CVantorDaylightUserData::CVantorDaylightUserData() {
  m_userdata_uuid = ClassUuid();
  m_userdata_copycount = 1;
}

CVantorDaylightUserData::~CVantorDaylightUserData() = default;
