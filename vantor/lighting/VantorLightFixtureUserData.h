// The light fixture a host object stands for.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorLightFixtureUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureUserData)
 public:
  CVantorLightFixtureUserData();
  CVantorLightFixtureUserData(const CVantorLightFixtureUserData&) = default;
  CVantorLightFixtureUserData& operator=(const CVantorLightFixtureUserData&) = default;
  ~CVantorLightFixtureUserData() override;
};
