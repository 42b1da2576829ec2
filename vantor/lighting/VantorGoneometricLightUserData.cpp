#include "VantorGoneometricLightUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorGoneometricLightUserData, "DFF4A35D-321E-487a-B801-394C40A9B61C")

CVantorGoneometricLightUserData::CVantorGoneometricLightUserData() {
  m_userdata_uuid = ClassUuid();
  m_userdata_copycount = 1;
}

CVantorGoneometricLightUserData::~CVantorGoneometricLightUserData() = default;
