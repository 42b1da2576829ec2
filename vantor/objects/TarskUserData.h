// The baked texture of a host object.
//
// The record's fields and its reading, writing and transforming come with
// its feature; here the class exists so that the toolkit can create and copy
// it by its class id.
#pragma once

#include <lattix.h>

#include "core/VantorUserDataClass.h"

class CTarskUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CTarskUserData)
 public:
  CTarskUserData();
  CTarskUserData(const CTarskUserData&) = default;
  CTarskUserData& operator=(const CTarskUserData&) = default;
  ~CTarskUserData() override;
};
