// One light of a light fixture.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorLightFixtureLightUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureLightUserData)
 public:
  CVantorLightFixtureLightUserData();
  CVantorLightFixtureLightUserData(const CVantorLightFixtureLightUserData&) = default;
  CVantorLightFixtureLightUserData& operator=(const CVantorLightFixtureLightUserData&) = default;
  ~CVantorLightFixtureLightUserData() override;
};
