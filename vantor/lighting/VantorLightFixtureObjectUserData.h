// The glow and no-shadow lights of a light fixture's object.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CVantorLightFixtureObjectUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureObjectUserData)
 public:
  CVantorLightFixtureObjectUserData();
  CVantorLightFixtureObjectUserData(const CVantorLightFixtureObjectUserData&) = default;
  CVantorLightFixtureObjectUserData& operator=(const CVantorLightFixtureObjectUserData&) = default;
  ~CVantorLightFixtureObjectUserData() override;
};
